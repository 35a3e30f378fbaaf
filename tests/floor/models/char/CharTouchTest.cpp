// The player's side of a customer: taps through the stage choose which of
// its interactions runs, the customer holds still while it runs, a request
// plays in close-up and zooms back out into the customer's next decision,
// and a quick welcome earns its badge.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>

#include "app/helpers/GameModel.hpp"
#include "floor/StoreFixture.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/events/InteractionEvent.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "floor/models/char/IAchievementBadges.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/CellAnim.hpp"
#include "scene/helpers/animation/ColumnAnim.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/views/ContainerView.hpp"

using namespace korvelo;
using namespace korvelo::floor;
using namespace korvelo::floor::testing;

namespace {

// Interactions (id: type → first step; lifetime in seconds):
//   1 Welcome → 10 (ends at once)       7 Welcome → 11 (waits for an answer)
//   2 Notice  → 10                       3 Main    → 30 (ends, "ExitStore" [1])
//   4 Main2   → 10                       5 Sub     → 10
//   6 Main    → 30, lifetime 1 s         8 Main    → 11
const char* kRows[] = {
    R"(<Interactions>
  <InteractionData interactionId="1" interactionName="Welcome1" stepId="10" interactionType="Welcome" enabled="Y" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="2" interactionName="Notice2" stepId="10" interactionType="Notice" enabled="Y" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="3" interactionName="Main3" stepId="30" interactionType="Main" enabled="N" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="4" interactionName="Main2_4" stepId="10" interactionType="Main2" enabled="N" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="5" interactionName="Sub5" stepId="10" interactionType="Sub" enabled="N" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="6" interactionName="Main6" stepId="30" interactionType="Main" enabled="N" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"1","maxDelay":"1","repercussion":{"satisfaction":-1},"followup":""}'/>
  <InteractionData interactionId="8" interactionName="Main8" stepId="11" interactionType="Main" enabled="N" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="7" interactionName="Welcome7" stepId="11" interactionType="Welcome" enabled="N" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
</Interactions>)",
    R"(<InteractionSteps>
  <InteractionStepData stepId="10" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":null,"action":null}' customerDialogue="Merhaba." voiceFile=""/>
  <InteractionStepData stepId="11" stepParameters='{"type":"MultipleChoice","optionsInterface":["text"],"dialogueInterface":null,"action":null}' customerDialogue="Merhaba!" voiceFile=""/>
  <InteractionStepData stepId="30" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":null,"action":{"ExitStore":[1]}}' customerDialogue="Alıyorum." voiceFile=""/>
</InteractionSteps>)",
    R"(<StepOptions>
  <StepOptionData optionId="111" stepId="11" text="Hoş geldiniz!" hasCriteria="N" nextStepId="10" effects='{}'/>
</StepOptions>)",
    R"(<Achievements>
  <AchievementData achievementId="31" code="wlcm-3sec" active="1" title="Hızlı Karşılama"/>
  <AchievementData achievementId="32" code="wlcm-7sec" active="1" title="Güler Yüz"/>
</Achievements>)",
};

/// Records the badges asked for and keeps the callback of the last ask.
struct RecordingBadges : IAchievementBadges {
    std::vector<std::vector<std::string>> shown;
    std::function<void()> afterLast;
    void showAchievement(const rt::Value& codes, std::function<void()> callback) override {
        std::vector<std::string> texts;
        for (const auto& c : codes.asList()->items) texts.push_back(c.asText());
        shown.push_back(texts);
        afterLast = std::move(callback);
    }
};

struct Touch : StoreTest {
    std::vector<std::unique_ptr<pugi::xml_document>> docs;
    std::shared_ptr<InteractionsController> dispatcher = InteractionsController::instance();
    std::shared_ptr<RecordingBadges> badges = std::make_shared<RecordingBadges>();
    std::vector<std::string> started;  // "type" of every interaction started, in order
    app::GameModel& model = *app::GameModel::instance();

