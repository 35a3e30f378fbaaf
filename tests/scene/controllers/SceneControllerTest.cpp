// The scene registry: records and creation ids, the navigation rows, the
// display root and its backdrop, releasing scenes, and scenes played in and
// out on their own.

#include <gtest/gtest.h>

#include "scene/controllers/RegistryFixture.hpp"

namespace korvelo::scene::testing {
namespace {

using Registry = RegistryTest;

// The registry can't be built directly. If the constructor didn't throw, FAIL() would return from
// the test at once, and an exception of another type would escape the catch and fail it as well.
TEST_F(Registry, IsASingletonWhoseBackdropGoesBackToTheBottomOfTheRoot) {
    try {
        SceneController direct;
        FAIL() << "constructed directly";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "This is a singleton class, you should use getInstance method!");
    }
    auto registry = SceneController::instance();
    EXPECT_EQ(SceneController::instance(), registry);
    auto backdrop = SceneController::background();
    ASSERT_EQ(backdrop->parent(), stage->scene());
    EXPECT_EQ(depthIn(*backdrop), 0);
    EXPECT_DOUBLE_EQ(backdrop->y(), -100);

    // Taken off the stage, it comes back at the bottom on the next use.
    stage->scene()->addChild(rt::make<rt::Quad>(10, 10));
    // The quad added before this stays on the root, so depth 0 afterwards means the backdrop was
    // put beneath it and isn't merely the sole child. The result of currentScene() is discarded
    // because the call is made for its side effect.
    backdrop->removeFromParent();
    (void)SceneController::currentScene();
    EXPECT_EQ(depthIn(*backdrop), 0);
    // The stage's scene already serves as display root here, and an attempt to put another in its
    // place is expected to throw.
    EXPECT_THROW(SceneController::setDisplayRoot(rt::make<rt::Sprite>()), std::logic_error);
}

TEST_F(Registry, CreatingAKeptSceneAddsNoRowsAndPutsItsViewBackAtTheBottomHiddenAndDisabled) {
    registerLayout(plainScene("store", 2));
    auto scene = SceneController::createScene("store");
    ASSERT_TRUE(scene);
    // plainScene gives each plane a floor container and a crate container, so two planes make 4
    // rows.
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(depthIn(*scene->view()), 0);
    EXPECT_TRUE(scene->view()->hidden());
    EXPECT_FALSE(scene->enabled());
    EXPECT_TRUE(scene->cells()[0]->columns()[0]->view()->initialised()) << "built and laid out on the root";

    // Undoes by hand the three things createScene set up: the bottom position, the hidden view and
    // the disabled state. Without this the checks after the second call would pass even if that
    // call did nothing.
    stage->scene()->addChild(scene->view());
    scene->view()->setHidden(false);
    scene->setEnabled(true);
    // Without the override flag the call returns the scene already kept under the id. The row
    // count therefore stays at 4 and doesn't grow to 8.
    EXPECT_EQ(SceneController::createScene("store"), scene);
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(depthIn(*scene->view()), 0);
    EXPECT_TRUE(scene->view()->hidden());
    EXPECT_FALSE(scene->enabled());
    EXPECT_EQ(SceneController::getScene("store"), scene);
}

// The part before "::" selects the layout, while the whole id is the key the scene is kept under.
// The scene's own record keeps "level1", but its rows carry "level1::a", so the two ids must not
// be used interchangeably.
TEST_F(Registry, ASuffixedIdBuildsFromItsLayoutAndOverrideReplacesTheSceneAndAppendsItsRowsAgain) {
    registerLayout(plainScene("level1", 1));
    auto first = SceneController::createScene("level1::a");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data()->sceneId, "level1");
    EXPECT_EQ(SceneController::getScene("level1::a"), first);
    EXPECT_FALSE(SceneController::getScene("level1"));
    for (const auto& row : rows()) EXPECT_EQ(row->sceneId, "level1::a");

    // The third argument asks for a replacement. Holding on to first keeps the old object
    // allocated, so its disposed flag can still be read and the new scene can't land on the same
    // address and fool the inequality check.
    auto second = SceneController::createScene("level1::a", {}, true);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->disposed());
    EXPECT_EQ(SceneController::getScene("level1::a"), second);
    // The rows of the replaced scene stay in the list: two from the first build, then two with the
    // same names from the second. A name can therefore stand for more than one row.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"level1Floor0_0-k", "level1Crate0_0-k", "level1Floor0_0-k",
                                                    "level1Crate0_0-k"}));
}

TEST_F(Registry, AnIdWithoutARegisteredLayoutGivesNoSceneAndOneTraceLine) {
    registerLayout(plainScene("level1", 1));
    // Cleared after the registration, so the two lines counted below belong to the two failed
    // calls. The ASSERT on the count also guards the access to the first line.
    traces.clear();
    EXPECT_FALSE(SceneController::createScene("level9"));
    EXPECT_FALSE(SceneController::createScene("level9::x"));
    ASSERT_EQ(traces.lines().size(), 2u);
    EXPECT_NE(traces.lines()[0].find("level9"), std::string::npos);
    EXPECT_TRUE(rows().empty());
}

