// The perspective grid: depth rectangles for any index and the scale
// between two depths.

#include <gtest/gtest.h>

#include "scene/models/utils/PhiMatrix.hpp"

using korvelo::scene::Line;
using korvelo::scene::PhiMatrix;

TEST(PhiMatrix, DepthRectanglesShrinkTowardsTheInnerFrameAroundTheCentre) {
    const PhiMatrix& g = *PhiMatrix::getInstance();
    struct Case {
        int index;
        double width;
    };
    for (Case c : {Case{-1, 1166.45}, Case{0, 960}, Case{1, 832.41}, Case{2, 753.56}, Case{3, 704.83}}) {
        const auto r = g.getRectangle(c.index);
        EXPECT_NEAR(r.width, c.width, 0.01) << c.index;
        EXPECT_NEAR(r.x + r.width / 2, 480, 1e-9) << c.index;
        EXPECT_NEAR(r.y + r.height / 2, 270, 1e-9) << c.index;
        EXPECT_DOUBLE_EQ(r.x, g.getLeft(c.index));
        EXPECT_DOUBLE_EQ(r.right(), g.getRight(c.index));
        EXPECT_DOUBLE_EQ(r.y, g.getTop(c.index));
        EXPECT_DOUBLE_EQ(r.bottom(), g.getBottom(c.index));
    }
    EXPECT_EQ(g.getRectangle(0), (rt::Rectangle{0, 0, 960, 540}));
    // Beyond the design space in front, converging on 167..793 × 96..444 behind.
    EXPECT_NEAR(g.getLeft(-1), -103.2, 0.1);
    EXPECT_NEAR(g.getTop(-1), -59.3, 0.1);
    EXPECT_NEAR(g.getLeft(40), 167, 1e-6);
    EXPECT_NEAR(g.getBottom(40), 444, 1e-6);

    EXPECT_EQ(g.getTopLine(1), (Line{{0, g.getTop(1)}, {960, g.getTop(1)}}));
    EXPECT_EQ(g.getBottomLine(1), (Line{{0, g.getBottom(1)}, {960, g.getBottom(1)}}));
    EXPECT_EQ(g.getLeftLine(2), (Line{{g.getLeft(2), 0}, {g.getLeft(2), 540}}));
    EXPECT_EQ(g.getRightLine(2), (Line{{g.getRight(2), 0}, {g.getRight(2), 540}}));
}

TEST(PhiMatrix, ScalesBetweenDepthsKeepTheSmallerRatioWhenAsked) {
    const PhiMatrix& g = *PhiMatrix::getInstance();
    // Nearer: the width grows a little slower than the height.
    EXPECT_NEAR(g.getScaleX(0, 1, false), 1.153, 0.001);
    EXPECT_NEAR(g.getScaleY(0, 1, false), 1.157, 0.001);
    EXPECT_DOUBLE_EQ(g.getScaleX(0, 1), g.getScaleX(0, 1, false));
    EXPECT_DOUBLE_EQ(g.getScaleY(0, 1), g.getScaleX(0, 1, false));
    // Deeper: the height shrinks faster, so the uniform scale is the height ratio.
    EXPECT_DOUBLE_EQ(g.getScaleX(3, 1), g.getScaleY(3, 1, false));
    EXPECT_NEAR(g.getScaleX(3, 1), 0.843, 0.001);
    for (int i : {-1, 0, 4}) EXPECT_DOUBLE_EQ(g.getScaleX(i, i), 1) << i;

    // The grid's own setting is the default of the flag.
    PhiMatrix loose;
    loose.keepRatio = false;
    EXPECT_DOUBLE_EQ(loose.getScaleY(0, 1), g.getScaleY(0, 1, false));
}
