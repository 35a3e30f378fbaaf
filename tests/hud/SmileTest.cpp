// The smile and energy gauge on the game's pack, driven through the stage:
// the smile button, the snacks, the faces, the energy bar and the poses.

#include <gtest/gtest.h>

#include <stdexcept>

#include "HudFixture.hpp"
#include "hud/views/gui/gauges/GaugeSmile.hpp"

using namespace korvelo;
using hudtest::Heard;

namespace {

// Fixture that listens on the overlay, the gauge's parent, and not on the gauge. A test therefore
// hears an event only if it bubbles, in the order raised.
class Smile : public hudtest::Hud {
protected:
    void SetUp() override {
        Hud::SetUp();
        gauge = GaugeSmile::create(hudtest::pack());
        gauge->setPosition(400, 300);
        stage->overlay()->addChild(gauge);
        heard.listen(*stage->overlay(), {GaugeEvent::GAIN_ENERGY, GaugeEvent::GAIN_SMILE, GaugeEvent::STATE_CHANGED});
    }
    void tapFace() { click(*gauge->child("mcSmilePanel.mcSmiles")); }
    // The button toggles the panel, so call this only while the panel is closed. A failed ASSERT
    // leaves just this helper, and the test goes on.
    void openPanel() {
        click(*gauge->child("mcBtnEnergyAdd"));
        ASSERT_TRUE(gauge->child("mcEnergyPanel")->visible());
    }
    void tapSnack(int n) { click(*gauge->child("mcEnergyPanel.mcBtnAddEnergy" + std::to_string(n))); }
    [[nodiscard]] int face() const { return gauge->childAs<rt::MovieClip>("mcSmilePanel.mcSmiles")->currentFrame(); }
    [[nodiscard]] rt::MovieClip& panel() const { return *gauge->childAs<rt::MovieClip>("mcSmilePanel"); }
    std::shared_ptr<GaugeSmile> gauge;
    Heard heard;
};

// The energy must be above 5, not equal to it, and the smile below 100. Hence 5 is refused and
// 5.01 accepted, 100 refused and 99 accepted.
TEST_F(Smile, TheSmileButtonTradesFiveEnergyForAStepOfSmile) {
    struct Row {
        double energy, smile;
        bool raises;
    };
    for (const Row& r : {Row{5, 50, false}, Row{5.01, 50, true}, Row{80, 100, false}, Row{80, 99, true}}) {
        heard.events.clear();
        gauge->setEnergy(r.energy);
        gauge->setSmilePercent(r.smile);
        tapFace();
        SCOPED_TRACE(std::to_string(r.energy) + " / " + std::to_string(r.smile));
        if (!r.raises) {
            EXPECT_TRUE(heard.events.empty());
            continue;
        }
        // The cost is announced before the gain. The spelling `gainSimle`, like the key `simle`
        // below, is part of the event's contract and must match exactly.
        ASSERT_EQ(heard.types(), (std::vector<std::string>{"gainEnergy", "gainSimle"}));
        EXPECT_EQ(heard.events[0].data["energy"].asNumber(), -5);
        // Only a snack's event carries a slot, which is how a listener can tell the two sources of
        // `gainEnergy` apart.
        EXPECT_TRUE(heard.events[0].data["slot"].isMissing());
        // One sixth of 100 as a double, compared exactly.
        EXPECT_EQ(heard.events[1].data["simle"].asNumber(), 16.666666666666668);
        EXPECT_TRUE(heard.events[0].bubbles && heard.events[1].bubbles);
    }
}

// The index is the number of whole sixths of 100 in the smile, after limiting it to 0 to 100: 99 /
// 16.67 is 5.94, so index 5. The frame is 7 minus the index, but at most 6, so indexes 1 and 0
// both land on frame 6.
TEST_F(Smile, EachStepOfSmileHasItsFaceAndTheLowestTwoShareOne) {
    struct Row {
        double smile;
        int index, frame;
    };
    // Six faces, broadest first.
    for (const Row& r : {Row{100, 6, 1}, Row{99, 5, 2}, Row{16.666666666666668, 1, 6}, Row{20, 1, 6}, Row{10, 0, 6},
                         Row{0, 0, 6}, Row{150, 6, 1}, Row{-4, 0, 6}}) {
        gauge->setSmilePercent(r.smile);
        EXPECT_EQ(gauge->smileIndex(), r.index) << r.smile;
        EXPECT_EQ(face(), r.frame) << r.smile;
    }
}

TEST_F(Smile, SnacksServeOnceAndOnlyWhenThereIsRoomForEnergy) {
    openPanel();
    gauge->setEnergy(100);
    tapSnack(4);
    EXPECT_TRUE(heard.events.empty());
    EXPECT_EQ(gauge->energiesCount()[4], 1);  // still there
    gauge->setEnergy(99);
    // With room for only 1 the snack is still served, and its event reports the full amount.
    tapSnack(4);
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].data["slot"].asNumber(), 4);
    // The comparison is exact, so a plain 55 would fail here.
    EXPECT_EQ(heard.events[0].data["energy"].asNumber(), 55.00000000000001);
    EXPECT_EQ(gauge->energiesCount()[4], 0);
    auto used = gauge->childAs<rt::MovieClip>("mcEnergyPanel.mcBtnAddEnergy4");
    EXPECT_EQ(used->currentLabel(), "disabled");
    tapSnack(4);  // used: no more clicks
    EXPECT_EQ(heard.events.size(), 1u);
    const double amounts[] = {0, 15, 35, 45};
    for (int n = 1; n <= 3; ++n) {
        // These are served without lowering the energy again. A tap thus only reports its gain and
        // leaves the gauge's own energy at 99, since adding 55 would have filled it and refused
        // them.
        tapSnack(n);
        EXPECT_EQ(heard.events.back().data["energy"].asNumber(), amounts[n]);
    }
    // `used` still points to the same clip, so the label check below shows that `reset` revives
    // the button in place.
    gauge->reset();  // the next level has every snack again
    EXPECT_NE(used->currentLabel(), "disabled");
    EXPECT_EQ(gauge->energiesCount()[4], 1);
}

