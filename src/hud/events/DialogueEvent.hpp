#pragma once
// What the dialogue views raise: the option layouts "opened", "closed" and
// "optionSelected" (with the chosen option record), all bubbling; the
// challenge question and the instant warning "opened" and "closed", not
// bubbling.

#include "hud/events/HudEvent.hpp"

namespace korvelo {

class DialogueEvent : public HudEvent<DialogueEvent> {
public:
    static constexpr const char* SELECTED = "optionSelected";
    static constexpr const char* OPENING = "opening";
    static constexpr const char* OPENED = "opened";
    static constexpr const char* CLOSING = "closing";
    static constexpr const char* CLOSED = "closed";
    static constexpr const char* TRIGGERED = "triggered";

    using HudEvent::HudEvent;
};

}  // namespace korvelo
