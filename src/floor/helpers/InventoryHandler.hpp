#pragma once
// The player's work with garments: taps on loose garments and on stacks
// flagged for the special task become cards of the bottom bar's
// carried-garment queue; the handler chooses the queue's next job (place a
// folded garment on a rack near the camera, fold, label or transfer), pays
// every finished fold and placement, shows the placement flags and runs the
// level's special task.
//
// Near racks: the registered racks of the current scene whose cell's depth
// index is the camera's zoom and whose column is the camera's column.
//
// Durations of a new card, for its garment type's actions (GameParams),
// each times the experience multiplier of the user's experience plus the
// experience gained in the level: fold, placement, and the special-task job
// (labeling while the task is a labeling task, else transfer).
//
// Pay: a card folded (5 → 6) pays the type's foldEnergy and foldXP and plays
// "ItemReady"; a placement sent back to folded (7 → 6) pays nothing, so that
// moving the camera away from a rack does not charge the fold again. A card
// placed (8) pays placementEnergy, placementXP and 5 points of score.
//
// The handling pass (processInventory) runs after every tap, every card
// change, at once on the scene registry's "transitionEnd", and 100 ms after
// the last "zoomChanged" or "columnChanged" of a level scene's camera (a
// runtime delay that no pause holds; a newer camera event replaces it and
// unlisten cancels it). Its steps: place the first folded card a near rack
// shows, when no card runs a job; else fold the first card ready to fold, or
// start the first picked card (fold, or label / transfer a card of the task
// garment while the task is not completed); cancel every placing card that
// no near rack shows; show the placement flags of every stack showing a
// folded card's garment; count the special task. Starting or cancelling a
// job raises the card's change at once, so the pass re-enters itself; each
// step reads the queue afresh.
//
// Special task (1 labeling, 2 transfer): started by createLabelingTask or
// createTransferingTask on a garment shown in the store; its items are
// counted over the queue's cards of the task garment, the flagged stacks'
// counts and the loose pieces. "taskCompleted" (InventoryEvent) is raised on
// the handler once, in the pass in which the items left reach 0, after
// `stCount` of the game model has been set. Without a garment to take (or,
// for a transfer, without a target garment) no task starts.
//
// Life: one handler for the run, made with the queue; it hears the stock's
// "messCreated" from then on, and taps, scene and camera events and card
// changes from listen (a level's run begins) to unlisten (the level is
// disposed), which also resets the task and empties the queue.

#include <memory>
#include <utility>
#include <vector>

#include "runtime/Events.hpp"
#include "runtime/Time.hpp"
#include "runtime/Value.hpp"

namespace korvelo {
class GaugeInventoryQue;
class GaugeInventoryItem;
}  // namespace korvelo

namespace korvelo::db {
class GarmentData;
}

namespace korvelo::scene {
class BaseScene;
class CameraController;
}  // namespace korvelo::scene

namespace korvelo::floor {

class GarmentContainer;
class GarmentDisplay;
class InventoryEvent;
class OrganizedHolder;

class InventoryHandler : public rt::EventDispatcher {
    struct Token {};

public:
    static constexpr int TASK_NONE = 0;
    static constexpr int TASK_LABELING = 1;
    static constexpr int TASK_TRANSFER = 2;
    /// The wait after the last camera change, in ms.
    static constexpr double CAMERA_PASS_DELAY = 100;
    /// Score of every placement.
    static constexpr double PLACEMENT_SCORE = 5;
    static constexpr const char* READY_FX = "ItemReady";

    /// Use create().
    InventoryHandler(Token, std::shared_ptr<GaugeInventoryQue> que);
    ~InventoryHandler() override;
    /// The handler of the queue; it hears the stock's "messCreated" at once.
    static std::shared_ptr<InventoryHandler> create(std::shared_ptr<GaugeInventoryQue> que);

