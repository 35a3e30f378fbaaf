#pragma once
// The relabeling brief on the symbol McModalLabeling: the title
// "Title_SpecialTask1", the task garment's picture `mcGarmentVisual` and its
// type icon `mcGarment` (a garment type set), the item count and the task's
// energy and satisfaction bonuses.
//
// Data: a `LabelingTaskBrief` (a record value).

#include <memory>

#include "data/db/datas/StockRecords.hpp"
#include "screens/views/gui/modals/ModalTaskBrief.hpp"

namespace korvelo::screens {

class ModalLabeling : public ModalTaskBrief {
public:
    static constexpr const char* SYMBOL = "McModalLabeling";
    static constexpr const char* TITLE_KEY = "Title_SpecialTask1";

    ModalLabeling() : ModalTaskBrief(TITLE_KEY) {}

    /// Takes a LabelingTaskBrief and sets garmentData, garmentCount,
    /// bonusSatisfaction and bonusEnergy in this order; anything else is
    /// ignored.
    void setData(rt::Value data) override;

    [[nodiscard]] const std::shared_ptr<db::GarmentData>& garmentData() const { return garmentData_; }
    void setGarmentData(std::shared_ptr<db::GarmentData> garment) {
        assign(garmentData_, std::move(garment));
    }

protected:
    void initDisplayList() override;
    void refresh() override;

private:
    std::shared_ptr<db::GarmentData> garmentData_;
};

}  // namespace korvelo::screens
