#pragma once
// The one time source of the process and everything timed on it.
//
// Every clock in the game reads rt::now() (milliseconds since the runtime
// started, like getTimer) or rt::epochMs(); nothing reads SDL_GetTicks
// directly. Tests install a ManualClock and advance it by hand, then call
// runDueTimers() (or drive the FrameLoop) to fire what came due.
//
// One-shot delays (`Delay`) and repeating timers (`Timer`) are owned by
// whoever made them: destroying the handle cancels. They fire in the frame
// loop's timer phase, in order of due time. A plain delay is never held by
// the game's pause; the tween engine offers delayed calls that are.

#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/Events.hpp"

namespace rt {

class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since the clock started (monotonic).
    [[nodiscard]] virtual double nowMs() const = 0;
    /// Milliseconds since 1970-01-01 UTC.
    [[nodiscard]] virtual double epochMs() const = 0;
    /// Minutes to add to local time to get UTC (negative east of Greenwich).
    [[nodiscard]] virtual int timezoneOffsetMinutes() const = 0;
};

/// The wall clock (steady clock for nowMs, system clock for epochMs).
class SystemClock final : public Clock {
public:
    SystemClock();
    [[nodiscard]] double nowMs() const override;
    [[nodiscard]] double epochMs() const override;
    [[nodiscard]] int timezoneOffsetMinutes() const override;

private:
    std::int64_t startNs_;
};

/// A clock that moves only when told.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double startEpochMs = 1.7e12, int tzOffsetMinutes = -180)
        : epoch0_(startEpochMs), tz_(tzOffsetMinutes) {}
    [[nodiscard]] double nowMs() const override { return now_; }
    [[nodiscard]] double epochMs() const override { return epoch0_ + now_; }
    [[nodiscard]] int timezoneOffsetMinutes() const override { return tz_; }
    void advance(double ms) { now_ += ms; }
    void set(double ms) { now_ = ms; }

private:
    double now_ = 0;
    double epoch0_;
    int tz_;
};

/// The current clock (a SystemClock until replaced).
Clock& clock();
/// Replaces the clock; null restores the system clock.
void setClock(std::shared_ptr<Clock> c);
/// Shorthands.
inline double now() { return clock().nowMs(); }
inline double epochMs() { return clock().epochMs(); }

/// Installs a ManualClock for the lifetime of this object and restores the
/// previous clock afterwards. Pending timers are dropped both ways.
class ManualTime {
public:
    ManualTime();
    ~ManualTime();
    ManualTime(const ManualTime&) = delete;
    ManualTime& operator=(const ManualTime&) = delete;
    ManualClock& clock() { return *clock_; }
    /// Advances in steps of at most `stepMs`, firing timers at each step.
    void advance(double ms, double stepMs = 1.0);

private:
    std::shared_ptr<ManualClock> clock_;
    std::shared_ptr<Clock> previous_;
};

/// A cancellable one-shot delay. Destroying it cancels.
class Delay {
public:
    Delay() = default;
    Delay(Delay&&) noexcept;
    Delay& operator=(Delay&&) noexcept;
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;
    ~Delay();

    void cancel();
    /// True while waiting to fire.
    [[nodiscard]] bool pending() const;

private:
    friend Delay delay(double, std::function<void()>);
    std::uint64_t id_ = 0;
};

/// Calls `fn` once after `ms` milliseconds of the time source.
[[nodiscard]] Delay delay(double ms, std::function<void()> fn);

/// A repeating timer: "timer" every `delay` ms, "timerComplete" after
/// `repeatCount` ticks (0 repeats forever). Held by shared_ptr; stops when
/// destroyed.
class Timer : public EventDispatcher {
public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";

    static std::shared_ptr<Timer> create(double delayMs, int repeatCount = 0);
    ~Timer() override;

    void start();
    void stop();
    /// Stops and sets the count back to 0.
    void reset();
    [[nodiscard]] bool running() const { return running_; }
    [[nodiscard]] int currentCount() const { return count_; }
    [[nodiscard]] int repeatCount() const { return repeat_; }
    void setRepeatCount(int n) { repeat_ = n; }
    [[nodiscard]] double delayMs() const { return delay_; }
    void setDelay(double ms);

protected:
    Timer(double delayMs, int repeatCount) : delay_(delayMs), repeat_(repeatCount) {}

private:
    void schedule();
    void fire();
    double delay_;
    int repeat_;
    int count_ = 0;
    bool running_ = false;
    Delay next_;
};

/// Fires every delay and timer due at the current time, in due order
/// (timers scheduled for now by a callback fire in the same call).
void runDueTimers();
/// Milliseconds until the next pending timer, or a negative value if none.
double nextTimerInMs();
/// Drops every pending delay (tests use it between cases).
void clearAllTimers();

}  // namespace rt
