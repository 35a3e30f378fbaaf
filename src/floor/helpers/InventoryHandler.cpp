/*
 * Turns taps, card changes, camera moves and new messes into work on a queue of garment cards, and
 * adds energy, experience and score as cards advance. Taps and card events end in
 * processInventory, which decides from the queue's present state and the near racks what to start
 * or cancel; card changes it causes come back through onCardState and run it again. A special
 * task's progress is spread over stack task counts, queue cards and loose pieces, and countTask
 * compares their sum with the starting count. Handlers come from create, and listen and unlisten
 * bracket the time in which they react to taps.
 */
#include "floor/helpers/InventoryHandler.hpp"

#include <algorithm>

#include "app/helpers/GameModel.hpp"
#include "app/utils/GameParams.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/utils/Rnd.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/events/InventoryEvent.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/views/layout/DisorganizedHolder.hpp"
#include "floor/views/layout/GarmentDisplay.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "hud/events/GaugeEvent.hpp"
#include "hud/views/gui/GaugeInventoryQue.hpp"
#include "media/sound/SoundController.hpp"
#include "online/UserObject.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/events/CameraEvent.hpp"
#include "scene/events/SceneEvent.hpp"
#include "scene/interfaces/IInteractionLock.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"

namespace korvelo::floor {

namespace {

using Racks = std::vector<std::shared_ptr<GarmentContainer>>;

// Left at its defaults, a null scene and -1 for both indexes, it stands for a rack whose chain of
// layer, column and cell is broken somewhere. nearRacks drops such a rack, because a null scene
// cannot equal the current one.
struct RackPlace {
    std::shared_ptr<scene::BaseScene> scene;
    int depth = -1;
    int column = -1;
};

/// Where a rack stands: its scene, its cell's depth index, its column.
RackPlace placeOf(const GarmentContainer& rack) {
    RackPlace place;
    auto layer = rack.parent();
    auto column = layer ? layer->parent() : nullptr;
    auto cell = column ? column->parent() : nullptr;
    if (!cell) return place;
    place.scene = cell->parent();
    place.depth = cell->data()->phiIndex;
    place.column = static_cast<int>(column->data()->index);
    return place;
}

// Null while no scene is current or the scene has no camera, so callers test the result before
// using it.
std::shared_ptr<scene::CameraController> currentCamera() {
    auto current = scene::SceneController::currentScene();
    return current ? current->cameraController() : nullptr;
}

/// Whether the rack may be worked from where the camera stands: at the
/// camera's depth, or a return rack or cabin at any depth.
bool withinReach(const GarmentContainer& rack, const scene::CameraController* camera) {
    // The cast comes before the camera test, so a DropContainer is within reach even when there is
    // no camera at all.
    if (dynamic_cast<const DropContainer*>(&rack)) return true;
    return camera && placeOf(rack).depth == camera->zoom();
}

void zoomTo(const GarmentContainer& rack) {
    if (auto camera = currentCamera()) camera->zoomAnim(placeOf(rack).depth);
}

// Null for a stack without a picture as well as for a picture without a garment; callers treat
// both as showing nothing.
std::shared_ptr<db::GarmentData> garmentShownBy(const OrganizedHolder& stack) {
    return stack.instanceData() ? stack.instanceData()->garment() : nullptr;
}

/// The actions of a garment type; the defaults for a type without its own.
const app::GarmentActions& actionsOf(const std::string& type) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const app::GarmentActions defaults;
    const auto* actions = app::GameParams::instance().actions(type);
    return actions ? *actions : defaults;
}

// Evaluated once for each new card, in addCard, so experience earned afterwards changes the
// durations of later cards only.
double experienceMultiplier() {
    return app::GameParams::experienceMultiplier(online::UserObject::instance()->currentXP() + app::GameModel::instance()->xp());
}

}  // namespace

InventoryHandler::InventoryHandler(Token, std::shared_ptr<GaugeInventoryQue> que) : que_(std::move(que)) {}

InventoryHandler::~InventoryHandler() = default;

