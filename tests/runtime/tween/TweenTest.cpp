/*
 * Checks the life of a tween from creation through its steps to completion, removal or loss of its
 * target, along with timelines, delayed calls and the global controls. A created tween is entered
 * in the one shared engine; the fixture sets a manual clock and runs one engine step at a time,
 * and the tests then read the box's fields and count handler calls. Time passes only through those
 * steps, so the expected values follow from the clock settings by plain arithmetic. Start values
 * are read and conflicts with older tweens settled when a tween starts, not when it is created,
 * and many tests rest on that gap.
 */
#include <memory>
#include <string>
#include <vector>

#include "runtime/Events.hpp"
#include "runtime/tween/TweenFixture.hpp"

using namespace rt;
using tweentest::Box;
using tweentest::TweenTest;

TEST_F(TweenTest, DefaultEaseTweenAtStartMiddleAndEnd) {
    auto b = box();
    int completed = 0;
    Tween::to(b, 0.35, {{"x", 100}}, {.onComplete = [&] { ++completed; }});
    at(0);
    EXPECT_DOUBLE_EQ(b->x, 0);
    // Half of the time gives 100 x (1 - 0.5 x 0.5) = 75.
    at(175);
    EXPECT_DOUBLE_EQ(b->x, 75);  // quadratic ease-out at half time
    EXPECT_EQ(completed, 0);
    at(350);
    EXPECT_DOUBLE_EQ(b->x, 100);
    EXPECT_EQ(completed, 1);
    at(700);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(TweenEngine::instance().size(), 0u) << "a finished tween leaves the engine";
}

TEST_F(TweenTest, ReverseFromTheMidpointThenPlayForwardAgain) {
    auto b = box();
    int completed = 0, reversedBack = 0;
    auto t = Tween::to(b, 1, {{"x", 100}},
                       {.ease = Ease::linear(),
                        .onComplete = [&] { ++completed; },
                        .onReverseComplete = [&] { ++reversedBack; }});
    at(500);
    EXPECT_DOUBLE_EQ(b->x, 50);
    // Turns round at the current position, so the way back takes the 500 ms already played and not
    // the full second.
    t->reverse();
    at(750);
    EXPECT_DOUBLE_EQ(b->x, 25);
    at(1000);
    EXPECT_DOUBLE_EQ(b->x, 0);
    EXPECT_EQ(reversedBack, 1);
    EXPECT_EQ(completed, 0);
    at(1200);  // resting at the start
    EXPECT_DOUBLE_EQ(b->x, 0);
    // The tween has rested at its start since 1000, and that wait does not count: playing begins
    // at 1200, so 1700 is the halfway point.
    t->play();
    at(1700);
    EXPECT_DOUBLE_EQ(b->x, 50);
    at(2300);
    EXPECT_DOUBLE_EQ(b->x, 100);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ZeroDurationAppliesAtOnceUnlessDelayedOrPaused) {
    auto now = box(), delayed = box(), paused = box();
    int completed = 0;
    // The values and the completion handler are checked without an engine step, since creation
    // alone applies them.
    Tween::to(now, 0, {{"x", 5}, {"visible", false}}, {.onComplete = [&] { ++completed; }});
    EXPECT_DOUBLE_EQ(now->x, 5);
    EXPECT_FALSE(now->visible);
    EXPECT_EQ(completed, 1);

    Tween::to(delayed, 0, {{"x", 5}}, {.delay = 0.2});
    auto p = Tween::to(paused, 0, {{"x", 5}}, {.paused = true});
    EXPECT_DOUBLE_EQ(delayed->x, 0);
    at(190);
    EXPECT_DOUBLE_EQ(delayed->x, 0);
    // A step that lands exactly on the end of the delay is enough for a tween without duration.
    at(200);
    EXPECT_DOUBLE_EQ(delayed->x, 5);
    EXPECT_DOUBLE_EQ(paused->x, 0);
    // Playing does not write the value by itself here; the test runs a step before it looks.
    p->play();
    at(210);
    EXPECT_DOUBLE_EQ(paused->x, 5);
}

