#pragma once
// Signals: handlers attached to one kind of notification of an object.
//
// An EventSignal stands for one event type of one dispatcher. It listens to
// the dispatcher only while it has handlers: the subscription is made when
// the first handler is added (so whatever the dispatcher's owner registered
// before, such as a button's own reaction, runs first) and dropped when the
// last one goes.
//
// Handler identity: a handler added with a key (owner pointer and slot
// name) is added once; adding the same key again changes nothing. Handlers
// without a key are always new. A once-handler is removed before it runs.
// Handlers may add and remove handlers, and destroy the signal or its set,
// while the signal is dispatching.
//
// A PointerSignalSet holds one signal per pointer notification of a display
// object: click, mouseDown, mouseUp, mouseOver, mouseOut, rollOver, rollOut.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Events.hpp"

namespace rt {

class DisplayObject;

using SignalHandler = std::function<void(Event&)>;
/// Handle of one handler; 0 is "none".
using SignalId = std::uint64_t;

/// Identity of a handler: the same owner and slot name are the same handler.
struct SignalKey {
    const void* owner = nullptr;
    std::string slot;
};

class EventSignal {
public:
    EventSignal(const std::shared_ptr<EventDispatcher>& target, std::string type);
    ~EventSignal();
    EventSignal(const EventSignal&) = delete;
    EventSignal& operator=(const EventSignal&) = delete;

    /// Adds a handler (once per key); returns its handle (the existing one for a
    /// key already added).
    SignalId add(SignalHandler handler, SignalKey key = {});
    /// Adds a handler that runs once and then goes.
    SignalId addOnce(SignalHandler handler, SignalKey key = {});
    /// Removes by handle or by key; true when something went.
    bool remove(SignalId id);
    bool remove(const void* owner, std::string_view slot);
    void removeAll();

    [[nodiscard]] std::size_t numListeners() const;
    /// True while subscribed to the target's events.
    [[nodiscard]] bool listening() const;
    [[nodiscard]] const std::string& type() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

class PointerSignalSet {
public:
    explicit PointerSignalSet(const std::shared_ptr<DisplayObject>& target);
    PointerSignalSet(const PointerSignalSet&) = delete;
    PointerSignalSet& operator=(const PointerSignalSet&) = delete;

    EventSignal& click() { return click_; }
    EventSignal& mouseDown() { return mouseDown_; }
    EventSignal& mouseUp() { return mouseUp_; }
    EventSignal& mouseOver() { return mouseOver_; }
    EventSignal& mouseOut() { return mouseOut_; }
    EventSignal& rollOver() { return rollOver_; }
    EventSignal& rollOut() { return rollOut_; }
    /// The signal of an event type name ("click", "rollOut", ...), or null.
    EventSignal* signal(std::string_view type);

    /// Every handler of every signal goes; no signal listens any more.
    void removeAll();
    [[nodiscard]] std::size_t numListeners() const;
    [[nodiscard]] std::shared_ptr<DisplayObject> target() const { return target_.lock(); }

private:
    std::weak_ptr<DisplayObject> target_;
    EventSignal click_, mouseDown_, mouseUp_, mouseOver_, mouseOut_, rollOver_, rollOut_;
};

}  // namespace rt
