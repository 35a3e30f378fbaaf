#pragma once
// One request or exchange of one customer, driven by the content rows: the
// interaction waits to be triggered, then waits for the player within its
// lifetime while its repercussion drains the customer every second, and,
// once started, runs a chain of steps. It reaches the rest of the game only
// through its events (InteractionEvent), which the dispatcher
// (InteractionsController) applies and passes on, and through a few calls on
// its customer, the level clock and the game model.
//
// Firing (the trigger's "activeted", or at once in init for "Initial"): only
// an interaction neither waiting nor ended, and only while the clock is
// "running" or the customer is not marked for exit. It then waits: its
// trigger "effects" go out in "onEffect"; a lifetime with a repercussion
// starts the countdown; the level-log entry is opened; "onActivated"; the
// trigger's "soundFX" plays on "fx2", its "voice" is said (no continuation),
// its action set runs (before phase, then after phase); and unless it is a
// welcome or a notice, "InteractionTriggered" plays.
//
// Countdown: lifetime = Rnd::integer(minDelay, maxDelay) seconds, a level
// clock schedule "repercussion" every 1000 ms of clock time. Each call with
// s seconds elapsed: "onRepercussion", "onEffect" with the repercussion, its
// "satisfaction" summed, a welcome's counter set to lifetime − s. At s =
// lifetime the interaction is missed: the model's cumulative satisfaction
// grows by |sum| and its satisfaction by sum (not for a welcome); a follow-up
// warning row raises "onEffect" with its effects and "followUp"; then it
// fails ("onFail", "InteractionMissed" unless a welcome) and stops waiting.
//
// Steps (processStep, only while this is the dispatcher's current
// interaction): before-actions; "showDialogue" and the face; the voice
// clip; the mini-game; then the ending phase: options ("showOptions"), the
// challenge question, "End" ("onCompleted"), and the after-actions.
//
// Content faults are closed here rather than left to hang the game's lock:
// a missing first, next or jump step completes the interaction; an option
// with criteria of which none matches takes the option's own outcome; an
// unknown "ActivateInteraction" id is traced and ignored. Once killed, an
// interaction raises nothing and no continuation of it runs (a clip's end,
// a mini-game's close, a warning's processStep, the rest of its actions).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/helpers/Schedule.hpp"
#include "app/utils/IModal.hpp"
#include "data/db/engine/IEnumerable.hpp"
#include "floor/models/char/ICharInteraction.hpp"
#include "runtime/Events.hpp"
#include "runtime/Value.hpp"

namespace korvelo::db {
class InteractionData;
class InteractionStepData;
class StepOptionData;
class OptionCriteriaData;
}  // namespace korvelo::db

namespace korvelo::floor {

class BaseTrigger;
class IInteractionCustomer;

class Interaction : public rt::EventDispatcher, public ICharInteraction {
    struct Token {};

public:
    static constexpr const char* WELCOME = "Welcome";
    static constexpr const char* NOTICE = "Notice";
    static constexpr const char* MAIN = "Main";
    static constexpr const char* MAIN2 = "Main2";
    static constexpr const char* SUB = "Sub";

    static constexpr const char* REPERCUSSION_SCHEDULE = "repercussion";
    static constexpr double REPERCUSSION_PERIOD = 1000;
    /// Effects fired by name on the default effects channel.
    static constexpr const char* TRIGGERED_FX = "InteractionTriggered";
    static constexpr const char* MISSED_FX = "InteractionMissed";
    /// The channel a trigger's effect sound plays on.
    static constexpr const char* TRIGGER_FX_CHANNEL = "fx2";
    /// The mini-game whose result is logged and applied, and its log id.
    static constexpr const char* PROCEDURE_GAME = "MiniGame_Procedure";
    static constexpr int PROCEDURE_GAME_ID = 1;

    Interaction(Token, const std::shared_ptr<IInteractionCustomer>& customer,
                std::shared_ptr<db::InteractionData> row);
    ~Interaction() override;
    /// Nothing starts until init.
    static std::shared_ptr<Interaction> create(const std::shared_ptr<IInteractionCustomer>& customer,
                                               std::shared_ptr<db::InteractionData> row);

