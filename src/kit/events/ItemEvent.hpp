/*
 * Pairs an event type with the dispatcher it concerns, so a listener can read the affected item
 * from the event itself. The pointer is shared, so the item lives at least as long as the event.
 */
#pragma once
// An event about an item of a list or group (the radio group's selection).

#include <memory>

#include "runtime/Events.hpp"

namespace korvelo {

class ItemEvent : public rt::Event {
public:
    static constexpr const char* SELECTED_ITEM_CHANGED = "selectedItemChanged";
    static constexpr const char* ITEM_CREATED = "itemCreated";
    static constexpr const char* ITEM_REMOVED = "itemRemoved";

    ItemEvent(std::string type, std::shared_ptr<rt::EventDispatcher> item, bool bubbles = false,
              bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), item_(std::move(item)) {}
    [[nodiscard]] const std::shared_ptr<rt::EventDispatcher>& item() const { return item_; }
    // The cast is checked at run time: null comes back for an empty item or one that is not a T.
    template <class T>
    [[nodiscard]] std::shared_ptr<T> itemAs() const {
        return std::dynamic_pointer_cast<T>(item_);
    }
    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override { return std::make_shared<ItemEvent>(*this); }

private:
    std::shared_ptr<rt::EventDispatcher> item_;
};

}  // namespace korvelo
