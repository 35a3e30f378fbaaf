/*
 * Drives one customer through the shop: it chooses a row of the navigation table, walks there,
 * acts on the type of container reached and then decides again. Control runs from makeDecision
 * through setOutFor and followPath to the walk, and comes back through onNavigation and
 * onCompleted to arrive, whose handlers lead to a new decision, a timed wait or the end of the
 * customer. These steps share the held garment, the bag, the exit mark and the claim on a cabin
 * door. A new move or wait has to call stop first, or an old callback would act on the new state.
 * A touch suspends this loop for an interaction, with a camera close-up for requests, and
 * unSuspend starts it again.
 */
#include "floor/models/char/CharAI.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "app/controllers/AchievementsController.hpp"
#include "app/helpers/GameClock.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/utils/ArrayUtils.hpp"
#include "data/utils/Rnd.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/events/AIEvents.hpp"
#include "floor/events/InteractionEvent.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "floor/models/char/IAchievementBadges.hpp"
#include "floor/models/char/ICharInteraction.hpp"
#include "floor/models/layout/CharContainer.hpp"
#include "floor/models/layout/CharLayer.hpp"
#include "floor/models/layout/DoorContainer.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/models/layout/QueContainer.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "floor/views/ui/CharDisplay.hpp"
#include "floor/views/ui/ProgresBar.hpp"
#include "runtime/Trace.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/events/NavigationEvent.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/ContainerView.hpp"
#include "scene/views/LayerView.hpp"
#include "scene/models/utils/PhiLayout.hpp"

namespace korvelo::floor {

namespace {

using Rows = std::vector<std::shared_ptr<db::NavPathData>>;

// Values of containerType in the navigation rows. They are compared exactly, so a spelling here
// has to match the data.
constexpr const char* GARMENT_CONTAINER = "garmentContainer";
constexpr const char* DROP_CONTAINER = "dropContainer";
constexpr const char* CABIN_CONTAINER = "cabinContainer";
constexpr const char* CABIN_QUE = "cabinQue";
constexpr const char* QUE_CONTAINER = "queContainer";
constexpr const char* STORE_ENTRY = "storeEntry";

/// The navigation table's rows, in table order.
Rows navigationRows() {
    // A missing table gives an empty list and items of another type are left out, so callers need
    // not test the rows for null.
    Rows rows;
    if (auto table = db::DataBase::table("containers"))
        for (const auto& item : *table)
            if (auto row = item.recordAs<db::NavPathData>()) rows.push_back(std::move(row));
    return rows;
}

Rows rowsOfType(const std::string& type) {
    Rows rows = navigationRows();
    std::erase_if(rows, [&](const auto& row) { return row->containerType != type; });
    return rows;
}

Rows entranceRows() {
    Rows rows = navigationRows();
    // A row without layer data counts as no entrance.
    std::erase_if(rows, [](const auto& row) { return !row->layerData || !row->layerData->isEntrance; });
    return rows;
}

/// The rows in the order ArrayUtils::shuffle gives them.
Rows shuffled(const Rows& rows) {
    // ArrayUtils works on a script list, so the rows are wrapped and unwrapped again. makeDecision
    // compares rows by pointer, so the records themselves have to pass through, not copies of
    // them.
    auto list = std::make_shared<rt::List>();
    for (const auto& row : rows) list->items.emplace_back(row);
    Rows out;
    const rt::Value mixed = utils::ArrayUtils::shuffle(rt::Value(list));
    for (const auto& item : mixed.asList()->items) out.push_back(item.recordAs<db::NavPathData>());
    return out;
}

// The list must not be empty; callers test that first. The size is passed as the upper bound, so
// this relies on Rnd::integer excluding it: three items need an index from 0 to 2. The result
// refers into the list and must not outlive it.
template <class T>
const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(utils::Rnd::integer(0, static_cast<double>(items.size())))];
}

bool isType(const std::shared_ptr<db::NavPathData>& row, const char* type) {
    return row && row->containerType == type;
}

/// A cabin: a row with a return-rack record and a door it passes through.
bool isCabin(const std::shared_ptr<db::NavPathData>& row) {
    return row && !row->passThrough.empty() &&
           std::dynamic_pointer_cast<db::DropContainerData>(row->containerData) != nullptr;
}

// The cabin row names its door in passThrough. The result is null for a row without one, or when
// the container found is not a door, so callers test it.
std::shared_ptr<DoorContainer> doorOf(const std::shared_ptr<db::NavPathData>& cabin) {
    if (!cabin || cabin->passThrough.empty()) return nullptr;
    return std::dynamic_pointer_cast<DoorContainer>(scene::SceneController::findContainer(cabin->passThrough));
}

template <class C>
std::shared_ptr<C> containerOf(const std::shared_ptr<db::NavPathData>& row) {
    return row ? std::dynamic_pointer_cast<C>(scene::SceneController::findContainer(row->containerName)) : nullptr;
}

// Script-like truth: false, 0, NaN, empty text, null and missing count as no. gotoCabin uses it to
// tell a call with a real sender, such as the 1.0 from onCabinQue, from one without.
bool truthy(const rt::Value& value) {
    if (value.isBool()) return value.asBool();
    if (value.isNumber()) return value.asNumber() != 0 && !std::isnan(value.asNumber());
    if (value.isText()) return !value.asText().empty();
    return !value.isNull() && !value.isMissing();
}

// Searches in table order and returns the first row with this id, or null when there is none.
std::shared_ptr<db::GarmentData> garmentRow(double garmentId) {
    if (auto table = db::DataBase::table("Garments"))
        for (const auto& item : *table)
            if (auto row = item.recordAs<db::GarmentData>(); row && row->garmentId == garmentId) return row;
    return nullptr;
}

/// The garment type a tidy stack shows, or "" for an empty one.
std::string garmentTypeOf(const OrganizedHolder& stack) {
    auto picture = stack.instanceData();
    auto garment = picture ? picture->garment() : nullptr;
    return garment ? garment->garmentType : std::string();
}

// Decides which stacks a customer can rummage in and pick from; rummaging and pickItem both use
// it, so they agree on what is eligible.
bool rummagedType(const std::string& type) { return type == "pants" || type == "shirt" || type == "sweatshirt"; }

