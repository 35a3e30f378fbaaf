// A shift of each level with its customers, headless: the shipped store
// floor and its fitting-cabin area built through the scene registry and
// stocked, the six customer kinds of the start-up, the level clock with the
// level's duration and spawn interval, time up, overtime and the end. A busy
// opening sends six customers to the cabins as the player's answer would,
// so that the cabins fill and the rest queue.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "app/helpers/GameClock.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/events/AIEvents.hpp"
#include "floor/models/char/CharAI.hpp"
#include "floor/models/layout/CharContainer.hpp"
#include "floor/models/layout/ContainerClasses.hpp"
#include "floor/models/layout/DoorContainer.hpp"
#include "floor/views/ui/CharDisplay.hpp"
#include "media/game/resource/CharResource.hpp"
#include "runtime/Random.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "support/ContentAtlases.hpp"

using namespace korvelo;
using namespace korvelo::floor;

namespace {

// Runs a level from its first spawn to the end of overtime in frames of 50 ms and checks what can
// be seen from outside. The fixture builds the level's two scenes and collects their doors. The
// test then repeats one cycle: advance a frame, attach listeners to new customers, and sample
// customers and doors. The phases and door steps collected this way are compared with the expected
// ones after the loop. Clock, spawner, scenes and inventory are shared singletons, so SetUp and
// TearDown must both reset them.
constexpr double kStep = 50;

// The parameter is the zero-based row of the Levels table. doors keeps the order in which the
// scenes were walked, and the test's doorWas runs parallel to it by index.
struct StoreSimulation : testing_support::ContentTest, ::testing::WithParamInterface<int> {
    std::shared_ptr<app::GameClock> clock;
    std::shared_ptr<db::LevelData> level;
    std::vector<std::shared_ptr<CharAI>> spawned;
    std::vector<std::shared_ptr<DoorContainer>> doors;

    void SetUp() override {
        ContentTest::SetUp();
        const auto levels = db::DataBase::table("Levels");
        ASSERT_TRUE(levels && levels->size() > GetParam());
        level = (*levels)[static_cast<std::size_t>(GetParam())].recordAs<db::LevelData>();
        ASSERT_TRUE(level);
        registerContainerClasses();
        InventoryController::resetInstance();
        db::DataBase::dropTable("containers");
        rt::SkeletonFactory::shared().clear();
        rt::WorldClock::shared().clear();
        scene::SceneController::setDisplayRoot(stage->scene());
        for (const auto& record : content.scenes) scene::SceneController::addSceneData(record);
        // Doors are gathered from both layouts, because a door can sit in any layer of either
        // scene.
        for (const auto& id : {level->levelLayouts, level->cabinLayouts}) {
            auto scene = scene::SceneController::createScene(id);
            ASSERT_TRUE(scene) << id;
            for (const auto& cell : scene->cells())
                for (const auto& column : cell->columns())
                    for (const auto& layer : column->layers())
                        for (const auto& container : layer->containers())
                            if (auto door = std::dynamic_pointer_cast<DoorContainer>(container)) doors.push_back(door);
        }
        InventoryController::prepareContainers();
        CharController::resetInstance();
        for (const auto& kind : CharResource::startupKinds())
            CharController::addCharResource(kind.gender, kind.voicePrefix, kind.records);
        clock = app::GameClock::getInstance();
    }
    // Undoes SetUp in roughly reverse order, customers first and the base fixture last. The
    // singletons outlive a test, so anything left here would reach the next level's run.
    void TearDown() override {
        CharController::resetInstance();
        app::GameClock::clear();
        scene::SceneController::resetInstance();
        db::DataBase::dropTable("containers");
        InventoryController::clear();
        InventoryController::resetInstance();
        rt::WorldClock::shared().clear();
        rt::SkeletonFactory::shared().clear();
        ContentTest::TearDown();
    }

    // Drops the customer that spawnCharacter returns, giving the schedule a plain static function.
    // The same callback later identifies the spawn schedules to deleteSchedule.
    static void spawnOne() { CharController::spawnCharacter(); }

