// The garment handler on a small store of three planes and two columns:
// taps through the stage, the queue's jobs on the manual clock, the pay,
// the placement flags, the camera's delayed pass and the special tasks.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <functional>

#include "app/helpers/GameModel.hpp"
#include "app/utils/GameParams.hpp"
#include "floor/FloorFixture.hpp"
#include "floor/helpers/InventoryHandler.hpp"
#include "floor/views/layout/SpecialTaskFlag.hpp"
#include "hud/views/gui/GaugeInventoryQue.hpp"
#include "media/sound/Medias.hpp"
#include "media/sound/SoundController.hpp"
#include "runtime/Random.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/events/SceneEvent.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/interfaces/IInteractionLock.hpp"

using namespace korvelo;
using namespace korvelo::floor;
using namespace korvelo::floor::testing;

namespace {

constexpr int kTshirt = 1, kShirt = 2, kHidden49 = 49, kHidden50 = 50;

/// A picture of garment 50 on the tidy t-shirt hangers, so that a transfer to
/// 50 has a picture for them (49 has none).
const char* kExtraInstances = R"(<GarmentInstances>
  <GarmentInstanceData instanceId="20" garmentId="50" shapeId="1" garmentAssetFile="A_50_yp"/>
</GarmentInstances>)";

struct AlwaysBusy : scene::IInteractionLock {
    [[nodiscard]] bool interactionInProgress() const override { return true; }
};

struct Handler : FloorTest {
    std::shared_ptr<rt::FakeAudio> audio = std::make_shared<rt::FakeAudio>();
    rt::ScopedAudio installed{audio};
    std::shared_ptr<GaugeInventoryQue> que;
    std::shared_ptr<InventoryHandler> handler;
    std::shared_ptr<scene::BaseScene> store;
    app::GameModel& model = *app::GameModel::instance();

