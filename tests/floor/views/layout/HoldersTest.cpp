// Tidy stacks, messy piles and the two flags.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "floor/FloorFixture.hpp"
#include "floor/views/layout/PlacementFlag.hpp"
#include "floor/views/layout/SpecialTaskFlag.hpp"
#include "runtime/Trace.hpp"
#include "runtime/text/BitmapFont.hpp"

using namespace korvelo;
using namespace korvelo::floor;
using namespace korvelo::floor::testing;

namespace {

rt::Rectangle batchBounds(const OrganizedHolder& stack) {
    return stack.quadBatch()->getBounds(stack.quadBatch().get());
}

}  // namespace

TEST_F(FloorTest, StackCountsCopiesAndRectanglesFollowTheGrowth) {
    struct Case {
        double slot, picture;
        double count;
        int quads;
        rt::Rectangle drawn;  // bounds of the copies in the stack's space
        rt::Rectangle touch;
        bool traced;
    };
    // Geometry in scene units: the files' values halved.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        // XP, length 200, gap 30 → 100 / 15: six copies at x 0…75 (picture 40×60, pivot 10, 2).
        {71, 1, 6, 6, {-10, -2, 115, 60}, {-10, -2, 115, 60}, false},
        // YN, length 120, gap 12 → 60 / 6 − 1: nine copies at y 0…−48 (picture 60×20, pivot 0, 4).
        {72, 7, 9, 9, {0, -52, 60, 68}, {0, -52, 60, 68}, false},
        // ZN with 3: three copies at the origin (picture 70×90).
        {73, 11, 3, 3, {0, 0, 70, 90}, {0, 0, 70, 90}, false},
        // ZN with −1: nothing drawn.
        {74, 11, -1, 0, {}, {0, 0, 70, 90}, false},
        // XN, 4 copies, gap 10, picture 50 wide, pivot x 5: from −35, width 80.
        {75, 6, 4, 4, {-35, 0, 80, 80}, {-35, 0, 80, 80}, false},
        // YP, 3 copies, gap 6, picture 40 high, pivot y 2: from −2, height 52.
        {76, 8, 3, 3, {0, -2, 60, 52}, {0, -2, 60, 52}, false},
        // A gap of 0 and a gap that is no number: no finite count, no copy
        // (and with no gap to measure, no rectangle to hit).
        {77, 16, 0, 0, {}, {0, 0, 30, 30}, true},
        {78, 17, 0, 0, {}, {nan, nan, nan, nan}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(int(c.slot)));
        rt::TraceCapture trace;
        auto stack = OrganizedHolder::create(slot(c.slot));
        stack->setInstanceData(picture(c.picture));
        EXPECT_EQ(stack->numInstances(), c.count);
        EXPECT_EQ(stack->quadBatch()->numQuads(), c.quads);
        if (c.quads > 0) {
            const auto b = batchBounds(*stack);
            EXPECT_NEAR(b.x, c.drawn.x, 1e-6);
            EXPECT_NEAR(b.y, c.drawn.y, 1e-6);
            EXPECT_NEAR(b.width, c.drawn.width, 1e-6);
            EXPECT_NEAR(b.height, c.drawn.height, 1e-6);
        }
        const auto r = stack->touchRect();
        if (std::isnan(c.touch.width)) {
            EXPECT_TRUE(std::isnan(r.width));
        } else {
            EXPECT_NEAR(r.x, c.touch.x, 1e-9);
            EXPECT_NEAR(r.y, c.touch.y, 1e-9);
            EXPECT_NEAR(r.width, c.touch.width, 1e-9);
            EXPECT_NEAR(r.height, c.touch.height, 1e-9);
        }
        ASSERT_EQ(trace.lines().size(), c.traced ? 1u : 0u);
        if (c.traced) {
            EXPECT_NE(trace.lines()[0].find(std::to_string(int(c.slot))), std::string::npos) << trace.lines()[0];
            EXPECT_NE(trace.lines()[0].find(c.slot == 77 ? "t_gap0" : "t_gapNaN"), std::string::npos);
        }
    }
}

TEST_F(FloorTest, StockingAStackAgainWithItsRecordDrawsNothingNew) {
    auto stack = OrganizedHolder::create(slot(71));
    stack->setInstanceData(picture(1));
    ASSERT_EQ(stack->quadBatch()->numQuads(), 6);
    stack->quadBatch()->reset();
    stack->setInstanceData(picture(1));
    stack->setInstanceData(nullptr);
    EXPECT_EQ(stack->quadBatch()->numQuads(), 0);
    EXPECT_EQ(stack->instanceData(), picture(1));
    stack->setInstanceData(picture(2));
    EXPECT_EQ(stack->quadBatch()->numQuads(), 6);
    EXPECT_EQ(stack->quadBatch()->texture(), store->getTexture("A_s_xp"));
}

