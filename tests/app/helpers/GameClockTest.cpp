// The level clock on the manual time source: ticks, states and events, the
// schedules' periods, loops, arguments and identities, the two holds, and
// changes made from inside a tick.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/helpers/GameClock.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"

using namespace korvelo::app;

namespace {

// Moves a manual time source tick by tick and compares the tick numbers at which the level clock
// ran its schedules and sent its events. startLevel() readies a clock, ticks() advances it, a
// Recorder is the target that notes a schedule's runs, and an EventLog notes events with the state
// their listener saw. Within a tick the due schedules run first, then the state is updated and the
// events go out, and several expectations rest on that order. Clocks stay in a registry by name,
// so each test uses one named after itself and empties it at the end.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// A schedule target: notes the tick count of every run and its arguments.
struct Recorder {
    std::shared_ptr<GameClock> clock;
    std::vector<int> runs;
    std::vector<ScheduleArgs> args;
    // Extra work for a single test, done inside the tick after the run has been noted; left empty,
    // it is skipped.
    std::function<void()> also;
    void hit(const ScheduleArgs& a) {
        runs.push_back(clock->tickCount());
        args.push_back(a);
        if (also) also();
    }
    // Negative, so that both members can share one list: 1, -1 means hit() and then other() on
    // tick 1.
    void other() { runs.push_back(-clock->tickCount()); }
    void fail() {
        // Noted before the throw, so the list shows the attempt although the call never returns
        // normally.
        runs.push_back(clock->tickCount());
        throw std::runtime_error("schedule failed");
    }
};

// The spawner's kind of callback: a static function shared by many schedules.
std::vector<int>* spawnRuns = nullptr;
// A free function has no object to hold its list and clock, so they are globals. spawn() uses both
// unchecked: a test must set them before a tick can reach it.
std::shared_ptr<GameClock> spawnClock;
void spawn() { spawnRuns->push_back(spawnClock->tickCount()); }

class GameClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One clock per test: the registry keeps clocks for the whole run.
        name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        clock = GameClock::getInstance(name);
    }
    void TearDown() override {
        GameClock::clear(name);
        // The clock outlives the test in the registry, and its listeners refer to locals of a test
        // body that has already returned.
        clock->removeAllEventListeners();
    }
    /// Runs `n` ticks of clock time (500 ms each) on the manual time source.
    void ticks(int n) { time.advance(n * GameClock::FREQUENCE, GameClock::FREQUENCE); }
    // The braces fill the fields in the order they are declared, so a reordered Recorder needs
    // this line changed too.
    std::shared_ptr<Recorder> recorder() { return std::make_shared<Recorder>(Recorder{clock, {}, {}, {}}); }
    /// Starts the clock as the level start does.
    void startLevel(double duration, double extended = 60000) {
        clock->setDuration(duration);
        clock->setExtendedTime(extended);
        // Duration and overtime are set before the reset, and the start comes last, so that
        // counting begins at 0 with the full length known.
        clock->reset();
        clock->start();
    }

    rt::ManualTime time;
    std::string name;
    std::shared_ptr<GameClock> clock;
};

/// Every event of the clock with the tick count it came at and the state
/// the listener read.
struct EventLog {
    struct Heard {
        std::string type;
        int tick;
        std::string state;
    };
    std::vector<Heard> heard;
    // The listeners keep this object's address and a reference to the clock, so a log must not be
    // copied or moved, and has to live until the last tick it listens to.
    explicit EventLog(GameClock& clock) {
        for (const char* type : {GameClockEvent::UPDATE, GameClockEvent::TIMEUP, GameClockEvent::COUNTDOWN,
                                 GameClockEvent::COMPLETED})
            clock.addEventListener(type, [this, &clock, type](rt::Event&) {
                heard.push_back({type, clock.tickCount(), clock.state()});
            });
    }
    [[nodiscard]] std::vector<int> ticksOf(const std::string& type) const {
        std::vector<int> out;
        for (const auto& h : heard)
            if (h.type == type) out.push_back(h.tick);
        return out;
    }
};