    void SetUp() override {
        FloorTest::SetUp();
        pugi::xml_document language, extra;
        ASSERT_TRUE(language.load_file((std::string(KORVELO_CONTENT_DIR) + "/datas/language.xml").c_str()));
        ASSERT_TRUE(extra.load_string(kExtraInstances));
        db::DataBase::initTables({language.document_element(), extra.document_element()});
        app::GameParams::reset();
        SoundController::reset();
        for (const auto& e : Medias::effects()) audio->define(e.sound->path(), 500);
        Medias::registerEffects();

        model.reset();
        model.setEnergy(50);
        model.setSpecialTasks(rt::Value::list());
        using namespace scene::testing;
        store = show(
            "<SceneData sceneId=\"store\" minZoom=\"0\" maxZoom=\"2\"><cells>" +
            cell("front", 0, column("c0", layer("racks", rack("front", 4))) + column("c1", layer("racks", rack("side", 10)))) +
            cell("middle", 1, column("c0", layer("racks", rack("deep", 4))) + column("c1", layer("racks", rack("deepSide", 2)))) +
            cell("back", 2, column("c0", layer("racks", rack("cabin", 8, "", "DropContainerData")))) +
            "</cells></SceneData>");
        store->view()->animation()->setState(scene::AnimTiming::IN_COMPLETE);
        scene::SceneController::setCurrentScene(store);
        model.scenes()["store"] = store;
        rt::seedRandom(3);
        InventoryController::prepareContainers();

        que = std::make_shared<GaugeInventoryQue>(rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml"));
        que->setPosition(10, 420);
        stage->overlay()->addChild(que);
        handler = InventoryHandler::create(que);
        handler->listen();
    }
    void TearDown() override {
        handler->unlisten();
        scene::IInteractionLock::install(nullptr);
        scene::SceneController::setCurrentScene(nullptr);
        model.scenes().clear();
        model.reset();
        app::GameParams::reset();
        store = nullptr;
        FloorTest::TearDown();
        SoundController::reset();
    }

    scene::CameraController& camera() const { return *store->cameraController(); }
    std::shared_ptr<OrganizedHolder> stackOf(const std::string& rackName) const {
        return rackNamed(rackName)->organizedHolders().at(0);
    }
    std::vector<std::shared_ptr<OrganizedHolder>> everyStack() const {
        std::vector<std::shared_ptr<OrganizedHolder>> out;
        for (const auto& r : InventoryController::instance()->containers())
            for (const auto& s : r->organizedHolders()) out.push_back(s);
        return out;
    }
    /// A loose garment dropped on a rack (the newest one there).
    std::shared_ptr<GarmentDisplay> mess(const std::string& rackName, int garmentId) {
        auto r = rackNamed(rackName);
        InventoryController::dropGarment(r, garment(garmentId));
        std::shared_ptr<GarmentDisplay> newest;
        for (const auto& pile : r->disorganizedHolders())
            if (!pile->garmentDisplays().empty()) newest = pile->garmentDisplays().back();
        EXPECT_TRUE(newest) << rackName;
        return newest;
    }
    /// A touch begun (and ended) at the middle of what the player sees of `o`.
    void tap(const rt::DisplayObject& o) {
        auto b = o.getBounds(nullptr);
        const double x = b.x + b.width / 2, y = b.y + b.height / 2;
        stage->pointerDown(0, x, y);
        stage->pointerUp(0, x, y);
    }
    /// A touch on the middle of a tidy stack's copies.
    void tapStack(const OrganizedHolder& stack) {
        const auto r = stack.touchRect();
        const auto p = stack.localToGlobal({r.x + r.width / 2, r.y + r.height / 2});
        stage->pointerDown(0, p.x, p.y);
        stage->pointerUp(0, p.x, p.y);
    }
    /// Moves the clock on, running the timers and the tweens every 10 ms.
    void run(double seconds) {
        const double end = time.clock().nowMs() + seconds * 1000;
        while (time.clock().nowMs() < end - 1e-9) {
            time.clock().set(std::min(end, time.clock().nowMs() + 10));
            rt::runDueTimers();
            rt::TweenEngine::instance().update();
        }
    }
    std::vector<int> states() const {
        std::vector<int> out;
        for (const auto& c : que->items()) out.push_back(c->state());
        return out;
    }
    int readySounds() const {
        return static_cast<int>(std::count_if(audio->starts().begin(), audio->starts().end(),
                                              [](const auto& s) { return s.sound.find("item_ready") != std::string::npos; }));
    }
    std::vector<int> taskCounts() const {
        std::vector<int> out;
        for (const auto& s : everyStack()) out.push_back(s->taskCount());
        return out;
    }
};

TEST_F(Handler, TheStoreShowsTshirtsInFrontAndDeepAndAShirtAtTheSide) {
    // What the other cases rely on.
    EXPECT_EQ(typeShown(*stackOf("front")), "tshirt");
    EXPECT_EQ(stackOf("side")->instanceData()->garmentId, kShirt);
    EXPECT_EQ(stackOf("deep")->instanceData()->garmentId, kTshirt);
    EXPECT_EQ(stackOf("deepSide")->instanceData()->garmentId, kTshirt);
    EXPECT_EQ(camera().zoom(), 0);
    EXPECT_EQ(InventoryHandler::nearRacks(), (std::vector{rackNamed("front")}));
}

TEST_F(Handler, AGarmentDeeperThanTheCameraZoomsFirstAndIsTakenByTheNextTap) {
    auto loose = mess("deep", kShirt);
    ASSERT_EQ(InventoryController::messCount(), 1);
    tap(*loose);
    EXPECT_EQ(camera().zoom(), 1);
    EXPECT_TRUE(que->items().empty());
    EXPECT_NE(loose->parent(), nullptr);
    run(0.6);
    tap(*loose);
    ASSERT_EQ(que->items().size(), 1u);
    EXPECT_EQ(que->items()[0]->garmentId(), kShirt);
    EXPECT_EQ(loose->parent(), nullptr);
    EXPECT_EQ(InventoryController::messCount(), 0);
    EXPECT_EQ(InventoryController::disorgItemCount(), 0);
}

TEST_F(Handler, ACabinGarmentIsTakenAtAnyDepth) {
    auto loose = mess("cabin", kTshirt);
    tap(*loose);
    EXPECT_EQ(camera().zoom(), 0);
    ASSERT_EQ(que->items().size(), 1u);
    EXPECT_EQ(InventoryController::messCount(), 0);
}

TEST_F(Handler, AFullQueueLeavesTheGarmentAndTheMessCount) {
    for (int i = 0; i < 5; ++i) tap(*mess("front", kShirt));
    ASSERT_EQ(que->items().size(), 5u);
    auto sixth = mess("front", kShirt);
    const int before = InventoryController::messCount();
    tap(*sixth);
    EXPECT_EQ(que->items().size(), 5u);
    EXPECT_NE(sixth->parent(), nullptr);
    EXPECT_EQ(InventoryController::messCount(), before);
}

TEST_F(Handler, TapsDuringAnInteractionDoNothingNotEvenThePass) {
    auto loose = mess("deep", kShirt);
    auto flagged = stackOf("front");
    flagged->setPlacementFlag(true);  // a pass would take it down: no card is folded
    scene::IInteractionLock::install(std::make_shared<AlwaysBusy>());
    tap(*loose);
    tap(*flagged);
    EXPECT_EQ(camera().zoom(), 0);
    EXPECT_TRUE(que->items().empty());
    EXPECT_TRUE(flagged->placementFlag());
}

TEST_F(Handler, AFoldedCardIsPaidOnceFlagsItsStacksAndIsPlacedWhenTheCameraComesToOne) {
    tap(*mess("front", kShirt));
    EXPECT_EQ(states(), (std::vector{5}));  // nothing else runs: it folds at once
    run(1.99);
    EXPECT_EQ(states(), (std::vector{5}));  // a shirt folds in 2 s
    run(0.02);
    EXPECT_EQ(states(), (std::vector{6}));
    EXPECT_EQ(model.energy(), 49);
    EXPECT_EQ(readySounds(), 1);
    // Only the side rack shows the shirt, so the card stays folded.
    for (const auto& s : everyStack()) EXPECT_EQ(s->placementFlag(), s == stackOf("side"));

    camera().columnAnim(1);
    run(0.09);
    EXPECT_EQ(states(), (std::vector{6}));
    run(0.02);
    EXPECT_EQ(states(), (std::vector{7}));
    for (const auto& s : everyStack()) EXPECT_FALSE(s->placementFlag());
    run(1.0);
    EXPECT_TRUE(que->items().empty());
    EXPECT_EQ(model.energy(), 48);
    EXPECT_EQ(model.xp(), 1);
    EXPECT_EQ(model.score(), 5);
    EXPECT_EQ(readySounds(), 1);
}

TEST_F(Handler, ACameraMoveAwayCancelsThePlacementWithoutChargingTheFoldAgain) {
    tap(*mess("front", kTshirt));
    run(1.5);  // folded, then placed on the front rack at once
    ASSERT_EQ(states(), (std::vector{7}));
    camera().columnAnim(1);
    run(0.11);
    EXPECT_EQ(states(), (std::vector{6}));
    EXPECT_EQ(model.energy(), 49);
    EXPECT_EQ(readySounds(), 1);
    EXPECT_TRUE(stackOf("front")->placementFlag());
    EXPECT_TRUE(stackOf("deepSide")->placementFlag());
    camera().columnAnim(0);
    run(0.11 + 1.0);
    EXPECT_TRUE(que->items().empty());
    EXPECT_EQ(model.energy(), 48);
}

TEST_F(Handler, ABurstOfCameraEventsGivesOnePassAfterTheLastAndUnlistenCancelsIt) {
    tap(*mess("front", kShirt));
    run(2.0);
    ASSERT_EQ(states(), (std::vector{6}));
    camera().columnAnim(1);
    run(0.06);
    camera().zoomAnim(1);
    run(0.5);  // the zoom ends: "zoomChanged"
    run(0.09);
    EXPECT_EQ(states(), (std::vector{6}));
    EXPECT_TRUE(handler->passPending());
    camera().zoomAnim(0);
    run(0.5);
    run(0.11);
    EXPECT_EQ(states(), (std::vector{7}));

    // A camera event, then the level ends before the 100 ms are up.
    camera().columnAnim(0);
    EXPECT_TRUE(handler->passPending());
    handler->unlisten();
    EXPECT_FALSE(handler->passPending());
    auto front = stackOf("front");
    front->setPlacementFlag(true);  // a pass on the empty queue would take it down
    run(0.2);
    EXPECT_TRUE(front->placementFlag());
    EXPECT_TRUE(que->items().empty());
}

TEST_F(Handler, ASceneChangeRunsThePassAtOnce) {
    tap(*mess("front", kShirt));
    run(2.0);
    ASSERT_EQ(states(), (std::vector{6}));
    auto side = stackOf("side");
    ASSERT_TRUE(side->placementFlag());
    side->setPlacementFlag(false);
    scene::SceneEvent end(scene::SceneEvent::TRANSITION_END, store);
    scene::SceneController::instance()->dispatchEvent(end);
    EXPECT_TRUE(side->placementFlag());
}


// --- special tasks ------------------------------------------------------------------
// The t-shirt (1) is shown on three stacks, in rack order front, deep and
// deepSide; the shirt (2) at the side. The first draw picks the task garment
// among the garments shown (0: the t-shirt), the next the stack that takes the
// remainder of the split (by thirds), a transfer's last its target among 49
// and 50.

TEST_F(Handler, ALabelingTaskSplitsItsItemsOverTheFlaggedStacks) {
    struct Row {
        int count, loose;
        double remainderDraw;
        std::vector<int> counts;  // front, side, deep, deepSide
        int left, completed;
    };
    const Row rows[] = {
        {6, 1, 0.9, {1, 0, 1, 3}, 6, 0},    // organized 5: share 1, remainder 2 to the third
        {3, 0, 0.0, {1, 0, 1, 1}, 3, 0},    // an even split
        {2, 4, 0.5, {0, 0, 0, 0}, 4, -2},   // organized -2: share 0, remainder -2, stored as 0
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        handler->unlisten();
        for (const auto& r : InventoryController::instance()->containers())
            for (const auto& pile : r->disorganizedHolders())
                for (const auto& g : std::vector(pile->garmentDisplays())) g->removeFromParent(true);
        for (const auto& st : everyStack()) st->setSpecialTaskFlag(false), st->setTaskCount(0);
        for (int i = 0; i < row.loose; ++i) mess("front", kTshirt);
        model.setSpecialTasks(rt::Value::list());
        handler->listen();
        model.setStCount(99);

        rt::ScriptedRandom draws({0.0, row.remainderDraw});
        auto task = handler->createLabelingTask(row.count);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->garmentId, kTshirt);
        EXPECT_EQ(taskCounts(), row.counts);
        for (const auto& st : everyStack()) {
            EXPECT_EQ(st->specialTaskFlag(), st != stackOf("side"));
            if (st != stackOf("side")) {
                EXPECT_EQ(st->specialTaskFlagView()->label(), std::to_string(st->taskCount()));
            }
        }
        EXPECT_EQ(handler->taskId(), InventoryHandler::TASK_LABELING);
        EXPECT_EQ(handler->taskGarmentId(), kTshirt);
        EXPECT_EQ(handler->taskNextGarmentId(), 0);
        EXPECT_EQ(handler->taskItemCount(), row.count);
        EXPECT_EQ(model.stCount(), 99);  // no pass yet
        const auto& entries = model.specialTasks().asList()->items;
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0]["taskId"].asNumber(), 1);
        EXPECT_EQ(entries[0]["data"]["taskCount"].asNumber(), row.count);
        EXPECT_EQ(entries[0]["data"]["startedTime"].asNumber(), rt::epochMs());

        handler->processInventory();
        EXPECT_EQ(model.stCount(), row.left);
        EXPECT_EQ(handler->taskItemCompleted(), row.completed);
        EXPECT_EQ(entries[0]["data"]["taskCompletedCount"].asNumber(), row.completed);
        EXPECT_FALSE(handler->taskCompleted());
    }
}