std::shared_ptr<InventoryHandler> InventoryHandler::create(std::shared_ptr<GaugeInventoryQue> que) {
    auto handler = std::make_shared<InventoryHandler>(Token{}, std::move(que));
    // The listener is attached here and not in the constructor, since a weak pointer to the
    // handler exists only once make_shared has returned. Holding it weakly keeps the handler's own
    // listener from keeping the handler alive.
    std::weak_ptr<InventoryHandler> weak = handler;
    handler->messListener_ =
        rt::listen(InventoryController::instance(), InventoryEvent::MESS_CREATED, [weak](rt::Event& e) {
            if (auto h = weak.lock()) h->onMessCreated(static_cast<InventoryEvent&>(e));
        });
    return handler;
}

void InventoryHandler::listen() {
    // The listener list doubles as the on/off state: the stock listeners below are added
    // unconditionally, so a non-empty list means listen has run since the last unlisten. Without
    // this test a second call would handle every tap twice.
    if (listening()) return;
    std::weak_ptr<InventoryHandler> weak = std::static_pointer_cast<InventoryHandler>(shared_from_this());
    const auto& stock = InventoryController::instance();
    listeners_.push_back(rt::listen(stock, InventoryEvent::GARMENT_TOUCH, [weak](rt::Event& e) {
        if (auto h = weak.lock()) h->onGarmentTouch(static_cast<InventoryEvent&>(e).garment);
    }));
    listeners_.push_back(rt::listen(stock, InventoryEvent::PLACEHOLDER_TOUCH, [weak](rt::Event& e) {
        if (auto h = weak.lock()) h->onPlaceholderTouch(static_cast<InventoryEvent&>(e).holder);
    }));
    listeners_.push_back(rt::listen(scene::SceneController::instance(), scene::SceneEvent::TRANSITION_END,
                                    [weak](rt::Event&) {
                                        if (auto h = weak.lock()) h->processInventory();
                                    }));
    // Only the scenes the game model holds at this moment are covered; a scene added later has its
    // camera heard after the next unlisten and listen. Scenes without a camera are skipped.
    for (const auto& [name, levelScene] : app::GameModel::instance()->scenes()) {
        auto camera = levelScene ? levelScene->cameraController() : nullptr;
        if (!camera) continue;
        for (const char* type : {scene::CameraEvent::ZOOM_CHANGED, scene::CameraEvent::COLUMN_CHANGED})
            listeners_.push_back(rt::listen(camera, type, [weak](rt::Event&) {
                if (auto h = weak.lock()) h->onCameraChanged();
            }));
    }
    if (que_)
        listeners_.push_back(rt::listen(que_, GaugeEvent::STATE_CHANGED, [weak](rt::Event& e) {
            if (auto h = weak.lock()) h->onCardState(e);
        }));
}

void InventoryHandler::unlisten() {
    // Sets the task garment to 0, which makes onMessCreated ignore messes until another task
    // starts; its listener is kept apart in messListener_ and survives this call.
    resetTask();
    // Dropped before the queue is emptied below, so card changes raised by the clearing do not
    // reach onCardState and neither pay nor start a pass.
    listeners_.clear();
    pendingPass_.cancel();
    if (que_) que_->clear();
}

void InventoryHandler::resetTask() {
    taskId_ = TASK_NONE;
    taskGarmentId_ = taskNextGarmentId_ = 0;
    taskItemCount_ = taskItemCompleted_ = 0;
    taskCompleted_ = false;
    entry_ = rt::Value();
}

// --- taps -----------------------------------------------------------------------

InventoryHandler::Card InventoryHandler::addCard(const db::GarmentData& garment) {
    if (!que_) return nullptr;
    const auto& actions = actionsOf(garment.garmentType);
    const double m = experienceMultiplier();
    // The third duration is fixed when the card is made, from the task running then. With a
    // multiplier of 0.5 and a labelingDuration of 8, a card made during a labeling task gets 4;
    // with no task it gets transferDuration times 0.5.
    const double taskJob = taskId_ == TASK_LABELING ? actions.labelingDuration : actions.transferDuration;
    return que_->addQue(static_cast<int>(garment.garmentId), garment.garmentType, actions.foldDuration * m,
                        actions.placementDuration * m, taskJob * m);
}

