#pragma once
// The presenter of customer interactions: it shows the interaction that runs
// (the customer's speech bubble, the answer options, the challenge question
// and the instant warning of the bottom bar, the cash desk around a customer
// served at the cash point, the HUD bars' changes while a request runs),
// counts the requests that wait in the top bar, and turns the step actions
// that move the customer into its next decisions.
//
// It hears the dispatcher's "onActivated", "onStarted", "onCompleted" and
// "onFail" (InteractionsController) for the whole run, and the interaction
// that runs from its start:
//   "showDialogue"        requests only: the bubble (a ModalDialogue in the
//                         group "dialogue", no backdrop, touching no other
//                         pop-up), opened by the first line, at x 100, with
//                         the text and the garment's picture (none for the
//                         empty list of a query without match; a line
//                         without a garment keeps the one shown)
//   "showOptions"         the options host shows them; the first
//                         "optionSelected" after hides the question, and
//                         selects the option once the bubble has slid out
//                         (at once without a bubble)
//   "showChallanceQuestion"  the question shows
//   "showInstantWarning"  the warning shows; its first "closed" after runs
//                         the next step
//   "onStepAction"        "showContent" "bgCashier" puts the back wall and
//                         the inside desk into the column of the current
//                         scene where the customer stands; "gotoCabin" and
//                         "exitStore" set the customer's next decision (the
//                         latter after it drops its garment). Heard until the
//                         interaction is gone: an "End" step's after-actions
//                         come after its completion.
//
// While an interaction runs the carried-garment queue is hidden and the smile
// panel is in "State2"; for a request ("Main", "Main2", "Sub") the tidiness
// gauge and the waiting-request gauge are hidden too. Completion undoes it,
// slides the bubble out and takes the cash desk away.
//
// Waiting requests: a "Main", "Main2" or "Sub" counts from its activation.
// A started one stays counted until it completes; one that fails, or whose
// waiting ends otherwise (time up, killed with its customer), is taken out
// at once. The interaction tells which by the reason it raises with
// "onDeactivated".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Events.hpp"

namespace rt {
class ClipLibrary;
class Stage;
}  // namespace rt

namespace korvelo {
class GaugesBottom;
class GaugesTop;
}  // namespace korvelo

namespace korvelo::app {
class IModal;
}

namespace korvelo::scene {
class BaseLayer;
}

namespace korvelo::floor {

class Interaction;
class InteractionEvent;

class InteractionHandler : public rt::EventDispatcher {
    struct Token {};

public:
    static constexpr const char* DIALOGUE_GROUP = "dialogue";
    static constexpr double BUBBLE_X = 100;
    static constexpr const char* CASH_DESK_CONTENT = "bgCashier";
    static constexpr const char* WALL_TEXTURE = "background-cashpoint";
    static constexpr const char* DESK_TEXTURE = "cashpoint_insideDesk";
    static constexpr const char* SMILE_IDLE = "State1";
    static constexpr const char* SMILE_RUNNING = "State2";

    struct Hud {
        /// The native stage the bubble opens on.
        std::shared_ptr<rt::Stage> stage;
        /// The clip pack of the bubble.
        std::shared_ptr<const rt::ClipLibrary> pack;
        std::shared_ptr<GaugesTop> top;
        std::shared_ptr<GaugesBottom> bottom;
    };

    /// Use create().
    InteractionHandler(Token, Hud hud);
    ~InteractionHandler() override;
    /// Makes the two cash-desk layers and hears the dispatcher.
    static std::shared_ptr<InteractionHandler> create(Hud hud);

    /// The cash desk's back wall (behind the customer) and inside desk (in
    /// front of its close-up).
    [[nodiscard]] const std::shared_ptr<scene::BaseLayer>& wallLayer() const { return wall_; }
    [[nodiscard]] const std::shared_ptr<scene::BaseLayer>& deskLayer() const { return desk_; }
    /// The open speech bubble, or null.
    [[nodiscard]] const std::shared_ptr<app::IModal>& bubble() const { return bubble_; }

private:
    void onActivated(const InteractionEvent& e);
    void onStarted(const InteractionEvent& e);
    void onCompleted(const InteractionEvent& e);
    void onFail(const InteractionEvent& e);
    void onDeactivated(const std::shared_ptr<Interaction>& interaction, const rt::Value& reason);

    void showDialogue(const std::shared_ptr<Interaction>& interaction, const rt::Value& data);
    void showOptions(const std::shared_ptr<Interaction>& interaction, const rt::Value& data);
    void showChallanceQuestion(const rt::Value& text);
    void showInstantWarning(const std::shared_ptr<Interaction>& interaction, const rt::Value& data);
    void onStepAction(const std::shared_ptr<Interaction>& interaction, const rt::Value& data);
    void showCashDesk(const std::shared_ptr<Interaction>& interaction);
    /// Slides the open bubble out and forgets it; `then` runs when it has closed.
    void closeBubble(std::function<void()> then = {});
    /// Hides or shows the request's gauges of the top bar.
    void showRequestGauges(bool shown);
    void count(const std::shared_ptr<Interaction>& interaction, bool counted);

    Hud hud_;
    std::shared_ptr<scene::BaseLayer> wall_, desk_;
    std::shared_ptr<app::IModal> bubble_;
    std::vector<rt::ScopedListener> dispatcher_;
    /// The running interaction's events heard until its completion.
    std::vector<rt::ScopedListener> running_;
    /// Heard until the interaction is gone.
    std::vector<std::pair<std::weak_ptr<Interaction>, rt::ScopedListener>> stepActions_;
    /// The counted requests' "onDeactivated", until they start or are taken out.
    std::vector<std::pair<std::weak_ptr<Interaction>, rt::ScopedListener>> waiting_;
    /// One pending answer or warning at a time.
    rt::ScopedListener optionSelected_, warningClosed_;
};

}  // namespace korvelo::floor
