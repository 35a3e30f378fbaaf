// The start-up shell on stand-ins of its loader, renderer, game controller
// and sign-in: the order of start-up, the progress it shows, the layout
// pass, the back key, deactivation, and the faults that stop it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ShellFixture.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/engine/Errors.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "scene/interfaces/IInteractionLock.hpp"
#include "screens/views/layout/elements/LayoutWidgets.hpp"
#include "runtime/skeleton/Armature.hpp"
#include "runtime/skeleton/SkeletonData.hpp"

using namespace apptest;
using korvelo::app::IGameController;

// Each stage of start-up waits for the one before: nothing is drawn by the
// scene tree before the main queue, no atlas is asked for before the root
// exists, and the controller is made only once the atlases are in.
TEST_F(ShellTest, StartUpRunsItsStepsInOrder) {
    rt::TraceCapture trace;
    makeShell();
    ASSERT_TRUE(shell->preloader());
    EXPECT_EQ(shell->preloader()->parent().get(), shell.get());
    EXPECT_EQ(shell->parent(), stage->overlay());
    EXPECT_TRUE(trace.contains("{manufacturer:'")) << "the device description is traced";
    EXPECT_EQ(korvelo::AssetManager::getInstance()->useMipMaps(), true) << "the store's first use sets it up";
    EXPECT_EQ(shell->phase(), Korvelo::Phase::MainQueue);
    EXPECT_EQ(loader->mainQueueStarts, 1);
    // The program's own file counts as loaded: the first third of the bar.
    EXPECT_NEAR(shell->preloader()->progressPercent(), 100.0 / 3, 1e-9);
    EXPECT_FALSE(renderer->created());

    completeMainQueue();
    EXPECT_EQ(shell->phase(), Korvelo::Phase::Atlases);
    ASSERT_TRUE(renderer->created());
    EXPECT_EQ(renderer->root, shell->root());
    EXPECT_EQ(renderer->switches, std::vector<bool>{true});
    EXPECT_EQ(loader->atlases, Korvelo::atlasNames());
    EXPECT_EQ(loader->atlases.size(), 11u);
    EXPECT_TRUE(controller->calls.empty());
    EXPECT_TRUE(shell->preloader());

    loader->atlasProgress(0.5);
    EXPECT_TRUE(shell->preloader()) << "only the report of exactly 1 ends the atlas step";
    EXPECT_TRUE(controller->calls.empty());

    loadAtlases();
    EXPECT_FALSE(shell->preloader());
    EXPECT_EQ(shell->phase(), Korvelo::Phase::Started);
    for (const char* widget : {"LeftMenuUI", "RightMenuUI", "MiddleMenuUI", "DoorContainerUI", "CabinSignUI",
                               "ExitSignUI", "LogoutBtnUI"})
        EXPECT_TRUE(korvelo::scene::ViewClasses::container(korvelo::screens::widgetClassName(widget))) << widget;
    EXPECT_EQ(korvelo::db::DataBase::tableNames().size(), 21u);
    EXPECT_GT(korvelo::db::DataBase::table("Language")->rows()->items.size(), 0u);
    EXPECT_TRUE(korvelo::scene::SceneController::sceneData("night"));
    EXPECT_EQ(korvelo::scene::SceneController::displayRoot(), shell->root());
    EXPECT_EQ(controller->calls, std::vector<std::string>{"init"}) << "the menu waits for the sign-in";
    EXPECT_EQ(controllerClips, preloaderPack()) << "the controller gets the loaded clip pack";
    EXPECT_FALSE(shell->root()->menuShown());

    ASSERT_TRUE(answerSignIn);
    answerSignIn();
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"init", "initMenu"}));
    EXPECT_TRUE(shell->root()->menuShown());
    EXPECT_EQ(shell->exitStatus(), 0);
}

