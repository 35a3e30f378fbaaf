// The level flow wired as the game runs it (makeGame): the game controller on
// the real store floor, with the content's store scenes, atlases, customer
// figures and tables, and a few interaction rows of its own. Time moves on
// the manual clock; the player acts through the dispatcher's interactions.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GameWiring.hpp"
#include "app/LevelFlowFixture.hpp"
#include "app/utils/AppParams.hpp"
#include "app/utils/ModalEvent.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/controllers/StoreFloor.hpp"
#include "floor/events/InventoryEvent.hpp"
#include "floor/helpers/InventoryHandler.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "floor/models/char/CharAI.hpp"
#include "floor/models/char/IAchievementBadges.hpp"
#include "floor/models/layout/CharLayer.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "hud/views/gui/gauges/GaugeInteraction.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/io/Files.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "screens/views/gui/modals/AchievementsModal.hpp"
#include "screens/views/gui/modals/ModalEOL.hpp"
#include "screens/views/gui/modals/ModalGameMenu.hpp"
#include "screens/views/gui/modals/ModalManagerDialogue.hpp"
#include "screens/views/layout/MenuView.hpp"
#include "support/ContentAtlases.hpp"
#include "support/TableRows.hpp"

namespace {

using namespace korvelo;
using app::GameClock;
using app::GameController;
using app::GameModel;
using app::ManagerWarnController;
using floor::CharAI;
using floor::CharController;
using floor::Interaction;
using floor::InteractionsController;
using scene::SceneController;

// Interactions of these tests (the level's range is difficulty 1):
//   1 Welcome → 10, an "End" that completes at once when started
//   2 Notice  → 10
//   3 Main    → 11, waiting for an answer, the customer's satisfaction
//               draining; missed after 3 s of waiting, when the store
//               manager warns about it ("cleanlinessWarning")
const char* kRows[] = {
    R"(<Interactions>
  <InteractionData interactionId="1" interactionName="Welcome1" stepId="10" interactionType="Welcome" enabled="Y" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="2" interactionName="Notice2" stepId="10" interactionType="Notice" enabled="Y" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="3" interactionName="Main3" stepId="11" interactionType="Main" enabled="Y" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"3","maxDelay":"3","repercussion":{"satisfaction":-1},"followup":"cleanlinessWarning"}'/>
</Interactions>)",
    R"(<InteractionSteps>
  <InteractionStepData stepId="10" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":null,"action":null}' customerDialogue="Merhaba." voiceFile=""/>
  <InteractionStepData stepId="11" stepParameters='{"type":"MultipleChoice","optionsInterface":["text"],"dialogueInterface":["text"],"action":null}' customerDialogue="Bunun bedeni var mı?" voiceFile=""/>
</InteractionSteps>)",
    R"(<StepOptions>
  <StepOptionData optionId="111" stepId="11" text="Hemen bakayım." hasCriteria="N" nextStepId="10" effects='{}'/>
</StepOptions>)",
};

struct Wired : apptest::LevelFlow {
    rt::io::ScopedContentRoot root{KORVELO_CONTENT_DIR};
    testing_support::Documents docs;
    std::shared_ptr<InteractionsController> dispatcher = InteractionsController::instance();
    /// The floor as the level flow got it, and what reached the level flow.
    std::shared_ptr<floor::StoreFloor> storeFloor;
    int ended = 0;

