/*
 * Runs the registered hooks phase by phase, passing over the whole list once per phase, either for
 * a single step or in a loop paced with SDL_Delay. Hooks may add or remove hooks during a step.
 */
#include "runtime/FrameLoop.hpp"

#include <SDL.h>

#include <algorithm>

#include "runtime/Time.hpp"

namespace rt {

FrameLoop& FrameLoop::instance() {
    static FrameLoop loop;
    return loop;
}

HookId FrameLoop::add(FramePhase phase, FrameHook hook) {
    HookId id = nextId_++;
    hooks_.push_back(Hook{id, phase, std::move(hook)});
    return id;
}

void FrameLoop::remove(HookId id) {
    for (auto& h : hooks_)
        if (h.id == id) h.removed = true;
    // Erasing during a step would shift the indexes that step() is walking, so the marked hooks
    // wait until the outermost step ends.
    if (!inStep_) std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
}

bool FrameLoop::has(HookId id) const {
    return std::any_of(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id && !h.removed; });
}

void FrameLoop::step() {
    double t = now();
    // The first frame has no predecessor and gets 0, and a clock that moves backwards also gives
    // 0.
    double dt = lastMs_ < 0 ? 0.0 : std::max(0.0, t - lastMs_);
    lastMs_ = t;
    ++frames_;
    bool outer = !inStep_;
    inStep_ = true;
    for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) {
        if (static_cast<FramePhase>(p) == FramePhase::Timers) runDueTimers();
        // Index loop: hooks added during the frame run from the next frame on.
        std::size_t n = hooks_.size();
        // The count is taken anew for each phase, so a hook added for a later phase still runs in
        // this frame.
        for (std::size_t i = 0; i < n; ++i) {
            if (hooks_[i].removed || static_cast<int>(hooks_[i].phase) != p) continue;
            // Called through a copy, because a hook that adds another may reallocate the list.
            FrameHook fn = hooks_[i].fn;
            fn(t, dt);
        }
    }
    if (outer) {
        inStep_ = false;
        std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
    }
}

void FrameLoop::run(double fps) {
    fps_ = fps;
    quit_ = false;
    const double frameMs = 1000.0 / fps;
    while (!quit_) {
        double start = now();
        step();
        double spent = now() - start;
        // At 60 fps a frame has about 16.67 ms; after 4.2 ms of work the wait is cut to 12 whole
        // ms.
        if (spent < frameMs) SDL_Delay(static_cast<Uint32>(frameMs - spent));
    }
}

void FrameLoop::reset() {
    hooks_.clear();
    lastMs_ = -1;
    frames_ = 0;
    quit_ = false;
}

}  // namespace rt
