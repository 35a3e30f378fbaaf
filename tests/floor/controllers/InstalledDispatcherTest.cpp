// The dispatcher as start-up installs it: the scene framework's interaction
// lock follows the interaction in progress, the current scene's camera is
// held from an interaction's start to its completion, the spawner hands
// every new customer over, and time up reaches the live customers.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/db/datas/InteractionRecords.hpp"
#include "floor/TouchFixture.hpp"
#include "scene/interfaces/IInteractionLock.hpp"

namespace korvelo::floor::testing {
namespace {

struct InstalledDispatcher : Touch {
    void SetUp() override {
        Touch::SetUp();
        InteractionsController::install();
        dispatcher->setInteractionRate(1);
    }
    void TearDown() override {
        scene::IInteractionLock::install(nullptr);
        Touch::TearDown();
    }

    /// What the scene view, the scene changes and the store manager read.
    static bool inProgress() { return scene::IInteractionLock::inProgress(); }
    /// Whether the camera follows a pan of the scene view now (taken back
    /// when it did).
    bool cameraObeys() {
        camera().setPan(120);
        const bool moved = camera().pan() != 0;
        camera().setPan(0);
        return moved;
    }
    static std::shared_ptr<db::InteractionData> interactionRow(int id) {
        return db::DataBase::table("Interactions")
            ->findBy(rt::Value::object({{"interactionId", id}}))
            .recordAs<db::InteractionData>();
    }
    static void answer(const std::shared_ptr<Interaction>& interaction, int optionId) {
        interaction->selectOption(db::DataBase::table("StepOptions")
                                      ->findBy(rt::Value::object({{"optionId", optionId}}))
                                      .recordAs<db::StepOptionData>());
    }
};

TEST_F(InstalledDispatcher, TheLockAndTheCameraHoldFromTheStartUntilTheEnd) {
    using Customer = std::shared_ptr<CharAI>;
    struct Case {
        const char* ending;
        int request;    // the customer's waiting secondary interaction (0: none)
        int firstStep;  // welcome 7's: 11 waits for an answer, 12 hands over to the request
        std::function<void(InstalledDispatcher&, const Customer&, const std::shared_ptr<Interaction>&)> end;
        bool cameraFreed;  // a killed interaction raises nothing that could free it
    };
    const Case cases[] = {
        {"answered", 0, 11, [](auto&, auto&, auto& welcome) { answer(welcome, 111); }, true},
        {"handed over to the request, which is answered", 8, 12,
         [](InstalledDispatcher& t, const Customer& c, auto&) {
             EXPECT_TRUE(inProgress()) << "the request holds it from the hand-over on";
             EXPECT_TRUE(t.camera().lock());
             t.run(1500);  // the close-up, then the start
             ASSERT_EQ(t.started, (std::vector<std::string>{"Welcome", "Main"}));
             EXPECT_TRUE(inProgress());
             EXPECT_TRUE(t.camera().lock());
             EXPECT_FALSE(t.cameraObeys());
             answer(c->secondaryInteraction(), 111);
         },
         true},
        {"the customer removed", 0, 11, [](auto&, const Customer& c, auto&) { c->kill(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        started.clear();
        auto customer = standing("rackA");
        interactionRow(7)->stepId = c.firstStep;
        welcome(customer, 7);
        if (c.request) dispatcher->activateInteraction(customer, c.request);
        ASSERT_FALSE(inProgress());
        ASSERT_TRUE(cameraObeys());

        auto running = customer->primaryInteraction();
        ASSERT_TRUE(customer->runInteraction(running));
        EXPECT_TRUE(inProgress());
        EXPECT_TRUE(camera().lock());
        EXPECT_FALSE(cameraObeys()) << "no pan while it runs";
        c.end(*this, customer, running);
        EXPECT_FALSE(inProgress());
        if (c.cameraFreed) {
            EXPECT_FALSE(camera().lock());
            EXPECT_TRUE(cameraObeys());
        }

        if (!customer->killed()) customer->kill();
        InteractionsController::clear();
        camera().setLock(false);
        run(1000);  // any zoom back out over
    }
}

// Also when a pop-up that came and went during the close-up (the pause
// menu) left the camera locked for the request.
TEST_F(InstalledDispatcher, ARequestMissedInItsCloseUpReleasesTheLockItNeverStarted) {
    for (const bool lockedMeanwhile : {false, true}) {
        SCOPED_TRACE(lockedMeanwhile ? "camera locked meanwhile" : "camera left alone");
        started.clear();
        auto customer = standing("rackA", 6);  // a lifetime of one second
        run(600);
        ASSERT_TRUE(customer->runInteraction(customer->secondaryInteraction()));
        EXPECT_TRUE(inProgress()) << "from the tap on";
        if (lockedMeanwhile) camera().setLock(true);
        ASSERT_TRUE(runUntil([&] { return !customer->isSuspended(); }, 3000, 10));
        EXPECT_TRUE(customer->secondaryInteraction()->isFail());
        EXPECT_FALSE(inProgress());
        EXPECT_TRUE(started.empty());
        EXPECT_FALSE(camera().lock());
        EXPECT_TRUE(cameraObeys());
        customer->kill();
        run(1000);  // the zoom back out over
    }
}

TEST_F(InstalledDispatcher, EverySpawnedCustomerIsHandedItsWelcomeAndRequest) {
    interactionRow(3)->enabled = true;  // the one request of the level's difficulty
    for (int n = 0; n < 2; ++n) {
        auto customer = spawn();
        ASSERT_TRUE(customer->primaryInteraction());
        EXPECT_EQ(customer->primaryInteraction()->type(), "Welcome");
        EXPECT_TRUE(customer->primaryInteraction()->isActive()) << "an initial trigger fires at once";
        ASSERT_TRUE(customer->secondaryInteraction());
        EXPECT_EQ(customer->secondaryInteraction()->interactionId(), 3);
        EXPECT_TRUE(customer->exclamation());
    }
    EXPECT_EQ(dispatcher->handedOut(), std::vector<int>{3});

    CharController::setInteractionDispatcher({});
    auto unhanded = spawn();
    EXPECT_FALSE(unhanded->primaryInteraction());
    EXPECT_FALSE(unhanded->secondaryInteraction());
}

TEST_F(InstalledDispatcher, TimeUpStopsTheLiveCustomersWaitingButNotTheOneInProgress) {
    interactionRow(3)->enabled = true;
    auto waiting = spawn();
    auto talking = spawn();
    ASSERT_TRUE(talking->runInteraction(talking->secondaryInteraction()));  // held in its close-up
    dispatcher->killAllInteractions();
    EXPECT_FALSE(waiting->primaryInteraction()->isActive());
    EXPECT_FALSE(waiting->secondaryInteraction()->isActive());
    EXPECT_TRUE(talking->primaryInteraction()->isActive());
    EXPECT_TRUE(talking->secondaryInteraction()->isActive());
}

}  // namespace
}  // namespace korvelo::floor::testing
