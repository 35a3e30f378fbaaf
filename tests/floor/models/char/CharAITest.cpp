// The customer's behaviour in the small two-scene store: birth, stay and
// leaving, decisions, rummaging, cabins and their doors, the cabin queue,
// paying, removal, the legs it walks and the figure it drives.

#include <gtest/gtest.h>

#include "floor/StoreFixture.hpp"
#include "floor/models/char/ICharInteraction.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "floor/views/ui/ProgresBar.hpp"
#include "runtime/Random.hpp"
#include "scene/events/NavigationEvent.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"

namespace korvelo::floor {
namespace {

using testing::Moves;
using testing::StoreTest;

/// An interaction that only answers what the customer asks of it.
struct StubInteraction : ICharInteraction {
    // Tests set these two directly. They are independent: a request may be neither active nor
    // completed.
    bool active = false, completed = false;
    // Counters rather than flags, so that a test can tell one call from two.
    int deactivated = 0, killed = 0;
    [[nodiscard]] bool isActive() const override { return active; }
    [[nodiscard]] bool isCompleted() const override { return completed; }
    void deactivate() override {
        ++deactivated;
        active = false;
    }
    void kill() override { ++killed; }
};

// Helpers that return a value check with EXPECT, because a gtest ASSERT returns without a value
// and compiles only in void functions. A failing ASSERT in stockRackA leaves only that helper, and
// the test goes on.
struct CustomerBehaviour : StoreTest {
    /// A new customer sent straight on to a row, past the entrance.
    std::shared_ptr<CharAI> sendTo(const std::string& name) {
        auto customer = spawn();
        // A new customer is already walking to the entrance. That route must be dropped before the
        // new one is given, and its stay goes on running regardless.
        customer->stop();
        customer->followPath(row(name));
        return customer;
    }
    /// Runs until the customer stands at `name` with its route done; false
    /// when it never does (or is removed first).
    bool reach(const std::shared_ptr<CharAI>& customer, const std::string& name, double ms = 60000) {
        // Standing at the row is not enough, as the customer may be about to walk on, so the route
        // must be done as well. Removal also ends the wait, which saves running to the limit, and
        // the second check then turns it into false.
        return runUntil([&] { return customer->killed() || (at(*customer) == name && !customer->busy()); }, ms) &&
               !customer->killed();
    }
    /// Runs until the customer has set out for `name` (its route's last row).
    bool headsFor(const std::shared_ptr<CharAI>& customer, const std::string& name, double ms = 60000) {
        // This holds as soon as the route is set, before the customer has moved, and says nothing
        // about arrival.
        return runUntil([&] { return heading(*customer) == name; }, ms);
    }
    static std::string heading(const CharAI& customer) {
        // The last row of the route is the destination, and the rows before it are passed on the
        // way. Without a route the result is an empty name, so callers can compare it without
        // checking first.
        const auto& queue = customer.destinationPaths();
        return queue.empty() ? std::string() : queue.back()->containerName;
    }
    static int awakeDisplays(const CharAI& customer) {
        int awake = 0;
        // The null check comes first, so a missing display adds 0 and is not dereferenced.
        for (const auto& d : customer.charContainer()->displays()) awake += d && d->isAwake();
        return awake;
    }
    /// Shows a picture (by instance id) on rackA's three hangers; its shelf,
    /// the last stack, stays empty. A pick draws the stack: below 0.75 a
    /// hanger, from 0.75 the shelf.
    static void stockRackA(double pictureId) {
        const auto& stacks = rackOf("rackA")->organizedHolders();
        // The stack draws in the tests rest on exactly four stacks with the shelf last: 0.5 × 4 =
        // 2 is a hanger, 0.9 × 4 = 3.6 is stack 3, the shelf. Another count would quietly shift
        // their meaning.
        ASSERT_EQ(stacks.size(), 4u);
        ASSERT_FALSE(stacks[3]->instanceData());
        for (int i = 0; i < 3; ++i) stacks[static_cast<std::size_t>(i)]->setInstanceData(picture(pictureId));
    }
    /// A customer rummaging at rackA, standing there with its pose drawn.
    std::shared_ptr<CharAI> rummagingAtRackA(std::vector<double> draws) {
        auto customer = sendTo("rackA");
        // The script is installed after the customer has been sent off and ends with this
        // function. It covers the draws made on arrival, and what the customer does after
        // rummaging needs a script of the test's own.
        rt::ScriptedRandom scripted(std::move(draws));
        EXPECT_TRUE(runUntil([&] { return customer->rummaging(); }));
        return customer;
    }
    /// A customer carrying garment 40 to a cabin, stopped at once.
    std::shared_ptr<CharAI> carrying() {
        auto customer = spawn();
        // Going to a cabin hands over the garment and reserves a door. The stop ends the walk but
        // keeps both, so a test that needs two free doors must clear the reservation itself.
        EXPECT_TRUE(customer->gotoCabin());
        customer->stop();
        return customer;
    }
};

// --- birth, stay and leaving ------------------------------------------------------

TEST_F(CustomerBehaviour, ANewCustomerWalksInSideOnAndDecidesAtTheEntrance) {
    startLevel();
    auto customer = spawn();
    EXPECT_TRUE(customer->busy());
    EXPECT_TRUE(customer->lifeTimeRunning());
    EXPECT_FALSE(customer->marked4Exit());
    // Walking toward larger x: the side view looking right, the only one awake.
    EXPECT_EQ(customer->displayState(), "side");
    EXPECT_EQ(customer->animState(), "walking");
    EXPECT_EQ(customer->displayDirection(), CharDisplay::LOOKING_RIGHT);
    EXPECT_EQ(customer->currentDisplay(), customer->charContainer()->sideDisplay());
    EXPECT_EQ(customer->currentDisplay()->direction(), CharDisplay::LOOKING_RIGHT);
    EXPECT_EQ(awakeDisplays(*customer), 1);
    // The recorder hears only what is raised after this line. The customer set out for the
    // entrance earlier, so the first VISITING it holds belongs to the decision made there.
    Moves moves(customer);
    ASSERT_TRUE(runUntil([&] { return !moves.of(AIEvents::ENTERING_STORE).empty(); }));
    EXPECT_EQ(moves.of(AIEvents::ENTERING_STORE), std::vector<std::string>{"entry"});
    EXPECT_EQ(moves.of(AIEvents::VISITED), std::vector<std::string>{"entry"});
    // There was no row before the entrance, so there is none to leave.
    EXPECT_TRUE(moves.of(AIEvents::LEFT).empty());
    // The decision at the entrance sets out for a rack.
    ASSERT_TRUE(customer->busy());
    EXPECT_EQ(customer->destinationPaths().back()->containerType, "garmentContainer");
    EXPECT_EQ(moves.of(AIEvents::VISITING).front(), heading(*customer));
}

TEST_F(CustomerBehaviour, ACustomerBornWithASecondLeftTurnsBackAndIsRemovedAtTheEntrance) {
    startLevel(10000);
    // This leaves 1000 ms of the level's 10000, too little for a stay, so the mark is set at birth
    // and no lifetime timer is started.
    run(9000);
    ASSERT_EQ(clock->left(), 1000);
    auto customer = spawn();
    EXPECT_TRUE(customer->marked4Exit());
    EXPECT_FALSE(customer->lifeTimeRunning());
    Moves moves(customer);
    // The customer lets go of its layer when it is removed, so the test keeps its own pointer to
    // see the layer disposed.
    auto layer = customer->charLayer();
    ASSERT_TRUE(runUntil([&] { return customer->killed(); }));
    EXPECT_EQ(moves.of(AIEvents::EXITING_STORE), std::vector<std::string>{"entry"});
    EXPECT_TRUE(moves.of(AIEvents::ENTERING_STORE).empty());
    EXPECT_TRUE(CharController::instance()->charAIs().empty());
    EXPECT_TRUE(layer->disposed());
    EXPECT_FALSE(customer->charLayer());
}

TEST_F(CustomerBehaviour, TheStayEndsWithTheMarkWhileTheCustomerGoesOn) {
    // The lifetime is given in seconds while elapsed() counts milliseconds: 3 here is the 3000
    // below. The two runs look at 2600 ms and 3100 ms, on either side of it.
    CharController::setLifetime(3);
    startLevel();
    auto customer = spawn();
    run(2600);
    EXPECT_FALSE(customer->marked4Exit());
    run(500);
    EXPECT_TRUE(customer->marked4Exit());
    EXPECT_DOUBLE_EQ(customer->elapsed(), 3000);
    EXPECT_FALSE(customer->lifeTimeRunning());
    // The mark alone does not turn the customer round; its next decision does.
    EXPECT_NE(heading(*customer), "entry");
    ASSERT_TRUE(runUntil([&] { return customer->killed(); }));
}

TEST_F(CustomerBehaviour, APayingCustomerLeavesWithItsBagAndIsRemovedAfterExitingTheStore) {
    startLevel();
    auto customer = carrying();
    ASSERT_TRUE(customer->gotoCashPoint());
    ASSERT_TRUE(reach(customer, "cash"));
    // At the cash point: idle 3 s, then the spot's view; leaving, empty-handed, with a bag.
    EXPECT_TRUE(customer->isIdle());
    EXPECT_TRUE(customer->marked4Exit());
    EXPECT_TRUE(customer->hasBag());
    EXPECT_FALSE(customer->hasItem());
    // The depth comes from the side of the container the customer stands on. The cash point's
    // spots are on the P side.
    EXPECT_EQ(customer->charLayer()->data()->zIndex, CharAI::Z_SIDE_P);
    // Clock schedules fall due on the clock's 500 ms ticks.
    run(2400);
    EXPECT_TRUE(customer->isIdle());
    // Attached only now, so that the list holds nothing but the way out.
    Moves moves(customer);
    // The idle wait has had 2400 ms, and 700 more pass the 3 s with room for the clock's tick.
    ASSERT_TRUE(headsFor(customer, "entry", 700));
    run(100);
    EXPECT_EQ(customer->animState(), "walking-with-shopping-bag");
    ASSERT_TRUE(runUntil([&] { return customer->killed(); }));
    EXPECT_EQ(moves.of(AIEvents::EXITING_STORE), std::vector<std::string>{"entry"});
}

TEST_F(CustomerBehaviour, AMarkedCustomerReachingTheEntranceWithAGarmentDecidesAgain) {
    startLevel();
    auto customer = carrying();
    ASSERT_TRUE(customer->hasItem());
    customer->setMarked4Exit(true);
    customer->followPath(row("entry"));
    Moves moves(customer);
    ASSERT_TRUE(runUntil([&] { return !moves.of(AIEvents::EXITING_STORE).empty(); }));
    // EXITING_STORE alone does not mean removal: the event is raised on reaching the entrance, and
    // the garment then keeps the customer in the store.
    EXPECT_FALSE(customer->killed());
    // Leaving with a garment: a return rack or a cabin, never a rack.
    const std::string next = heading(*customer);
    EXPECT_TRUE(next == "returns" || next == "cabinReturns" || next == "cabin1" || next == "cabin2") << next;
}

TEST_F(CustomerBehaviour, LeavingAfterTheLevelsTimeDeactivatesBothInteractions) {
    startLevel(20000);
    auto customer = spawn();
    auto primary = std::make_shared<StubInteraction>(), secondary = std::make_shared<StubInteraction>();
    primary->active = secondary->active = true;
    customer->setPrimaryInteraction(primary);
    customer->setSecondaryInteraction(secondary);
    // While the level's time is running, leaving touches neither interaction. The second call,
    // after time is up, deactivates both.
    EXPECT_TRUE(customer->exitStore());
    EXPECT_EQ(primary->deactivated + secondary->deactivated, 0);
    // Without the stop the customer would reach the entrance and be removed during the 20 s that
    // follow.
    customer->stop();
    run(20000);
    ASSERT_EQ(clock->state(), app::GameClock::TIME_UP);
    // False does not mean that nothing happened: the bag, the route to the entrance and both
    // deactivations are checked below all the same.
    EXPECT_FALSE(customer->exitStore(rt::Value(1)));
    EXPECT_EQ(primary->deactivated, 1);
    EXPECT_EQ(secondary->deactivated, 1);
    EXPECT_TRUE(customer->hasBag());
    EXPECT_EQ(heading(*customer), "entry");
}

// --- decisions --------------------------------------------------------------------

TEST_F(CustomerBehaviour, ADecisionSetBeforehandRunsOnceInsteadOfChoosing) {
    startLevel();
    auto customer = sendTo("rackA");
    ASSERT_TRUE(runUntil([&] { return customer->rummaging(); }));
    // The decision is a member function with a list of arguments. exitStore takes its first
    // argument, 1, which brings the bag, and the two surplus values change nothing.
    customer->setDecision(&CharAI::exitStore, {rt::Value(1), rt::Value("ignored"), rt::Value(3)});
    customer->makeDecision();
    // The stored decision is used up by the call, so the next makeDecision chooses freely again.
    EXPECT_FALSE(customer->hasDecision());
    EXPECT_FALSE(customer->rummaging());
    EXPECT_TRUE(customer->marked4Exit());
    EXPECT_TRUE(customer->hasBag());
    EXPECT_EQ(heading(*customer), "entry");
}

TEST_F(CustomerBehaviour, NoDecisionIsMadeWhileIdleAndTheIdleWaitIsClockTime) {
    startLevel();
    auto customer = sendTo("rackA");
    ASSERT_TRUE(runUntil([&] { return customer->rummaging(); }));
    customer->idle(4);
    EXPECT_TRUE(customer->isIdle());
    EXPECT_EQ(customer->displayState(), "front");
    EXPECT_EQ(customer->animState(), "idle");
    EXPECT_EQ(customer->currentDisplay(), customer->charContainer()->frontDisplay());
    EXPECT_EQ(awakeDisplays(*customer), 1);
    // A decision asked for during an idle wait is dropped. The customer gets no route and the wait
    // goes on.
    customer->makeDecision();
    EXPECT_FALSE(customer->busy());
    // A hold of the clock holds the wait.
    clock->suspend();
    // The hold is much longer than the 4 s wait, so a wait on real or tween time would have ended
    // here.
    run(10000);
    EXPECT_TRUE(customer->isIdle());
    clock->unsuspend();
    // Only released time counts: 3900 ms is still short of the 4 s, and 600 more pass it including
    // the tick.
    run(3900);
    EXPECT_FALSE(customer->busy());
    run(600);
    EXPECT_FALSE(customer->isIdle());
    EXPECT_TRUE(customer->busy());
}

TEST_F(CustomerBehaviour, AnIdleWaitEndsWithTheLevelsTimeAndAfterItTheCustomerLeaves) {
    startLevel(20000);
    auto customer = sendTo("rackA");
    ASSERT_TRUE(runUntil([&] { return customer->rummaging(); }));
    const double left = clock->left();
    // At 600 s the wait is far longer than the 20 s level, so only the end of the level's time can
    // finish it.
    customer->idle(600);
    run(left - 1000);
    EXPECT_TRUE(customer->isIdle());
    run(1500);
    EXPECT_FALSE(customer->isIdle());
    // Once the time is up, idle() starts no wait at all but sends the customer straight to the
    // entrance.
    customer->idle(5);
    EXPECT_FALSE(customer->isIdle());
    EXPECT_TRUE(customer->marked4Exit());
    EXPECT_EQ(heading(*customer), "entry");
}

TEST_F(CustomerBehaviour, ArrivingAtAPlainContainerOrWithoutACurrentRowLeadsToADecision) {
    startLevel();
    auto customer = sendTo("bench");  // a "waypointend" that is no waypoint
    // reach() would not do here, because the arrival itself starts the next walk and the customer
    // may never be seen standing there without a route.
    ASSERT_TRUE(runUntil([&] { return at(*customer) == "bench"; }));
    EXPECT_TRUE(customer->busy());
    EXPECT_EQ(customer->destinationPaths().back()->containerType, "garmentContainer");

    customer->stop();
    customer->setCurrentPath(nullptr);
    // The event is raised by hand to stage an arrival with no current row, which a real walk would
    // not produce. It must leave a trace and still end in a decision.
    scene::NavigationEvent completed(scene::NavigationEvent::ON_COMPLETED);
    customer->dispatchEvent(completed);
    EXPECT_TRUE(traces.contains("current path null"));
    EXPECT_TRUE(customer->busy());
}

TEST_F(CustomerBehaviour, ADecisionWithoutAMoveToStartWaitsTwoSecondsAndTriesAgain) {
    startLevel();
    auto customer = carrying();
    customer->setMarked4Exit(true);
    customer->followPath(row("entry"));
    ASSERT_TRUE(runUntil([&] { return at(*customer) == "entry"; }));
    customer->stop();
    // Of the rows a decision may take only the entrance and the two cabins
    // are left, and both doors are taken.
    auto& rows = db::DataBase::table("containers")->rows()->items;
    std::erase_if(rows, [](const rt::Value& v) {
        const auto& type = v.recordAs<db::NavPathData>()->containerType;
        return type == "garmentContainer" || type == "dropContainer" || type == "queContainer" || type == "cabinQue";
    });
    // The garment came with a reservation of one door. It is cleared so that the locks alone keep
    // the cabins closed, and unlocking door2 later really opens it.
    door("door1")->setReservedBy(nullptr);
    door("door2")->setReservedBy(nullptr);
    door("door1")->setLocked(true);
    door("door2")->setLocked(true);
    customer->makeDecision();
    EXPECT_TRUE(customer->isIdle());
    EXPECT_FALSE(customer->busy());
    run(2100);
    EXPECT_TRUE(customer->isIdle());  // decided again, and waits again
    door("door2")->setLocked(false);
    // The retry comes 2 s after the failed decision. Door1 is still locked, which leaves cabin2 as
    // the one possible heading.
    run(2100);
    EXPECT_EQ(heading(*customer), "cabin2");
}

TEST_F(CustomerBehaviour, ALeavingCustomerIdlingAtTheOnlyEntranceIsRemovedThere) {
    startLevel();
    auto customer = sendTo("cash");
    ASSERT_TRUE(reach(customer, "cash"));
    // A trigger at the exit makes the customer wait there (the gate alarm).
    customer->addEventListener(AIEvents::EXITING_STORE, [&](rt::Event&) { customer->idle(2); });
    ASSERT_TRUE(runUntil([&] { return at(*customer) == "entry" && customer->isIdle(); }));
    EXPECT_FALSE(customer->killed());
    run(2100);
    EXPECT_TRUE(customer->killed());
}

// --- rummaging --------------------------------------------------------------------

struct RummagingCase {
    const char* what;
    // The first draw picks the side (0.3 gives N, 0.7 gives P), the second one of the usable
    // spots, the fourth the view where a spot offers several, and the fifth the pose number: 0.7
    // gives "-2", 0.0 gives "-1".
    std::vector<double> draws;
    // Picture 5 leads to the "rummaging-bottom" poses and picture 2 to the "rummaging-top" ones.
    double shirtOrPants;  // the picture on rackA's hangers
    double z;
    const char* view;
    // The direction follows the spot's place in the row: the first of N's two spots faces −1, the
    // second 1. On the P side the middle and last of three both face 1.
    int direction;
    const char* pose;
};

TEST_F(CustomerBehaviour, TheRummagingPoseComesFromTheSideTheSpotAndTheGarment) {
    // rackA: N "side,front", P "0,back;front,side" (usable P spots: 1 and 2).
    const RummagingCase cases[] = {
        {"N side, first spot, pants", {0.0}, 5, 999, "side", -1, "rummaging-bottom-1"},
        {"P side, last spot, shirt", {0.99}, 2, 0, "side", 1, "rummaging-top-2"},
        {"P side, middle spot's second view", {0.7, 0.2, 0.0, 0.6, 0.0}, 5, 0, "front", 1, "rummaging-bottom-1"},
        {"N side drawn, shirt", {0.3, 0.6, 0.0, 0.0, 0.7}, 2, 999, "front", 1, "rummaging-top-2"},
    };
    startLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The hangers keep the last round's pictures, so they are filled again before the customer
        // arrives and the pose is chosen.
        stockRackA(c.shirtOrPants);
        auto customer = rummagingAtRackA(c.draws);
        EXPECT_EQ(customer->charLayer()->data()->zIndex, c.z);
        EXPECT_EQ(customer->displayState(), c.view);
        EXPECT_EQ(customer->displayDirection(), c.direction);
        EXPECT_EQ(customer->animState(), c.pose);
        customer->kill();
    }
}

TEST_F(CustomerBehaviour, WithNothingToRummageThePoseStaysAndTheWaitStillComes) {
    startLevel();
    stockRackA(1);  // t-shirts and an empty shelf
    // The same draw with picture 5 puts the customer on the N side at depth 999. Here the depth
    // stays 0 and the walking view stays "side", so the whole placement is skipped and not just
    // the pose.
    auto customer = rummagingAtRackA({0.0});
    EXPECT_EQ(customer->animState(), "idle");
    EXPECT_EQ(customer->displayState(), "side");
    EXPECT_EQ(customer->charLayer()->data()->zIndex, 0);
}

TEST_F(CustomerBehaviour, TheRummagingWaitIsFiveSecondsOfTweenTimeThatAHeldClockDoesNotStop) {
    startLevel();
    stockRackA(5);
    auto customer = rummagingAtRackA({0.0});
    // This wait runs on tween time, unlike idle(), which stops with the clock. After 4900 ms of a
    // held clock it is still running, and 200 more end it.
    clock->suspend();
    run(4900);
    EXPECT_TRUE(customer->rummaging());
    // "makeAMess" drawn while the clock is held: only a decision.
    rt::ScriptedRandom draws({0.1});
    run(200);
    EXPECT_FALSE(customer->rummaging());
    EXPECT_EQ(InventoryController::messCount(), 0);
    EXPECT_TRUE(customer->busy());
}

TEST_F(CustomerBehaviour, AMessIsMadeWhileTheClockTicks) {
    startLevel();
    stockRackA(5);
    auto customer = rummagingAtRackA({0.0});
    // The same 0.1 as in the test above; only the running clock turns it into a mess.
    rt::ScriptedRandom draws({0.1});
    run(5100);
    EXPECT_EQ(InventoryController::messCount(), 1);
    EXPECT_TRUE(customer->busy());
}

TEST_F(CustomerBehaviour, TakingAGarmentSendsTheCustomerToPayOrToACabinOrToDecide) {
    struct Case {
        const char* what;
        std::vector<double> draws;  // outcome, stack, move on?, pay?
        // Where several rows are possible, the script does not settle which one is taken, so any
        // name listed here is accepted.
        std::vector<std::string> headings;
        bool carries;
    };
    // The third row traced: 0.5 means taking a garment, 0.9 × 4 points to the empty shelf, 0.1
    // moves on and 0.1 pays. The customer goes to the cash point with nothing in hand.
    const Case cases[] = {
        {"pay", {0.5, 0.5, 0.1, 0.1}, {"cash"}, true},
        {"a cabin", {0.5, 0.5, 0.1, 0.9}, {"cabin1", "cabin2"}, true},
        {"an empty stack, then pay", {0.5, 0.9, 0.1, 0.1}, {"cash"}, false},
        {"decide anew", {0.5, 0.5, 0.9}, {"rackB", "returns", "cabin1", "cabin2", "cabinReturns"}, true},
    };
    startLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stockRackA(5);
        auto customer = rummagingAtRackA({0.0});
        rt::ScriptedRandom draws(c.draws);
        // The limit is just over the 5 s wait, so the heading is read right after the outcome and
        // before the customer can decide again.
        ASSERT_TRUE(runUntil([&] { return !customer->rummaging(); }, 5100));
        EXPECT_EQ(customer->hasItem(), c.carries);
        EXPECT_NE(std::find(c.headings.begin(), c.headings.end(), heading(*customer)), c.headings.end())
            << heading(*customer);
        // Removal also gives back a door the customer reserved on its way to a cabin. Otherwise
        // the next rounds would find fewer cabins free.
        customer->kill();
    }
}