/// Arguments as texts: numbers as they print, texts quoted.
std::vector<std::string> shown(const ScheduleArgs& args) {
    std::vector<std::string> out;
    for (const auto& a : args) out.push_back(a.isText() ? "'" + a.asText() + "'" : a.debugString());
    return out;
}
using Texts = std::vector<std::string>;

std::vector<int> range(int from, int to) {
    // Both ends are included: range(481, 600) has 120 entries, one for each tick of a minute's
    // overtime.
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

}  // namespace

TEST_F(GameClockTest, ANewClockIsStoppedAndHeldWithTwoMinutesOfTicks) {
    EXPECT_TRUE(clock->stopped());
    EXPECT_TRUE(clock->isPaused());
    EXPECT_FALSE(clock->isSuspended());
    EXPECT_FALSE(clock->isRunning());
    EXPECT_EQ(clock->state(), "");
    // 60000 ms in ticks of 500 ms make 120.
    EXPECT_EQ(clock->repeatCount(), 120) << "no duration, 60 s of overtime";
    EXPECT_EQ(GameClock::getInstance(name), clock) << "one clock per name";
    EXPECT_NE(GameClock::getInstance(name + "-other"), clock);
    // The time source moves on by 1500 ms, but a clock that was never started must not follow it.
    ticks(3);
    EXPECT_EQ(clock->time(), 0);
}

TEST_F(GameClockTest, AFourMinuteLevelTimesUpThenCountsDownThroughTheOvertimeAndCompletes) {
    auto probe = recorder();
    bool runningAtTimeUp = false;
    probe->also = [&] { runningAtTimeUp = GameClock::State(GameClock::RUNNING, name); };
    // Made before the start, so that the first tick is heard as well.
    EventLog log(*clock);
    startLevel(4 * 60000);
    // 240000 ms of level and 60000 ms of overtime: 300000 / 500 = 600 ticks.
    EXPECT_EQ(clock->repeatCount(), 600);
    // Falls due on tick 480, the very tick that ends the duration, so the probe can tell which of
    // the two comes first.
    clock->createSchedule("atDuration", 4 * 60000, ScheduleCallback::bind<&Recorder::hit>(probe));

    // 479 ticks are 239500 ms, which leaves 500 of the 240000.
    ticks(479);
    EXPECT_EQ(clock->state(), GameClock::RUNNING);
    EXPECT_EQ(clock->left(), 500);
    ticks(1);
    EXPECT_EQ(clock->state(), GameClock::TIME_UP);
    EXPECT_EQ(probe->runs, std::vector<int>{480});
    EXPECT_TRUE(runningAtTimeUp) << "schedules run before the tick's state update";
    ticks(1);
    EXPECT_EQ(clock->state(), GameClock::COUNTDOWN);
    EXPECT_EQ(clock->left(), -500) << "negative through the overtime";
    // Time goes on to what would be tick 611; the clock has to stop by itself at 600, which is
    // 300000 ms.
    ticks(130);  // well past the end

    EXPECT_EQ(log.ticksOf(GameClockEvent::TIMEUP), std::vector<int>{480});
    EXPECT_EQ(log.ticksOf(GameClockEvent::COUNTDOWN), range(481, 600));
    EXPECT_EQ(log.ticksOf(GameClockEvent::UPDATE), range(1, 600)) << "the last tick is an ordinary tick";
    ASSERT_EQ(log.ticksOf(GameClockEvent::COMPLETED), std::vector<int>{600});
    EXPECT_EQ(log.heard.back().type, GameClockEvent::COMPLETED) << "after that tick's UPDATE";
    EXPECT_EQ(log.heard.back().state, GameClock::COMPLETED);
    EXPECT_FALSE(clock->isRunning());
    EXPECT_EQ(clock->time(), 300000);
    EXPECT_TRUE(GameClock::State(GameClock::COMPLETED, name));
}