TEST_F(TweenTest, DelayReadsStartValuesWhenTheTweenStarts) {
    auto b = box();
    int started = 0;
    Tween::to(b, 1, {{"x", 100}}, {.delay = 0.5, .ease = Ease::linear(), .onStart = [&] { ++started; }});
    at(300);
    b->x = 20;  // moved by someone else before the tween starts
    // The delay ends exactly now, but with no time elapsed the tween has not started and onStart
    // has not run. The start value is read in a later step, giving 20 + 80 x 0.5 = 60 at 1000.
    at(500);
    EXPECT_EQ(started, 0);
    EXPECT_DOUBLE_EQ(b->x, 20);
    at(1000);
    EXPECT_EQ(started, 1);
    EXPECT_DOUBLE_EQ(b->x, 60);
    at(1500);
    EXPECT_DOUBLE_EQ(b->x, 100);
}

TEST_F(TweenTest, StartValuesAppliedAtOnceOrAtStart) {
    // fromTo renders its start values at once by default; with
    // immediateRender off they wait for the delay to pass.
    auto eager = box(7), lazy = box(7);
    Tween::fromTo(eager, 1, {{"x", -50}, {"visible", false}}, {{"x", 50}, {"visible", true}},
                  {.delay = 0.5, .ease = Ease::linear()});
    Tween::fromTo(lazy, 1, {{"x", -50}}, {{"x", 50}}, {.delay = 0.5, .ease = Ease::linear(), .immediateRender = false});
    EXPECT_DOUBLE_EQ(eager->x, -50);
    EXPECT_FALSE(eager->visible);
    EXPECT_DOUBLE_EQ(lazy->x, 7);
    // Half of the way from -50 to 50 is 0 for both. Had the lazy one started from its own 7, it
    // would stand at 28.5.
    at(1000);
    EXPECT_DOUBLE_EQ(eager->x, 0);
    EXPECT_DOUBLE_EQ(lazy->x, 0);
    EXPECT_FALSE(eager->visible) << "a Boolean keeps its start value until completion";
    at(1500);
    EXPECT_TRUE(eager->visible);
    EXPECT_DOUBLE_EQ(eager->x, 50);
}

TEST_F(TweenTest, RelativeValuesAndRounding) {
    auto b = box(10);
    b->y = 100;
    // The relative ends are 10 + 50 = 60 and 100 - 0.5 = 99.5. Rounding applies only to the named
    // x, so y keeps its fractions.
    Tween::to(b, 1, {{"x", "+=50"}, {"y", "-=0.5"}}, {.ease = Ease::linear(), .round = {"x"}});
    at(150);
    EXPECT_DOUBLE_EQ(b->x, 18);  // 17.5 rounds away from zero
    EXPECT_DOUBLE_EQ(b->y, 99.925);
    at(1000);
    EXPECT_DOUBLE_EQ(b->x, 60);
    EXPECT_DOUBLE_EQ(b->y, 99.5);
}

// An unknown name, a text that is no number, a relative value with a trailing unit and a null
// target all throw at the call itself, and none may leave an entry in the engine.
TEST_F(TweenTest, BadPropertiesAndValuesAreRefusedAtCreation) {
    auto b = box();
    EXPECT_THROW(Tween::to(b, 1, {{"width", 3}}), std::invalid_argument);
    EXPECT_THROW(Tween::to(b, 1, {{"x", "fast"}}), std::invalid_argument);
    EXPECT_THROW(Tween::to(b, 1, {{"x", "+=1px"}}), std::invalid_argument);
    EXPECT_THROW(Tween::to(std::shared_ptr<Box>(), 1, {{"x", 1}}), std::invalid_argument);
    EXPECT_EQ(TweenEngine::instance().size(), 0u);
}

