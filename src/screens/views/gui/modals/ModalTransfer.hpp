#pragma once
// The transfer brief on the symbol McModalTransfer: the title
// "Title_SpecialTask2", the pictures of the garment the task starts from
// (`mcGarmentFrom`) and of the garment that takes its place
// (`mcGarmentTo`), their type icons (`mcGarmentIconFrom`,
// `mcGarmentIconTo`; both garments are of one type), the item count and the
// task's energy and satisfaction bonuses. Without either garment id or the
// type it shows its title alone: pictures, bonuses and count stay as they
// are.
//
// Data: a `TransferTaskBrief` (a record value).

#include <cstdint>
#include <string>

#include "screens/views/gui/modals/ModalTaskBrief.hpp"

namespace korvelo::screens {

class ModalTransfer : public ModalTaskBrief {
public:
    static constexpr const char* SYMBOL = "McModalTransfer";
    static constexpr const char* TITLE_KEY = "Title_SpecialTask2";

    ModalTransfer() : ModalTaskBrief(TITLE_KEY) {}

    /// Takes a TransferTaskBrief and sets garmentIdFrom, garmentIdTo,
    /// garmentType, garmentCount, bonusEnergy and bonusSatisfaction in this
    /// order, then refreshes once more; anything else is ignored.
    void setData(rt::Value data) override;

    [[nodiscard]] std::int32_t garmentIdFrom() const { return garmentIdFrom_; }
    void setGarmentIdFrom(std::int32_t id) { assign(garmentIdFrom_, id); }
    [[nodiscard]] std::int32_t garmentIdTo() const { return garmentIdTo_; }
    void setGarmentIdTo(std::int32_t id) { assign(garmentIdTo_, id); }
    [[nodiscard]] const std::string& garmentType() const { return garmentType_; }
    /// Kept lower-cased.
    void setGarmentType(std::string_view type) { assign(garmentType_, garmentTypeKey(type)); }

protected:
    void initDisplayList() override;
    void refresh() override;

private:
    std::int32_t garmentIdFrom_ = 0;
    std::int32_t garmentIdTo_ = 0;
    std::string garmentType_;
};

}  // namespace korvelo::screens
