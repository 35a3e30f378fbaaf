// A layer added to or taken from a column on the stage follows the state of
// the column's transition builder.

#include <gtest/gtest.h>

#include "scene/helpers/ModelFactory.hpp"
#include "scene/helpers/animation/AnimFixture.hpp"

using namespace korvelo;
using namespace korvelo::scene;
using namespace korvelo::scene::testing;

namespace {

// A factory layer (pop-up in, pop-down out) resting at (300, 400), 100 × 200.
std::shared_ptr<BaseLayer> factoryLayer() {
    auto crate = ModelFactory::createContainer({}, ModelFactory::createAsset({rt::Object{{"src", "crate"}}}));
    return ModelFactory::createLayer({.x = 300.0, .y = 400.0, .pivotX = "center", .pivotY = "bottom"}, crate);
}

struct ColumnTransitions : AnimTest {
    std::shared_ptr<BaseColumn> column;
    void SetUp() override {
        AnimTest::SetUp();
        column = show(sceneXml(cell("c", 0, scene::testing::column("col", animatedLayer("floor", "FlipUp", "FlipDown", 0)))))
                     ->cells()[0]
                     ->columns()[0];
    }
};

}  // namespace

TEST_F(ColumnTransitions, ALayerFollowsTheColumnsStateWhenItArrives) {
    struct Case {
        const char* columnState;
        bool animate;
        // Right after addLayer, and a second later.
        bool shownAtOnce;
        double yAtOnce;
        const char* stateAtOnce;
        bool shownLater;
        double yLater;
    };
    const std::vector<Case> cases{
        {AnimTiming::IN_COMPLETE, false, true, 400, AnimTiming::IN_COMPLETE, true, 400},
        {AnimTiming::IN_PROGRESS, false, true, 400, AnimTiming::IN_COMPLETE, true, 400},
        {AnimTiming::IN_COMPLETE, true, false, 600, AnimTiming::IN_PROGRESS, true, 400},
        {AnimTiming::OUT_PROGRESS, false, false, 600, AnimTiming::OUT_COMPLETE, false, 600},
        {AnimTiming::OUT_COMPLETE, true, true, 400, AnimTiming::OUT_PROGRESS, false, 600},
        {AnimTiming::TRANSITION_NONE, true, true, 400, AnimTiming::TRANSITION_NONE, true, 400},
        {AnimTiming::TRANSITION_NONE, false, true, 400, AnimTiming::TRANSITION_NONE, true, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.columnState) + (c.animate ? ", animated" : ", at once"));
        animOf(column)->setState(c.columnState);
        auto l = column->addLayer(factoryLayer(), c.animate);
        auto v = l->view();
        EXPECT_EQ(v->visible(), c.shownAtOnce);
        EXPECT_DOUBLE_EQ(v->y(), c.yAtOnce);
        EXPECT_EQ(animOf(l)->state(), c.stateAtOnce);
        run(1.1);
        EXPECT_EQ(v->visible(), c.shownLater);
        EXPECT_DOUBLE_EQ(v->y(), c.yLater);
        l->dispose();
    }
}

TEST_F(ColumnTransitions, ARemovedLayerLeavesWithoutItsHandlersAndComesBackWithItsTransition) {
    animOf(column)->setState(AnimTiming::IN_COMPLETE);
    auto l = column->addLayer(factoryLayer(), false);
    ASSERT_DOUBLE_EQ(l->view()->y(), 400);
    EXPECT_EQ(column->removeLayer(l), l);
    EXPECT_FALSE(l->view()->visible()) << "jumped to the end of its way out";
    EXPECT_DOUBLE_EQ(l->view()->y(), 600);
    EXPECT_EQ(animOf(l)->state(), AnimTiming::OUT_PROGRESS) << "without its handlers";
    EXPECT_EQ(l->view()->parent(), nullptr);

    column->addLayer(l);
    EXPECT_EQ(animOf(l)->state(), AnimTiming::IN_PROGRESS);
    run(0.3);
    EXPECT_TRUE(l->view()->visible());
    EXPECT_GT(l->view()->y(), 300) << "on its way up";
    run(0.5);
    EXPECT_DOUBLE_EQ(l->view()->y(), 400);
    EXPECT_TRUE(l->view()->touchable());
    EXPECT_EQ(animOf(l)->state(), AnimTiming::IN_COMPLETE);
}

TEST_F(ColumnTransitions, AColumnOffTheStageOnlyListsTheLayer) {
    auto loose = BaseModel::create<BaseColumn>(std::make_shared<db::ColumnData>());
    animOf(loose)->setState(AnimTiming::OUT_COMPLETE);
    auto l = loose->addLayer(factoryLayer(), false);
    EXPECT_TRUE(l->view()->visible());
    EXPECT_EQ(animOf(l)->state(), AnimTiming::TRANSITION_NONE);
    loose->dispose();
}