TEST_F(TweenTest, KillVersusJumpToTheEnd) {
    // x is expected both right after the action and long after the natural end, so a killed tween
    // must stay at 50 and a completed one must not report twice.
    struct Case {
        const char* label;
        void (*act)(Tween&);
        double x;
        int completions;
    };
    const Case cases[] = {
        {"kill", [](Tween& t) { t.kill(); }, 50, 0},
        {"jump with handler", [](Tween& t) { t.complete(true); }, 100, 1},
        {"jump without handler", [](Tween& t) { t.complete(false); }, 100, 0},
    };
    double start = 0;
    for (const auto& c : cases) {
        // Sets the clock before the tween is created, since its start time counts from there. The
        // cases lie 3000 ms apart so that the clock never runs backwards.
        at(start);
        auto b = box();
        int completions = 0;
        auto t = Tween::to(b, 1, {{"x", 100}}, {.ease = Ease::linear(), .onComplete = [&] { ++completions; }});
        at(start + 500);
        c.act(*t);
        EXPECT_DOUBLE_EQ(b->x, c.x) << c.label;
        at(start + 2000);
        EXPECT_DOUBLE_EQ(b->x, c.x) << c.label;
        EXPECT_EQ(completions, c.completions) << c.label;
        EXPECT_EQ(TweenEngine::instance().size(), 0u) << c.label;
        start += 3000;
    }
}

TEST_F(TweenTest, DurationChangeKeepsTheFractionDone) {
    auto b = box();
    auto t = Tween::to(b, 1, {{"x", 100}}, {.ease = Ease::linear()});
    at(250);
    EXPECT_DOUBLE_EQ(b->x, 25);
    // A quarter is done and stays done, which leaves 0.75 x 3 = 2.25 s. After 1125 ms the progress
    // is 0.25 + 1.125 / 3 = 0.625.
    t->setDuration(3);
    EXPECT_DOUBLE_EQ(t->progress(), 0.25);
    at(250 + 1125);  // half of the remaining 0.75 x 3 s
    EXPECT_DOUBLE_EQ(b->x, 62.5);
    at(250 + 2250);
    EXPECT_DOUBLE_EQ(b->x, 100);
}

TEST_F(TweenTest, TimeScaleSpeedsUpFromWhereItStands) {
    auto b = box();
    auto t = Tween::to(b, 1, {{"x", 100}}, {.ease = Ease::linear()});
    at(250);
    // From here 250 ms of clock time count as 500 ms of the tween, and the remaining 750 ms pass
    // in 375.
    t->setTimeScale(2);
    at(250 + 250);
    EXPECT_DOUBLE_EQ(b->x, 75);
    at(250 + 375);
    EXPECT_DOUBLE_EQ(b->x, 100);
}

TEST_F(TweenTest, PauseHoldsAndResumeContinuesWhereItStood) {
    auto b = box();
    auto t = Tween::to(b, 1, {{"x", 100}}, {.ease = Ease::linear()});
    at(400);
    t->pause();
    at(900);
    EXPECT_DOUBLE_EQ(b->x, 40);
    // The 500 ms spent paused are not made up: 300 ms after resuming, the tween has played 400 +
    // 300 = 700 ms.
    t->resume();
    at(1200);
    EXPECT_DOUBLE_EQ(b->x, 70);
}

TEST_F(TweenTest, CreatedPausedThenRestartedFromItsStart) {
    auto b = box(3);
    int started = 0;
    auto t = Tween::to(b, 1, {{"x", 100}},
                       {.delay = 2, .ease = Ease::linear(), .paused = true, .onStart = [&] { ++started; }});
    at(5000);
    EXPECT_DOUBLE_EQ(b->x, 3);
    // The start value of 3 is read only now, so half time gives 3 + 97 x 0.5 = 51.5.
    t->restart();  // the delay is skipped
    at(5500);
    EXPECT_EQ(started, 1);
    EXPECT_DOUBLE_EQ(b->x, 51.5);
    // Called at 5500, so the two-second delay ends at 7500 and 8000 is half time again. The
    // handler for the start runs a second time.
    t->restart(true);  // start values back at once; the delay is waited again
    EXPECT_DOUBLE_EQ(b->x, 3);
    at(7000);
    EXPECT_DOUBLE_EQ(b->x, 3);
    at(8000);
    EXPECT_EQ(started, 2);
    EXPECT_DOUBLE_EQ(b->x, 51.5);
}

