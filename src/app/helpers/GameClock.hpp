#pragma once
// The level clock: level time in ticks of 500 ms, the level's duration and
// the overtime after it, a state word, four events, and schedules that run
// callbacks on a period of clock time.
//
// Everything that must stop while the game is paused, while a store-manager
// message is open or while an interaction runs is timed on this clock: the
// heartbeat, announcements, customer spawns, the special task, the
// customers' timers and the triggers' delays. Clock time only advances while
// the runtime timer behind it ticks, so paused, suspended and stopped
// stretches do not count.
//
// Clocks are kept by name (`getInstance`, "default" is the level's).
//
// Holds. The pause flag (the player's pause and the manager's messages) and
// the suspend flag (a running interaction) are two independent flags, not
// counts: the timer ticks only while neither is set, one `resume` releases
// any number of `pause`s, and `resume` leaves a suspended clock stopped.
// A new clock is stopped with the pause flag set; `start` does not look at
// the holds, so a clock started that way ticks while `isPaused()` reads true
// and ignores `pause` until a `resume` has cleared the flag.
//
// One tick, in order:
//   1. every schedule whose period has passed since its last run is
//      collected (callbacks in the order they were first scheduled, each
//      callback's schedules in creation order): its `lastCount` becomes the
//      tick count and its `loop` drops by one; schedules left with no runs
//      are removed, and callbacks left with none once the scan is over;
//   2. the collected schedules run, with "{time}" (ms since the last run),
//      "{count}" (the tick count) and "{elapsed}" (ms since creation)
//      replaced in a copy of their arguments; whatever a callback throws is
//      caught and dropped, and it counts as run;
//   3. the state: "timeUp" with "TIMEUP" when `time()` equals the duration,
//      "countDown" with "COUNTDOWN" on every tick beyond it, else "running"
//      (so a callback running on the time-up tick still reads "running");
//   4. "UPDATE".
// The tick that reaches the repeat count (duration plus overtime) is an
// ordinary tick like the others; then the state becomes "completed" and
// "COMPLETED" follows.
//
// Changes made inside a tick: a schedule created by a callback is first
// looked at on a later tick; deleting schedules does not withdraw those
// already collected for this tick; a `pause` or `suspend` stops the ticks
// that follow while the rest of this tick still happens.

#include <memory>
#include <string>
#include <vector>

#include "app/helpers/Schedule.hpp"
#include "runtime/Events.hpp"
#include "runtime/Time.hpp"

namespace korvelo::app {

/// The clock's event types: plain events without payload; listeners read
/// the clock's getters.
struct GameClockEvent {
    static constexpr const char* UPDATE = "UPDATE";
    static constexpr const char* TIMEUP = "TIMEUP";
    static constexpr const char* COUNTDOWN = "COUNTDOWN";
    static constexpr const char* COMPLETED = "COMPLETED";
};

class GameClock : public rt::EventDispatcher {
    struct Token {};

public:
    static constexpr const char* RUNNING = "running";
    static constexpr const char* TIME_UP = "timeUp";
    static constexpr const char* COUNTDOWN = "countDown";
    static constexpr const char* COMPLETED = "completed";
    static constexpr const char* DEFAULT = "default";
    /// The tick period in ms.
    static constexpr double FREQUENCE = 500;

    /// Reachable only through getInstance().
    explicit GameClock(Token);
    ~GameClock() override;

    /// The clock of that name, made on first request.
    static std::shared_ptr<GameClock> getInstance(const std::string& name = DEFAULT);
    /// `stop`, `reset`, then no schedules. A name without a clock is traced
    /// and left alone (no clock is made).
    static void clear(const std::string& name = DEFAULT);
    /// Whether that clock's state is `value`; false, with a trace line, for a
    /// name without a clock.
    static bool State(const std::string& value, const std::string& name = DEFAULT);

    // --- schedules -------------------------------------------------------------
    /// Appends a schedule to its callback's list; `startCount` and
    /// `lastCount` take the current tick count. `loop` 1 runs once, n runs n
    /// times, infinity until deleted; 0 or less is dropped at the next tick
    /// (after one run if it is due then). The object a member runs on is
    /// bound into the callback (ScheduleCallback::bind), so it takes no
    /// separate object. Returns the schedule for reading.
    std::shared_ptr<const Schedule> createSchedule(const std::string& name, double time,
                                                   const ScheduleCallback& callback, ScheduleArgs params = {},
                                                   double loop = 1);
    /// Removes every schedule of that callback.
    void deleteSchedule(const ScheduleCallback& callback);
    /// Removes every schedule.
    void deleteAll();
    /// The schedules of a callback, in creation order (empty for none).
    [[nodiscard]] std::vector<std::shared_ptr<const Schedule>> schedulesOf(const ScheduleCallback& callback) const;

    // --- running ---------------------------------------------------------------
    /// Stops the timer, clears the state and both holds, recomputes the
    /// repeat count from `duration` and `extendedTime`, and sets the tick
    /// count back to 0. Schedules and the stopped flag stay as they are, and
    /// schedules are not rebased: a survivor waits for its old `lastCount`.
    void reset();
    /// Starts ticking on from the current count; state "running"; clears the
    /// stopped flag.
    void start();
    void pause();
    void resume();
    void suspend();
    void unsuspend();
    /// Stops the timer, clears both holds, sets the stopped flag; the state
    /// word stays.
    void stop();

    // --- reading ---------------------------------------------------------------
    /// Clock time in ms: ticks since the last reset × 500.
    [[nodiscard]] double time() const;
    /// `duration` − `time`; negative in the overtime.
    [[nodiscard]] double left() const { return _duration - time(); }
    [[nodiscard]] double duration() const { return _duration; }
    void setDuration(double ms) { _duration = ms; }
    [[nodiscard]] double extendedTime() const { return _extendedTime; }
    void setExtendedTime(double ms) { _extendedTime = ms; }
    [[nodiscard]] int tickCount() const;
    [[nodiscard]] int repeatCount() const;
    /// Whether the timer is ticking.
    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] bool isPaused() const { return _paused; }
    [[nodiscard]] bool isSuspended() const { return _suspend; }
    [[nodiscard]] bool stopped() const { return _stopped; }
    [[nodiscard]] const std::string& state() const { return _state; }

private:
    struct CallbackList {
        ScheduleCallback callback;
        std::vector<std::shared_ptr<Schedule>> schedules;
    };

    void wire();
    void onTick();
    void onComplete();
    [[nodiscard]] int computeRepeatCount() const;
    CallbackList* find(const ScheduleCallback& callback);
    [[nodiscard]] const CallbackList* find(const ScheduleCallback& callback) const;

    double _duration = 0;
    double _extendedTime = 60000;
    bool _paused = true;
    bool _suspend = false;
    bool _stopped = true;
    std::string _state;
    std::shared_ptr<rt::Timer> timer_;
    std::vector<CallbackList> _schedules;
};

}  // namespace korvelo::app
