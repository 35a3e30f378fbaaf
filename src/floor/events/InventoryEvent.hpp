#pragma once
// The events of the stock and of the garment-handling queue. None bubbles
// and none can be cancelled; each carries what its type says:
//
//   "onGarmentTouch"    garment   the loose garment picture a touch began on
//   "placeholderTouch"  holder    the tidy stack a touch began on
//   "messCreated"       mess      the dropped picture record and its rack
//   "taskCompleted"     nothing   (raised by the queue on itself)
//
// The first three are raised on InventoryController::instance().

#include <memory>
#include <string>

#include "runtime/Events.hpp"

namespace korvelo::db {
class GarmentInstanceData;
}

namespace korvelo::floor {

class GarmentDisplay;
class OrganizedHolder;
class GarmentContainer;

/// What "messCreated" carries: the picture that was dropped and the rack
/// that took it.
struct MessCreated {
    std::shared_ptr<db::GarmentInstanceData> instanceData;
    std::shared_ptr<GarmentContainer> container;
};

class InventoryEvent : public rt::Event {
public:
    static constexpr const char* GARMENT_TOUCH = "onGarmentTouch";
    static constexpr const char* PLACEHOLDER_TOUCH = "placeholderTouch";
    static constexpr const char* MESS_CREATED = "messCreated";
    static constexpr const char* TASK_COMPLETED = "taskCompleted";

    explicit InventoryEvent(std::string type) : Event(std::move(type), false, false) {}
    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override { return std::make_shared<InventoryEvent>(*this); }

    std::shared_ptr<GarmentDisplay> garment;
    std::shared_ptr<OrganizedHolder> holder;
    MessCreated mess;
};

}  // namespace korvelo::floor