    void registerLayouts() override {
        const auto content = db::loadContent(KORVELO_CONTENT_DIR);
        for (const auto& record : content.scenes) SceneController::addSceneData(record);
        for (const char* name : {"Interactions", "InteractionSteps", "StepOptions"}) db::DataBase::table(name)->empty();
        testing_support::fillTables(docs, kRows);
        testing_support::loadContentAtlases(*store, time);
        rt::SkeletonFactory::shared().clear();
        rt::WorldClock::shared().clear();
    }
    void startGame() override {
        CharController::resetInstance();
        // As start-up does: the dispatcher answers the interaction lock and
        // gives every spawned customer its interactions.
        InteractionsController::install();
        InteractionsController::setStage(stage);
        game = app::makeGame(stage, screenstest::pack());
        game->init();
        storeFloor = std::dynamic_pointer_cast<floor::StoreFloor>(floorOf());
        ASSERT_TRUE(storeFloor);
        auto drain = storeFloor->onInteractionEnded;
        storeFloor->onInteractionEnded = [this, drain] {
            ++ended;
            if (drain) drain();
        };
    }
    void TearDown() override {
        korvelo::app::ModalController::killAll();
        if (storeFloor) storeFloor->dispose();
        CharController::resetInstance();
        InteractionsController::clear();
        rt::WorldClock::shared().clear();
        rt::SkeletonFactory::shared().clear();
        LevelFlow::TearDown();
    }
    /// The floor the controller was configured with.
    [[nodiscard]] static std::shared_ptr<app::IStoreFloor> floorOf() {
        return app::GameController::instance()->storeFloor();
    }

    /// Level 1 with its opening customer only, no special task, and the
    /// interactions above for every customer.
    static std::shared_ptr<db::LevelData> level(double minutes = 4) {
        auto l = levelRow("level1");
        l->ld = minutes;
        l->ccao = 1;
        l->cefao = std::nan("");
        l->f = 1000;
        l->st = rt::Value("0");
        l->idmn = 1;
        l->idmx = 1;
        l->ir = 1;
        return l;
    }
    /// Runs until `done` holds (or `ms` have passed); whether it came.
    template <class F>
    bool runUntil(F done, double ms = 60000) {
        for (double t = 0; t < ms && !done(); t += STEP_MS) run(STEP_MS);
        return done();
    }
    [[nodiscard]] static const std::vector<std::shared_ptr<CharAI>>& customers() {
        return CharController::instance()->charAIs();
    }
    /// The opening customer, 2 s after the brief, with its welcome and request.
    std::shared_ptr<CharAI> openingCustomer() {
        EXPECT_TRUE(runUntil([] { return !customers().empty(); }, 3000));
        if (customers().empty()) return nullptr;
        return customers().front();
    }
    static void trigger(const std::shared_ptr<app::IModal>& popUp, const char* action) {
        app::ModalEvent e(app::ModalEvent::TRIGGERED, action);
        popUp->display()->dispatchEvent(e);
    }
};

TEST_F(Wired, MakeGameGivesTheMenuItsViewTheManagerItsStageAndTheLevelTheRealFloor) {
    EXPECT_TRUE(std::dynamic_pointer_cast<screens::MenuView>(game->menuScene()->view()));
    EXPECT_EQ(CharController::instance()->kinds().size(), 6u);
    ASSERT_TRUE(storeFloor->interactionHandler());
    ASSERT_TRUE(storeFloor->inventoryHandler());
    EXPECT_EQ(storeFloor->inventoryHandler()->que(), game->gaugesBottom()->gaugeInventoryQue());
    // The customers' quick-welcome badges are the level flow's.
    ASSERT_TRUE(floor::IAchievementBadges::installed());
    floor::IAchievementBadges::installed()->showAchievement(rt::Value::list({"wlcm-3sec"}), {});
    const auto badges = openIn<screens::AchievementsModal>(app::AppParams::MODAL_ACHIEVEMENT);
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0]->achievementId(), "wlcm-3sec");
}

// Once disposed, the floor passes nothing on and the customers' badges are
// no longer the level flow's.
TEST_F(Wired, ADisposedFloorHearsNothingAndShowsNoBadges) {
    runLevel(level());
    auto customer = openingCustomer();
    ASSERT_TRUE(customer);
    int followUps = 0;
    storeFloor->onFollowUp = [&](const std::shared_ptr<db::ManagerWarningData>&) { ++followUps; };
    storeFloor->dispose();
    EXPECT_FALSE(floor::IAchievementBadges::installed());
    EXPECT_FALSE(storeFloor->inventoryHandler());
    EXPECT_FALSE(storeFloor->interactionHandler());
    customer->primaryInteraction()->start();
    auto request = customer->secondaryInteraction();
    ASSERT_TRUE(runUntil([&] { return request->isFail(); }, 4000));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(followUps, 0);
    EXPECT_FALSE(ManagerWarnController::currentModal());
}