TEST_F(CustomerBehaviour, APayingCustomerAfterAnEmptyPickStillLeavesWithABag) {
    startLevel();
    stockRackA(5);
    auto customer = rummagingAtRackA({0.0});
    {
        rt::ScriptedRandom draws({0.5, 0.9, 0.1, 0.1});  // pickItem, the empty shelf, move on, pay
        ASSERT_TRUE(runUntil([&] { return !customer->rummaging(); }, 5100));
    }
    ASSERT_FALSE(customer->hasItem());
    ASSERT_TRUE(reach(customer, "cash"));
    EXPECT_TRUE(customer->hasBag());
    ASSERT_TRUE(runUntil([&] { return customer->killed(); }));
}

TEST_F(CustomerBehaviour, TheStayEndingDuringRummagingSendsTheCustomerOnItsWayOut) {
    CharController::setLifetime(2);
    startLevel();
    stockRackA(5);
    auto empty = rummagingAtRackA({0.0});
    // The 2 s stay is shorter than the 5 s of rummaging. The mark does not cut the wait short; it
    // only decides where the customer goes afterwards.
    ASSERT_TRUE(runUntil([&] { return empty->marked4Exit(); }));
    ASSERT_TRUE(runUntil([&] { return !empty->rummaging(); }, 6000));
    EXPECT_EQ(heading(*empty), "entry");

    // This customer carries a garment, so it may first go to a return rack or a cabin. The
    // empty-handed one above has only the entrance.
    auto laden = carrying();
    laden->followPath(row("rackA"));
    {
        rt::ScriptedRandom draws({0.0});
        ASSERT_TRUE(runUntil([&] { return laden->rummaging(); }));
    }
    ASSERT_TRUE(runUntil([&] { return laden->marked4Exit(); }));
    ASSERT_TRUE(runUntil([&] { return !laden->rummaging(); }, 6000));
    const std::string next = heading(*laden);
    EXPECT_TRUE(next == "returns" || next == "cabinReturns" || next == "cabin1" || next == "cabin2" || next == "entry")
        << next;
}