TEST_F(Handler, ATaskGarmentDroppedAnewTakesTheCountOfAFlaggedPiece) {
    rt::ScriptedRandom draws({0.0, 0.0});
    handler->createLabelingTask(3);
    ASSERT_EQ(taskCounts(), (std::vector{1, 0, 1, 1}));
    handler->processInventory();
    ASSERT_EQ(model.stCount(), 3);
    // On a rack showing the garment: that rack's stack.
    mess("deep", kTshirt);
    EXPECT_EQ(taskCounts(), (std::vector{1, 0, 0, 1}));
    EXPECT_FALSE(stackOf("deep")->specialTaskFlag());
    // That rack has no count left, and a cabin shows nothing: the first stack with one.
    mess("deep", kTshirt);
    EXPECT_EQ(taskCounts(), (std::vector{0, 0, 0, 1}));
    mess("cabin", kTshirt);
    EXPECT_EQ(taskCounts(), (std::vector{0, 0, 0, 0}));
    // Other garments change nothing; and with no count left nothing moves.
    mess("front", kShirt);
    mess("front", kTshirt);
    EXPECT_EQ(taskCounts(), (std::vector{0, 0, 0, 0}));
    handler->processInventory();
    EXPECT_EQ(model.stCount(), 4);
}

TEST_F(Handler, ALabelingTaskCompletesOnceWhenItsLastCardIsPlaced) {
    rt::ScriptedRandom draws({0.0, 0.0});
    handler->createLabelingTask(1);
    ASSERT_EQ(taskCounts(), (std::vector{1, 0, 0, 0}));
    std::vector<double> stCountHeard;
    handler->addEventListener(InventoryEvent::TASK_COMPLETED, [&](rt::Event&) { stCountHeard.push_back(model.stCount()); });

    auto front = stackOf("front");
    tapStack(*front);
    ASSERT_EQ(states(), (std::vector{2}));  // labeled first
    EXPECT_EQ(front->taskCount(), 0);
    EXPECT_FALSE(front->specialTaskFlag());
    EXPECT_EQ(front->instanceData()->garmentId, kTshirt);  // a labeling task keeps the stack's garment
    tapStack(*front);  // no count left: only the pass
    EXPECT_EQ(que->items().size(), 1u);
    run(1.5);
    EXPECT_EQ(states(), (std::vector{5}));
    run(1.5);
    EXPECT_EQ(states(), (std::vector{7}));
    EXPECT_TRUE(stCountHeard.empty());
    run(1.0);
    EXPECT_TRUE(que->items().empty());
    EXPECT_EQ(stCountHeard, (std::vector<double>{0}));
    EXPECT_TRUE(handler->taskCompleted());
    EXPECT_EQ(handler->taskItemCompleted(), 1);
    const auto& data = model.specialTasks().asList()->items.at(0)["data"];
    EXPECT_EQ(data["completedTime"].asNumber(), rt::epochMs());

    // Dropped anew and put back: the count follows, the event is not raised again.
    auto loose = mess("front", kTshirt);
    handler->processInventory();
    EXPECT_EQ(model.stCount(), 1);
    tap(*loose);
    EXPECT_EQ(states(), (std::vector{5}));  // the task is done: no labeling
    run(1.5 + 1.0);
    EXPECT_TRUE(que->items().empty());
    EXPECT_EQ(model.stCount(), 0);
    EXPECT_EQ(stCountHeard.size(), 1u);

    handler->unlisten();
    EXPECT_EQ(handler->taskId(), 0);
    EXPECT_FALSE(handler->hasSpecialTask());
    EXPECT_FALSE(handler->taskCompleted());
    EXPECT_EQ(handler->taskGarmentId(), 0);
    EXPECT_EQ(handler->taskItemCount(), 0);
}