// A new level's start takes every customer and the interaction in progress
// of the last one away, and hands the floor the new level's rules.
TEST_F(Wired, ALevelStartClearsTheFloorAndHandsItTheLevelsRules) {
    struct Case {
        double idmn, idmx, ir, ltmn, ltmx, ecc, ccao;
        int minLifetime, maxLifetime, maxCount;
    };
    for (const Case& c : {Case{2, 3, 0.4, 95, 96, 5, 2, 95, 95, 7}, Case{1, 1, 1, 90, 120, 8, 1, 90, 119, 9}}) {
        SCOPED_TRACE(c.idmn);
        runLevel(level());
        auto customer = openingCustomer();
        ASSERT_TRUE(customer);
        dispatcher->muteInteraction(customer->primaryInteraction());
        ASSERT_TRUE(scene::IInteractionLock::inProgress());
        std::weak_ptr<CharAI> gone = customer;
        customer.reset();

        auto next = levelRow("level2");
        next->idmn = c.idmn;
        next->idmx = c.idmx;
        next->ir = c.ir;
        next->ltmn = c.ltmn;
        next->ltmx = c.ltmx;
        next->ecc = c.ecc;
        next->ccao = c.ccao;
        game->newGame(next);
        EXPECT_TRUE(customers().empty());
        EXPECT_TRUE(gone.expired()) << "nothing holds the last level's customer";
        EXPECT_FALSE(dispatcher->currentInteraction());
        EXPECT_TRUE(dispatcher->handedOut().empty());
        EXPECT_EQ(dispatcher->minDifficulty(), c.idmn);
        EXPECT_EQ(dispatcher->maxDifficulty(), c.idmx);
        EXPECT_EQ(dispatcher->interactionRate(), c.ir);
        EXPECT_GE(CharController::lifetime(), c.minLifetime);
        EXPECT_LE(CharController::lifetime(), c.maxLifetime);
        EXPECT_EQ(CharController::instance()->maxCount(), c.maxCount);
        run(6000);
        closeManagerPopUp();
    }
}

TEST_F(Wired, TheOpeningSpawnBringsACustomerIntoTheStoreForTheLevelsStay) {
    runLevel(level());
    runClockTo(1500);
    EXPECT_TRUE(customers().empty()) << "the first customer comes 2 s after the brief";
    runClockTo(2000);
    const auto& customer = customers().front();
    ASSERT_EQ(customers().size(), 1u);
    EXPECT_EQ(customer->lifeTime(), CharController::lifetime());
    EXPECT_FALSE(customer->marked4Exit());
    auto column = customer->charLayer()->parent();
    ASSERT_TRUE(column);
    EXPECT_EQ(column->parent()->parent(), GameModel::instance()->scenes()["level1"]) << "in the store's first scene";
}

// Both ends of an interaction reach the level flow; a missed request's
// warning reaches the store manager, who says it at once.
TEST_F(Wired, CompletedAndMissedInteractionsReachTheLevelFlowAndAMissedRequestsWarningTheManager) {
    runLevel(level());
    auto customer = openingCustomer();
    ASSERT_TRUE(customer);
    ASSERT_TRUE(customer->primaryInteraction());
    ASSERT_TRUE(customer->secondaryInteraction());
    EXPECT_EQ(game->gaugesTop()->gaugeInteraction()->count(), 1) << "the request waits";

    customer->primaryInteraction()->start();
    EXPECT_EQ(ended, 1) << "the welcome completed";
    EXPECT_FALSE(scene::IInteractionLock::inProgress());
    EXPECT_FALSE(ManagerWarnController::currentModal());

    auto request = customer->secondaryInteraction();
    ASSERT_TRUE(runUntil([&] { return request->isFail(); }, 4000));
    EXPECT_EQ(ended, 2) << "the request was missed";
    auto message = std::dynamic_pointer_cast<screens::ModalManagerDialogue>(ManagerWarnController::currentModal());
    ASSERT_TRUE(message);
    const auto warning = db::DataBase::table("ManagerWarnings")
                             ->findBy(rt::Value::object({{"name", "cleanlinessWarning"}}))
                             .recordAs<db::ManagerWarningData>();
    ASSERT_TRUE(warning);
    EXPECT_EQ(message->message(), warning->caption);
    EXPECT_EQ(game->gaugesTop()->gaugeInteraction()->count(), 0);
}