    void SetUp() override {
        StoreTest::SetUp();
        std::vector<pugi::xml_node> roots;
        for (const char* xml : kRows) {
            docs.emplace_back(std::make_unique<pugi::xml_document>());
            ASSERT_TRUE(docs.back()->load_string(xml)) << xml;
            roots.push_back(docs.back()->document_element());
        }
        db::DataBase::initTables(roots);
        model.reset();
        model.setInteractions(rt::Value::list());
        model.setAchievements(rt::Value::list());
        InteractionsController::clear();
        dispatcher->setMinDifficulty(1);
        dispatcher->setMaxDifficulty(1);
        dispatcher->addEventListener(InteractionEvent::ON_STARTED, [this](rt::Event& e) {
            started.push_back(static_cast<InteractionEvent&>(e).interaction->type());
        });
        // The presenter's part of the step actions: the customer's next decision.
        dispatcher->addEventListener(InteractionEvent::ON_STARTED, [](rt::Event& e) {
            auto interaction = static_cast<InteractionEvent&>(e).interaction;
            std::weak_ptr<Interaction> weak = interaction;
            interaction->addEventListener(InteractionEvent::ON_STEP_ACTION, [weak](rt::Event& s) {
                auto i = weak.lock();
                auto customer = i ? std::dynamic_pointer_cast<CharAI>(i->charAI()) : nullptr;
                if (!customer || s.data["action"].isNullish() || s.data["action"].asText() != "exitStore") return;
                customer->clearInventory();
                std::vector<rt::Value> args;
                if (s.data["params"].isList()) args = s.data["params"].asList()->items;
                customer->setDecision(&CharAI::exitStore, args);
            });
        });
        IAchievementBadges::install(badges);
        // Fully in, as a change of scene leaves it: customers arriving now come in.
        storeScene->view()->animation()->setState(scene::AnimTiming::IN_COMPLETE);
        for (const auto& cell : storeScene->cells()) {
            cell->view()->animation()->setState(scene::AnimTiming::IN_COMPLETE);
            for (const auto& column : cell->columns()) column->view()->animation()->setState(scene::AnimTiming::IN_COMPLETE);
        }
        scene::SceneController::setCurrentScene(storeScene);
        startLevel();
    }
    void TearDown() override {
        IAchievementBadges::install(nullptr);
        dispatcher->removeAllEventListeners();
        InteractionsController::clear();
        model.reset();
        model.setInteractions(rt::Value());
        model.setAchievements(rt::Value());
        StoreTest::TearDown();
    }

    /// A customer standing at `rack` with its welcome waiting and, for an id,
    /// that interaction as its secondary one.
    std::shared_ptr<CharAI> standing(const std::string& rack, int secondaryId = 0) {
        auto customer = spawn();
        customer->followPath(row(rack));
        EXPECT_TRUE(runUntil([&] { return arrivedAt(*customer, rack); }));
        customer->stop();  // no decision of its own meanwhile
        welcome(customer, 1);
        if (secondaryId) dispatcher->activateInteraction(customer, secondaryId);
        return customer;
    }
    /// The welcome of that row as the customer's primary interaction.
    void welcome(const std::shared_ptr<CharAI>& customer, int id) {
        dispatcher->activateInteraction(customer, id);
        customer->setPrimaryInteraction(customer->secondaryInteraction());
        customer->setSecondaryInteraction(std::shared_ptr<Interaction>());
    }
    /// A touch begun (and ended) on the customer's head, above the racks it
    /// may stand behind.
    void tap(const CharAI& customer) {
        auto b = customer.charContainer()->view()->getBounds(nullptr);
        const double x = b.x + b.width / 2, y = b.y + b.height / 8;
        stage->pointerDown(0, x, y);
        stage->pointerUp(0, x, y);
    }
    scene::CameraController& camera() const { return *storeScene->cameraController(); }
    static double scaleOf(const CharAI& c) { return c.charContainer()->view()->coordinate()->scaleFactor; }
    static double zOf(const CharAI& c) { return c.charLayer()->data()->zIndex; }
    /// The placement's anchor and offset of one axis, as in the layouts: "bottom+=122".
    static std::string yOf(const CharAI& c) {
        const auto& p = *c.charLayer()->view()->coordinate();
        return expression(p.y(), p.relY());
    }
    static std::string xOf(const CharAI& c) {
        const auto& p = *c.charLayer()->view()->coordinate();
        return expression(p.x(), p.relX());
    }
    static std::string expression(const rt::Value& anchor, double offset) {
        if (!anchor.isText()) return anchor.debugString();
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s%s=%g", anchor.asText().c_str(), offset < 0 ? "-" : "+", std::abs(offset));
        return buffer;
    }
};

