// The game controller from start-up to a running level: the wiring, the road
// to the menu with its sign-in pop-up, a level's start up to the brief, the
// schedules the brief's closing starts, the scene changes with their
// ambience, and the pop-ups opened with the camera held.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/LevelFlowFixture.hpp"
#include "app/ModalFixture.hpp"
#include "app/utils/AppParams.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "media/sound/SoundController.hpp"
#include "runtime/Random.hpp"
#include "scene/controllers/CameraController.hpp"
#include "screens/views/gui/modals/ModalLogin.hpp"
#include "screens/views/gui/modals/ModalMissionBrief.hpp"

namespace {

using namespace korvelo;
using app::GameClock;
using app::GameController;
using app::GameModel;
using app::ManagerWarnController;
using app::ModalController;
using scene::SceneController;

using Controller = apptest::LevelFlow;

/// The music files started on "musics", in order.
std::vector<std::string> musicStarts(const rt::FakeAudio& audio) {
    // Keeps the part after the last slash. A name without a slash stays whole, because `npos + 1`
    // wraps to 0.
    std::vector<std::string> out;
    for (const auto& s : audio.starts())
        if (s.channel == app::GameParams::SOUND_MUSICS) out.push_back(s.sound.substr(s.sound.rfind('/') + 1));
    return out;
}

// The body calls nothing first: it checks what the fixture's set-up, with its one `init`, has left
// behind.
TEST_F(Controller, InitRegistersTheEffectsAndKindsMakesTheMenuAndNightScenesAndPutsTheBarsOnTheOverlayHidden) {
    EXPECT_TRUE(SoundController::registeredFX("PosterOpen"));
    EXPECT_TRUE(SoundController::registeredFX("EnvironmentMain"));
    EXPECT_EQ(floor->kinds, 6);
    ASSERT_TRUE(game->menuScene());
    ASSERT_TRUE(game->nightScene());
    EXPECT_EQ(SceneController::getScene("menu"), game->menuScene());
    EXPECT_TRUE(game->menuScene()->view()->hidden());
    EXPECT_TRUE(game->nightScene()->view()->hidden());
    const auto& overlay = *stage->overlay();
    // The child order is the drawing order, so the bottom bar lies above the top one where they
    // overlap.
    ASSERT_EQ(overlay.numChildren(), 2);
    EXPECT_EQ(overlay.getChildAt(0), game->gaugesTop());
    EXPECT_EQ(overlay.getChildAt(1), game->gaugesBottom());
    EXPECT_FALSE(game->gaugesTop()->visible());
    EXPECT_FALSE(game->gaugesBottom()->visible());
    EXPECT_EQ(game->gaugesTop()->x(), 0);
    EXPECT_EQ(game->gaugesTop()->y(), 0);
    // The floor gets the bars once they exist.
    EXPECT_EQ(floor->calls, std::vector<std::string>{"attachHud"});
    EXPECT_EQ(floor->hud.top, game->gaugesTop());
    EXPECT_EQ(floor->hud.bottom, game->gaugesBottom());
    EXPECT_EQ(floor->hud.stage, stage);
    EXPECT_TRUE(floor->hud.pack);
    EXPECT_TRUE(floor->hud.showAchievement);
    EXPECT_EQ(game->status(), "menu");
    // `init` may run once; another call throws instead of wiring the game a second time.
    EXPECT_THROW(game->init({stage, screenstest::pack(), {}, {}, {}, floor}), std::logic_error);
}

// On the menu's arrival the sign-in pop-up opens when nobody is signed in,
// and the menu music plays either way; a sign-out in the menu opens it
// again, one in a level does not.
TEST_F(Controller, TheMenuAsksForASignInOnlyWhileNobodyIsSignedInAndASignOutInTheMenuAsksAgain) {
    // After 100 ms the menu is already the current scene, but its arrival is not over. The second
    // `initMenu` therefore falls into the change and must neither restart it nor open the sign-in
    // early.
    game->initMenu();
    run(100);
    ASSERT_EQ(SceneController::currentScene(), game->menuScene());
    game->initMenu();
    run(100);
    EXPECT_EQ(SceneController::currentScene(), game->menuScene()) << "nothing changes for the current menu";
    EXPECT_EQ(openIn<screens::ModalLogin>(app::AppParams::MODAL_MENU).size(), 0u) << "only on arrival";
    run(4000);
    EXPECT_EQ(openIn<screens::ModalLogin>(app::AppParams::MODAL_MENU).size(), 1u);
    // One start in spite of two `initMenu` calls.
    EXPECT_EQ(musicStarts(*audio), std::vector<std::string>{"opening_scene_full.ogg"});

    // Clears the open sign-in so that the next counts start from zero.
    ModalController::killAll();
    user().setIsLoggedIn(true);
    EXPECT_EQ(openIn<screens::ModalLogin>(app::AppParams::MODAL_MENU).size(), 0u);
    // The pop-up opens within the call itself; no frames are run before it is counted.
    user().setIsLoggedIn(false);
    EXPECT_EQ(openIn<screens::ModalLogin>(app::AppParams::MODAL_MENU).size(), 1u) << "signed out in the menu";

    ModalController::killAll();
    user().setIsLoggedIn(true);
    // The level has to replace the menu as the current scene first, as the answer to a sign-out
    // depends on where the player is.
    startLevel(levelRow("level1"));
    user().setIsLoggedIn(false);
    EXPECT_EQ(openIn<screens::ModalLogin>(app::AppParams::MODAL_MENU).size(), 0u) << "not in a level";
}

TEST_F(Controller, TheMenuArrivingSignedInPlaysItsMusicWithoutASignIn) {
    // Signed in before the arrival, since that is the moment the menu decides whether to ask.
    user().setIsLoggedIn(true);
    game->initMenu();
    run(4000);
    EXPECT_EQ(openIn<screens::ModalLogin>(app::AppParams::MODAL_MENU).size(), 0u);
    EXPECT_EQ(musicStarts(*audio), std::vector<std::string>{"opening_scene_full.ogg"});
}

TEST_F(Controller, ALevelStartSetsTheModelAndTheBarsReplacesItsScenesAndOpensTheBriefOnlyAfterTheChange) {
    auto level = levelRow("level2");
    ASSERT_TRUE(level);
    // The level needs records for both its store scene and its cabin area before it can be
    // started.
    SceneController::addSceneData(scene::testing::sceneRecord(scene::testing::plainScene("level2", 2)));
    SceneController::addSceneData(scene::testing::sceneRecord(scene::testing::plainScene("cabinArea2", 1)));
    // A scene already made under the level's id. Holding the pointer keeps the old scene alive, so
    // the new one cannot get the same address and the comparison further down is sound.
    auto earlier = SceneController::createScene("level2");
    game->initMenu();
    run(4000);

    game->newGame(level);
    EXPECT_EQ(game->status(), "newGame");
    EXPECT_FALSE(game->isPaused());
    const auto& model = GameModel::instance();
    EXPECT_EQ(model->levelData(), level);
    // The layout texts of the level become lists; this level names one store scene and one cabin
    // area.
    EXPECT_EQ(model->levels(), std::vector<std::string>{"level2"});
    EXPECT_EQ(model->cabins(), std::vector<std::string>{"cabinArea2"});
    // The shift opens with the level's own starting figures rather than zeros, while energy and
    // smile start full at 100.
    EXPECT_EQ(model->satisfaction(), level->slp);
    EXPECT_EQ(model->cumulativeSatisfaction(), level->slc);
    EXPECT_EQ(model->energy(), 100);
    EXPECT_EQ(model->smile(), 100);
    EXPECT_EQ(model->stCount(), level->stcount);
    EXPECT_FALSE(model->taskCompleted()) << "no reward during the set-up";
    EXPECT_TRUE(model->timeline().isList());
    // The floor is told of the level during `newGame`, but "listen" is still absent: garment
    // handling waits for the brief to close.
    EXPECT_EQ(floor->calls, (std::vector<std::string>{"attachHud", "startLevel"}));
    EXPECT_EQ(floor->rules.minDifficulty, level->idmn);
    EXPECT_EQ(floor->rules.interactionRate, level->ir);

    const auto& top = *game->gaugesTop();
    EXPECT_TRUE(top.visible());
    EXPECT_TRUE(game->gaugesBottom()->visible());
    // The level's length is in minutes and the gauge counts milliseconds, so a 4 minute level
    // gives 240000.
    EXPECT_EQ(top.gaugeTime()->maxValue(), level->ld * 60000);
    // The record holds percentages and the gauges take fractions: 60 in the record is 0.6 on the
    // gauge.
    EXPECT_DOUBLE_EQ(top.gaugeCleanliness()->tintDelta(), level->lfst / 100);
    EXPECT_DOUBLE_EQ(top.gaugeCustomer()->tintDelta(), level->lfcs / 100);
    EXPECT_DOUBLE_EQ(top.gaugeCustomer()->triangle(), level->mcs / 100);
    EXPECT_DOUBLE_EQ(top.gaugeCleanliness()->triangle(), level->mst / 100);
    EXPECT_FALSE(top.gaugeTaskLabel()->visible());
    EXPECT_FALSE(top.gaugeTaskTransfer()->visible());

    ASSERT_TRUE(model->scenes().contains("level2"));
    EXPECT_NE(model->scenes().at("level2"), earlier) << "made anew";
    EXPECT_EQ(SceneController::getScene("level2"), model->scenes().at("level2"));
    EXPECT_TRUE(model->scenes().contains("cabinArea2"));
    // The manager's figure is drawn at random, so either prefix is right.
    const std::string prefix = game->managerViusal();
    EXPECT_TRUE(prefix == "female_manager_" || prefix == "male_manager_") << prefix;

    // Half a second falls inside the scene change. The brief has to wait for its end, or it would
    // open over a scene that is still moving in.
    run(500);
    EXPECT_FALSE(ManagerWarnController::currentModal()) << "not during the scene change";
    // 5.5 s after the start the change is over and the brief has opened by itself.
    run(5000);
    auto brief = std::dynamic_pointer_cast<screens::ModalMissionBrief>(ManagerWarnController::currentModal());
    ASSERT_TRUE(brief);
    EXPECT_EQ(brief->title(), level->title) << "the level's record as its data";
    EXPECT_EQ(brief->satisfaction(), level->mcs);
    EXPECT_EQ(SceneController::currentScene(), model->scenes().at("level2"));
    EXPECT_EQ(game->status(), "newGame") << "until the brief closes";
    // An empty state means the clock was not started, so no shift time is lost while the player
    // reads.
    EXPECT_EQ(GameClock::getInstance()->state(), "") << "the clock waits for the brief";
}

TEST_F(Controller, ALevelWithoutItsFirstStoreSceneDoesNotStart) {
    auto level = levelRow("level1");
    // The second layout exists, but the first one decides: the level does not fall back to a later
    // scene.
    level->levelLayouts = "noSuchLayout,level1";
    game->newGame(level);
    // The refusal comes before anything is changed, so the status and the model's level are as
    // they were.
    EXPECT_EQ(game->status(), "menu");
    EXPECT_NE(GameModel::instance()->levelData(), level);
    EXPECT_FALSE(tracesWith("has no store scene").empty());
    // Long enough for a whole scene change, to show that no brief turns up late either.
    run(6000);
    EXPECT_FALSE(ManagerWarnController::currentModal());
}

TEST_F(Controller, AnUnknownCabinIdIsSkippedWithATrace) {
    auto level = levelRow("level1");
    // One known and one unknown id in the same list: the unknown one is dropped and the known one
    // is still made. A missing cabin area does not stop the level, unlike a missing store scene.
    level->cabinLayouts = "cabinArea1,cabinAreaX";
    startLevel(level);
    EXPECT_TRUE(GameModel::instance()->scenes().contains("cabinArea1"));
    EXPECT_FALSE(GameModel::instance()->scenes().contains("cabinAreaX"));
    EXPECT_FALSE(tracesWith("cabinAreaX").empty());
    EXPECT_TRUE(ManagerWarnController::currentModal()) << "the level starts anyway";
}

TEST_F(Controller, ClosingTheBriefRunsTheLevelBarsMusicClockAndGarmentHandling) {
    auto level = levelRow("level1");
    startLevel(level);
    // The bars rest at y = 0. Until the brief closes they are visible but moved away from there.
    EXPECT_FALSE(game->gaugesTop()->content()->y() == 0) << "bars still out";
    // Everything checked from here on happens in the closing call, without a frame being run.
    closeManagerPopUp();
    EXPECT_EQ(game->status(), "running");
    auto clock = GameClock::getInstance();
    EXPECT_EQ(clock->duration(), level->ld * 60000);
    EXPECT_EQ(clock->extendedTime(), 60000);
    EXPECT_EQ(clock->state(), "running");
    EXPECT_EQ(floor->calls.back(), "listen");
    EXPECT_EQ(game->gaugesTop()->content()->y(), 0) << "bars in";
    const auto music = musicStarts(*audio);
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back(), level->music + ".ogg");
    // `at(0)` throws when the schedule is missing, so the test fails cleanly instead of reading
    // past an empty list. The first heartbeat is due after 10 s and the first announcement after
    // 90 s.
    EXPECT_EQ(clock->schedulesOf(app::ScheduleCallback::bind<&GameController::onHeartBeat>(game)).at(0)->time, 10000);
    EXPECT_EQ(clock->schedulesOf(app::ScheduleCallback::bind<&GameController::onAnounce>(game)).at(0)->time, 90000);
}

