#pragma once
// The one event of an interaction trigger: "activeted", raised when the
// trigger fires; not bubbling, without data.

#include <string>

#include "runtime/Events.hpp"

namespace korvelo::floor {

class TriggerEvent : public rt::Event {
public:
    static constexpr const char* ACTIVETED = "activeted";

    explicit TriggerEvent(std::string type = ACTIVETED) : rt::Event(std::move(type)) {}
    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override {
        return std::make_shared<TriggerEvent>(type());
    }
};

}  // namespace korvelo::floor
