/*
 * Fans one dispatcher event out to a list of handlers. EventSignal forwards to a shared State,
 * whose add() stores a handler and subscribes to the dispatcher if needed, and whose dispatch()
 * runs the stored handlers in order of addition; taking out the last one unsubscribes again. State
 * is held by shared_ptr so that it can outlast its signal while handlers run. PointerSignalSet
 * groups seven such signals over one target.
 */
#include "runtime/signals/Signals.hpp"

#include <algorithm>
#include <vector>

#include "runtime/display/DisplayObject.hpp"

namespace rt {

struct EventSignal::State : std::enable_shared_from_this<EventSignal::State> {
    struct Entry {
        SignalId id;
        SignalHandler fn;
        SignalKey key;
        bool once;
        // Tells a running dispatch(), which works on a copy of the list, that this entry has gone
        // in the meantime.
        bool removed = false;
    };

    std::weak_ptr<EventDispatcher> target;
    std::string type;
    std::vector<std::shared_ptr<Entry>> entries;
    SignalId nextId = 1;
    ListenerId subscription = 0;

    void subscribe() {
        if (subscription) return;
        auto t = target.lock();
        if (!t) return;
        // A weak pointer keeps the dispatcher's listener from owning this State.
        std::weak_ptr<State> weak = weak_from_this();
        ListenerOptions options;
        options.owner = this;
        options.slot = "signal";
        options.guard = weak;  // held alive while it runs
        subscription = t->addEventListener(
            type,
            [weak](Event& e) {
                if (auto s = weak.lock()) s->dispatch(e);
            },
            std::move(options));
    }

    void unsubscribe() {
        if (!subscription) return;
        if (auto t = target.lock()) t->removeEventListener(subscription);
        subscription = 0;
    }

    void dispatch(Event& e) {
        auto keep = shared_from_this();
        // Handlers may change entries while this loop runs, so it walks a copy: one added now
        // waits for the next event, and one removed is skipped by its flag.
        auto snapshot = entries;
        for (const auto& entry : snapshot) {
            if (entry->removed) continue;
            // Dropping first means that a handler which raises the same event again is not run
            // twice; the snapshot still holds its function for the call below.
            if (entry->once) drop(entry->id);
            entry->fn(e);
        }
    }

    SignalId add(SignalHandler fn, SignalKey key, bool once) {
        if (!fn) return 0;
        // A repeated key returns the existing id and discards the new function and once setting. A
        // null owner skips the search, so a slot name alone identifies nothing.
        if (key.owner)
            for (const auto& e : entries)
                if (!e->removed && e->key.owner == key.owner && e->key.slot == key.slot) return e->id;
        auto entry = std::make_shared<Entry>(Entry{nextId++, std::move(fn), std::move(key), once});
        SignalId id = entry->id;
        entries.push_back(std::move(entry));
        // With the target gone this does nothing: the handler stays stored and the signal does not
        // listen.
        subscribe();
        return id;
    }

    bool drop(SignalId id) {
        auto it = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
        if (it == entries.end()) return false;
        (*it)->removed = true;
        entries.erase(it);
        if (entries.empty()) unsubscribe();
        return true;
    }

    void dropAll() {
        for (auto& e : entries) e->removed = true;
        entries.clear();
        unsubscribe();
    }
};

EventSignal::EventSignal(const std::shared_ptr<EventDispatcher>& target, std::string type)
    : state_(std::make_shared<State>()) {
    state_->target = target;
    state_->type = std::move(type);
}

EventSignal::~EventSignal() { state_->dropAll(); }

SignalId EventSignal::add(SignalHandler handler, SignalKey key) { return state_->add(std::move(handler), std::move(key), false); }

SignalId EventSignal::addOnce(SignalHandler handler, SignalKey key) {
    return state_->add(std::move(handler), std::move(key), true);
}

bool EventSignal::remove(SignalId id) { return state_->drop(id); }

bool EventSignal::remove(const void* owner, std::string_view slot) {
    // Returning straight after drop() matters, since it erases from the vector being walked.
    for (const auto& e : state_->entries)
        if (e->key.owner == owner && owner && e->key.slot == slot) return state_->drop(e->id);
    return false;
}

void EventSignal::removeAll() { state_->dropAll(); }

std::size_t EventSignal::numListeners() const { return state_->entries.size(); }

// The subscription id is not cleared when the target dies, so its expiry is checked too.
bool EventSignal::listening() const { return state_->subscription != 0 && !state_->target.expired(); }

const std::string& EventSignal::type() const { return state_->type; }

PointerSignalSet::PointerSignalSet(const std::shared_ptr<DisplayObject>& target)
    : target_(target),
      click_(target, "click"),
      mouseDown_(target, "mouseDown"),
      mouseUp_(target, "mouseUp"),
      mouseOver_(target, "mouseOver"),
      mouseOut_(target, "mouseOut"),
      rollOver_(target, "rollOver"),
      rollOut_(target, "rollOut") {}

EventSignal* PointerSignalSet::signal(std::string_view type) {
    for (EventSignal* s : {&click_, &mouseDown_, &mouseUp_, &mouseOver_, &mouseOut_, &rollOver_, &rollOut_})
        if (s->type() == type) return s;
    return nullptr;
}

void PointerSignalSet::removeAll() {
    for (EventSignal* s : {&click_, &mouseDown_, &mouseUp_, &mouseOver_, &mouseOut_, &rollOver_, &rollOut_})
        s->removeAll();
}

std::size_t PointerSignalSet::numListeners() const {
    std::size_t n = 0;
    for (const EventSignal* s : {&click_, &mouseDown_, &mouseUp_, &mouseOver_, &mouseOut_, &rollOver_, &rollOut_})
        n += s->numListeners();
    return n;
}

}  // namespace rt