// Step k with ratio r fills ((k − 1)/3 + r/3) of the bar; a ratio of 0
// changes nothing, and every percentage shown is traced.
TEST_F(ShellTest, ProgressFillsTheBarInThreeSteps) {
    makeShell();
    auto pre = shell->preloader();
    auto bar = pre->progressBar();
    struct Case {
        const char* what;
        std::function<void()> report;
        double percent;
        int frame;
    };
    const std::vector<Case> cases = {
        {"main queue at 0", [&] { loader->progress(0); }, 100.0 / 3, 33},
        {"main queue at 0.5", [&] { loader->progress(0.5); }, 50, 50},
        {"main queue done", [&] { completeMainQueue(); }, 200.0 / 3, 66},
        {"atlases at 0", [&] { loader->atlasProgress(0); }, 200.0 / 3, 66},
        {"atlases at 0.25", [&] { loader->atlasProgress(0.25); }, 75, 75},
    };
    for (const auto& c : cases) {
        rt::TraceCapture trace;
        c.report();
        EXPECT_NEAR(pre->progressPercent(), c.percent, 1e-9) << c.what;
        EXPECT_EQ(bar->currentFrame(), c.frame) << c.what;
    }
    rt::TraceCapture trace;
    loader->atlasProgress(0.5);
    EXPECT_EQ(trace.lines(), std::vector<std::string>{"83.33333333333333"});
    loadAtlases();
    EXPECT_TRUE(trace.contains("100"));
    EXPECT_EQ(bar->currentFrame(), 100) << "the bar ends full as the preloader goes";
}

// The preloader covers the window, the root fits inside it, and the
// renderer's viewport follows the window once it exists; a resize while
// loading places the preloader at once.
TEST_F(ShellTest, TheLayoutPassFollowsTheWindow) {
    makeShell();
    struct Case {
        int w, h;
        double rootScale, rootX, rootY;
        double preScale, preX, preY;
    };
    const std::vector<Case> cases = {
        {1920, 1080, 2, 0, 0, 2, 0, 0},
        {1440, 1080, 1.5, 0, 135, 2, -240, 0},
        {960, 720, 1, 0, 90, 4.0 / 3, -160, 0},
        {2560, 1080, 2, 320, 0, 8.0 / 3, 0, -180},
    };
    for (const auto& c : cases) {
        stage->setSize(c.w, c.h);
        auto pre = shell->preloader();
        EXPECT_DOUBLE_EQ(pre->scaleX(), c.preScale) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(pre->scaleY(), c.preScale);
        EXPECT_NEAR(pre->x(), c.preX, 1e-9);
        EXPECT_NEAR(pre->y(), c.preY, 1e-9);
    }
    EXPECT_EQ(renderer->viewport, (std::pair{0, 0})) << "no renderer while the main queue loads";

    completeMainQueue();
    stage->setSize(1440, 1080);
    EXPECT_EQ(renderer->viewport, (std::pair{1440, 1080}));
    loadAtlases();
    for (const auto& c : cases) {
        stage->setSize(c.w, c.h);
        auto root = shell->root();
        EXPECT_DOUBLE_EQ(root->scaleX(), c.rootScale) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(root->scaleY(), c.rootScale);
        EXPECT_NEAR(root->x(), c.rootX, 1e-9);
        EXPECT_NEAR(root->y(), c.rootY, 1e-9);
        EXPECT_EQ(renderer->viewport, (std::pair{c.w, c.h}));
    }
}

// The root is fitted by the pass that follows initGame, on the size the
// window has then.
TEST_F(ShellTest, TheRootIsFittedOnceTheGameIsInitialised) {
    stage->setSize(1440, 1080);
    makeShell();
    startUp();
    EXPECT_DOUBLE_EQ(shell->root()->scaleX(), 1.5);
    EXPECT_NEAR(shell->root()->y(), 135, 1e-9);
}

// Start-up installs the interaction dispatcher: the scene framework's lock
// is its answer, and its mini-games open on the shell's stage.
TEST_F(ShellTest, StartUpInstallsTheInteractionDispatcher) {
    using korvelo::floor::InteractionsController;
    makeShell();
    EXPECT_FALSE(InteractionsController::stage());
    startUp();
    EXPECT_EQ(InteractionsController::stage(), stage);
    EXPECT_FALSE(korvelo::scene::IInteractionLock::inProgress());
    auto row = std::make_shared<korvelo::db::InteractionData>();
    InteractionsController::instance()->muteInteraction(korvelo::floor::Interaction::create(nullptr, row));
    EXPECT_TRUE(korvelo::scene::IInteractionLock::inProgress()) << "the scene view's lock is the dispatcher's";
    InteractionsController::clear();
    EXPECT_FALSE(korvelo::scene::IInteractionLock::inProgress());
}

namespace {

bool pressBack(rt::Stage& stage) {
    rt::KeyboardEvent key(rt::KeyboardEvent::KEY_DOWN, rt::Keys::BACK, 0);
    return stage.dispatchEvent(key);
}

}  // namespace

