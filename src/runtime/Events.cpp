/*
 * Keeps each object's listeners in one list sorted by priority and carries an event along the
 * chain of event parents. A dispatch first asks willTrigger whether there is a listener on the
 * path, then records the path and calls runListeners for each object and phase, reading the
 * event's stop flags between the steps. Removing a listener both erases its entry and marks it,
 * because a dispatch in progress may still hold that entry in its snapshot.
 */
#include "runtime/Events.hpp"

#include <algorithm>

namespace rt {

namespace {
// Shared by all dispatchers, so an id from one object cannot match a listener on another. It
// starts at 1 because 0 means no registration.
ListenerId g_nextListenerId = 1;
}

Event::Event(std::string type, bool bubbles, bool cancelable, Value payload)
    : data(std::move(payload)), type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

std::shared_ptr<Event> Event::clone() const {
    // This builds a plain Event, so a subclass with fields of its own must override clone() to
    // keep them.
    auto e = std::make_shared<Event>(*this);
    e->stopped_ = e->stoppedImmediate_ = e->prevented_ = false;
    e->phase_ = EventPhase::None;
    e->currentTarget_ = nullptr;
    return e;
}

// With priorities 10, 5, 5, 0 in the list, a new 5 goes in just before the 0, so it runs after the
// older fives.
void EventDispatcher::sortInsert(std::shared_ptr<Entry> e) {
    // Stable by priority: after every entry of equal or higher priority.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const auto& x) { return x->opt.priority < e->opt.priority; });
    entries_.insert(it, std::move(e));
}

ListenerId EventDispatcher::addEventListener(std::string_view type, Listener listener, ListenerOptions options) {
    // On a match the new function, priority, once flag and guard are dropped and the first
    // registration stays. Without an owner there is nothing to compare, so registering the same
    // function twice gives two entries.
    if (options.owner) {
        for (const auto& e : entries_) {
            if (!e->removed && e->type == type && e->opt.owner == options.owner && e->opt.slot == options.slot &&
                e->opt.capture == options.capture)
                return e->id;
        }
    }
    auto entry = std::make_shared<Entry>();
    entry->id = g_nextListenerId++;
    entry->type = std::string(type);
    entry->fn = std::move(listener);
    // Remembered here because a guard that expires later looks the same as one that was never set.
    // It has to be read before options is moved away.
    entry->guarded = !options.guard.expired();
    entry->opt = std::move(options);
    ListenerId id = entry->id;
    sortInsert(std::move(entry));
    return id;
}

ListenerId EventDispatcher::once(std::string_view type, Listener listener, ListenerOptions options) {
    options.once = true;
    return addEventListener(type, std::move(listener), std::move(options));
}

void EventDispatcher::removeEventListener(ListenerId id) {
    if (id == 0) return;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->removed = true;
            // Erasing invalidates the iterator, so the loop must end here; ids are unique, so
            // there is no second match to find.
            entries_.erase(it);
            return;
        }
    }
}

void EventDispatcher::removeEventListener(std::string_view type, const void* owner, std::string_view slot,
                                          bool capture) {
    std::erase_if(entries_, [&](const auto& e) {
        bool hit = e->type == type && e->opt.owner == owner && e->opt.slot == slot && e->opt.capture == capture;
        if (hit) e->removed = true;
        return hit;
    });
}

void EventDispatcher::removeListenersOf(const void* owner) {
    // Listeners registered without an owner carry a null owner, so a null argument would otherwise
    // remove all of those.
    if (!owner) return;
    std::erase_if(entries_, [&](const auto& e) {
        bool hit = e->opt.owner == owner;
        if (hit) e->removed = true;
        return hit;
    });
}

void EventDispatcher::removeAllEventListeners(std::string_view type) {
    std::erase_if(entries_, [&](const auto& e) {
        bool hit = type.empty() || e->type == type;
        if (hit) e->removed = true;
        return hit;
    });
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->type == type; });
}

bool EventDispatcher::willTrigger(std::string_view type) const {
    for (const EventDispatcher* d = this; d; d = d->eventParent())
        if (d->hasEventListener(type)) return true;
    return false;
}

void EventDispatcher::runListeners(Event& event, bool capturePhase) {
    // Snapshot: registrations made during the dispatch wait for the next one.
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (const auto& e : entries_)
        if (e->type == event.type() && e->opt.capture == capturePhase) snapshot.push_back(e);
    if (snapshot.empty()) return;
    event.currentTarget_ = this;
    for (const auto& e : snapshot) {
        if (event.stoppedImmediate_) break;
        std::shared_ptr<void> guard;
        if (e->guarded) {
            // The locked pointer lives until the end of this loop pass, so the guarded object
            // cannot be destroyed while its listener runs.
            guard = e->opt.guard.lock();
            if (!guard) {
                removeEventListener(e->id);
                continue;
            }
        }
        if (e->opt.once) {
            // Say listeners A and B are in this snapshot, B is a once listener, and A dispatches
            // the same type again. B runs in the inner dispatch and is marked removed, so the
            // outer one skips it here.
            if (e->removed) continue;  // a once listener runs at most once, even when re-entered
            removeEventListener(e->id);
        }
        Listener fn = e->fn;  // the entry may be replaced while running
        fn(event);
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    // Only the stop flags are cleared, so one event can be dispatched again; a prevented default
    // stays set, while clone() clears it.
    event.stopped_ = event.stoppedImmediate_ = false;
    // Most events of a display tree reach nobody: then there is no path to keep.
    if (!willTrigger(event.type())) {
        event.phase_ = EventPhase::None;
        event.currentTarget_ = nullptr;
        return !event.isDefaultPrevented();
    }
    // Keep the whole path alive for the dispatch.
    std::vector<std::shared_ptr<EventDispatcher>> keep;
    std::vector<EventDispatcher*> path;  // parents, nearest first
    // The lock gives null for a dispatcher not owned by a shared_ptr; it is still dispatched on,
    // but its owner must keep it alive.
    if (auto self = weak_from_this().lock()) keep.push_back(std::move(self));
    for (EventDispatcher* p = eventParent(); p; p = p->eventParent()) {
        if (auto sp = p->weak_from_this().lock()) keep.push_back(std::move(sp));
        path.push_back(p);
    }

    // The path is stored nearest parent first, so for a button in a panel on a stage it is panel,
    // stage, and walking it backwards captures from the stage down.
    for (auto it = path.rbegin(); it != path.rend() && !event.stopped_; ++it) {
        event.phase_ = EventPhase::Capturing;
        (*it)->runListeners(event, true);
    }
    if (!event.stopped_) {
        event.phase_ = EventPhase::AtTarget;
        // On the target, capture listeners run before the others whatever their priorities, since
        // priority orders only listeners of the same kind.
        runListeners(event, true);
        if (!event.stopped_) runListeners(event, false);
    }
    if (event.bubbles()) {
        for (auto* p : path) {
            if (event.stopped_) break;
            event.phase_ = EventPhase::Bubbling;
            p->runListeners(event, false);
        }
    }
    event.phase_ = EventPhase::None;
    event.currentTarget_ = nullptr;
    return !event.isDefaultPrevented();
}

// The event is built as not cancelable, so preventDefault() has no effect on it and the result is
// true.
bool EventDispatcher::dispatch(std::string type, Value payload, bool bubbles) {
    Event e(std::move(type), bubbles, false, std::move(payload));
    return dispatchEvent(e);
}

}  // namespace rt