TEST_F(GameClockTest, ADurationOffTheTickGridGoesStraightFromRunningToCountDown) {
    EventLog log(*clock);
    // The duration is 2.5 ticks long: tick 2 comes at 1000 ms, before its end, and tick 3 at 1500
    // ms, past it, so no tick meets it exactly and no time-up is sent. The whole length, 2250 ms
    // or 4.5 ticks, counts as 4.
    startLevel(1250, 1000);
    EXPECT_EQ(clock->repeatCount(), 4);
    ticks(6);
    std::vector<std::string> states;
    for (const auto& h : log.heard)
        if (h.type == GameClockEvent::UPDATE) states.push_back(h.state);
    EXPECT_EQ(states, (std::vector<std::string>{"running", "running", "countDown", "countDown"}));
    EXPECT_TRUE(log.ticksOf(GameClockEvent::TIMEUP).empty());
    EXPECT_EQ(log.ticksOf(GameClockEvent::COMPLETED), std::vector<int>{4});
}

TEST_F(GameClockTest, PeriodsAndLoopCountsDecideWhichTicksRunASchedule) {
    struct Case {
        double period;
        double loop;
        std::vector<int> runs;
        bool kept;  // still scheduled after six ticks
    };
    // A period becomes whole ticks first and is then counted from the last run: 750 ms is two
    // ticks, so three loops run on ticks 2, 4 and 6. Exact times of 750, 1500 and 2250 ms would
    // have fallen on ticks 2, 3 and 5.
    const std::vector<Case> cases{
        {0, 1, {1}, false},           // the next tick
        {500, 1, {1}, false},         // one tick
        {750, 1, {2}, false},         // rounded up to two ticks
        {kNaN, 1, {}, true},          // never due, never dropped
        {500, 0, {1}, false},         // due at the next tick: one run, then dropped
        {750, 0, {}, false},          // not due at the next tick: dropped without a run
        {500, -1, {1}, false},
        {500, 3, {1, 2, 3}, false},
        {750, 3, {2, 4, 6}, false},   // each period counts from the last run
        {1000, kInf, {2, 4, 6}, true},
    };
    std::vector<std::shared_ptr<Recorder>> recorders;
    startLevel(60000);
    for (const auto& c : cases) {
        recorders.push_back(recorder());
        // The schedules share one clock and one name; it is the recorder bound into the callback
        // that keeps them apart.
        clock->createSchedule("case", c.period, ScheduleCallback::bind<&Recorder::hit>(recorders.back()), {}, c.loop);
    }
    ticks(6);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        // A newly bound callback finds the schedule, because the key comes from the object and the
        // member and not from one particular callback value.
        const auto callback = ScheduleCallback::bind<&Recorder::hit>(recorders[i]);
        EXPECT_EQ(recorders[i]->runs, c.runs) << "period " << c.period << " loop " << c.loop;
        EXPECT_EQ(clock->schedulesOf(callback).size(), c.kept ? 1u : 0u) << "period " << c.period << " loop " << c.loop;
    }
}

TEST_F(GameClockTest, PlaceholdersAreFilledInACopyOfTheArguments) {
    startLevel(60000);
    // One tick before the creation keeps the elapsed time apart from the clock's own: the first
    // run comes at tick 3, 1500 ms on the clock but 1000 ms after the creation.
    ticks(1);
    auto r = recorder();
    const auto callback = ScheduleCallback::bind<&Recorder::hit>(r);
    // An argument is replaced only when it is exactly a placeholder, so "{time} " with its
    // trailing blank comes through as plain text.
    clock->createSchedule("args", 750, callback, {"{time}", "{count}", "{elapsed}", "plain", 7, "{time} "}, 2);
    ticks(4);
    ASSERT_EQ(r->runs, (std::vector<int>{3, 5}));
    // Runs every two ticks: the interval is the 1000 ms since the last run,
    // the elapsed time counts from the creation at tick 1.
    EXPECT_EQ(shown(r->args[0]), (Texts{"1000", "3", "1000", "'plain'", "7", "'{time} '"}));
    EXPECT_EQ(shown(r->args[1]), (Texts{"1000", "5", "2000", "'plain'", "7", "'{time} '"}));

    auto kept = recorder();
    const auto keptCallback = ScheduleCallback::bind<&Recorder::hit>(kept);
    clock->createSchedule("stored", 500, keptCallback, {"{time}", "{count}"}, kInf);
    // Created at tick 5 with a period of one tick, it runs at tick 6 with an interval of 500.
    ticks(1);
    EXPECT_EQ(shown(kept->args.at(0)), (Texts{"500", "6"}));
    EXPECT_EQ(shown(clock->schedulesOf(keptCallback).at(0)->params), (Texts{"'{time}'", "'{count}'"}))
        << "the stored arguments keep their placeholders";
    EXPECT_EQ(clock->schedulesOf(keptCallback).at(0)->thisArg(), kept);
}

