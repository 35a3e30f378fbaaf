// Placement expressions on the perspective grid.

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Trace.hpp"
#include "runtime/display/Shapes.hpp"
#include "scene/models/utils/PhiLayout.hpp"

using namespace korvelo;
using scene::PhiLayout;
using scene::PhiMatrix;

namespace {

db::LayoutData record(rt::Value x, rt::Value y, int orgin = 0, rt::Value pivotX = "left", rt::Value pivotY = "top") {
    db::LayoutData d;
    d.x = std::move(x);
    d.y = std::move(y);
    d.orgin = orgin;
    d.pivotX = std::move(pivotX);
    d.pivotY = std::move(pivotY);
    return d;
}

/// A placed sprite holding a w × h box.
struct Placed {
    std::shared_ptr<rt::Sprite> target = rt::make<rt::Sprite>();
    PhiLayout layout;
    Placed(const db::LayoutData& d, double w = 100, double h = 200) : layout(PhiMatrix::getInstance(), d) {
        target->addChild(rt::make<rt::Quad>(w, h));
        layout.setTarget(target);
    }
    void at(int phiIndex) {
        layout.phiIndex = phiIndex;
        layout.invalidate();
    }
};

}  // namespace

TEST(PhiLayout, PositionsFromAnchorsOnTheDepthOfThePlane) {
    struct Case {
        const char* axis;
        rt::Value expression;
        int orgin, phiIndex;
        double expected;
    };
    const Case cases[] = {
        {"y", "bottom+=122", 0, 1, 608},     {"y", "bottom+=122", 1, 3, 569},   {"x", "right-=175", 0, 0, 785},
        {"x", "right-=175", 0, 2, 719},      {"y", "stageBottom-=40", 0, 0, 500}, {"y", "stageBottom-=40", 0, 3, 500},
        {"y", "stageCenter+=10", 0, 2, 280}, {"x", "stageRight-=20", 0, 4, 940},  {"x", "stageLeft+=24", 2, 0, 24},
        {"x", "stageCenter", 0, 1, 480},     {"x", "left+=100", 0, 0, 100},      {"x", "left+=100", 0, 1, 150},
        {"y", "top+=30", 3, 3, 103},         {"y", "center-=50", 0, 1, 226},     {"x", "center+=100", 1, 1, 580},
        {"x", -200.0, 0, 0, -200},           {"x", -200.0, 0, 5, -200},          {"x", "-200", 2, 4, -200},
        {"x", "12.75", 0, 1, 12},
    };
    for (const Case& c : cases) {
        const bool horizontal = std::string(c.axis) == "x";
        Placed p(record(horizontal ? c.expression : rt::Value(0.0), horizontal ? rt::Value(0.0) : c.expression, c.orgin));
        p.at(c.phiIndex);
        const double got = horizontal ? p.target->x() : p.target->y();
        EXPECT_EQ(got, c.expected) << c.axis << " " << c.expression.debugString() << " orgin " << c.orgin << " at "
                                   << c.phiIndex;
    }
}

TEST(PhiLayout, AnUnknownAnchorIsNoPositionAndLeavesTheViewWhereItStands) {
    for (const char* word : {"stageBottom", "Bottom", "=5", "top", "middle"}) {
        Placed p(record(word, "bottom"));
        p.target->setX(33);
        rt::TraceCapture trace;
        p.at(1);
        EXPECT_TRUE(std::isnan(p.layout.absoluteX())) << word;
        EXPECT_EQ(p.target->x(), 33) << word;
        EXPECT_EQ(trace.lines().size(), 1u) << word;
        EXPECT_TRUE(trace.contains(std::string("'") + word + "'")) << word;
        EXPECT_EQ(p.target->y(), std::floor(PhiMatrix::getInstance()->getBottom(1))) << "the other axis is placed";
    }
}

