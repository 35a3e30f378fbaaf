/*
 * Backs the pop-up contract with run-time checks that throw std::logic_error when an object breaks
 * it.
 */
#include "app/utils/IModal.hpp"

namespace korvelo::app {

std::shared_ptr<rt::DisplayObject> IModal::display() {
    auto* object = dynamic_cast<rt::DisplayObject*>(this);
    if (!object) throw std::logic_error("IModal: a pop-up must be a display object");
    // IModal has no owner handle itself, so the display object's weak pointer supplies one; it is
    // empty for an object on the stack or still under construction.
    auto held = std::dynamic_pointer_cast<rt::DisplayObject>(object->weak_from_this().lock());
    if (!held) throw std::logic_error("IModal: a pop-up must be held by a shared_ptr");
    return held;
}

std::shared_ptr<IModal> ModalClass::create() const {
    std::shared_ptr<IModal> made = make_();
    if (!made) throw std::logic_error(std::string("ModalClass: nothing made for ") + type_.name());
    if (std::type_index(typeid(*made)) != type_)
        throw std::logic_error(std::string("ModalClass: made ") + typeid(*made).name() + " for " + type_.name());
    return made;
}

}  // namespace korvelo::app