/// The views a spot entry names ("side;front"), one drawn at random; none
/// for an empty entry.
std::optional<std::string> randomView(const std::string& entry) {
    std::vector<std::string> views;
    std::size_t start = 0;
    for (std::size_t semicolon; (semicolon = entry.find(';', start)) != std::string::npos; start = semicolon + 1)
        views.push_back(entry.substr(start, semicolon - start));
    // The piece behind the last semicolon, or the whole entry when it has none. Empty pieces are
    // removed next, so "side;;front" still gives two views.
    views.push_back(entry.substr(start));
    std::erase_if(views, [](const std::string& v) { return v.empty(); });
    if (views.empty()) return std::nullopt;
    return pick(views);
}

/// A customer's place at one side of a rack or a cash point.
struct Spot {
    // True for the N side, false for the P side; it selects both the list of entries and the z
    // plane.
    bool sideN = false;
    std::optional<int> position;  // index into the side's entries
    // Holds the unusable entries too, because position indexes the full list and facingAt takes
    // its middle.
    std::vector<std::string> entries;
};

std::vector<std::string> textsOf(const std::shared_ptr<rt::List>& list) {
    std::vector<std::string> out;
    // An item that is not text becomes an empty string instead of being dropped, which would shift
    // the later entries away from their positions.
    if (list)
        for (const auto& item : list->items) out.push_back(item.isText() ? item.asText() : std::string());
    return out;
}

Spot spotAt(const CharSpots& spots, const db::CharPositionData* data, bool sideN) {
    Spot spot;
    spot.sideN = sideN;
    const auto& usable = sideN ? spots.avaibleN() : spots.avaibleP();
    // The position is drawn from the usable ones; with none it stays unset, and face then leaves
    // the figure as it is.
    if (!usable.empty()) spot.position = pick(usable);
    if (data) spot.entries = textsOf(sideN ? data->charXNs() : data->charXPs());
    return spot;
}

/// A view of the spot's entry, drawn at random; none without a usable spot.
std::optional<std::string> viewAt(const Spot& spot) {
    // The range test also covers a container without position data, where a position may be drawn
    // although the entries are empty.
    if (!spot.position || static_cast<std::size_t>(*spot.position) >= spot.entries.size()) return std::nullopt;
    return randomView(spot.entries[static_cast<std::size_t>(*spot.position)]);
}

/// 1 on the second half of the side's entries (usable or not), -1 on the first.
int facingAt(const Spot& spot) {
    // With four entries half is 2, so positions 0 and 1 give -1 and positions 2 and 3 give 1. With
    // three entries half is 1, and the middle one already counts as second half. No position gives
    // -1.
    const auto half = static_cast<int>(spot.entries.size() / 2);
    return spot.position && *spot.position + 1 > half ? 1 : -1;
}

/// The customer takes the spot's view and facing, when it has a spot.
void face(CharAI& customer, const Spot& spot) {
    if (!spot.position) return;
    // An entry that names no view leaves the old view, but the facing below is still set.
    if (auto view = viewAt(spot)) customer.setDisplayState(*view);
    customer.setDisplayDirection(facingAt(spot));
}

// The pointer belongs to the record and is valid as long as the record is. Other record types, and
// null, give null.
const db::CharPositionData* positionsOf(const std::shared_ptr<db::ContainerData>& record) {
    if (auto rack = std::dynamic_pointer_cast<db::GarmentContainerData>(record)) return rack->charPositionData.get();
    if (auto queue = std::dynamic_pointer_cast<db::QueContainerData>(record)) return queue->charPositionData.get();
    return nullptr;
}

// Kept as objects with static lifetime because walkingState returns references to them.
const std::string kWalking = CharDisplay::STATE_WALKING;
const std::string kWalkingWithBag = CharDisplay::STATE_WALKING_WITH_SHOPPING_BAG;
const std::string kWalkingWithGarment = CharDisplay::STATE_WALKING_WITH_GARMENT;
const std::string kIdle = CharDisplay::STATE_IDLE;
const std::vector<std::string> kBottoms = {CharDisplay::STATE_RUMMAGING_BOTTOM_1, CharDisplay::STATE_RUMMAGING_BOTTOM_2};
const std::vector<std::string> kTops = {CharDisplay::STATE_RUMMAGING_TOP_1, CharDisplay::STATE_RUMMAGING_TOP_2};
// Built from the two lists above, so it has to stay below them: globals of a file are initialised
// in the order they are written.
const std::vector<std::string> kRummaging = {kBottoms[0], kBottoms[1], kTops[0], kTops[1]};

}  // namespace

// --- life ---------------------------------------------------------------------------

CharAI::CharAI(Token, const std::shared_ptr<CharLayer>& layer, const std::shared_ptr<CharContainer>& container)
    : PathFinder(layer),
      charLayer_(layer),
      charContainer_(container),
      animState_(CharDisplay::STATE_IDLE),
      skinName_(CharDisplay::FIRST_SKIN),
      displayState_("front"),
      emotion_(std::make_shared<db::EmotionData>()) {}

CharAI::~CharAI() = default;

// Creation has two stages because the touch listener needs a weak pointer to the customer, which
// does not exist until the shared pointer has been made; the constructor could not do this.
std::shared_ptr<CharAI> CharAI::create(const std::shared_ptr<CharLayer>& layer,
                                       const std::shared_ptr<CharContainer>& container) {
    auto customer = std::make_shared<CharAI>(Token{}, layer, container);
    if (container && container->view()) {
        // One touch group: a touch on any of its figures is a touch on the customer.
        const auto& view = container->view();
        view->setTouchable(true);
        view->setMouseChildren(false);
        std::weak_ptr<CharAI> weak = customer;
        view->addEventListener(rt::TouchEvent::TOUCH, [weak](rt::Event& e) {
            // Reacts to the start of a touch alone, so that moving or lifting the finger does not
            // trigger it again.
            if (static_cast<rt::TouchEvent&>(e).phase != rt::TouchPhase::Began) return;
            if (auto c = weak.lock()) c->onTouch();
        });
    }
    return customer;
}

// Needs the customer to be owned by a shared pointer already, so it must not be called from the
// constructor.
std::shared_ptr<CharAI> CharAI::self() { return std::static_pointer_cast<CharAI>(shared_from_this()); }

std::shared_ptr<app::GameClock> CharAI::clock() { return app::GameClock::getInstance(); }

