#pragma once
// The door of a fitting cabin: whether a customer is inside (`locked`) and
// which customer has the cabin (`reservedBy`). The two flags are
// independent: setting one never changes the other, and a door is free for
// the next customer only when it is neither locked nor reserved.
//
// Writing `locked` also drives the door widget (a view implementing
// IDoorView): its touchability becomes the value and its door opens when
// the door is unlocked. The widget is made untouchable when the door is
// made. With the plain container view only the flags change.
//
// A reservation lasts until it is cleared: the door keeps a weak link to its
// customer, and a customer that is gone without clearing it leaves the door
// reserved (`reservedBy` then gives null while `isAvaible` stays false).
// Disposing the door clears the reservation.

#include <memory>

#include "scene/models/layout/BaseContainer.hpp"

namespace korvelo::floor {

class ICharAI;
class IDoorView;

class DoorContainer : public scene::BaseContainer {
public:
    DoorContainer(Key key, std::shared_ptr<db::ContainerData> data, scene::ContainerViewClass viewClass = {});

    [[nodiscard]] bool locked() const { return locked_; }
    void setLocked(bool locked);

    /// The customer holding the cabin, or null (also once it is gone).
    [[nodiscard]] std::shared_ptr<ICharAI> reservedBy() const { return reservedBy_.lock(); }
    /// Null clears the reservation.
    void setReservedBy(const std::shared_ptr<ICharAI>& customer);
    /// True while nobody has reserved the door.
    [[nodiscard]] bool isAvaible() const { return !reserved_; }

    /// Clears the reservation, then disposes the container.
    void dispose() override;

protected:
    void construct() override;

private:
    [[nodiscard]] IDoorView* doorView() const;

    bool locked_ = false;
    bool reserved_ = false;
    std::weak_ptr<ICharAI> reservedBy_;
};

}  // namespace korvelo::floor
