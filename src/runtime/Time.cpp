/*
 * Keeps one process-wide clock and one queue of one-shot callbacks, ordered by due time on that
 * clock. delay() queues a callback and returns a Delay holding its id; runDueTimers() takes due
 * entries from the front and calls them. Timer repeats by queueing a fresh Delay at each tick.
 * Nothing fires until runDueTimers() is called, and the clock and queue are shared without locks,
 * so use them from one thread.
 */
#include "runtime/Time.hpp"

#include <chrono>
#include <ctime>
#include <map>

namespace rt {

SystemClock::SystemClock()
    : startNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count()) {}

double SystemClock::nowMs() const {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    return static_cast<double>(ns - startNs_) / 1e6;
}

double SystemClock::epochMs() const {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

int SystemClock::timezoneOffsetMinutes() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    std::tm utc{};
    localtime_r(&t, &local);
    gmtime_r(&t, &utc);
    // mktime reads both as local time; their difference is the offset.
    utc.tm_isdst = local.tm_isdst;
    // Three hours east of Greenwich the UTC fields read three hours earlier, so diff is -10800 and
    // the result -180.
    double diff = std::difftime(std::mktime(&utc), std::mktime(&local));
    return static_cast<int>(diff / 60.0);
}

namespace {

std::shared_ptr<Clock>& currentClock() {
    static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}

struct Pending {
    std::function<void()> fn;
};

struct TimerQueue {
    // (due time, sequence) keeps equal due times in creation order.
    std::map<std::pair<double, std::uint64_t>, Pending> byDue;
    // Leads from an id to its key in byDue; both maps must gain and lose entries together.
    std::map<std::uint64_t, std::pair<double, std::uint64_t>> byId;
    // Starts at 1 because a Delay with id 0 holds no timer.
    std::uint64_t nextId = 1;
};

TimerQueue& queue() {
    static TimerQueue q;
    return q;
}

void cancelId(std::uint64_t id) {
    auto& q = queue();
    auto it = q.byId.find(id);
    if (it == q.byId.end()) return;
    q.byDue.erase(it->second);
    q.byId.erase(it);
}

}  // namespace

Clock& clock() { return *currentClock(); }

void setClock(std::shared_ptr<Clock> c) {
    currentClock() = c ? std::move(c) : std::make_shared<SystemClock>();
}

ManualTime::ManualTime() : clock_(std::make_shared<ManualClock>()), previous_(currentClock()) {
    // Due times are absolute on the clock they were made with, so none may carry over to another.
    clearAllTimers();
    currentClock() = clock_;
}

ManualTime::~ManualTime() {
    clearAllTimers();
    currentClock() = previous_;
}

// With the default step, 2.5 ms runs as 1, 1 and 0.5. stepMs must be above 0 for the loop to end.
void ManualTime::advance(double ms, double stepMs) {
    double end = clock_->nowMs() + ms;
    while (clock_->nowMs() < end) {
        double step = std::min(stepMs, end - clock_->nowMs());
        clock_->advance(step);
        runDueTimers();
    }
    runDueTimers();
}

Delay::Delay(Delay&& o) noexcept : id_(o.id_) { o.id_ = 0; }
Delay& Delay::operator=(Delay&& o) noexcept {
    if (this != &o) {
        cancel();
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}
Delay::~Delay() { cancel(); }

void Delay::cancel() {
    if (id_) cancelId(id_);
    id_ = 0;
}

bool Delay::pending() const { return id_ && queue().byId.count(id_); }

Delay delay(double ms, std::function<void()> fn) {
    auto& q = queue();
    Delay d;
    d.id_ = q.nextId++;
    auto key = std::make_pair(now() + std::max(0.0, ms), d.id_);
    q.byDue.emplace(key, Pending{std::move(fn)});
    q.byId.emplace(d.id_, key);
    return d;
}

void runDueTimers() {
    auto& q = queue();
    // Bounded so a callback that keeps scheduling zero delays cannot hang a frame.
    for (int guard = 0; guard < 100000 && !q.byDue.empty(); ++guard) {
        auto it = q.byDue.begin();
        if (it->first.first > now()) break;
        // The callback is moved out and its entry erased before the call, so it can add, cancel or
        // clear timers without touching a dead iterator.
        auto fn = std::move(it->second.fn);
        q.byId.erase(it->first.second);
        q.byDue.erase(it);
        if (fn) fn();
    }
}

double nextTimerInMs() {
    auto& q = queue();
    if (q.byDue.empty()) return -1;
    return std::max(0.0, q.byDue.begin()->first.first - now());
}

void clearAllTimers() {
    auto& q = queue();
    q.byDue.clear();
    q.byId.clear();
}

std::shared_ptr<Timer> Timer::create(double delayMs, int repeatCount) {
    return std::shared_ptr<Timer>(new Timer(delayMs, repeatCount));
}

Timer::~Timer() { next_.cancel(); }

void Timer::start() {
    if (running_) return;
    if (repeat_ > 0 && count_ >= repeat_) return;
    running_ = true;
    schedule();
}

void Timer::stop() {
    running_ = false;
    next_.cancel();
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::setDelay(double ms) {
    delay_ = ms;
    if (running_) schedule();
}

void Timer::schedule() {
    std::weak_ptr<EventDispatcher> self = weak_from_this();
    next_ = delay(delay_, [this, self] {
        // Holding `keep` lets a listener drop the last outside reference while fire() is still
        // running.
        if (auto keep = self.lock()) fire();
    });
}

void Timer::fire() {
    ++count_;
    bool done = repeat_ > 0 && count_ >= repeat_;
    // Queued before dispatch so that a listener's stop() cancels the next tick. The wait counts
    // from now: a 10 ms tick run at 13 is next due at 23.
    if (!done) schedule();
    else running_ = false;
    dispatch(TIMER);
    if (done) dispatch(TIMER_COMPLETE);
}

}  // namespace rt
