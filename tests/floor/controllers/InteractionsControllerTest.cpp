// The interaction dispatcher: handing out interactions, the lock, the clock
// hold, the ducked channels, welcomes replaced by notices, and the effects.

#include <stdexcept>

#include "floor/InteractionFixture.hpp"

namespace korvelo::floor::testing {
namespace {

using InteractionsControllerTest = InteractionTest;

// Looks the channel up on every call, so a test reads the level a running fade has reached at that
// moment.
double master(const char* channel) { return SoundController::getInstance(channel)->master(); }

TEST_F(InteractionsControllerTest, IsASingleton) {
    // Catches by hand instead of using a throw macro so that the message can be compared too; if
    // the constructor returns, FAIL ends the test.
    try {
        InteractionsController direct;
        FAIL() << "constructed";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "This is a singleton class, you should use getInstance method!");
    }
    EXPECT_EQ(InteractionsController::instance(), dispatcher);
}

// At rate 0 no request is drawn, and the welcomes that are still given leave the list of
// handed-out ids empty.
TEST_F(InteractionsControllerTest, RateZeroGivesOnlyWelcomes) {
    dispatcher->setInteractionRate(0);
    for (int n = 0; n < 8; ++n) {
        auto c = customer();
        dispatcher->createInteraction(c);
        EXPECT_FALSE(c->secondary);
        ASSERT_TRUE(c->primary);
        EXPECT_EQ(c->primary->type(), "Welcome");
    }
    EXPECT_TRUE(dispatcher->handedOut().empty());
}

// With both difficulty bounds at 3 only interaction 13 qualifies, so a repeat is accepted when
// nothing new can be found.
TEST_F(InteractionsControllerTest, SingleCandidateIsEveryonesRequest) {
    dispatcher->setMinDifficulty(3);
    dispatcher->setMaxDifficulty(3);
    for (int n = 0; n < 6; ++n) {
        auto c = customer();
        dispatcher->createInteraction(c);
        ASSERT_TRUE(c->secondary);
        EXPECT_EQ(c->secondary->interactionId(), 13);
    }
    // Six customers got 13, yet it is listed once: an id already in the list is not added again.
    EXPECT_EQ(dispatcher->handedOut(), std::vector<int>{13});
    auto without = customer();
    dispatcher->createInteraction(without, false);
    EXPECT_FALSE(without->secondary) << "no secondary asked for";
}

TEST_F(InteractionsControllerTest, RedrawsAgainstTheIdsHandedOut) {
    // Candidates in table order: 10, 11 (difficulty 1) and 20 (difficulty 2).
    // Without triggers none of them (nor the welcomes) draws on activation,
    // so only the dispatcher's draws count.
    for (int id : {1, 10, 11, 20, 21})
        db::DataBase::table("Interactions")
            ->findBy(rt::Value::object({{"interactionId", id}}))
            .recordAs<db::InteractionData>()
            ->trigger = "";
    dispatcher->setMaxDifficulty(2);
    {
        // Each group is one customer: the rate, the candidate draws, then the welcome. With three
        // candidates a draw of 0.0 gives index 0 (10), 0.4 gives 1.2, so index 1 (11), and 0.7
        // gives 2.1, so index 2 (20). In the last group 0.4 hits 11, which is already out, and
        // forces the second draw.
        rt::ScriptedRandom draws({0.0, 0.0, 0.0, /**/ 0.0, 0.4, 0.0, /**/ 0.0, 0.4, 0.7, 0.0});
        for (int expected : {10, 11}) {
            auto c = customer();
            dispatcher->createInteraction(c);
            EXPECT_EQ(c->secondary->interactionId(), expected);
        }
        // Two ids out: up to 10 draws, the first new one stands.
        auto c = customer();
        dispatcher->createInteraction(c);
        EXPECT_EQ(c->secondary->interactionId(), 20);
    }
    ASSERT_EQ(dispatcher->handedOut(), (std::vector<int>{10, 11, 20}));
    // Three ids out and none new: 20 draws, the last one stands.
    int calls = 0;
    // A constant 0.0 lands on interaction 10 every time, which is already out, so the redraw limit
    // is reached and the calls can be counted.
    rt::setRandomSource([&] {
        ++calls;
        return 0.0;
    });
    auto c = customer();
    dispatcher->createInteraction(c);
    // The source holds a reference to the local counter, so it has to be removed before this test
    // returns.
    rt::setRandomSource({});
    EXPECT_EQ(calls, 1 + 20 + 1) << "the rate, the draws, the welcome";
    EXPECT_EQ(c->secondary->interactionId(), 10);
    InteractionsController::clear();
    EXPECT_TRUE(dispatcher->handedOut().empty());
}

// Follows the primary slot through two replacements: running the welcome puts a notice there, and
// running that notice puts in another one.
TEST_F(InteractionsControllerTest, WelcomeThenNoticeThenNotice) {
    dispatcher->setInteractionRate(0);
    auto c = customer();
    {
        // The rate, welcome 1 and its lifetime, its jump, notice 22 and its lifetime.
        rt::ScriptedRandom draws({0.0, 0.0, 0.0, 0.5, 0.9, 0.0});
        dispatcher->createInteraction(c);
        // Keeps its own pointer, because the run below replaces the customer's primary and the
        // finished welcome is still inspected afterwards.
        auto welcome = c->primary;
        ASSERT_EQ(welcome->interactionId(), 1);
        run(c, welcome);
        EXPECT_TRUE(welcome->killed());
    }
    auto notice = c->primary;
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->interactionId(), 22);
    EXPECT_TRUE(notice->isActive());
    {
        rt::ScriptedRandom draws({0.0, 0.0});  // notice 4 and its delay
        run(c, notice);
    }
    EXPECT_TRUE(notice->killed());
    ASSERT_TRUE(c->primary);
    EXPECT_NE(c->primary, notice);
    EXPECT_EQ(c->primary->interactionId(), 4);
    EXPECT_FALSE(dispatcher->currentInteraction());
    // One for the welcome and one for notice 22; notice 4 is only waiting and has not been run.
    EXPECT_EQ(count("onCompleted"), 2);
    EXPECT_DOUBLE_EQ(model->interactionCount(), 0) << "welcomes and notices are not requests";
}

