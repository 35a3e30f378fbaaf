/*
 * Uses the clip's own timeline as a pager: a tap moves the current frame by one, and the frame
 * number alone decides which arrows show, so no page index is stored beside it.
 */
#include "screens/views/gui/modals/ModalHelp.hpp"

namespace korvelo::screens {

void ModalHelp::initDisplayList() {
    gotoAndStop(1);
    prev_ = wrapButton("mcBtnPrev", "prev", Taps::Every, [this](rt::Event&) { turn(-1); })->host();
    next_ = wrapButton("mcBtnNext", "next", Taps::Every, [this](rt::Event&) { turn(1); })->host();
    wrapButton("mcBtnBack", "back", Taps::First, [this](rt::Event&) {
        if (auto out = transitonOut()) out->restart();
    });
    prev_->setVisible(false);
}

void ModalHelp::turn(int by) {
    gotoAndStop(currentFrame() + by);
    showButtons();
}

// Reads the frame as it stands now, so turn() has to move the clip before calling this.
void ModalHelp::showButtons() {
    const int page = currentFrame();
    if (page == 1) {
        next_->setVisible(true);
        prev_->setVisible(false);
    } else if (page == totalFrames()) {
        next_->setVisible(false);
        prev_->setVisible(true);
    } else {
        next_->setVisible(true);
        prev_->setVisible(true);
    }
}

}  // namespace korvelo::screens