TEST_F(GameClockTest, ACallbacksSchedulesAreDeletedTogetherAndTwoObjectsMembersApart) {
    std::vector<int> spawns;
    spawnRuns = &spawns;
    spawnClock = clock;
    auto a = recorder(), b = recorder();
    startLevel(60000);
    // The opening spawn and the endless one share the spawner's callback.
    clock->createSchedule("openingSpawn", 1500, ScheduleCallback::of<&spawn>());
    clock->createSchedule("charSpawn", 1000, ScheduleCallback::of<&spawn>(), {}, kInf);
    // Two schedules with the same name and member but different objects, to show that deleting one
    // leaves the other.
    clock->createSchedule("idle", 500, ScheduleCallback::bind<&Recorder::hit>(a), {}, kInf);
    clock->createSchedule("idle", 500, ScheduleCallback::bind<&Recorder::hit>(b), {}, kInf);
    clock->createSchedule("other", 500, ScheduleCallback::bind<&Recorder::other>(a), {}, kInf);
    EXPECT_EQ(clock->schedulesOf(ScheduleCallback::of<&spawn>()).size(), 2u);
    // Stops one tick before the opening spawn is due at tick 3, so the delete below catches it
    // still waiting.
    ticks(2);
    EXPECT_EQ(spawns, std::vector<int>{2});

    clock->deleteSchedule(ScheduleCallback::of<&spawn>());
    clock->deleteSchedule(ScheduleCallback::bind<&Recorder::hit>(a));
    ticks(2);
    EXPECT_EQ(spawns, std::vector<int>{2}) << "the waiting opening spawn went with the endless one";
    EXPECT_EQ(a->runs, (std::vector<int>{1, -1, 2, -2, -3, -4})) << "a's other member is another key";
    EXPECT_EQ(b->runs, (std::vector<int>{1, 2, 3, 4}));

    // A bound object that is gone keeps its own key and calls nothing.
    const auto bCallback = ScheduleCallback::bind<&Recorder::hit>(b);
    // Destroys the recorder, as the callback does not keep it alive. The schedule stays, can still
    // be found by its key, and moves its last run on to tick 5.
    b.reset();
    ticks(1);
    EXPECT_EQ(clock->schedulesOf(bCallback).size(), 1u);
    EXPECT_EQ(clock->schedulesOf(bCallback).at(0)->lastCount, 5) << "it still counts as run";

    clock->deleteAll();
    EXPECT_TRUE(clock->schedulesOf(bCallback).empty());
    EXPECT_TRUE(clock->schedulesOf(ScheduleCallback::bind<&Recorder::other>(a)).empty());
    // The list is a local of this test, so the global must let go of it before the test returns.
    spawnRuns = nullptr;
    spawnClock.reset();
}

