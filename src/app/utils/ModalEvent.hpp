#pragma once
// The pop-up event, raised on the pop-up itself. It does not bubble and
// cannot be cancelled; a copy keeps the type, the action and the data.
//
//   "modalOpened"  the in-transition has ended
//   "modalClosed"  the out-transition has ended (the pop-up's last act: the
//                  modal manager, hearing it first, destroys the pop-up)
//   "modalKilled"  raised by a pop-up's dispose where its class says so
//   "triggered"    the player chose an action: `action` names it, `data`
//                  carries what the action brings, if anything

#include <memory>
#include <string>

#include "runtime/Events.hpp"

namespace korvelo::app {

class ModalEvent : public rt::Event {
public:
    static constexpr const char* OPENED = "modalOpened";
    static constexpr const char* CLOSED = "modalClosed";
    static constexpr const char* KILLED = "modalKilled";
    static constexpr const char* TRIGGERED = "triggered";

    explicit ModalEvent(std::string type, std::string chosen = "", rt::Value payload = {})
        : rt::Event(std::move(type), false, false, std::move(payload)), action(std::move(chosen)) {}

    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override {
        return std::make_shared<ModalEvent>(type(), action, data);
    }

    /// The chosen action of a "triggered" event; empty otherwise.
    std::string action;
};

}  // namespace korvelo::app