TEST_F(Smile, TheEnergyBarFollowsAfterAPause) {
    gauge->setEnergy(40);
    auto mask = gauge->child("mcSmilePanel.mcEnergyDisplay.mcProgressMask");
    // The ghost mask takes 40 / 100 at once, before any frame has run, while the main mask waits
    // and then tweens.
    EXPECT_EQ(gauge->child("mcSmilePanel.mcEnergyDisplay.mcProgressGhostMask")->y(), 0.4);
    // Still within the pause, so the bar stands at its full scale of 1. It is moving at 1.1 s and
    // has arrived by 1.9 s.
    run(0.3);
    EXPECT_EQ(mask->scaleY(), 1);
    run(0.8);
    EXPECT_LT(mask->scaleY(), 1);
    EXPECT_GT(mask->scaleY(), 0.4);
    run(0.8);
    EXPECT_DOUBLE_EQ(mask->scaleY(), 0.4);
    gauge->setEnergy(140);
    EXPECT_EQ(gauge->energy(), 100);
    // An empty range divides by nothing: the bar is empty.
    gauge->setMinEnergy(50);
    gauge->setMaxEnergy(50);
    gauge->setEnergy(80);
    run(2);
    EXPECT_EQ(mask->scaleY(), 0);
}

TEST_F(Smile, PosesPlayOnceAndSayWhenTheyArrive) {
    gauge->setState(GaugeSmile::STATE_UP);
    // Asking for the current pose again must neither restart it nor announce it twice, which the
    // single event below confirms.
    gauge->setState(GaugeSmile::STATE_UP);
    EXPECT_FALSE(gauge->child("mcBtnEnergyAdd")->visible());
    EXPECT_TRUE(panel().isPlaying());
    run(0.2);
    EXPECT_TRUE(heard.events.empty());
    // The arrival is announced when the panel stops on the pose's last frame: 18 for up, 36 for
    // down. Both are reached within 0.7 s.
    run(0.5);
    EXPECT_EQ(panel().currentFrame(), 18);
    EXPECT_FALSE(panel().isPlaying());
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].data.asText(), "State2");
    // Energy running out during the interaction opens the panel anyway.
    gauge->showWarn("Hiç halim kalmadı!!!\nBirşeyler yemeliyim");
    EXPECT_TRUE(gauge->child("mcEnergyPanel")->visible());
    EXPECT_EQ(text(*gauge, "mcEnergyPanel.mcEnergyWarn.txtMessage"), "Hiç halim kalmadı!!!\nBirşeyler yemeliyim");
    gauge->hideWarn();
    gauge->setState(GaugeSmile::STATE_DOWN);
    run(0.7);
    EXPECT_EQ(panel().currentFrame(), 36);
    EXPECT_TRUE(gauge->child("mcBtnEnergyAdd")->visible());
    ASSERT_EQ(heard.events.size(), 2u);
    EXPECT_EQ(heard.events[1].data.asText(), "State1");
    // The name is rejected before anything changes, so state and frame stay as they were.
    EXPECT_THROW(gauge->setState("State3"), std::invalid_argument);
    EXPECT_EQ(gauge->state(), "State1");
    EXPECT_EQ(panel().currentFrame(), 36);
}

// Only the second pose is announced. The 1.5 s would be enough for both, so an arrival left over
// from the first would be heard as State2.
TEST_F(Smile, ANewPoseReplacesTheWaitOfTheOneBefore) {
    gauge->setState(GaugeSmile::STATE_UP);
    run(0.1);
    gauge->setState(GaugeSmile::STATE_DOWN);
    run(1.5);
    EXPECT_EQ(heard.types(), (std::vector<std::string>{"stateChanged"}));
    EXPECT_EQ(heard.events[0].data.asText(), "State1");
}

TEST_F(Smile, ResetRestoresTheIdlePoseWithoutAWord) {
    openPanel();
    gauge->setState(GaugeSmile::STATE_UP);
    run(0.1);
    gauge->showWarn("Hiç halim kalmadı!!!");
    gauge->reset();
    EXPECT_EQ(gauge->state(), "State1");
    // `reset` jumps to frame 1, not to frame 36 where the down pose ends, and drops the pending
    // arrival. The run at the end outlasts the interrupted pose to show that nothing is raised
    // late.
    EXPECT_EQ(panel().currentFrame(), 1);
    EXPECT_FALSE(panel().isPlaying());
    EXPECT_TRUE(gauge->child("mcBtnEnergyAdd")->visible());
    EXPECT_FALSE(gauge->child("mcEnergyPanel")->visible());
    EXPECT_FALSE(gauge->child("mcEnergyPanel.mcEnergyWarn")->visible());
    run(1.5);
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(Smile, ThePanelButtonOpensAndClosesTheSnacks) {
    EXPECT_FALSE(gauge->child("mcEnergyPanel")->visible());
    openPanel();
    click(*gauge->child("mcBtnEnergyAdd"));
    EXPECT_FALSE(gauge->child("mcEnergyPanel")->visible());
    EXPECT_DOUBLE_EQ(gauge->width(), 135);
    gauge->setScale(2);
    // 230 at scale 2 means 115 at scale 1. The size follows the scale only, so writing the width
    // throws.
    EXPECT_DOUBLE_EQ(gauge->height(), 230);
    EXPECT_THROW(gauge->setWidth(1), ReadOnlyProperty);
}

}  // namespace