// The summary waits while an interaction holds the game at the clock's end,
// and opens as soon as that interaction ends (the customer here was caught,
// standing, on its way out, its welcome tapped but not yet begun).
TEST_F(Wired, ASummaryHeldByTheInteractionInProgressAtTheEndOpensAsItCompletes) {
    runLevel(level(0.05));
    const double end = 0.05 * 60000 + GameController::EXTENDED_TIME;
    runClockTo(end - 1000);
    EXPECT_EQ(game->status(), "running");
    storeFloor->spawnCustomer();
    ASSERT_EQ(customers().size(), 1u);
    auto customer = customers().front();
    customer->stop();
    ASSERT_TRUE(customer->primaryInteraction());
    dispatcher->muteInteraction(customer->primaryInteraction());
    ASSERT_TRUE(runUntil([&] { return game->status() == "ended"; }, 2000));
    // The end's badges first, then the summary waits.
    EXPECT_TRUE(runUntil([] { return !ManagerWarnController::waringQue().empty(); }, 30000));
    run(500);
    EXPECT_FALSE(ManagerWarnController::currentModal()) << "held by the interaction";
    EXPECT_EQ(ManagerWarnController::waringQue().size(), 1u);

    customer->primaryInteraction()->start();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<screens::ModalEOL>(ManagerWarnController::currentModal()));
}