// True with strictly more than the margin left on a running clock. Both values are in
// milliseconds, as the comparison in idle shows.
bool CharAI::clockRunningWith(double margin) {
    auto c = clock();
    return c->state() == app::GameClock::RUNNING && c->left() > margin;
}

void CharAI::born(const std::shared_ptr<db::NavPathData>& entrance) {
    // Too late for a visit: the customer heads for an exit at once and no lifetime check is
    // started.
    if (!clockRunningWith(START_MARGIN)) {
        exitStore();
        return;
    }
    clock()->createSchedule("lifeTimeHandler", LIFE_CHECK, handler<&CharAI::onLifeTime>(), {rt::Value("{elapsed}")},
                            std::numeric_limits<double>::infinity());
    setOutFor(entrance);
}

void CharAI::onLifeTime(const app::ScheduleArgs& args) {
    if (!args.empty() && args.front().isNumber()) elapsed_ = args.front().asNumber();
    // lifeTime_ is in seconds and elapsed_ in milliseconds: a lifetime of 90 is over once elapsed_
    // reaches 90000. This sets the mark and ends the check; the current walk or wait goes on, and
    // the next decision acts on the mark.
    if (lifeTime_ * 1000 <= elapsed_) {
        marked4Exit_ = true;
        clock()->deleteSchedule(handler<&CharAI::onLifeTime>());
    }
}

// --- decisions ----------------------------------------------------------------------

void CharAI::setDecision(Operation operation, std::vector<rt::Value> args) {
    // Stores one operation for the next makeDecision, which runs it instead of choosing freely. It
    // does not start anything by itself, and a second call replaces the first.
    decision_ = operation;
    decisionArgs_ = std::move(args);
}

void CharAI::makeDecision() {
    // Does nothing during an idle wait; onIdleEnd clears the flag before it calls here.
    if (isIdle_ || killed_) return;
    stop();
    if (decision_) {
        // The operation is copied out and the stored one cleared before the call. The operation
        // may queue a new decision, which clearing afterwards would wipe, or come back here, which
        // would run it twice. It receives the first argument alone.
        const Operation operation = decision_;
        const rt::Value first = decisionArgs_.empty() ? rt::Value() : decisionArgs_.front();
        decision_ = nullptr;
        decisionArgs_.clear();
        (this->*operation)(first);
        return;
    }
    const auto& here = currentPath();
    const bool carrying = hasItem();
    Rows candidates;
    // A customer with a garment may go to a cabin or a return rack, unless it stands at one of
    // that type. Racks are open until the exit mark is set, store entries from then on. A marked
    // customer with empty hands is therefore left with the entries.
    for (const auto& row : navigationRows()) {
        const bool cabin = carrying && isType(row, CABIN_CONTAINER) && !isType(here, CABIN_CONTAINER);
        const bool drop = carrying && isType(row, DROP_CONTAINER) && !isType(here, DROP_CONTAINER);
        const bool rack = isType(row, GARMENT_CONTAINER) && !marked4Exit_;
        const bool out = marked4Exit_ && isType(row, STORE_ENTRY);
        if (cabin || drop || rack || out) candidates.push_back(row);
    }
    if (candidates.empty()) return;
    bool cabinsTaken = false;
    for (const auto& row : shuffled(candidates)) {
        if (row == here) continue;
        if (isType(row, CABIN_CONTAINER)) {
            if (cabinsTaken) continue;
            if (gotoCabin()) return;
            // gotoCabin has already tried the doors of all cabins, so one refusal settles the
            // remaining cabin rows; rows of other types still get their turn.
            cabinsTaken = true;
            continue;
        }
        // The list is shuffled, so taking the first row other than the current one is a random
        // choice.
        setOutFor(row);
        return;
    }
    // Candidates, but no move to start: the customer stands at its only one,
    // or only cabins were left and every door is taken.
    if (marked4Exit_ && !carrying && isType(here, STORE_ENTRY)) {
        kill();
        return;
    }
    idle(RETRY_IDLE);
}

// --- arrivals -----------------------------------------------------------------------

void CharAI::onCompleted(scene::NavigationEvent& event) {
    PathFinder::onCompleted(event);
    // The listeners run by the base class may have killed the customer, which must not act on its
    // arrival then.
    if (killed_) return;
    setAnimState(kIdle);
    arrive();
}

// Chooses what to do by the type of the row reached. containerOf gives null when the container is
// missing or of another class, and the handlers called with it cope with that. An unknown type
// just leads to the next decision.
void CharAI::arrive() {
    const auto row = currentPath();
    if (!row) {
        rt::trace("CharAI: current path null; deciding again");
        makeDecision();
        return;
    }
    const std::string& type = row->containerType;
    if (type == GARMENT_CONTAINER) {
        rummaging(containerOf<GarmentContainer>(row));
    } else if (type == DROP_CONTAINER) {
        dropItem(containerOf<GarmentContainer>(row));
    } else if (type == CABIN_CONTAINER) {
        cabinWait();
    } else if (type == CABIN_QUE) {
        queueWait();
    } else if (type == STORE_ENTRY) {
        atEntrance(row);
    } else if (type == QUE_CONTAINER) {
        purchasing(containerOf<QueContainer>(row));
    } else {
        makeDecision();
    }
}

void CharAI::atEntrance(const std::shared_ptr<db::NavPathData>& row) {
    if (marked4Exit_) {
        raise(AIEvents::EXITING_STORE, row);
        // The event runs listeners that may kill the customer or make it wait; going on would
        // override what they did.
        if (killed_ || isIdle_) return;
        // A garment still in hand has to go somewhere first, so the customer decides again, with
        // cabins and return racks among its choices. With empty hands the visit ends here.
        if (hasItem()) makeDecision();
        else kill();
        return;
    }
    raise(AIEvents::ENTERING_STORE, row);
    if (!killed_ && !isIdle_) makeDecision();
}

// --- rummaging ----------------------------------------------------------------------

