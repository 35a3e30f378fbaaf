// Waiting for the player: triggers, the lifetime countdown and the miss.

#include "floor/InteractionFixture.hpp"
#include "floor/events/TriggerEvent.hpp"
#include "floor/helpers/interactions/BaseTrigger.hpp"

namespace korvelo::floor::testing {
namespace {

using InteractionWaitTest = InteractionTest;

// Each round runs one 20 s lifetime on a fresh customer. A tick is half a second, so 40 ticks end
// the countdown, and the checks at 39 and 40 ticks pin the miss to the last one.
TEST_F(InteractionWaitTest, LifetimeDrainsTheCustomerAndMissesByType) {
    struct Case {
        int id;
        const char* type;
        double modelSatisfaction, cumulative;
        int missedFx;
    };
    // 20 s at −1: the customer loses 20; a welcome leaves the model alone.
    const Case cases[] = {{20, "Main", 30, 70, 1}, {21, "Welcome", 50, 50, 0}, {22, "Notice", 30, 70, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.type);
        dismissAll();
        // The model is set back to 50 in each round because the last miss moved it. A Main or
        // Notice miss then gives 50 − 20 = 30 and a cumulative 50 + 20 = 70.
        model->setSatisfaction(50);
        model->setCumulativeSatisfaction(50);
        // The sound counts run on from round to round, so the checks below compare differences
        // with these two snapshots.
        const int missedBefore = played("InteractionMissed"), triggeredBefore = played("InteractionTriggered");
        auto c = customer();
        auto i = give(c, k.id);
        ASSERT_TRUE(i->isActive());
        EXPECT_EQ(i->lifetime(), 20);
        ticks(39);
        EXPECT_FALSE(i->isCompleted());
        // The drain is booked on whole seconds: after 39 ticks, or 19.5 s, only 19 points are gone
        // and the value is 41.
        EXPECT_DOUBLE_EQ(c->satisfaction(), 60 - 19.5 + 0.5);  // 19 whole seconds so far
        ticks(1);
        EXPECT_TRUE(i->isFail());
        EXPECT_TRUE(i->isCompleted());
        EXPECT_FALSE(i->isActive());
        EXPECT_DOUBLE_EQ(c->satisfaction(), 40);
        EXPECT_DOUBLE_EQ(model->satisfaction(), k.modelSatisfaction);
        EXPECT_DOUBLE_EQ(model->cumulativeSatisfaction(), k.cumulative);
        EXPECT_EQ(count("onFail"), 1);
        EXPECT_EQ(played("InteractionMissed") - missedBefore, k.missedFx);
        EXPECT_EQ(played("InteractionTriggered") - triggeredBefore, k.id == 20 ? 1 : 0);
        EXPECT_EQ(c->counter(), 0);
        // Only the Main round can be watched further. In the other two a new notice has become the
        // customer's primary interaction by now.
        if (k.id == 20) {
            ticks(10);
            EXPECT_DOUBLE_EQ(c->satisfaction(), 40) << "the countdown is over";
        } else {
            ASSERT_TRUE(c->primary) << "a notice follows";
            EXPECT_EQ(c->primary->type(), "Notice");
        }
    }
}

TEST_F(InteractionWaitTest, WelcomeCountsDownOnItsBadge) {
    auto c = customer();
    give(c, 21);
    ticks(40);
    // This guards the indexing below. The list may be longer than 20, since only its first 20
    // entries are compared: 19 after the first second, down to 0 after the twentieth.
    ASSERT_GE(c->counters.size(), 20u);
    for (int s = 1; s <= 20; ++s) EXPECT_EQ(c->counters[s - 1], 20 - s) << "second " << s;
}

// Pause and suspend are separate holds, each released by its own counterpart. The hold of 60 ticks
// is 30 s, longer than the whole lifetime, so a countdown that ignored it would miss here.
// Afterwards 5 s + 15 s make up the 20 s.
TEST_F(InteractionWaitTest, CountdownStandsStillWhileTheClockIsHeld) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "held by an interaction");
        auto c = customer();
        auto i = give(c, 20);
        ticks(10);
        EXPECT_DOUBLE_EQ(c->satisfaction(), 55);
        paused ? clock->pause() : clock->suspend();
        ticks(60);
        EXPECT_DOUBLE_EQ(c->satisfaction(), 55);
        EXPECT_FALSE(i->isCompleted());
        paused ? clock->resume() : clock->unsuspend();
        ticks(30);
        EXPECT_TRUE(i->isFail());
        EXPECT_DOUBLE_EQ(c->satisfaction(), 40);
    }
}

