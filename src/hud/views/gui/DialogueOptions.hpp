#pragma once
// The host of the answer-option layouts in the bottom bar, 960 × 145 (times
// its scale). It makes the three layouts the first time it stands on the
// stage and swings each out, so that all start hidden; `show` fills the
// layout a step names and swings it in. Its layouts' events bubble through
// it, where the presenter listens for "optionSelected".

#include <memory>
#include <string>

#include "hud/views/gui/dialogue/OptionsView.hpp"
#include "kit/ui/components/ACSprite.hpp"

namespace korvelo {

class DialogueOptions : public ACSprite {
public:
    static constexpr double WIDTH = 960, HEIGHT = 145;

    explicit DialogueOptions(ClipPack pack);

    /// "textGarment", "garment" or "text" picks that layout; any other type
    /// keeps the one chosen last (and before any, nothing happens).
    void show(const OptionRecords& records, const std::string& layoutType);
    /// Swings the layout chosen last out.
    void hide();

    [[nodiscard]] const std::shared_ptr<OptionsTextGarment>& optionsTextGarment() const { return textGarment_; }
    [[nodiscard]] const std::shared_ptr<OptionsGarment>& optionsGarment() const { return garment_; }
    [[nodiscard]] const std::shared_ptr<OptionsText>& optionsText() const { return text_; }
    /// The layout chosen last, or null.
    [[nodiscard]] const std::shared_ptr<OptionsView>& current() const { return current_; }

    [[nodiscard]] double width() const override { return WIDTH * scaleX(); }
    [[nodiscard]] double height() const override { return HEIGHT * scaleY(); }
    void setWidth(double) override { throw ReadOnlyProperty(); }
    void setHeight(double) override { throw ReadOnlyProperty(); }

    void dispose() override;

protected:
    void initDisplayList() override;

private:
    ClipPack pack_;
    std::shared_ptr<OptionsTextGarment> textGarment_;
    std::shared_ptr<OptionsGarment> garment_;
    std::shared_ptr<OptionsText> text_;
    std::shared_ptr<OptionsView> current_;
};

}  // namespace korvelo
