#pragma once
// Customers whose interactions the player runs: the small store of the
// customers' tests, a few interaction rows of the engine, the dispatcher,
// the scene fully in and current, the level clock running, a recording
// stand-in for the badges, and the customers' interactions given by row.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/views/ContainerView.hpp"
#include "support/TableRows.hpp"

namespace korvelo::floor::testing {

// Interactions (id: type → first step; lifetime in seconds):
//   1 Welcome → 10 (ends at once)       7 Welcome → 11 (waits for an answer)
//   2 Notice  → 10                       3 Main    → 30 (ends, "ExitStore" [1])
//   4 Main2   → 10                       5 Sub     → 10
//   6 Main    → 30, lifetime 1 s         8 Main    → 11
//   9 Main    → 50: a line with a shirt's picture, a question, two answers
//               (one with an instant warning) and the cash desk; then 51,
//               "End" with "ExitStore" [1]
// Step 12 hands over to a waiting secondary interaction ("ConditionalJump"),
// else ends as 10 does.
inline const char* kTouchRows[] = {
    R"(<Interactions>
  <InteractionData interactionId="1" interactionName="Welcome1" stepId="10" interactionType="Welcome" enabled="Y" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="2" interactionName="Notice2" stepId="10" interactionType="Notice" enabled="Y" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="3" interactionName="Main3" stepId="30" interactionType="Main" enabled="N" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="4" interactionName="Main2_4" stepId="10" interactionType="Main2" enabled="N" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="5" interactionName="Sub5" stepId="10" interactionType="Sub" enabled="N" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="6" interactionName="Main6" stepId="30" interactionType="Main" enabled="N" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"1","maxDelay":"1","repercussion":{"satisfaction":-1},"followup":""}'/>
  <InteractionData interactionId="8" interactionName="Main8" stepId="11" interactionType="Main" enabled="N" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="9" interactionName="Main9" stepId="50" interactionType="Main" enabled="N" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="7" interactionName="Welcome7" stepId="11" interactionType="Welcome" enabled="N" difficulty="1" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"30","maxDelay":"30","followup":""}'/>
</Interactions>)",
    R"(<InteractionSteps>
  <InteractionStepData stepId="10" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":null,"action":null}' customerDialogue="Merhaba." voiceFile=""/>
  <InteractionStepData stepId="12" stepParameters='{"type":"Action","optionsInterface":null,"dialogueInterface":null,"action":{"ConditionalJump":[[10],[1]]}}' customerDialogue="" voiceFile=""/>
  <InteractionStepData stepId="11" stepParameters='{"type":"MultipleChoice","optionsInterface":["text"],"dialogueInterface":["text"],"action":null}' customerDialogue="Merhaba!" voiceFile=""/>
  <InteractionStepData stepId="50" stepParameters='{"type":"MultipleChoice","optionsInterface":["text"],"dialogueInterface":["garment",{"garmentType":"shirt"}],"action":{"Show":["bgCashier"]}}' challangeQuestion="Hangi kasaya?" customerDialogue="Bu gömleği alabilir miyim?" voiceFile=""/>
  <InteractionStepData stepId="51" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":["text"],"action":{"ExitStore":[1]}}' customerDialogue="Teşekkürler!" voiceFile=""/>
  <InteractionStepData stepId="30" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":null,"action":{"ExitStore":[1]}}' customerDialogue="Alıyorum." voiceFile=""/>
</InteractionSteps>)",
    R"(<StepOptions>
  <StepOptionData optionId="111" stepId="11" text="Hoş geldiniz!" hasCriteria="N" nextStepId="10" effects='{}'/>
  <StepOptionData optionId="501" stepId="50" text="Tabii, buyurun." hasCriteria="N" nextStepId="51" effects='{}'/>
  <StepOptionData optionId="502" stepId="50" text="Kasa kapalı." hasCriteria="N" nextStepId="51" instantWarning="Müşteriyi geri çevirme!" instantWarningColor="2" effects='{}'/>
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
        testing_support::fillTables(docs, kTouchRows);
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

}  // namespace korvelo::floor::testing
