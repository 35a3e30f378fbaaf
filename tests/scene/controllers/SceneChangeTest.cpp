// Scene changes through the registry: the planes' beat of the floors, the
// backdrop's turn, the objects deepest first and the characters last; the
// notices, the current scene and the states around a change; the cameras.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/RegistryFixture.hpp"
#include "scene/events/CameraEvent.hpp"
#include "scene/views/ParallaxSprite.hpp"

namespace korvelo::scene::testing {
namespace {

// Drives scene changes through SceneController on the manual clock and checks when layers and the
// backdrop move, which scene is current, and what state scenes and cameras are left in. Tests
// register layouts, bring a scene to rest with `arrived`, then ask `translateScene` for the next
// change and advance the clock themselves. For timing, `watch` stores the layers' starting values
// and `runWatching` then samples them in steps of kStep, so `watch` has to come after
// `translateScene` has placed the layers and before the clock moves. A start is thus known only to
// within one step: a layer due at 0.35 s is first seen moved at 0.36 s at the latest.
constexpr double kStep = 0.01;

/// A scene of `cells` plain planes, with a shopper (a character, group 2)
/// on the front plane when asked.
std::string storeScene(const std::string& id, int cells, const std::string& background, bool shopper = false) {
    std::string out;
    for (int p = 0; p < cells; ++p) {
        // The special plane repeats the floor and crate names that `plainCell` would give plane 0,
        // such as shopFloor0_0 and shopCrate0_0. Expectations by layer name therefore hold with or
        // without the shopper, whose own name carries no plane or column.
        if (p == 0 && shopper) {
            const std::string at = "0_0";
            out += cell(id + "Cell0", 0,
                        column(id + "Column" + at, animatedLayer(id + "Floor" + at, "FlipUpCC", "FlipDown", 0, "wide") +
                                                       animatedLayer(id + "Crate" + at, "PopUp", "PopDown", 1) +
                                                       animatedLayer(id + "Shopper", "PopUp", "PopDown", 2)));
        } else {
            out += plainCell(id, p);
        }
    }
    return layout(id, out, background);
}

// Adds a sampling recorder to the registry fixture. The recorded times start at -1 and are never
// reset by `runWatching`; a second run in the same test would keep the first run's times, although
// GoogleTest builds a new fixture for each test.
struct SceneChange : RegistryTest {
    /// Layers watched, with the values they stood at when the watch began
    /// and the time each first moved.
    struct Watched {
        // Sharing ownership keeps the animation readable while it is being sampled, even if its
        // scene lets go of it.
        std::shared_ptr<LayerAnim> anim;
        double rotation, y, show;
        // Seconds from `watchFrom` to the first sample that differed, or -1 while the layer has
        // not moved.
        double moved = -1;
    };
    // Keyed by layer name alone, so two scenes watched together need distinct names. The layouts
    // get this by prefixing the scene id; a clash would silently replace the earlier entry.
    std::map<std::string, Watched> watched;
    // First sampled time at which the backdrop's rotation differed from `turnStart`, or -1 if it
    // has not turned.
    double turnMoved = -1;
    double turnStart = 0;
    double watchFrom = 0;

    /// Makes a scene, current at rest.
    std::shared_ptr<BaseScene> arrived(const std::string& id) {
        // Reuses a registered scene and creates one only if the lookup finds none, so a test may
        // call this for a scene it has created itself. The scene must not be current already,
        // because `translateScene` then returns nothing and the expectation below fails.
        auto scene = SceneController::getScene(id);
        if (!scene) scene = SceneController::createScene(id);
        auto line = SceneController::translateScene(scene);
        // GoogleTest's ASSERT macros need a function returning void, and this one returns the
        // scene. So it records the failure with EXPECT and guards the null line by hand in the
        // next statement.
        EXPECT_TRUE(line);
        // The extra 0.1 s carries the clock past the end of the change, so that its closing work
        // is done before the test goes on.
        run(line ? line->duration() + 0.1 : 0);
        return scene;
    }