TEST_F(FloorTest, TaskCountNeverGoesBelowZeroAndShowsOnTheFlag) {
    auto stack = OrganizedHolder::create(slot(71));
    EXPECT_EQ(stack->taskCount(), 0);
    EXPECT_EQ(stack->specialTaskFlagView()->label(), "22");
    for (auto [given, stored] : {std::pair{-2, 0}, std::pair{3, 3}, std::pair{0, 0}}) {
        stack->setTaskCount(given);
        EXPECT_EQ(stack->taskCount(), stored);
        EXPECT_EQ(stack->specialTaskFlagView()->label(), std::to_string(stored));
    }
}

TEST_F(FloorTest, FlagsStartHiddenAndStandAsDrawn) {
    auto stack = OrganizedHolder::create(slot(71));
    EXPECT_FALSE(stack->placementFlag());
    EXPECT_FALSE(stack->specialTaskFlag());
    stack->setPlacementFlag(true);
    stack->setSpecialTaskFlag(true);
    EXPECT_TRUE(stack->placementFlagView()->visible());
    EXPECT_TRUE(stack->specialTaskFlagView()->visible());
    stack->setPlacementFlag(false);
    EXPECT_FALSE(stack->placementFlag());
    EXPECT_TRUE(stack->specialTaskFlag());

    // The placement flag stands on its bottom-left corner, tilted clockwise.
    const auto& placement = *stack->placementFlagView();
    const rt::Point foot = placement.transformationMatrix().apply(0, 46);
    EXPECT_NEAR(foot.x, 0, 1e-9);
    EXPECT_NEAR(foot.y, 0, 1e-9);
    EXPECT_NEAR(placement.rotation(), std::numbers::pi / 8, 1e-12);
    EXPECT_FALSE(placement.touchable());

    // The special-task flag stands on its bottom centre, tilted the other
    // way, and its count stands upright in a 46 × 46 white field.
    const auto& special = *stack->specialTaskFlagView();
    const rt::Point base = special.transformationMatrix().apply(23, 56);
    EXPECT_NEAR(base.x, 0, 1e-9);
    EXPECT_NEAR(base.y, 0, 1e-9);
    EXPECT_NEAR(special.rotation(), -std::numbers::pi / 8, 1e-12);
    const auto& field = *special.field();
    const rt::Matrix upright = field.getTransformationMatrix(stack.get());
    EXPECT_NEAR(upright.b, 0, 1e-12);
    EXPECT_NEAR(upright.a, 1, 1e-12);
    EXPECT_EQ(field.boxWidth(), 46);
    EXPECT_EQ(field.boxHeight(), 46);
    EXPECT_EQ(field.color(), 0xFFFFFFu);
    EXPECT_EQ(field.fontSize(), 18);
    ASSERT_TRUE(rt::BitmapFont::get(field.fontName()));
    EXPECT_FALSE(field.layout().empty());  // "22" in the numeric face
    EXPECT_EQ(special.getChildIndex(&field), 1);
}

TEST_F(FloorTest, PilesTakeGarmentsWhileTheyHaveRoom) {
    auto rackModel = std::dynamic_pointer_cast<GarmentContainer>(build(rack("rack", 4)).front());
    ASSERT_TRUE(rackModel);
    const auto& piles = rackModel->disorganizedHolders();
    ASSERT_EQ(piles.size(), 2u);
    auto& one = *piles[0];
    auto& any = *piles[1];
    const auto place42 = slot(42)->disorgPlacements()->items[0].recordAs<db::DisorgPlacementData>();
    const auto place43 = slot(43)->disorgPlacements()->items[1].recordAs<db::DisorgPlacementData>();
    EXPECT_EQ(one.avaibleSpace(), 1);
    EXPECT_EQ(any.avaibleSpace(), std::numeric_limits<double>::infinity());

    auto first = one.addGarment(picture(12), rackModel, *place42);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->container(), rackModel);
    // The garment's pivot (shape pivot 10, 5) on the placement's pivot point (10, −5).
    const rt::Point pivot = first->transformationMatrix().apply(10, 5);
    EXPECT_DOUBLE_EQ(pivot.x, 10);
    EXPECT_DOUBLE_EQ(pivot.y, -5);
    EXPECT_EQ(one.avaibleSpace(), 0);
    EXPECT_FALSE(one.addGarment(picture(13), rackModel, *place42));
    EXPECT_EQ(one.numInstances(), 1);

    // Picked up: the garment leaves the pile and frees its room.
    first->removeFromParent(true);
    EXPECT_TRUE(one.garmentDisplays().empty());
    EXPECT_EQ(one.avaibleSpace(), 1);
    auto again = one.addGarment(picture(13), rackModel, *place42);
    ASSERT_TRUE(again);
    EXPECT_EQ(one.garmentDisplays(), std::vector{again});

    for (int i = 0; i < 5; ++i) ASSERT_TRUE(any.addGarment(picture(i % 2 ? 12 : 14), rackModel, *place43));
    EXPECT_EQ(any.numInstances(), 5);
    EXPECT_EQ(any.avaibleSpace(), std::numeric_limits<double>::infinity());
    // Each newcomer lies on top of the ones before.
    EXPECT_EQ(any.getChildIndex(any.garmentDisplays().back().get()), any.numChildren() - 1);
    EXPECT_EQ(any.garmentDisplays().back()->instanceData(), picture(14));
}