void InventoryHandler::onGarmentTouch(const std::shared_ptr<GarmentDisplay>& garment) {
    // While an interaction is in progress the tap is dropped entirely, without even a pass.
    if (scene::IInteractionLock::inProgress()) return;
    // Rack and record are read before anything changes, because removeFromParent below takes the
    // display out of its parent.
    auto rack = garment ? garment->container() : nullptr;
    auto picture = garment ? garment->instanceData() : nullptr;
    auto record = picture ? picture->garment() : nullptr;
    if (rack && record) {
        auto camera = currentCamera();
        if (withinReach(*rack, camera.get())) {
            // The piece leaves the rack and the mess count falls only once the queue has taken a
            // card. With a full queue the garment stays where it lies and can be tapped again.
            if (addCard(*record)) {
                garment->removeFromParent(true);
                InventoryController::setMessCount(InventoryController::messCount() - 1);
            }
        } else {
            zoomTo(*rack);
        }
    }
    processInventory();
}

void InventoryHandler::onPlaceholderTouch(const std::shared_ptr<OrganizedHolder>& stack) {
    if (scene::IInteractionLock::inProgress()) return;
    auto rack = stack ? stack->container() : nullptr;
    if (rack) {
        auto shown = garmentShownBy(*stack);
        // A card is made only for an unfinished task, a stack that still has items to give, and a
        // stack showing the task garment. A stack that fails this but carries either flag merely
        // draws the camera to its rack.
        if (!taskCompleted_ && stack->taskCount() > 0 && shown && shown->garmentId == taskGarmentId_) {
            if (withinReach(*rack, currentCamera().get())) {
                if (addCard(*shown)) {
                    // The item moves from the stack's count to a card. The count must fall before
                    // containerTaskComplete, which acts on the value 0.
                    stack->setTaskCount(stack->taskCount() - 1);
                    containerTaskComplete(stack);
                }
            } else {
                zoomTo(*rack);
            }
        } else if (stack->placementFlag() || stack->specialTaskFlag()) {
            zoomTo(*rack);
        }
    }
    processInventory();
}

void InventoryHandler::containerTaskComplete(const std::shared_ptr<OrganizedHolder>& stack) {
    // Acts only when the last item has gone: a stack of 2 passes here with 1 left and returns, and
    // on the next item loses its flag.
    if (stack->taskCount() != 0) return;
    stack->setSpecialTaskFlag(false);
    // Only a transfer changes what the stack shows; after a labeling task it keeps its picture.
    if (taskId_ != TASK_TRANSFER) return;
    const auto& slot = stack->data();
    auto table = db::DataBase::table("GarmentInstances");
    if (!slot || !table) return;
    for (const auto& row : *table) {
        auto picture = row.recordAs<db::GarmentInstanceData>();
        if (!picture || picture->garmentId != taskNextGarmentId_) continue;
        auto shape = picture->garmentShape();
        // The replacement must fit the same slot, so both the placeholder type and the growth have
        // to agree with it. The first matching row in table order wins.
        if (!shape || shape->placeHolderType != slot->placeHolderType || shape->growth != slot->growth) continue;
        stack->setInstanceData(picture);
        if (auto rack = stack->container()) rack->redraw();
        return;
    }
    // The target has no picture for this stack: it keeps its garment.
}

void InventoryHandler::onMessCreated(const InventoryEvent& event) {
    const auto& picture = event.mess.instanceData;
    // Messes of other garments do not touch the task, and the id 0 means that none is set.
    if (!picture || taskGarmentId_ == 0 || picture->garmentId != taskGarmentId_) return;
    // Takes one item from the first stack of the rack with a positive count and tells whether it
    // found one. The new loose piece is counted through disorgItemCount, so leaving the stack's
    // count alone would count the same item twice.
    auto takeFrom = [this](const std::shared_ptr<GarmentContainer>& rack) {
        for (const auto& stack : rack->organizedHolders())
            if (stack->taskCount() > 0) {
                stack->setTaskCount(stack->taskCount() - 1);
                containerTaskComplete(stack);
                return true;
            }
        return false;
    };
    // The rack where the mess arose gives first, provided it shows the task garment; otherwise the
    // first rack in stock order with a count to spare gives the item. If no stack has one, nothing
    // changes.
    if (const auto& rack = event.mess.container; rack && rack->hasOrganized(taskGarmentId_) && takeFrom(rack)) return;
    for (const auto& rack : InventoryController::instance()->containers())
        if (takeFrom(rack)) return;
}

