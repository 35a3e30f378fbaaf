// Scene changes: the planes changing one by one over the turning backdrop,
// the notices around the change of the current scene, the states and the
// old scene's way off the root.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/RegistryFixture.hpp"

namespace korvelo::scene::testing {
namespace {

using Watched = std::vector<std::pair<std::shared_ptr<BaseScene>, std::string>>;

// Adds a sampling probe to the registry fixture. Tests start a change, let firstMoves step the
// manual clock, and compare each sampled start with its expected moment through
// expectFirstSampleAfter.
struct Translation : RegistryTest {
    /// When each watched layer's view first moves and the backdrop first
    /// turns (seconds from now, -1 for never), sampled every 10 ms over
    /// `seconds`; `endAt` gets the time of the first "transitionEnd".
    std::vector<double> firstMoves(const Watched& watched, double seconds, double& turnFrom, double& endAt) {
        // Six numbers stand for a layer's pose and are compared exactly. That works because an
        // untouched view returns identical doubles, so the slightest change counts as a move.
        auto pose = [](const std::shared_ptr<BaseLayer>& l) {
            const auto& v = *l->view();
            return std::vector<double>{v.x(), v.y(), v.scaleX(), v.scaleY(), v.rotation(), v.alpha()};
        };
        // The rest poses are read on entry, so the call must come right after translateScene and
        // before the clock advances. Otherwise a layer already moving would be measured against a
        // shifted pose.
        std::vector<std::vector<double>> rest;
        for (const auto& [scene, name] : watched) rest.push_back(pose(layerNamed(scene, name)));
        // -1 marks a layer that hasn't moved, and a time once written is not overwritten. A layer
        // that stays still is returned as -1, which expectFirstSampleAfter rejects even for an
        // expected start of 0.
        std::vector<double> moved(watched.size(), -1);
        turnFrom = endAt = -1;
        // Notices that arrived before the call are skipped, so the end of an earlier change can't
        // be taken for the end of this one.
        const std::size_t heard = notices.size();
        const double start = now();
        while (now() - start < seconds) {
            run(0.01);
            const double t = now() - start;
            for (std::size_t i = 0; i < watched.size(); ++i)
                if (moved[i] < 0 && pose(layerNamed(watched[i].first, watched[i].second)) != rest[i]) moved[i] = t;
            // Needs the canvas to stand at exactly 0 on entry. With a canvas left turned by an
            // earlier change, this would report the first sample as the start.
            if (turnFrom < 0 && SceneController::background()->canvas()->rotation() != 0) turnFrom = t;
            for (std::size_t n = heard; n < notices.size() && endAt < 0; ++n)
                if (notices[n]->type() == SceneEvent::TRANSITION_END) endAt = t;
        }
        return moved;
    }
    /// A sampled start: the first 10 ms sample after the expected moment.
    static void expectFirstSampleAfter(double sampled, double expected, const std::string& what) {
        // For an expected start of 0.35 the samples accepted run from just under 0.35 to 0.3601.
        // At the moment of starting, the pose still equals the rest pose, so the move shows one 10
        // ms step later; the small margins absorb rounding.
        EXPECT_GT(sampled, expected - 1e-9) << what;
        EXPECT_LE(sampled, expected + 0.0101) << what;
    }
};

// A layer that can't be found yields the text "missing", so the expectation fails with a readable
// value instead of dereferencing null.
std::string stateOf(const std::shared_ptr<BaseScene>& scene, const std::string& layer) {
    auto l = RegistryTest::layerNamed(scene, layer);
    return l ? RegistryTest::animOf(l)->state() : "missing";
}

TEST_F(Translation, TheFirstChangePlaysTheGroupsInWithoutATurnAndMakesTheSceneCurrentAtItsFirstStep) {
    registerLayout(plainScene("menu", 2, "background0"));
    auto menu = SceneController::createScene("menu");
    hearRegistry();
    auto line = SceneController::translateScene(menu);
    ASSERT_TRUE(line);
    // Two floors 0.15 s apart start at once, with no old scene to clear away first, and the
    // objects follow when the floors are done.
    EXPECT_NEAR(line->duration(), 0.15 + AnimTiming::DURATION_FLIP_UP + 0.15 + AnimTiming::DURATION_POP_UP, 1e-6);
    // The clock hasn't moved yet, so the begin notice must come from within translateScene itself,
    // before the scene becomes current.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->type(), SceneEvent::TRANSITION_BEGIN);
    EXPECT_EQ(static_cast<SceneEvent&>(*notices[0]).newScene, menu);
    EXPECT_FALSE(static_cast<SceneEvent&>(*notices[0]).oldScene);
    EXPECT_FALSE(SceneController::currentScene()) << "current only from the first advance";
    EXPECT_EQ(animOf(menu)->state(), AnimTiming::IN_PROGRESS);

    // A change enables the new scene at its first step, unlike showScene, which waits until its
    // line has ended.
    run(0.01);
    EXPECT_EQ(SceneController::currentScene(), menu);
    EXPECT_FALSE(menu->view()->hidden());
    EXPECT_TRUE(menu->enabled());
    run(3);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1]->type(), SceneEvent::TRANSITION_END);
    EXPECT_EQ(animOf(menu)->state(), AnimTiming::IN_COMPLETE);
    EXPECT_EQ(SceneController::background()->canvas()->rotation(), 0) << "no turn";
    EXPECT_EQ(stateOf(menu, "menuCrate1_0"), AnimTiming::IN_COMPLETE);

