/*
 * Turns the ticks of one runtime timer per named clock into schedule runs, state words and events.
 * Clock time is computed from the timer's tick count and not stored, so whatever stops the timer
 * freezes time too. The holds are two flags that decide whether the timer may be started again. A
 * changed duration or overtime reaches the timer only through reset, so the setters come before
 * reset, and reset before start.
 */
#include "app/helpers/GameClock.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "runtime/Trace.hpp"

namespace korvelo::app {

namespace {

std::map<std::string, std::shared_ptr<GameClock>, std::less<>>& clocks() {
    static std::map<std::string, std::shared_ptr<GameClock>, std::less<>> registry;
    return registry;
}

// Looks a clock up without making one, which is what lets clear and State report an unknown name.
GameClock* existing(const std::string& name) {
    auto& r = clocks();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second.get();
}

}  // namespace

// computeRepeatCount reads _duration and _extendedTime here, which works because both are declared
// before timer_. The defaults give (0 + 60000) / 500 = 120 ticks.
GameClock::GameClock(Token) : timer_(rt::Timer::create(FREQUENCE, computeRepeatCount())) {}

GameClock::~GameClock() { timer_->stop(); }

std::shared_ptr<GameClock> GameClock::getInstance(const std::string& name) {
    auto& r = clocks();
    if (auto it = r.find(name); it != r.end()) return it->second;
    auto clock = std::make_shared<GameClock>(Token{});
    // Cannot move into the constructor: weak_from_this() is empty until make_shared has finished,
    // and the guard would be too.
    clock->wire();
    r.emplace(name, clock);
    return clock;
}

void GameClock::clear(const std::string& name) {
    GameClock* clock = existing(name);
    if (!clock) {
        rt::trace("GameClock.clear: no clock named", name);
        return;
    }
    // The clock stays registered, so pointers from getInstance, its event listeners and its
    // duration outlive a clear.
    clock->stop();
    clock->reset();
    clock->_schedules.clear();
}

bool GameClock::State(const std::string& value, const std::string& name) {
    GameClock* clock = existing(name);
    if (!clock) {
        rt::trace("GameClock.State: no clock named", name);
        return false;
    }
    return clock->_state == value;
}

void GameClock::wire() {
    // The registry keeps the clock for the whole run; the guard only keeps a
    // tick from outliving it.
    std::weak_ptr<void> guard = weak_from_this();
    timer_->addEventListener(rt::Timer::TIMER, [this](rt::Event&) { onTick(); }, {.guard = guard});
    timer_->addEventListener(rt::Timer::TIMER_COMPLETE, [this](rt::Event&) { onComplete(); }, {.guard = guard});
}

int GameClock::computeRepeatCount() const {
    // Part ticks are cut off: 90250 + 60000 ms is 300.5 periods and gives 300 ticks.
    const double ticks = std::floor((_duration + _extendedTime) / FREQUENCE);
    // The runtime timer repeats forever at 0, as it does for anything below one tick.
    if (!(ticks > 0)) return 0;
    // Converting a double beyond the int range is undefined behaviour, so huge or infinite
    // durations are capped first.
    return ticks >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(ticks);
}

// --- schedules -----------------------------------------------------------------

GameClock::CallbackList* GameClock::find(const ScheduleCallback& callback) {
    // The result points into _schedules and goes stale when entries are added or removed, so
    // callers use it at once.
    for (auto& entry : _schedules)
        if (entry.callback.sameAs(callback)) return &entry;
    return nullptr;
}

const GameClock::CallbackList* GameClock::find(const ScheduleCallback& callback) const {
    return const_cast<GameClock*>(this)->find(callback);
}

std::shared_ptr<const Schedule> GameClock::createSchedule(const std::string& name, double time,
                                                          const ScheduleCallback& callback, ScheduleArgs params,
                                                          double loop) {
    // Both counts start at the current tick, so the first run waits a full period: 1000 ms created
    // at count 10 is due at count 12.
    auto schedule = std::make_shared<Schedule>(Schedule{.name = name,
                                                        .time = time,
                                                        .callback = callback,
                                                        .params = std::move(params),
                                                        .loop = loop,
                                                        .startCount = tickCount(),
                                                        .lastCount = tickCount()});
    CallbackList* entry = find(callback);
    if (!entry) entry = &_schedules.emplace_back(CallbackList{callback, {}});
    entry->schedules.push_back(schedule);
    return schedule;
}

void GameClock::deleteSchedule(const ScheduleCallback& callback) {
    std::erase_if(_schedules, [&](const CallbackList& entry) { return entry.callback.sameAs(callback); });
}

void GameClock::deleteAll() { _schedules.clear(); }

std::vector<std::shared_ptr<const Schedule>> GameClock::schedulesOf(const ScheduleCallback& callback) const {
    std::vector<std::shared_ptr<const Schedule>> out;
    if (const CallbackList* entry = find(callback)) out.assign(entry->schedules.begin(), entry->schedules.end());
    return out;
}

// --- running -------------------------------------------------------------------

void GameClock::reset() {
    timer_->stop();
    _state.clear();
    _paused = false;
    _suspend = false;
    timer_->setDelay(FREQUENCE);
    timer_->setRepeatCount(computeRepeatCount());
    timer_->reset();
}

void GameClock::start() {
    timer_->start();
    _state = RUNNING;
    _stopped = false;
}

void GameClock::pause() {
    if (_paused) return;
    _paused = true;
    timer_->stop();
}

void GameClock::resume() {
    if (!_paused) return;
    // After pause, suspend and resume, only the suspend flag is left and the timer still stands;
    // the later unsuspend starts it. Released in the other order, the start happens here.
    if (!_suspend) timer_->start();
    _paused = false;
}

void GameClock::suspend() {
    if (_suspend) return;
    timer_->stop();
    _suspend = true;
}

void GameClock::unsuspend() {
    if (!_suspend) return;
    if (!_paused) timer_->start();
    _suspend = false;
}

// With both flags cleared, a resume or unsuspend left over from an earlier hold returns at once
// and cannot restart the clock.
void GameClock::stop() {
    timer_->stop();
    _paused = false;
    _suspend = false;
    _stopped = true;
}

double GameClock::time() const { return tickCount() * FREQUENCE; }
int GameClock::tickCount() const { return timer_->currentCount(); }
int GameClock::repeatCount() const { return timer_->repeatCount(); }
bool GameClock::isRunning() const { return timer_->running(); }

// --- one tick --------------------------------------------------------------------

void GameClock::onTick() {
    // The runtime timer delivers a tick only while it runs (stopping it
    // cancels the next one), and the tick that completes it arrives with the
    // timer already stopped: every tick that reaches here is handled.
    const int count = tickCount();

    // The interval is stored because the scan overwrites lastCount before the callback runs. The
    // shared pointer keeps a schedule alive that the scan has already removed.
    struct Due {
        std::shared_ptr<Schedule> schedule;
        double interval;
    };
    // Callbacks run from this separate list because they may create or delete schedules, which
    // would invalidate a loop over _schedules.
    std::vector<Due> due;
    for (auto& entry : _schedules) {
        for (auto& s : entry.schedules) {
            const double elapsed = (count - s->lastCount) * FREQUENCE;
            // Periods round up to whole ticks: 700 ms is not met after one tick but is after two,
            // and as the next period counts from this tick, it runs every 1000 ms.
            if (s->time <= elapsed) {
                due.push_back({s, elapsed});
                s->lastCount = count;
                s->loop -= 1;  // infinity stays infinity
            }
        }
        // A schedule made with loop 1 is at 0 after being collected and leaves here, before its
        // callback runs.
        std::erase_if(entry.schedules, [](const std::shared_ptr<Schedule>& s) { return !(s->loop > 0); });
    }
    std::erase_if(_schedules, [](const CallbackList& entry) { return entry.schedules.empty(); });

    for (const auto& d : due) {
        ScheduleArgs args = d.schedule->params;
        for (auto& a : args) {
            if (!a.isText()) continue;
            const std::string& text = a.asText();
            // text refers into the argument, so it must not be read after the assignment; the else
            // chain ensures that. For a schedule created at count 4, last run at 8 and due at 10,
            // the three values are 1000, 10 and 3000.
            if (text == "{time}") a = d.interval;
            else if (text == "{count}") a = count;
            else if (text == "{elapsed}") a = (count - d.schedule->startCount) * FREQUENCE;
        }
        try {
            d.schedule->callback(args);
        } catch (...) {
            // A failing schedule must not stop the level: dropped, counted as run.
        }
    }

    // Exact comparison of doubles holds when the duration is a whole number of ticks: 90000 is met
    // at count 180, and count 181 is the first in overtime.
    const double now = time();
    if (now == _duration) {
        _state = TIME_UP;
        dispatch(GameClockEvent::TIMEUP);
    } else if (now > _duration) {
        _state = COUNTDOWN;
        dispatch(GameClockEvent::COUNTDOWN);
    } else {
        _state = RUNNING;
    }
    // Sent last, so its listeners already read this tick's state.
    dispatch(GameClockEvent::UPDATE);
}

// With a repeat count of 300, count 300 passes and replaces the state onTick has just set. A count
// put back to 0 or a repeat count of 0 returns without an event.
void GameClock::onComplete() {
    // A reset made during the last tick has already started a new count.
    if (timer_->repeatCount() <= 0 || tickCount() < timer_->repeatCount()) return;
    _state = COMPLETED;
    dispatch(GameClockEvent::COMPLETED);
}

}  // namespace korvelo::app