TEST_F(GameClockTest, AThrowingCallbackCountsAsRunAndTheTickGoesOn) {
    auto failing = recorder(), after = recorder();
    int updates = 0;
    clock->addEventListener(GameClockEvent::UPDATE, [&](rt::Event&) { ++updates; });
    startLevel(60000);
    const auto failCallback = ScheduleCallback::bind<&Recorder::fail>(failing);
    // Created ahead of the other schedule, so that the other's runs show that an exception does
    // not end the tick.
    clock->createSchedule("fails", 500, failCallback, {}, 2);
    clock->createSchedule("after", 500, ScheduleCallback::bind<&Recorder::hit>(after), {}, 3);
    rt::TraceCapture traces;
    // Three ticks against a loop count of 2: had a throwing run not been counted, there would be a
    // third attempt.
    ticks(3);
    EXPECT_EQ(failing->runs, (std::vector<int>{1, 2})) << "its loop count still ran down";
    EXPECT_TRUE(clock->schedulesOf(failCallback).empty());
    EXPECT_EQ(after->runs, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(updates, 3);
    EXPECT_TRUE(traces.lines().empty()) << "dropped without a trace";
}

TEST_F(GameClockTest, AScheduleThatSurvivesAResetWaitsForItsOldLastRun) {
    auto r = recorder();
    startLevel(60000);
    clock->createSchedule("beat", 1000, ScheduleCallback::bind<&Recorder::hit>(r), {}, kInf);
    ticks(5);
    EXPECT_EQ(r->runs, (std::vector<int>{2, 4}));
    // The tick count goes back to 0, but the schedule keeps its last run at tick 4. With a period
    // of two ticks it is next due at 6, so the six ticks below bring one run and not three.
    clock->reset();
    EXPECT_EQ(clock->state(), "");
    EXPECT_FALSE(clock->isRunning());
    EXPECT_EQ(clock->time(), 0);
    clock->start();
    ticks(6);
    EXPECT_EQ(r->runs, (std::vector<int>{2, 4, 6})) << "ticks 1 to 5 after the reset are before its old last run";
}

TEST_F(GameClockTest, TheTwoHoldsAreIndependentFlagsNotCounts) {
    // A new clock started with its pause flag still set ticks, and ignores
    // pause until resume has cleared the flag.
    clock->setDuration(60000);
    // Started without startLevel(), because after its reset and start a clock obeys pause() at
    // once, and the flag left from the creation is what matters here.
    clock->start();
    EXPECT_TRUE(clock->isPaused());
    ticks(2);
    EXPECT_EQ(clock->tickCount(), 2);
    clock->pause();
    // The pause found its flag already set and held nothing, so this tick still counts.
    ticks(1);
    EXPECT_EQ(clock->tickCount(), 3);
    clock->resume();
    EXPECT_FALSE(clock->isPaused());

    struct Step {
        const char* op;
        bool running;
    };
    // Each step works on the clock as the step before left it, so their order matters. The clock
    // ticks only with both flags clear, and one unsuspend releases two suspends just as one resume
    // releases three pauses.
    const std::vector<Step> steps{
        {"pause", false},     {"pause", false},   {"pause", false},
        {"resume", true},     // one resume releases every pause
        {"suspend", false},   {"suspend", false}, {"pause", false},
        {"resume", false},    // still suspended
        {"unsuspend", true},  {"pause", false},   {"suspend", false},
        {"unsuspend", false}, // still paused
        {"resume", true},
    };
    for (const auto& s : steps) {
        const int before = clock->tickCount();
        const std::string op = s.op;
        // A word other than the first three ends in unsuspend(), so a new operation needs a branch
        // of its own.
        if (op == "pause") clock->pause();
        else if (op == "resume") clock->resume();
        else if (op == "suspend") clock->suspend();
        else clock->unsuspend();
        ticks(1);
        EXPECT_EQ(clock->isRunning(), s.running) << "after " << op << " at tick " << before;
        EXPECT_EQ(clock->tickCount(), before + (s.running ? 1 : 0)) << "after " << op;
        EXPECT_EQ(clock->state(), GameClock::RUNNING) << "the holds leave the state word";
    }

    // Both holds are set first, so that the checks after stop() show it clearing them.
    clock->pause();
    clock->suspend();
    clock->stop();
    EXPECT_FALSE(clock->isPaused());
    EXPECT_FALSE(clock->isSuspended());
    EXPECT_TRUE(clock->stopped());
    EXPECT_EQ(clock->state(), GameClock::RUNNING) << "stop leaves the state word";
    // Resume on a clock that is not paused does nothing; start goes on
    // counting from where it stopped.
    clock->resume();
    EXPECT_FALSE(clock->isRunning());
    // Taken after the stop, so the check below shows that start() goes on from this count instead
    // of from 0.
    const int stoppedAt = clock->tickCount();
    clock->start();
    EXPECT_FALSE(clock->stopped());
    ticks(1);
    EXPECT_EQ(clock->tickCount(), stoppedAt + 1);
}

TEST_F(GameClockTest, ResumeStartsANewClockBeforeStart) {
    clock->setDuration(60000);
    // Without a start(), clearing a new clock's pause flag is enough to set it ticking.
    clock->resume();
    ticks(2);
    EXPECT_EQ(clock->tickCount(), 2);
    EXPECT_TRUE(clock->stopped()) << "only start clears the stopped flag";
    EXPECT_EQ(clock->state(), GameClock::RUNNING) << "written by the ticks";
}

TEST_F(GameClockTest, ChangesMadeInsideATickFollowTheTick) {
    auto first = recorder(), second = recorder(), created = recorder();
    int updates = 0;
    clock->addEventListener(GameClockEvent::UPDATE, [&](rt::Event&) { ++updates; });
    startLevel(60000);
    const auto secondCallback = ScheduleCallback::bind<&Recorder::hit>(second);
    first->also = [&] {
        // Collected before this ran: the second still runs on this tick.
        clock->deleteSchedule(secondCallback);
        // Created now: looked at on a later tick only, whatever its period.
        clock->createSchedule("late", 0, ScheduleCallback::bind<&Recorder::hit>(created));
        // The rest of this tick still happens.
        clock->pause();
    };
    // Both schedules fall due on tick 2, and this one runs first, so its changes are made while
    // the second is still to come.
    clock->createSchedule("first", 1000, ScheduleCallback::bind<&Recorder::hit>(first));
    clock->createSchedule("second", 1000, secondCallback, {}, kInf);
    ticks(4);
    EXPECT_EQ(first->runs, std::vector<int>{2});
    EXPECT_EQ(second->runs, std::vector<int>{2});
    EXPECT_TRUE(created->runs.empty());
    EXPECT_EQ(updates, 2) << "the paused tick finished; none followed";
    EXPECT_FALSE(clock->isRunning());

    clock->resume();
    // The schedule made during tick 2 with period 0 is due on the next tick, and the pause has put
    // that off until now.
    ticks(1);
    EXPECT_EQ(created->runs, std::vector<int>{3});
    EXPECT_TRUE(clock->schedulesOf(secondCallback).empty());
}

TEST_F(GameClockTest, ClearEmptiesAClockAndFailsSoftOnANameWithoutOne) {
    auto r = recorder();
    startLevel(60000);
    clock->createSchedule("beat", 500, ScheduleCallback::bind<&Recorder::hit>(r), {}, kInf);
    ticks(3);
    GameClock::clear(name);
    EXPECT_TRUE(clock->stopped());
    EXPECT_FALSE(clock->isRunning());
    EXPECT_EQ(clock->time(), 0);
    EXPECT_EQ(clock->state(), "");
    EXPECT_TRUE(clock->schedulesOf(ScheduleCallback::bind<&Recorder::hit>(r)).empty());
    // Started again to show that the schedule is gone and not merely waiting: the list stays at
    // its three runs.
    clock->start();
    ticks(2);
    EXPECT_EQ(r->runs, (std::vector<int>{1, 2, 3}));

    rt::TraceCapture traces;
    const std::string missing = name + "-never-made";
    GameClock::clear(missing);
    EXPECT_FALSE(GameClock::State("", missing)) << "clear made no clock (a new one's state is \"\")";
    // The two calls on the missing name, clear() and State(), leave two lines between them.
    EXPECT_EQ(traces.lines().size(), 2u);
    EXPECT_TRUE(traces.contains(missing));
}
