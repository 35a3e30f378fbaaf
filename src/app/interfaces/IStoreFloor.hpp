#pragma once
// What the level flow asks of the store floor: its customers (the spawner),
// their interactions (the interaction dispatcher) and the garment handling
// with the special tasks (the garment-handling driver). The floor implements
// it and is handed to GameController::init; without one the level runs with
// an empty floor (no customer, no interaction, no task).
//
// Whether an interaction is in progress is asked through
// scene::IInteractionLock, which the floor's dispatcher answers.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media/game/resource/CharResource.hpp"

namespace rt {
class ClipLibrary;
class Stage;
}  // namespace rt

namespace korvelo {
class GaugesBottom;
class GaugesTop;
}  // namespace korvelo

namespace korvelo::db {
class GarmentData;
class ManagerWarningData;
}  // namespace korvelo::db

namespace korvelo::app {

class IStoreFloor {
public:
    virtual ~IStoreFloor() = default;

    /// The values a level start hands to the floor.
    struct LevelRules {
        /// Every customer's stay, in seconds.
        int lifetime = 0;
        /// Stored for the floor; nothing limits the spawns by it.
        int maxCount = 0;
        double minDifficulty = 0;
        double maxDifficulty = 0;
        /// The chance that a new customer gets a main interaction.
        double interactionRate = 0;
    };
    using GarmentPair = std::pair<std::shared_ptr<db::GarmentData>, std::shared_ptr<db::GarmentData>>;
    /// What the floor's presenters work on: the stage and clip pack of the
    /// speech bubble, the two HUD bars, and the level flow's badges (each
    /// code shown in turn, then `afterLast`).
    struct Hud {
        std::shared_ptr<rt::Stage> stage;
        std::shared_ptr<const rt::ClipLibrary> pack;
        std::shared_ptr<GaugesTop> top;
        std::shared_ptr<GaugesBottom> bottom;
        std::function<void(std::vector<std::string> codes, std::function<void()> afterLast)> showAchievement;
    };

    /// One customer kind of the start-up, in order (front, back, side packs).
    virtual void addCustomerKind(const CharResource::Kind& kind) = 0;
    /// Once, at start-up, right after the HUD bars were made.
    virtual void attachHud(const Hud& hud) = 0;
    /// A level start: the rules stored, the interactions forgotten (none in
    /// progress), every customer removed (the spawner's rotation through the
    /// customer kinds runs on from the last level).
    virtual void startLevel(const LevelRules& rules) = 0;
    /// One new customer at the store entrance.
    virtual void spawnCustomer() = 0;
    /// Closing time: every customer not already leaving walks out.
    virtual void sendCustomersOut() = 0;
    /// Cancels every waiting interaction; the one in progress runs on.
    virtual void killAllInteractions() = 0;
    /// Leaving a level: interactions and customers cleared.
    virtual void clear() = 0;

    /// Garment handling begins (the level's clock runs).
    virtual void listen() = 0;
    /// Garment handling ends and the special task is forgotten.
    virtual void unlisten() = 0;
    /// Starts the labeling task over `count` items; the task's garment.
    virtual std::shared_ptr<db::GarmentData> createLabelingTask(int count) = 0;
    /// Starts the transfer task over `count` items: the garment to move and
    /// the one that takes its place.
    virtual GarmentPair createTransferingTask(int count) = 0;
    /// The running special task's kind (0 none, 1 labeling, 2 transfer).
    [[nodiscard]] virtual int taskId() const = 0;

    /// Heard by the level flow: an interaction asks the manager to warn the
    /// player (the record may be none), the special task's last item is
    /// done, and an interaction has ended (completed or failed, the lock
    /// free). Set by the level flow, called by the floor.
    std::function<void(const std::shared_ptr<db::ManagerWarningData>&)> onFollowUp;
    std::function<void()> onTaskCompleted;
    std::function<void()> onInteractionEnded;
};

}  // namespace korvelo::app
