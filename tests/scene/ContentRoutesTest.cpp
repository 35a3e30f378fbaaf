// The shipped layouts as the registry builds them at a level's start, and a
// walker's route on them: from the store entrance of the first level
// through its waypoint and the first cabin's door into the cabin, and back.

#include <gtest/gtest.h>

#include "data/db/tables/DataBase.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/events/NavigationEvent.hpp"
#include "scene/helpers/ModelFactory.hpp"
#include "scene/helpers/PathFinder.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/LayerView.hpp"
#include "scene/views/SceneView.hpp"
#include "support/ContentAtlases.hpp"

using namespace korvelo;
using namespace korvelo::scene;

namespace {

struct ContentRoutes : testing_support::ContentTest {
    // The base comes first because the stage and the loaded content are inherited from it. The
    // table is shared by all tests, so old rows are dropped before any scene adds its own, and the
    // scene records must be known before a scene can be created by its id.
    void SetUp() override {
        ContentTest::SetUp();
        db::DataBase::dropTable("containers");
        SceneController::setDisplayRoot(stage->scene());
        for (const auto& record : content.scenes) SceneController::addSceneData(record);
    }
    // Undone in reverse: scenes, rows and running tweens go while the stage they use still exists,
    // and the base comes last.
    void TearDown() override {
        SceneController::resetInstance();
        db::DataBase::dropTable("containers");
        rt::TweenEngine::instance().reset();
        ContentTest::TearDown();
    }

    // Builds a fresh list on each call, in table order, which the order check below relies on.
    static std::vector<std::shared_ptr<db::NavPathData>> rows() {
        std::vector<std::shared_ptr<db::NavPathData>> out;
        for (const auto& v : db::DataBase::table("containers")->rows()->items)
            out.push_back(v.recordAs<db::NavPathData>());
        return out;
    }
    // Needs the scene id as well as the name and returns null if no row fits both.
    static std::shared_ptr<db::NavPathData> rowOf(const std::string& name, const std::string& sceneId) {
        for (const auto& r : rows())
            if (r->containerName == name && r->sceneId == sceneId) return r;
        return nullptr;
    }
};

TEST_F(ContentRoutes, ALevelsStartAddsTheRowsOfMenuNightStoreAndCabinAreaInThatOrder) {
    for (const char* id : {"menu", "night", "level1", "cabinArea1"}) ASSERT_TRUE(SceneController::createScene(id));
    std::vector<std::string> order;
    std::size_t waypoints = 0;
    for (const auto& r : rows()) {
        // Notes a scene id only where it changes, so rows of two scenes that were mixed up would
        // list an id twice and fail the comparison.
        if (order.empty() || order.back() != r->sceneId) order.push_back(r->sceneId);
        if (std::dynamic_pointer_cast<db::WaypointData>(r->containerData)) ++waypoints;
        ASSERT_TRUE(SceneController::getScene(r->sceneId)->findContainer(r->containerName)) << r->containerName;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"menu", "night", "level1", "cabinArea1"}));
    EXPECT_EQ(waypoints, 2u) << "the cabin passage and its way back";
    EXPECT_EQ(rowOf("cabin1", "cabinArea1")->passThrough, "cabinDoor1");
    EXPECT_TRUE(rowOf("tagscanners", "level1")->layerData->isEntrance);
}

TEST_F(ContentRoutes, AWalkerGoesFromTheEntranceThroughTheDoorIntoTheCabinAndBack) {
    auto level = SceneController::createScene("level1");
    auto cabins = SceneController::createScene("cabinArea1");
    for (const auto& scene : {level, cabins})
        if (auto line = SceneController::showScene(scene)) line->complete(true);

    auto entrance = level->findContainer("tagscanners");
    auto walker = ModelFactory::createLayer({.pivotX = "center", .animIn = "PopUp", .animOut = "PopDown", .animGroup = 2},
                                            ModelFactory::createContainer({}, ModelFactory::createAsset({rt::Object{{"src", "btnExit"}}})));
    // A container sits in a layer and the layer in a column, so two steps up lead to the
    // entrance's column, where the walker joins as another layer. It has to be attached before it
    // can be placed.
    entrance->parent()->parent()->addLayer(walker, false);
    walker->view()->coordinate()->setAbsoluteX(entrance->parent()->view()->x() + 100);
    auto finder = std::make_shared<PathFinder>(walker);
    std::vector<std::string> reached;
    finder->addEventListener(NavigationEvent::ON_NAVIGATED, [&](rt::Event& e) {
        // Other navigation actions arrive through the same event, so only finished stretches are
        // noted, each with the container it led to.
        if (static_cast<NavigationEvent&>(e).action == NavigationEvent::WALKED)
            reached.push_back(finder->currentPath()->containerName);
    });
    int completed = 0;
    finder->addEventListener(NavigationEvent::ON_COMPLETED, [&](rt::Event&) { ++completed; });
    // An ASSERT inside leaves only this function and not the test, and it requires that nothing is
    // returned.
    auto walk = [&](const std::shared_ptr<db::NavPathData>& to) {
        reached.clear();
        finder->followPath(to);
        // At most 20000 steps of 10 ms, or 200 s of simulated time, so a walker that never arrives
        // fails the check below instead of hanging the run.
        for (int s = 0; s < 20000 && finder->busy(); ++s) {
            // Both calls are needed: advancing fires timed delays, and the engine step moves the
            // tweens to the new time.
            time.advance(10);
            rt::TweenEngine::instance().update();
            ASSERT_TRUE(walker->parent()) << "always in a column";
        }
        ASSERT_FALSE(finder->busy());
    };

    // The container the walker starts from is not reported. The route runs through the passage and
    // the door named by the cabin's passThrough, and the walker ends in a column of the other
    // scene.
    walk(rowOf("cabin1", "cabinArea1"));
    EXPECT_EQ(reached, (std::vector<std::string>{"cabinPassage", "cabinDoor1", "cabin1"}));
    EXPECT_EQ(walker->parent(), cabins->findContainer("cabin1")->parent()->parent());
    EXPECT_EQ(completed, 1);

    // The way back uses the same door but the store's own waypoint, and completion is reported
    // once for each walk.
    walk(rowOf("tagscanners", "level1"));
    EXPECT_EQ(reached, (std::vector<std::string>{"cabinDoor1", "storePassage", "tagscanners"}));
    EXPECT_EQ(walker->parent(), entrance->parent()->parent());
    EXPECT_EQ(completed, 2);
    finder->kill();
}

}  // namespace
