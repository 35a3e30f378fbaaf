/*
 * Holds a cabin door's lock and reservation and passes only the lock on to the widget. doorView
 * casts the view afresh on each call and gives null for a plain one, so construct and setLocked
 * then leave the view alone.
 */
#include "floor/models/layout/DoorContainer.hpp"

#include "floor/models/char/ICharAI.hpp"
#include "floor/views/layout/IDoorView.hpp"
#include "scene/views/ContainerView.hpp"

namespace korvelo::floor {

DoorContainer::DoorContainer(Key key, std::shared_ptr<db::ContainerData> data, scene::ContainerViewClass viewClass)
    : BaseContainer(key, std::move(data), std::move(viewClass)) {}

void DoorContainer::construct() {
    BaseContainer::construct();
    if (doorView()) view()->setTouchable(false);
}

IDoorView* DoorContainer::doorView() const {
    auto v = view();
    return v ? dynamic_cast<IDoorView*>(v.get()) : nullptr;
}

void DoorContainer::setLocked(bool locked) {
    locked_ = locked;
    if (auto* door = doorView()) {
        view()->setTouchable(locked);
        door->setDoorOpen(!locked);
    }
}

void DoorContainer::setReservedBy(const std::shared_ptr<ICharAI>& customer) {
    reservedBy_ = customer;
    // The separate flag is needed because an expired weak link and a cleared one both lock to
    // null.
    reserved_ = customer != nullptr;
}

void DoorContainer::dispose() {
    setReservedBy(nullptr);
    BaseContainer::dispose();
}

}  // namespace korvelo::floor