TEST_F(CustomerBehaviour, WithFiveSecondsOrLessLeftThereIsNoRummagingWait) {
    startLevel(30000);
    stockRackA(5);
    auto customer = spawn();
    customer->stop();  // it stands still until the arrivals below
    // An arrival at rackA, the route just done.
    auto arrive = [&] {
        customer->stop();
        customer->setCurrentPath(row("rackA"));
        scene::NavigationEvent completed(scene::NavigationEvent::ON_COMPLETED);
        customer->dispatchEvent(completed);
    };
    // The clock moves in steps of 500 ms, so 5500 and 5000 are neighbouring values. The first
    // still allows a wait and the second does not, which puts 5 s itself on the refusing side.
    ASSERT_TRUE(runUntil([&] { return clock->left() == 5500; }));
    arrive();
    EXPECT_TRUE(customer->rummaging());
    run(500);
    ASSERT_EQ(clock->left(), 5000);
    arrive();
    EXPECT_FALSE(customer->rummaging());
    EXPECT_TRUE(customer->marked4Exit());
    EXPECT_EQ(heading(*customer), "entry");
}

// --- cabins, doors and the cabin queue ----------------------------------------------------

TEST_F(CustomerBehaviour, ACabinsDoorIsReservedThenLockedThenFreeAgain) {
    startLevel();
    rt::ScriptedRandom draws({0.0});  // the shuffle puts cabin2 first
    auto customer = spawn();
    customer->stop();
    // The argument 1 is the form that falls back to the queue when no cabin is free. Here a cabin
    // is free, so it acts like the plain call.
    ASSERT_TRUE(customer->gotoCabin(rt::Value(1)));
    auto d2 = door("door2");
    EXPECT_TRUE(customer->sentToCabin());
    EXPECT_EQ(d2->reservedBy().get(), static_cast<ICharAI*>(customer.get()));
    EXPECT_FALSE(d2->locked());
    ASSERT_TRUE(customer->hasItem());
    EXPECT_DOUBLE_EQ(customer->item()->garmentId, 40);
    // On the way through the waypoint and the door the cabin stays reserved.
    Moves moves(customer);
    std::vector<std::pair<bool, bool>> atTheDoor;  // reserved, locked
    customer->addEventListener(AIEvents::VISITED, [&](rt::Event& e) {
        // A door is unavailable when reserved or locked, so the lock is noted separately. The pair
        // true, false proves that the customer passes through on its reservation and the lock
        // comes only inside the cabin.
        if (static_cast<AIEvents&>(e).row->containerName == "door2") atTheDoor.emplace_back(!d2->isAvaible(), d2->locked());
    });
    ASSERT_TRUE(reach(customer, "cabin2"));
    EXPECT_EQ(atTheDoor, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_TRUE(d2->locked());
    EXPECT_FALSE(d2->isAvaible());
    EXPECT_TRUE(customer->cabinWaiting());
    // The stay in the cabin ends between 6900 and 7600 ms after arrival. The door is released at
    // the same time, not when the customer has walked out.
    run(6900);
    EXPECT_TRUE(customer->cabinWaiting());
    run(700);
    EXPECT_FALSE(customer->cabinWaiting());
    EXPECT_FALSE(customer->sentToCabin());
    EXPECT_FALSE(d2->locked());
    EXPECT_TRUE(d2->isAvaible());
    const auto visited = moves.of(AIEvents::VISITED);
    // The waypoint lies on the way to the cabin, and passing it must not be taken for an arrival
    // that starts a new decision.
    EXPECT_EQ(std::count(visited.begin(), visited.end(), "toCabins"), 1);
}

TEST_F(CustomerBehaviour, ACustomerThatTurnsAwayOrIsRemovedGivesItsDoorUp) {
    startLevel();
    struct Case {
        const char* what;
        std::function<void(CharAI&)> turn;
    };
    // The four ways to turn away differ in when they act. The idle case gives the door up only
    // with the decision after its 1 s wait, which is why the run after the turn lasts 1100 ms.
    const Case cases[] = {
        {"a decision set by an interaction", [](CharAI& c) { c.setDecision(&CharAI::exitStore), c.makeDecision(); }},
        {"a return rack", [](CharAI& c) { c.gotoContainerByType("dropContainer"); }},
        {"an idle wait, then a decision", [](CharAI& c) { c.idle(1); }},
        {"removed", [](CharAI& c) { c.kill(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::ScriptedRandom draws({0.0});
        auto customer = spawn();
        ASSERT_TRUE(customer->gotoCabin());
        // The shuffle settles which cabin is chosen, so the reserved door is recognised by being
        // unavailable. This needs the other door free, which the removal at the end of each round
        // ensures.
        const auto reserved = door("door1")->isAvaible() ? door("door2") : door("door1");
        ASSERT_FALSE(reserved->isAvaible());
        run(1000);
        c.turn(*customer);
        run(1100);
        EXPECT_TRUE(reserved->isAvaible());
        EXPECT_FALSE(reserved->locked());
        customer->kill();
    }
}

TEST_F(CustomerBehaviour, ARemovedCustomerInsideItsCabinUnlocksTheDoor) {
    startLevel();
    rt::ScriptedRandom draws({0.0});
    auto customer = spawn();
    ASSERT_TRUE(customer->gotoCabin());
    const std::string cabin = heading(*customer);
    ASSERT_TRUE(reach(customer, cabin));
    // The door's name follows from the cabin the customer was heading for, read before arrival
    // because the route is empty afterwards.
    const auto d = door(cabin == "cabin1" ? "door1" : "door2");
    ASSERT_TRUE(d->locked());
    customer->kill();
    EXPECT_FALSE(d->locked());
    EXPECT_TRUE(d->isAvaible());
}

TEST_F(CustomerBehaviour, WithEveryDoorTakenDecisionsSkipTheCabinsAndASenderQueues) {
    startLevel();
    auto laden = carrying();  // holding door1 or door2
    door("door1")->setLocked(true);
    auto holder = spawn();
    // One of the doors is already held by the first customer. Locking both and giving door2
    // another holder leaves neither open, whichever one that was.
    door("door2")->setReservedBy(holder);
    door("door2")->setLocked(true);
    for (int i = 0; i < 10; ++i) {
        // Fixed seeds try many different choices yet give the same run each time.
        rt::seedRandom(static_cast<std::uint64_t>(i));
        auto customer = spawn();
        EXPECT_FALSE(customer->gotoCabin());
        EXPECT_FALSE(customer->hasItem());  // no free cabin: nothing to try on either
        customer->kill();
    }
    for (int i = 0; i < 20; ++i) {
        rt::seedRandom(static_cast<std::uint64_t>(i));
        // Each round has to start from a standing customer, because the previous decision has sent
        // it on its way.
        laden->stop();
        laden->makeDecision();
        EXPECT_TRUE(heading(*laden) != "cabin1" && heading(*laden) != "cabin2") << heading(*laden);
    }
    EXPECT_FALSE(laden->gotoCabin());
    // The plain call gives up when no cabin is free. With the argument the customer goes to the
    // queue instead, which counts as a success but not as being sent to a cabin.
    EXPECT_TRUE(laden->gotoCabin(rt::Value(1)));
    EXPECT_EQ(heading(*laden), "queue");
    EXPECT_FALSE(laden->sentToCabin());
}

TEST_F(CustomerBehaviour, TheCabinQueueRetriesAfterThreeSecondsEvenAfterAStop) {
    startLevel();
    door("door1")->setLocked(true);
    door("door2")->setLocked(true);
    auto customer = spawn();
    customer->stop();
    ASSERT_TRUE(customer->gotoCabin(rt::Value(1)));
    ASSERT_TRUE(reach(customer, "queue"));
    EXPECT_TRUE(customer->queueWaiting());
    // The stop ends any walk but not the queue's timer. The retry must still come, or a tapped
    // customer would stand in the queue for good.
    customer->stop();  // a tap on the customer
    // Only door1 is opened, so the retry can lead to cabin1 and nowhere else.
    door("door1")->setLocked(false);
    run(2400);
    EXPECT_FALSE(customer->busy());
    // 2400 + 700 = 3100 ms, just past the 3 s.
    run(700);
    EXPECT_FALSE(customer->queueWaiting());
    EXPECT_TRUE(customer->sentToCabin());
    EXPECT_EQ(heading(*customer), "cabin1");
    EXPECT_EQ(door("door1")->reservedBy().get(), static_cast<ICharAI*>(customer.get()));
}

TEST_F(CustomerBehaviour, AQueueRetryWithEveryCabinTakenQueuesAgain) {
    startLevel();
    door("door1")->setLocked(true);
    door("door2")->setLocked(true);
    auto customer = spawn();
    customer->stop();
    customer->gotoCabin(rt::Value(1));
    ASSERT_TRUE(reach(customer, "queue"));
    // Attached after the first arrival, so the single VISITING below can only come from the retry.
    Moves moves(customer);
    run(3100);
    EXPECT_EQ(moves.of(AIEvents::VISITING), std::vector<std::string>{"queue"});
    // Queuing again is a new route to the row the customer already stands at, and it must complete
    // and start the wait anew.
    ASSERT_TRUE(reach(customer, "queue"));
    EXPECT_TRUE(customer->queueWaiting());
    EXPECT_FALSE(customer->sentToCabin());
}

TEST_F(CustomerBehaviour, TheCabinOutcomeSendsTheCustomerToPayToAReturnRackOrLeavesTheGarment) {
    struct Case {
        const char* what;
        std::vector<double> draws;
        const char* heading;
        bool carries;
    };
    // The first draw decides on paying: 0.1 does, 0.9 does not. After a refusal the second one
    // decides on the garment: 0.1 takes it to a return rack, 0.9 leaves it behind.
    const Case cases[] = {
        {"pay", {0.1}, "cash", true},
        {"a return rack", {0.9, 0.1, 0.0}, "returns", true},
        {"the garment left in the cabin", {0.9, 0.9, 0.0}, "", false},
    };
    startLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto customer = spawn();
        {
            rt::ScriptedRandom draws({0.0});
            customer->gotoCabin();
        }
        const std::string cabin = heading(*customer);
        ASSERT_TRUE(reach(customer, cabin));
        {
            rt::ScriptedRandom draws(c.draws);
            ASSERT_TRUE(runUntil([&] { return !customer->cabinWaiting(); }, 8000));
        }
        EXPECT_EQ(customer->hasItem(), c.carries);
        if (*c.heading) {
            EXPECT_EQ(heading(*customer), c.heading);
        }
        customer->kill();
    }
}

// --- paying -------------------------------------------------------------------------

TEST_F(CustomerBehaviour, ACustomerWhoseRequestIsNotOverDoesNotPay) {
    startLevel();
    auto customer = spawn();
    // The stub starts neither active nor completed. Not being completed is enough to keep the
    // customer from paying, even when the request is not active.
    auto request = std::make_shared<StubInteraction>();
    customer->setSecondaryInteraction(request);
    EXPECT_FALSE(customer->gotoCashPoint());
    EXPECT_NE(heading(*customer), "cash");
    request->completed = true;
    EXPECT_TRUE(customer->gotoCashPoint());
    EXPECT_EQ(heading(*customer), "cash");
}

TEST_F(CustomerBehaviour, AtTheCashPointTheCustomerTakesASpotsFacingThenItsView) {
    // cash: P "front,side;back,0,front" (usable spots 0, 1 and 3).
    struct Case {
        double draw;
        int direction;
        std::vector<std::string> views;
    };
    // The draw runs over the three usable spots: 0.0 gives spot 0, 0.5 spot 1 and 0.9 spot 3. The
    // facing follows the place among all four, so 0 and 1 look one way and 3 the other. Spot 1
    // offers two views and either is accepted.
    const Case cases[] = {{0.0, -1, {"front"}}, {0.5, -1, {"side", "back"}}, {0.9, 1, {"front"}}};
    startLevel();
    for (const auto& c : cases) {
        auto customer = sendTo("cash");
        rt::ScriptedRandom draws({c.draw});
        ASSERT_TRUE(reach(customer, "cash"));
        EXPECT_EQ(customer->displayDirection(), c.direction) << c.draw;
        EXPECT_NE(std::find(c.views.begin(), c.views.end(), customer->displayState()), c.views.end())
            << c.draw << " " << customer->displayState();
        EXPECT_TRUE(customer->isIdle());
        customer->kill();
    }
}

// --- legs ---------------------------------------------------------------------------

TEST_F(CustomerBehaviour, WalksGoAtTheirOwnSpeedFacingTheirWayWithWhatTheCustomerCarries) {
    startLevel();
    auto customer = spawn();
    customer->stop();
    auto view = customer->charLayer()->view();
    const double x = view->x();
    // 270 units in 2 s are 135 a second. The duration follows from the distance, and the 1000
    // passed in does not replace it.
    auto walk = customer->walkTo({x - 270, 0}, 1000);
    ASSERT_TRUE(walk);
    EXPECT_DOUBLE_EQ(walk->duration(), 2);
    EXPECT_EQ(customer->displayDirection(), CharDisplay::LOOKING_LEFT);
    EXPECT_EQ(customer->animState(), "walking");
    customer->stop();
    // Called for the garment alone. It stays with the customer after the stop and changes the
    // walking pose, as the bag does further down.
    ASSERT_TRUE(customer->gotoCabin());
    customer->stop();
    customer->walkTo({x + 135, 0});
    EXPECT_EQ(customer->displayDirection(), CharDisplay::LOOKING_RIGHT);
    EXPECT_EQ(customer->animState(), "walking-with-garment");
    customer->stop();
    customer->exitStore(rt::Value(1));
    customer->stop();
    customer->walkTo({x + 135, 0});
    EXPECT_EQ(customer->animState(), "walking-with-shopping-bag");
}

TEST_F(CustomerBehaviour, ChangingPlanesShowsTheFrontOrTheBack) {
    startLevel();
    auto customer = sendTo("rackB");
    // Deeper: the back; the step keeps the customer's carrying state ("idle" with empty hands).
    ASSERT_TRUE(runUntil([&] { return customer->displayState() == "back"; }, 5000));
    EXPECT_EQ(customer->animState(), "idle");
    ASSERT_TRUE(reach(customer, "rackB"));
    customer->stop();
    ASSERT_TRUE(customer->gotoCabin());
    customer->stop();
    // The customer now comes back from the deeper plane, so it shows its front. The garment
    // decides the pose during the step as well.
    customer->followPath(row("rackA"));
    ASSERT_TRUE(runUntil([&] { return customer->displayState() == "front"; }, 5000));
    EXPECT_EQ(customer->animState(), "walking-with-garment");
}

TEST_F(CustomerBehaviour, EveryStepSetsTheLayersDepthBackAndRaisesVisitedThenLeft) {
    startLevel();
    stockRackA(5);
    auto customer = rummagingAtRackA({0.0});
    // The starting depth must differ from 0, or the reset checked below could not be seen.
    ASSERT_EQ(customer->charLayer()->data()->zIndex, 999);
    Moves moves(customer);
    customer->stop();
    customer->followPath(row("cash"));
    ASSERT_TRUE(runUntil([&] { return !moves.of(AIEvents::VISITED).empty(); }));
    EXPECT_EQ(customer->charLayer()->data()->zIndex, 0);
    // VISITING is raised on setting out. VISITED for the new row then comes before LEFT for the
    // old one, so a listener sees the arrival first.
    EXPECT_EQ(moves.moves.size(), 3u);
    EXPECT_EQ(moves.moves[0].type, AIEvents::VISITING);
    EXPECT_EQ(moves.moves[1].type, AIEvents::VISITED);
    EXPECT_EQ(moves.moves[1].row, "cash");
    EXPECT_EQ(moves.moves[2].type, AIEvents::LEFT);
    EXPECT_EQ(moves.moves[2].row, "rackA");
}

// --- removal ------------------------------------------------------------------------

TEST_F(CustomerBehaviour, RemovalEndsEveryHandlerBothInteractionsAndTheNoticesStillToCome) {
    startLevel();
    // With both doors locked the customer ends up waiting in the queue. Together with the running
    // stay and the stored decision, this gives the removal several pending things to clear.
    door("door1")->setLocked(true);
    door("door2")->setLocked(true);
    auto customer = spawn();
    customer->stop();
    customer->gotoCabin(rt::Value(1));
    ASSERT_TRUE(reach(customer, "queue"));
    auto primary = std::make_shared<StubInteraction>(), secondary = std::make_shared<StubInteraction>();
    customer->setPrimaryInteraction(primary);
    customer->setSecondaryInteraction(secondary);
    customer->setDecision(&CharAI::exitStore);
    ASSERT_TRUE(customer->queueWaiting() && customer->lifeTimeRunning());
    // On its way to another plane, with a step's notice still to come.
    customer->followPath(row("rackB"));
    // After 300 ms the step to the other plane is still under way, so its notice would arrive
    // after the removal if it were not cancelled.
    run(300);
    customer->kill();
    EXPECT_FALSE(customer->queueWaiting());
    EXPECT_FALSE(customer->lifeTimeRunning());
    EXPECT_FALSE(customer->cabinWaiting());
    EXPECT_FALSE(customer->idleWaiting());
    EXPECT_FALSE(customer->hasDecision());
    EXPECT_EQ(primary->killed, 1);
    EXPECT_EQ(secondary->killed, 1);
    EXPECT_FALSE(customer->primaryInteraction());
    EXPECT_TRUE(CharController::instance()->charAIs().empty());
    // The recorder is attached to the removed customer on purpose: anything it hears was raised
    // too late.
    Moves moves(customer);
    // The open door is the bait. A queue retry that survived the removal would reserve it within
    // the 5 s that follow, and those are longer than the 3 s between retries.
    door("door1")->setLocked(false);
    run(5000);
    EXPECT_TRUE(moves.moves.empty());
    EXPECT_TRUE(door("door1")->isAvaible());
    customer->kill();  // a second removal changes nothing
}

// --- figure -------------------------------------------------------------------------

TEST_F(CustomerBehaviour, TheBadgesShowTheCountdownTheExclamationAndTheSatisfaction) {
    startLevel();
    auto customer = spawn();
    const auto& d = *customer->currentDisplay();
    struct Case {
        double counter;
        const char* text;
        bool shown;
    };
    // The counter is cut to whole numbers, 12.7 to 12, and the badge shows from 1 upwards. So 0.9
    // counts as zero and hides it.
    for (const Case& c : {Case{0.9, "00", false}, Case{12.7, "12", true}, Case{0, "00", false}, Case{1, "1", true}}) {
        customer->setCounter(c.counter);
        EXPECT_EQ(d.countdownUI()->text(), c.text) << c.counter;
        EXPECT_EQ(d.countdownUI()->visible(), c.shown) << c.counter;
    }
    customer->setExclamation(true);
    EXPECT_TRUE(d.exclamationUI()->visible());
    customer->setExclamation(false);
    EXPECT_FALSE(d.exclamationUI()->visible());
    customer->setSatisfaction(73);
    EXPECT_EQ(d.progressUI()->value(), 73);
    // A leaving customer shows its badges only while its request waits.
    EXPECT_TRUE(d.uiContainer()->visible());
    customer->setMarked4Exit(true);
    EXPECT_FALSE(d.uiContainer()->visible());
    auto request = std::make_shared<StubInteraction>();
    request->active = true;
    customer->setSecondaryInteraction(request);
    // Setting the mark again, although it is already set, works out the badges anew. This time the
    // active request is taken into account.
    customer->setMarked4Exit(true);
    EXPECT_TRUE(d.uiContainer()->visible());
}

TEST_F(CustomerBehaviour, TheFigureShowsOneViewAsTheCustomerIsAndKeepsItForAnUnknownView) {
    startLevel();
    auto customer = spawn();
    customer->stop();
    auto container = customer->charContainer();
    // The order matters: "9" is no known view and must leave the one before it, the back, in
    // place. "0", "1" and "2" stand for front, back and side.
    for (const auto& [state, display] : std::vector<std::pair<std::string, std::shared_ptr<CharDisplay>>>{
             {"0", container->frontDisplay()},
             {"1", container->backDisplay()},
             {"2", container->sideDisplay()},
             {"back", container->backDisplay()},
             {"9", container->backDisplay()}}) {
        customer->setDisplayState(state);
        EXPECT_EQ(customer->currentDisplay(), display) << state;
        EXPECT_EQ(awakeDisplays(*customer), 1) << state;
        EXPECT_TRUE(display->isAwake()) << state;
    }
    customer->setSkinName("Clothing2");
    customer->setAnimState("talking");
    const auto& back = *container->backDisplay();
    EXPECT_EQ(back.skinName(), "Clothing2");
    EXPECT_EQ(back.animState(), "talking");
    // Only eyes and lips are given. The eyeballs are left out and come out as "Neutral".
    auto face = std::make_shared<db::EmotionData>();
    face->aiEyes = "Happy";
    face->aiLips = "HappyTeeth";
    // The skin was set while the back was showing. Changing the view must carry it over to the
    // side, together with the direction.
    customer->setDisplayState("side");
    customer->setEmotion(face);
    EXPECT_EQ(container->sideDisplay()->eyes(), "Happy");
    EXPECT_EQ(container->sideDisplay()->lips(), "HappyTeeth");
    EXPECT_EQ(container->sideDisplay()->eyeBalls(), "Neutral");
    EXPECT_EQ(container->sideDisplay()->skinName(), "Clothing2");
    EXPECT_EQ(container->sideDisplay()->direction(), customer->displayDirection());
}

}  // namespace
}  // namespace korvelo::floor
