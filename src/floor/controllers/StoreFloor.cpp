/*
 * Joins the level flow to the customers, their interactions and the garments on the floor. Calls
 * from the flow go down to the two controllers and the garment handler, and events come back up
 * through callbacks, which are skipped when not set. create() starts the listening to the
 * dispatcher; attachHud() then builds the parts that need the HUD, and without them the garment
 * calls do nothing or return empty results. dispose() takes these parts down again.
 */
#include "floor/controllers/StoreFloor.hpp"

#include <stdexcept>
#include <utility>

#include "data/db/datas/GameRecords.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/events/InteractionEvent.hpp"
#include "floor/events/InventoryEvent.hpp"
#include "floor/helpers/InteractionHandler.hpp"
#include "floor/helpers/InventoryHandler.hpp"
#include "floor/models/char/CharAI.hpp"
#include "floor/models/char/IAchievementBadges.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "runtime/Trace.hpp"

namespace korvelo::floor {

namespace {

/// The level flow's badges as the customers ask for them.
class LevelFlowBadges : public IAchievementBadges {
public:
    using Show = decltype(app::IStoreFloor::Hud::showAchievement);
    explicit LevelFlowBadges(Show show) : show_(std::move(show)) {}
    // Codes that are not a list give no texts, yet show_ is still called with afterLast. Without a
    // show_ the call ends at once and afterLast is not run.
    void showAchievement(const rt::Value& codes, std::function<void()> afterLast) override {
        if (!show_) return;
        std::vector<std::string> texts;
        if (codes.isList())
            for (const auto& code : codes.asList()->items) texts.push_back(code.asText());
        show_(std::move(texts), std::move(afterLast));
    }

private:
    Show show_;
};

/// A copy of the live customers (a customer's removal changes the list).
std::vector<std::shared_ptr<CharAI>> liveCustomers() { return CharController::instance()->charAIs(); }

}  // namespace

StoreFloor::StoreFloor(Token) {}

StoreFloor::~StoreFloor() { dispose(); }

// The listening starts here and not in the constructor, because weak_from_this() is empty until a
// shared_ptr owns the object.
std::shared_ptr<StoreFloor> StoreFloor::create() {
    auto floor = std::make_shared<StoreFloor>(Token{});
    floor->hearDispatcher();
    return floor;
}

void StoreFloor::hearDispatcher() {
    // Weak, because the dispatcher lives for the whole run and a strong capture in its listeners
    // would keep the floor alive too.
    std::weak_ptr<StoreFloor> weak = weak_from_this();
    const auto& dispatcher = InteractionsController::instance();
    const rt::ListenerOptions after{.priority = LISTENER_PRIORITY};
    listeners_.push_back(rt::listen(
        dispatcher, InteractionEvent::FOLLOW_UP,
        [weak](rt::Event& e) {
            auto self = weak.lock();
            if (auto* ie = dynamic_cast<InteractionEvent*>(&e); self && ie) self->onFollowUpEvent(*ie);
        },
        after));
    // "onSwaped" is left out, so a hand-over to another interaction does not call
    // onInteractionEnded.
    for (const char* ended : {InteractionEvent::ON_COMPLETED, InteractionEvent::ON_FAIL})
        listeners_.push_back(rt::listen(
            dispatcher, ended,
            [weak](rt::Event&) {
                if (auto self = weak.lock()) self->onEnded();
            },
            after));
}

void StoreFloor::onFollowUpEvent(const InteractionEvent& e) {
    if (onFollowUp) onFollowUp(e.data.recordAs<db::ManagerWarningData>());
}

void StoreFloor::onEnded() {
    if (onInteractionEnded) onInteractionEnded();
}

void StoreFloor::addCustomerKind(const CharResource::Kind& kind) {
    CharController::addCharResource(kind.gender, kind.voicePrefix, kind.records);
}

void StoreFloor::attachHud(const Hud& hud) {
    // garments_ doubles as the mark of an attached HUD. Both checks come before anything is built,
    // so a throw from them leaves the floor unchanged.
    if (garments_) throw std::logic_error("StoreFloor: the HUD is attached once");
    if (!hud.top || !hud.bottom) throw std::invalid_argument("StoreFloor: the HUD needs both bars");
    presenter_ = InteractionHandler::create({hud.stage, hud.pack, hud.top, hud.bottom});
    garments_ = InventoryHandler::create(hud.bottom->gaugeInventoryQue());
    std::weak_ptr<StoreFloor> weak = weak_from_this();
    // A strong capture would form a ring: the floor owns garments_, whose listener would own the
    // floor.
    listeners_.push_back(rt::listen(garments_, InventoryEvent::TASK_COMPLETED, [weak](rt::Event&) {
        if (auto self = weak.lock(); self && self->onTaskCompleted) self->onTaskCompleted();
    }));
    badges_ = std::make_shared<LevelFlowBadges>(hud.showAchievement);
    IAchievementBadges::install(badges_);
}

// The casts drop any fraction, so a difficulty of 2.9 becomes 2. The customer limit is set after
// CharController::clear(), so nothing the clear does can undo it.
void StoreFloor::startLevel(const LevelRules& rules) {
    CharController::setLifetime(rules.lifetime);
    const auto& dispatcher = InteractionsController::instance();
    dispatcher->setMinDifficulty(static_cast<int>(rules.minDifficulty));
    dispatcher->setMaxDifficulty(static_cast<int>(rules.maxDifficulty));
    dispatcher->setInteractionRate(rules.interactionRate);
    InteractionsController::clear();
    CharController::clear();
    CharController::instance()->setMaxCount(rules.maxCount);
}

void StoreFloor::spawnCustomer() {
    try {
        CharController::spawnCharacter();
    } catch (const std::exception& e) {
        // The level clock drops the error; the trace says why nobody came.
        rt::trace("StoreFloor: no customer spawned:", e.what());
        // Passes on the same exception with its original type, so the caller still learns that the
        // spawn failed.
        throw;
    }
}

void StoreFloor::sendCustomersOut() {
    // The copied list owns its customers, so an exit that removes one neither disturbs the loop
    // nor frees a customer still to come.
    for (const auto& customer : liveCustomers())
        if (!customer->killed() && !customer->marked4Exit()) customer->exitStore();
}

void StoreFloor::killAllInteractions() { InteractionsController::instance()->killAllInteractions(); }

void StoreFloor::clear() {
    InteractionsController::clear();
    CharController::clear();
}

void StoreFloor::listen() {
    if (garments_) garments_->listen();
}

void StoreFloor::unlisten() {
    if (garments_) garments_->unlisten();
}

std::shared_ptr<db::GarmentData> StoreFloor::createLabelingTask(int count) {
    return garments_ ? garments_->createLabelingTask(count) : nullptr;
}

app::IStoreFloor::GarmentPair StoreFloor::createTransferingTask(int count) {
    return garments_ ? garments_->createTransferingTask(count) : GarmentPair{};
}

// Without a garment handler the answer is TASK_NONE, so the flow may ask before attachHud() or
// after dispose().
int StoreFloor::taskId() const { return garments_ ? garments_->taskId() : InventoryHandler::TASK_NONE; }

// The destructor runs this again, so each step must cope with lists already empty and pointers
// already null.
void StoreFloor::dispose() {
    listeners_.clear();
    if (garments_) garments_->unlisten();
    garments_.reset();
    presenter_.reset();
    // Uninstalls only this floor's own badges; if others were installed since, those stay.
    if (badges_ && IAchievementBadges::installed() == badges_) IAchievementBadges::install(nullptr);
    badges_.reset();
}

}  // namespace korvelo::floor