// Opening customers come at max(2 s, cefao × i) (2 s when cefao is no
// number), the regular ones every f seconds from the brief's close.
TEST_F(Controller, OpeningAndRegularCustomersComeOnTheirSchedules) {
    struct Row {
        int ccao;
        double cefao;
        std::vector<double> spawns;
    };
    // A cefao that is no number must still give a time, so the first row passes NaN.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // i counts from 0. With cefao 1.5 the three opening customers get 0, 1.5 and 3 s, which the
    // lower bound turns into 2, 2 and 3 s. The regular ones follow at 20 and 40 s, as f is 20.
    for (const auto& row : {Row{1, nan, {2000, 20000, 40000}}, Row{3, 1.5, {2000, 2000, 3000, 20000, 40000}},
                            Row{2, 0, {2000, 2000, 20000, 40000}}}) {
        SCOPED_TRACE("ccao " + std::to_string(row.ccao) + " cefao " + std::to_string(row.cefao));
        auto level = levelRow("level1");
        level->ccao = row.ccao;
        level->cefao = row.cefao;
        level->f = 20;
        // The floor lives through all the rows, so the times of the row before have to go first.
        floor->spawnedAt.clear();
        runLevel(level);
        // The end is included: the customer due at exactly 40000 is expected too.
        runClockTo(40000);
        EXPECT_EQ(floor->spawnedAt, row.spawns);
        // Pop-ups, manager messages and the clock are shared by the whole program. Left as they
        // are, they would carry this row's level into the next one.
        ModalController::killAll();
        ManagerWarnController::reset();
        GameClock::clear();
    }
}

