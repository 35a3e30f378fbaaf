#pragma once
// What the gauges raise: a snack or the smile button asking for energy and
// smile, a garment card or the waiting-request counter changing state.

#include "hud/events/HudEvent.hpp"

namespace korvelo {

class GaugeEvent : public HudEvent<GaugeEvent> {
public:
    /// {slot: 1..4, energy} for a snack; {energy: -5} for the smile button. Bubbles.
    static constexpr const char* GAIN_ENERGY = "gainEnergy";
    /// {simle: 100 / 6}, right after the smile button's "gainEnergy". Bubbles.
    static constexpr const char* GAIN_SMILE = "gainSimle";
    /// A card's new state 1..8 (bubbles), the counter's change (null, does
    /// not bubble), the smile panel's pose "State1" or "State2" (bubbles).
    static constexpr const char* STATE_CHANGED = "stateChanged";
    static constexpr const char* GOTO_INTERACTION = "gotoInteraction";

    using HudEvent::HudEvent;
};

}  // namespace korvelo