TEST_F(Touch, ATapRunsTheWelcomeAndALaterTapTheNoticeThatReplacedIt) {
    auto customer = standing("rackA");
    ASSERT_TRUE(customer->primaryInteraction());
    ASSERT_EQ(customer->primaryInteraction()->type(), "Welcome");
    tap(*customer);
    EXPECT_EQ(started, (std::vector<std::string>{"Welcome"}));
    // The welcome ended at once: the customer was let go and decided.
    EXPECT_FALSE(customer->isSuspended());
    EXPECT_FALSE(customer->inCloseUp());
    ASSERT_TRUE(customer->primaryInteraction());
    EXPECT_EQ(customer->primaryInteraction()->type(), "Notice");
    customer->stop();
    tap(*customer);
    EXPECT_EQ(started, (std::vector<std::string>{"Welcome", "Notice"}));
    EXPECT_EQ(camera().zoom(), 0);  // no close-up for either
}

TEST_F(Touch, TapsDuringAnotherInteractionOrOnASuspendedCustomerDoNothing) {
    auto waiting = standing("rackA");
    auto other = standing("rackA", 7);
    // The other customer's welcome runs and waits for an answer.
    ASSERT_TRUE(other->runInteraction(other->secondaryInteraction()));
    ASSERT_TRUE(other->isSuspended());
    tap(*waiting);
    tap(*other);
    EXPECT_EQ(started, (std::vector<std::string>{"Welcome"}));
    EXPECT_FALSE(waiting->isSuspended());
    EXPECT_TRUE(waiting->primaryInteraction()->isActive());
}