// Before the root has started the back key quits at once; from then on it
// quits only in the menu. Either way its default action is prevented.
TEST_F(ShellTest, TheBackKeyQuitsWhileLoadingAndInTheMenuOnly) {
    struct Case {
        const char* stage;
        std::function<void()> reach;
        const char* status;
        bool quits;
    };
    const std::vector<Case> cases = {
        {"main queue", [] {}, "", true},
        {"atlases", [this] { completeMainQueue(); }, "", true},
        {"signing in", [this] { startUp(); }, "", false},
        {"menu", [this] { reachMenu(); }, IGameController::MENU, true},
        {"brief", [this] { reachMenu(); }, IGameController::NEW_GAME, false},
        {"level", [this] { reachMenu(); }, IGameController::RUNNING, false},
        {"summary", [this] { reachMenu(); }, IGameController::ENDED, false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        stage = rt::Stage::create(960, 540);
        loader = std::make_shared<FakeLoader>();
        renderer = std::make_shared<FakeRenderer>(stage);
        controller = std::make_shared<FakeGameController>();
        makeShell();
        c.reach();
        if (*c.status) controller->state = c.status;
        EXPECT_FALSE(pressBack(*stage)) << c.stage << ": the default action is prevented";
        EXPECT_EQ(rt::FrameLoop::instance().quitting(), c.quits) << c.stage;
    }
    // Other keys pass.
    TearDown();
    SetUp();
    stage = rt::Stage::create(960, 540);
    makeShell();
    rt::KeyboardEvent escape(rt::KeyboardEvent::KEY_DOWN, rt::Keys::ESCAPE, 0);
    EXPECT_TRUE(stage->dispatchEvent(escape));
    EXPECT_FALSE(rt::FrameLoop::instance().quitting());
}

// Deactivation does nothing before the renderer exists, stops drawing from
// then on, and mutes and pauses only once the root has started: the level
// is paused only while it runs. Activation draws again and restores the
// volume unless the sound is muted; a paused level stays paused.
TEST_F(ShellTest, DeactivationStopsDrawingAndPausesARunningLevel) {
    struct Case {
        const char* when;
        std::function<void()> reach;
        const char* status;
        std::vector<bool> switches;
        double volume;
        bool pauses;
    };
    const std::vector<Case> cases = {
        {"main queue", [] {}, "", {}, 1, false},
        {"atlases", [this] { completeMainQueue(); }, "", {true, false, true}, 1, false},
        {"menu", [this] { reachMenu(); }, IGameController::MENU, {true, false, true}, 0, false},
        {"brief", [this] { reachMenu(); }, IGameController::NEW_GAME, {true, false, true}, 0, false},
        {"level", [this] { reachMenu(); }, IGameController::RUNNING, {true, false, true}, 0, true},
        {"summary", [this] { reachMenu(); }, IGameController::ENDED, {true, false, true}, 0, false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        stage = rt::Stage::create(960, 540);
        loader = std::make_shared<FakeLoader>();
        renderer = std::make_shared<FakeRenderer>(stage);
        controller = std::make_shared<FakeGameController>();
        audio->setMasterVolume(1);
        makeShell();
        c.reach();
        if (*c.status) controller->state = c.status;

        stage->deactivate();
        EXPECT_EQ(audio->masterVolume(), c.volume) << c.when;
        EXPECT_EQ(controller->paused, c.pauses) << c.when;
        if (!c.switches.empty()) {
            EXPECT_FALSE(renderer->rendering()) << c.when;
        }

        stage->activate();
        EXPECT_EQ(renderer->switches, c.switches) << c.when;
        EXPECT_TRUE(renderer->rendering()) << c.when;
        EXPECT_EQ(audio->masterVolume(), 1) << c.when << ": back at full volume";
        EXPECT_EQ(controller->paused, c.pauses) << c.when << ": the level stays paused";
        EXPECT_EQ(std::count(controller->calls.begin(), controller->calls.end(), "pauseGame"), c.pauses ? 1 : 0);
    }
}

// A muted game stays silent when it comes back; a second activation without
// a deactivation changes nothing.
TEST_F(ShellTest, ActivationKeepsAMutedGameSilent) {
    makeShell();
    reachMenu();
    korvelo::app::GameParams::setMute(true);
    stage->deactivate();
    stage->activate();
    EXPECT_EQ(audio->masterVolume(), 0);
    korvelo::app::GameParams::setMute(false);
    const auto switches = renderer->switches;
    stage->activate();
    EXPECT_EQ(renderer->switches, switches);
    EXPECT_EQ(audio->masterVolume(), 1) << "only unmuting brought it back";
}

// The root's frame handler advances the skeleton clock by the frame's time,
// not while the game is paused and not while nothing is drawn; the clock
// clamps a long step.
TEST_F(ShellTest, TheSkeletonClockRunsOnlyWhileTheGameRuns) {
    // One armature with a ten-second animation at ten frames a second.
    auto skeleton = std::make_shared<rt::SkeletonData>(rt::SkeletonData::parse(R"({ "frameRate": 10,
        "armatures": [ { "name": "A", "bones": [ { "name": "root" } ],
                         "animations": [ { "name": "x", "duration": 100 } ] } ] })"));
    auto atlas = std::make_shared<rt::AtlasData>(
        rt::AtlasData::parse(R"({ "image": "a.png", "width": 1, "height": 1, "regions": [] })"));
    auto figure = rt::Armature::build(skeleton, atlas, "A");
    figure->play("x");
    rt::WorldClock::shared().add(figure);
    auto frame = [&](double ms) {
        time.advance(ms);
        rt::FrameLoop::instance().step();
    };
    makeShell();
    frame(50);
    completeMainQueue();
    frame(50);
    EXPECT_EQ(figure->currentFrame(), 0) << "nothing moves before the root has started";
    loadAtlases();
    frame(50);
    EXPECT_NEAR(figure->currentFrame(), 0.5, 1e-9);

    controller->paused = true;
    frame(50);
    EXPECT_NEAR(figure->currentFrame(), 0.5, 1e-9) << "a paused game freezes the figures";
    controller->paused = false;
    stage->deactivate();
    frame(50);
    EXPECT_NEAR(figure->currentFrame(), 0.5, 1e-9) << "nor do they move while nothing is drawn";
    stage->activate();
    frame(5000);
    EXPECT_NEAR(figure->currentFrame(), 1.5, 1e-9) << "the first frame back is clamped";
}

// A file of the queue that did not load stops start-up before initGame:
// each is traced by name, nothing is initialised and the program quits
// with an error status.
TEST_F(ShellTest, AMissingDocumentStopsStartUp) {
    rt::TraceCapture trace;
    makeShell();
    MainQueueContent c = gameDocuments();
    c.failures = {"datas/levels.xml: cannot open", "layouts/levelLayout7.xml: XML error at line 3"};
    completeMainQueue(std::move(c));
    EXPECT_TRUE(trace.contains("datas/levels.xml: cannot open"));
    EXPECT_TRUE(trace.contains("layouts/levelLayout7.xml"));
    EXPECT_EQ(shell->phase(), Korvelo::Phase::Stopped);
    EXPECT_EQ(shell->exitStatus(), 1);
    EXPECT_TRUE(rt::FrameLoop::instance().quitting());
    EXPECT_FALSE(renderer->created());
    EXPECT_TRUE(loader->atlases.empty());
    EXPECT_TRUE(korvelo::db::DataBase::tableNames().empty());
    EXPECT_TRUE(controller->calls.empty());
}

// A data file whose root element names no table stops the fill there: the
// tables after it stay empty, no scene record is registered, the controller
// is never made, and the program quits with an error status.
TEST_F(ShellTest, ARootElementNamingNoTableStopsStartUp) {
    rt::TraceCapture trace;
    makeShell();
    MainQueueContent c = gameDocuments();
    c.datas.insert(c.datas.begin(), document("datas/stray.xml", "<StrayTable><Row a=\"1\"/></StrayTable>"));
    completeMainQueue(std::move(c));
    loadAtlases();
    EXPECT_TRUE(trace.contains("Not Found any providers for StrayTable"));
    EXPECT_EQ(korvelo::db::DataBase::table("Language")->rows()->items.size(), 0u);
    EXPECT_FALSE(korvelo::scene::SceneController::sceneData("night"));
    EXPECT_TRUE(controller->calls.empty());
    EXPECT_FALSE(answerSignIn);
    EXPECT_EQ(shell->exitStatus(), 1);
    EXPECT_TRUE(rt::FrameLoop::instance().quitting());
    EXPECT_FALSE(shell->preloader()) << "the preloader is gone already";
}