    // Asking for the scene that is already current returns no line and raises no notice, so the
    // count stays at 2.
    EXPECT_FALSE(SceneController::translateScene(menu)) << "the current scene";
    EXPECT_EQ(notices.size(), 2u);
}

// From two planes to four: floors at 0.35 and 0.5 s, the turn from 0.5 s to
// 1.85 s, the new planes 2 and 3 on the same beat, then the objects deepest
// first, each starting once 15 % of the one before has run.
TEST_F(Translation, TwoPlanesToFourChangeFloorByFloorAroundTheTurnThenBringTheObjectsDeepestFirst) {
    registerLayout(plainScene("menu", 2, "background0"));
    registerLayout(plainScene("store", 4, "background1"));
    auto menu = SceneController::createScene("menu");
    auto shop = SceneController::createScene("store");
    SceneController::translateScene(menu);
    // The menu has to be fully in before the change, or its layers would still be moving when
    // their rest poses are read.
    run(4);
    // Moves the old camera off centre so that the pan of 0 expected right after translateScene
    // can't be the initial value.
    menu->cameraController()->setPan(200);
    run(1);
    hearRegistry();

    auto line = SceneController::translateScene(shop);
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->labelTime("cell0"), 0.35, 1e-9);
    EXPECT_NEAR(line->labelTime("cell1"), 0.5, 1e-9);
    // labelTime answers with a negative number for a label that doesn't exist. The store has four
    // planes, but the menu it replaces has two, so there are two marks.
    EXPECT_LT(line->labelTime("cell2"), 0) << "marks follow the old planes";
    EXPECT_EQ(animOf(menu)->state(), AnimTiming::OUT_PROGRESS);
    EXPECT_EQ(animOf(shop)->state(), AnimTiming::IN_PROGRESS);
    EXPECT_EQ(menu->cameraController()->pan(), 0);
    // The new scene goes on top with the old one directly beneath it, so both are on the root
    // while their planes change.
    const int top = stage->scene()->numChildren() - 1;
    EXPECT_EQ(depthIn(*shop->view()), top);
    EXPECT_EQ(depthIn(*menu->view()), top - 1);

    // The order must match expected below, entry by entry, since the two are paired by index.
    const Watched watched = {
        {menu, "menuCrate0_0"},  {menu, "menuCrate1_0"},  {menu, "menuFloor0_0"},  {menu, "menuFloor1_0"},
        {shop, "storeFloor0_0"}, {shop, "storeFloor1_0"}, {shop, "storeFloor2_0"}, {shop, "storeFloor3_0"},
        {shop, "storeCrate3_0"}, {shop, "storeCrate2_0"}, {shop, "storeCrate1_0"}, {shop, "storeCrate0_0"}};
    double turnFrom = 0, endAt = 0;
    EXPECT_FALSE(SceneController::currentScene() == shop) << "current only from the first advance";
    const auto moved = firstMoves(watched, 4, turnFrom, endAt);
    // After the floors and the turn, whichever ends later.
    const double objectsFrom = std::max(0.8 + AnimTiming::DURATION_FLIP_UP, 0.5 + BackgroundRotator::DURATION);
    const double overlap = 0.15 * AnimTiming::DURATION_POP_UP;
    // The old objects leave deepest first, plane 1 at 0 and plane 0 at 0.15. The new floors start
    // at 0.35 plus 0.15 per plane, which gives 0.8 for plane 3. An expected 0 is met by the first
    // sample, 0.01.
    const double expected[] = {0.15, 0,    0.35, 0.5, 0.35, 0.5, 0.65, 0.8, objectsFrom, objectsFrom + overlap,
                               objectsFrom + 2 * overlap, objectsFrom + 3 * overlap};
    for (std::size_t i = 0; i < watched.size(); ++i) expectFirstSampleAfter(moved[i], expected[i], watched[i].second);
    expectFirstSampleAfter(turnFrom, 0.5, "the backdrop's turn, from the last old mark");
    expectFirstSampleAfter(endAt, objectsFrom + 3 * overlap + AnimTiming::DURATION_POP_UP, "the end");
    // Half a revolution in either direction is accepted, hence the absolute value.
    EXPECT_NEAR(std::fabs(SceneController::background()->canvas()->rotation()), std::numbers::pi, 1e-6);
    EXPECT_EQ(SceneController::background()->state(), 1);

    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1]->type(), SceneEvent::TRANSITION_END);
    EXPECT_EQ(static_cast<SceneEvent&>(*notices[1]).oldScene, menu);
    EXPECT_EQ(animOf(shop)->state(), AnimTiming::IN_COMPLETE);
    EXPECT_EQ(animOf(menu)->state(), AnimTiming::OUT_COMPLETE);
    // The old scene ends hidden, disabled and off the root, yet the registry still returns it,
    // because translateScene was called without its second argument.
    EXPECT_TRUE(menu->view()->hidden());
    EXPECT_FALSE(menu->enabled());
    EXPECT_FALSE(menu->view()->parent()) << "off the root";
    EXPECT_EQ(SceneController::getScene("menu"), menu) << "kept without destroyOld";
}

