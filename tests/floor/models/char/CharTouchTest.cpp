// The player's side of a customer: taps through the stage choose which of
// its interactions runs, the customer holds still while it runs, a request
// plays in close-up and zooms back out into the customer's next decision,
// and a quick welcome earns its badge.

#include <gtest/gtest.h>

#include "floor/TouchFixture.hpp"

using namespace korvelo;
using namespace korvelo::floor;
using namespace korvelo::floor::testing;

namespace {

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
    const std::string standingY = yOf(*customer);
    ASSERT_TRUE(customer->runInteraction(customer->secondaryInteraction()));
    EXPECT_TRUE(customer->isSuspended());
    EXPECT_TRUE(InteractionsController::interactionInProgress());  // at once, before the close-up
    EXPECT_EQ(camera().zoom(), 1);
    ASSERT_TRUE(runUntil([&] { return zOf(*customer) == CharAI::CLOSE_UP_Z; }, 3000, 10));
    EXPECT_TRUE(customer->inCloseUp());
    EXPECT_EQ(customer->charLayer()->type(), "content");
    EXPECT_EQ(scaleOf(*customer), CharAI::CLOSE_UP_SCALE);
    EXPECT_EQ(yOf(*customer), CharAI::CLOSE_UP_Y);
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
    EXPECT_EQ(yOf(*customer), standingY);  // it stands where it stood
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
