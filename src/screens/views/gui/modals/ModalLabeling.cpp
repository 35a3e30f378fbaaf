/*
 * Unpacks a labeling task brief into the pop-up through setters, then draws picture and type icon
 * from one garment id.
 */
#include "screens/views/gui/modals/ModalLabeling.hpp"

#include "app/helpers/TaskBriefs.hpp"
#include "data/db/engine/Values.hpp"

namespace korvelo::screens {

void ModalLabeling::setData(rt::Value data) {
    auto brief = data.recordAs<app::LabelingTaskBrief>();
    if (!brief) return;
    setGarmentData(brief->garmentData);
    setGarmentCount(brief->count);
    setBonusSatisfaction(brief->satisfaction);
    setBonusEnergy(brief->energy);
}

void ModalLabeling::initDisplayList() {
    prepare({"mcGarment"});
}

void ModalLabeling::refresh() {
    drawTitle();
    // Without a garment the picture and the icon are left as they are, while the title and the
    // rows are still drawn.
    if (garmentData_) {
        const int id = db::toInt32(garmentData_->garmentId);
        if (auto picture = childAs<rt::MovieClip>("mcGarmentVisual")) showGarmentPicture(*picture, id);
        typeSet(0).show(garmentTypeKey(garmentData_->garmentType), id, false);
    }
    drawRows();
}

}  // namespace korvelo::screens