    void watch(const std::shared_ptr<BaseScene>& scene) {
        for (const auto& c : scene->cells())
            for (const auto& col : c->columns())
                for (const auto& l : col->layers()) {
                    auto anim = l->view()->animation();
                    // The four listed values leave `moved` at its default of -1, so watching a
                    // layer again also clears its recorded time.
                    watched[l->data()->layerName] = {anim, anim->animRotation(), anim->animY(), anim->show()};
                }
    }
    /// Runs `seconds` in steps of kStep, noting when each watched layer and
    /// the backdrop first move.
    void runWatching(double seconds) {
        watchFrom = now();
        turnStart = SceneController::background()->canvas()->rotation();
        // Rounding instead of truncating keeps a step from being lost to floating point: 4 s at
        // 0.01 s is 400 steps even if the quotient comes out slightly below 400.
        const int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int k = 0; k < steps; ++k) {
            run(kStep);
            const double t = now() - watchFrom;
            // Any exact difference in rotation, y or show counts as movement, and only the first
            // is kept. A layer whose change touches none of the three would stay at -1.
            for (auto& [name, w] : watched)
                if (w.moved < 0 && (w.anim->animRotation() != w.rotation || w.anim->animY() != w.y ||
                                    w.anim->show() != w.show))
                    w.moved = t;
            if (turnMoved < 0 && SceneController::background()->canvas()->rotation() != turnStart) turnMoved = t;
        }
    }
    /// The time a layer first moved, to the step after it started.
    double movedAt(const std::string& layerName) {
        auto it = watched.find(layerName);
        // An unknown name and a layer that never moved both give -1. As the expected starts are
        // zero or more, either case fails the lower bound instead of passing unnoticed.
        return it == watched.end() ? -1 : it->second.moved;
    }
};

// The shared planes 0 and 1 swap floors at 0.35 s and 0.5 s, the old scene's two marks. Planes 2
// and 3 exist only in the new scene, so they have no mark but continue at the same 0.15 s spacing,
// at 0.65 s and 0.8 s.
TEST_F(SceneChange, FromTwoPlanesToFourTheFloorsChangeOnABeatOverTheTurnThenObjectsDeepestFirstThenCharacters) {
    registerLayout(storeScene("shop", 2, "background1"));
    registerLayout(storeScene("store", 4, "background2", true));
    auto shop = arrived("shop");
    auto big = SceneController::createScene("store");
    auto line = SceneController::translateScene(big);
    ASSERT_TRUE(line);
    // From where the change has put them: the old layers in place, the new
    // ones out of sight.
    watch(shop);
    watch(big);
    EXPECT_DOUBLE_EQ(line->labelTime("cell0"), 0.35);
    EXPECT_DOUBLE_EQ(line->labelTime("cell1"), 0.5);
    EXPECT_LT(line->labelTime("cell2"), 0) << "marks are the old scene's planes";
    runWatching(4);

    // The new objects are spaced by 15 % of the pop-up's length, not by the floors' fixed 0.15 s.
    // Four planes give three gaps, so the front crate starts at `objectsFrom + 3 * beat` and the
    // shopper one full pop-up later.
    const double popUp = AnimTiming::DURATION_POP_UP, beat = 0.15 * popUp;
    const double objectsFrom = 0.5 + BackgroundRotator::DURATION;  // after the turn, the longest so far
    const std::vector<std::pair<std::string, double>> starts{
        {"shopCrate1_0", 0},  // the old objects from the back, a plane a beat
        {"shopCrate0_0", 0.15},
        {"shopFloor0_0", 0.35},  // the floors change plane by plane
        {"storeFloor0_0", 0.35},
        {"shopFloor1_0", 0.5},
        {"storeFloor1_0", 0.5},
        {"storeFloor2_0", 0.65},  // the new planes beyond keep the beat
        {"storeFloor3_0", 0.8},
        {"storeCrate3_0", objectsFrom},  // objects deepest first, each from 15 % of the one before
        {"storeCrate2_0", objectsFrom + beat},
        {"storeCrate1_0", objectsFrom + 2 * beat},
        {"storeCrate0_0", objectsFrom + 3 * beat},
        {"storeShopper", objectsFrom + 3 * beat + popUp},  // the characters last
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        EXPECT_GE(movedAt(name), start) << "not before its time";
        EXPECT_LE(movedAt(name), start + kStep + 1e-6) << "at its time";
    }
    // Accepts a first sighting from 0.50 s to 0.52 s, one step wider than the window for the
    // layers.
    EXPECT_NEAR(turnMoved, 0.5 + kStep, kStep + 1e-6) << "the turn starts at the mark of the old last plane";
    // The last crate starts three beats after `objectsFrom` and takes one pop-up; the shopper's
    // pop-up follows it, which makes two.
    EXPECT_NEAR(line->duration(), objectsFrom + 3 * beat + 2 * popUp, 1e-6);
    // The shop's arrival was a first change and did not turn the backdrop, so this single half
    // turn ends at pi with the new picture on the bottom face.
    EXPECT_NEAR(SceneController::background()->canvas()->rotation(), std::numbers::pi, 1e-9);
    EXPECT_EQ(SceneController::background()->bottomFace()->texture(), store->getTexture("background2"));
}

// The reverse case: now the old scene is the deeper one, so there are four marks, at 0.35, 0.5,
// 0.65 and 0.8 s. The backdrop waits for the last of them, although the new scene's floors are
// already due at 0.35 s and 0.5 s.
TEST_F(SceneChange, FromFourPlanesToTwoTheOldPlanesBeyondOnlyLeaveAndTheTurnWaitsForTheLast) {
    registerLayout(storeScene("store", 4, "background1"));
    registerLayout(storeScene("shop", 2, "background2"));
    auto big = arrived("store");
    auto shop = SceneController::createScene("shop");
    auto line = SceneController::translateScene(shop);
    ASSERT_TRUE(line);
    watch(big);
    watch(shop);
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(line->labelTime("cell" + std::to_string(k)), 0.35 + 0.15 * k);
    runWatching(4);
    for (const auto& [name, start] : std::vector<std::pair<std::string, double>>{
             {"storeFloor2_0", 0.65}, {"storeFloor3_0", 0.8}, {"shopFloor0_0", 0.35}, {"shopFloor1_0", 0.5}}) {
        SCOPED_TRACE(name);
        EXPECT_GE(movedAt(name), start);
        EXPECT_LE(movedAt(name), start + kStep + 1e-6);
    }
    EXPECT_NEAR(turnMoved, 0.8 + kStep, kStep + 1e-6);
    // The objects come once the turn has ended.
    EXPECT_GE(movedAt("shopCrate1_0"), 0.8 + BackgroundRotator::DURATION);
}

// Looks at `show` rather than movement, because the skyline uses emptyIn and has no motion to
// detect. What matters here is that nothing becomes visible too early, even on a plane that the
// old scene did not have.
TEST_F(SceneChange, NoLayerOfTheNewSceneShowsBeforeItsTurn) {
    // A street at night, as the night scene is laid out: lamps before the
    // pavement, a shop front, far buildings without a floor, and a skyline
    // shown without movement on the deepest plane, beyond the old planes.
    registerLayout(storeScene("cabins", 3, "background2"));
    registerLayout(layout(
        "street",
        cell("streetFront", 0,
             column("street0", animatedLayer("pavement", "FlipUpCC", "FlipDown", 0, "wide") +
                                   animatedLayer("lamps", "PopUp", "PopDown", 1))) +
            cell("streetShop", 1,
                 column("street1", animatedLayer("shopFloor", "FlipUpCC", "FlipDown", 0, "wide") +
                                       animatedLayer("shopFront", "FlipUp", "FlipDownCC", 1))) +
            cell("streetFar", 2, column("street2", animatedLayer("buildings", "DropDown", "LiftUp", 1))) +
            cell("streetSky", 3,
                 column("street3", animatedLayer("skyline", "emptyIn", "emptyOut", 0, "wide") +
                                       animatedLayer("moon", "DropDown", "LiftUp", 1))),
        "background3"));
    arrived("cabins");
    auto street = SceneController::createScene("street");
    auto line = SceneController::translateScene(street);
    ASSERT_TRUE(line);

    // The first time each layer shows, from the change's start.
    std::map<std::string, double> shownAt;
    auto look = [&](double t) {
        for (const auto& c : street->cells())
            for (const auto& col : c->columns())
                for (const auto& l : col->layers())
                    if (l->view()->animation()->show() != 0) shownAt.try_emplace(l->data()->layerName, t);
    };
    // Looking before the clock moves catches a layer that `translateScene` itself left visible; it
    // would be recorded at 0 and fail its lower bound.
    look(0);
    const double start = now();
    while (now() - start < line->duration() + 0.1) {
        run(kStep);
        look(now() - start);
    }

    // The old scene's three planes put the last mark, and with it the turn, at 0.35 + 2 × 0.15 =
    // 0.65 s. The skyline's plane 3 lies beyond those marks and continues the beat to 0.8 s.
    const double objectsFrom = 0.35 + 2 * 0.15 + BackgroundRotator::DURATION;  // after the turn
    for (const auto& [name, from] : std::vector<std::pair<std::string, double>>{{"pavement", 0.35},
                                                                                {"shopFloor", 0.5},
                                                                                {"skyline", 0.8},
                                                                                {"moon", objectsFrom},
                                                                                {"buildings", objectsFrom},
                                                                                {"shopFront", objectsFrom},
                                                                                {"lamps", objectsFrom}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(shownAt.contains(name)) << "shown by the end";
        EXPECT_GE(shownAt[name], from - 1e-9) << "not before its turn";
        // Only group 0 layers get an upper bound, since they start exactly on their plane's beat.
        // The objects are staggered from the deepest plane forward, so `objectsFrom` is merely the
        // earliest time for them.
        if (name == "skyline" || name.ends_with("loor") || name == "pavement") {
            EXPECT_LE(shownAt[name], from + kStep + 1e-6) << "on its plane's beat";
        }
        EXPECT_EQ(layerNamed(street, name)->view()->animation()->state(), AnimTiming::IN_COMPLETE);
    }
}

// Follows one change through its three phases: asked for but not yet advanced, running, and ended.
// It then changes back with the release flag set, to compare a scene that is kept with one that is
// let go.
TEST_F(SceneChange, TheNewSceneIsCurrentFromTheFirstStepAndTheOldOneLeftBehindAtTheEnd) {
    registerLayout(storeScene("shop", 2, "background1"));
    registerLayout(storeScene("store", 3, "background2", true));
    auto shop = arrived("shop");
    auto big = SceneController::createScene("store");
    // Each notice as "<type> <new> from <old> on <current>".
    std::vector<std::string> heard;
    auto id = [](const std::shared_ptr<BaseScene>& s) { return s ? s->data()->sceneId : std::string("none"); };
    for (const char* type : {SceneEvent::TRANSITION_BEGIN, SceneEvent::TRANSITION_END})
        SceneController::instance()->addEventListener(type, [&, type](rt::Event& e) {
            const auto& change = static_cast<SceneEvent&>(e);
            heard.push_back(std::string(type) + " " + id(change.newScene) + " from " + id(change.oldScene) + " on " +
                            id(SceneController::currentScene()));
        });

    auto line = SceneController::translateScene(big);
    ASSERT_TRUE(line);
    // The begin notice is sent inside `translateScene`, before the clock moves, which is why the
    // old scene is still reported as current.
    EXPECT_EQ(heard, std::vector<std::string>{"transitionBegin store from shop on shop"});
    EXPECT_EQ(SceneController::currentScene(), shop) << "until the change first advances";
    EXPECT_EQ(depthIn(*big->view()), stage->scene()->numChildren() - 1) << "the new scene on top";
    EXPECT_EQ(depthIn(*shop->view()), stage->scene()->numChildren() - 2) << "the old one below it";
    EXPECT_TRUE(big->view()->hidden());

    // One step is enough to switch the current scene, show the new view and enable the scene;
    // merely asking for the change did none of this.
    run(kStep);
    EXPECT_EQ(SceneController::currentScene(), big);
    EXPECT_FALSE(big->view()->hidden());
    EXPECT_TRUE(big->enabled());
    // The camera stays still until the whole change has ended, though the
    // floors are in long before.
    run(line->duration() - 0.2);
    EXPECT_EQ(animOf(big)->state(), AnimTiming::IN_PROGRESS);
    EXPECT_EQ(animOf(shop)->state(), AnimTiming::OUT_PROGRESS);
    // The camera ignores the request without an error while its scene is still coming in; the same
    // call succeeds after the end notice.
    big->cameraController()->setZoom(1);
    EXPECT_EQ(big->cameraController()->zoom(), 0);
    EXPECT_EQ(heard.size(), 1u);

    run(0.3);
    EXPECT_EQ(heard, (std::vector<std::string>{"transitionBegin store from shop on shop",
                                               "transitionEnd store from shop on store"}));
    EXPECT_EQ(animOf(big)->state(), AnimTiming::IN_COMPLETE);
    EXPECT_EQ(animOf(shop)->state(), AnimTiming::OUT_COMPLETE);
    EXPECT_TRUE(shop->view()->hidden());
    EXPECT_FALSE(shop->enabled());
    EXPECT_FALSE(shop->view()->parent()) << "off the root";
    EXPECT_EQ(SceneController::getScene("shop"), shop) << "still registered";
    big->cameraController()->setZoom(1);
    EXPECT_EQ(big->cameraController()->zoom(), 1) << "in: the camera obeys";

    // Neither refusal returns a line or sends a notice, so callers have to check the result before
    // using it.
    EXPECT_FALSE(SceneController::translateScene(big)) << "already current";
    EXPECT_FALSE(SceneController::translateScene(nullptr));
    EXPECT_EQ(heard.size(), 2u);

    // Back to the shop, releasing the store at the end.
    auto back = SceneController::translateScene(shop, true);
    ASSERT_TRUE(back);
    // Stops 0.05 s short of the end to show that the store stays registered for the whole change
    // and is released only when it finishes.
    run(back->duration() - 0.05);
    EXPECT_EQ(SceneController::getScene("store"), big);
    run(0.1);
    EXPECT_FALSE(SceneController::getScene("store"));
    // The test's own pointer keeps the scene object alive, so the release can be seen as its view
    // being gone.
    EXPECT_FALSE(big->view()) << "released";
    EXPECT_EQ(SceneController::currentScene(), shop);
}

// Interrupts the change to the cabins just after its start, halfway and near its end. The rounds
// share one pair of scenes, so each must finish with the shop current, in place and at zoom 0 for
// the next to start alike.
TEST_F(SceneChange, AChangeBackAskedForWhileTheFirstStillRunsEndsTheFirstAndLeavesTheSceneComeBackInPlace) {
    registerLayout(storeScene("shop", 2, "background1", true));
    registerLayout(storeScene("cabins", 1, "background2"));
    auto shop = arrived("shop");
    auto cabins = SceneController::createScene("cabins");
    hearRegistry();
    for (const double at : {0.0, 0.5, 0.95}) {
        SCOPED_TRACE(at);
        // Into the cabins, and back before that change has ended.
        auto there = SceneController::translateScene(cabins);
        ASSERT_TRUE(there);
        // The added step makes sure that the change has begun even in the round at 0.0, where the
        // product is zero.
        run(there->duration() * at + kStep);
        auto back = SceneController::translateScene(shop);
        ASSERT_TRUE(back);
        // The first change's end came at once, before the second's begin.
        ASSERT_GE(notices.size(), 2u);
        EXPECT_EQ(notices[notices.size() - 2]->type(), SceneEvent::TRANSITION_END);
        EXPECT_EQ(static_cast<SceneEvent&>(*notices[notices.size() - 2]).newScene, cabins);
        EXPECT_EQ(notices.back()->type(), SceneEvent::TRANSITION_BEGIN);
        run(back->duration() + 0.1);
        EXPECT_EQ(SceneController::currentScene(), shop);
        EXPECT_EQ(animOf(shop)->state(), AnimTiming::IN_COMPLETE);
        EXPECT_FALSE(shop->view()->hidden());
        EXPECT_TRUE(shop->enabled());
        EXPECT_EQ(shop->view()->parent(), stage->scene()) << "the shop still on the root";
        EXPECT_EQ(animOf(cabins)->state(), AnimTiming::OUT_COMPLETE);
        EXPECT_TRUE(cabins->view()->hidden());
        // Depending on the round, the shop's layers had barely started to leave, were part way out
        // or were nearly gone. They must be fully shown again in each case.
        for (const auto& c : shop->cells())
            for (const auto& col : c->columns())
                for (const auto& l : col->layers())
                    EXPECT_EQ(l->view()->animation()->show(), 1) << l->data()->layerName << " back in place";
        shop->cameraController()->setZoom(1);
        EXPECT_EQ(shop->cameraController()->zoom(), 1) << "the shop's camera obeys again";
        // Undoes the zoom just tested and gives the animation a second to finish, so that the next
        // round begins from the front plane.
        shop->cameraController()->zoomAnim(0);
        run(1);
    }
}

// With no scene to replace there are no old planes to wait for, so the floors start at 0 and not
// at 0.35 s. Each group begins when the one before it has finished, and the objects are a fixed
// 0.15 s apart, unlike in a change between two scenes.
TEST_F(SceneChange, TheFirstChangeBringsTheGroupsInOneAfterAnotherWithoutATurn) {
    registerLayout(storeScene("menu", 2, "background0", true));
    auto menu = SceneController::createScene("menu");
    hearRegistry();
    auto line = SceneController::translateScene(menu);
    ASSERT_TRUE(line);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(static_cast<SceneEvent&>(*notices[0]).oldScene, nullptr);
    // Floors 0.15 s apart, objects from the back 0.15 s apart, characters.
    const double flip = AnimTiming::DURATION_FLIP_UP, pop = AnimTiming::DURATION_POP_UP;
    // Two floors take 0.15 + flip, two crates 0.15 + pop, and the shopper one more pop.
    EXPECT_NEAR(line->duration(), (0.15 + flip) + (0.15 + pop) + pop, 1e-6);
    watch(menu);
    runWatching(line->duration() + 0.1);
    for (const auto& [name, start] : std::vector<std::pair<std::string, double>>{{"menuFloor0_0", 0},
                                                                                 {"menuFloor1_0", 0.15},
                                                                                 {"menuCrate1_0", 0.15 + flip},
                                                                                 {"menuCrate0_0", 0.3 + flip},
                                                                                 {"menuShopper", 0.3 + flip + pop}}) {
        SCOPED_TRACE(name);
        EXPECT_GE(movedAt(name), start);
        EXPECT_LE(movedAt(name), start + kStep + 1e-6);
    }
    // No turn was sampled, so the time is still -1.
    EXPECT_LT(turnMoved, 0) << "the backdrop keeps its first face";
    EXPECT_EQ(SceneController::background()->state(), 0);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1]->type(), SceneEvent::TRANSITION_END);
    EXPECT_EQ(SceneController::currentScene(), menu);
    EXPECT_EQ(animOf(menu)->state(), AnimTiming::IN_COMPLETE);
}

