/*
 * Checks that setting a width changes the measured size and leaves the scale at 1, and when
 * ACSprite calls its hooks, which Probe counts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/ui/components/ACSprite.hpp"
#include "kit/ui/shapes/Rect.hpp"
#include "runtime/display/Stage.hpp"

using namespace korvelo;

namespace {
class Probe : public ACSprite {
public:
    using ACSprite::ACSprite;
    int inits = 0, resizes = 0;

protected:
    void initDisplayList() override {
        ++inits;
        addChild(std::make_shared<Rect>(40, 20));
    }
    void stageResized() override { ++resizes; }
};
}  // namespace

TEST(Rect, DrawnSizeNeverScale) {
    Rect plain;
    EXPECT_EQ(plain.width(), 100);
    EXPECT_EQ(plain.color(), 0u);
    // The shape is drawn anew at 50, so its bounds in its own space change too.
    plain.setWidth(50);
    EXPECT_EQ(plain.width(), 50);
    EXPECT_EQ(plain.scaleX(), 1);
    EXPECT_EQ(plain.getBounds(&plain).width, 50);
}

TEST(ACSprite, InitOnceAndResizeEvenOffStage) {
    auto stage = rt::Stage::create(960, 540);
    auto p = std::make_shared<Probe>();
    stage->setSize(800, 600);
    EXPECT_EQ(p->inits + p->resizes, 0);  // never on stage: no hook
    stage->overlay()->addChild(p);
    stage->overlay()->removeChild(p);
    stage->overlay()->addChild(p);
    EXPECT_EQ(p->inits, 1);
    stage->overlay()->removeChild(p);
    stage->setSize(1024, 600);
    // Only the second resize counts: the sprite is off the stage again, but has been on it once.
    EXPECT_EQ(p->resizes, 1);
    EXPECT_EQ(p->width(), 40);
}

TEST(ACSprite, FixedWidthIsStored) {
    auto p = std::make_shared<Probe>(true, true, false);
    // An unset width reads as NaN, which equals nothing, so isnan is needed.
    EXPECT_TRUE(std::isnan(p->width()));
    p->setWidth(200);
    EXPECT_EQ(p->width(), 200);
    EXPECT_EQ(p->scaleX(), 1);
}
