/*
 * Checks one-shot delays, repeating timers, the frame loop, trace capture and random numbers
 * without waiting for real time. A ManualTime made first in a test stands in for the clock, and
 * advancing it fires what has come due. Delays and timers live through the handle the test holds,
 * so scope decides whether they still fire. The frame loop and the random source are shared by the
 * whole process, so tests reset or reseed them before relying on their state.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/FrameLoop.hpp"
#include "runtime/Random.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"

using namespace rt;

TEST(Delays, FireInDueOrderAndCancelOnDestruction) {
    ManualTime time;
    std::string log;
    Delay a = delay(30, [&] { log += "a"; });
    Delay b = delay(10, [&] { log += "b"; });
    {
        Delay c = delay(20, [&] { log += "c"; });
    }  // cancelled
    Delay d = delay(10, [&] { log += "d"; });  // same due time as b: creation order
    // One millisecond short of b and d, so nothing may fire yet.
    time.advance(9);
    EXPECT_EQ(log, "");
    time.advance(1);
    EXPECT_EQ(log, "bd");
    EXPECT_TRUE(a.pending());
    a.cancel();
    // Passes 20 and 30, where c and a would have fired had they not been cancelled.
    time.advance(100);
    EXPECT_EQ(log, "bd");
}

TEST(Delays, ZeroDelayScheduledFromCallbackRunsInSameCall) {
    ManualTime time;
    int n = 0;
    // Lives outside the callback because a destroyed Delay is cancelled: a local one would never
    // fire.
    Delay inner;
    Delay outer = delay(5, [&] { inner = delay(0, [&] { ++n; }); });
    time.advance(5);
    EXPECT_EQ(n, 1);
}

TEST(Timers, TickAndCompleteCounts) {
    ManualTime time;
    auto t = Timer::create(1000, 6);
    int ticks = 0, completes = 0;
    t->addEventListener(Timer::TIMER, [&](Event&) { ++ticks; });
    t->addEventListener(Timer::TIMER_COMPLETE, [&](Event&) { ++completes; });
    t->start();
    time.advance(2500, 100);
    EXPECT_EQ(ticks, 2);
    t->stop();
    time.advance(5000, 100);
    EXPECT_EQ(ticks, 2);
    t->start();
    // Room for ten ticks, but stopping kept the count at 2, so four remain.
    time.advance(10000, 100);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->running());
    t->reset();
    EXPECT_EQ(t->currentCount(), 0);
}

TEST(Timers, DestroyedTimerNeverFires) {
    ManualTime time;
    int ticks = 0;
    {
        auto t = Timer::create(10, 0);
        t->addEventListener(Timer::TIMER, [&](Event&) { ++ticks; });
        t->start();
        // Ticks fall at 10 and 20; the third, due at 30, must die with the timer.
        time.advance(25);
    }
    time.advance(100);
    EXPECT_EQ(ticks, 2);
}

TEST(FrameLoop, PhasesRunInOrderAndHooksMayRemoveThemselves) {
    ManualTime time;
    auto& loop = FrameLoop::instance();
    loop.reset();
    std::string log;
    // Captured by reference, since the id is known only once add has returned.
    HookId self = 0;
    loop.add(FramePhase::Render, [&](double, double) { log += "R"; });
    loop.add(FramePhase::Input, [&](double, double) { log += "I"; });
    self = loop.add(FramePhase::Tweens, [&](double, double) {
        log += "T";
        loop.remove(self);
    });
    loop.add(FramePhase::EnterFrame, [&](double, double dt) { log += "E" + std::to_string(int(dt)); });
    Delay d = delay(0, [&] { log += "t"; });
    loop.step();
    time.clock().advance(16);
    loop.step();
    // Hooks were added in another order, so the phase decides. The second frame lacks t, which
    // fires once, and T, which removed itself.
    EXPECT_EQ(log, "ItTE0R" "IE16R");
    // The hooks refer to this test's locals, which the loop outlives.
    loop.reset();
}

TEST(Trace, CaptureJoinsArgumentsWithSpaces) {
    TraceCapture cap;
    trace("[AssetManager]", "loaded", 3, "of", 2.5, true);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0], "[AssetManager] loaded 3 of 2.5 true");
    EXPECT_TRUE(cap.contains("loaded 3"));
}

TEST(Random, SeededAndScripted) {
    seedRandom(42);
    double a = random01();
    seedRandom(42);
    EXPECT_EQ(random01(), a);
    for (int i = 0; i < 1000; ++i) {
        double r = random01();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
    {
        ScriptedRandom s({0.25, 0.75});
        EXPECT_EQ(random01(), 0.25);
        EXPECT_EQ(random01(), 0.75);
        // The script starts over after its last number.
        EXPECT_EQ(random01(), 0.25);
    }
    seedRandom(42);
    EXPECT_EQ(random01(), a);
}
