/*
 * Carries one interaction from its trigger to its last step. init arms the trigger, onTrigger
 * starts the waiting and its countdown, and start enters processStep, which goes through playVoice
 * and afterVoice to a mini-game or straight to endingPhase; a jump there leads back to
 * processStep. Clips and pop-ups finish later, so their callbacks compare the run number run_ with
 * the one they were made under. Listeners run synchronously inside raise and may kill the
 * interaction or change its step, so methods hold a shared pointer to themselves and test killed_
 * again after raising.
 */
#include "floor/helpers/interactions/Interaction.hpp"

#include <cmath>
#include <utility>

#include "app/controllers/ModalController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "app/utils/AppParams.hpp"
#include "app/utils/MiniGameRegistry.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/engine/DBTableScheme.hpp"
#include "data/db/engine/Values.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/utils/ArrayUtils.hpp"
#include "data/utils/Rnd.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/events/InteractionEvent.hpp"
#include "floor/events/TriggerEvent.hpp"
#include "floor/helpers/interactions/BaseTrigger.hpp"
#include "floor/helpers/interactions/IInteractionCustomer.hpp"
#include "media/sound/AdvencedSound.hpp"
#include "media/sound/SoundController.hpp"
#include "media/sound/Voices.hpp"
#include "minigames/MiniGameEvents.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"