void CharAI::rummaging(const std::shared_ptr<GarmentContainer>& rack) {
    // Stacks that show a garment fit for rummaging. With none the pose stays as it is, but the
    // wait below starts all the same.
    std::vector<std::shared_ptr<OrganizedHolder>> eligible;
    if (rack)
        for (const auto& stack : rack->organizedHolders())
            if (rummagedType(garmentTypeOf(*stack))) eligible.push_back(stack);
    if (rack) {
        // The N side needs both the coin toss and a free plane there; otherwise the customer
        // stands on the P side.
        const bool sideN = utils::Rnd::boolean() && rack->isAvaibleZN();
        const Spot spot = spotAt(*rack, rack->rackData()->charPositionData.get(), sideN);
        if (!eligible.empty()) {
            const auto& stack = pick(eligible);
            setZ(sideN ? Z_SIDE_N : Z_SIDE_P);
            face(*this, spot);
            auto picture = stack->instanceData();
            auto shape = picture ? picture->garmentShape() : nullptr;
            // The shape of the picture goes before the garment's own type, so "tshirt" can turn up
            // here although no stack is chosen by it. A type outside the named ones draws from all
            // four poses.
            const std::string type = shape ? shape->garmentType : garmentTypeOf(*stack);
            if (type == "pants") setAnimState(pick(kBottoms));
            else if (type == "shirt" || type == "sweatshirt" || type == "tshirt") setAnimState(pick(kTops));
            else setAnimState(pick(kRummaging));
        }
    }
    // The old delay is stopped first; two running ones would call onRummaged twice for one visit.
    if (rummagingDelay_) rummagingDelay_->kill();
    rummagingDelay_.reset();
    if (clock()->left() > RUMMAGING_MARGIN) {
        std::weak_ptr<CharAI> weak = self();
        // The delay holds neither customer nor rack alive. If the rack is gone by then, onRummaged
        // gets null, which its branches test for.
        std::weak_ptr<GarmentContainer> at = rack;
        rummagingDelay_ = rt::Tween::delayedCall(RUMMAGING_DELAY, [weak, at] {
            if (auto customer = weak.lock()) customer->onRummaged(at.lock());
        });
    } else if (hasItem()) {
        makeDecision();
    } else {
        exitStore();
    }
}

void CharAI::onRummaged(const std::shared_ptr<GarmentContainer>& rack) {
    // Cleared first because rummaging() reports a wait as long as this pointer is set.
    rummagingDelay_.reset();
    if (killed_) return;
    const int outcome = utils::Rnd::randomIndexByWeights({0.4, 0.35, 0.15});
    // The mark may have been set during the wait. It goes before the outcome drawn, so a leaving
    // customer makes no mess and picks nothing.
    if (marked4Exit_) {
        if (hasItem()) makeDecision();
        else exitStore();
        return;
    }
    switch (outcome) {
        case 0:  // makeAMess
            if (rack && clock()->isRunning()) InventoryController::makeAMess(rack);
            makeDecision();
            break;
        case 1:  // pickItem
            // One outcome serves both ways: a customer with a garment puts it back, one without
            // takes one.
            if (hasItem()) dropItem(rack);
            else pickItem(rack);
            break;
        default:
            makeDecision();
    }
}

void CharAI::pickItem(const std::shared_ptr<GarmentContainer>& rack) {
    const bool eligible = rack && std::any_of(rack->organizedHolders().begin(), rack->organizedHolders().end(),
                                              [](const auto& stack) { return rummagedType(garmentTypeOf(*stack)); });
    // Without an eligible stack nothing is taken, but the choice of destination below is made
    // anyway.
    if (eligible) item_ = InventoryController::pickGarment(*rack);
    // The two draws combine to about 0.28 (0.8 x 0.35) for the cash point and 0.52 (0.8 x 0.65)
    // for a cabin; the remaining 0.2 decides freely. A destination that refuses also falls back to
    // a free decision.
    if (utils::Rnd::boolean(0.8)) {
        if (utils::Rnd::boolean(0.35)) {
            if (!gotoCashPoint()) makeDecision();
        } else if (!gotoCabin()) {
            makeDecision();
        }
    } else {
        makeDecision();
    }
}

void CharAI::dropItem(const std::shared_ptr<GarmentContainer>& rack) {
    if (item_) {
        // Handed over before the pointer is cleared. Without a rack the garment is simply let go,
        // so the customer has empty hands in either case when it decides again.
        if (rack) InventoryController::dropGarment(rack, item_);
        item_.reset();
    }
    makeDecision();
}

// --- cabins -------------------------------------------------------------------------

bool CharAI::gotoCabin(const rt::Value& sender) {
    // True tells the caller that the customer has been sent somewhere; on false the caller has to
    // choose something else. With a real sender, having no free door means the cabin queue instead
    // of false.
    stop();
    const Rows cabins = rowsOfType(CABIN_CONTAINER);
    if (cabins.empty()) return false;
    for (const auto& row : shuffled(cabins)) {
        auto door = doorOf(row);
        if (!door || door->locked() || !door->isAvaible()) continue;
        if (truthy(sender)) sentToCabin_ = true;
        // Reserved before the walk begins, so another customer choosing a cabin meanwhile can see
        // the claim.
        door->setReservedBy(self());
        setOutFor(row);
        // Recorded after setOutFor on purpose: that call compares the new row with the old
        // doorCabin_ to release a door still held. Set earlier, the two would be equal and the old
        // door would stay reserved.
        door_ = door;
        doorCabin_ = row;
        doorLocked_ = false;
        // Nobody enters a cabin with empty hands as long as the table has this garment; a garment
        // already held is kept.
        if (!item_) item_ = garmentRow(CABIN_GARMENT_ID);
        return true;
    }
    if (truthy(sender)) {
        gotoContainerByType(CABIN_QUE);
        return true;
    }
    return false;
}

void CharAI::cabinWait() {
    // Removes a wait left from an earlier arrival, so that onCabinDelay runs once for this one.
    clock()->deleteSchedule(handler<&CharAI::onCabinDelay>());
    if (clockRunningWith(CABIN_MARGIN)) {
        clock()->createSchedule("cabinDelay", CABIN_DELAY, handler<&CharAI::onCabinDelay>());
    } else if (hasItem()) {
        makeDecision();
    } else {
        exitStore();
    }
}