TEST_F(Handler, ATransferSwitchesAStackWhenItsLastPieceIsTakenAndCompletesOnTheTarget) {
    rt::ScriptedRandom draws({0.0, 0.0, 0.99});
    auto [task, target] = handler->createTransferingTask(1);
    ASSERT_TRUE(task && target);
    EXPECT_EQ(task->garmentId, kTshirt);
    EXPECT_EQ(target->garmentId, kHidden50);
    EXPECT_EQ(handler->taskNextGarmentId(), kHidden50);
    int completions = 0;
    handler->addEventListener(InventoryEvent::TASK_COMPLETED, [&](rt::Event&) { ++completions; });

    auto front = stackOf("front");
    const auto drawnBefore = rackNamed("front")->batches().at(0)->numQuads();
    tapStack(*front);
    EXPECT_EQ(front->instanceData()->instanceId, 20);  // garment 50 on the same hanger shape
    EXPECT_EQ(rackNamed("front")->batches().at(0)->numQuads(), drawnBefore);  // redrawn: the same copies, new picture
    EXPECT_EQ(states(), (std::vector{3}));
    run(2.0);
    ASSERT_EQ(que->items().size(), 1u);
    EXPECT_EQ(que->items()[0]->garmentId(), kHidden50);
    EXPECT_EQ(que->items()[0]->previousGarmentId(), kTshirt);
    run(1.5);
    EXPECT_EQ(states(), (std::vector{7}));  // the front stack shows the target now
    run(1.0);
    EXPECT_TRUE(que->items().empty());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(model.stCount(), 0);
}