TEST_F(InteractionWaitTest, MissNamesItsFollowUpWarning) {
    rt::ScriptedRandom draws({0.0});  // the time trigger's 30 s
    auto c = customer();
    auto i = give(c, 10);
    EXPECT_FALSE(i->isActive());
    // The 60 ticks are the trigger's 30 s. The lifetime starts only at activation, so the 40 ticks
    // further down are counted from there.
    ticks(60);
    ASSERT_TRUE(i->isActive());
    EXPECT_DOUBLE_EQ(model->mood(), 1) << "the trigger's effects";
    ticks(40);
    ASSERT_TRUE(i->isFail());
    // Follow-up: its effects reach the customer only, then "followUp".
    EXPECT_DOUBLE_EQ(c->satisfaction(), 60 - 20 - 5);
    EXPECT_DOUBLE_EQ(model->mood(), 0);
    // The model loses only the countdown's 20 points, 50 − 20 = 30. The follow-up's 5 are missing
    // here, although the customer lost them.
    EXPECT_DOUBLE_EQ(model->satisfaction(), 30);
    const auto& followUp = last("followUp");
    ASSERT_TRUE(followUp.data.recordAs<db::ManagerWarningData>());
    EXPECT_EQ(followUp.data.recordAs<db::ManagerWarningData>()->name, "missWarning");
    // The order is part of the contract: a listener hears of the follow-up before it hears of the
    // failure.
    EXPECT_EQ(types(), (std::vector<std::string>{"onActivated", "followUp", "onFail"}));
    EXPECT_FALSE(c->exclamation());
}

TEST_F(InteractionWaitTest, ActivationOpensTheLogEntryAndRaisesTheExclamation) {
    auto c = customer();
    c->index = 4;
    time.advance(500);
    model->setGameTime(1500);
    auto i = give(c, 20);
    const auto& entry = i->interactionEntry();
    ASSERT_TRUE(entry.isObject());
    EXPECT_EQ(entry["chrId"].asNumber(), 4);
    EXPECT_EQ(entry["interactionId"].asNumber(), 20);
    // Activation creates the entry without any steps, so a reader of the log must expect null here
    // and not an empty list.
    EXPECT_TRUE(entry["steps"].isNull());
    EXPECT_EQ(model->interactions().asList()->items.size(), 1u);
    EXPECT_TRUE(c->exclamation());
    EXPECT_EQ(count("onActivated"), 1);
}

TEST_F(InteractionWaitTest, TriggerFiringAfterTheTimeOnALeavingCustomerDoesNothing) {
    auto c = customer();
    c->marked = true;
    ticks(2 * 600);  // the level's time is up: state "countDown"
    ASSERT_NE(clock->state(), app::GameClock::RUNNING);
    auto i = give(c, 20);
    EXPECT_FALSE(i->isActive());
    EXPECT_TRUE(model->interactions().asList()->items.empty());
    // The clock is stopped for this customer too, but it is not marked. It takes both conditions
    // together to hold an activation back.
    auto staying = customer();
    EXPECT_TRUE(give(staying, 20)->isActive()) << "a customer not leaving still waits";
}

// --- triggers ----------------------------------------------------------------------

TEST_F(InteractionWaitTest, TimeTriggerFiresAWholeNumberOfTickingSecondsLater) {
    struct Case {
        double draw;
        int seconds;
    };
    // The delay is the minimum plus the draw's share of the 30 s range, rounded down: 0.5 gives
    // 45, and 0.999 gives 59.97 and so 59.
    for (const auto& k : {Case{0.0, 30}, Case{0.5, 45}, Case{0.999, 59}}) {
        SCOPED_TRACE(k.seconds);
        rt::ScriptedRandom draws({k.draw});
        auto trigger = TimeTrigger::create(rt::Value::object({{"minDelay", "30"}, {"maxDelay", "60"}}));
        int fired = 0;
        trigger->addEventListener(TriggerEvent::ACTIVETED, [&](rt::Event&) { ++fired; });
        EXPECT_EQ(trigger->delay(), k.seconds);
        ticks(4);
        clock->pause();
        ticks(200);
        clock->resume();
        // With the 4 ticks before the pause this makes 2 × seconds − 1, one tick short of the
        // delay. For 30 s that is 4 + 55 = 59, and the 60th tick fires. The 200 paused ticks must
        // not count.
        ticks(2 * k.seconds - 5);
        EXPECT_EQ(fired, 0);
        ticks(1);
        EXPECT_EQ(fired, 1);
        ticks(200);
        EXPECT_EQ(fired, 1) << "once only";
    }
}

