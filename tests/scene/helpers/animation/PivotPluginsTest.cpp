// The pivot tween properties "canvasAroundPoint" and "canvasAroundCenter":
// a target scaled, turned and moved while one point of it keeps its place
// in its parent (or travels where it is told), on the real tween engine.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "runtime/Time.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/tween/DisplayTweens.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/SceneFixture.hpp"
#include "scene/helpers/animation/CanvasAroundCenterPlugin.hpp"
#include "scene/helpers/animation/CanvasAroundPointPlugin.hpp"

using namespace korvelo::scene;
using namespace korvelo::scene::testing;

namespace {

// Puts a target into a parent and lets the tests step the clock by hand. The parent matters
// because the pivot keeps its place in the parent's coordinates; a target taken out of it gets no
// correction.
struct PivotPlugins : SceneTest {
    std::shared_ptr<rt::Sprite> parent = rt::make<rt::Sprite>();
    std::shared_ptr<rt::Sprite> target = rt::make<rt::Sprite>();

    // The base set-up goes first. Registration has to come before a test builds a tween naming
    // these properties, and 1000 is the zero from which at() counts.
    void SetUp() override {
        SceneTest::SetUp();
        CanvasAroundPointPlugin::registerPlugins();
        parent->addChild(target);
        time.clock().set(1000);
    }
    /// Moves the clock to `ms` after the start and runs one engine step.
    void at(double ms) {
        // The time is counted from the set-up, not from the previous call. A one-second tween
        // built after at(1000) therefore ends at at(2000).
        time.clock().set(1000 + ms);
        rt::TweenEngine::instance().update();
    }