void CharAI::onCabinDelay() {
    if (killed_) return;
    // Ends the block that onTouch puts on the primary interaction while the customer is being sent
    // to a cabin.
    sentToCabin_ = false;
    auto cabin = containerOf<GarmentContainer>(currentPath());
    if (marked4Exit_) {
        // A customer told to leave gives the garment back in the cabin first, and dropItem then
        // decides on the way out.
        dropItem(cabin);
    } else if (utils::Rnd::boolean(0.5)) {
        if (!gotoCashPoint()) makeDecision();
    } else if (utils::Rnd::boolean(0.5)) {
        if (!gotoContainerByType(DROP_CONTAINER)) makeDecision();
    } else {
        dropItem(cabin);
    }
}

void CharAI::queueWait() {
    clock()->deleteSchedule(handler<&CharAI::onCabinQue>());
    // With too little time left for another round in the queue the customer leaves instead.
    if (clockRunningWith(CABIN_QUE_MARGIN)) clock()->createSchedule("cabinQueHandler", CABIN_QUE_DELAY, handler<&CharAI::onCabinQue>());
    else exitStore();
}

void CharAI::onCabinQue() {
    if (killed_) return;
    if (marked4Exit_) makeDecision();
    else gotoCabin(rt::Value(1.0));
}

void CharAI::releaseDoor() {
    auto door = door_.lock();
    if (door) {
        // Another customer may have reserved the door since, and that claim must stay. The cast is
        // needed because the reservation holds the ICharAI part, whose address can differ from
        // that of the whole object.
        if (door->reservedBy().get() == static_cast<ICharAI*>(this)) door->setReservedBy(nullptr);
        // Unlocks the door only if this customer had locked it on arrival.
        if (doorLocked_) door->setLocked(false);
    }
    door_.reset();
    doorCabin_.reset();
    doorLocked_ = false;
}

void CharAI::setOutFor(const std::shared_ptr<db::NavPathData>& row) {
    // Gives the claimed door back when the customer turns elsewhere. The cabin itself and the door
    // on the way to it do not count as elsewhere, or the claim would be lost while walking there.
    if (doorCabin_ && row != doorCabin_ && row && row->containerName != doorCabin_->passThrough) releaseDoor();
    followPath(row);
}

// --- paying and leaving ---------------------------------------------------------------

bool CharAI::gotoCashPoint(const rt::Value&) {
    // Refuses while a second interaction is still open; callers then make another decision.
    if (secondary_ && !secondary_->isCompleted()) return false;
    stop();
    gotoContainerByType(QUE_CONTAINER);
    return true;
}

void CharAI::purchasing(const std::shared_ptr<QueContainer>& queue) {
    Spot spot;
    if (queue) {
        // The N side is used whenever its plane is free, with no coin toss as at the racks.
        spot = spotAt(*queue, positionsOf(queue->data()), queue->isAvaibleZN());
        setZ(spot.sideN ? Z_SIDE_N : Z_SIDE_P);
        if (spot.position) setDisplayDirection(facingAt(spot));
    }
    idle(PURCHASE_IDLE);
    if (killed_) return;
    // Set after idle, which turns the figure to "front" and would overwrite a view chosen earlier.
    if (auto view = viewAt(spot)) setDisplayState(*view);
    // From here the customer counts as served: the garment becomes a bag, and the decision at the
    // end of the idle wait looks for a store entry.
    marked4Exit_ = true;
    item_.reset();
    bag_ = true;
}

bool CharAI::exitStore(const rt::Value& first) {
    stop();
    marked4Exit_ = true;
    // An argument of 1 sends the customer out with a bag in place of its garment.
    if (first.isNumber() && first.asNumber() == 1) {
        bag_ = true;
        item_.reset();
    }
    const Rows entrances = entranceRows();
    if (entrances.empty()) return false;
    setOutFor(pick(entrances));
    // With the clock stopped the customer still walks out, but its interactions are deactivated,
    // and runInteraction refuses inactive ones. False is returned although the walk has been
    // ordered.
    if (clock()->state() != app::GameClock::RUNNING) {
        if (primary_) primary_->deactivate();
        if (secondary_) secondary_->deactivate();
        return false;
    }
    return true;
}

bool CharAI::gotoContainerByType(const std::string& type) {
    stop();
    const Rows rows = rowsOfType(type);
    if (rows.empty()) return false;
    // Any row of the type can be drawn, so customers spread over several queues or racks.
    setOutFor(pick(rows));
    return true;
}

// --- waiting and stopping ------------------------------------------------------------------

void CharAI::idle(double seconds) {
    stop();
    setDisplayState("front");
    setAnimState(kIdle);
    clock()->deleteSchedule(handler<&CharAI::onIdleEnd>());
    if (clock()->state() == app::GameClock::RUNNING) {
        // Blocks makeDecision until onIdleEnd or stop clears it, so that an event arriving
        // meanwhile does not cut the wait short.
        isIdle_ = true;
        // Converts to milliseconds and does not wait beyond the end of the day: 5 seconds with
        // 3000 ms left becomes 3000. Negative time left becomes 0.
        const double wait = std::max(std::min(seconds * 1000, clock()->left()), 0.0);
        clock()->createSchedule("idle", wait, handler<&CharAI::onIdleEnd>());
    } else {
        exitStore();
    }
}

void CharAI::onIdleEnd() {
    // Has to come first, since makeDecision returns at once while the flag is set.
    isIdle_ = false;
    makeDecision();
}

void CharAI::clearInventory() { item_.reset(); }

// Ends the walk and the rummaging, cabin and idle waits. The cabin-queue wait and the lifetime
// check are not touched; queueWait and kill delete those.
void CharAI::stop() {
    if (rummagingDelay_) rummagingDelay_->kill();
    rummagingDelay_.reset();
    clock()->deleteSchedule(handler<&CharAI::onCabinDelay>());
    clock()->deleteSchedule(handler<&CharAI::onIdleEnd>());
    isIdle_ = false;
    PathFinder::stop();
}

void CharAI::kill() {
    // Makes a second call harmless, which matters because several listeners and handlers can end
    // the customer.
    if (killed_) return;
    stop();
    if (requestStart_) requestStart_->kill();
    requestStart_.reset();
    decision_ = nullptr;
    decisionArgs_.clear();
    for (auto* interaction : {&primary_, &secondary_}) {
        if (*interaction) (*interaction)->kill();
        interaction->reset();
    }
    auto c = clock();
    for (const auto& callback : {handler<&CharAI::onLifeTime>(), handler<&CharAI::onCabinQue>(),
                                 handler<&CharAI::onCabinDelay>(), handler<&CharAI::onIdleEnd>()})
        c->deleteSchedule(callback);
    // Frees a cabin door that was reserved or locked, or no later customer could use it.
    releaseDoor();
    emotion_.reset();
    killed_ = true;
    // removeCharAI may drop the last owner; this reference keeps the object alive until the base
    // class has finished below.
    auto keep = self();
    currentDisplay_.reset();
    if (auto layer = charLayer()) layer->dispose();
    CharController::removeCharAI(*this);
    charLayer_.reset();
    charContainer_.reset();
    PathFinder::kill();
}