TEST_F(Translation, FourPlanesToTwoTurnFromTheLastOldMarkAndDestroyOldReleasesTheOldScene) {
    registerLayout(plainScene("store", 4, "background1"));
    registerLayout(plainScene("cabins", 2, "background2"));
    auto shop = SceneController::createScene("store");
    auto cabins = SceneController::createScene("cabins");
    SceneController::translateScene(shop);
    run(6);
    shop->cameraController()->zoomAnim(2);
    run(1);
    // Set to 1 so that the zoom of 0 checked after the call must come from translateScene and not
    // from the camera's starting value.
    cabins->cameraController()->setZoom(1);

    auto line = SceneController::translateScene(cabins, true);
    ASSERT_TRUE(line);
    EXPECT_EQ(cabins->cameraController()->zoom(), 0) << "the new camera at zoom 0 at once";
    // Four old planes put the last mark at 0.35 + 3 × 0.15 = 0.8. The turn waits for it, although
    // the new scene's second floor already starts at 0.5.
    EXPECT_NEAR(line->labelTime("cell3"), 0.8, 1e-9);
    double turnFrom = 0, endAt = 0;
    // One second is enough here, since the latest expected start is 0.8. The end notice lies
    // beyond it, so endAt is not checked.
    const auto moved =
        firstMoves({{shop, "storeFloor2_0"}, {shop, "storeFloor3_0"}, {cabins, "cabinsFloor1_0"}}, 1, turnFrom, endAt);
    expectFirstSampleAfter(moved[0], 0.65, "old floor 2");
    expectFirstSampleAfter(moved[1], 0.8, "old floor 3");
    expectFirstSampleAfter(moved[2], 0.5, "new floor 1");
    expectFirstSampleAfter(turnFrom, 0.8, "the turn");
    // Plays out the rest of the change, since the release is checked only after it has ended. The
    // test's own pointer still holds the old scene, so the registry lookup is what shows that it
    // was given up.
    run(8);
    EXPECT_FALSE(SceneController::getScene("store")) << "released";
    EXPECT_EQ(SceneController::currentScene(), cabins);
    EXPECT_EQ(stateOf(cabins, "cabinsCrate0_0"), AnimTiming::IN_COMPLETE);
}

}  // namespace
}  // namespace korvelo::scene::testing
