#pragma once
// One layout of the four answer options: toggles over mcOptionUpperLeft,
// mcOptionUpperRight, mcOptionLowerLeft and mcOptionLowerRight in a radio
// group of their own, turned about the hidden marker mcOptionPivot.
//
// The options swing in from -90° (left column) or +90° (right column) in
// 0.35 s, wait for a tap, and swing out with the tapped one leaving 0.35 s
// after the others; the layout then raises "optionSelected" with the
// tapped option's record, 0.70 s after the tap. `hide` raises "closed"
// instead. A transition that a newer one cancels never ends, so it raises
// nothing. All events are bubbling DialogueEvents.
//
// OptionsText fills the slots row by row with answer texts; OptionsTextGarment
// and OptionsGarment fill them column by column, with the garment of the
// record's lastResults (when it holds one) and, in the first, the text.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "hud/views/gui/HudClip.hpp"
#include "kit/ui/controlers/RadioGroup.hpp"
#include "kit/ui/controlers/TextFieldControl.hpp"
#include "kit/ui/controlers/ToggleButton.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo {

using OptionRecords = std::vector<std::shared_ptr<db::StepOptionData>>;

class OptionsView : public HudClip {
public:
    static constexpr const char* GROUP_ID = "optionGarment";
    static constexpr double TURN_SECONDS = 0.35;
    /// The option clips' names, upper left, upper right, lower left, lower right.
    static constexpr std::array<const char*, 4> OPTION_NAMES = {"mcOptionUpperLeft", "mcOptionUpperRight",
                                                                "mcOptionLowerLeft", "mcOptionLowerRight"};

    /// Fills the slots, in the layout's slot order, from the records (the
    /// fifth and later are not shown); clips without a record hide.
    void setData(const OptionRecords& records);
    /// Each read cancels the running transitions and returns a new paused
    /// timeline, which the caller plays.
    std::shared_ptr<rt::Timeline> transitonIn();
    std::shared_ptr<rt::Timeline> transitonOut();
    void dispose() override;

    /// The option buttons in the order of OPTION_NAMES (empty before set-up).
    [[nodiscard]] const std::array<std::shared_ptr<ToggleButton>, 4>& buttons() const { return buttons_; }
    [[nodiscard]] const std::shared_ptr<RadioGroup>& group() const { return group_; }
    /// The answer text control of an option (text layouts), or null.
    [[nodiscard]] std::shared_ptr<TextFieldControl> textControl(std::size_t option) const { return texts_.at(option); }

protected:
    struct Style {
        std::array<std::size_t, 4> order;
        bool text = false;
        bool garment = false;
    };
    explicit OptionsView(Style style) : style_(style), order_(style.order) {}
    void setUp() override;
    /// Shows one record in option clip `option`.
    virtual void fill(std::size_t option, const db::StepOptionData& record);
    /// The garment a record shows, if any.
    static std::shared_ptr<db::GarmentData> garmentOf(const db::StepOptionData& record);

    std::array<std::shared_ptr<rt::MovieClip>, 4> clips_;
    std::array<std::shared_ptr<TextFieldControl>, 4> texts_;

private:
    void cancelTransitions();
    void turnNow(std::size_t option, double degrees);
    [[nodiscard]] double sideOf(std::size_t option) const { return option % 2 == 0 ? -90 : 90; }
    std::shared_ptr<rt::Timeline> leave(std::optional<rt::Value> chosen);
    void listen();
    void stopListening();
    void raise(const char* type, rt::Value data = {});

    Style style_;
    std::array<std::size_t, 4> order_;
    std::array<std::shared_ptr<ToggleButton>, 4> buttons_;
    std::array<rt::Point, 4> rest_;
    rt::Point pivot_;
    std::shared_ptr<RadioGroup> group_;
    rt::ListenerId choice_ = 0;
    std::shared_ptr<rt::Timeline> in_, out_;
    OptionRecords pending_;
};

/// Answer texts in two rows, the first size tried 14, centred in a box 56 high.
class OptionsText : public OptionsView {
public:
    static std::shared_ptr<OptionsText> create(const ClipPack& pack);
    OptionsText() : OptionsView({{0, 1, 2, 3}, true, false}) {}

protected:
    void fill(std::size_t option, const db::StepOptionData& record) override;
};

/// Answer texts with garment pictures in columns, the first size tried 16.
class OptionsTextGarment : public OptionsView {
public:
    static std::shared_ptr<OptionsTextGarment> create(const ClipPack& pack);
    OptionsTextGarment() : OptionsView({{0, 2, 1, 3}, true, true}) {}

protected:
    void fill(std::size_t option, const db::StepOptionData& record) override;
};

/// Garment pictures only, in columns.
class OptionsGarment : public OptionsView {
public:
    static std::shared_ptr<OptionsGarment> create(const ClipPack& pack);
    OptionsGarment() : OptionsView({{0, 2, 1, 3}, false, true}) {}
};

}  // namespace korvelo