    /// One frame: time, the level clock's timer, tweens, the figures.
    void frame() {
        // Time moves first, so that this frame's timers already see the new time. The figures get
        // the same step.
        time.advance(kStep);
        rt::runDueTimers();
        rt::TweenEngine::instance().update();
        rt::WorldClock::shared().advance(kStep);
    }
};

enum class DoorState { Free, Reserved, ReservedAndLocked, LockedOnly };

// Folds the two independent flags of a door into one value: locked and not available gives
// ReservedAndLocked, locked but available gives LockedOnly.
DoorState stateOf(const DoorContainer& door) {
    if (door.locked()) return door.isAvaible() ? DoorState::LockedOnly : DoorState::ReservedAndLocked;
    return door.isAvaible() ? DoorState::Free : DoorState::Reserved;
}

TEST_P(StoreSimulation, AShiftsCustomersGoThroughEveryPhaseAndAllLeaveOrAreCleared) {
    SCOPED_TRACE(level->name);
    ASSERT_FALSE(doors.empty());
    // A fixed seed makes each level's shift repeat the same draws from run to run.
    rt::seedRandom(20);
    // Capturing starts before the first spawn, so the trace check at the end covers the whole
    // shift.
    rt::TraceCapture traces;
    // The level's own values: its minutes, its spawn interval, its shortest stay.
    const double duration = level->ld * 60000;
    clock->setDuration(duration);
    clock->setExtendedTime(60000);
    clock->reset();
    CharController::setLifetime(static_cast<int>(level->ltmn));
    CharController::clear();
    const auto spawn = app::ScheduleCallback::of<&StoreSimulation::spawnOne>();
    // Repeats without limit every f seconds, so it has to be deleted at time up.
    clock->createSchedule("charSpawn", level->f * 1000, spawn, {}, std::numeric_limits<double>::infinity());
    // One spawn each at 500, 2500, 4500, 6500, 8500 and 10500 ms, on top of the regular interval.
    for (int i = 0; i < 6; ++i) clock->createSchedule("charSpawn", 2000.0 * i + 500, spawn);
    clock->start();

    std::set<std::string> phases;
    // A key means the customer has been seen and has its listeners; a list that is not empty means
    // its removal has not been counted yet. The raw pointers stay unique because spawned keeps
    // each customer alive, so no address is reused.
    std::map<const CharAI*, std::vector<rt::ListenerId>> listened;
    int removedAtEntrance = 0, exiting = 0, sentToCabins = 0;
    std::set<std::pair<DoorState, DoorState>> doorSteps;
    std::vector<DoorState> doorWas(doors.size(), DoorState::Free);
    bool timeUpSeen = false;

    const auto listen = [&](const std::shared_ptr<CharAI>& customer) {
        // The customer stores the listener, so a shared pointer in it would make a cycle that
        // keeps the customer alive.
        std::weak_ptr<CharAI> weak = customer;
        auto& ids = listened[customer.get()];
        ids.push_back(customer->addEventListener(AIEvents::ENTERING_STORE, [&, weak](rt::Event&) {
            phases.insert("entering");
            // The opening customers ask for a fitting room; the player sends
            // them there (the presenter's "gotoCabin" with the player as sender).
            if (auto c = weak.lock(); c && sentToCabins < 6) {
                // Counts decisions given, not cabins reached, so customers who find the cabins
                // full use up the six as well.
                ++sentToCabins;
                c->setDecision(&CharAI::gotoCabin, {rt::Value(1)});
            }
        }));
        ids.push_back(customer->addEventListener(AIEvents::EXITING_STORE, [&](rt::Event&) { ++exiting; }));
    };

    // Level time, one minute of overtime and a second of slack. A level of 3 minutes would give
    // 241000 ms, or 4820 frames.
    const double end = duration + 60000 + 1000;
    for (double t = 0; t < end; t += kStep) {
        frame();
        for (const auto& customer : CharController::instance()->charAIs())
            if (!listened.contains(customer.get())) {
                spawned.push_back(customer);
                listen(customer);
            }
        if (!timeUpSeen && clock->state() == app::GameClock::TIME_UP) {
            timeUpSeen = true;
            // Without this, customers would keep arriving in overtime and the expected total below
            // would not hold.
            clock->deleteSchedule(spawn);
            // Loops over a copy, so that a change to the live list during exitStore cannot
            // invalidate the iteration.
            for (const auto& customer : std::vector(CharController::instance()->charAIs()))
                if (!customer->marked4Exit()) customer->exitStore();
        }
        for (const auto& customer : CharController::instance()->charAIs()) {
            const auto& here = customer->currentPath();
            if (customer->busy() && !customer->marked4Exit()) phases.insert("shopping");
            if (customer->busy() && customer->marked4Exit()) phases.insert("leaving");
            if (customer->rummaging()) phases.insert("rummaging");
            if (customer->cabinWaiting()) phases.insert("in a cabin");
            if (customer->queueWaiting()) phases.insert("queueing");
            if (customer->isIdle()) phases.insert("idle");
            // Paying is read from state: idle at a queContainer with a bag in hand.
            if (customer->isIdle() && here && here->containerType == "queContainer" && customer->hasBag())
                phases.insert("paying");
            // Exactly one view awake once the figure is built.
            if (customer->charContainer()->sideDisplay()) {
                int awake = 0;
                // Adds 0 or 1 for each display; an empty slot counts as not awake.
                for (const auto& d : customer->charContainer()->displays()) awake += d && d->isAwake();
                ASSERT_EQ(awake, 1) << customer->voicePrefix();
            }
        }
        for (std::size_t i = 0; i < doors.size(); ++i) {
            const DoorState now = stateOf(*doors[i]);
            // Only differences between frames are recorded. A door that changed twice within one
            // frame would show as a single step from the first state to the last.
            if (now != doorWas[i]) doorSteps.insert({doorWas[i], now});
            doorWas[i] = now;
        }
        // Goes over spawned, which also keeps customers that have been removed. Clearing the id
        // list makes each removal count once.
        for (const auto& customer : spawned)
            if (customer->killed() && listened.contains(customer.get()) && !listened[customer.get()].empty()) {
                listened[customer.get()].clear();
                phases.insert("removed");
                ++removedAtEntrance;
            }
    }
    ASSERT_TRUE(timeUpSeen);
    ASSERT_EQ(clock->state(), app::GameClock::COMPLETED);
    // The level is left: whoever is still in the store is cleared.
    const auto left = CharController::instance()->charAIs().size();
    // The number left is taken before this call, which empties the list. These customers die
    // outside the loop and so are not in removedAtEntrance.
    CharController::clear();

    for (const char* phase : {"entering", "shopping", "rummaging", "in a cabin", "queueing", "paying", "idle",
                              "leaving", "removed"})
        EXPECT_TRUE(phases.contains(phase)) << phase;
    EXPECT_TRUE(doorSteps.contains({DoorState::Free, DoorState::Reserved}));
    EXPECT_TRUE(doorSteps.contains({DoorState::Reserved, DoorState::ReservedAndLocked}));
    // Reservation and lock must go within the same frame; a door that lost only one of them first
    // would show another step.
    EXPECT_TRUE(doorSteps.contains({DoorState::ReservedAndLocked, DoorState::Free}));
    EXPECT_FALSE(doorSteps.contains({DoorState::Free, DoorState::LockedOnly}));
    for (const auto& door : doors) EXPECT_EQ(stateOf(*door), DoorState::Free);

    // 6 opening customers and one every interval of the level's time, the
    // last on the tick that ends it.
    EXPECT_EQ(spawned.size(), 6u + static_cast<std::size_t>(std::floor(duration / (level->f * 1000))));
    for (const auto& customer : spawned) EXPECT_TRUE(customer->killed());
    // Each customer ends in exactly one of two ways: with 20 spawned and 17 removed during the
    // loop, 3 must have been left for clear.
    EXPECT_EQ(static_cast<std::size_t>(removedAtEntrance) + left, spawned.size());
    // A customer may have begun to exit and still be in the store when the loop ends, so exits can
    // outnumber removals.
    EXPECT_GE(exiting, removedAtEntrance);
    EXPECT_GT(removedAtEntrance, 0);
    EXPECT_GT(InventoryController::messCount(), 0);
    EXPECT_FALSE(traces.contains("current path null"));
    EXPECT_TRUE(CharController::instance()->charAIs().empty());
}

// The upper end is excluded: rows 0 to 6, named level1 to level7. A table with fewer rows fails
// the size check in SetUp.
INSTANTIATE_TEST_SUITE_P(Levels, StoreSimulation, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& level) { return "level" + std::to_string(level.param + 1); });

}  // namespace