    static rt::Value point(double x, double y) { return rt::Value::object({{"x", x}, {"y", y}}); }
    /// Where a local point of the target stands in its parent.
    [[nodiscard]] rt::Point inParent(rt::Point local) const { return target->transformationMatrix().apply(local); }
};

void expectNear(rt::Point got, rt::Point want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

}  // namespace

// The target starts unmoved and unscaled, so its own coordinates equal its parent's. That is why
// the parent point and the local point must lead to the same numbers, as must one scale and a pair
// of equal ones.
TEST_F(PivotPlugins, ScaleAboutAParentPointEndsAtTheWorkedPositionsAndHoldsThePivotOnTheWay) {
    struct Case {
        const char* name;
        rt::Value value;
    };
    for (const Case& c : {Case{"parent point", rt::Value::object({{"point", point(480, 270)}, {"scale", 1.2}})},
                          Case{"local point", rt::Value::object({{"point", point(480, 270)}, {"pointIsLocal", true},
                                                                 {"scaleX", 1.2}, {"scaleY", 1.2}})}}) {
        SCOPED_TRACE(c.name);
        // Drops the tweens of the previous case and puts the clock back, so that at(0) is again
        // the start.
        rt::TweenEngine::instance().reset();
        time.clock().set(1000);
        target->setPosition(0, 0);
        target->setScale(1);
        rt::Tween::to(target, 1, {{CanvasAroundPointPlugin::NAME, c.value}});
        at(0);
        at(400);
        // This tween runs on the default ease, so the scale is just bounded half-way through,
        // while the pivot must be exact at whatever scale is reached.
        EXPECT_GT(target->scaleX(), 1);
        EXPECT_LT(target->scaleX(), 1.2);
        expectNear(inParent({480, 270}), {480, 270}, "the pivot keeps its place mid-way");
        at(1000);
        EXPECT_DOUBLE_EQ(target->scaleX(), 1.2);
        EXPECT_DOUBLE_EQ(target->scaleY(), 1.2);
        expectNear({target->x(), target->y()}, {-96, -54}, "(480 − 1.2 · 480, 270 − 1.2 · 270)");
    }

    // From there, about the same parent point: the local pivot is still
    // (480, 270).
    rt::Tween::to(target, 1, {{CanvasAroundPointPlugin::NAME, rt::Value::object({{"point", point(480, 270)}, {"scale", 1.5}})}});
    // Repeats the current time to start the tween just built. The local pivot is ((480 + 96) /
    // 1.2, (270 + 54) / 1.2) = (480, 270), so the end is 480 − 1.5 · 480 = −240 and 270 − 1.5 ·
    // 270 = −135.
    at(1000);
    at(2000);
    expectNear({target->x(), target->y()}, {-240, -135}, "second zoom");
}

TEST_F(PivotPlugins, ATargetWithoutAParentGetsItsValuesButNoCorrectionUntilItHasOneAgain) {
    rt::Tween::to(target, 1, {{CanvasAroundPointPlugin::NAME, rt::Value::object({{"point", point(480, 270)}, {"scale", 2}})}},
                  {.ease = rt::Ease::linear()});
    at(0);
    at(250);
    // The scale is 1.25 here, which puts the target at (480 − 600, 270 − 337.5) = (−120, −67.5).
    const rt::Point before{target->x(), target->y()};
    parent->removeChild(target);
    at(500);
    EXPECT_DOUBLE_EQ(target->scaleX(), 1.5) << "the values keep coming";
    expectNear({target->x(), target->y()}, before, "no correction without a parent");
    parent->addChild(target);
    // One step makes up for those missed: at scale 1.75, x goes from −120 straight to 480 − 840 =
    // −360.
    at(750);
    EXPECT_DOUBLE_EQ(target->scaleX(), 1.75);
    expectNear(inParent({480, 270}), {480, 270}, "corrected again once back");
}

TEST_F(PivotPlugins, ShowGoingToZeroLeavesACellVisibleUntilTheLastUpdate) {
    auto s = show(sceneXml(cell("front", 0, column("a", layer("l", container("k", picture("crate")))))));
    auto cellView = s->cells()[0]->view();
    rt::Tween::to(cellView, 0.5, {{CanvasAroundPointPlugin::NAME, rt::Value::object({{"point", point(480, 270)}, {"show", 0}})}});
    at(0);
    // The last sample lies 1 ms before the end of the 0.5 s tween: however small show has become,
    // the cell must still be visible.
    for (double ms : {100.0, 300.0, 499.0}) {
        at(ms);
        EXPECT_GT(cellView->show(), 0) << ms;
        // The qualified call reads the base class's own answer, so an override in the cell view's
        // class would be bypassed.
        EXPECT_TRUE(cellView->rt::DisplayObject::visible()) << ms;
    }
    at(500);
    EXPECT_EQ(cellView->show(), 0);
    EXPECT_FALSE(cellView->rt::DisplayObject::visible());
}

// Beside the pivot property, x and y are end positions of the target, the relative ones counted
// from its start at 0. A coordinate not asked for ends where the pivot rule puts it: the first
// case leaves y at 270 − 324 = −54.
TEST_F(PivotPlugins, TheTweensOwnCoordinatesAreTakenOverSoTheTargetEndsExactlyThere) {
    struct Case {
        const char* name;
        rt::Object vars;
        rt::Point end;
    };
    const rt::Value about = rt::Value::object({{"point", point(480, 270)}, {"scale", 1.2}});
    for (const Case& c : {Case{"relative x", {{CanvasAroundPointPlugin::NAME, about}, {"x", "+=50"}}, {50, -54}},
                          Case{"both, the plugin first", {{CanvasAroundPointPlugin::NAME, about}, {"x", 7}, {"y", "-=3"}}, {7, -3}}}) {
        SCOPED_TRACE(c.name);
        rt::TweenEngine::instance().reset();
        time.clock().set(1000);
        target->setPosition(0, 0);
        target->setScale(1);
        auto tween = rt::Tween::to(target, 1, c.vars, {.ease = rt::Ease::linear()});
        at(0);
        at(500);
        EXPECT_EQ(tween->properties(), std::vector<std::string>{CanvasAroundPointPlugin::NAME})
            << "x and y are no plain properties of the tween any more";
        // The pivot travels in a straight line from (480, 270) by what the
        // tween asked beyond the pivot rule; the rule holds on the way.
        const rt::Point travel{c.end.x + 96, c.end.y + 54};
        // In the first case the travel is (50 + 96, −54 + 54) = (146, 0), so the pivot stands at
        // (553, 270) half-way. In the second it is (103, 51), which gives (531.5, 295.5).
        expectNear(inParent({480, 270}), {480 + travel.x / 2, 270 + travel.y / 2}, "half-way");
        at(1000);
        expectNear({target->x(), target->y()}, c.end, "end");
        EXPECT_DOUBLE_EQ(target->scaleX(), 1.2);
    }
}

// Inside the property's value, x and y send the pivot somewhere, unlike the tween's own x and y,
// which place the target.
TEST_F(PivotPlugins, ThePivotCanTravelAndTheRotationTurnsTheShortWay) {
    const double pi = std::numbers::pi;
    // From 0.9π to −0.9π the short way is 0.2π onwards through π; the other way would be 1.8π back
    // through 0.
    target->setRotation(0.9 * pi);
    // Worked out before the tween moves anything. The target is already turned, so the local pivot
    // is not (100, 50) and has to come from the inverted matrix.
    const rt::Point local = target->transformationMatrix().inverted().apply({100, 50});
    rt::Tween::to(target, 1,
                  {{CanvasAroundPointPlugin::NAME,
                    rt::Value::object({{"point", point(100, 50)}, {"x", "+=40"}, {"y", 90},
                                       {"shortRotation", rt::Value::object({{"rotation", -0.9 * pi}})}})}},
                  {.ease = rt::Ease::linear()});
    at(0);
    at(500);
    EXPECT_NEAR(std::cos(target->rotation()), -1, 1e-9) << "through π, not through 0";
    expectNear(inParent(local), {120, 70}, "the pivot half-way along its travel");
    at(1000);
    EXPECT_NEAR(target->rotation(), -0.9 * pi, 1e-9);
    expectNear(inParent(local), {140, 90}, "the pivot where it was sent");
}

TEST_F(PivotPlugins, ItRunsAfterTheTweensOtherPluginsWhateverTheirOrder) {
    // The runtime's own short rotation turns the target in the same tween,
    // named after the pivot property: the pivot still holds at every step.
    rt::Tween::to(target, 1,
                  {{CanvasAroundPointPlugin::NAME, rt::Value::object({{"point", point(300, 200)}, {"scale", 1.5}})},
                   {rt::SHORT_ROTATION_PLUGIN, rt::Value::object({{"rotation", 1.0}})}});
    // Were the position corrected before the other plugin turned the target in the same step, the
    // pivot would be off at 300 and 700 ms, while the angle is still changing.
    for (double ms : {0.0, 300.0, 700.0, 1000.0}) {
        at(ms);
        expectNear(inParent({300, 200}), {300, 200}, "pivot");
    }
    EXPECT_NEAR(target->rotation(), 1, 1e-9);
}

// Takes one tween apart piece by piece: x goes to a later tween, rotation and alpha are removed by
// name, and a new pivot tween ends what is left.
TEST_F(PivotPlugins, LaterTweensTakeTheDeclaredNamesAwayAndRemovalsReachThePlugin) {
    auto zoom = rt::Tween::to(target, 1,
                              {{CanvasAroundPointPlugin::NAME,
                                rt::Value::object({{"point", point(480, 270)}, {"scale", 2}, {"alpha", 0},
                                                   {"shortRotation", rt::Value::object({{"rotation", 1.0}})}})}},
                              {.ease = rt::Ease::linear()});
    at(0);
    at(200);
    // A later tween of the target's x: the plugin stops correcting x, not y.
    rt::Tween::to(target, 0, {{"x", 10}});
    at(400);
    EXPECT_EQ(target->x(), 10) << "x is the later tween's alone";
    EXPECT_NEAR(inParent({480, 270}).y, 270, 1e-9) << "y still follows the pivot";
    EXPECT_FALSE(zoom->killed());

    // These names are declared inside the pivot property's value, so the removal has to reach into
    // the plugin and drop just those parts.
    rt::Tween::killTweensOf(target, {"rotation", "alpha"});
    // Read after the removal, at 400 ms. Parts still running would change both values in the next
    // 200 ms.
    const double rotation = target->rotation(), alpha = target->alpha();
    at(600);
    EXPECT_EQ(target->rotation(), rotation) << "the short-rotation part is gone with its angle";
    EXPECT_EQ(target->alpha(), alpha);
    EXPECT_DOUBLE_EQ(target->scaleX(), 1.6) << "the scale goes on";

    // A new pivot tween of the same target takes over everything.
    rt::Tween::to(target, 1, {{CanvasAroundPointPlugin::NAME, rt::Value::object({{"point", point(0, 0)}, {"scale", 1}})}});
    // The new tween was built at 600 ms and gets its first update here, while the old one would
    // have run until 1000 ms.
    at(650);
    EXPECT_TRUE(zoom->killed());
}

// Neither coordinate stands among the tween's own values, yet the rounding asked for them applies
// to the positions the plugin computes.
TEST_F(PivotPlugins, RoundingAskedForBothCoordinatesRoundsBoth) {
    rt::Tween::to(target, 1, {{CanvasAroundPointPlugin::NAME, rt::Value::object({{"point", point(481, 271)}, {"scale", 2}})}},
                  {.ease = rt::Ease::linear(), .round = {"x", "y"}});
    at(0);
    at(300);
    EXPECT_EQ(target->x(), -144) << "481 − 481 · 1.3 = −144.3";
    EXPECT_EQ(target->y(), -81) << "271 − 271 · 1.3 = −81.3";
    // At scale 1.5 both results are exact halves, such as 481 − 721.5 = −240.5. Rounding halves
    // upwards would give −240 and −135 instead.
    at(500);
    EXPECT_EQ(target->x(), -241) << "−240.5, half away from 0";
    EXPECT_EQ(target->y(), -136) << "−135.5, half away from 0";
}

// A scale alone is not enough: the property drops out of the tween's list and the scale stays at 1
// instead of moving towards 3, while alpha reaches its half-way value as usual.
TEST_F(PivotPlugins, WithoutAPointThePropertyIsDeclinedAndTheRestOfTheTweenRuns) {
    auto tween = rt::Tween::to(target, 1, {{"alpha", 0}, {CanvasAroundPointPlugin::NAME, rt::Value::object({{"scale", 3}})}},
                               {.ease = rt::Ease::linear()});
    at(0);
    at(500);
    EXPECT_EQ(tween->properties(), std::vector<std::string>{"alpha"});
    EXPECT_DOUBLE_EQ(target->alpha(), 0.5);
    EXPECT_EQ(target->scaleX(), 1);
}

TEST_F(PivotPlugins, CanvasAroundCenterTurnsAboutTheCentreOfTheTargetsOwnBoundsWhateverPointSays) {
    auto box = rt::make<rt::Quad>(200, 100);
    // The box covers (20, 40) to (220, 140) in the target, so its centre is (120, 90) there and
    // (170, 150) in the parent.
    box->setPosition(20, 40);
    target->addChild(box);
    target->setPosition(50, 60);
    rt::Tween::to(target, 1,
                  {{CanvasAroundCenterPlugin::NAME, rt::Value::object({{"point", point(0, 0)}, {"scale", 0.5}})}});
    at(0);
    at(1000);
    EXPECT_DOUBLE_EQ(target->scaleX(), 0.5);
    // At scale 0.5 the target must stand at (170 − 60, 150 − 45) = (110, 105). Had the given point
    // (0, 0) counted, it would stand at (25, 30).
    expectNear(inParent({120, 90}), {50 + 120, 60 + 90}, "the centre of (20, 40, 200, 100) kept its place");
}
