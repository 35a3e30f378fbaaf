/*
 * Plays the hover effects of a button clip under a hand-driven clock and reads the brightness they
 * leave on it. Pointer calls on the bench start an effect or send it back, run() lets frames pass,
 * and brightness() reads the result. Tweens and the frame loop are shared by the whole process, so
 * the fixture clears them around each test.
 */
#include <gtest/gtest.h>

#include "kit/KitFixture.hpp"
#include "kit/effects/Effect.hpp"
#include "runtime/Time.hpp"
#include "runtime/tween/Tween.hpp"

using namespace korvelo;
using kittest::Bench;

namespace {
class Effects : public ::testing::Test {
protected:
    void SetUp() override { rt::FrameLoop::instance().reset(); }
    // This runs before the fixture's members are destroyed, so no tween is left working on a clip
    // of the bench.
    void TearDown() override {
        rt::Tween::killAll();
        rt::FrameLoop::instance().reset();
    }
    // Advances the clock and runs the frames in between.
    void run(double ms) {
        // Time passes in whole 10 ms frames and is rounded up: run(25) advances 30 ms.
        for (double t = 0; t < ms; t += 10) {
            time.clock().advance(10);
            rt::FrameLoop::instance().step();
        }
    }
    // A clip without a filter counts as neutral, 1.0.
    double brightness(const rt::DisplayObject& o) { return o.filter() ? o.filter()->brightness : 1.0; }
    rt::ManualTime time;
    Bench b;
};
}  // namespace

TEST_F(Effects, LibraryDefaultsAndTheToken) {
    Effect plain(rt::Object{});
    EXPECT_EQ(plain.duration(), 0.25);
    EXPECT_EQ(plain.offset(), 0);
    auto a = EffectLibrary::LIGHT_FX(), c = EffectLibrary::LIGHT_FX();
    // Each call builds a new effect, so two clips never share one object.
    EXPECT_NE(a, c);
    EXPECT_EQ(a->duration(), 0.35);
    EXPECT_EQ(a->tweenVars().get("brightness").asNumber(), 1.25);
    try {
        EffectLibrary lib(rt::Object{}, nullptr);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "You can make instance of this class");
    }
}

TEST_F(Effects, RollOverBrightensAndRollOutReturnsOverTheTimeSpent) {
    rt::FrameLoop::instance().step();
    auto clip = b.place("PlainButton", 0, 0);
    // Starting on frame 3 shows that binding itself sends the clip to frame 1.
    clip->gotoAndStop(3);
    auto& signals = FXlitle::addButtonFX(clip, {EffectLibrary::LIGHT_FX()});
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_TRUE(clip->handCursor);
    EXPECT_FALSE(clip->mouseChildren());
    int clicks = 0;
    signals.click().add([&](rt::Event&) { ++clicks; });

    b.move(10, 10);
    // 200 ms of the 350 ms effect leaves the brightness between its two ends.
    run(200);
    double mid = brightness(*clip);
    EXPECT_GT(mid, 1.0);
    EXPECT_LT(mid, 1.25);
    b.move(500, 500);
    // The way back lasts as long as was played, 200 ms. After 100 ms it is still running; 120 more
    // finish it.
    run(100);
    EXPECT_GT(brightness(*clip), 1.0);  // still on its way back
    run(120);
    EXPECT_NEAR(brightness(*clip), 1.0, 1e-9);

    b.move(10, 10);
    run(400);
    EXPECT_NEAR(brightness(*clip), 1.25, 1e-9);

    b.click(10, 10);
    EXPECT_EQ(clicks, 1);
    FXlitle::removeButtonFX(clip);
    // No frame has run since the removal, so the brightness is restored at once and not by a
    // tween.
    EXPECT_NEAR(brightness(*clip), 1.0, 1e-9);
    EXPECT_FALSE(clip->handCursor);
    EXPECT_TRUE(clip->mouseChildren());
    b.click(10, 10);
    EXPECT_EQ(clicks, 1);
    FXlitle::removeButtonFX(clip);  // unbound: nothing
}

TEST_F(Effects, SecondBindingAppendsAndRebindingStartsFresh) {
    rt::FrameLoop::instance().step();
    auto clip = b.place("PlainButton", 0, 0);
    FXlitle::addButtonFX(clip, {EffectLibrary::LIGHT_FX()});
    FXlitle::addButtonFX(clip, {EffectLibrary::LIGHT_FX()});
    // Two effects of 0.35 s play one after the other, hence 0.7; after a removal nothing of the
    // old timeline counts.
    EXPECT_NEAR(FXlitle::timelineOf(clip.get())->duration(), 0.7, 1e-9);
    FXlitle::removeButtonFX(clip);
    FXlitle::addButtonFX(clip, {EffectLibrary::LIGHT_FX()});
    EXPECT_NEAR(FXlitle::timelineOf(clip.get())->duration(), 0.35, 1e-9);
}
