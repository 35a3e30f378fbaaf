#pragma once
// The one frame loop. Each frame runs its phases in this order:
//   Input, Network, Timers, Tweens, Animation, EnterFrame, Render.
// Subsystems hook into a phase; the runtime's own pieces (timers, the tween
// engine, the stage's enterFrame, the renderer) hook in the same way.
// Tests drive the loop one frame at a time with step().

#include <cstdint>
#include <functional>
#include <vector>

namespace rt {

enum class FramePhase : std::uint8_t { Input, Network, Timers, Tweens, Animation, EnterFrame, Render, Count };

/// Receives the frame's time in ms and the milliseconds since the previous frame.
using FrameHook = std::function<void(double nowMs, double dtMs)>;
using HookId = std::uint64_t;

class FrameLoop {
public:
    /// The process's loop.
    static FrameLoop& instance();

    /// Adds a hook to a phase; hooks of one phase run in the order added.
    HookId add(FramePhase phase, FrameHook hook);
    /// Removes a hook (also safe from inside a hook; takes effect at once).
    void remove(HookId id);
    /// True while the hook is registered (reset() drops every hook).
    [[nodiscard]] bool has(HookId id) const;

    /// Runs one frame at the time source's current time.
    void step();
    /// Runs frames paced to `fps` until quit() is called.
    void run(double fps = 60.0);
    void quit() { quit_ = true; }
    [[nodiscard]] bool quitting() const { return quit_; }
    [[nodiscard]] std::uint64_t frameCount() const { return frames_; }
    /// Frame rate used by run(); the clip runtime plays at this rate.
    [[nodiscard]] double fps() const { return fps_; }

    /// Drops every hook and resets counters (tests).
    void reset();

private:
    struct Hook {
        HookId id;
        FramePhase phase;
        FrameHook fn;
        bool removed = false;
    };
    std::vector<Hook> hooks_;
    HookId nextId_ = 1;
    double lastMs_ = -1;
    double fps_ = 60.0;
    std::uint64_t frames_ = 0;
    bool quit_ = false;
    bool inStep_ = false;
};

/// Removes its hook when destroyed.
class ScopedHook {
public:
    ScopedHook() = default;
    ScopedHook(FramePhase phase, FrameHook fn) : id_(FrameLoop::instance().add(phase, std::move(fn))) {}
    ScopedHook(ScopedHook&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    ScopedHook& operator=(ScopedHook&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;
    ~ScopedHook() { reset(); }
    void reset() {
        if (id_) FrameLoop::instance().remove(id_);
        id_ = 0;
    }

private:
    HookId id_ = 0;
};

}  // namespace rt
