/*
 * Runs tween plugins through the engine to check what a tween and its handler objects owe each
 * other. One plugin here computes a box's position and scale from a pivot, the other only records
 * its turn. A factory registered under a name builds the object when a tween using that name
 * starts; init then reads the start values, and the steps call update once the plain properties
 * are written. Results are read back from the box and from logs kept outside the plugin objects,
 * because the tests never hold those objects themselves.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runtime/tween/TweenFixture.hpp"

using namespace rt;
using tweentest::Box;
using tweentest::TweenTest;

namespace {

/// Scales a box about a fixed point of its parent: {px, py, scale}. Takes
/// over the tween's own x and y, so the box ends exactly where they say
/// while the pivot rule holds on the way.
class ScaleAbout : public TweenPlugin {
public:
    struct Log {
        std::vector<std::string> killed, rounded;
        double alphaSeen = -1;
        int made = 0;
    };
    // One record shared by all instances. It outlives a single test, so SetUp has to clear it or
    // the counts of an earlier test would leak into the next.
    static Log& log() {
        static Log l;
        return l;
    }

    bool init(TweenPluginContext& ctx, const Value& v) override {
        ++log().made;
        // Declining has to happen before anything is declared or taken over, so that a refused
        // value leaves the tween's own x and y untouched.
        if (!v["px"].isNumber()) return false;
        x_ = ctx.property("x");
        y_ = ctx.property("y");
        s_ = ctx.property("scale");
        // Bound only to be read for the log and never declared, so a rounding request for alpha
        // does not reach this plugin.
        alpha_ = ctx.property("alpha");
        px_ = v["px"].asNumber();
        py_ = v["py"].asNumber();
        s0_ = s_.get();
        s1_ = v["scale"].asNumber();
        // The pivot in the box's own unscaled units, which stays constant while the box scales.
        // The start scale is a divisor and must not be zero. With x = -96 at scale 1.2, a pivot at
        // 480 gives 576 / 1.2 = 480.
        lx_ = (px_ - x_.get()) / s0_;
        ly_ = (py_ - y_.get()) / s0_;
        for (const char* n : {"x", "y", "scale"}) ctx.declare(n);
        // takeOver yields the end value the tween itself had for x, or nothing, in which case dx_
        // stays 0. The difference is how far that end lies from where scaling alone would leave
        // the box: 50 - (480 - 480 x 1.2) = 146.
        if (auto x = ctx.takeOver("x")) dx_ = *x - (px_ - lx_ * s1_);
        if (auto y = ctx.takeOver("y")) dy_ = *y - (py_ - ly_ * s1_);
        return true;
    }
    void update(double r) override {
        log().alphaSeen = alpha_.get();
        const double s = s0_ + (s1_ - s0_) * r;
        s_.set(s);
        // The correction grows with r while the pivot term follows the scale. So r = 0 gives the
        // start position and r = 1 the end that was taken over: 480 + 146 - 576 = 50.
        double x = px_ + dx_ * r - lx_ * s, y = py_ + dy_ * r - ly_ * s;
        if (roundX_) x = std::round(x);
        if (driveX_) x_.set(x);
        if (driveY_) y_.set(y);
    }
    // Losing a coordinate only stops its writes. The scale has no such switch and goes on being
    // set.
    void killProps(std::span<const std::string> names) override {
        for (const auto& n : names) {
            log().killed.push_back(n);
            if (n == "x") driveX_ = false;
            if (n == "y") driveY_ = false;
        }
    }
    void roundProps(std::span<const std::string> names) override {
        for (const auto& n : names) {
            log().rounded.push_back(n);
            if (n == "x") roundX_ = true;
        }
    }

private:
    BoundProperty x_, y_, s_, alpha_;
    double px_ = 0, py_ = 0, s0_ = 1, s1_ = 1, lx_ = 0, ly_ = 0, dx_ = 0, dy_ = 0;
    bool driveX_ = true, driveY_ = true, roundX_ = false;
};

class PluginTest : public TweenTest {
protected:
    void SetUp() override {
        TweenTest::SetUp();
        Tween::registerPlugin("scaleAbout", [] { return std::make_unique<ScaleAbout>(); });
        ScaleAbout::log() = {};
    }
    static Value about(double px, double py, double scale) {
        return Value::object({{"px", px}, {"py", py}, {"scale", scale}});
    }
};

}  // namespace

TEST_F(PluginTest, ScalesAboutAPointAndRunsAfterThePlainProperties) {
    auto b = box();
    auto t = Tween::to(b, 1, {{"alpha", 0}, {"scaleAbout", about(480, 270, 1.2)}}, {.ease = Ease::linear()});
    EXPECT_EQ(ScaleAbout::log().made, 0) << "the handler object is made when the tween starts";
    at(500);
    EXPECT_EQ(ScaleAbout::log().made, 1);
    EXPECT_DOUBLE_EQ(ScaleAbout::log().alphaSeen, 0.5) << "the plugin sees this step's plain values";
    EXPECT_DOUBLE_EQ(b->scale, 1.1);
    EXPECT_NEAR(b->x, 480 - 480 * 1.1, 1e-9);
    at(1000);
    EXPECT_NEAR(b->x, -96, 1e-9);
    EXPECT_NEAR(b->y, -54, 1e-9);

    // A second zoom from there about the same point keeps the local pivot.
    Tween::to(b, 1, {{"scaleAbout", about(480, 270, 1.5)}});
    // The new start is x = -96 at scale 1.2, whose local pivot is again 480, so the end is 480 -
    // 480 x 1.5 = -240. The default ease has no effect on the end value.
    at(2000);
    EXPECT_NEAR(b->x, -240, 1e-9);
    EXPECT_NEAR(b->y, -135, 1e-9);
}

TEST_F(PluginTest, TakesOverTheTweensOwnXAndY) {
    auto b = box();
    auto t = Tween::to(b, 1, {{"x", "+=50"}, {"y", 10}, {"scaleAbout", about(480, 270, 1.2)}});
    // One step is enough to start the tween and run init, which moves x and y out of the tween's
    // own list.
    at(1);
    EXPECT_EQ(t->properties(), std::vector<std::string>{"scaleAbout"});
    at(1000);
    EXPECT_NEAR(b->x, 50, 1e-9);
    EXPECT_NEAR(b->y, 10, 1e-9);
    EXPECT_DOUBLE_EQ(b->scale, 1.2);
}

TEST_F(PluginTest, ReceivesRemovalAndRoundingRequestsForDeclaredProperties) {
    auto b = box();
    auto t = Tween::to(b, 1, {{"scaleAbout", about(481, 270, 2)}}, {.ease = Ease::linear(), .round = {"x", "alpha"}});
    at(300);
    EXPECT_EQ(ScaleAbout::log().rounded, std::vector<std::string>{"x"});
    EXPECT_DOUBLE_EQ(b->x, -144);  // 481 - 481 x 1.3 = -144.3

    // A plain x tween that starts later takes x away from the plugin.
    Tween::to(b, 1, {{"x", 0}});
    // The removal comes with the newer tween's start in this step, not with its creation.
    at(400);
    EXPECT_EQ(ScaleAbout::log().killed, std::vector<std::string>{"x"});
    EXPECT_FALSE(t->killed()) << "the plugin still drives y and the scale";

    Tween::killTweensOf(b, {"y"});
    EXPECT_EQ(ScaleAbout::log().killed, (std::vector<std::string>{"x", "y"}));
    // Naming the plugin's own property removes the last entry of the tween, which kills it.
    Tween::killTweensOf(b, {"scaleAbout"});
    EXPECT_TRUE(t->killed());
}

TEST_F(PluginTest, DeclinedValueLeavesTheOtherPropertiesRunning) {
    auto b = box();
    // The value has no px, so init returns false and the scale of 3 is never applied.
    auto t = Tween::to(b, 1, {{"alpha", 0}, {"scaleAbout", Value::object({{"scale", 3}})}}, {.ease = Ease::linear()});
    at(500);
    EXPECT_EQ(t->properties(), std::vector<std::string>{"alpha"});
    EXPECT_DOUBLE_EQ(b->alpha, 0.5);
    EXPECT_DOUBLE_EQ(b->scale, 1);
}

namespace {

/// Writes its value into the box's x and logs its name when it runs.
class Stamp : public TweenPlugin {
public:
    // The vector is held by reference and must outlive every step that runs this plugin.
    Stamp(std::string name, int priority, std::vector<std::string>& order)
        : name_(std::move(name)), priority_(priority), order_(order) {}
    bool init(TweenPluginContext& ctx, const Value& v) override {
        x_ = ctx.property("x");
        value_ = v.asNumber();
        return true;
    }
    void update(double) override {
        order_.push_back(name_);
        x_.set(value_);
    }
    [[nodiscard]] int priority() const override { return priority_; }

private:
    std::string name_;
    int priority_;
    std::vector<std::string>& order_;
    BoundProperty x_;
    double value_ = 0;
};

}  // namespace

TEST_F(PluginTest, PluginsOfOneTweenRunHighestPriorityFirstAndEqualOnesInTheirOrder) {
    std::vector<std::string> order;
    Tween::registerPlugin("last", [&] { return std::make_unique<Stamp>("last", -10, order); });
    Tween::registerPlugin("plainA", [&] { return std::make_unique<Stamp>("plainA", 0, order); });
    Tween::registerPlugin("plainB", [&] { return std::make_unique<Stamp>("plainB", 0, order); });
    auto b = box();
    // The lowest priority is listed first, so running in listed order would leave x at 2 instead
    // of 3.
    Tween::to(b, 1, {{"last", 3}, {"plainA", 1}, {"plainB", 2}});
    at(500);
    EXPECT_EQ(order, (std::vector<std::string>{"plainA", "plainB", "last"}));
    EXPECT_EQ(b->x, 3) << "the lowest priority has the last word";
}