TEST_F(Touch, ALeavingOrCabinBoundCustomerRunsOnlyAWaitingMain2OrSub) {
    struct Case {
        const char* why;
        int secondary;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {"leaving", 3, {}},        {"leaving", 4, {"Main2"}},     {"leaving", 5, {"Sub"}},
        {"sent to a cabin", 3, {}}, {"sent to a cabin", 4, {"Main2"}}, {"none", 3, {"Welcome"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + " " + std::to_string(c.secondary));
        started.clear();
        auto customer = standing("rackA", c.secondary);
        if (std::string(c.why) == "leaving") customer->setMarked4Exit(true);
        if (std::string(c.why) == "sent to a cabin") customer->setSentToCabin(true);
        tap(*customer);
        run(1500);  // a request starts after its close-up
        EXPECT_EQ(started, c.runs);
        run(2000);
        EXPECT_FALSE(InteractionsController::interactionInProgress());
        customer->kill();
    }
}

TEST_F(Touch, AFirstTapFiveSecondsAfterSpawnAsksForTheQuickWelcome) {
    auto customer = spawn();
    welcome(customer, 7);  // one that waits for its answer
    run(5000);
    ASSERT_EQ(customer->elapsed(), 5000);
    tap(*customer);
    ASSERT_EQ(badges->shown, (std::vector<std::vector<std::string>>{{"wlcm-3sec"}}));
    EXPECT_EQ(started, (std::vector<std::string>{"Welcome"}));
    camera().setLock(false);
    badges->afterLast();  // the last badge has closed while the welcome runs
    EXPECT_TRUE(camera().lock());
}

TEST_F(Touch, ABadgeClosingAfterTheWelcomeEndedLeavesTheCameraFree) {
    auto customer = spawn();
    welcome(customer, 1);
    run(8000);
    customer->stop();
    tap(*customer);  // the welcome ends at once
    ASSERT_EQ(badges->shown, (std::vector<std::vector<std::string>>{{"wlcm-7sec"}}));
    ASSERT_FALSE(InteractionsController::interactionInProgress());
    badges->afterLast();
    EXPECT_FALSE(camera().lock());
}

TEST_F(Touch, ARequestPlaysInCloseUpAndZoomsOutIntoTheExitWithABag) {
    auto customer = standing("rackB", 3);  // plane 1
    ASSERT_TRUE(customer->runInteraction(customer->secondaryInteraction()));
    EXPECT_TRUE(customer->isSuspended());
    EXPECT_TRUE(InteractionsController::interactionInProgress());  // at once, before the close-up
    EXPECT_EQ(camera().zoom(), 1);
    ASSERT_TRUE(runUntil([&] { return zOf(*customer) == CharAI::CLOSE_UP_Z; }, 3000, 10));
    EXPECT_TRUE(customer->inCloseUp());
    EXPECT_EQ(customer->charLayer()->type(), "content");
    EXPECT_EQ(scaleOf(*customer), CharAI::CLOSE_UP_SCALE);
    EXPECT_EQ(yOf(*customer), "bottom+=920");
    EXPECT_EQ(xOf(*customer), "right-=175");
    run(240, 10);
    EXPECT_TRUE(started.empty());  // 0.25 s after the close-up
    run(20, 10);
    ASSERT_EQ(started, (std::vector<std::string>{"Main"}));
    // It ended at once ("End" with "ExitStore" [1]): the zoom-out plays, then the exit.
    EXPECT_FALSE(customer->isSuspended());
    EXPECT_FALSE(customer->inCloseUp());
    EXPECT_FALSE(customer->busy());
    EXPECT_EQ(camera().zoom(), 0);
    ASSERT_TRUE(runUntil([&] { return zOf(*customer) == 0; }, 3000, 10));
    EXPECT_EQ(customer->charLayer()->type(), "component");
    EXPECT_EQ(scaleOf(*customer), 1);
    EXPECT_EQ(yOf(*customer), "bottom+=122");
    EXPECT_EQ(xOf(*customer), "right-=175");  // it walks on from there
    EXPECT_TRUE(customer->hasBag());
    EXPECT_TRUE(customer->busy());  // on its way out
}

TEST_F(Touch, ACustomerDeeperThanTheDeepestZoomIsMovedUpFirstAndStaysInFront) {
    storeScene->data()->maxZoom = 0;
    auto customer = standing("rackB", 8);  // plane 1; the request waits for an answer
    const auto layer = customer->charLayer();
    // No out-transition: the close-up is over with the zoom, before the move's notice.
    layer->data()->animOut = "";
    ASSERT_TRUE(customer->runInteraction(customer->secondaryInteraction()));
    EXPECT_EQ(layer->parent()->parent()->data()->index, 0);
    EXPECT_EQ(camera().zoom(), 0);
    run(600);
    ASSERT_EQ(zOf(*customer), CharAI::CLOSE_UP_Z);
    run(1400);  // the move's notice 0.75 s after the move, the start
    ASSERT_EQ(started, (std::vector<std::string>{"Main"}));
    EXPECT_EQ(zOf(*customer), CharAI::CLOSE_UP_Z);
    EXPECT_EQ(layer->type(), "content");
}

TEST_F(Touch, ARequestWhoseTimeRunsOutDuringTheCloseUpLetsTheCustomerGo) {
    auto customer = standing("rackA", 6);  // a lifetime of one second
    run(600);                                // missed at the next second of the clock
    ASSERT_TRUE(customer->secondaryInteraction()->isActive());
    ASSERT_TRUE(customer->runInteraction(customer->secondaryInteraction()));
    ASSERT_TRUE(runUntil([&] { return !customer->isSuspended(); }, 3000, 10));
    EXPECT_FALSE(customer->secondaryInteraction()->isActive());
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(customer->inCloseUp());
    EXPECT_FALSE(InteractionsController::interactionInProgress());
    EXPECT_EQ(camera().zoom(), 0);
    ASSERT_TRUE(runUntil([&] { return zOf(*customer) == 0; }, 3000, 10));
    run(50);
    EXPECT_TRUE(customer->busy());  // it decided: on its way again
}

TEST_F(Touch, PriceAndItemCountAreDrawnOnceOnTheirFirstRead) {
    auto customer = spawn();
    rt::ScriptedRandom draws({0.5, 0.0, 0.99});
    const auto price = customer->price();
    EXPECT_EQ(price.integer, 70);
    EXPECT_EQ(price.float_, 50);
    EXPECT_EQ(customer->itemcount(), 4);
    rt::ScriptedRandom others({0.0});
    EXPECT_EQ(customer->price().integer, 70);
    EXPECT_EQ(customer->price().float_, 50);
    EXPECT_EQ(customer->itemcount(), 4);
}

}  // namespace
