/*
 * Provides triggers that tell their listeners when an interaction should start, by dispatching a
 * TriggerEvent from the shared fire method. One kind waits for a random delay on the game clock
 * and fires once; the other listens to a customer's movement events and fires each time one
 * matches its parameters. Both are set up in a static create, since their callbacks need a shared
 * pointer to the finished object, and both are stopped with kill.
 */
#include "floor/helpers/interactions/BaseTrigger.hpp"

#include <cmath>

#include "app/helpers/GameClock.hpp"
#include "data/db/datas/LayoutRecords.hpp"
#include "data/db/engine/Values.hpp"
#include "data/utils/Rnd.hpp"
#include "floor/events/TriggerEvent.hpp"
#include "floor/helpers/interactions/IInteractionCustomer.hpp"

namespace korvelo::floor {

namespace {

// The base accessors return references, so their default has to be an object that outlives the
// call.
const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

// A number is turned into its text; a missing value or one of another type gives an empty string.
std::string textParameter(const rt::Value& parameters, std::string_view key) {
    const auto& v = parameters[key];
    return v.isText() ? v.asText() : (v.isNumber() ? rt::numberToText(v.asNumber()) : std::string());
}

/// A bound given as a number or a numeric text; anything else reads 0.
double numberParameter(const rt::Value& parameters, std::string_view key) {
    const double n = db::toNumber(parameters[key]);
    return std::isnan(n) ? 0 : n;
}

// The four movement events a location trigger hears.
constexpr const char* kVisited = "visited";
constexpr const char* kLeft = "left";
constexpr const char* kEnteringStore = "enteringStore";
constexpr const char* kExitingStore = "exitingStore";

}  // namespace

// Null for an unknown kind, and for a location trigger without a customer, so the caller has to
// test the result.
std::shared_ptr<BaseTrigger> BaseTrigger::create(const std::string& kind,
                                                 const std::shared_ptr<IInteractionCustomer>& customer,
                                                 const rt::Value& parameters) {
    if (kind == TIME_TRIGGER) return TimeTrigger::create(parameters);
    if (kind == LOCATION_TRIGGER && customer) return LocationTrigger::create(customer, parameters);
    return nullptr;
}

const std::string& BaseTrigger::soundFX() const { return emptyText(); }
const std::string& BaseTrigger::voice() const { return emptyText(); }
const rt::Value& BaseTrigger::action() const {
    static const rt::Value none;
    return none;
}

void BaseTrigger::fire() {
    // A listener may release the last outside reference to the trigger during the dispatch; this
    // one keeps it alive until the dispatch returns.
    auto keep = shared_from_this();
    TriggerEvent e;
    dispatchEvent(e);
}

// --- TimeTrigger ---------------------------------------------------------------

TimeTrigger::TimeTrigger(Token, const rt::Value& parameters)
    : minDelay_(numberParameter(parameters, "minDelay")),
      maxDelay_(numberParameter(parameters, "maxDelay")),
      soundFX_(textParameter(parameters, "soundFX")) {}

std::shared_ptr<TimeTrigger> TimeTrigger::create(const rt::Value& parameters) {
    auto trigger = std::make_shared<TimeTrigger>(Token{}, parameters);
    trigger->delay_ = utils::Rnd::integer(trigger->minDelay_, trigger->maxDelay_);
    // Armed before the schedule is made, because onTime ignores calls while the trigger is not
    // armed.
    trigger->armed_ = true;
    // The drawn delay is multiplied by 1000 for the clock: 12 becomes 12000. Bounds that are
    // missing read as 0.
    app::GameClock::getInstance()->createSchedule(SCHEDULE, trigger->delay_ * 1000.0, trigger->callback(), {}, 1);
    return trigger;
}

// Used both to create and to delete the schedule, so that the clock gets the same method bound to
// the same object each time.
app::ScheduleCallback TimeTrigger::callback() {
    return app::ScheduleCallback::bind<&TimeTrigger::onTime>(std::static_pointer_cast<TimeTrigger>(shared_from_this()));
}

void TimeTrigger::onTime() {
    if (!armed_) return;
    // Cleared before firing, so a kill called by a listener finds nothing left to delete.
    armed_ = false;
    fire();
}

void TimeTrigger::kill() {
    if (!armed_) return;
    armed_ = false;
    app::GameClock::getInstance()->deleteSchedule(callback());
}

// --- LocationTrigger -----------------------------------------------------------

LocationTrigger::LocationTrigger(Token, const rt::Value& parameters)
    : soundFX_(textParameter(parameters, "soundFX")),
      voice_(textParameter(parameters, "voice")),
      activity_(textParameter(parameters, "activity")),
      where_(textParameter(parameters, "where")),
      action_(parameters["action"].isNullish() ? rt::Value() : parameters["action"]) {}

std::shared_ptr<LocationTrigger> LocationTrigger::create(const std::shared_ptr<IInteractionCustomer>& customer,
                                                         const rt::Value& parameters) {
    auto trigger = std::make_shared<LocationTrigger>(Token{}, parameters);
    auto events = customer->events();
    // Kept so that kill can find the dispatcher again. A customer without one still gets a
    // trigger, but no listener is attached to it.
    trigger->customerEvents_ = events;
    if (events) {
        std::weak_ptr<LocationTrigger> weak = trigger;
        // All four types are heard whatever the activity is; onCustomerEvent does the choosing.
        // The owner given here is what removeListenersOf matches in kill.
        for (const char* type : {kVisited, kLeft, kEnteringStore, kExitingStore})
            events->addEventListener(
                type,
                [weak](rt::Event& e) {
                    if (auto t = weak.lock()) t->onCustomerEvent(e);
                },
                {.owner = trigger.get(), .slot = "trigger"});
    }
    return trigger;
}

void LocationTrigger::onCustomerEvent(rt::Event& e) {
    if (e.type() != activity_) return;
    // Only these two events are tied to a place: with activity "left" and where "cabin", a row
    // whose containerType is "shelf" is ignored, as is an event without a row. For entering or
    // leaving the store, where_ plays no part.
    if (e.type() == kVisited || e.type() == kLeft) {
        auto row = e.data.recordAs<db::NavPathData>();
        if (!row || row->containerType != where_) return;
    }
    fire();
}

void LocationTrigger::kill() {
    // The dispatcher may be gone before the trigger, hence the lock. After the reset a second call
    // does nothing.
    if (auto events = customerEvents_.lock()) events->removeListenersOf(this);
    customerEvents_.reset();
}

}  // namespace korvelo::floor