// --- legs ---------------------------------------------------------------------------

const std::string& CharAI::walkingState() const {
    // The bag goes before a garment, so a customer with both walks with the bag.
    if (bag_) return kWalkingWithBag;
    if (item_) return kWalkingWithGarment;
    return kWalking;
}

// The speed passed in is ignored; customers walk at WALK_SPEED.
std::shared_ptr<rt::Timeline> CharAI::walkTo(rt::Point point, double) {
    setDisplayState("side");
    setAnimState(walkingState());
    auto layer = charLayer();
    const double x = layer && layer->view() ? layer->view()->x() : 0;
    // 1 faces left and -1 right: from x 100, a target at 40 gives 1 and one at 160 gives -1. A
    // target at the same x gives -1.
    setDisplayDirection(point.x < x ? 1 : -1);
    return PathFinder::walkTo(point, WALK_SPEED);
}

std::shared_ptr<rt::Timeline> CharAI::gotoCell(const std::shared_ptr<scene::BaseCell>& cell) {
    auto here = cellOfLayer();
    if (cell && here && cell != here) {
        // A lower index shows the front and a higher one the back: going from cell 3 to cell 1 the
        // customer is seen from the front. Without a move to another cell the figure stays as it
        // is.
        setDisplayState(cell->data()->index < here->data()->index ? "front" : "back");
        setAnimState(bag_ ? kWalkingWithBag : item_ ? kWalkingWithGarment : kIdle);
    }
    return PathFinder::gotoCell(cell);
}

void CharAI::followPath(const std::shared_ptr<db::NavPathData>& row) {
    // Read before the base class replaces the current path. A customer leaving a cabin opens the
    // door and ends the reservation before the walk begins.
    if (isCabin(currentPath()))
        if (auto door = doorOf(currentPath())) {
            door->setLocked(false);
            door->setReservedBy(nullptr);
            // Forgets the claim too, so that a later releaseDoor does not unlock a door someone
            // else has taken by then.
            if (door == door_.lock()) {
                door_.reset();
                doorCabin_.reset();
                doorLocked_ = false;
            }
        }
    PathFinder::followPath(row);
    raise(AIEvents::VISITING, row);
}

void CharAI::onNavigation(scene::NavigationEvent& event) {
    if (killed_) return;
    // In close-up the customer stands in front of everything, also when the
    // close-up moved it to another plane and that move's notice comes late.
    if (!closeUp_) setZ(0);
    if (event.action == scene::NavigationEvent::WALKED) {
        const auto reached = currentPath();
        if (isCabin(reached))
            if (auto door = doorOf(reached)) {
                // The door is locked behind the customer. doorLocked_ is set if it is the door
                // claimed in gotoCabin, which is how releaseDoor knows to unlock it.
                door->setLocked(true);
                if (door == door_.lock()) doorLocked_ = true;
            }
        raise(AIEvents::VISITED, reached);
        // Each event may end the customer, so the flag is tested again after each one.
        if (killed_) return;
        // The first walk has no previous row and so raises no LEFT event.
        if (previousPath()) raise(AIEvents::LEFT, previousPath());
        if (killed_) return;
    }
    PathFinder::onNavigation(event);
}

void CharAI::raise(const char* type, const std::shared_ptr<db::NavPathData>& row) {
    AIEvents event(type, row);
    dispatchEvent(event);
}

void CharAI::setZ(double z) {
    auto layer = charLayer();
    if (!layer || !layer->data()) return;
    layer->data()->zIndex = z;
    // The new z shows once the column has sorted its layers again.
    if (auto column = layer->parent()) column->reOrder();
}

// --- figure -----------------------------------------------------------------------

void CharAI::setAnimState(const std::string& state) {
    // An unchanged value returns early, here and in the next three setters, because invalidate
    // puts displays to sleep and wakes one again.
    if (state == animState_) return;
    animState_ = state;
    invalidate();
}

void CharAI::setSkinName(const std::string& skin) {
    if (skin == skinName_) return;
    skinName_ = skin;
    invalidate();
}

void CharAI::setDisplayState(const std::string& state) {
    if (state == displayState_) return;
    displayState_ = state;
    invalidate();
}

void CharAI::setDisplayDirection(int direction) {
    if (direction == displayDirection_) return;
    displayDirection_ = direction;
    invalidate();
}

// Satisfaction, counter, exclamation and exit mark concern the small UI at the figure, so these
// setters refresh that part and leave the pose alone.
void CharAI::setSatisfaction(double value) {
    satisfaction_ = value;
    invalidateUI();
}

void CharAI::setCounter(double value) {
    counter_ = value;
    invalidateUI();
}

void CharAI::setExclamation(bool value) {
    exclamation_ = value;
    invalidateUI();
}

void CharAI::setMarked4Exit(bool value) {
    marked4Exit_ = value;
    invalidateUI();
}

void CharAI::setEmotion(std::shared_ptr<db::EmotionData> emotion) {
    // Null is replaced by a default emotion, so passing null resets the face.
    emotion_ = emotion ? std::move(emotion) : std::make_shared<db::EmotionData>();
    invalidateEmotions();
}

bool CharAI::hasInteraction() const { return secondary_ && secondary_->isActive(); }

std::shared_ptr<Interaction> CharAI::primaryInteraction() const { return std::dynamic_pointer_cast<Interaction>(primary_); }

void CharAI::setPrimaryInteraction(std::shared_ptr<Interaction> interaction) { primary_ = std::move(interaction); }

std::shared_ptr<Interaction> CharAI::secondaryInteraction() const {
    return std::dynamic_pointer_cast<Interaction>(secondary_);
}

void CharAI::setSecondaryInteraction(std::shared_ptr<Interaction> interaction) { secondary_ = std::move(interaction); }

