#pragma once
// What the two special-task briefs share (ModalLabeling, ModalTransfer): a
// fixed title read from the Language table when the brief is made, the
// rows `mcTaskCount`, `mcBonusEnergy` and `mcBonusSatisfaction`, garment
// type icons (garment type sets, mapped at init), and the OK button
// `mcBtnOk`, whose every tap slides the brief out again from its resting
// place. A brief raises no "triggered" action.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hud/views/gui/GarmentPictures.hpp"
#include "screens/views/gui/modals/BaseModal.hpp"

namespace korvelo::screens {

class ModalTaskBrief : public BaseModal {
public:
    [[nodiscard]] const std::string& title() const { return title_; }

    // Display values; each write refreshes once init has run.
    [[nodiscard]] std::int32_t garmentCount() const { return garmentCount_; }
    void setGarmentCount(std::int32_t v) { assign(garmentCount_, v); }
    [[nodiscard]] double bonusEnergy() const { return bonusEnergy_; }
    void setBonusEnergy(double v) { assign(bonusEnergy_, v); }
    [[nodiscard]] double bonusSatisfaction() const { return bonusSatisfaction_; }
    void setBonusSatisfaction(double v) { assign(bonusSatisfaction_, v); }

    void dispose() override;

protected:
    /// `titleKey`: the Language key of the title.
    explicit ModalTaskBrief(std::string_view titleKey);

    /// Stops the child timelines, wraps OK and maps the type icons at
    /// `typeSets` (paths of garment type sets).
    void prepare(std::initializer_list<const char*> typeSets);
    /// The type icon mapped at the n-th path given to prepare.
    [[nodiscard]] const GarmentTypeSet& typeSet(std::size_t n) const { return typeSets_.at(n); }
    /// Writes the title into `mcTitle.txtTitle`.
    void drawTitle();
    /// Writes the count and the two bonuses into their rows.
    void drawRows();

private:
    std::string title_;
    std::int32_t garmentCount_ = 0;
    double bonusEnergy_ = 0;
    double bonusSatisfaction_ = 0;
    std::vector<GarmentTypeSet> typeSets_;
};

/// The type key as the type icons know it: lower-cased ("Shirt" → "shirt").
[[nodiscard]] std::string garmentTypeKey(std::string_view type);

}  // namespace korvelo::screens
