/*
 * Draws a swap of one garment for another: setData copies the brief into fields and refresh shows
 * them once both ids and the type are set.
 */
#include "screens/views/gui/modals/ModalTransfer.hpp"

#include "app/helpers/TaskBriefs.hpp"

namespace korvelo::screens {

void ModalTransfer::setData(rt::Value data) {
    auto brief = data.recordAs<app::TransferTaskBrief>();
    if (!brief) return;
    setGarmentIdFrom(brief->garmentIdFrom);
    setGarmentIdTo(brief->garmentIdTo);
    setGarmentType(brief->garmentType);
    setGarmentCount(brief->count);
    setBonusEnergy(brief->energy);
    setBonusSatisfaction(brief->satisfaction);
    if (isInitialised()) refresh();
}

void ModalTransfer::initDisplayList() {
    // The order matters: refresh uses index 0 for the starting garment and 1 for its replacement.
    prepare({"mcGarmentIconFrom", "mcGarmentIconTo"});
}

void ModalTransfer::refresh() {
    drawTitle();
    // The setters refresh one by one, so setData can arrive here with a half-filled brief; 0 and
    // an empty type mark what is not set yet.
    if (garmentIdFrom_ == 0 || garmentIdTo_ == 0 || garmentType_.empty()) return;
    if (auto from = childAs<rt::MovieClip>("mcGarmentFrom")) showGarmentPicture(*from, garmentIdFrom_);
    if (auto to = childAs<rt::MovieClip>("mcGarmentTo")) showGarmentPicture(*to, garmentIdTo_);
    typeSet(0).show(garmentType_, garmentIdFrom_, false);
    typeSet(1).show(garmentType_, garmentIdTo_, false);
    drawRows();
}

}  // namespace korvelo::screens