TEST_F(InteractionWaitTest, LocationTriggerMatchesActivityAndPlace) {
    struct Case {
        const char* activity;
        const char* where;
        const char* event;
        const char* containerType;
        bool fires;
    };
    // For "left" and "visited" both the activity and the container type must match. "exitingStore"
    // fires whatever the container, as the "garmentContainer" row shows.
    const Case cases[] = {
        {"left", "cabinContainer", "left", "cabinContainer", true},
        {"left", "cabinContainer", "left", "garmentContainer", false},
        {"left", "cabinContainer", "visited", "cabinContainer", false},
        {"visited", "queContainer", "visited", "queContainer", true},
        {"exitingStore", "storeEntry", "exitingStore", "garmentContainer", true},
        {"exitingStore", "cabinContainer", "exitingStore", "", true},
        {"enteringStore", "storeEntry", "exitingStore", "storeEntry", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.activity) + " " + k.event + " " + k.containerType);
        auto c = customer();
        auto trigger = LocationTrigger::create(c, rt::Value::object({{"activity", k.activity}, {"where", k.where}}));
        int fired = 0;
        trigger->addEventListener(TriggerEvent::ACTIVETED, [&](rt::Event&) { ++fired; });
        c->move(k.event, k.containerType);
        c->move(k.event, k.containerType);
        EXPECT_EQ(fired, k.fires ? 2 : 0) << "each time";
        trigger->kill();
        for (const char* type : {"visited", "left", "enteringStore", "exitingStore"}) c->move(type, k.containerType);
        EXPECT_EQ(fired, k.fires ? 2 : 0) << "nothing after kill";
        // The trigger must have taken its listeners off the customer, not merely stopped reacting
        // to them.
        for (const char* type : {"visited", "left", "enteringStore", "exitingStore"})
            EXPECT_FALSE(c->hasEventListener(type));
    }
}

TEST_F(InteractionWaitTest, LocationTriggerSoundsVoiceAndActsOnFiring) {
    auto c = customer();
    fake->define(Voices::path("F01_E01_A01"), 1200);
    auto sub = give(c, 12);
    EXPECT_FALSE(sub->isActive());
    c->move("left", "garmentContainer");
    EXPECT_FALSE(sub->isActive());
    c->move("left", "cabinContainer");
    ASSERT_TRUE(sub->isActive());
    EXPECT_EQ(c->idles, std::vector<double>{15});
    EXPECT_EQ(c->animStates, std::vector<std::string>{"talking"});
    EXPECT_EQ(played("InteractionTriggered"), 1);
    // The voice lasts 1200 ms, so 1300 ms is just past its end, when the talking pose gives way to
    // idle.
    wait(1300);
    EXPECT_EQ(c->animStates, (std::vector<std::string>{"talking", "idle"}));
    c->move("left", "cabinContainer");
    EXPECT_EQ(c->idles.size(), 1u) << "a waiting interaction ignores further firings";

    auto alarm = give(customer(), 11);
    // The customer was created inside the call above, so it is reached as the newest one in the
    // fixture's list.
    customers.back()->move("exitingStore", "");
    ASSERT_TRUE(alarm->isActive());
    EXPECT_EQ(played("GateAlarm"), 1);
    EXPECT_DOUBLE_EQ(customers.back()->satisfaction(), 20) << "the trigger's −40 reaches the customer";
    EXPECT_DOUBLE_EQ(model->satisfaction(), 50) << "and not the model";
}

TEST_F(InteractionWaitTest, TriggerVoiceIsSkippedWhileAnotherInteractionRuns) {
    auto busy = customer();
    auto running = give(busy, 23);
    // The muted interaction still counts as running. It holds back the second one's voice and
    // talking pose, but not its activation.
    dispatcher->muteInteraction(running);
    auto c = customer();
    auto sub = give(c, 12);
    c->move("left", "cabinContainer");
    EXPECT_TRUE(sub->isActive());
    EXPECT_TRUE(c->animStates.empty());
    EXPECT_TRUE(fake->starts().empty() || played("E01_A01") == 0);
}

}  // namespace
}  // namespace korvelo::floor::testing
