// The HUD's event classes: a copy, as a re-dispatching button makes, keeps
// the type, the payload and both flags, and stays of its class.

#include <gtest/gtest.h>

#include "hud/events/DialogueEvent.hpp"
#include "hud/events/GaugeEvent.hpp"

using namespace korvelo;

TEST(HudEvents, CopiesKeepAllFourFieldsAndTheirClass) {
    GaugeEvent gain(GaugeEvent::GAIN_ENERGY, rt::Value::object({{"slot", 2}, {"energy", 35}}), true, true);
    auto g = gain.clone();
    ASSERT_TRUE(std::dynamic_pointer_cast<GaugeEvent>(g));
    EXPECT_EQ(g->type(), "gainEnergy");
    EXPECT_EQ(g->data["energy"].asNumber(), 35);
    EXPECT_TRUE(g->bubbles());
    EXPECT_TRUE(g->cancelable());
    DialogueEvent chosen(DialogueEvent::SELECTED, "kayıt");
    auto d = chosen.clone();
    ASSERT_TRUE(std::dynamic_pointer_cast<DialogueEvent>(d));
    EXPECT_EQ(d->data.asText(), "kayıt");
    EXPECT_FALSE(d->bubbles());
    EXPECT_FALSE(d->cancelable());
}