TEST_F(InteractionsControllerTest, RequestHoldsLockClockAndDucksTheChannels) {
    auto waiting = customer();
    auto other = give(waiting, 20);
    auto c = customer();
    auto request = give(c, 23);
    // Set before the run so that the request begins at the step whose options, such as 23022, are
    // answered below.
    request->row()->stepId = 2302;
    EXPECT_TRUE(c->exclamation());
    run(c, request);
    EXPECT_TRUE(InteractionsController::interactionInProgress());
    EXPECT_TRUE(clock->isSuspended());
    EXPECT_FALSE(c->exclamation());
    // Only the request that was started counts; the one still waiting with the other customer does
    // not.
    EXPECT_DOUBLE_EQ(model->interactionCount(), 1);
    wait(1000);
    // Half of the way from 1 to 0.5 is 0.75; the tolerance allows for the size of the clock's
    // steps.
    EXPECT_NEAR(master("musics"), 0.75, 0.03) << "linear, half way";
    // Brings the total to 2100 ms, past the end of the 2 s fade, so the levels can be compared
    // exactly.
    wait(1100);
    EXPECT_DOUBLE_EQ(master("musics"), 0.5);
    EXPECT_DOUBLE_EQ(master("environmentFX"), 0.75);
    EXPECT_DOUBLE_EQ(master("fx1"), 0);
    ticks(60);
    EXPECT_TRUE(other->isActive()) << "another's countdown stands still";

    // This answer ends the request. The lock and the clock are released at once, while the
    // channels need another full fade to get back to 1.
    request->selectOption(option(23022));
    EXPECT_FALSE(InteractionsController::interactionInProgress());
    EXPECT_FALSE(clock->isSuspended());
    wait(2100);
    for (const char* channel : {"musics", "environmentFX", "fx1"}) EXPECT_DOUBLE_EQ(master(channel), 1) << channel;
}

TEST_F(InteractionsControllerTest, WelcomeLeavesTheChannelsAlone) {
    auto c = customer();
    auto welcome = give(c, 21);
    run(c, welcome);  // its end step ends it at once
    // Long enough for a fade to finish, so a welcome that ducked the music would show here as a
    // level below 1.
    wait(2100);
    EXPECT_DOUBLE_EQ(master("musics"), 1);
    EXPECT_FALSE(clock->isSuspended());
}

