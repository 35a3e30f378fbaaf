#pragma once
// The door of a fitting cabin, as the cabin's door container drives it: the
// picture "btnCabinDoor", a frame clip whose first texture shows the door
// open and whose second shows it closed. An open door shows its open frame
// and takes no touches; a closed one shows its closed frame and takes
// touches. It raises no event.
//
// `doorOpen` is true at construction; the picture keeps the frame the
// layout gives it until the door is first set. A door set before the
// widget's set-up shows its frame once the picture is taken.

#include <memory>

#include "floor/views/layout/IDoorView.hpp"
#include "runtime/display/FrameClip.hpp"
#include "screens/views/layout/elements/LayoutWidget.hpp"

namespace korvelo::screens {

class DoorContainerUI final : public LayoutWidget, public floor::IDoorView {
public:
    /// Frames of the door picture (frame clips count from 1).
    static constexpr int OPEN_FRAME = 1;
    static constexpr int CLOSED_FRAME = 2;

    using LayoutWidget::LayoutWidget;

    [[nodiscard]] bool doorOpen() const override { return open_; }
    void setDoorOpen(bool open) override;
    /// The door picture (null before set-up or without one).
    [[nodiscard]] const std::shared_ptr<rt::FrameClip>& door() const { return door_; }

    /// Drops the door picture, then disposes the widget.
    void dispose() override;

protected:
    void setUp() override;

private:
    void show();

    bool open_ = true;
    bool set_ = false;
    std::shared_ptr<rt::FrameClip> door_;
};

}  // namespace korvelo::screens