CustomerPrice CharAI::price() {
    // Drawn on first use and then kept, so that the integer, the fraction and the full price in
    // the texts of the options belong to the same amount.
    if (!price_) price_ = CustomerPrice{utils::Rnd::integer(40, 100), utils::Rnd::integer(50, 100)};
    return *price_;
}

int CharAI::itemcount() {
    // 0 means not drawn yet; the draw starts at 2, so a drawn count is not mistaken for it.
    if (itemcount_ == 0) itemcount_ = utils::Rnd::integer(2, 5);
    return itemcount_;
}

// --- the player's side -------------------------------------------------------------

namespace {

// Requests are what runInteraction shows in close-up; welcomes and notices play where the customer
// stands.
bool isRequest(const Interaction& interaction) { return !interaction.isWelcomeOrNotice(); }

/// The vertical placement as an expression that setY reads back: the anchor
/// with its offset ("bottom+=12"), or the number.
rt::Value standingExpression(const scene::PhiLayout& placement) {
    const rt::Value& anchor = placement.y();
    if (!anchor.isText()) return anchor;
    const double offset = placement.relY();
    if (offset == 0) return anchor;
    char text[64];
    // The sign is part of the operator, so the number is written without it: an offset of -12 at
    // "bottom" gives "bottom-=12".
    std::snprintf(text, sizeof text, "%s%s=%g", anchor.asText().c_str(), offset < 0 ? "-" : "+", std::abs(offset));
    return rt::Value(std::string(text));
}

std::shared_ptr<scene::CameraController> currentCamera() {
    auto current = scene::SceneController::currentScene();
    return current ? current->cameraController() : nullptr;
}

}  // namespace

void CharAI::onTouch() {
    // One interaction holds the whole game, so a touch is ignored while any is in progress, also
    // that of another customer.
    if (killed_ || InteractionsController::interactionInProgress() || isSuspended_) return;
    // An active request goes before the primary interaction and is open even to a customer on its
    // way out.
    if (auto request = secondaryInteraction();
        request && request->isActive() && (request->type() == Interaction::MAIN2 || request->type() == Interaction::SUB)) {
        runInteraction(request);
        return;
    }
    auto primary = primaryInteraction();
    if (!primary || marked4Exit_ || sentToCabin_) return;
    if (primary->type() == Interaction::WELCOME) {
        // Whole seconds since the lifetime check started counting: 12700 ms gives 12.
        const double seconds = std::floor(elapsed_ / 1000);
        const rt::Value codes = app::AchievementsController::checkAchivement(app::AchievementsController::WELCOME,
                                                                             {rt::Value(seconds)});
        auto badges = IAchievementBadges::installed();
        if (badges && codes.isList() && !codes.asList()->items.empty())
            badges->showAchievement(codes, [] {
                // Only while an interaction still holds the game: a welcome that
                // ended before the last badge closed leaves the camera free.
                if (!InteractionsController::interactionInProgress()) return;
                if (auto camera = currentCamera()) camera->setLock(true);
            });
    }
    runInteraction(primary);
}

bool CharAI::runInteraction(const std::shared_ptr<Interaction>& interaction) {
    if (!interaction || !interaction->isActive() || killed_) return false;
    // Set until unSuspend clears it, so further touches are ignored while the close-up runs and
    // before the interaction has started.
    isSuspended_ = true;
    stop();
    InteractionsController::instance()->muteInteraction(interaction);
    std::weak_ptr<CharAI> weak = self();
    // Registered before any start below, so an interaction that completes at once still lets the
    // customer go.
    interaction->once(InteractionEvent::ON_COMPLETED, [weak](rt::Event&) {
        if (auto c = weak.lock()) c->unSuspend();
    });
    if (!isRequest(*interaction)) {
        setDisplayState("front");
        setAnimState(CharDisplay::STATE_IMPATIENT);
        interaction->start();
        return true;
    }
    // Already in close-up, as when one request follows another: no camera move to wait for.
    if (closeUp_) {
        interaction->start();
        return true;
    }
    std::weak_ptr<Interaction> request = interaction;
    auto line = closeUp();
    // Starts the request a short delay after the camera has arrived. The pointers are weak and
    // tested at both stages, because customer or interaction may end meanwhile.
    auto startLater = [weak, request] {
        auto c = weak.lock();
        if (!c || c->killed_) return;
        c->requestStart_ = rt::Tween::delayedCall(REQUEST_START_DELAY, [weak, request] {
            auto customer = weak.lock();
            auto i = request.lock();
            if (customer && i) customer->startRequest(i);
        });
    };
    // Without a timeline there is nothing to wait for, and the delay begins at once.
    if (line)
        line->addCallback(startLater, line->duration());
    else
        startLater();
    return true;
}

void CharAI::startRequest(const std::shared_ptr<Interaction>& interaction) {
    requestStart_.reset();
    if (killed_) return;
    if (interaction->isActive()) {
        interaction->start();
        return;
    }
    // Its waiting ended during the close-up (its time ran out, the level's
    // time is up): nothing will complete it, so the customer is let go here.
    auto dispatcher = InteractionsController::instance();
    // Gives the dispatcher free only if it still holds this interaction; another one may have
    // taken its place.
    if (dispatcher->currentInteraction() == interaction) dispatcher->muteInteraction(nullptr);
    unSuspend();
}

void CharAI::unSuspend() {
    if (killed_) return;
    isSuspended_ = false;
    stop();
    if (!closeUp_) {
        makeDecision();
        return;
    }
    std::weak_ptr<CharAI> weak = self();
    // Not null here: wide returns null outside a close-up or after the customer's end, and both
    // were ruled out above. The next decision waits until the camera is back.
    auto line = wide();
    line->addCallback(
        [weak] {
            if (auto c = weak.lock(); c && !c->killed_) c->makeDecision();
        },
        line->duration());
}

std::shared_ptr<rt::Timeline> CharAI::closeUp() {
    if (closeUp_ || killed_) return nullptr;
    stop();
    // Set before the move starts, because onNavigation would otherwise put the customer back to z
    // 0 during it.
    closeUp_ = true;
    setDisplayState("front");
    setAnimState(kIdle);
    auto current = scene::SceneController::currentScene();
    auto cell = cellOfLayer();
    int cellIndex = cell ? static_cast<int>(cell->data()->index) : 0;
    // The camera goes no deeper than maxZoom, so a customer farther back is brought forward: in
    // cell 5 with a maxZoom of 3 it moves to cell 3.
    if (current && current->data() && cellIndex > current->data()->maxZoom) {
        cellIndex = current->data()->maxZoom;
        swapCell(cellIndex);
    }
    auto camera = current ? current->cameraController() : nullptr;
    return moveCloseUp(camera ? camera->zoomAnim(cellIndex, true, true) : nullptr, true);
}

