/*
 * Builds timelines out of tweens, callbacks and other timelines, then moves them by seek(), by
 * complete() or by the fixture's clock, and checks target positions, durations and the order of
 * handlers. Durations and positions on a timeline are in seconds, while the clock passed to at()
 * is in milliseconds from the start of the test. Moving a timeline moves its children, so the
 * tests read the boxes rather than the tweens. Several tests also check what is released once a
 * timeline finishes or is killed.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/tween/TweenFixture.hpp"

using namespace rt;
using tweentest::Box;
using tweentest::TweenTest;

namespace {

// The delay is in seconds, like the tween durations.
TweenOptions linear(double delay = 0) {
    TweenOptions o;
    o.delay = delay;
    o.ease = Ease::linear();
    return o;
}

}  // namespace

TEST_F(TweenTest, TimelineAlignModesAndStagger) {
    // Three tweens of 1, 0.5 and 0.25 s; the second has a delay of 0.3 s.
    struct Case {
        const char* label;
        Align align;
        double offset, stagger;
        // Seconds at which each tween begins to move, with its delay included where the mode keeps
        // it.
        double starts[3];
        double duration;
    };
    const Case cases[] = {
        {"start, no stagger", Align::Start, 0, 0, {0, 0, 0}, 1},
        {"start, stagger 0.15", Align::Start, 0, 0.15, {0, 0.15, 0.3}, 1},
        {"start after an offset", Align::Start, 0.5, 0.2, {0.5, 0.7, 0.9}, 1.5},
        {"sequence", Align::Sequence, 0, 0, {0, 1.3, 1.8}, 2.05},
        {"sequence, stagger 0.1", Align::Sequence, 0, 0.1, {0, 1.4, 2.0}, 2.25},
    };
    const double durations[3] = {1, 0.5, 0.25};
    for (const auto& c : cases) {
        // Paused, so that only seek() moves it.
        auto tl = Timeline::create({.paused = true});
        std::vector<std::shared_ptr<Box>> boxes;
        std::vector<std::shared_ptr<Animation>> tweens;
        for (int i = 0; i < 3; ++i) {
            boxes.push_back(box());
            tweens.push_back(Tween::to(boxes.back(), durations[i], {{"x", 100}}, linear(i == 1 ? 0.3 : 0)));
        }
        tl->appendMultiple(tweens, c.offset, c.align, c.stagger);
        EXPECT_NEAR(tl->duration(), c.duration, 1e-9) << c.label;
        for (double t : {0.05, 0.2, 0.45, 0.8, 1.35, 1.9, 2.2}) {
            tl->seek(t);
            for (int i = 0; i < 3; ++i) {
                // The clamp covers samples before a tween starts, where the box must still be at
                // 0, and after it ends, where it must rest at 100.
                double done = std::clamp((t - c.starts[i]) / durations[i], 0.0, 1.0);
                EXPECT_NEAR(boxes[i]->x, 100 * done, 1e-9) << c.label << ", tween " << i << " at " << t;
            }
        }
    }
}

TEST_F(TweenTest, TimelineAppendWithOffsetInsertAtTimeAndLabels) {
    auto a = box(), b = box(), c = box();
    auto tl = Timeline::create({.paused = true});
    tl->append(Tween::to(a, 1, {{"x", 100}}, linear()));
    // The start is 1 - 0.25 = 0.75, which makes the end 1.75 and puts this tween a quarter of the
    // way along at 1.0.
    tl->append(Tween::to(b, 1, {{"x", 100}}, linear()), -0.25);  // overlaps the first by 0.25 s
    EXPECT_DOUBLE_EQ(tl->duration(), 1.75);
    tl->addLabel("late", 2.5);
    // A label can lie beyond the current end: the gap is kept and the duration grows to 2.5 + 0.5
    // = 3.0.
    tl->insert(Tween::to(c, 0.5, {{"x", 100}}, linear()), "late");
    EXPECT_DOUBLE_EQ(tl->duration(), 3.0);
    EXPECT_DOUBLE_EQ(tl->labelTime("late"), 2.5);
    // A negative time marks an unknown label, so check the sign before using the result as a
    // position.
    EXPECT_LT(tl->labelTime("nowhere"), 0);

    tl->seek(1.0);
    EXPECT_DOUBLE_EQ(a->x, 100);
    EXPECT_DOUBLE_EQ(b->x, 25);
    tl->seek("late");
    EXPECT_DOUBLE_EQ(tl->time(), 2.5);
    EXPECT_DOUBLE_EQ(c->x, 0);
    tl->seek("nowhere");  // ignored
    EXPECT_DOUBLE_EQ(tl->time(), 2.5);

    // This one ends at 0.7, inside the existing length, so the duration must not change.
    tl->insert(Tween::to(box(), 0.5, {{"x", 1}}), 0.2);
    EXPECT_DOUBLE_EQ(tl->duration(), 3.0);
}

TEST_F(TweenTest, TimelineCreatedPausedPlaysForwardAndBackward) {
    auto a = box();
    auto tl = Timeline::create({.paused = true});
    tl->append(Tween::to(a, 1, {{"x", 100}}, linear()));
    at(500);
    EXPECT_DOUBLE_EQ(a->x, 0);
    // Time spent paused does not count: play() begins at 0 on the timeline when the clock reads
    // 500, so at 900 it stands at 0.4 s.
    tl->play();
    at(900);
    EXPECT_DOUBLE_EQ(a->x, 40);
    tl->reverse();  // back from where it stands, over the time spent
    at(1100);
    EXPECT_DOUBLE_EQ(a->x, 20);
    at(1300);
    EXPECT_DOUBLE_EQ(a->x, 0);
    // Playing after a full reverse goes forward from 0 again, giving 0.3 s between 1300 and 1600.
    tl->play();
    at(1600);
    EXPECT_DOUBLE_EQ(a->x, 30);
    tl->stop();
    at(2000);
    EXPECT_DOUBLE_EQ(a->x, 30);
    // Unlike play(), restart() goes back to 0 first, so 250 ms later the box is at 25 and not at
    // 55.
    tl->restart();
    at(2250);
    EXPECT_DOUBLE_EQ(a->x, 25);
}

TEST_F(TweenTest, NestedTimelineFollowsItsParentBothWays) {
    auto first = box(), inner1 = box(), inner2 = box();
    std::string log;
    auto outer = Timeline::create({.paused = true, .onComplete = [&] { log += "outer,"; }});
    auto inner = Timeline::create({.onComplete = [&] { log += "inner,"; }});
    inner->append(Tween::to(inner1, 0.5, {{"x", 100}}, linear()));
    inner->append(Tween::to(inner2, 0.5, {{"x", 100}}, linear()));
    outer->append(Tween::to(first, 0.25, {{"x", 100}}, linear()));
    // The inner timeline starts at 0.25 on the outer one, so its two tweens cover 0.25 to 0.75 and
    // 0.75 to 1.25 of outer time.
    outer->append(inner);
    EXPECT_DOUBLE_EQ(outer->duration(), 1.25);
    EXPECT_EQ(inner->timeline(), outer.get());

    outer->play();
    at(500);
    EXPECT_DOUBLE_EQ(first->x, 100);
    EXPECT_DOUBLE_EQ(inner1->x, 50);
    EXPECT_DOUBLE_EQ(inner2->x, 0);
    at(1250);
    // The child's completion is reported before the parent's, although both end at the same
    // moment.
    EXPECT_EQ(log, "inner,outer,");
    EXPECT_DOUBLE_EQ(inner2->x, 100);

    outer->reverse();
    // After 750 ms of reverse the outer time is 1.25 - 0.75 = 0.5, so the boxes must match the
    // forward check at 500.
    at(1250 + 750);
    EXPECT_DOUBLE_EQ(inner2->x, 0);
    EXPECT_DOUBLE_EQ(inner1->x, 50);
    EXPECT_DOUBLE_EQ(first->x, 100);
    at(1250 + 1250);
    EXPECT_DOUBLE_EQ(inner1->x, 0);
    EXPECT_DOUBLE_EQ(first->x, 0);
}

// If the end were judged on the subtracted time without any tolerance, b would stop just short of
// its duration and its handler, and the inner timeline's, would not run at 1400.
TEST_F(TweenTest, ChildrenThatEndWithTheirTimelineEndWhereTheSumOfTheirTimesIsInexact) {
    // 0.75 + 0.65 = 1.4, but 1.4 − 0.75 in doubles is a hair below 0.65.
    auto a = box(), b = box();
    std::string log;
    auto outer = Timeline::create({.paused = true, .autoRemoveChildren = true});
    auto inner = Timeline::create({.paused = true, .autoRemoveChildren = true, .onComplete = [&] { log += "inner,"; }});
    inner->append(Tween::to(b, 0.65, {{"x", 100}}, {.onComplete = [&] { log += "b,"; }}));
    // The inner timeline was created paused, so it has to be set playing itself; otherwise it
    // would stand still inside the outer one.
    inner->play();
    outer->append(Tween::to(a, 0.75, {{"x", 100}}));
    outer->append(inner);
    outer->play();
    run(1400);
    EXPECT_EQ(log, "b,inner,");
    EXPECT_DOUBLE_EQ(b->x, 100);
    // Completed timelines and tweens must also leave the engine, which holds nothing more at this
    // point.
    EXPECT_EQ(TweenEngine::instance().size(), 0u);
}

TEST_F(TweenTest, TimelineJumpsToTheEndWithOrWithoutHandlersOfChildren) {
    for (bool runHandlers : {true, false}) {
        std::string log;
        auto a = box(), b = box();
        auto tl = Timeline::create({.onStart = [&] { log += "tl-start,"; }, .onComplete = [&] { log += "tl-end,"; }});
        auto nested = Timeline::create({.onComplete = [&] { log += "nested-end,"; }});
        nested->append(Tween::to(b, 1, {{"x", 50}}, {.onComplete = [&] { log += "b,"; }}));
        tl->append(Tween::to(a, 1, {{"x", 100}}, {.onStart = [&] { log += "a-start,"; },
                                                  .onComplete = [&] { log += "a,"; }}));
        tl->append(nested);
        // Called before any clock step, so the start handlers are still pending. With handlers on,
        // they run in timeline order, starts before ends and children before their parent; with
        // handlers off, the targets still reach their end values silently.
        tl->complete(runHandlers);
        EXPECT_DOUBLE_EQ(a->x, 100);
        EXPECT_DOUBLE_EQ(b->x, 50);
        EXPECT_EQ(log, runHandlers ? "tl-start,a-start,a,b,nested-end,tl-end," : "") << runHandlers;
        EXPECT_EQ(TweenEngine::instance().size(), 0u);
    }
}

TEST_F(TweenTest, AutoRemoveDropsFinishedChildrenAndKeepsTheDuration) {
    auto a = box(), b = box();
    auto tl = Timeline::create({.autoRemoveChildren = true});
    // Kept only as a weak pointer, so the test can tell whether the timeline lets go of the
    // finished tween. The engine keeps it alive until it is appended.
    std::weak_ptr<Tween> first = Tween::to(a, 0.5, {{"x", 100}});
    tl->append(first.lock());
    tl->append(Tween::to(b, 0.5, {{"x", 100}}));
    at(600);
    EXPECT_EQ(tl->children().size(), 1u);
    EXPECT_TRUE(first.expired());
    // The length stays 1.0 although the first child is gone; were it recomputed from what remains,
    // the time already played would no longer fit.
    EXPECT_DOUBLE_EQ(tl->duration(), 1.0);
    at(1000);
    EXPECT_TRUE(tl->children().empty());
    EXPECT_DOUBLE_EQ(b->x, 100);
}

TEST_F(TweenTest, TimelineClearAndKillLeaveTargetsWhereTheyWere) {
    auto a = box(), b = box();
    int completions = 0;
    auto tl = Timeline::create({.onComplete = [&] { ++completions; }});
    tl->append(Tween::to(a, 1, {{"x", 100}}, linear()));
    tl->addLabel("here", 0.5);
    at(400);
    tl->stop();
    // The handler is removed before clearing, so the count at the end of the test depends only on
    // the second timeline.
    tl->setOnComplete(nullptr);
    // Clearing drops the children, the labels and the length, but does not rewind: the box stays
    // at 40, where the stop at 400 left it.
    tl->clear();
    EXPECT_TRUE(tl->children().empty());
    EXPECT_DOUBLE_EQ(tl->duration(), 0);
    EXPECT_LT(tl->labelTime("here"), 0);
    at(2000);
    EXPECT_DOUBLE_EQ(a->x, 40);

    auto tl2 = Timeline::create({.onComplete = [&] { ++completions; }});
    auto child = Tween::to(b, 1, {{"x", 100}}, linear());
    tl2->append(child);
    at(2300);
    // Killing a timeline also kills its children. This one began at 2000, so its box stays at
    // about 30 after 300 ms.
    tl2->kill();
    EXPECT_TRUE(child->killed());
    at(4000);
    EXPECT_NEAR(b->x, 30, 1e-9);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, HandlerThatKillsItsOwnTimeline) {
    auto a = box(), b = box();
    int completions = 0;
    auto tl = Timeline::create({.onComplete = [&] { ++completions; }});
    std::weak_ptr<Timeline> weak = tl;
    // The handler captures a weak pointer because a strong one would make the timeline and its
    // child own each other, and the expiry check below could not hold.
    tl->append(Tween::to(a, 0.5, {{"x", 100}}, {.onComplete = [weak] {
                                                    if (auto t = weak.lock()) t->kill();
                                                }}));
    tl->append(Tween::to(b, 0.5, {{"x", 100}}));
    tl->addCallback([&] { ++completions; }, 0.75);
    tl.reset();  // only the engine holds it
    // This step crosses 0.5 s, where the first tween ends and kills the timeline. The second tween
    // was due for the remaining 0.1 s, but its box must not move.
    at(600);
    EXPECT_DOUBLE_EQ(a->x, 100);
    EXPECT_TRUE(weak.expired()) << "a killed timeline is released after the step";
    at(2000);
    EXPECT_DOUBLE_EQ(b->x, 0);
    // Neither the callback at 0.75 nor the completion handler may run after the kill.
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, TimelineCallbacksAndHandlersMayStartOthersDuringAStep) {
    auto a = box(), b = box();
    auto tl = Timeline::create();
    std::shared_ptr<Tween> spawned;
    std::weak_ptr<Timeline> weak = tl;
    tl->append(Tween::to(a, 0.5, {{"x", 100}}, linear()));
    tl->addCallback(
        [&, weak] {
            // appended to the very timeline that is stepping
            if (auto t = weak.lock()) t->append(Tween::to(b, 0.5, {{"x", 100}}, linear()));
        },
        0.25);
    // The step to 300 passes the callback at 0.25, which adds a child while the children are being
    // stepped. It goes after the first tween, from 0.5 to 1.0, and must still play normally.
    at(300);
    EXPECT_DOUBLE_EQ(tl->duration(), 1.0);
    at(1000);
    EXPECT_DOUBLE_EQ(b->x, 100);
}

TEST_F(TweenTest, TimelineRefusesToHoldItself) {
    auto outer = Timeline::create();
    auto inner = Timeline::create();
    outer->append(inner);
    // The outer timeline already contains the inner one, so this would close a loop in which each
    // waits on the other for its time. The check therefore has to look at ancestors as well as at
    // the timeline itself.
    EXPECT_THROW(inner->append(outer), std::invalid_argument);
    EXPECT_THROW(outer->append(outer), std::invalid_argument);
}
