#pragma once
// Events and the event dispatcher.
//
// An event has a type name, a payload (`data`), and the flags bubbles and
// cancelable. Dispatching on an object that has event parents (display
// objects) runs three phases: capture (root down to the target's parent),
// target, bubble (parent up to the root, only for bubbling events).
//
// Listener identity: std::function cannot be compared, so a listener is
// identified by its handle and, optionally, by an owner key (owner pointer +
// slot name). Registering the same owner key again for the same type and
// phase adds nothing; removing an unknown listener does nothing.
//
// Dispatch works on a snapshot of the listener list: listeners added or
// removed while an event is being dispatched take effect after it. The
// target and every object on the propagation path are kept alive until the
// dispatch returns, so a listener may drop the last outside reference to the
// object it listens to (a pop-up destroyed in its own "modalClosed").

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Value.hpp"

namespace rt {

class EventDispatcher;

enum class EventPhase : std::uint8_t { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event {
public:
    explicit Event(std::string type, bool bubbles = false, bool cancelable = false, Value data = {});
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;
    virtual ~Event() = default;

    [[nodiscard]] const std::string& type() const { return type_; }
    [[nodiscard]] bool bubbles() const { return bubbles_; }
    [[nodiscard]] bool cancelable() const { return cancelable_; }
    [[nodiscard]] EventPhase eventPhase() const { return phase_; }

    /// The object the event was dispatched on. Raw pointers: both stay alive
    /// for the whole dispatch; do not keep them past it.
    [[nodiscard]] EventDispatcher* target() const { return target_; }
    /// The object whose listeners are running now.
    [[nodiscard]] EventDispatcher* currentTarget() const { return currentTarget_; }

    /// No further objects on the path receive the event (the current one
    /// finishes its listeners).
    void stopPropagation() { stopped_ = true; }
    /// Not even the remaining listeners of the current object run.
    void stopImmediatePropagation() {
        stopped_ = true;
        stoppedImmediate_ = true;
    }
    /// Cancels the default action of a cancelable event.
    void preventDefault() {
        if (cancelable_) prevented_ = true;
    }
    [[nodiscard]] bool isDefaultPrevented() const { return prevented_; }
    [[nodiscard]] bool isPropagationStopped() const { return stopped_; }

    /// A fresh copy for re-dispatching (flags reset, target kept until the
    /// next dispatch sets it).
    [[nodiscard]] virtual std::shared_ptr<Event> clone() const;

    /// The payload.
    Value data;

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    bool cancelable_;
    bool stopped_ = false;
    bool stoppedImmediate_ = false;
    bool prevented_ = false;
    EventPhase phase_ = EventPhase::None;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
};

using Listener = std::function<void(Event&)>;

/// Handle of one registration; 0 is "none".
using ListenerId = std::uint64_t;

struct ListenerOptions {
    bool capture = false;
    /// Higher runs first; equal priorities run in registration order.
    int priority = 0;
    /// Runs once, then removes itself.
    bool once = false;
    /// Owner key for identity: with `owner` set, a second registration with
    /// the same owner, slot, type and phase adds nothing.
    const void* owner = nullptr;
    std::string slot;
    /// When set, the listener runs only while the guard is alive, and the
    /// guard is held alive while it runs. An expired guard drops the listener.
    std::weak_ptr<void> guard;
};

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    /// Registers a listener and returns its handle (the existing handle when
    /// the owner key is registered already).
    ListenerId addEventListener(std::string_view type, Listener listener, ListenerOptions options = {});
    /// Shorthand for a once listener.
    ListenerId once(std::string_view type, Listener listener, ListenerOptions options = {});

    /// Removes by handle; unknown handles do nothing.
    void removeEventListener(ListenerId id);
    /// Removes the registration of an owner key.
    void removeEventListener(std::string_view type, const void* owner, std::string_view slot, bool capture = false);
    /// Removes every listener registered with this owner.
    void removeListenersOf(const void* owner);
    /// Removes every listener of a type, or all listeners for an empty type.
    void removeAllEventListeners(std::string_view type = {});

    /// Listeners on this object for the type (either phase).
    [[nodiscard]] bool hasEventListener(std::string_view type) const;
    /// Listeners for the type on this object or on any event parent.
    [[nodiscard]] bool willTrigger(std::string_view type) const;

    /// Dispatches through capture, target and bubble phases. Returns false
    /// when a cancelable event's default was prevented.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(const std::shared_ptr<Event>& event) { return dispatchEvent(*event); }
    /// Builds and dispatches a plain event.
    bool dispatch(std::string type, Value data = {}, bool bubbles = false);

    /// The next object up the propagation path (display objects answer their
    /// parent). Must be owned by a shared_ptr to take part in propagation.
    [[nodiscard]] virtual EventDispatcher* eventParent() const { return nullptr; }

private:
    struct Entry {
        ListenerId id;
        std::string type;
        Listener fn;
        ListenerOptions opt;
        bool removed = false;
        bool guarded = false;
    };
    void runListeners(Event& event, bool capturePhase);
    void sortInsert(std::shared_ptr<Entry> e);

    std::vector<std::shared_ptr<Entry>> entries_;
};

/// Removes a registration when it goes out of scope (or on reset()).
class ScopedListener {
public:
    ScopedListener() = default;
    ScopedListener(const std::shared_ptr<EventDispatcher>& target, ListenerId id) : target_(target), id_(id) {}
    ScopedListener(ScopedListener&& o) noexcept : target_(std::move(o.target_)), id_(o.id_) { o.id_ = 0; }
    ScopedListener& operator=(ScopedListener&& o) noexcept {
        if (this != &o) {
            reset();
            target_ = std::move(o.target_);
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    ~ScopedListener() { reset(); }
    void reset() {
        if (auto t = target_.lock(); t && id_) t->removeEventListener(id_);
        target_.reset();
        id_ = 0;
    }
    [[nodiscard]] ListenerId id() const { return id_; }

private:
    std::weak_ptr<EventDispatcher> target_;
    ListenerId id_ = 0;
};

/// Convenience: listen and hold the registration for the holder's lifetime.
inline ScopedListener listen(const std::shared_ptr<EventDispatcher>& target, std::string_view type, Listener fn,
                             ListenerOptions options = {}) {
    return ScopedListener(target, target->addEventListener(type, std::move(fn), std::move(options)));
}

}  // namespace rt
