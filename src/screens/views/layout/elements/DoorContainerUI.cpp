/*
 * Shows the door's state on its picture, keeping the state in open_ and set_ so that setDoorOpen
 * and setUp may come in either order.
 */
#include "screens/views/layout/elements/DoorContainerUI.hpp"

namespace korvelo::screens {

void DoorContainerUI::setUp() {
    for (const auto& picture : take("btnCabinDoor"))
        if (auto clip = std::dynamic_pointer_cast<rt::FrameClip>(picture)) {
            // The first frame clip wins; other pictures of that name stay in taken() but are not
            // driven.
            door_ = std::move(clip);
            break;
        }
    if (set_) show();
}

void DoorContainerUI::setDoorOpen(bool open) {
    open_ = open;
    set_ = true;
    setTouchable(!open);
    show();
}

void DoorContainerUI::show() {
    if (door_) door_->setCurrentFrame(open_ ? OPEN_FRAME : CLOSED_FRAME);
}

void DoorContainerUI::dispose() {
    if (disposed()) return;
    door_.reset();
    LayoutWidget::dispose();
}

}  // namespace korvelo::screens
