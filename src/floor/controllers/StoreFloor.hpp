#pragma once
// The store floor as the level flow drives it (app::IStoreFloor): the
// customer spawner (CharController) and the interaction dispatcher
// (InteractionsController) of the run and, from attachHud on, the
// interaction presenter (InteractionHandler) and the garment handler
// (InventoryHandler) made on the level flow's HUD bars.
//
//   addCustomerKind      CharController::addCharResource
//   startLevel           the dispatcher cleared and given the difficulty
//                        range and interaction rate; every customer removed;
//                        the stay time and maxCount stored
//   spawnCustomer        CharController::spawnCharacter
//   sendCustomersOut     every customer not on its way out yet leaves
//   killAllInteractions  the dispatcher's, over the live customers
//   clear                the dispatcher cleared, every customer removed
//   listen … taskId      the garment handler's
//
// Heard for the level flow from creation until dispose: the dispatcher's
// "followUp" (onFollowUp with its ManagerWarningData, or none when the event
// carries none), "onCompleted" and "onFail" (onInteractionEnded), each after
// the presenter has heard it, and the garment handler's "taskCompleted"
// (onTaskCompleted). attachHud also installs the level flow's badges as the
// customers' IAchievementBadges; dispose takes them out again.
//
// Before attachHud there is no garment handler: listen and unlisten do
// nothing, no special task starts and taskId is 0.

#include <memory>
#include <vector>

#include "app/interfaces/IStoreFloor.hpp"
#include "runtime/Events.hpp"

namespace korvelo::floor {

class IAchievementBadges;
class InteractionEvent;
class InteractionHandler;
class InventoryHandler;

class StoreFloor : public app::IStoreFloor, public std::enable_shared_from_this<StoreFloor> {
    struct Token {};

public:
    /// The floor's listeners run after every other listener of the dispatcher.
    static constexpr int LISTENER_PRIORITY = -1;

    /// Use create().
    explicit StoreFloor(Token);
    ~StoreFloor() override;
    /// A floor that hears the dispatcher at once.
    static std::shared_ptr<StoreFloor> create();

    void addCustomerKind(const CharResource::Kind& kind) override;
    /// Makes the presenter and the garment handler on the bars and installs
    /// the badges. Without both bars std::invalid_argument; a second call
    /// throws std::logic_error.
    void attachHud(const Hud& hud) override;
    void startLevel(const LevelRules& rules) override;
    void spawnCustomer() override;
    void sendCustomersOut() override;
    void killAllInteractions() override;
    void clear() override;

    void listen() override;
    void unlisten() override;
    std::shared_ptr<db::GarmentData> createLabelingTask(int count) override;
    GarmentPair createTransferingTask(int count) override;
    [[nodiscard]] int taskId() const override;

    /// Stops every listener, lets the garment handler stop listening, drops
    /// the presenter and the handler and takes the badges out (when they are
    /// still the installed ones). Also run by the destructor.
    void dispose();

    [[nodiscard]] const std::shared_ptr<InteractionHandler>& interactionHandler() const { return presenter_; }
    [[nodiscard]] const std::shared_ptr<InventoryHandler>& inventoryHandler() const { return garments_; }

private:
    void hearDispatcher();
    void onFollowUpEvent(const InteractionEvent& e);
    void onEnded();

    std::shared_ptr<InteractionHandler> presenter_;
    std::shared_ptr<InventoryHandler> garments_;
    std::shared_ptr<IAchievementBadges> badges_;
    std::vector<rt::ScopedListener> listeners_;
};

}  // namespace korvelo::floor