// --- cards and camera -----------------------------------------------------------

void InventoryHandler::onCardState(rt::Event& event) {
    auto* card = dynamic_cast<GaugeInventoryItem*>(event.target());
    // Events from other targets, or without a numeric state, neither pay nor start a pass.
    if (!card || !event.data.isNumber()) return;
    const int state = static_cast<int>(event.data.asNumber());
    const auto& actions = actionsOf(card->garmentType());
    auto& model = *app::GameModel::instance();
    // The card named in cancelling_ reaches the folded state by being sent back from placing, not
    // by a finished fold, so it earns nothing here. Payment is settled before the nested pass at
    // the end, which may itself set and clear that pointer.
    if (state == GaugeInventoryItem::STATE_FOLDED && card != cancelling_) {
        model.setEnergy(model.energy() + actions.foldEnergy);
        model.setXp(model.xp() + actions.foldXP);
        SoundController::fx(READY_FX);
    } else if (state == GaugeInventoryItem::STATE_PLACED) {
        model.setEnergy(model.energy() + actions.placementEnergy);
        model.setXp(model.xp() + actions.placementXP);
        model.setScore(model.score() + PLACEMENT_SCORE);
    }
    processInventory();
}

void InventoryHandler::onCameraChanged() {
    // Each change restarts the wait, so a moving camera leads to one pass: with changes at 0 ms
    // and 60 ms, the pass runs at about 160 ms.
    pendingPass_.cancel();
    std::weak_ptr<InventoryHandler> weak = std::static_pointer_cast<InventoryHandler>(shared_from_this());
    pendingPass_ = rt::delay(CAMERA_PASS_DELAY, [weak] {
        if (auto h = weak.lock()) h->processInventory();
    });
}

// --- the pass -------------------------------------------------------------------

std::vector<std::shared_ptr<GarmentContainer>> InventoryHandler::nearRacks() {
    Racks near;
    auto current = scene::SceneController::currentScene();
    auto camera = current ? current->cameraController() : nullptr;
    if (!camera) return near;
    for (auto& rack : InventoryController::instance()->containers()) {
        const auto place = placeOf(*rack);
        // All three must agree; depth and column alone would also match a rack standing at the
        // same indexes of another scene.
        if (place.scene == current && place.depth == camera->zoom() && place.column == camera->columnIndex())
            near.push_back(std::move(rack));
    }
    return near;
}

// The previous garment counts too, because a card whose garment was changed by a task may belong
// to a stack still showing the old one.
bool InventoryHandler::shownNear(const Racks& racks, const Card& card) {
    return std::any_of(racks.begin(), racks.end(), [&](const auto& rack) {
        return rack->hasOrganized(card->garmentId()) || rack->hasOrganized(card->previousGarmentId());
    });
}

// Looks at both ids, so a card still belongs to the task when only its previous garment is the
// task garment.
bool InventoryHandler::ofTaskGarment(const Card& card) const {
    return card->garmentId() == taskGarmentId_ || card->previousGarmentId() == taskGarmentId_;
}