namespace korvelo::floor {

namespace {

// Compares without regard to ASCII case, so "END" and "end" both match "End".
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can give.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

/// The arguments of an action: its list, or a lone value as a list of one.
rt::Value argumentList(const rt::Value& args) {
    // A list passes through unchanged, so an action that takes several arguments gets them as its
    // items; 2 becomes [2], and null becomes an empty list.
    if (args.isList()) return args;
    if (args.isNullish()) return rt::Value::list();
    return rt::Value::list({args});
}

// The arguments must already be a list, which argumentList ensures for the actions run here. An
// empty list and a null first item both give the fallback.
rt::Value firstArgument(const rt::Value& args, rt::Value fallback) {
    const auto& list = args.asList()->items;
    return list.empty() || list.front().isNullish() ? std::move(fallback) : list.front();
}

// Null when the table cannot be had or no row is found; processStep then treats the missing step
// as the end of the interaction.
std::shared_ptr<db::InteractionStepData> stepById(const rt::Value& id) {
    auto steps = db::DataBase::table("InteractionSteps");
    if (!steps) return nullptr;
    return steps->findBy(rt::Value::object({{"stepId", id}})).recordAs<db::InteractionStepData>();
}

}  // namespace

// Only stores its arguments. The trigger is left to init because self() needs a shared_ptr that
// already owns the object, which is not the case during construction.
Interaction::Interaction(Token, const std::shared_ptr<IInteractionCustomer>& customer,
                         std::shared_ptr<db::InteractionData> row)
    : customer_(customer), row_(std::move(row)) {}

Interaction::~Interaction() = default;

std::shared_ptr<Interaction> Interaction::create(const std::shared_ptr<IInteractionCustomer>& customer,
                                                 std::shared_ptr<db::InteractionData> row) {
    return std::make_shared<Interaction>(Token{}, customer, std::move(row));
}

// Valid only while a shared_ptr owns the interaction, so it must not be used in the constructor or
// the destructor.
std::shared_ptr<Interaction> Interaction::self() {
    return std::static_pointer_cast<Interaction>(shared_from_this());
}

// The static empty string keeps the returned reference valid when there is no row, as after kill.
// Otherwise the reference points into the row, so copy the text if it must outlive a call that can
// kill the interaction.
const std::string& Interaction::name() const {
    static const std::string none;
    return row_ ? row_->interactionName : none;
}

const std::string& Interaction::type() const {
    static const std::string none;
    return row_ ? row_->interactionType : none;
}

bool Interaction::isWelcomeOrNotice() const { return type() == WELCOME || type() == NOTICE; }

std::int32_t Interaction::interactionId() const { return row_ ? row_->interactionId : 0; }

std::shared_ptr<rt::List> Interaction::stepOptions() const {
    return currentStep_ ? currentStep_->stepOptions() : std::make_shared<rt::List>();
}

// The killed_ test is what silences a killed interaction, so callers may raise several events in a
// row without checking between them. They must still check before touching row_ or the step, which
// kill releases.
void Interaction::raise(const char* type, rt::Value data) {
    if (killed_ || !hasEventListener(type)) return;
    InteractionEvent e(type, self(), std::move(data));
    dispatchEvent(e);
}

// --- trigger and waiting ---------------------------------------------------------

void Interaction::init() {
    if (killed_ || !row_) return;
    const rt::Value& parameters = row_->triggerParameters;
    trigger_ = BaseTrigger::create(row_->trigger, customer_.lock(), parameters);
    if (trigger_) {
        // The trigger is owned by this interaction, so its listener holds only a weak pointer; a
        // strong one would form a cycle and keep both alive.
        std::weak_ptr<Interaction> weak = self();
        trigger_->addEventListener(TriggerEvent::ACTIVETED, [weak](rt::Event&) {
            if (auto i = weak.lock()) i->onTrigger();
        });
    } else if (row_->trigger == BaseTrigger::INITIAL) {
        onTrigger();
    }
}

// A location trigger can fire repeatedly, so firings that come while the interaction waits or
// after it has ended are dropped here. Otherwise a second visit would draw a new countdown and
// open a second log entry.
void Interaction::onTrigger() {
    auto keep = self();
    auto customer = customer_.lock();
    if (killed_ || active_ || completed_ || !customer) return;
    if (!app::GameClock::State(app::GameClock::RUNNING) && customer->marked4Exit()) return;

    fail_ = completed_ = false;
    active_ = true;
    const rt::Value& parameters = row_->triggerParameters;
    if (parameters.isObject() && parameters.asObject()->has("effects"))
        raise(InteractionEvent::ON_EFFECT, parameters["effects"]);
    if (row_->lifeTime.isObject()) startCountdown();
    // Opened before "onActivated" goes out, so listeners of that event can already read
    // interactionEntry().
    entry_ = app::GameModel::instance()->newInteractionEntry(customer->resourceIndex(), row_->interactionId);
    raise(InteractionEvent::ON_ACTIVATED);
    if (killed_) return;

    // The trigger may be dropped by a listener above; read it while it lasts.
    if (auto trigger = trigger_) {
        if (!trigger->soundFX().empty()) SoundController::fx(trigger->soundFX(), 0, TRIGGER_FX_CHANNEL);
        if (!trigger->voice().empty()) playVoice(trigger->voice(), nullptr);
        rt::Value actions = trigger->action();
        if (!actions.isNullish()) {
            // The trigger's action set has no step between its two phases, so they run back to
            // back: sound effects first, then everything else.
            runActions(actions, Phase::Before);
            runActions(actions, Phase::After);
        }
    }
    if (!killed_ && !isWelcomeOrNotice()) SoundController::fx(TRIGGERED_FX);
}

// Creating and deleting the schedule both take their callback from here, so that the two always
// name the same method on the same object.
app::ScheduleCallback Interaction::countdownCallback() {
    return app::ScheduleCallback::bind<&Interaction::onRepercussion>(self());
}

void Interaction::startCountdown() {
    const rt::Value& life = row_->lifeTime;
    // Without a repercussion nothing is drawn: lifetime_ stays as it was and the interaction waits
    // with no time limit.
    if (life["repercussion"].isNullish()) return;
    // A bound that does not read as a number counts as 0, so NaN never reaches the random draw.
    auto bound = [&](std::string_view key) {
        const double n = db::toNumber(life[key]);
        return std::isnan(n) ? 0.0 : n;
    };
    lifetime_ = utils::Rnd::integer(bound("minDelay"), bound("maxDelay"));
    repercussionSum_ = 0;
    hasRepercussionSum_ = false;
    if (lifetime_ <= 0) return;  // a schedule of no runs: never times out
    countdown_ = true;
    // The lifetime in seconds is also the number of runs, as the period is one second: a lifetime
    // of 30 gives 30 calls, and the one with 30 seconds elapsed is the miss. The single argument
    // is what onRepercussion reads as elapsed milliseconds.
    app::GameClock::getInstance()->createSchedule(REPERCUSSION_SCHEDULE, REPERCUSSION_PERIOD, countdownCallback(),
                                                  {rt::Value("{elapsed}")}, lifetime_);
}

// May be called repeatedly: countdown_ lets only the first call after a start reach the clock.
// onRepercussion tests the same flag, so a call arriving after the drop does nothing.
void Interaction::dropCountdown() {
    if (!countdown_) return;
    countdown_ = false;
    app::GameClock::getInstance()->deleteSchedule(countdownCallback());
}

void Interaction::onRepercussion(const app::ScheduleArgs& args) {
    if (killed_ || !countdown_) return;
    auto keep = self();
    const double elapsed = args.empty() ? 0 : db::toNumber(args.front());
    // Rounds to the nearest second, so a call slightly off the beat still counts right: 4016 ms
    // gives 4, and 2980 ms gives 3 where truncation would give 2. With a lifetime of 10, a
    // welcome's counter shows 6 at 4 seconds.
    const int s = static_cast<int>(std::lround(elapsed / REPERCUSSION_PERIOD));
    // Taken as a value of its own because a listener of the events below may kill the interaction
    // and release the row.
    const rt::Value repercussion = row_->lifeTime["repercussion"];
    raise(InteractionEvent::ON_REPERCUSSION, repercussion);
    raise(InteractionEvent::ON_EFFECT, repercussion);
    if (killed_) return;
    // Only a numeric satisfaction is summed. The flag records that there was one, so missed can
    // tell a sum of 0 from no sum at all.
    if (const auto& sat = repercussion["satisfaction"]; sat.isNumber()) {
        repercussionSum_ += sat.asNumber();
        hasRepercussionSum_ = true;
    }
    auto customer = customer_.lock();
    if (type() == WELCOME && customer) customer->setCounter(lifetime_ - s);
    if (s >= lifetime_) missed();
}

void Interaction::missed() {
    auto keep = self();
    // Read now: the dispatcher kills an ended welcome inside "onFail".
    const bool welcome = type() == WELCOME;
    auto model = app::GameModel::instance();
    // The cumulative figure grows by the size of the change whatever its sign, while satisfaction
    // itself moves with the sign. Thirty calls of -2 give a sum of -60: cumulative rises by 60 and
    // satisfaction falls by 60.
    if (hasRepercussionSum_ && !welcome) {
        model->setCumulativeSatisfaction(model->cumulativeSatisfaction() + std::abs(repercussionSum_));
        model->setSatisfaction(model->satisfaction() + repercussionSum_);
    }
    repercussionSum_ = 0;

    const rt::Value& followup = row_->lifeTime["followup"];
    if (followup.isText() && !followup.asText().empty()) {
        if (auto warnings = db::DataBase::table("ManagerWarnings")) {
            auto warning = warnings->findBy(rt::Value::object({{"name", followup}})).recordAs<db::ManagerWarningData>();
            if (warning) {
                raise(InteractionEvent::ON_EFFECT, warning->effects);
                raise(InteractionEvent::FOLLOW_UP, rt::Value(warning));
            }
        }
    }
    if (killed_) return;
    dropCountdown();
    // Set before "onFail" so that its listeners already see isFail() and isCompleted() as true,
    // and onTrigger refuses to fire again.
    fail_ = completed_ = true;
    if (auto customer = customer_.lock()) customer->setCounter(0);
    raise(InteractionEvent::ON_FAIL);
    if (!welcome) SoundController::fx(MISSED_FX);
    deactivate(InteractionEvent::MISSED);
}

void Interaction::deactivate() { deactivate(InteractionEvent::TIME_UP); }

// The shared path for every way waiting ends; the reason travels as the event's data. It does not
// set completed_, because start also passes through here before the steps run. The trigger is
// killed, so it cannot bring the interaction back to waiting.
void Interaction::deactivate(const char* reason) {
    auto keep = self();
    active_ = false;
    if (trigger_) trigger_->kill();
    dropCountdown();
    if (auto customer = customer_.lock()) customer->setCounter(0);
    raise(InteractionEvent::ON_DEACTIVATED, rt::Value(reason));
}

void Interaction::kill() {
    if (killed_) return;
    auto keep = self();
    // Must come before killed_ is set, since raise is silent afterwards and "onDeactivated" with
    // the killed reason would be lost.
    deactivate(InteractionEvent::KILLED);
    killed_ = true;
    if (trigger_) trigger_->kill();
    // Both pop-up listeners were added with this object as owner, so this takes them off together
    // and a pop-up that outlives the interaction no longer calls it.
    if (miniGame_) miniGame_->display()->removeListenersOf(this);
    miniGame_.reset();
    customer_.reset();
    trigger_.reset();
    currentStep_.reset();
    row_.reset();
    ++run_;
}

// --- running -------------------------------------------------------------------

void Interaction::start() {
    if (killed_) return;
    auto keep = self();
    // Ends the waiting first, so the countdown cannot report a miss while the steps run.
    deactivate(InteractionEvent::STARTED);
    raise(InteractionEvent::ON_STARTED);
    if (killed_) return;
    currentStep_ = row_->firstStep();
    processStep();
}

void Interaction::complete() {
    completed_ = true;
    raise(InteractionEvent::ON_COMPLETED);
}

// Binds the callback to the present value of run_. If a clip was started in run 3 and a jump has
// since begun run 4, the clip's end finds 3 != 4 and does nothing. The weak pointer keeps a
// pending callback from prolonging the interaction's life.
std::function<void()> Interaction::continuation(void (Interaction::*next)()) {
    std::weak_ptr<Interaction> weak = self();
    return [weak, run = run_, next] {
        auto i = weak.lock();
        if (!i || i->killed_ || i->run_ != run || i->customer_.expired()) return;
        ((*i).*next)();
    };
}

void Interaction::processStep() {
    if (killed_) return;
    auto keep = self();
    // A jump made while another interaction is in progress, or none is, changes currentStep_ but
    // goes no further than this line.
    if (InteractionsController::instance()->currentInteraction().get() != this) return;
    dropCountdown();
    // Must precede any continuation made for this step, as continuation copies the number;
    // callbacks of the previous step become void here.
    ++run_;
    miniGame_.reset();
    if (!currentStep_) {
        // A next or jump step the content does not have: the interaction ends
        // rather than holding the game's lock.
        rt::trace("[Interaction]", name(), "has no step to go on with; completed");
        complete();
        return;
    }
    // Holding the step keeps `parameters` and `dialogue` valid even if a listener kills the
    // interaction or replaces currentStep_.
    const auto step = currentStep_;
    const rt::Value& parameters = step->stepParameters;
    runActions(parameters["action"], Phase::Before);
    if (killed_ || currentStep_ != step) return;

    const rt::Value& dialogue = parameters["dialogueInterface"];
    if (dialogue.isList() && !dialogue.asList()->items.empty()) {
        rt::Value garment;
        // The second item is a garment query. Without one the event's garment is null; with one it
        // is a random matching row, or an empty list when nothing matches, so the draw is never
        // made from an empty list.
        if (dialogue.asList()->items.size() > 1 && !dialogue.at(1).isNullish()) {
            auto garments = db::DataBase::table("Garments");
            rt::Value matching = garments ? garments->findAllBy(dialogue.at(1)) : rt::Value::list();
            garment = matching.isList() && matching.asList()->items.empty() ? rt::Value::list()
                                                                            : utils::ArrayUtils::rnd(matching);
        }
        raise(InteractionEvent::SHOW_DIALOGUE,
              rt::Value::object({{"type", dialogue.at(0)}, {"text", step->customerDialogue}, {"garment", garment}}));
        if (killed_) return;
    }
    if (auto emotions = db::DataBase::table("Emotions")) {
        auto emotion = emotions->findBy(rt::Value::object({{"emotionId", step->customerEmotionId}}))
                           .recordAs<db::EmotionData>();
        auto customer = customer_.lock();
        if (emotion && customer) customer->setEmotion(emotion);
    }
    // afterVoice runs when the clip ends, or directly when the step has no voice file.
    if (!step->voiceFile.empty())
        playVoice(step->voiceFile, continuation(&Interaction::afterVoice));
    else
        afterVoice();
}

void Interaction::playVoice(const std::string& key, std::function<void()> then) {
    auto current = InteractionsController::instance()->currentInteraction();
    // Returns without calling `then`, unlike the case of a clip that cannot be had. With no
    // interaction in progress the clip is still spoken, which lets a waiting interaction's trigger
    // voice be heard.
    if (current && current.get() != this) return;
    auto customer = customer_.lock();
    if (!customer) return;
    customer->setAnimState("talking");
    auto sound = Voices::speak(customer->voicePrefix(), key);
    if (!sound) {
        customer->setAnimState("idle");
        if (then) then();
        return;
    }
    // The sound's listener must not keep the customer alive after the customer has left, hence the
    // weak pointer.
    std::weak_ptr<IInteractionCustomer> weakCustomer = customer;
    sound->once(AdvencedSound::COMPLETED, [weakCustomer, then = std::move(then)](rt::Event&) {
        if (auto c = weakCustomer.lock()) c->setAnimState("idle");
        if (then) then();
    });
}

void Interaction::afterVoice() {
    auto popUpClass = app::MiniGameRegistry::find(currentStep_->miniGame);
    // Without a stage the mini-game is skipped and the step goes on to its ending phase, so the
    // interaction does not stall.
    if (popUpClass && InteractionsController::stage()) {
        openMiniGame(*popUpClass);
        return;
    }
    if (popUpClass) rt::trace("[Interaction] no stage to open", currentStep_->miniGame, "on");
    endingPhase();
}

void Interaction::openMiniGame(const app::ModalClass& popUpClass) {
    auto popUp = app::ModalController::createModal(InteractionsController::stage(), popUpClass,
                                                   app::AppParams::MODAL_MINIGAMES, true,
                                                   app::ModalController::KILL_GROUP, "", 0);
    miniGame_ = popUp;
    // Reset for each pop-up, because onMiniGameEnd accepts only the first end event after this.
    miniGameEnded_ = false;
    auto view = popUp->display();
    std::weak_ptr<Interaction> weak = self();
    view->addEventListener(
        minigames::MiniGameEvents::GAME_END,
        [weak, run = run_](rt::Event& e) {
            auto i = weak.lock();
            if (i && !i->killed_ && i->run_ == run) i->onMiniGameEnd(e);
        },
        {.owner = this, .slot = "miniGameEnd"});
    // Heard once, by hand: the modal manager disposes the pop-up before its
    // other listeners hear "modalClosed", and a once listener removed by
    // that dispose would be skipped.
    auto closed = continuation(&Interaction::endingPhase);
    // Shared through a pointer so that any copies of the callback see the same flag, and
    // endingPhase runs at most once per pop-up.
    auto heard = std::make_shared<bool>(false);
    view->addEventListener(
        "modalClosed",
        [closed, heard](rt::Event&) {
            if (*heard) return;
            *heard = true;
            closed();
        },
        {.owner = this, .slot = "modalClosed"});
    // Listening first: a game with nothing to play ends inside setData.
    popUp->setData(currentStep_->miniGameParameters);
}

void Interaction::onMiniGameEnd(rt::Event& e) {
    if (miniGameEnded_ || !miniGame_) return;
    miniGameEnded_ = true;
    auto popUp = miniGame_;
    const auto step = currentStep_;
    // Only this game's result is logged and has its effects raised. The result arrives as JSON
    // text, and text that does not parse to an object is traced and dropped; the pop-up closes
    // either way.
    if (step && step->miniGame == PROCEDURE_GAME) {
        auto* end = dynamic_cast<minigames::MiniGameEvents*>(&e);
        if (end && !end->result.empty()) {
            rt::Value result = rt::parseJsonOr(end->result, rt::Value());
            if (result.isObject()) {
                rt::Value data = app::GameModel::instance()->newMiniGameEntry(PROCEDURE_GAME_ID);
                data.asObject()->set("result", result);
                data.asObject()->set("parameters", step->miniGameParameters);
                raise(InteractionEvent::ON_EFFECT, result["effects"]);
            } else {
                rt::trace("[Interaction] unreadable mini-game result", end->result);
            }
        }
    }
    // Ending the game only starts the pop-up's exit transition. The step continues from the
    // "modalClosed" listener, not from here.
    if (auto out = popUp->transitonOut()) out->restart();
}

void Interaction::endingPhase() {
    const auto step = currentStep_;
    if (!step) return;
    miniGame_.reset();
    const rt::Value& parameters = step->stepParameters;
    showOptionsInterface(parameters["optionsInterface"]);
    // Offering options raises an event, and a listener may kill the interaction or move it to
    // another step; the rest of this step must then not run.
    if (killed_ || currentStep_ != step) return;
    if (!step->challangeQuestion.empty()) raise(InteractionEvent::SHOW_CHALLANCE_QUESTION, step->challangeQuestion);
    if (killed_) return;
    const rt::Value& type = parameters["type"];
    // Completion comes before the after-actions, so those of an "End" step run with isCompleted()
    // already true, unless a listener of "onCompleted" kills the interaction.
    if (type.isText() && sameWord(type.asText(), "End")) complete();
    if (killed_) return;
    runActions(parameters["action"], Phase::After);
}

// --- actions ---------------------------------------------------------------------

void Interaction::runActions(const rt::Value& actions, Phase phase) {
    if (!actions.isObject()) return;
    // A copy: a jump may process another step, whose row holds other sets.
    const auto entries = actions.asObject()->entries();
    // For {"Idle": 2, "SoundEffects": "bell"} the before phase plays "bell" although it is listed
    // second, and the after phase idles for 2. A jump runs the new step inside this loop; when it
    // returns, the remaining entries of the copied set still run unless the interaction was
    // killed.
    for (const auto& [action, args] : entries) {
        if (killed_) return;
        const bool before = action == "SoundEffects";
        if (before != (phase == Phase::Before)) continue;
        runAction(action, argumentList(args));
    }
}

void Interaction::runAction(const std::string& action, const rt::Value& args) {
    // Holds the customer for the whole action: kill resets customer_, yet the branches below may
    // still use the customer after raising an event.
    auto customer = customer_.lock();
    if (!customer) return;
    if (action == "SoundEffects") {
        const rt::Value name = firstArgument(args, "");
        if (name.isText() && !name.asText().empty()) SoundController::fx(name.asText());
    } else if (action == "Show") {
        raise(InteractionEvent::ON_STEP_ACTION,
              rt::Value::object({{"action", "showContent"}, {"content", firstArgument(args, "")}}));
    } else if (action == "Jump" || action == "ConditionalJump") {
        jump(args, action == "ConditionalJump");
    } else if (action == "GotoContainer") {
        raise(InteractionEvent::ON_STEP_ACTION,
              rt::Value::object({{"action", "gotoContainer"}, {"container", firstArgument(args, "")}}));
    } else if (action == "GotoCabin") {
        raise(InteractionEvent::ON_STEP_ACTION, rt::Value::object({{"action", "gotoCabin"}, {"params", args}}));
    } else if (action == "Animation") {
        raise(InteractionEvent::ON_STEP_ACTION,
              rt::Value::object({{"action", "animation"}, {"animation", firstArgument(args, "")}}));
    } else if (action == "ExitStore") {
        raise(InteractionEvent::ON_STEP_ACTION, rt::Value::object({{"action", "exitStore"}, {"params", args}}));
    } else if (action == "ActivateInteraction") {
        const rt::Value id = firstArgument(args, rt::Value());
        // This interaction is completed before the other one is activated, so listeners hear the
        // end of the first ahead of anything the second raises.
        complete();
        InteractionsController::instance()->activateInteraction(customer, static_cast<int>(db::toNumber(id)));
    } else if (action == "Idle") {
        customer->idle(db::toNumber(firstArgument(args, 0)));
    }
}

void Interaction::jump(const rt::Value& args, bool conditional) {
    const auto& items = args.asList()->items;
    // The first argument lists step ids and the second their weights. With [[12, 15], [1, 3]] the
    // weights are 1 and 3, and a drawn index of 1 leads to step 15.
    const rt::Value ids = items.empty() ? rt::Value::list() : items[0];
    std::vector<double> weights;
    if (items.size() > 1 && items[1].isList())
        for (const auto& w : items[1].asList()->items) weights.push_back(db::toNumber(w));
    const int index = utils::Rnd::randomIndexByWeights(weights);

    if (conditional) {
        auto customer = customer_.lock();
        auto secondary = customer ? customer->secondaryInteraction() : nullptr;
        // A conditional jump gives way to a secondary interaction that is waiting and not ended.
        // The drawn index is then unused, and this interaction ends with "onSwaped" instead of
        // "onCompleted".
        if (secondary && secondary.get() != this && secondary->isActive() && !secondary->isCompleted()) {
            auto keep = self();
            customer->runInteraction(secondary);
            completed_ = true;
            raise(InteractionEvent::ON_SWAPED);
            return;
        }
    }
    rt::Value id;
    // An index outside the id list, as when there are more weights than ids, leaves the id null.
    // The step becomes null too, and processStep completes the interaction if it is the one in
    // progress.
    if (ids.isList() && index >= 0 && static_cast<std::size_t>(index) < ids.asList()->items.size()) id = ids.at(index);
    currentStep_ = id.isNullish() ? nullptr : stepById(id);
    // Raised without data, unlike the other step actions, and after currentStep_ has changed, so
    // listeners see the new step before it runs.
    raise(InteractionEvent::ON_STEP_ACTION);
    if (killed_) return;
    processStep();
}

}  // namespace korvelo::floor
