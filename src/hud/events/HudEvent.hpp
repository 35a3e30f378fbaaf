#pragma once
// The event shape of the HUD's views: a type, a payload, and the bubbles
// and cancelable flags; a copy keeps all four.

#include <memory>
#include <string>

#include "runtime/Events.hpp"

namespace korvelo {

template <class Self>
class HudEvent : public rt::Event {
public:
    explicit HudEvent(std::string type, rt::Value payload = {}, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable, std::move(payload)) {}
    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override {
        return std::make_shared<Self>(type(), data, bubbles(), cancelable());
    }
};

}  // namespace korvelo
