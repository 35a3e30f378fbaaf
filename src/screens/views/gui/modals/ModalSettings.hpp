#pragma once
// The settings pop-up on the symbol McModalSettings: the music, voice and
// effect volumes (three kit sliders 0..100 over mcSliderMusic, mcSliderVoice
// and mcSliderFX, each with mcSliderTrack, mcSliderKnob and mcSliderFill),
// the global mute (the toggle mcBtnMute) and the sharing of achievements
// (the toggle mcBtnShare: frame 2 selected, frame 3 disabled), with the back
// button mcBtnBack and the title mcTitle.txtTitle.
//
// The sliders and toggles answer from set-up on, and each is heard only
// after it shows its value, so opening and closing the pop-up changes
// nothing. Any slider's change writes all three levels of GameParams from
// the three sliders; the mute toggle writes GameParams' mute; the sharing
// toggle writes the user record's choice and tells the server (1 or 0),
// whose answer is not awaited. Only the back button follows the pattern's
// handlers on and off: its first tap after the slide-in slides it out. It
// raises no "triggered" and takes no data.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/components/HorizontalSlider.hpp"
#include "screens/views/gui/modals/BaseModal.hpp"

namespace korvelo::screens {

class ModalSettings : public BaseModal {
public:
    static constexpr const char* SYMBOL = "McModalSettings";
    static constexpr double SLIDER_MIN = 0;
    static constexpr double SLIDER_MAX = 100;
    static constexpr double SLIDER_INSET = 10;
    static constexpr int SHARE_SELECTED_FRAME = 2;
    static constexpr int SHARE_DISABLED_FRAME = 3;

    ModalSettings();

    /// The controls (null before set-up).
    [[nodiscard]] const std::shared_ptr<HorizontalSlider>& musicSlider() const { return sliders_[0]; }
    [[nodiscard]] const std::shared_ptr<HorizontalSlider>& voiceSlider() const { return sliders_[1]; }
    [[nodiscard]] const std::shared_ptr<HorizontalSlider>& fxSlider() const { return sliders_[2]; }
    [[nodiscard]] const std::shared_ptr<ToggleButton>& muteButton() const { return mute_; }
    [[nodiscard]] const std::shared_ptr<ToggleButton>& shareButton() const { return share_; }

    void dispose() override;

protected:
    void initDisplayList() override;
    void refresh() override;

private:
    void writeLevels();
    void onShareChanged();

    std::string title_;
    std::array<std::shared_ptr<HorizontalSlider>, 3> sliders_;
    std::shared_ptr<ToggleButton> mute_, share_;
    std::vector<rt::ScopedListener> listeners_;
};

}  // namespace korvelo::screens