    /// Starts hearing taps, the scene registry, the cameras of the game
    /// model's scenes and the queue's cards. A second call changes nothing.
    void listen();
    /// Resets the task, stops every listener of listen, cancels a pending
    /// pass and empties the queue. "messCreated" stays heard.
    void unlisten();
    [[nodiscard]] bool listening() const { return !listeners_.empty(); }
    /// True while a pass waits for its 100 ms after a camera change.
    [[nodiscard]] bool passPending() const { return pendingPass_.pending(); }

    /// Starts a labeling task of `count` items; returns its garment, or null
    /// (no task started) when the store shows no garment to take.
    std::shared_ptr<db::GarmentData> createLabelingTask(int count);
    /// Starts a transfer task of `count` items; returns [task garment, target
    /// garment], or two nulls (no task started) when either is missing.
    std::pair<std::shared_ptr<db::GarmentData>, std::shared_ptr<db::GarmentData>> createTransferingTask(int count);

    /// The handling pass (see the header comment).
    void processInventory();
    /// Items of the task left: the queue's cards whose previous garment is
    /// the task garment, the stacks' task counts and the loose pieces.
    [[nodiscard]] int calculateTaskItem() const;

    [[nodiscard]] int taskId() const { return taskId_; }
    void setTaskId(int id) { taskId_ = id; }
    [[nodiscard]] int taskGarmentId() const { return taskGarmentId_; }
    void setTaskGarmentId(int id) { taskGarmentId_ = id; }
    [[nodiscard]] int taskNextGarmentId() const { return taskNextGarmentId_; }
    void setTaskNextGarmentId(int id) { taskNextGarmentId_ = id; }
    [[nodiscard]] int taskItemCount() const { return taskItemCount_; }
    [[nodiscard]] int taskItemCompleted() const { return taskItemCompleted_; }
    [[nodiscard]] bool taskCompleted() const { return taskCompleted_; }
    [[nodiscard]] bool hasSpecialTask() const { return taskId_ > 0; }
    /// The special-task entry's data object of the level log (null without
    /// a task started).
    [[nodiscard]] const rt::Value& taskEntry() const { return entry_; }
    [[nodiscard]] const std::shared_ptr<GaugeInventoryQue>& que() const { return que_; }

    /// The near racks of the current scene (see the header comment).
    [[nodiscard]] static std::vector<std::shared_ptr<GarmentContainer>> nearRacks();

private:
    using Card = std::shared_ptr<GaugeInventoryItem>;

    void onGarmentTouch(const std::shared_ptr<GarmentDisplay>& garment);
    void onPlaceholderTouch(const std::shared_ptr<OrganizedHolder>& stack);
    void onMessCreated(const InventoryEvent& event);
    void onCardState(rt::Event& event);
    void onCameraChanged();

    /// A card for the garment with its durations, or null when the queue is full.
    Card addCard(const db::GarmentData& garment);
    /// After a stack's task count fell by 1.
    void containerTaskComplete(const std::shared_ptr<OrganizedHolder>& stack);
    /// Every tidy stack of the racks that shows the garment or is flagged.
    void showPlacementFlags();
    void countTask();
    void startTask(int id, const db::GarmentData& garment, int nextGarmentId, int count);
    void resetTask();
    /// Whether some near rack shows the card's garment or previous garment.
    [[nodiscard]] static bool shownNear(const std::vector<std::shared_ptr<GarmentContainer>>& racks, const Card& card);
    [[nodiscard]] bool ofTaskGarment(const Card& card) const;

    std::shared_ptr<GaugeInventoryQue> que_;
    rt::ScopedListener messListener_;
    std::vector<rt::ScopedListener> listeners_;
    rt::Delay pendingPass_;
    /// The card being sent back to folded by the pass (its change pays nothing).
    const GaugeInventoryItem* cancelling_ = nullptr;

    int taskId_ = TASK_NONE;
    int taskGarmentId_ = 0;
    int taskNextGarmentId_ = 0;
    int taskItemCount_ = 0;
    int taskItemCompleted_ = 0;
    bool taskCompleted_ = false;
    rt::Value entry_;
};

}  // namespace korvelo::floor