TEST_F(InteractionsControllerTest, ClearRestoresTheChannelsAtOnce) {
    auto c = customer();
    auto request = give(c, 23);
    request->row()->stepId = 2302;
    run(c, request);
    // Stops in the middle of the fade, so that clearing has to deal with a tween that is still
    // running.
    wait(1000);
    InteractionsController::clear();
    EXPECT_FALSE(dispatcher->currentInteraction());
    for (const char* channel : {"musics", "environmentFX", "fx1"}) EXPECT_DOUBLE_EQ(master(channel), 1) << channel;
    // Runs past the point where the interrupted fade would have ended; a surviving tween would
    // have pulled the music down to 0.5 again.
    wait(2000);
    EXPECT_DOUBLE_EQ(master("musics"), 1) << "the tween is gone";
}

TEST_F(InteractionsControllerTest, ScoreIsWeightedWithTheSmile) {
    struct Case {
        double smile, added;
    };
    // The option's 50 points grow by the smile as a percentage: 50 × (1 + 50/100) = 75, and a
    // smile of 25 gives 62.5, which is rounded up to 63.
    for (const auto& k : {Case{0, 50}, Case{50, 75}, Case{100, 100}, Case{25, 63}}) {
        SCOPED_TRACE(k.smile);
        dismissAll();
        dispatcher->muteInteraction(nullptr);
        model->setSmile(k.smile);
        // The score carries over from case to case, so each one is measured as a difference.
        const double before = model->score();
        auto c = customer();
        auto i = give(c, 23);
        i->row()->stepId = 2302;
        run(c, i);
        i->selectOption(option(23021));
        EXPECT_DOUBLE_EQ(model->score() - before, k.added);
    }
}

TEST_F(InteractionsControllerTest, AnsweredSatisfactionUsesTheMeanOfTheOffered) {
    struct Case {
        double satisfaction, cumulative, expectedCumulative;
    };
    // Offered 3, 0, −3, −3: mean −0.75; the cumulative sum is then raised to
    // the satisfaction when below it.
    for (const auto& k : {Case{50, 50, 53}, Case{10, 20, 19.25}}) {
        SCOPED_TRACE(k.satisfaction);
        dismissAll();
        dispatcher->muteInteraction(nullptr);
        model->setSatisfaction(k.satisfaction);
        model->setCumulativeSatisfaction(k.cumulative);
        // Both interaction totals accumulate over the loop; without this reset the second case
        // would not start from 0 and could not expect 3 again.
        model->setInteractionSat(0);
        model->setInteractionCumulativeSat(0);
        auto c = customer();
        auto i = give(c, 23);
        i->row()->stepId = 2302;
        run(c, i);
        i->selectOption(option(23021));
        EXPECT_DOUBLE_EQ(model->satisfaction(), k.satisfaction + 3);
        // First case: 50 − 0.75 = 49.25 lies below the new satisfaction of 53, so it is raised to
        // 53. Second case: 20 − 0.75 = 19.25 is already above 13 and stays.
        EXPECT_DOUBLE_EQ(model->cumulativeSatisfaction(), k.expectedCumulative);
        EXPECT_DOUBLE_EQ(model->interactionSat(), 3);
        EXPECT_DOUBLE_EQ(model->interactionCumulativeSat(), 3);
        EXPECT_DOUBLE_EQ(c->satisfaction(), 63);
    }
}

TEST_F(InteractionsControllerTest, TimeUpStopsTheWaitingOnesButNotTheRunning) {
    auto a = customer();
    auto aMain = give(a, 20);
    // Passing false adds a primary only, so this customer now has both a waiting request and a
    // primary to be stopped.
    dispatcher->createInteraction(a, false);
    auto b = customer();
    auto bMain = give(b, 23);
    bMain->row()->stepId = 2302;
    // Started before time is up, which makes it the current interaction and exempts it from being
    // stopped.
    run(b, bMain);
    auto d = customer();  // no waiting secondary
    dispatcher->createInteraction(d, false);
    std::vector<std::shared_ptr<IInteractionCustomer>> live{a, b, d};
    dispatcher->killAllInteractions(live);
    EXPECT_FALSE(aMain->isActive());
    EXPECT_FALSE(a->primary->isActive());
    // A primary is stopped only along with a waiting secondary; this customer has none, so the
    // welcome stays active.
    EXPECT_TRUE(d->primary->isActive());
    EXPECT_EQ(dispatcher->currentInteraction(), bMain);
    ticks(80);
    EXPECT_FALSE(aMain->isFail()) << "deactivated ones never miss";
}

}  // namespace
}  // namespace korvelo::floor::testing
