/*
 * Picks interaction rows from the database, turns them into Interaction objects for customers and
 * listens to the events these raise. A started interaction becomes the current one, locks the
 * camera and suspends the game clock; its end undoes this, and effect events change the customer
 * and the game model. Welcomes and notices fill a customer's primary place, requests the secondary
 * one. Events are passed on as copies to the dispatcher's own listeners after its state has been
 * updated. Listeners must be attached before an interaction is initialised, or its first events
 * would be missed.
 */
#include "floor/controllers/InteractionsController.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/engine/DBTableScheme.hpp"
#include "data/db/engine/Values.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/utils/ArrayUtils.hpp"
#include "data/utils/Rnd.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/events/InteractionEvent.hpp"
#include "floor/helpers/interactions/IInteractionCustomer.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "floor/models/char/CharAI.hpp"
#include "media/sound/SoundController.hpp"
#include "runtime/Trace.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/interfaces/IInteractionLock.hpp"
#include "scene/models/layout/BaseScene.hpp"

namespace korvelo::floor {

namespace {

// Held weakly, so the stage can be destroyed elsewhere; stage() then gives null.
std::weak_ptr<rt::Stage>& stageSlot() {
    static std::weak_ptr<rt::Stage> stage;
    return stage;
}

/// The channels a request ducks, with their lowered masters.
struct Ducked {
    const char* channel;
    double master;
};
// Both duck and clear run over this table, so a channel added here is lowered, raised and reset
// alike.
constexpr Ducked kDucked[] = {{"musics", InteractionsController::MUSIC_DUCKED},
                              {"environmentFX", InteractionsController::AMBIENCE_DUCKED},
                              {"fx1", InteractionsController::FX1_DUCKED}};

/// The rows of `Interactions` (none without the table).
std::vector<std::shared_ptr<db::InteractionData>> interactionRows() {
    std::vector<std::shared_ptr<db::InteractionData>> rows;
    if (auto table = db::DataBase::table("Interactions"))
        for (const auto& row : table->rows()->items)
            if (auto r = row.recordAs<db::InteractionData>()) rows.push_back(std::move(r));
    return rows;
}

/// A uniform pick among the rows of a type (null for none).
rt::Value randomOfType(std::string_view type) {
    // Picks by type alone: the enabled flag and the difficulty range that limit requests are not
    // looked at here.
    auto list = rt::Value::list();
    for (auto& row : interactionRows())
        if (row->interactionType == type) list.asList()->items.emplace_back(row);
    return utils::ArrayUtils::rnd(list);
}

/// The scene framework's interaction lock, answered by the dispatcher.
class DispatcherLock final : public scene::IInteractionLock {
public:
    [[nodiscard]] bool interactionInProgress() const override {
        return InteractionsController::interactionInProgress();
    }
};

}  // namespace

InteractionsController::InteractionsController() { throw std::logic_error(SINGLETON_ERROR); }
InteractionsController::InteractionsController(Token) {}
InteractionsController::~InteractionsController() = default;

const std::shared_ptr<InteractionsController>& InteractionsController::instance() {
    static const std::shared_ptr<InteractionsController> dispatcher = std::make_shared<InteractionsController>(Token{});
    return dispatcher;
}

bool InteractionsController::interactionInProgress() {
    const auto& current = instance()->current_;
    // A killed interaction may still be stored as the current one, so its state is asked as well.
    return current && !current->killed();
}

void InteractionsController::install() {
    CharController::setInteractionDispatcher(instance());
    // The static pointer keeps the lock alive for the run. It holds no state and asks the
    // dispatcher each time.
    static const auto lock = std::make_shared<DispatcherLock>();
    scene::IInteractionLock::install(lock);
}

void InteractionsController::setStage(const std::shared_ptr<rt::Stage>& stage) { stageSlot() = stage; }
std::shared_ptr<rt::Stage> InteractionsController::stage() { return stageSlot().lock(); }

void InteractionsController::clear() {
    auto& self = *instance();
    self.current_.reset();
    self.handedOut_.clear();
    for (const auto& d : kDucked) {
        auto channel = SoundController::getInstance(d.channel);
        // A fade still running would overwrite the master set on the next line, so it is stopped
        // first.
        rt::Tween::killTweensOf(channel, {"master"});
        channel->setMaster(1);
    }
}

void InteractionsController::muteInteraction(const std::shared_ptr<Interaction>& interaction) {
    // Sets only the current interaction; camera, clock and sound stay as they are. Passing null
    // means that none is in progress.
    current_ = interaction;
}

// --- handing out -----------------------------------------------------------------

std::shared_ptr<Interaction> InteractionsController::make(const std::shared_ptr<IInteractionCustomer>& customer,
                                                          const rt::Value& row, bool followUp) {
    // A null pick, as from an empty list, has no record and ends here, so callers must expect
    // null.
    auto record = row.recordAs<db::InteractionData>();
    if (!record) return nullptr;
    auto interaction = Interaction::create(customer, record);
    // Listening starts before the caller runs init, so events raised there are already heard.
    hear(interaction, followUp);
    return interaction;
}

// Gives the customer at most one request and one welcome. The request depends on the interaction
// rate and on candidates within the difficulty range; the welcome is tried in either case.
void InteractionsController::createInteraction(const std::shared_ptr<IInteractionCustomer>& customer,
                                               bool hasSecondary) {
    if (!customer) return;
    auto candidates = rt::Value::list();
    for (auto& row : interactionRows())
        if (row->enabled && row->difficulty >= minDifficulty_ && row->difficulty <= maxDifficulty_ &&
            (row->interactionType == Interaction::MAIN || row->interactionType == Interaction::MAIN2))
            candidates.asList()->items.emplace_back(row);

    // The candidates must not be empty: the draw below then yields a real row, and neither the
    // record lookup nor main can be null.
    if (hasSecondary && utils::Rnd::boolean(interactionRate_) && !candidates.asList()->items.empty()) {
        auto handed = [this](const rt::Value& row) {
            const int id = row.recordAs<db::InteractionData>()->interactionId;
            return std::find(handedOut_.begin(), handedOut_.end(), id) != handedOut_.end();
        };
        rt::Value drawn = utils::ArrayUtils::rnd(candidates);
        // Bounds the redraws, as every candidate may have been handed out already. With three ids
        // the limit is 20 draws in all, after which a repeat is accepted; with none or one the
        // first draw stands.
        const int limit = (static_cast<int>(handedOut_.size()) - 1) * 10;
        for (int draws = 1; handed(drawn) && draws < limit; ++draws) drawn = utils::ArrayUtils::rnd(candidates);
        auto main = make(customer, drawn, true);
        // Attached before init, so that whatever init sets off finds the request already with its
        // customer.
        customer->setSecondaryInteraction(main);
        const int id = main->interactionId();
        main->init();
        // Each id is kept once, because the list's size sets the redraw limit above.
        if (std::find(handedOut_.begin(), handedOut_.end(), id) == handedOut_.end()) handedOut_.push_back(id);
    }

    // Null when there is no welcome row; the customer's primary place is then left untouched.
    if (auto welcome = make(customer, randomOfType(Interaction::WELCOME), false)) {
        customer->setPrimaryInteraction(welcome);
        welcome->init();
    }
}

void InteractionsController::createInteraction(const std::shared_ptr<CharAI>& customer) {
    // The cast selects the general overload. Passing the CharAI pointer itself would call this
    // function again without end.
    createInteraction(std::static_pointer_cast<IInteractionCustomer>(customer));
}

void InteractionsController::activateInteraction(const std::shared_ptr<IInteractionCustomer>& customer,
                                                 int interactionId) {
    if (!customer) return;
    rt::Value row;
    if (auto table = db::DataBase::table("Interactions"))
        row = table->findBy(rt::Value::object({{"interactionId", interactionId}}));
    // Checked before anything is changed, so an unknown id leaves the customer's present request
    // in place.
    if (!row.recordAs<db::InteractionData>()) {
        rt::trace("[InteractionsController] no interaction", interactionId, "to activate");
        return;
    }
    // The replaced request is cut off first, so its later events cannot act on the customer's
    // exclamation mark, the clock or the camera through this dispatcher.
    if (auto old = customer->secondaryInteraction()) stopHearing(old);
    auto next = make(customer, row, true);
    customer->setSecondaryInteraction(next);
    next->init();
}

void InteractionsController::giveNotice(const std::shared_ptr<IInteractionCustomer>& customer) {
    auto notice = make(customer, randomOfType(Interaction::NOTICE), false);
    // Also stored when null: without notice rows the customer's primary place is emptied.
    customer->setPrimaryInteraction(notice);
    if (notice) notice->init();
}

void InteractionsController::killAllInteractions(const std::vector<std::shared_ptr<IInteractionCustomer>>& customers) {
    for (const auto& customer : customers) {
        if (!customer || !customer->hasInteraction()) continue;
        auto primary = customer->primaryInteraction();
        auto secondary = customer->secondaryInteraction();
        // A customer in the running interaction is passed over entirely, so its other interaction
        // stays active too.
        if ((primary && primary == current_) || (secondary && secondary == current_)) continue;
        if (primary) primary->deactivate();
        if (secondary) secondary->deactivate();
    }
}

void InteractionsController::killAllInteractions() {
    const auto& live = CharController::instance()->charAIs();
    // The copy converts the pointers and keeps the loop independent of changes to the live list.
    killAllInteractions(std::vector<std::shared_ptr<IInteractionCustomer>>(live.begin(), live.end()));
}

// --- hearing -----------------------------------------------------------------------

void InteractionsController::hear(const std::shared_ptr<Interaction>& interaction, bool followUp) {
    // The listeners hold the dispatcher weakly, so an interaction does not keep it alive.
    // shared_from_this needs an instance owned by a shared pointer, which instance() provides.
    std::weak_ptr<InteractionsController> weak =
        std::static_pointer_cast<InteractionsController>(shared_from_this());
    auto on = [&](const char* type, void (InteractionsController::*handler)(InteractionEvent&)) {
        interaction->addEventListener(
            type,
            [weak, handler](rt::Event& e) {
                auto self = weak.lock();
                auto* ie = dynamic_cast<InteractionEvent*>(&e);
                // An event of another class, or one without its interaction, is dropped here, so
                // the handlers may use e.interaction unchecked.
                if (self && ie && ie->interaction) ((*self).*handler)(*ie);
            },
            {.priority = LISTENER_PRIORITY, .owner = this, .slot = "dispatcher"});
    };
    on(InteractionEvent::ON_ACTIVATED, &InteractionsController::onActivated);
    on(InteractionEvent::ON_STARTED, &InteractionsController::onStarted);
    on(InteractionEvent::ON_COMPLETED, &InteractionsController::onEnded);
    on(InteractionEvent::ON_SWAPED, &InteractionsController::onEnded);
    on(InteractionEvent::ON_FAIL, &InteractionsController::onEnded);
    on(InteractionEvent::ON_EFFECT, &InteractionsController::onEffect);
    // Requests ask for this; welcomes and notices are made without it.
    if (followUp) on(InteractionEvent::FOLLOW_UP, &InteractionsController::passOn);
}

void InteractionsController::stopHearing(const std::shared_ptr<Interaction>& interaction) {
    // Matches the owner given when the listeners were added, so other parties' listeners on the
    // interaction stay.
    interaction->removeListenersOf(this);
}

void InteractionsController::passOn(InteractionEvent& e) {
    if (!hasEventListener(e.type())) return;
    // The original is still being dispatched by the interaction, so a separate event is sent from
    // here.
    auto copy = e.clone();
    dispatchEvent(*copy);
}

void InteractionsController::onActivated(InteractionEvent& e) {
    const auto& i = e.interaction;
    if (!i->isWelcomeOrNotice())
        if (auto customer = i->charAI()) customer->setExclamation(true);
    passOn(e);
}

void InteractionsController::onStarted(InteractionEvent& e) {
    const auto& i = e.interaction;
    // Set first, so anything the following steps set off already sees an interaction in progress.
    current_ = i;
    lockCamera(true);
    // Only requests lower the sound, clear the exclamation mark and count; a welcome or notice
    // just holds the camera and the clock.
    if (!i->isWelcomeOrNotice()) {
        duck(true);
        if (auto customer = i->charAI()) customer->setExclamation(false);
        auto model = app::GameModel::instance();
        model->setInteractionCount(model->interactionCount() + 1);
    }
    app::GameClock::getInstance()->suspend();
    passOn(e);
}

// Serves completion, swap and failure alike. A swap keeps the current interaction, the suspended
// clock and the camera lock; the other two endings let the clock run again.
void InteractionsController::onEnded(InteractionEvent& e) {
    // A copy, not a reference: current_ and the customer may let go of the interaction below, and
    // it is still needed for the kill at the end.
    const auto i = e.interaction;
    const bool completed = e.type() == InteractionEvent::ON_COMPLETED;
    const bool swapped = e.type() == InteractionEvent::ON_SWAPED;
    const bool transient = i->isWelcomeOrNotice();
    // Worked out before current_ is cleared, since the camera step further down needs the answer.
    const bool released = !swapped && current_ == i;
    if (released) current_.reset();
    // Done early, so events raised by the later kill do not come back into this handler.
    stopHearing(i);
    auto customer = i->charAI();
    if (transient) {
        // An ended welcome or notice is replaced by a fresh notice straight away, so the primary
        // place is refilled as long as notice rows exist.
        if (customer) giveNotice(customer);
    } else {
        if (completed) duck(false);
        if (customer) customer->setExclamation(false);
    }
    if (!swapped) app::GameClock::getInstance()->unsuspend();
    // A request missed in its close-up never started, but a pop-up closed
    // meanwhile left the camera to it.
    if (completed || released) lockCamera(false);
    passOn(e);
    // Last of all, so listeners that receive the passed-on event still meet the interaction before
    // it is killed.
    if (transient) i->kill();
}

// Applies a set of named number changes. Satisfaction and score have rules of their own and are
// matched first; other keys are added to the model's measure of that name, and unknown keys or
// values that are not numbers are ignored.
void InteractionsController::onEffect(InteractionEvent& e) {
    const auto& i = e.interaction;
    if (!e.data.isObject()) return;
    auto customer = i->charAI();
    auto model = app::GameModel::instance();
    for (const auto& [key, value] : e.data.asObject()->entries()) {
        if (!value.isNumber()) continue;
        const double d = value.asNumber();
        if (key == "satisfaction") {
            if (customer) customer->setSatisfaction(customer->satisfaction() + d);
            // The satisfactions the current step offers, through its options
            // or their criterion rows.
            double sum = 0;
            int n = 0;
            auto take = [&](const rt::Value& effects) {
                if (const auto& s = effects["satisfaction"]; s.isNumber()) {
                    sum += s.asNumber();
                    ++n;
                }
            };
            const auto options = i->stepOptions();
            for (const auto& item : options->items) {
                auto option = item.recordAs<db::StepOptionData>();
                if (!option) continue;
                // An option with criteria offers one value per criterion row, and its own effects
                // are then not counted.
                if (option->hasCriteria) {
                    const auto criterias = option->optionCriterias();
                    for (const auto& c : criterias->items)
                        if (auto row = c.recordAs<db::OptionCriteriaData>()) take(row->effects);
                } else {
                    take(option->effects);
                }
            }
            // Without offered values there is no mean, so the model is left alone, though the
            // customer's own satisfaction has already changed.
            if (n == 0) continue;
            const double mean = sum / n;
            model->setSatisfaction(model->satisfaction() + d);
            // The cumulative value grows by the average on offer, as a yardstick for the choice
            // made. With offers of 10, 4 and -2 the mean is 4: choosing 10 adds 10 to the
            // satisfaction and 4 here.
            model->setCumulativeSatisfaction(model->cumulativeSatisfaction() + mean);
            // Compares the values just updated, so the yardstick is raised whenever the
            // satisfaction has overtaken it.
            if (model->cumulativeSatisfaction() < model->satisfaction())
                model->setCumulativeSatisfaction(model->satisfaction());
            // The same bookkeeping again, kept in the model's separate pair of interaction values.
            model->setInteractionSat(model->interactionSat() + d);
            model->setInteractionCumulativeSat(model->interactionCumulativeSat() + mean);
            if (model->interactionCumulativeSat() < model->interactionSat())
                model->setInteractionCumulativeSat(model->interactionSat());
        } else if (key == "score") {
            // Half the score is fixed and the other half grows with the smile; adding 0.5 before
            // the floor rounds to the nearest whole number. For d = 10, smile 0 gives 5, 50 gives
            // 8 (from 7.5) and 100 gives 10.
            model->setScore(model->score() + std::floor(d / 2 + d * model->smile() / 200 + 0.5));
        } else if (app::GameModel::hasMeasure(key)) {
            model->setMeasure(key, db::toNumber(model->measure(key)) + d);
        }
    }
}

// --- sound and camera ---------------------------------------------------------------

void InteractionsController::lockCamera(bool lock) {
    auto scene = scene::SceneController::currentScene();
    // Without a current scene or its camera there is nothing to lock, and the call has no effect.
    if (!scene) return;
    if (const auto& camera = scene->cameraController()) camera->setLock(lock);
}

void InteractionsController::duck(bool down) {
    // Fades each channel to its own lowered master, or back to 1 for all of them, which is also
    // the value clear() sets.
    for (const auto& d : kDucked)
        rt::Tween::to(SoundController::getInstance(d.channel), DUCK_SECONDS, {{"master", down ? d.master : 1.0}},
                      {.ease = rt::Ease::linear()});
}

}  // namespace korvelo::floor