TEST_F(Registry, RowsFollowTheCreationOrderAndTheRecordOrderOfLayersWithTheirRecords) {
    // The second column's layers are listed against their z order: rows
    // keep the record order.
    const std::string level = layout(
        "level1", cell("front", 0,
                       column("c0", animatedLayer("Floor", "FlipUpCC", "FlipDown", 0, "wide")) +
                           column("c1", layer("Back", container("shelf", picture("crate")), "zIndex=\"9\"") +
                                            layer("Front",
                                                  container("cabin", picture("crate"), R"(<LayoutData x="0" y="0"/>)",
                                                            "containerType=\"cabinContainer\" passThrough=\"door\"") +
                                                      container("door", picture("tall")),
                                                  "zIndex=\"1\"" ))));
    // The backdrops of the three plain scenes run 0, 3, 2 in creation order, so sorting rows by
    // backdrop would break the expected list.
    registerLayout(plainScene("menu", 1, "background0"));
    registerLayout(plainScene("night", 1, "background3"));
    registerLayout(level);
    registerLayout(plainScene("cabinArea1", 1, "background2"));
    for (const char* id : {"menu", "night", "level1", "cabinArea1"}) ASSERT_TRUE(SceneController::createScene(id));

    // Within level1 the order is column c0, then c1, and in c1 the layer Back with z index 9
    // before Front with 1. Inside Front, cabin precedes door as in the layout.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"menuFloor0_0-k", "menuCrate0_0-k", "nightFloor0_0-k",
                                                    "nightCrate0_0-k", "Floor-k", "shelf", "cabin", "door",
                                                    "cabinArea1Floor0_0-k", "cabinArea1Crate0_0-k"}));
    auto cabin = rowOf("cabin");
    ASSERT_TRUE(cabin);
    auto storeScene = SceneController::getScene("level1");
    EXPECT_EQ(cabin->sceneId, "level1");
    EXPECT_EQ(cabin->cellIndex, 0);
    EXPECT_EQ(cabin->columnIndex, 1);
    EXPECT_EQ(cabin->containerType, "cabinContainer");
    EXPECT_EQ(cabin->passThrough, "door");
    // This and the sceneData check compare pointers, not contents: the row refers to the very
    // records the live container and scene use, so a change to a record is visible through its
    // row.
    EXPECT_EQ(cabin->containerData, SceneController::findContainer("cabin")->data());
    EXPECT_EQ(cabin->layerData->layerName, "Front");
    EXPECT_EQ(cabin->columnData->columnName, "c1");
    EXPECT_EQ(cabin->cellData->cellName, "front");
    EXPECT_EQ(cabin->sceneData, storeScene->data());
}

TEST_F(Registry, FindContainerLooksThroughEveryRegisteredScene) {
    registerLayout(plainScene("menu", 1, "background0"));
    registerLayout(plainScene("level1", 2));
    // The menu is created first and lacks the wanted container, so the search has to go on past a
    // scene that gives no match.
    SceneController::createScene("menu");
    auto level = SceneController::createScene("level1");
    auto crate = SceneController::findContainer("level1Crate1_0-k");
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate, level->findContainer("level1Crate1_0-k"));
    EXPECT_FALSE(SceneController::findContainer("nowhere"));
}

TEST_F(Registry, ShowAndHidePlayTheGroupsOnTheirOwnAndTellWhenTheyAreDone) {
    registerLayout(plainScene("level1", 2));
    auto scene = SceneController::createScene("level1");
    // Listening starts after the scene is built, which makes the counts below exact: one notice
    // after the show, two after the hide.
    hearRegistry();
    auto shown = SceneController::showScene(scene);
    ASSERT_TRUE(shown);
    EXPECT_EQ(depthIn(*scene->view()), stage->scene()->numChildren() - 1) << "on top";
    // Floors 0.15 s apart, then the objects back to front, then nothing more.
    EXPECT_NEAR(shown->duration(), 0.15 + AnimTiming::DURATION_FLIP_UP + 0.15 + AnimTiming::DURATION_POP_UP, 1e-6);
    // The first advance reveals the view, but the scene stays disabled until the line has ended. A
    // hide runs the other way round: disabled at the first step, hidden at the end.
    run(0.01);
    EXPECT_FALSE(scene->view()->hidden());
    EXPECT_FALSE(scene->enabled());
    run(3);
    EXPECT_TRUE(scene->enabled());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->type(), SceneEvent::SCENE_SHOWN);
    // static_cast checks nothing at run time, so this relies on the notice really being a
    // SceneEvent, as its type in the line above indicates.
    EXPECT_EQ(static_cast<SceneEvent&>(*notices[0]).newScene, scene);

    auto hidden = SceneController::hideScene(scene);
    ASSERT_TRUE(hidden);
    run(0.01);
    EXPECT_FALSE(scene->enabled());
    EXPECT_FALSE(scene->view()->hidden());
    run(4);
    EXPECT_TRUE(scene->view()->hidden());
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1]->type(), SceneEvent::SCENE_HIDDEN);
}

// With animIn and animOut both "none" there is no line to return, and no line means no step that
// could reveal or enable the scene. It keeps the hidden, disabled state createScene left it in, so
// callers must expect null here.
TEST_F(Registry, ShowAndHideWithNothingToMoveReturnNoneAndLeaveTheScene) {
    registerLayout(layout("bare", cell("c", 0, column("k", layer("still", container("box", picture("crate")),
                                                                   "animIn=\"none\" animOut=\"none\"")))));
    auto scene = SceneController::createScene("bare");
    EXPECT_FALSE(SceneController::showScene(scene));
    EXPECT_FALSE(SceneController::hideScene(scene));
    // Gives a deferred change a full second to show up before the state is checked.
    run(1);
    EXPECT_TRUE(scene->view()->hidden());
    EXPECT_FALSE(scene->enabled());
}

}  // namespace
}  // namespace korvelo::scene::testing
