#pragma once
// The event of the layout models: a type only, neither bubbling nor
// cancelable. Writing a different record into a model's `data` raises
// DATA_CHANGE; DATA_CHANGED is the constant the class declares.

#include "runtime/Events.hpp"

namespace korvelo::scene {

class ModelEvent : public rt::Event {
public:
    static constexpr const char* DATA_CHANGED = "dataChanged";
    /// What the models' `data` setters raise.
    static constexpr const char* DATA_CHANGE = "dataChange";

    explicit ModelEvent(std::string type) : rt::Event(std::move(type), false, false) {}
    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override { return std::make_shared<ModelEvent>(*this); }
};

}  // namespace korvelo::scene
