/*
 * Turns touch events into taps and drags. A gesture's listener passes each event to handle, which
 * feeds stage coordinates to its state machine; the machine calls back into the gesture, which
 * calls the user's handler. A machine follows one pointer id from press to release and ignores the
 * others. Listener and callbacks hold the gesture weakly, so the caller must keep the pointer that
 * create returns.
 */
#include "runtime/gestures/Gestures.hpp"

#include <cmath>

#include "runtime/Time.hpp"
#include "runtime/display/Stage.hpp"

namespace rt {

// ------------------------------------------------------------------ tap

void TapRecognizer::began(int id, double x, double y) {
    if (tracking_) return;  // another finger is already down
    tracking_ = true;
    id_ = id;
    startX_ = x;
    startY_ = y;
}

void TapRecognizer::moved(int id, double x, double y) {
    if (!tracking_ || id != id_) return;
    // Measured in a straight line from the start, and exactly the slop still passes: (18, 24) is
    // 30 away. Once outside, the touch is lost for good, even if the finger comes back.
    if (std::hypot(x - startX_, y - startY_) > slop_) tracking_ = false;
}

void TapRecognizer::ended(int id, double x, double y, bool onObject) {
    if (!tracking_ || id != id_) return;
    // Cleared before the callback, so a handler finds the machine ready for the next touch.
    tracking_ = false;
    // The distance is tested again because the release may lie further out than the last move.
    if (onObject && std::hypot(x - startX_, y - startY_) <= slop_ && onTap) onTap(x, y);
}

// ------------------------------------------------------------------ pan

void PanRecognizer::reset() {
    tracking_ = false;
    panning_ = false;
    // Old samples stay in the array; a count of zero hides them.
    count_ = 0;
    head_ = 0;
}

void PanRecognizer::record(double t, double x, double y) {
    samples_[head_] = {t, x, y};
    // A ring: head_ is the next slot to write, and once all slots are full it overwrites the
    // oldest sample.
    head_ = (head_ + 1) % samples_.size();
    if (count_ < samples_.size()) ++count_;
}

void PanRecognizer::velocity(double now, double x, double y, double& vx, double& vy) const {
    vx = vy = 0;
    // The oldest sample within the window (or the newest one before it).
    const Sample* from = nullptr;
    // Walks from the newest sample backwards and stops at the first that is at least 100 ms old,
    // or ends on the oldest held. For a release at 1000 with samples at 980, 940, 890 and 850 it
    // picks 890; 55 pixels since then give 55 / 110 = 0.5 per ms.
    for (std::size_t k = 1; k <= count_; ++k) {
        const Sample& s = samples_[(head_ + samples_.size() - k) % samples_.size()];
        from = &s;
        if (now - s.t >= VELOCITY_WINDOW_MS) break;
    }
    if (!from) return;
    const double dt = now - from->t;
    // Guards the division when the release carries the same time as the sample.
    if (dt <= 0) return;
    vx = (x - from->x) / dt;
    vy = (y - from->y) / dt;
}

void PanRecognizer::began(int id, double x, double y, double timeMs) {
    if (tracking_) return;  // exactly one finger: the second is ignored
    reset();
    tracking_ = true;
    id_ = id;
    startX_ = lastX_ = x;
    startY_ = lastY_ = y;
    record(timeMs, x, y);
}

void PanRecognizer::moved(int id, double x, double y, double timeMs) {
    if (!tracking_ || id != id_) return;
    if (!panning_) {
        const double ox = x - startX_, oy = y - startY_;
        const double dist = std::hypot(ox, oy);
        // Nothing is recorded inside the slop, so the press remains the previous sample when the
        // pan begins. It also keeps dist above zero for the division below.
        if (dist <= slop_) return;
        panning_ = true;
        // The movement inside the slop circle is not reported.
        const double k = slop_ / dist;
        // With slop 30, a first move of (60, 80) is 100 long, so k is 0.3 and the report says (42,
        // 56).
        PanReport r{PanPhase::Began, ox - ox * k, oy - oy * k, x, y};
        // State is settled before onPan runs, since the handler may reset the machine.
        lastX_ = x;
        lastY_ = y;
        record(timeMs, x, y);
        if (onPan) onPan(r);
        return;
    }
    PanReport r{PanPhase::Changed, x - lastX_, y - lastY_, x, y};
    lastX_ = x;
    lastY_ = y;
    record(timeMs, x, y);
    // A resting finger gives no report, but its samples were recorded, so the release velocity
    // falls to zero after a pause.
    if (r.dx == 0 && r.dy == 0) return;
    if (onPan) onPan(r);
}

void PanRecognizer::ended(int id, double x, double y, double timeMs) {
    if (!tracking_ || id != id_) return;
    const bool wasPanning = panning_;
    PanReport r{PanPhase::Ended, x - lastX_, y - lastY_, x, y};
    // Has to come before reset, which empties the samples. A release that never left the slop is
    // not reported.
    velocity(timeMs, x, y, r.velocityX, r.velocityY);
    reset();
    if (wasPanning && onPan) onPan(r);
}

// -------------------------------------------------------- attached forms

namespace {

/// True when the stage point hits the object or something inside it.
bool hitsWithin(const DisplayObject& target, double x, double y) {
    Stage* stage = target.stage();
    if (!stage) return false;
    auto hit = stage->hitTestStage(x, y);
    // Climbs from the object hit through its parents, so a touch on a child counts for the target.
    for (auto o = hit; o; o = o->parent())
        if (o.get() == &target) return true;
    return false;
}

template <class G>
ScopedListener listenToTouches(const std::shared_ptr<G>& gesture, const std::shared_ptr<DisplayObject>& target) {
    // The gesture owns the listener, so a strong pointer in the callback would keep both alive
    // forever.
    std::weak_ptr<G> weak = gesture;
    ListenerOptions options;
    options.guard = weak;
    return listen(
        target, TouchEvent::TOUCH,
        [weak](Event& e) {
            if (auto g = weak.lock()) g->handle(e);
        },
        std::move(options));
}

}  // namespace

std::shared_ptr<TapGesture> TapGesture::create(const std::shared_ptr<DisplayObject>& target, double slop) {
    auto g = std::make_shared<TapGesture>(slop);
    g->target_ = target;
    g->machine_.onTap = [w = std::weak_ptr<TapGesture>(g)](double x, double y) {
        // The locked pointer keeps the gesture alive while the handler runs, even if the handler
        // drops the last outside reference.
        if (auto self = w.lock(); self && self->onTap) {
            auto fn = self->onTap;  // the handler may dispose the gesture
            fn(x, y);
        }
    };
    g->listener_ = listenToTouches(g, target);
    return g;
}

TapGesture::~TapGesture() = default;

void TapGesture::dispose() {
    // A touch in progress is forgotten without a callback.
    listener_.reset();
    machine_.reset();
}

void TapGesture::handle(Event& e) {
    auto* t = dynamic_cast<TouchEvent*>(&e);
    auto target = target_.lock();
    if (!t || !target) return;
    switch (t->phase) {
        case TouchPhase::Began: machine_.began(t->id, t->globalX, t->globalY); break;
        case TouchPhase::Moved: machine_.moved(t->id, t->globalX, t->globalY); break;
        case TouchPhase::Ended:
            // The hit test is done afresh at the release point, as the finger may have slid off
            // the target.
            machine_.ended(t->id, t->globalX, t->globalY, hitsWithin(*target, t->globalX, t->globalY));
            break;
        default: break;
    }
}

std::shared_ptr<PanGesture> PanGesture::create(const std::shared_ptr<DisplayObject>& target, double slop) {
    auto g = std::make_shared<PanGesture>(slop);
    g->target_ = target;
    g->machine_.onPan = [w = std::weak_ptr<PanGesture>(g)](const PanReport& r) {
        if (auto self = w.lock(); self && self->onPan) {
            // Copied so that a handler assigning a new onPan does not destroy the function it is
            // running in.
            auto fn = self->onPan;
            fn(r);
        }
    };
    g->listener_ = listenToTouches(g, target);
    return g;
}

PanGesture::~PanGesture() = default;

void PanGesture::dispose() {
    listener_.reset();
    machine_.reset();
}

void PanGesture::handle(Event& e) {
    auto* t = dynamic_cast<TouchEvent*>(&e);
    // No target is needed here: a pan goes on and ends wherever the finger is.
    if (!t) return;
    // Qualified because the local variable hides the function's name.
    const double now = rt::now();
    switch (t->phase) {
        case TouchPhase::Began: machine_.began(t->id, t->globalX, t->globalY, now); break;
        case TouchPhase::Moved: machine_.moved(t->id, t->globalX, t->globalY, now); break;
        case TouchPhase::Ended: machine_.ended(t->id, t->globalX, t->globalY, now); break;
        default: break;
    }
}

}  // namespace rt