TEST_F(TweenTest, SeekRunsHandlersOnlyWhenAsked) {
    auto b = box();
    int completed = 0;
    auto t = Tween::to(b, 1, {{"x", 100}}, {.ease = Ease::linear(), .onComplete = [&] { ++completed; }});
    // Seeks take seconds of the tween's own time and write the value at once, without an engine
    // step.
    t->seek(0.3);
    EXPECT_DOUBLE_EQ(b->x, 30);
    t->seek(1.0);
    EXPECT_EQ(completed, 0);
    // Moves back from the end first, so that the next seek has to reach it again, this time with
    // handlers.
    t->seek(0.2);
    t->seek(1.0, true);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ReplaceableHandlers) {
    auto b = box();
    std::string log;
    auto t = Tween::to(b, 1, {{"x", 100}}, {.onComplete = [&] { log += "old"; }});
    t->setOnComplete([&] { log += "new"; });
    // The handler is stored in the tween, so a strong pointer inside it would make the tween keep
    // itself alive.
    std::weak_ptr<Tween> weak = t;
    t->setOnStart([&log, weak] {
        log += "start,";
        // Replaces the function that is running at this moment, so the engine must not depend on
        // the stored handler staying unchanged during the call. After the restart no second
        // "start," may appear.
        if (auto self = weak.lock()) self->setOnStart(nullptr);  // a start handler that detaches itself
    });
    at(500);
    t->restart();
    at(1000);
    at(2000);
    EXPECT_EQ(log, "start,new");
}

TEST_F(TweenTest, AutoOverwriteTakesOnlyConflictingPropertiesWhenTheNewerStarts) {
    auto b = box();
    int firstCompleted = 0;
    auto first = Tween::to(b, 1, {{"x", 100}, {"y", 100}},
                           {.ease = Ease::linear(), .onComplete = [&] { ++firstCompleted; }});
    at(500);
    auto second = Tween::to(b, 1, {{"x", 0}}, {.delay = 0.2, .ease = Ease::linear()});
    at(600);
    EXPECT_DOUBLE_EQ(b->x, 60) << "the delayed tween has not started, the first keeps x";
    at(800);  // the second starts from x = 80 and takes x over
    EXPECT_EQ(first->properties(), std::vector<std::string>{"y"});
    // The first tween is stepped before the second, so the second reads 80 as its start. It began
    // at 700, and a tenth of the way down to 0 gives 72; at 1000 it is 80 x 0.7 = 56.
    EXPECT_NEAR(b->x, 72, 1e-9);
    at(1000);
    EXPECT_DOUBLE_EQ(b->y, 100);
    EXPECT_EQ(firstCompleted, 1) << "the first tween keeps its other property and completes";
    EXPECT_NEAR(b->x, 56, 1e-9);

    // A tween that loses every property is killed without completing.
    int thirdCompleted = 0;
    auto third = Tween::to(b, 1, {{"alpha", 0}}, {.onComplete = [&] { ++thirdCompleted; }});
    at(1100);
    // Starts in the step at 1200 and takes the third tween's only property.
    Tween::to(b, 1, {{"alpha", 1}});
    at(1200);
    EXPECT_TRUE(third->killed());
    at(3000);
    EXPECT_EQ(thirdCompleted, 0);
}

TEST_F(TweenTest, WithoutOverwriteBothTweensKeepTheProperty) {
    auto b = box();
    auto first = Tween::to(b, 1, {{"x", 100}});
    at(500);
    // Both now write x, and the older one must still list it after the newer has started.
    Tween::to(b, 1, {{"x", 0}}, {.overwrite = Overwrite::None});
    at(600);
    EXPECT_EQ(first->properties(), std::vector<std::string>{"x"});
}

