#include "screens/views/gui/modals/ModalGameMenu.hpp"

#include "app/utils/GameParams.hpp"

namespace korvelo::screens {

void ModalGameMenu::initDisplayList() {
    stopAll();
    wrapButton("mcBtnPlay", ACTION_PLAY);
    mute_ = wrapToggle("mcBtnMute", ACTION_MUTE);
    mute_->setSelected(app::GameParams::mute());
    wrapButton("mcBtnSettings", ACTION_SETTINGS);
    wrapButton("mcBtnRestart", ACTION_RESTART);
    wrapButton("mcBtnExit", ACTION_EXIT);
    // Off while the slide-in runs; its end turns input on.
    if (runningTransition()) enableInput(false);
}

void ModalGameMenu::onTap(const std::string& action, rt::Event& e) {
    // The toggle has flipped before its click handlers run.
    if (mute_ && e.currentTarget() == mute_->host().get()) app::GameParams::setMute(mute_->selected());
    BaseModal::onTap(action, e);
}

}  // namespace korvelo::screens
