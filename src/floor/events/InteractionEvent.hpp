#pragma once
// The events of a customer interaction, raised on the Interaction and passed
// on, unchanged, by the interaction dispatcher. None bubbles. An interaction
// raises an event only while something listens to its type; the dispatcher
// likewise passes one on only to its own listeners.
//
//   type                     data
//   "onActivated"            none: the interaction waits for the player
//   "onDeactivated"          why waiting ended: "started", "missed",
//                            "killed", or "timeUp" (deactivated from
//                            outside: the level's time is up)
//   "onRepercussion"         the repercussion object, each second of waiting
//   "onEffect"               an effects object to apply
//   "onFail"                 none: the waiting time ran out
//   "followUp"               the ManagerWarningData row a miss names
//   "onStarted"              none: the player started it
//   "showDialogue"           {type, text, garment}
//   "showOptions"            {type, stepOptions}: the layout name and the
//                            shuffled option copies
//   "showChallanceQuestion"  the question text
//   "showInstantWarning"     {text, type (colour number), callback: null}
//   "onOptionSelected"       the chosen option copy
//   "onStepAction"           {action, ...} or none (after a jump)
//   "onCompleted"            none: it ended normally
//   "onSwaped"               none: it handed over to the customer's
//                            waiting secondary interaction
//
// `interaction` is the interaction that raised the event, whoever passes it
// on; the event holds it, so an interaction that its listeners drop stays
// alive until the delivery is over.

#include <memory>
#include <string>

#include "runtime/Events.hpp"

namespace korvelo::floor {

class Interaction;

class InteractionEvent : public rt::Event {
public:
    static constexpr const char* ON_ACTIVATED = "onActivated";
    static constexpr const char* ON_DEACTIVATED = "onDeactivated";
    static constexpr const char* ON_REPERCUSSION = "onRepercussion";
    static constexpr const char* ON_EFFECT = "onEffect";
    static constexpr const char* ON_FAIL = "onFail";
    static constexpr const char* FOLLOW_UP = "followUp";
    static constexpr const char* ON_STARTED = "onStarted";
    static constexpr const char* SHOW_DIALOGUE = "showDialogue";
    static constexpr const char* SHOW_OPTIONS = "showOptions";
    static constexpr const char* SHOW_CHALLANCE_QUESTION = "showChallanceQuestion";
    static constexpr const char* SHOW_INSTANT_WARNING = "showInstantWarning";
    static constexpr const char* ON_OPTION_SELECTED = "onOptionSelected";
    static constexpr const char* ON_STEP_ACTION = "onStepAction";
    static constexpr const char* ON_COMPLETED = "onCompleted";
    static constexpr const char* ON_SWAPED = "onSwaped";

    /// Why waiting ended ("onDeactivated").
    static constexpr const char* STARTED = "started";
    static constexpr const char* MISSED = "missed";
    static constexpr const char* KILLED = "killed";
    static constexpr const char* TIME_UP = "timeUp";

    InteractionEvent(std::string type, std::shared_ptr<Interaction> source, rt::Value payload = {})
        : rt::Event(std::move(type), false, false, std::move(payload)), interaction(std::move(source)) {}
    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override {
        return std::make_shared<InteractionEvent>(type(), interaction, data);
    }

    std::shared_ptr<Interaction> interaction;
};

}  // namespace korvelo::floor