std::shared_ptr<rt::Timeline> CharAI::wide() {
    if (!closeUp_ || killed_) return nullptr;
    stop();
    // Cleared at the start of the way back, so a new close-up can be ordered and onNavigation may
    // reset z again.
    closeUp_ = false;
    setDisplayState("front");
    setAnimState(kIdle);
    auto camera = currentCamera();
    return moveCloseUp(camera ? camera->zoomAnim(0, true, true) : nullptr, false);
}

std::shared_ptr<rt::Timeline> CharAI::moveCloseUp(const std::shared_ptr<rt::Timeline>& zoom, bool into) {
    auto line = rt::Timeline::create();
    auto layer = charLayer();
    auto view = layer ? layer->view() : nullptr;
    auto anim = view ? view->animation() : nullptr;
    // Camera move and the layer's fade both begin at 0 and run together. The callback is placed at
    // the duration measured after both inserts, so it comes when the longer one is done.
    if (zoom) line->insert(zoom, 0);
    if (anim)
        if (auto out = anim->transitonOut()) line->insert(out, 0);
    std::weak_ptr<CharAI> weak = self();
    line->addCallback(
        [weak, into] {
            auto c = weak.lock();
            auto l = c ? c->charLayer() : nullptr;
            auto v = l ? l->view() : nullptr;
            if (!v || c->killed_) return;
            // Plane, place and size change at the end of the layer's out transition; the in
            // transition started below then shows the figure in its new place.
            l->data()->zIndex = into ? CLOSE_UP_Z : 0;
            auto& placement = *v->coordinate();
            if (into) {
                // Saved before the y is overwritten, so that the way back can restore it; "bottom"
                // stands in when nothing was saved.
                c->standingY_ = standingExpression(placement);
                placement.setX(rt::Value(CLOSE_UP_X));
                placement.setY(rt::Value(CLOSE_UP_Y));
            } else {
                placement.setY(c->standingY_.isNullish() ? rt::Value("bottom") : c->standingY_);
            }
            if (auto container = c->charContainer(); container && container->view())
                container->view()->coordinate()->scaleFactor = into ? CLOSE_UP_SCALE : 1;
            l->setType(into ? "content" : "component");
            v->invalidate();
            if (auto column = l->parent()) column->reOrder();
            if (auto a = v->animation())
                if (auto in = a->transitionIn()) in->restart();
        },
        line->duration());
    return line;
}

void CharAI::invalidate() {
    auto container = charContainer();
    if (!container) return;
    // An unknown display state keeps the figure shown so far.
    std::shared_ptr<CharDisplay> chosen = currentDisplay_;
    if (displayState_ == "0" || displayState_ == "front") chosen = container->frontDisplay();
    else if (displayState_ == "1" || displayState_ == "back") chosen = container->backDisplay();
    else if (displayState_ == "2" || displayState_ == "side") chosen = container->sideDisplay();
    // The others are put to sleep so that a single figure is shown. Skin, direction and pose are
    // set before the chosen one wakes, so it does not appear with old values.
    for (const auto& display : container->displays())
        if (display && display != chosen) display->sleep();
    currentDisplay_ = chosen;
    if (!chosen) return;
    chosen->swapSkin(skinName_);
    chosen->setDirection(displayDirection_);
    chosen->setAnimState(animState_);
    chosen->awake();
    // Both work on currentDisplay_, so they have to follow its change; the new figure may still
    // carry an old face and counter.
    invalidateEmotions();
    invalidateUI();
}

void CharAI::invalidateUI() {
    if (!currentDisplay_) return;
    const auto& d = *currentDisplay_;
    d.exclamationUI()->setVisible(exclamation_);
    // Fractions are cut off: 3.9 shows "3", and 0.5 already hides the countdown and resets its
    // text to "00".
    const double whole = std::trunc(counter_);
    if (whole > 0) {
        d.countdownUI()->setText(std::to_string(static_cast<long long>(whole)));
        d.countdownUI()->setVisible(true);
    } else {
        d.countdownUI()->setText("00");
        d.countdownUI()->setVisible(false);
    }
    d.progressUI()->setValue(satisfaction_);
    // A leaving customer loses its UI, except while its second interaction is active and can still
    // be touched.
    d.uiContainer()->setVisible(!marked4Exit_ || hasInteraction());
}

void CharAI::invalidateEmotions() {
    if (!currentDisplay_) return;
    const db::EmotionData neutral;
    const db::EmotionData& face = emotion_ ? *emotion_ : neutral;
    currentDisplay_->setLips(face.aiLips);
    currentDisplay_->setEyes(face.aiEyes);
    currentDisplay_->setEyeBrows(face.aiEyeBrows);
    currentDisplay_->setEyeBalls(face.aiEyeBalls);
    currentDisplay_->updateEmotion();
}

// The pointer itself is the sign of a wait, so code that ends the delay also has to reset it.
bool CharAI::rummaging() const { return rummagingDelay_ != nullptr; }

bool CharAI::cabinWaiting() const {
    // A schedule is found by the same handler it was created with. The cast is there because
    // handler needs a non-const object; the customer is not changed. The next three queries work
    // the same way.
    return !clock()->schedulesOf(const_cast<CharAI*>(this)->handler<&CharAI::onCabinDelay>()).empty();
}

bool CharAI::queueWaiting() const {
    return !clock()->schedulesOf(const_cast<CharAI*>(this)->handler<&CharAI::onCabinQue>()).empty();
}

bool CharAI::lifeTimeRunning() const {
    return !clock()->schedulesOf(const_cast<CharAI*>(this)->handler<&CharAI::onLifeTime>()).empty();
}

bool CharAI::idleWaiting() const {
    return !clock()->schedulesOf(const_cast<CharAI*>(this)->handler<&CharAI::onIdleEnd>()).empty();
}

}  // namespace korvelo::floor