TEST_F(TweenTest, KillTweensOfATargetOrSomeOfItsProperties) {
    auto a = box(), b = box();
    int completions = 0;
    auto count = [&] { ++completions; };
    auto ax = Tween::to(a, 1, {{"x", 100}, {"y", 100}}, {.ease = Ease::linear(), .onComplete = count});
    auto aAlpha = Tween::to(a, 1, {{"alpha", 0}}, {.ease = Ease::linear(), .onComplete = count});
    auto tl = Timeline::create();
    // The offset of 0.5 s puts the scale tween from 500 to 1500, so it is still halfway when the
    // last kill comes at 1000.
    tl->append(Tween::to(a, 1, {{"scale", 2}}, {.onComplete = count}), 0.5);
    auto bx = Tween::to(b, 1, {{"x", 100}}, {.ease = Ease::linear(), .onComplete = count});
    at(500);

    // One call shortens the tween that has y left and kills the one whose only property was alpha.
    Tween::killTweensOf(a, {"x", "alpha"});
    EXPECT_EQ(ax->properties(), std::vector<std::string>{"y"});
    EXPECT_TRUE(aAlpha->killed());
    at(1000);
    EXPECT_DOUBLE_EQ(a->x, 50);
    EXPECT_DOUBLE_EQ(a->alpha, 0.5);
    EXPECT_DOUBLE_EQ(a->y, 100);
    EXPECT_EQ(completions, 2);  // ax (with y) and bx

    const double scaleAtKill = a->scale;
    EXPECT_GT(scaleAtKill, 1);
    Tween::killTweensOf(a);  // reaches the tween inside the timeline too
    at(3000);
    EXPECT_DOUBLE_EQ(a->scale, scaleAtKill);
    EXPECT_EQ(completions, 2);
    EXPECT_DOUBLE_EQ(b->x, 100);
}

TEST_F(TweenTest, DelayedCallsAreHeldByTheGlobalPauseUnlikePlainDelays) {
    std::string log;
    auto call = Tween::delayedCall(1, [&] { log += "call,"; });
    Delay plain = delay(1000, [&] { log += "delay,"; });
    at(400);
    Tween::pauseAll();
    // Advancing the time source fires plain delays but runs no engine step, so the engine is
    // stepped separately below.
    time.advance(1000);  // fires the plain delay
    at(1400);
    EXPECT_EQ(log, "delay,");
    // The call had waited 400 ms when it was held. The other 600 ms count from the resume at 1400,
    // which makes it due at 2000.
    Tween::resumeAll();
    at(1900);
    EXPECT_EQ(log, "delay,");
    at(2000);
    EXPECT_EQ(log, "delay,call,");
}

TEST_F(TweenTest, GlobalPauseHoldsWhatRunsNowAndSparesWhatComesLater) {
    auto held = box(), later = box(), wasPaused = box();
    Tween::to(held, 1, {{"x", 100}}, {.ease = Ease::linear()});
    auto tl = Timeline::create();
    // The child is held because its timeline is, which shows that the global pause reaches nested
    // tweens.
    tl->append(Tween::to(held, 1, {{"y", 100}}, {.ease = Ease::linear()}));
    auto sleeping = Tween::to(wasPaused, 1, {{"x", 100}}, {.ease = Ease::linear(), .paused = true});
    at(300);
    Tween::pauseAll();
    Tween::to(later, 1, {{"x", 100}}, {.ease = Ease::linear()});  // the pause menu's own transition
    sleeping->play();                                            // played after the pause: runs
    at(800);
    EXPECT_DOUBLE_EQ(held->x, 30);
    EXPECT_DOUBLE_EQ(held->y, 30);
    EXPECT_DOUBLE_EQ(later->x, 50);
    EXPECT_DOUBLE_EQ(wasPaused->x, 50);
    // Resumed at 800 with 300 ms played, so 200 ms later both held values stand at 50.
    Tween::resumeAll();
    at(1000);
    EXPECT_DOUBLE_EQ(held->x, 50) << "continues from where it was held";
    EXPECT_DOUBLE_EQ(held->y, 50);
}

TEST_F(TweenTest, KillAllKillsTweensTimelinesAndDelayedCalls) {
    auto b = box();
    int calls = 0;
    Tween::to(b, 1, {{"x", 100}}, {.onComplete = [&] { ++calls; }});
    Tween::delayedCall(0.5, [&] { ++calls; });
    auto tl = Timeline::create({.paused = true});
    tl->append(Tween::to(b, 1, {{"y", 100}}));
    at(100);
    Tween::killAll();
    EXPECT_TRUE(tl->killed());
    // The timeline was created paused and never moved y, so any change of y would mean this call
    // had revived it.
    tl->play();  // a killed animation stays dead
    at(2000);
    EXPECT_EQ(calls, 0);
    EXPECT_DOUBLE_EQ(b->y, 0);
    EXPECT_EQ(TweenEngine::instance().size(), 0u);
}

