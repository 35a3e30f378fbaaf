/*
 * Runs one-second tweens on display objects and checks the values partway and at the end. Each
 * fixture test moves a clock with at(), which takes milliseconds counted from the start of the
 * test, so a tween made after at(1000) runs from 1000 to 2000. A later tween picks up the state
 * the earlier one left, so the order of at() calls and new tweens matters. The angle arithmetic
 * behind the short rotation plugin is also checked alone, without a clock.
 */
#include <cmath>
#include <numbers>

#include "runtime/display/Shapes.hpp"
#include "runtime/tween/DisplayTweens.hpp"
#include "runtime/tween/TweenFixture.hpp"

using namespace rt;
using tweentest::TweenTest;

namespace {

// Linear progress lets expected values be worked out by hand: start plus elapsed fraction times
// distance.
TweenOptions linear() {
    TweenOptions o;
    o.ease = Ease::linear();
    return o;
}

}  // namespace

TEST_F(TweenTest, DisplayObjectPropertiesServeEverySubclass) {
    auto parent = make<Sprite>();
    auto quad = make<Quad>(100, 50);
    parent->addChild(quad);
    // The tween gets a pointer to the base class, so the property names must resolve without
    // knowing that the object is a Quad.
    std::shared_ptr<DisplayObject> asBase = quad;
    Tween::to(asBase, 1,
              {{"x", 10}, {"y", -20}, {"scaleX", 2}, {"scaleY", 3}, {"rotation", std::numbers::pi / 2},
               {"alpha", 0.5}, {"brightness", 1.25}, {"saturation", 0}, {"pivotX", 4}},
              linear());
    Tween::to(parent, 1, {{"scale", 0.5}, {"visible", false}, {"touchable", false}}, linear());
    at(500);
    EXPECT_DOUBLE_EQ(quad->x(), 5);
    EXPECT_DOUBLE_EQ(quad->scaleY(), 2);
    EXPECT_DOUBLE_EQ(quad->alpha(), 0.75);
    // The quad has had no filter set, so tweening brightness and saturation has to create one.
    // Both start from 1: halfway to 1.25 is 1.125, and halfway to 0 is 0.5.
    ASSERT_TRUE(quad->filter().has_value());
    EXPECT_DOUBLE_EQ(quad->filter()->brightness, 1.125);
    EXPECT_DOUBLE_EQ(quad->filter()->saturation, 0.5);
    // Booleans have no halfway value: visible keeps its old value during the tween and switches at
    // the end.
    EXPECT_TRUE(parent->visible());
    EXPECT_DOUBLE_EQ(parent->scaleX(), 0.75);
    EXPECT_DOUBLE_EQ(parent->scaleY(), 0.75);
    at(1000);
    EXPECT_DOUBLE_EQ(quad->y(), -20);
    EXPECT_DOUBLE_EQ(quad->rotation(), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(quad->pivotX(), 4);
    EXPECT_FALSE(parent->visible());
    EXPECT_FALSE(parent->touchable());
}

TEST_F(TweenTest, WidthAndAutoAlphaOfADisplayObject) {
    auto quad = make<Quad>(100, 50);
    // Width is reached through the scale: halfway from 100 to 300 is 200, which on a quad 100 wide
    // means scaleX 2.
    Tween::to(quad, 1, {{"width", 300}, {"autoAlpha", 0}}, linear());
    at(500);
    EXPECT_DOUBLE_EQ(quad->width(), 200);
    EXPECT_DOUBLE_EQ(quad->scaleX(), 2);
    EXPECT_TRUE(quad->visible());
    at(1000);
    EXPECT_DOUBLE_EQ(quad->alpha(), 0);
    EXPECT_FALSE(quad->visible()) << "autoAlpha hides at 0";
    // This tween starts from the hidden state left at 1000, so it must show the quad again as soon
    // as alpha rises above 0.
    Tween::to(quad, 1, {{"autoAlpha", 1}}, linear());
    at(1100);
    EXPECT_TRUE(quad->visible());
    EXPECT_NEAR(quad->alpha(), 0.1, 1e-12);
}

TEST_F(TweenTest, TintTowardsAColourAndBackOut) {
    auto quad = make<Quad>(10, 10);
    Tween::to(quad, 1, {{TINT_PLUGIN, 0xFF0000}}, linear());
    at(500);
    ASSERT_TRUE(quad->filter().has_value());
    EXPECT_EQ(quad->filter()->tintColor, 0xFF0000u) << "from no tint only the amount moves";
    EXPECT_DOUBLE_EQ(quad->filter()->tintAmount, 0.5);
    at(1000);
    Tween::to(quad, 1, {{TINT_PLUGIN, 0x0000FF}}, linear());
    at(1500);
    // With a tint already in place the colour itself is blended by channel: red falls and blue
    // rises to 127.5, rounded to 0x80, while the amount stays at 1.
    EXPECT_EQ(quad->filter()->tintColor, 0x800080u);
    EXPECT_DOUBLE_EQ(quad->filter()->tintAmount, 1);
    at(2000);
    // A null tint fades only the amount, keeping the last colour. A quarter of the way from 1 to 0
    // leaves 0.75.
    Tween::to(quad, 1, {{TINT_PLUGIN, nullptr}}, linear());
    at(2250);
    EXPECT_EQ(quad->filter()->tintColor, 0x0000FFu);
    EXPECT_DOUBLE_EQ(quad->filter()->tintAmount, 0.75);
}

TEST_F(TweenTest, RotationAboutAFixedPoint) {
    auto parent = make<Sprite>();
    auto quad = make<Quad>(100, 100);
    parent->addChild(quad);
    auto around = Value::object({{"point", Value::object({{"x", 50}, {"y", 50}})}, {"rotation", std::numbers::pi / 2}});
    Tween::to(quad, 1, {{TRANSFORM_AROUND_POINT_PLUGIN, around}}, linear());
    for (double t : {250.0, 500.0, 1000.0}) {
        at(t);
        // The matrix maps the quad's own centre into its parent. It must stay at (50, 50) during
        // the turn as well as at its end, so x and y have to follow the angle at each step.
        Point centre = quad->transformationMatrix().apply(50, 50);
        EXPECT_NEAR(centre.x, 50, 1e-9) << t;
        EXPECT_NEAR(centre.y, 50, 1e-9) << t;
    }
    // A quarter turn about (50, 50) carries the quad's origin from (0, 0) to (100, 0), hence the
    // expected x and y.
    EXPECT_NEAR(quad->rotation(), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(quad->x(), 100, 1e-9);
    EXPECT_NEAR(quad->y(), 0, 1e-9);

    // A plain x tween that starts later takes x away from the point rule.
    auto back = Value::object({{"point", Value::object({{"x", 50}, {"y", 50}})}, {"rotation", 0}});
    Tween::to(quad, 1, {{TRANSFORM_AROUND_POINT_PLUGIN, back}}, linear());
    at(1100);
    Tween::to(quad, 1, {{"x", 0}}, linear());
    at(2100);
    EXPECT_NEAR(quad->x(), 0, 1e-9);
    EXPECT_NEAR(quad->rotation(), 0, 1e-12);
}

// The delta is the raw difference with whole turns removed, kept above -pi and up to pi inclusive.
// From 0.9 pi to -0.9 pi the raw -1.8 pi becomes 0.2 pi.
TEST(ShortRotation, TurnsTheShorterWayRound) {
    constexpr double pi = std::numbers::pi;
    struct Case {
        double from, to, delta;
    };
    const Case cases[] = {
        {0, pi / 2, pi / 2},
        {0, 3 * pi / 2, -pi / 2},
        {pi * 0.9, -pi * 0.9, pi * 0.2},
        {-pi * 0.9, pi * 0.9, -pi * 0.2},
        {0, 4 * pi + 0.1, 0.1},
        {0, pi, pi},
        {0, -pi, pi},  // half a turn either way: the positive one
    };
    for (const auto& c : cases) EXPECT_NEAR(shortRotationDelta(c.from, c.to), c.delta, 1e-12) << c.from << " to " << c.to;
}

TEST_F(TweenTest, ShortRotationPluginOnADisplayObject) {
    constexpr double pi = std::numbers::pi;
    auto quad = make<Quad>(10, 10);
    quad->setRotation(pi * 0.9);
    auto t = Tween::to(quad, 1, {{SHORT_ROTATION_PLUGIN, Value::object({{"rotation", -pi * 0.9}})}}, linear());
    at(250);
    EXPECT_NEAR(quad->rotation(), pi * 0.95, 1e-12) << "through half a turn, not back across 0";
    // The turn adds 0.2 pi to 0.9 pi, and the resulting 1.1 pi has to read back as the equivalent
    // -0.9 pi.
    at(1000);
    EXPECT_NEAR(quad->rotation(), -pi * 0.9, 1e-12);

    quad->setRotation(0);
    auto u = Tween::to(quad, 1, {{SHORT_ROTATION_PLUGIN, Value::object({{"rotation", 1.0}})}}, linear());
    at(1100);
    // Killing by property name must reach the angle inside the plugin's value. A tenth of the way
    // to 1.0 the angle is 0.1, and it stays there.
    Tween::killTweensOf(quad, {"rotation"});
    EXPECT_FALSE(u->killed()) << "the plugin itself stays";
    at(2000);
    EXPECT_NEAR(quad->rotation(), 0.1, 1e-12) << "a removed angle stops where it was";
}
