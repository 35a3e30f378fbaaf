// Many animations driven through the frame loop while handlers kill,
// restart, reparent and destroy targets at random. Under the sanitizers any
// use of a freed animation or target fails the run; the checks below make
// sure the engine settles into a consistent state.

#include <memory>
#include <vector>

#include "runtime/FrameLoop.hpp"
#include "runtime/Random.hpp"
#include "runtime/tween/TweenFixture.hpp"

using namespace rt;
using tweentest::Box;
using tweentest::TweenTest;

// Nothing here calls the engine's update directly: a frame step alone has to move the box and
// release the finished tween.
TEST_F(TweenTest, FrameLoopDrivesTheEngine) {
    auto b = box();
    Tween::to(b, 1, {{"x", 100}}, {.ease = Ease::linear()});
    time.clock().set(400);
    FrameLoop::instance().step();
    EXPECT_DOUBLE_EQ(b->x, 40);
    time.clock().set(1000);
    FrameLoop::instance().step();
    EXPECT_DOUBLE_EQ(b->x, 100);
    EXPECT_EQ(TweenEngine::instance().size(), 0u);
}

TEST_F(TweenTest, RandomControlFromHandlersLeavesTheEngineConsistent) {
    // A fixed seed makes the random sequence, and with it a failing run, repeatable.
    seedRandom(20261227);
    std::vector<std::shared_ptr<Box>> boxes;
    for (int i = 0; i < 12; ++i) boxes.push_back(box());
    // Weak references, so that the test itself keeps no tween alive and the last check can tell
    // whether something else still does.
    std::vector<std::weak_ptr<Animation>> made;
    std::vector<std::shared_ptr<Timeline>> timelines;
    const char* props[] = {"x", "y", "alpha", "scale"};

    // Gives an index from 0 to n - 1, provided random01 stays below 1. Callers must make sure that
    // n is not zero.
    auto pick = [](std::size_t n) { return static_cast<std::size_t>(random01() * static_cast<double>(n)); };
    std::function<void()> chaos = [&] {
        switch (pick(8)) {
            case 0:
                if (!made.empty())
                    if (auto a = made[pick(made.size())].lock()) a->kill();
                break;
            case 1:
                if (!made.empty())
                    if (auto a = made[pick(made.size())].lock()) a->restart();
                break;
            case 2:
                if (!made.empty())
                    if (auto a = made[pick(made.size())].lock()) a->reverse();
                break;
            // The vector held the test's only strong reference, so tweens still running on the old
            // box lose their target in the middle of a step.
            case 3: boxes[pick(boxes.size())] = box(); break;  // the old box goes away
            case 4: Tween::killTweensOf(boxes[pick(boxes.size())], {props[pick(4)]}); break;
            case 5:
                // The timelines are in made as well, so the pick may be the very timeline it is
                // appended to. A refusal by exception is an accepted outcome here.
                if (!timelines.empty() && !made.empty())
                    if (auto a = made[pick(made.size())].lock()) try {
                            timelines[pick(timelines.size())]->append(a, -0.1);
                        } catch (const std::invalid_argument&) {
                        }
                break;
            case 6:
                // When the handler is asked for, it is chaos again, so one random action can set
                // off another.
                if (!made.empty())
                    if (auto a = made[pick(made.size())].lock()) a->complete(random01() < 0.5);
                break;
            default: break;
        }
    };

    for (int frame = 0; frame < 400; ++frame) {
        for (int k = 0; k < 3; ++k) {
            auto& b = boxes[pick(boxes.size())];
            TweenOptions o;
            o.delay = random01() * 0.2;
            // Captures chaos by reference, which works because chaos is declared outside the loop
            // and outlives the tweens' steps.
            o.onUpdate = [&] {
                if (random01() < 0.02) chaos();
            };
            o.onComplete = chaos;
            auto t = Tween::to(b, random01() * 0.5, {{props[pick(4)], random01() * 100}}, o);
            made.push_back(t);
        }
        if (frame % 25 == 0) {
            auto tl = Timeline::create({.autoRemoveChildren = random01() < 0.5, .onComplete = chaos});
            timelines.push_back(tl);
            made.push_back(tl);
        }
        // Each pause lasts 30 frames, or 480 ms. Tweens made meanwhile still run, so held and
        // running ones mix.
        if (frame % 60 == 0) Tween::pauseAll();
        if (frame % 60 == 30) Tween::resumeAll();
        time.clock().advance(16);
        FrameLoop::instance().step();
    }
    Tween::resumeAll();
    // The timelines are owned here and may hold finished children, so they have to be killed and
    // let go before the weak references can expire.
    for (auto& tl : timelines) tl->kill();
    timelines.clear();
    // A single step far past the longest delay plus duration, 0.2 + 0.5 s, has to finish all that
    // is left.
    time.clock().advance(10000);
    FrameLoop::instance().step();
    EXPECT_EQ(TweenEngine::instance().size(), 0u);
    for (auto& w : made) EXPECT_TRUE(w.expired()) << "nothing is held once everything has finished or died";
}