void InventoryHandler::processInventory() {
    if (!que_) return;
    const auto near = nearRacks();

    // Place: at most one folded card, when no card runs a job.
    if (que_->activeItems().empty())
        for (const auto& card : que_->foldedGarments())
            if (shownNear(near, card)) {
                // The loop ends right after this call, since place changes the state of the card
                // and with it the set of folded cards being walked. Events raised inside may
                // already have run a nested pass.
                card->place();
                break;
            }

    // Fold, label or transfer.
    if (que_->activeItems().empty()) {
        // Cards ready to fold go before picked ones, so work already begun on a card is carried on
        // before a new card is started.
        if (auto ready = que_->ready4Fold(); !ready.empty()) {
            ready.front()->fold();
        } else if (auto picked = que_->pickedGarments(); !picked.empty()) {
            const auto& card = picked.front();
            // With task garment 7, next garment 12 and a transfer running, a picked card of 7 goes
            // to transfering(12), while a card of garment 9 is folded as usual. Once the task is
            // completed, cards of 7 are folded too.
            if (taskCompleted_ || !ofTaskGarment(card) || taskId_ == TASK_NONE)
                card->fold();
            else if (taskId_ == TASK_LABELING)
                card->labeling();
            else
                card->transfering(taskNextGarmentId_);
        }
    }

    // Cancel the placements no near rack shows.
    for (const auto& card : que_->placingGarments())
        if (!shownNear(near, card)) {
            // Set only around the call: the card's change is raised inside cancel, where
            // onCardState compares against this pointer. Left set, it would withhold the pay of a
            // later genuine fold of the same card.
            cancelling_ = card.get();
            card->cancel();
            cancelling_ = nullptr;
        }

    showPlacementFlags();
    // Comes last, so that it counts the queue and stacks after the steps above have changed them.
    if (taskId_ == TASK_LABELING || taskId_ == TASK_TRANSFER) countTask();
}

// Uses que_ without a test; processInventory, its caller, has already returned when there is no
// queue.
void InventoryHandler::showPlacementFlags() {
    const auto racks = InventoryController::instance()->containers();
    const auto folded = que_->foldedGarments();
    for (const auto& rack : racks)
        for (const auto& stack : rack->organizedHolders()) {
            auto shown = garmentShownBy(*stack);
            const bool wanted = shown && std::any_of(folded.begin(), folded.end(), [&](const Card& card) {
                                    return shown->garmentId == card->garmentId() ||
                                           shown->garmentId == card->previousGarmentId();
                                });
            // Written for every stack, with false as well as true, so flags from an earlier pass
            // go out once no folded card matches.
            stack->setPlacementFlag(wanted);
        }
}

// Sums the three places an item can be. With 2 cards whose previous garment is the task garment,
// stack counts of 3 and 1, and 1 loose piece, 7 items are left; out of a task of 10, countTask
// then records 3 as completed.
int InventoryHandler::calculateTaskItem() const {
    int left = 0;
    if (que_)
        left += static_cast<int>(std::count_if(que_->items().begin(), que_->items().end(), [this](const Card& card) {
            return card->previousGarmentId() == taskGarmentId_;
        }));
    for (const auto& rack : InventoryController::instance()->containers())
        for (const auto& stack : rack->organizedHolders()) left += stack->taskCount();
    return left + InventoryController::disorgItemCount(taskGarmentId_);
}

void InventoryHandler::countTask() {
    const int left = calculateTaskItem();
    app::GameModel::instance()->setStCount(left);
    taskItemCompleted_ = taskItemCount_ - left;
    // The entry is an object only after startTask. setTaskId can set a task id without one, hence
    // the test here and below.
    if (entry_.isObject()) entry_.asObject()->set("taskCompletedCount", taskItemCompleted_);
    if (taskItemCompleted_ != taskItemCount_ || taskCompleted_) return;
    // Set before the event goes out, so a listener that leads to another pass cannot cause a
    // second TASK_COMPLETED.
    taskCompleted_ = true;
    if (entry_.isObject()) entry_.asObject()->set("completedTime", rt::epochMs());
    InventoryEvent done(InventoryEvent::TASK_COMPLETED);
    dispatchEvent(done);
}

// --- starting a task ------------------------------------------------------------