    /// Builds the trigger and hears it; "Initial" fires at once.
    void init();
    /// Stops waiting ("onDeactivated" "started"), raises "onStarted" and runs
    /// the first step.
    void start();
    /// Runs the current step (nothing unless this is the interaction in
    /// progress). The presenter calls it when an instant warning has closed.
    void processStep();
    /// The player's answer, with the option copy that was offered.
    void selectOption(const std::shared_ptr<db::StepOptionData>& option);
    /// Ends waiting for good (at time up, or when the customer leaves after
    /// it): "onDeactivated" "timeUp".
    void deactivate() override;
    /// Ends the interaction for good: no further events, no customer.
    void kill() override;

    /// Builds the options of the current step from its options interface
    /// (a list whose first item names the layout; null offers nothing) and
    /// raises "showOptions".
    void showOptionsInterface(const rt::Value& optionsInterface);
    /// The rows of a table that satisfy a garment query (operand first:
    /// {"price": ">=50"} holds for a price of at most 50), in table order.
    [[nodiscard]] static db::Table getDatas(std::string_view tableName, const rt::Value& query);
    /// The deciding criterion row (the last matching one), or null.
    [[nodiscard]] std::shared_ptr<db::OptionCriteriaData> processCriterias(const rt::Value& criterias) const;

    [[nodiscard]] const std::string& name() const;
    [[nodiscard]] const std::string& type() const;
    [[nodiscard]] bool isWelcomeOrNotice() const;
    [[nodiscard]] const std::shared_ptr<db::InteractionData>& row() const { return row_; }
    [[nodiscard]] std::int32_t interactionId() const;
    [[nodiscard]] std::shared_ptr<IInteractionCustomer> charAI() const { return customer_.lock(); }
    [[nodiscard]] const std::shared_ptr<db::InteractionStepData>& currentStep() const { return currentStep_; }
    /// The current step's option rows (an empty list without a step).
    [[nodiscard]] std::shared_ptr<rt::List> stepOptions() const;
    [[nodiscard]] bool isActive() const override { return active_; }
    [[nodiscard]] bool isCompleted() const override { return completed_; }
    [[nodiscard]] bool isFail() const { return fail_; }
    [[nodiscard]] bool killed() const { return killed_; }
    [[nodiscard]] const std::shared_ptr<BaseTrigger>& trigger() const { return trigger_; }
    /// Seconds of the countdown drawn at activation (0 without one).
    [[nodiscard]] int lifetime() const { return lifetime_; }
    /// The level-log entry opened at activation (null before).
    [[nodiscard]] const rt::Value& interactionEntry() const { return entry_; }

private:
    enum class Phase { Before, After };

    [[nodiscard]] std::shared_ptr<Interaction> self();
    /// Raises an event of this interaction while something listens to it.
    void raise(const char* type, rt::Value data = {});
    void onTrigger();
    void startCountdown();
    void dropCountdown();
    [[nodiscard]] app::ScheduleCallback countdownCallback();
    void onRepercussion(const app::ScheduleArgs& args);
    void missed();
    void deactivate(const char* reason);
    /// Completed := true and "onCompleted".
    void complete();

    /// Says `key` in the customer's voice; `then` runs when the clip ends (at
    /// once for a clip that cannot be had). Nothing at all while another
    /// interaction is in progress.
    void playVoice(const std::string& key, std::function<void()> then);
    void afterVoice();
    void openMiniGame(const app::ModalClass& popUpClass);
    void onMiniGameEnd(rt::Event& e);
    void endingPhase();
    /// A continuation of the step being run: it does nothing once the
    /// interaction is killed or has moved on to another step run.
    [[nodiscard]] std::function<void()> continuation(void (Interaction::*next)());

    void runActions(const rt::Value& actions, Phase phase);
    void runAction(const std::string& action, const rt::Value& args);
    void jump(const rt::Value& args, bool conditional);

    std::weak_ptr<IInteractionCustomer> customer_;
    std::shared_ptr<db::InteractionData> row_;
    std::shared_ptr<BaseTrigger> trigger_;
    std::shared_ptr<db::InteractionStepData> currentStep_;
    bool active_ = false;
    bool completed_ = false;
    bool fail_ = false;
    bool killed_ = false;
    bool countdown_ = false;
    int lifetime_ = 0;
    double repercussionSum_ = 0;
    bool hasRepercussionSum_ = false;
    rt::Value entry_;
    /// Counts the step runs, so a continuation of an earlier run is dropped.
    std::uint64_t run_ = 0;
    std::shared_ptr<app::IModal> miniGame_;
    bool miniGameEnded_ = false;
};

}  // namespace korvelo::floor
