#pragma once
// The pause menu on the symbol McModalGameMenu: five buttons whose taps
// report the player's choice to the level flow as "triggered" actions; the
// mute toggle also switches the game's global mute itself, before it
// reports.
//
// Its card is centred in a 960-wide symbol, so the opener's x of 0 shows it
// centred at the fitted scale; a stage resize then centres it as every
// pop-up. It takes no data. Input stays off until it has opened, so that a
// tap during the slide cannot flip the mute toggle's look without the mute.

#include <memory>

#include "screens/views/gui/modals/BaseModal.hpp"

namespace korvelo::screens {

class ModalGameMenu : public BaseModal {
public:
    static constexpr const char* SYMBOL = "McModalGameMenu";
    static constexpr const char* ACTION_PLAY = "play";
    static constexpr const char* ACTION_MUTE = "mute";
    static constexpr const char* ACTION_SETTINGS = "settings";
    static constexpr const char* ACTION_RESTART = "restart";
    static constexpr const char* ACTION_EXIT = "exit";

    ModalGameMenu() : BaseModal(Pattern{}) {}

    /// The mute toggle (null before init).
    [[nodiscard]] const std::shared_ptr<ToggleButton>& muteButton() const { return mute_; }

protected:
    void initDisplayList() override;
    void onTap(const std::string& action, rt::Event& e) override;

private:
    std::shared_ptr<ToggleButton> mute_;
};

}  // namespace korvelo::screens