// The pan is reset while a scene is leaving, but its zoom stays as it was until the scene is asked
// for again. The shop therefore returns twice: once locked, keeping zoom 1, and once unlocked,
// going to 0.
TEST_F(SceneChange, BothCamerasComeBackToTheCentreAndTheNewOneToItsFrontPlaneSilently) {
    registerLayout(storeScene("shop", 3, "background1"));
    registerLayout(storeScene("store", 3, "background2"));
    auto big = arrived("store");
    run(0.5);
    auto shop = arrived("shop");
    // Left zoomed in on plane 1, panned.
    auto shopCamera = shop->cameraController();
    shopCamera->zoomAnim(1);
    run(0.6);
    shopCamera->setPan(480);
    run(0.4);
    // The pan is applied to the parallax sprite around a plane's view, not to the view itself, so
    // the re-centring has to be read from the parent.
    auto wrapper = std::dynamic_pointer_cast<ParallaxSprite>(shop->cells()[1]->view()->parent());
    ASSERT_TRUE(wrapper);
    ASSERT_NE(wrapper->x(), 0);

    auto line = SceneController::translateScene(big);
    run(0.4);
    EXPECT_DOUBLE_EQ(shopCamera->pan(), 0);
    EXPECT_DOUBLE_EQ(wrapper->x(), 0) << "re-centred over 0.35 s";
    run(line->duration());

    // Back to the shop, its camera locked: the pan still re-centres, the zoom
    // stays; unlocked, it comes to zoom 0 at once without a notice.
    int zoomNotices = 0;
    shopCamera->addEventListener(CameraEvent::ZOOM_CHANGED, [&](rt::Event&) { ++zoomNotices; });
    shopCamera->setLock(true);
    auto locked = SceneController::translateScene(shop);
    EXPECT_EQ(shopCamera->zoom(), 1) << "a locked camera keeps its zoom";
    run(locked->duration() + 0.1);
    shopCamera->setLock(false);
    run(0.1);
    SceneController::translateScene(big);
    // Long enough for the change to the store to end, so the next request starts from a settled
    // scene; the shop's zoom is still 1 by then.
    run(5);
    EXPECT_EQ(shopCamera->zoom(), 1);
    auto again = SceneController::translateScene(shop);
    // Checked before the clock moves, so the reset must happen inside `translateScene` and not as
    // an animation.
    EXPECT_EQ(shopCamera->zoom(), 0);
    EXPECT_DOUBLE_EQ(shop->cells()[0]->view()->scaleX(), 1) << "at once";
    // At zoom 1 the front plane lies before the camera's plane and is not shown, so returning to
    // zoom 0 must make it visible again as well as restore its scale.
    EXPECT_GT(shop->cells()[0]->view()->show(), 0);
    run(again->duration() + 0.1);
    // Counts from before the locked return, so it covers both returns: neither the kept zoom nor
    // the reset one may announce a change.
    EXPECT_EQ(zoomNotices, 0);
}

