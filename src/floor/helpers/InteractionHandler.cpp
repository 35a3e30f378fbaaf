/*
 * Turns the events of customer interactions into changes of the HUD and the scene, by listening at
 * two levels. The dispatcher listeners made in create last as long as the handler, while
 * onActivated and onStarted add listeners on the single interaction. Control goes back to that
 * interaction through selectOption once an answer is chosen, or through processStep once a warning
 * closes. The bubble, running_ and the two pending listeners serve one run at a time, so onStarted
 * replaces the previous run's listeners and onCompleted drops them. Listeners hold the handler and
 * the interaction weakly and lock them for the call, so listening keeps neither alive.
 */
#include "floor/helpers/InteractionHandler.hpp"

#include <algorithm>
#include <limits>

#include "app/controllers/ModalController.hpp"
#include "app/utils/IModal.hpp"
#include "app/utils/ModalEvent.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "data/db/engine/Values.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/events/InteractionEvent.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "floor/models/char/CharAI.hpp"
#include "floor/models/layout/CharLayer.hpp"
#include "hud/events/DialogueEvent.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "hud/views/gui/gauges/GaugeInteraction.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/helpers/ModelFactory.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "screens/views/gui/modals/ModalDialogue.hpp"

namespace korvelo::floor {

namespace {

/// A request: a main, second main or sub interaction.
bool isRequest(const Interaction& interaction) {
    // A substring search, so "Main2" is found through "Main" and needs no test of its own. A new
    // type whose name contains either word would count as a request too.
    const auto& type = interaction.type();
    return type.find(Interaction::MAIN) != std::string::npos || type.find(Interaction::SUB) != std::string::npos;
}

// Null or missing values become an empty string, so callers can read optional keys without a test.
// The db:: qualifier matters: an unqualified call here would find this function again and recurse
// without end.
std::string textOf(const rt::Value& value) { return value.isNullish() ? std::string() : db::textOf(value); }

// Both cash-desk layers share the centring, the bottom pivot and the pop animations; only the
// texture, the vertical position and the z index differ.
std::shared_ptr<scene::BaseLayer> makeDeskLayer(const char* texture, const char* y, double zIndex) {
    auto container = scene::ModelFactory::createContainer({}, scene::ModelFactory::createAsset({{{"src", texture}}}));
    return scene::ModelFactory::createLayer({.x = "center",
                                             .y = y,
                                             .pivotX = "center",
                                             .pivotY = "bottom",
                                             .zIndex = zIndex,
                                             .animIn = "PopUp",
                                             .animOut = "PopDown"},
                                            container);
}

}  // namespace

// Only builds the layers. Listening has to wait for create, because a weak pointer to the handler
// needs a shared_ptr that already owns it.
InteractionHandler::InteractionHandler(Token, Hud hud) : hud_(std::move(hud)) {
    wall_ = makeDeskLayer(WALL_TEXTURE, "bottom+=45", 0);
    // Minus infinity is less than every finite z index, the wall's 0 included, so no finite value
    // given to another layer can go below the desk's.
    desk_ = makeDeskLayer(DESK_TEXTURE, "bottom+=181", -std::numeric_limits<double>::infinity());
    desk_->setType("content");
}

// The handler owns both layers for its whole life; onCompleted only detaches them, so their
// disposal belongs here. By this time locking a weak pointer to the handler gives null, so an
// event raised during disposal can't call back into it.
InteractionHandler::~InteractionHandler() {
    for (const auto& layer : {wall_, desk_})
        if (layer) layer->dispose();
}

// The handler keeps its own dispatcher listeners in dispatcher_. If they captured it strongly, it
// would stay alive through them and its destructor would never drop them.
std::shared_ptr<InteractionHandler> InteractionHandler::create(Hud hud) {
    auto handler = std::make_shared<InteractionHandler>(Token{}, std::move(hud));
    std::weak_ptr<InteractionHandler> weak = handler;
    const auto& dispatcher = InteractionsController::instance();
    auto hear = [&](const char* type, void (InteractionHandler::*member)(const InteractionEvent&)) {
        handler->dispatcher_.push_back(rt::listen(dispatcher, type, [weak, member](rt::Event& e) {
            // The cast is unchecked: it relies on these event types arriving as InteractionEvent
            // objects. The locked pointer keeps the handler alive until the member returns.
            if (auto h = weak.lock()) ((*h).*member)(static_cast<InteractionEvent&>(e));
        }));
    };
    hear(InteractionEvent::ON_ACTIVATED, &InteractionHandler::onActivated);
    hear(InteractionEvent::ON_STARTED, &InteractionHandler::onStarted);
    hear(InteractionEvent::ON_COMPLETED, &InteractionHandler::onCompleted);
    hear(InteractionEvent::ON_FAIL, &InteractionHandler::onFail);
    return handler;
}

// --- waiting requests --------------------------------------------------------------

void InteractionHandler::count(const std::shared_ptr<Interaction>& interaction, bool counted) {
    // With nullptr as the other branch the conditional yields a temporary, which the const
    // reference keeps alive to the end of the function. Both onDeactivated and onFail may ask to
    // remove the same request, so a removal can come twice.
    const auto& gauge = hud_.top ? hud_.top->gaugeInteraction() : nullptr;
    if (!gauge) return;
    if (counted)
        gauge->addInteraction(interaction);
    else
        gauge->removeInteraction(interaction);
}

void InteractionHandler::onActivated(const InteractionEvent& e) {
    const auto& interaction = e.interaction;
    if (!interaction || !isRequest(*interaction)) return;
    count(interaction, true);
    std::weak_ptr<InteractionHandler> weak = std::static_pointer_cast<InteractionHandler>(shared_from_this());
    std::weak_ptr<Interaction> which = interaction;
    // Heard on the interaction itself. The weak pointer stored beside the listener is the key by
    // which onDeactivated finds the entry again, without keeping the interaction alive.
    waiting_.emplace_back(which, rt::listen(interaction, InteractionEvent::ON_DEACTIVATED, [weak, which](rt::Event& d) {
                              auto h = weak.lock();
                              auto i = which.lock();
                              if (h && i) h->onDeactivated(i, d.data);
                          }));
}

void InteractionHandler::onDeactivated(const std::shared_ptr<Interaction>& interaction, const rt::Value& reason) {
    // Waiting has ended: a started request stays counted until it completes;
    // any other ending (missed, time up, killed) takes it out now.
    if (!(reason.isText() && reason.asText() == InteractionEvent::STARTED)) count(interaction, false);
    // Also sweeps entries whose interaction is gone: with A ending, B expired and C waiting, only
    // C stays. This runs inside the listener being erased; the interaction reference points to a
    // strong local of that listener's call, not to its captures, so it stays valid.
    std::erase_if(waiting_, [&](const auto& w) {
        auto i = w.first.lock();
        return !i || i == interaction;
    });
}

void InteractionHandler::onFail(const InteractionEvent& e) {
    if (e.interaction && isRequest(*e.interaction)) count(e.interaction, false);
}

// --- a run -------------------------------------------------------------------------

void InteractionHandler::onStarted(const InteractionEvent& e) {
    const auto interaction = e.interaction;
    if (!interaction) return;
    std::weak_ptr<InteractionHandler> weak = std::static_pointer_cast<InteractionHandler>(shared_from_this());
    std::weak_ptr<Interaction> which = interaction;
    using Show = void (InteractionHandler::*)(const std::shared_ptr<Interaction>&, const rt::Value&);
    // Binds a member to one event type of this interaction and puts the listener into the given
    // list, so that the caller decides how long it is heard.
    auto hear = [&](std::vector<rt::ScopedListener>& into, const char* type, Show member) {
        into.push_back(rt::listen(interaction, type, [weak, which, member](rt::Event& event) {
            auto h = weak.lock();
            auto i = which.lock();
            if (h && i) ((*h).*member)(i, event.data);
        }));
    };
    // A run that ended without "onCompleted" still has its listeners here. Dropping them stops the
    // earlier interaction from writing into the bubble and bars of the new one.
    running_.clear();
    hear(running_, InteractionEvent::SHOW_OPTIONS, &InteractionHandler::showOptions);
    hear(running_, InteractionEvent::SHOW_DIALOGUE, &InteractionHandler::showDialogue);
    std::erase_if(stepActions_, [](const auto& heard) { return heard.first.expired(); });
    // The helper appends to a vector, but stepActions_ stores pairs, so the listener passes
    // through this temporary list. It stays out of running_ because onCompleted clears that.
    std::vector<rt::ScopedListener> stepAction;
    hear(stepAction, InteractionEvent::ON_STEP_ACTION, &InteractionHandler::onStepAction);
    stepActions_.emplace_back(which, std::move(stepAction.front()));
    // Registered by hand because showChallanceQuestion takes only the text and doesn't fit the
    // Show signature.
    running_.push_back(rt::listen(interaction, InteractionEvent::SHOW_CHALLANCE_QUESTION, [weak](rt::Event& event) {
        if (auto h = weak.lock()) h->showChallanceQuestion(event.data);
    }));
    hear(running_, InteractionEvent::SHOW_INSTANT_WARNING, &InteractionHandler::showInstantWarning);
    // Heard without effect: the answer's own consequences come as steps.
    running_.push_back(rt::listen(interaction, InteractionEvent::ON_OPTION_SELECTED, [](rt::Event&) {}));

    if (hud_.bottom && hud_.bottom->gaugeInventoryQue()) hud_.bottom->gaugeInventoryQue()->setVisible(false);
    if (isRequest(*interaction)) showRequestGauges(false);
    if (hud_.bottom && hud_.bottom->gaugeSmile()) hud_.bottom->gaugeSmile()->setState(SMILE_RUNNING);
}

void InteractionHandler::onCompleted(const InteractionEvent& e) {
    const auto& interaction = e.interaction;
    if (!interaction) return;
    running_.clear();
    // Without these two resets, an option chosen or a warning closed later would still call into
    // the interaction that has just completed.
    optionSelected_ = {};
    warningClosed_ = {};
    if (hud_.bottom && hud_.bottom->gaugeInventoryQue()) hud_.bottom->gaugeInventoryQue()->setVisible(true);
    closeBubble();
    // A layer that was never shown has no parent and is skipped. Removal doesn't destroy the
    // layers, since the members still hold them for the next cash-desk run.
    for (const auto& layer : {wall_, desk_})
        if (auto column = layer->parent()) column->removeLayer(layer);
    if (isRequest(*interaction)) {
        showRequestGauges(true);
    }
    if (hud_.bottom && hud_.bottom->gaugeSmile()) hud_.bottom->gaugeSmile()->setState(SMILE_IDLE);
    if (isRequest(*interaction)) count(interaction, false);
}

void InteractionHandler::showRequestGauges(bool shown) {
    if (!hud_.top) return;
    if (const auto& g = hud_.top->gaugeCleanliness()) g->setVisible(shown);
    if (const auto& g = hud_.top->gaugeInteraction()) g->setVisible(shown);
    hud_.top->invalidate();
}

// --- the views ---------------------------------------------------------------------

void InteractionHandler::showDialogue(const std::shared_ptr<Interaction>& interaction, const rt::Value& data) {
    // A welcome's or notice's line is heard only.
    if (!isRequest(*interaction) || !hud_.stage || !hud_.pack) return;
    if (!bubble_)
        bubble_ = app::ModalController::createModal(hud_.stage, screens::BaseModal::classOf<screens::ModalDialogue>(hud_.pack),
                                                    DIALOGUE_GROUP, false, app::ModalController::KILL_NONE);
    // The bubble is kept as a plain IModal, so the dialogue's own setters need this cast. Later
    // lines of the same run pass through here too and change the open bubble in place.
    auto dialogue = std::dynamic_pointer_cast<screens::ModalDialogue>(bubble_);
    if (!dialogue) return;
    dialogue->setX(BUBBLE_X);
    dialogue->setMessage(textOf(data["text"]));
    const rt::Value& garment = data["garment"];
    if (auto record = garment.recordAs<db::GarmentData>())
        dialogue->setGarmentId(static_cast<int>(record->garmentId));
    else if (garment.isList())
        dialogue->setGarmentId(0);  // a query without match: no picture
}

// The member is emptied before anything else happens. A line shown while the old bubble slides
// out, or from the callback itself, therefore opens a new bubble, and a second close in that time
// finds none and runs its callback at once.
void InteractionHandler::closeBubble(std::function<void()> then) {
    auto bubble = std::move(bubble_);
    bubble_.reset();
    if (!bubble) {
        if (then) then();
        return;
    }
    if (then) {
        // Not a once listener: the modal manager destroys the bubble in its own
        // handler of the event, which drops the listeners still to come; a
        // plain one, already under way, is still called.
        auto done = std::make_shared<bool>(false);
        // The flag is shared through a pointer because copies of the callback must see the same
        // value; it keeps the continuation to one run if the event comes again.
        bubble->display()->addEventListener(app::ModalEvent::CLOSED, [done, then = std::move(then)](rt::Event&) {
            if (*done) return;
            *done = true;
            then();
        });
    }
    // Started last, so the listener is already in place whenever the closing event comes.
    if (auto out = bubble->transitonOut()) out->restart();
}

void InteractionHandler::showOptions(const std::shared_ptr<Interaction>& interaction, const rt::Value& data) {
    const auto& bottom = hud_.bottom;
    if (!bottom || !bottom->dialogueOptions()) return;
    OptionRecords records;
    // Items that are not option records are left out. Without a list the host is still shown, with
    // no options.
    if (const rt::Value& options = data["stepOptions"]; options.isList())
        for (const auto& item : options.asList()->items)
            if (auto option = item.recordAs<db::StepOptionData>()) records.push_back(std::move(option));
    bottom->dialogueOptions()->show(records, textOf(data["type"]));
    std::weak_ptr<InteractionHandler> weak = std::static_pointer_cast<InteractionHandler>(shared_from_this());
    std::weak_ptr<Interaction> which = interaction;
    // Assigning drops the listener of any earlier set of options. The host is shared by all runs,
    // so the listener carries the interaction the answer belongs to.
    optionSelected_ = rt::ScopedListener(
        bottom->dialogueOptions(),
        bottom->dialogueOptions()->once(DialogueEvent::SELECTED, [weak, which](rt::Event& e) {
            auto h = weak.lock();
            if (!h) return;
            auto option = e.data.recordAs<db::StepOptionData>();
            if (h->hud_.bottom && h->hud_.bottom->chalangeQuestion()) h->hud_.bottom->chalangeQuestion()->hide();
            // The continuation holds the option and a weak interaction but not the handler, so the
            // answer still reaches the interaction if the handler goes away during the slide.
            h->closeBubble([which, option] {
                if (auto i = which.lock()) i->selectOption(option);
            });
        }));
}

void InteractionHandler::showChallanceQuestion(const rt::Value& text) {
    if (hud_.bottom && hud_.bottom->chalangeQuestion()) hud_.bottom->chalangeQuestion()->show(textOf(text));
}

void InteractionHandler::showInstantWarning(const std::shared_ptr<Interaction>& interaction, const rt::Value& data) {
    const auto& warning = hud_.bottom ? hud_.bottom->instantWaring() : nullptr;
    if (!warning) return;
    warning->show(textOf(data["text"]), static_cast<int>(db::toNumber(data["type"])));
    std::weak_ptr<Interaction> which = interaction;
    // The local strong pointer keeps the interaction alive through processStep. If the next step
    // is another warning, showInstantWarning replaces warningClosed_ while this call is still
    // under way.
    warningClosed_ = rt::ScopedListener(warning, warning->once(DialogueEvent::CLOSED, [which](rt::Event&) {
                                            if (auto i = which.lock()) i->processStep();
                                        }));
}

void InteractionHandler::onStepAction(const std::shared_ptr<Interaction>& interaction, const rt::Value& data) {
    if (!data.isObject()) return;  // after a jump: nothing to do
    const std::string action = textOf(data["action"]);
    // Null when the interaction's character is not a CharAI; the two movement actions are then
    // skipped. An action name that matches no branch, the empty one included, does nothing.
    auto customer = std::dynamic_pointer_cast<CharAI>(interaction->charAI());
    std::vector<rt::Value> args;
    if (const rt::Value& params = data["params"]; params.isList()) args = params.asList()->items;
    if (action == "showContent") {
        if (textOf(data["content"]) == CASH_DESK_CONTENT) showCashDesk(interaction);
    } else if (action == "gotoCabin") {
        // The arguments can be moved because only one branch runs per event. Without a "params"
        // list they are empty.
        if (customer) customer->setDecision(&CharAI::gotoCabin, std::move(args));
    } else if (action == "exitStore") {
        if (customer) {
            customer->clearInventory();
            customer->setDecision(&CharAI::exitStore, std::move(args));
        }
    }
}

void InteractionHandler::showCashDesk(const std::shared_ptr<Interaction>& interaction) {
    auto customer = std::dynamic_pointer_cast<CharAI>(interaction->charAI());
    auto layer = customer ? customer->charLayer() : nullptr;
    auto column = layer ? layer->parent() : nullptr;
    auto cell = column ? column->parent() : nullptr;
    auto current = scene::SceneController::currentScene();
    if (!cell || !current) return;
    // The column is looked up by position in the current scene instead of being used directly from
    // the customer's parents. A customer in cell 1, column 2 leads to cells()[1]->columns()[2]; if
    // that cell has only two columns, 2 >= 2 ends the method and nothing is shown.
    const auto cellIndex = static_cast<std::size_t>(cell->data()->index);
    const auto columnIndex = static_cast<std::size_t>(column->data()->index);
    if (cellIndex >= current->cells().size()) return;
    const auto& columns = current->cells()[cellIndex]->columns();
    if (columnIndex >= columns.size()) return;
    const auto& target = columns[columnIndex];
    target->addLayer(wall_);
    target->addLayer(desk_);
    // Called once, after both layers are in, so that the ordering takes in the wall and the desk
    // together.
    target->reOrder();
}

}  // namespace korvelo::floor