TEST_F(TweenTest, TargetDestroyedMidRunDropsItsTweensSilently) {
    auto b = box();
    int completions = 0;
    // Only a weak pointer is kept, so the engine is the only owner and its release can be
    // observed.
    std::weak_ptr<Tween> weak = Tween::to(b, 1, {{"x", 100}}, {.onComplete = [&] { ++completions; }});
    auto tl = Timeline::create();
    tl->append(Tween::to(b, 1, {{"y", 100}}, {.onComplete = [&] { ++completions; }}));
    at(500);
    // This was the last strong reference: the tweens must not own their target, or the box would
    // live on and both would complete.
    b.reset();
    at(600);
    at(2000);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(weak.expired()) << "the dropped tween is released";
    EXPECT_TRUE(tl->children().empty());
}

TEST_F(TweenTest, HandlerThatDestroysItsTargetBeforeTheFirstStep) {
    auto b = box();
    // The handler gets the address of the pointer, since a copy of it would keep the box alive.
    // The target is gone once onStart returns, so it has to be checked again before the first
    // write.
    auto* holder = &b;
    int updates = 0;
    Tween::to(b, 1, {{"x", 100}}, {.onStart = [holder] { holder->reset(); }, .onUpdate = [&] { ++updates; }});
    at(100);  // under AddressSanitizer a write to the freed box would fail here
    at(200);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(TweenEngine::instance().size(), 0u);
}

TEST_F(TweenTest, HandlersMayKillTheirTweenOrStartOthers) {
    auto b = box();
    std::vector<std::shared_ptr<Tween>> started;
    std::weak_ptr<Tween> self;
    int updates = 0;
    auto t = Tween::to(b, 1, {{"x", 100}}, {.ease = Ease::linear(), .onUpdate = [&] {
                                                // The rest of the handler still runs after the kill
                                                // and starts another tween, so the engine has to
                                                // keep the function alive until it returns.
                                                if (++updates == 2)
                                                    if (auto me = self.lock()) me->kill();
                                                started.push_back(Tween::to(b, 1, {{"y", 10.0 * updates}}));
                                            }});
    // Set after creation but before the first step, early enough for the handler to find its own
    // tween.
    self = t;
    t.reset();  // the engine is the only owner now
    at(100);
    at(200);
    at(300);
    EXPECT_EQ(updates, 2);
    EXPECT_DOUBLE_EQ(b->x, 20);
    EXPECT_EQ(started.size(), 2u);
    EXPECT_TRUE(self.expired());
    // The second y tween took y over from the first, so its end of 20 counts.
    at(2000);
    EXPECT_DOUBLE_EQ(b->y, 20);
}

namespace {

struct Node : EventDispatcher {
    double x = 0;
};
struct Card : Node {
    double lift = 0;
};

}  // namespace

TEST_F(TweenTest, PropertiesRegisteredOnABaseServeDerivedDispatchers) {
    // Registrations last for the whole process, so they are made just once even if the test is
    // repeated.
    static bool registered = false;
    if (!registered) {
        registered = true;
        TweenProperties::define<Node>("x", &Node::x);
        // The setter doubles its value so that the result shows the write went through it: the end
        // value 1 arrives as 2.
        TweenProperties::define<Card>(
            "lift", [](const Card& c) { return c.lift; }, [](Card& c, double v) { c.lift = v * 2; });
    }
    auto card = std::make_shared<Card>();
    std::shared_ptr<Node> asNode = card;
    // The pointer's type is Node, yet lift is found because the lookup goes by the real type of
    // the object. A plain Node has no such property and throws below.
    Tween::to(asNode, 1, {{"x", 10}, {"lift", 1}}, {.ease = Ease::linear()});
    at(1000);
    EXPECT_DOUBLE_EQ(card->x, 10);
    EXPECT_DOUBLE_EQ(card->lift, 2);

    auto t = Tween::to(card, 1, {{"x", 0}});
    Tween::killTweensOf(asNode);  // the same object through another type
    EXPECT_TRUE(t->killed());
    EXPECT_THROW(Tween::to(std::make_shared<Node>(), 1, {{"lift", 1}}), std::invalid_argument);
}