TEST_F(Controller, TheSpecialTaskComesOnceBetweenItsBoundsAndNeverWithoutATask) {
    struct Row {
        std::string st;
        double random;
        double at;  // NaN: no schedule
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The bounds are percentages of the shift. At 4 minutes, or 240000 ms, 10 and 50 give 24000
    // and 120000. The second draw stays just below 1, the upper end of what a random source
    // returns, and misses 120000 by less than the tolerance.
    for (const auto& row : {Row{"0", 0, nan}, Row{"2", 0, 24000}, Row{"2", 1 - 1e-12, 120000}}) {
        SCOPED_TRACE("st " + row.st + " at " + std::to_string(row.random));
        // In place before the level runs, because the time is drawn when the schedules are made.
        rt::ScriptedRandom scripted({row.random});
        auto level = levelRow("level1");
        level->st = rt::Value(row.st);
        level->stamn = 10;
        level->stamx = 50;
        level->ld = 4;
        runLevel(level);
        const auto schedules = GameClock::getInstance()->schedulesOf(
            app::ScheduleCallback::bind<&GameController::onSpecialTaskActivated>(game));
        if (std::isnan(row.at)) {
            EXPECT_TRUE(schedules.empty());
        } else {
            ASSERT_EQ(schedules.size(), 1u);
            EXPECT_NEAR(schedules[0]->time, row.at, 1e-6);
            // One loop, so the task does not come back later in the shift.
            EXPECT_EQ(schedules[0]->loop, 1);
        }
        ModalController::killAll();
        ManagerWarnController::reset();
        GameClock::clear();
    }
}

TEST_F(Controller, EveryCustomerOfALevelStaysOneLifetimeDrawnBetweenItsBounds) {
    // The draw spreads over the 30 between the bounds and drops the fraction: 0.5 gives 90 + 15 =
    // 105, and a draw just below 1 gives 119.99 and so 119. The upper bound itself is not reached.
    for (const auto& [random, lifetime] : {std::pair{0.0, 90}, std::pair{0.5, 105}, std::pair{1 - 1e-12, 119}}) {
        rt::ScriptedRandom scripted({random});
        auto level = levelRow("level1");
        level->ltmn = 90;
        level->ltmx = 120;
        // The rules reach the floor during `newGame`, so neither the scene change nor the brief
        // has to be run.
        game->newGame(level);
        EXPECT_EQ(floor->rules.lifetime, lifetime) << random;
        // The cap is the level's ecc, cut to a whole number, plus the opening customers.
        EXPECT_EQ(floor->rules.maxCount, static_cast<int>(level->ecc) + level->ccao);
    }
}

// A scene change cuts the ambience at once and fades the new scene's in.
TEST_F(Controller, SceneChangesCutTheAmbienceAndFadeTheNewScenesLoopIn) {
    runLevel(levelRow("level1"));
    const auto& ambience = SoundController::getInstance(app::GameParams::SOUND_ENVIRONMENTFX);
    ASSERT_TRUE(ambience->current());
    EXPECT_NE(ambience->current()->sound()->name().find("env_main"), std::string::npos);
    // Lets the first fade end, so that a volume below 1 later on can come from the scene change
    // alone.
    run(6000);
    EXPECT_DOUBLE_EQ(ambience->master(), 1);

    auto line = game->gotoScene("cabinArea1");
    ASSERT_TRUE(line);
    // No frame has run since the call, so the cut belongs to the start of the change and not to a
    // fade-out.
    EXPECT_FALSE(ambience->current()->isPlaying()) << "cut at once";
    run(2500);
    EXPECT_LT(ambience->master(), 1);
    run(4000);
    // `current` is asked again because the change puts another loop in its place. By now the cabin
    // area's loop is playing, part of the way up.
    EXPECT_NE(ambience->current()->sound()->name().find("env_cabinArea"), std::string::npos);
    EXPECT_GT(ambience->master(), 0);
    run(6000);
    EXPECT_DOUBLE_EQ(ambience->master(), 1);
}

TEST_F(Controller, GotoSceneRefusesDuringAnInteractionForTheCurrentSceneAndForAnUnknownId) {
    runLevel(levelRow("level1"));
    // `busy` plays the part of a customer interaction. The same target is accepted further down
    // once it is false, so the refusal here is due to the lock and not to the scene.
    lock->busy = true;
    EXPECT_FALSE(game->gotoScene("cabinArea1"));
    lock->busy = false;
    EXPECT_FALSE(game->gotoScene("level1")) << "already there";
    EXPECT_FALSE(game->gotoScene("elsewhere"));
    auto line = game->gotoScene("cabinArea1");
    ASSERT_TRUE(line);
    // The change has to finish before the way back is tried, as the target must not be the scene
    // already shown.
    run(6000);
    EXPECT_EQ(SceneController::currentScene(), GameModel::instance()->scenes().at("cabinArea1"));

    // The cabin area's exit sign goes through the screens' seam.
    ASSERT_EQ(screens::ILevelFlow::installed(), game);
    // The way back follows the same rule as `gotoScene`: refused during an interaction, accepted
    // after it.
    lock->busy = true;
    EXPECT_FALSE(screens::ILevelFlow::installed()->backToLevel());
    lock->busy = false;
    EXPECT_TRUE(screens::ILevelFlow::installed()->backToLevel());
    run(6000);
    EXPECT_EQ(SceneController::currentScene(), GameModel::instance()->scenes().at("level1"));
}

TEST_F(Controller, OpenModalHoldsTheCameraFromItsOpeningToItsClosing) {
    runLevel(levelRow("level1"));
    const auto& camera = SceneController::currentScene()->cameraController();
    ASSERT_FALSE(camera->lock());
    std::vector<std::string> heard;
    auto popUp = game->openModal(
        apptest::fixtureClass<apptest::FixturePopUp>(), [&](rt::Event& e) { heard.push_back(e.type()); },
        [&](rt::Event& e) { heard.push_back(e.type()); }, app::AppParams::MODAL_MENU, rt::Value("data"));
    EXPECT_EQ(popUp->data().asText(), "data");
    // The lock comes with the opening event, not with the call, so the camera is still free until
    // frames have run.
    EXPECT_FALSE(camera->lock()) << "from its opening";
    run(1000);
    EXPECT_TRUE(camera->lock());
    // Playing the out transition is how a pop-up closes itself; its end raises "modalClosed" and
    // frees the camera.
    popUp->transitonOut()->restart();
    run(1000);
    EXPECT_FALSE(camera->lock());
    EXPECT_EQ(heard, (std::vector<std::string>{"modalOpened", "modalClosed"}));
}

// A customer interaction holds the camera from its start to its end: a
// pop-up that comes and goes meanwhile leaves it locked.
TEST_F(Controller, APopUpClosingDuringAnInteractionLeavesTheCameraLocked) {
    runLevel(levelRow("level1"));
    const auto& camera = SceneController::currentScene()->cameraController();
    lock->busy = true;
    camera->setLock(true);  // as the interaction's start does
    // Both callbacks may be left empty; the camera is handled apart from them.
    auto popUp = game->openModal(apptest::fixtureClass<apptest::FixturePopUp>(), {}, {}, app::AppParams::MODAL_MENU);
    run(1000);
    popUp->transitonOut()->restart();
    run(1000);
    // The pop-up frees the camera at its closing only if no interaction holds it. Otherwise the
    // view could move in the middle of the interaction.
    EXPECT_TRUE(camera->lock());
    lock->busy = false;
}

}  // namespace