TEST(PhiLayout, ReadsNumbersAnchorsAndOffsets) {
    PhiLayout l(PhiMatrix::getInstance(), record(0.0, 0.0));
    struct Case {
        rt::Value expression;
        rt::Value anchor;
        double offset;
    };
    const Case cases[] = {
        {"bottom+=122", "bottom", 122}, {"right-=175", "right", -175}, {"top-=0.0", "top", 0},
        {"left+=abc", "left", 0},       {"left+=-5", "left", -5},      {"center", "center", 0},
        {"stageRight-=1.5", "stageRight", -1.5},
    };
    for (const Case& c : cases) {
        l.setX(c.expression);
        EXPECT_TRUE(l.x().same(c.anchor)) << c.expression.debugString() << " gave " << l.x().debugString();
        EXPECT_EQ(l.relX(), c.offset) << c.expression.debugString();
    }
    // Numbers and numeric text are stored as numbers; the offset stays.
    l.setX("left+=40");
    for (rt::Value number : {rt::Value("0"), rt::Value("-12.5"), rt::Value(""), rt::Value(7.0), rt::Value(" 3 ")}) {
        l.setX(number);
        ASSERT_TRUE(l.x().isNumber()) << number.debugString();
        EXPECT_EQ(l.relX(), 40) << number.debugString();
    }
    EXPECT_EQ(l.absoluteX(), 3) << "a number ignores the offset";
    l.setX("");
    EXPECT_EQ(l.absoluteX(), 0);
}

TEST(PhiLayout, ANewAnchorLaysOutAtOnceAnOffsetAloneWaitsForInvalidate) {
    Placed p(record("left", "bottom"));
    p.at(0);
    ASSERT_EQ(p.target->y(), 540);
    p.layout.setY("bottom+=920");
    EXPECT_EQ(p.target->y(), 540) << "same anchor: stored only";
    EXPECT_EQ(p.layout.relY(), 920);
    p.layout.invalidate();
    EXPECT_EQ(p.target->y(), 1460);
    p.layout.setY("top+=10");
    EXPECT_EQ(p.target->y(), 10) << "a new anchor lays out at once";
    p.layout.setX(25.0);
    EXPECT_EQ(p.target->x(), 25);

    // Pinning: the offset goes, the number is the anchor, the target moves
    // unfloored; a later invalidate floors it.
    p.layout.setX("right-=30");
    p.layout.setAbsoluteX(10.7);
    EXPECT_EQ(p.layout.relX(), 0);
    EXPECT_TRUE(p.layout.x().same(rt::Value(10.7)));
    EXPECT_EQ(p.target->x(), 10.7);
    p.layout.invalidate();
    EXPECT_EQ(p.target->x(), 10);
    p.layout.setAbsoluteY(-3.5);
    EXPECT_EQ(p.target->y(), -3.5);

    // Without a target the placement only stores.
    PhiLayout alone(PhiMatrix::getInstance(), record("right-=175", "bottom"));
    alone.invalidate();
    EXPECT_EQ(alone.absoluteX(), 785);
}

TEST(PhiLayout, PivotsAreFractionsOfTheViewsSizeWithScaledOffsets) {
    struct Case {
        rt::Value pivotX, pivotY;
        double w, h;
        int orgin, phiIndex;
        double px, py;
    };
    const double sy = PhiMatrix::getInstance()->getScaleY(2, 0, false);
    const Case cases[] = {
        {"top", "bottom-=160", 100, 300, 0, 0, 0, 140},
        {0.25, "top", 200, 100, 0, 0, 50, 0},
        {"center", "center", 120, 300, 1, 1, 60, 150},
        {"right", "bottom", 120, 300, 0, 0, 120, 300},
        {"right-=10", "left", 200, 100, 0, 0, 190, 0},
        {"bottom", 0.5, 200, 100, 0, 0, 0, 50},
        {"center", "bottom-=160", 100, 300, 0, 2, 50, std::floor(300 - 160 * sy)},
    };
    for (const Case& c : cases) {
        Placed p(record(0.0, 0.0, c.orgin, c.pivotX, c.pivotY), c.w, c.h);
        p.at(c.phiIndex);
        EXPECT_EQ(p.target->pivotX(), c.px) << c.pivotX.debugString();
        EXPECT_EQ(p.target->pivotY(), c.py) << c.pivotY.debugString();
    }
}

TEST(PhiLayout, MeasuresTheTargetUnrotated) {
    Placed p(record("center", "bottom", 0, "center", "bottom"), 100, 200);
    p.target->setRotation(0.5);
    p.at(0);
    EXPECT_EQ(p.target->pivotX(), 50);
    EXPECT_EQ(p.target->pivotY(), 200);
    EXPECT_DOUBLE_EQ(p.target->rotation(), 0.5);
    EXPECT_EQ(p.target->x(), 480);
}