namespace {

/// Every tidy stack showing the garment, in rack and stack order, flagged.
std::vector<std::shared_ptr<OrganizedHolder>> flagStacks(double garmentId) {
    std::vector<std::shared_ptr<OrganizedHolder>> flagged;
    for (const auto& rack : InventoryController::instance()->containers())
        for (const auto& stack : rack->organizedHolders()) {
            auto shown = garmentShownBy(*stack);
            if (!shown || shown->garmentId != garmentId) continue;
            stack->setSpecialTaskFlag(true);
            flagged.push_back(stack);
        }
    return flagged;
}

/// Splits the items that are not lying loose over the flagged stacks: an
/// equal share each, and the signed remainder to one of them at random.
void splitCount(const std::vector<std::shared_ptr<OrganizedHolder>>& flagged, int count, double garmentId) {
    // With no stack to share between, this return also avoids dividing by zero below.
    if (flagged.empty()) return;
    const int k = static_cast<int>(flagged.size());
    // For 10 items, 3 of them loose, and 3 stacks: 7 are organized, the remainder is 1 and the
    // share 2, so the stacks get 2, 2 and 3. Adding the loose pieces gives 10 again, the full
    // count.
    const int organized = count - InventoryController::disorgItemCount(garmentId);
    const int remainder = organized % k;  // the sign of `organized`
    // Taking the remainder off first makes the division exact for negative values as well. With 4
    // items, 9 loose and 3 stacks, organized is -5, the remainder -2 and the share -1, giving -1,
    // -1 and -3, which still add up to -5.
    const int share = (organized - remainder) / k;
    for (const auto& stack : flagged) stack->setTaskCount(share);
    // The draw is used directly as an index, so it has to stay below k.
    const auto& lucky = flagged[static_cast<std::size_t>(utils::Rnd::integer(0, k))];
    lucky->setTaskCount(lucky->taskCount() + remainder);
}

/// The garments of the same type as `garment`, other than it, in table order.
std::vector<std::shared_ptr<db::GarmentData>> othersOfType(const db::GarmentData& garment) {
    std::vector<std::shared_ptr<db::GarmentData>> others;
    if (auto table = db::DataBase::table("Garments"))
        for (const auto& row : *table)
            if (auto g = row.recordAs<db::GarmentData>();
                g && g->garmentType == garment.garmentType && g->garmentId != garment.garmentId)
                others.push_back(std::move(g));
    return others;
}

}  // namespace

// Only records the task and opens its log entry; no pass runs from here. The items left and
// stCount are first worked out in the next processInventory.
void InventoryHandler::startTask(int id, const db::GarmentData& garment, int nextGarmentId, int count) {
    taskId_ = id;
    taskGarmentId_ = static_cast<int>(garment.garmentId);
    taskNextGarmentId_ = nextGarmentId;
    taskItemCount_ = count;
    taskItemCompleted_ = 0;
    taskCompleted_ = false;
    entry_ = app::GameModel::instance()->newSpecialTaskEntry(id);
    entry_.asObject()->set("startedTime", rt::epochMs());
    entry_.asObject()->set("taskCount", count);
}

std::shared_ptr<db::GarmentData> InventoryHandler::createLabelingTask(int count) {
    auto garment = InventoryController::pickGarmentInStore();
    if (!garment) return nullptr;
    // The stacks receive their flags and counts before the task is recorded, so the counts are in
    // place by the first pass that sees the task.
    splitCount(flagStacks(garment->garmentId), count, garment->garmentId);
    startTask(TASK_LABELING, *garment, 0, count);
    return garment;
}

std::pair<std::shared_ptr<db::GarmentData>, std::shared_ptr<db::GarmentData>>
InventoryHandler::createTransferingTask(int count) {
    auto garment = InventoryController::pickGarmentInStore();
    if (!garment) return {};
    const auto others = othersOfType(*garment);
    // Tested before flagStacks, so a transfer refused for lack of a target leaves no stack
    // flagged.
    if (others.empty()) return {};
    splitCount(flagStacks(garment->garmentId), count, garment->garmentId);
    const auto& target = others[static_cast<std::size_t>(utils::Rnd::integer(0, static_cast<double>(others.size())))];
    startTask(TASK_TRANSFER, *garment, static_cast<int>(target->garmentId), count);
    return {garment, target};
}

}  // namespace korvelo::floor