// However a tapped request ends, the camera is free afterwards, and a pop-up
// that comes and goes while the request holds the game (the pause menu) does
// not free it early: the keys still do not move it.
TEST_F(Wired, EveryEndOfATappedRequestLeavesTheCameraFree) {
    using Request = std::shared_ptr<Interaction>;
    const auto camera = [] { return SceneController::currentScene()->cameraController(); };
    const auto fromThePauseMenu = [this](const char* action) {
        game->pauseGame();
        run(500);
        auto menu = openIn<screens::ModalGameMenu>(app::AppParams::MODAL_MENU);
        ASSERT_EQ(menu.size(), 1u);
        trigger(menu[0], action);
    };
    const auto started = [this](const Request& request) {
        return runUntil([&] { return request->currentStep() != nullptr; }, 2000);
    };
    const auto answer = [](const Request& request) {
        request->selectOption(db::DataBase::table("StepOptions")
                                  ->findBy(rt::Value::object({{"optionId", 111}}))
                                  .recordAs<db::StepOptionData>());
    };
    const auto keysRefused = [&] {
        const int zoom = camera()->zoom();
        stage->keyDown(rt::Keys::UP);
        run(100);
        return camera()->zoom() == zoom;
    };
    struct Case {
        const char* ending;
        double tapAfter;  // clock ms after the spawn (the request misses at 3000)
        std::function<void(const Request&)> end;
    };
    const Case cases[] = {
        {"answered", 0,
         [&](const Request& request) {
             ASSERT_TRUE(started(request));
             EXPECT_TRUE(camera()->lock());
             EXPECT_TRUE(keysRefused());
             answer(request);
         }},
        {"answered after the pause menu came and went", 0,
         [&](const Request& request) {
             ASSERT_TRUE(started(request));
             fromThePauseMenu(screens::ModalGameMenu::ACTION_PLAY);
             run(1000);
             EXPECT_TRUE(camera()->lock()) << "the request still runs";
             EXPECT_TRUE(keysRefused());
             answer(request);
         }},
        {"missed in its close-up after the pause menu came and went", 2500,
         [&](const Request& request) {
             fromThePauseMenu(screens::ModalGameMenu::ACTION_PLAY);
             ASSERT_TRUE(runUntil([&] { return request->isFail(); }, 2000));
             EXPECT_FALSE(request->currentStep()) << "it never started";
         }},
        {"the level restarted from the pause menu", 0,
         [&](const Request& request) {
             ASSERT_TRUE(started(request));
             fromThePauseMenu(screens::ModalGameMenu::ACTION_RESTART);
             ASSERT_TRUE(runUntil([] { return ManagerWarnController::currentModal() != nullptr; }, 20000));
             closeManagerPopUp();
             EXPECT_EQ(game->status(), "running");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        runLevel(level());
        auto customer = openingCustomer();
        ASSERT_TRUE(customer);
        const double spawn = clockTime();
        if (c.tapAfter > 0) runClockTo(spawn + c.tapAfter);
        auto request = customer->secondaryInteraction();
        ASSERT_TRUE(request && request->isActive());
        ASSERT_TRUE(customer->runInteraction(request));
        ASSERT_TRUE(scene::IInteractionLock::inProgress());
        c.end(request);
        EXPECT_FALSE(scene::IInteractionLock::inProgress());
        EXPECT_FALSE(camera()->lock());
        ASSERT_TRUE(runUntil([&] { return customer->killed() || !customer->isSuspended(); }, 3000));
        run(1000);  // the customer's zoom back out
        if (ManagerWarnController::currentModal()) closeManagerPopUp();  // the missed request's warning
        EXPECT_FALSE(camera()->lock());
        EXPECT_FALSE(keysRefused()) << "the keys move the camera again";
        game->backToMenu();
        run(6000);
    }
}

// At closing time every customer is sent out and no request waits any more;
// on its own, the dispatcher's kill spares the customer whose interaction
// is in progress.
TEST_F(Wired, ClosingTimeSendsEveryoneOutAndEndsTheWaitingRequests) {
    // 4.5 s: customers of 2 s still come in, and the requests still wait at
    // the time-up.
    runLevel(level(0.075));
    auto first = openingCustomer();
    ASSERT_TRUE(first);
    storeFloor->spawnCustomer();
    ASSERT_EQ(customers().size(), 2u);
    auto second = customers().back();
    EXPECT_EQ(game->gaugesTop()->gaugeInteraction()->count(), 2);

    dispatcher->muteInteraction(second->primaryInteraction());
    storeFloor->killAllInteractions();
    EXPECT_FALSE(first->secondaryInteraction()->isActive());
    EXPECT_FALSE(first->primaryInteraction()->isActive());
    EXPECT_TRUE(second->secondaryInteraction()->isActive()) << "its customer is being served";
    dispatcher->muteInteraction(nullptr);

    // The tick of the time-up, before any customer's own next decision.
    EXPECT_FALSE(first->marked4Exit());
    EXPECT_FALSE(second->marked4Exit());
    runClockTo(0.075 * 60000);
    EXPECT_EQ(GameClock::getInstance()->state(), GameClock::TIME_UP);
    for (const auto& customer : {first, second}) {
        EXPECT_TRUE(customer->marked4Exit());
        if (customer->killed()) continue;
        for (const auto& interaction : {customer->primaryInteraction(), customer->secondaryInteraction()})
            if (interaction) {
                EXPECT_FALSE(interaction->isActive());
            }
    }
    EXPECT_EQ(game->gaugesTop()->gaugeInteraction()->count(), 0);
}

// Leaving a level from the pause menu, for the menu or for the same level
// again, leaves no customer, interaction, garment handling or level
// schedule behind; the floor still hears the dispatcher for the next level.
TEST_F(Wired, LeavingALevelLeavesNothingOfItsFloorRunning) {
    for (const char* action : {screens::ModalGameMenu::ACTION_EXIT, screens::ModalGameMenu::ACTION_RESTART}) {
        SCOPED_TRACE(action);
        runLevel(level());
        auto customer = openingCustomer();
        ASSERT_TRUE(customer);
        dispatcher->muteInteraction(customer->primaryInteraction());
        std::weak_ptr<CharAI> goneCustomer = customer;
        std::weak_ptr<Interaction> goneWelcome = customer->primaryInteraction();
        std::weak_ptr<Interaction> goneRequest = customer->secondaryInteraction();
        customer.reset();
        ASSERT_TRUE(storeFloor->inventoryHandler()->listening());

        game->pauseGame();
        run(500);
        auto menu = openIn<screens::ModalGameMenu>(app::AppParams::MODAL_MENU);
        ASSERT_EQ(menu.size(), 1u);
        trigger(menu[0], action);
        run(100);
        EXPECT_TRUE(customers().empty());
        EXPECT_TRUE(goneCustomer.expired());
        EXPECT_TRUE(goneWelcome.expired());
        EXPECT_TRUE(goneRequest.expired());
        EXPECT_FALSE(dispatcher->currentInteraction());
        EXPECT_FALSE(scene::IInteractionLock::inProgress());
        EXPECT_FALSE(storeFloor->inventoryHandler()->listening());
        EXPECT_FALSE(storeFloor->inventoryHandler()->passPending());
        EXPECT_EQ(storeFloor->inventoryHandler()->taskId(), floor::InventoryHandler::TASK_NONE);
        EXPECT_EQ(GameClock::getInstance()->state(), "");
        EXPECT_TRUE(GameClock::getInstance()
                        ->schedulesOf(app::ScheduleCallback::bind<&GameController::spawnCharacter>(game))
                        .empty());
        EXPECT_EQ(game->gaugesTop()->gaugeInteraction()->count(), 0);
        run(8000);
        EXPECT_TRUE(customers().empty());
        if (std::string(action) == screens::ModalGameMenu::ACTION_EXIT) {
            EXPECT_EQ(SceneController::currentScene(), game->menuScene());
        } else {
            ASSERT_TRUE(runUntil([] { return ManagerWarnController::currentModal() != nullptr; }, 20000))
                << game->status();
            EXPECT_EQ(game->status(), "newGame") << "the same level again";
            closeManagerPopUp();
            EXPECT_TRUE(storeFloor->inventoryHandler()->listening());
            ASSERT_TRUE(runUntil([] { return !customers().empty(); }, 3000)) << "customers come again";
            game->backToMenu();
            run(6000);
        }
    }
}

// The special task's last item, done by the player at its flagged stack,
// reaches the level flow: the task's badge and its reward.
TEST_F(Wired, ALabelingTasksLastItemEarnsItsBadgeAndReward) {
    auto l = level();
    l->st = rt::Value("1");
    l->stcount = 1;
    l->stamn = 1;
    l->stamx = 1;
    runLevel(l);
    // The task comes at 1 % of the 4 minutes, its brief holding the clock.
    ASSERT_TRUE(runUntil([&] { return storeFloor->taskId() == floor::InventoryHandler::TASK_LABELING; }, 4000));
    ASSERT_TRUE(runUntil([] { return ManagerWarnController::currentModal() != nullptr; }, 2000));
    closeManagerPopUp();

    std::shared_ptr<floor::OrganizedHolder> flagged;
    for (const auto& rack : floor::InventoryController::instance()->containers())
        for (const auto& stack : rack->organizedHolders())
            if (!flagged && stack->taskCount() > 0) flagged = stack;
    ASSERT_TRUE(flagged);
    // The player goes to the stack: its scene, column and plane.
    auto rack = flagged->container();
    auto column = rack->parent()->parent();
    auto cell = column->parent();
    auto where = cell->parent();
    if (where != SceneController::currentScene()) {
        ASSERT_TRUE(game->gotoScene(where->data()->sceneId));
        run(5000);
    }
    auto& camera = *where->cameraController();
    camera.columnAnim(static_cast<int>(column->data()->index));
    run(900);
    camera.zoomAnim(cell->data()->phiIndex);
    run(700);
    floor::InventoryEvent touch(floor::InventoryEvent::PLACEHOLDER_TOUCH);
    touch.holder = flagged;
    floor::InventoryController::instance()->dispatchEvent(touch);

    ASSERT_TRUE(runUntil([] { return GameModel::instance()->taskCompleted(); }, 60000));
    EXPECT_EQ(GameModel::instance()->stCount(), 0);
    std::vector<std::string> badges;
    ASSERT_TRUE(runUntil([&] {
        for (const auto& b : openIn<screens::AchievementsModal>(app::AppParams::MODAL_ACHIEVEMENT))
            badges.push_back(b->achievementId());
        return !badges.empty();
    }, 2000));
    EXPECT_EQ(badges.front(), "task-label");
}

}  // namespace