TEST_F(SceneChange, TheCurrentViewIsTheColumnTheCameraLooksAtWhileItsZoomIsOnAPlane) {
    // Built with `layout` directly because `plainScene` leaves the minimum zoom at 0, and this
    // test needs the menu to reach -1.
    registerLayout(layout("menu", plainCell("menu", 0) + plainCell("menu", 1), "background0", -1, 1));
    registerLayout(plainScene("level1", 3, "background1", 2));
    EXPECT_FALSE(SceneController::currentView()) << "no current scene";
    auto level = arrived("level1");
    EXPECT_EQ(SceneController::currentView(), level->cells()[0]->columns()[0]);
    level->cameraController()->zoomAnim(2);
    level->cameraController()->columnAnim(1);
    run(1);
    // Zoom picks the plane and the column index picks the column, so zoom 2 with column 1 gives
    // `cells()[2]->columns()[1]`.
    EXPECT_EQ(SceneController::currentView(), level->cells()[2]->columns()[1]);

    auto menu = arrived("menu");
    menu->cameraController()->zoomAnim(-1);
    run(1);
    // Zoom -1 matches no plane, so there is no view even though the menu is the current scene.
    EXPECT_FALSE(SceneController::currentView()) << "standing back from the front plane";
}

// Covers both ways of losing the current scene, `clearData` and `killScene`. In either case the
// registry must stop reporting it as current.
TEST_F(SceneChange, ReleasingTheCurrentSceneLeavesNoneCurrent) {
    for (const char* id : {"menu", "night", "level1", "cabinArea1"}) registerLayout(plainScene(id, 1));
    for (const char* id : {"menu", "night", "level1", "cabinArea1"}) ASSERT_TRUE(SceneController::createScene(id));
    auto level = arrived("level1");
    // One plane with one column holds two containers, a floor and a crate, so four scenes give
    // eight rows. They are added on creation, before a scene has been shown.
    EXPECT_EQ(rows().size(), 4u * 2);

    // Clearing the data releases the level's scenes, the current one too,
    // and keeps the menu and the night street without their rows.
    SceneController::clearData();
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(SceneController::getScene("level1"));
    EXPECT_FALSE(SceneController::getScene("cabinArea1"));
    EXPECT_FALSE(level->view()) << "released";
    EXPECT_FALSE(SceneController::currentScene());
    auto menu = SceneController::getScene("menu");
    ASSERT_TRUE(menu);
    ASSERT_TRUE(SceneController::getScene("night"));
    // Asking to create a scene that is still registered returns the same object, and the cleared
    // table is not filled again.
    EXPECT_EQ(SceneController::createScene("menu"), menu);
    EXPECT_TRUE(rows().empty()) << "kept, so no rows again";

    // The first change again, to the menu; then killing it.
    arrived("menu");
    EXPECT_EQ(SceneController::currentScene(), menu);
    SceneController::killScene(menu);
    EXPECT_FALSE(SceneController::currentScene());
    EXPECT_FALSE(SceneController::getScene("menu"));
}

}  // namespace
}  // namespace korvelo::scene::testing
