#pragma once
// The contract of every pop-up, and the pop-up class that the modal manager
// creates pop-ups from.
//
// A pop-up is a native display object (a clip of the pack, or a plain
// container) that also implements IModal:
//
//   class ModalGameMenu : public rt::MovieClip, public IModal { ... };
//
// so the manager and the opener reach its position, scale, size, input
// switches and events through the display object (`display()`), and its
// life through the operations below:
//
//   transitonIn    a new in-animation at each read, not yet playing (the
//                  manager plays it before the pop-up is on the stage, so it
//                  must not depend on the pop-up's own set-up); reading it
//                  cancels any animation of the pop-up still running,
//                  without its end actions. At its end the pop-up enables
//                  its input and raises "modalOpened".
//   transitonOut   a new out-animation at each read, likewise. At its end
//                  the pop-up disables its input and raises "modalClosed";
//                  that is its last act, since the manager destroys it then.
//                  Played by the manager (close modes), by the pop-up's own
//                  close controls and by openers that close it themselves.
//   dispose        stops its animations without their end actions and
//                  releases its children (and its listeners and timers).
//                  Overrides the display object's dispose as well.
//   removeFromParent(dispose)
//                  detaches it from its parent and, with the flag, disposes it.
//   data           the opener's input record, written after creation.
//   guid           identity text, written by the manager at creation.
//
// Events are ModalEvent ("modalOpened", "modalClosed", "modalKilled",
// "triggered"), dispatched on the display object.

#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "runtime/Value.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo::app {

class IModal {
public:
    virtual ~IModal() = default;

    [[nodiscard]] virtual std::shared_ptr<rt::Animation> transitonIn() = 0;
    [[nodiscard]] virtual std::shared_ptr<rt::Animation> transitonOut() = 0;
    virtual void dispose() = 0;
    virtual void removeFromParent(bool dispose = false) = 0;
    virtual void setData(rt::Value data) = 0;
    [[nodiscard]] virtual rt::Value data() const = 0;
    [[nodiscard]] virtual const std::string& guid() const = 0;
    virtual void setGuid(std::string guid) = 0;

    /// The pop-up as the display object it is. Throws std::logic_error for an
    /// IModal that is not a display object held by a shared_ptr.
    [[nodiscard]] std::shared_ptr<rt::DisplayObject> display();
};

/// A pop-up class: a type and the way to make one of exactly that type. The
/// manager's "same class" kill compares exact types, so a subclass of a
/// pop-up is another class.
template <class T>
concept PopUp = std::derived_from<T, rt::DisplayObject> && std::derived_from<T, IModal>;

class ModalClass {
public:
    /// A default-constructed T.
    template <PopUp T>
    static ModalClass of() {
        return of<T>([] { return std::make_shared<T>(); });
    }
    /// T made by `make` (a pop-up whose constructor takes arguments).
    template <PopUp T>
    static ModalClass of(std::function<std::shared_ptr<T>()> make) {
        return ModalClass(typeid(T), [make = std::move(make)]() -> std::shared_ptr<IModal> { return make(); });
    }

    [[nodiscard]] std::type_index type() const { return type_; }
    /// A new pop-up. Throws std::logic_error when the factory made nothing or
    /// an object of another dynamic type.
    [[nodiscard]] std::shared_ptr<IModal> create() const;

private:
    ModalClass(std::type_index type, std::function<std::shared_ptr<IModal>()> make)
        : type_(type), make_(std::move(make)) {}
    std::type_index type_;
    std::function<std::shared_ptr<IModal>()> make_;
};

}  // namespace korvelo::app
