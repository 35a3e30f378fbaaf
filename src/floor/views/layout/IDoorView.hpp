#pragma once
// The door widget of a fitting cabin, as the door container drives it: an
// open door shows its open frame and takes no touches, a closed one its
// closed frame and takes touches. The widget is a container view that also
// implements this; the door container sets its touchability itself.

namespace korvelo::floor {

class IDoorView {
public:
    virtual ~IDoorView() = default;
    [[nodiscard]] virtual bool doorOpen() const = 0;
    virtual void setDoorOpen(bool open) = 0;
};

}  // namespace korvelo::floor