TEST_F(Handler, ATransferTargetWithoutAPictureForTheStackLeavesItsGarment) {
    rt::ScriptedRandom draws({0.0, 0.0, 0.0});
    auto [task, target] = handler->createTransferingTask(1);
    ASSERT_EQ(target->garmentId, kHidden49);
    tapStack(*stackOf("front"));
    EXPECT_EQ(stackOf("front")->taskCount(), 0);
    EXPECT_EQ(stackOf("front")->instanceData()->garmentId, kTshirt);
}

TEST_F(Handler, WithoutAGarmentOrATargetNoTaskStarts) {
    // A store showing only a sweatshirt, the one garment of its type.
    auto front = rackNamed("front");
    front->organizedHolders()[0]->setInstanceData(picture(4));
    InventoryController::clear();
    InventoryController::registerContainer(front);
    auto [task, target] = handler->createTransferingTask(3);
    EXPECT_FALSE(task);
    EXPECT_FALSE(target);
    EXPECT_EQ(handler->taskId(), 0);
    EXPECT_FALSE(front->organizedHolders()[0]->specialTaskFlag());
    // An empty store.
    InventoryController::clear();
    EXPECT_FALSE(handler->createLabelingTask(3));
    EXPECT_EQ(handler->taskId(), 0);
    EXPECT_TRUE(model.specialTasks().asList()->items.empty());
}

}  // namespace
