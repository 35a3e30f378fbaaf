// The top bar's level gauges on the game's pack: the clock's needle and
// countdown, the bars' colours and marks, the score count, the request
// counter and the special-task gauges.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "HudFixture.hpp"
#include "hud/views/gui/gauges/GaugeBar.hpp"
#include "hud/views/gui/gauges/GaugeInteraction.hpp"
#include "hud/views/gui/gauges/GaugeScoreXP.hpp"
#include "hud/views/gui/gauges/GaugeTask.hpp"
#include "hud/views/gui/gauges/GaugeTime.hpp"

using namespace korvelo;
using hudtest::Heard;

namespace {

class Gauges : public hudtest::Hud {
protected:
    // Adding a gauge to the stage is what sets it up, so most tests place it before they touch it.
    // The pointer comes back with its own type, which keeps calls such as setCountdown open to the
    // test.
    template <class G>
    std::shared_ptr<G> place(std::shared_ptr<G> g) {
        stage->overlay()->addChild(g);
        return g;
    }
    static double needle(const GaugeTime& g) { return g.child("mcNeedlePanel.mcNeedle")->rotationDegrees(); }
    // Gives the colour only when the tint is complete. A missing or partial tint gives 0xFFFFFFFF,
    // which equals none of the colours expected here, so a tint still underway fails the check.
    static std::uint32_t tint(const rt::MovieClip& g) {
        const auto& f = g.child("mcProgress")->filter();
        return f && f->tintAmount == 1 ? f->tintColor : 0xFFFFFFFF;
    }
};

TEST_F(Gauges, ClockNeedleFollowsTheClampedValue) {
    auto clock = place(GaugeTime::create(hudtest::pack()));
    struct Row {
        double value, stored, degrees;
    };
    // The needle turns 80 degrees over the range, from -40 to 40, so 50 of 100 is upright. Values
    // outside the range are stored as its nearest end: 150 becomes 100 and -20 becomes 0.
    for (const Row& r : {Row{50, 50, 0}, Row{150, 100, 40}, Row{0, 0, -40}, Row{-20, 0, -40}}) {
        clock->setValue(r.value);
        EXPECT_EQ(clock->value(), r.stored) << r.value;
        EXPECT_NEAR(needle(*clock), r.degrees, 1e-9) << r.value;
    }
    // A level of 8 minutes: half way at 4.
    clock->setMaxValue(8 * 60 * 1000);
    clock->setValue(4 * 60 * 1000);
    EXPECT_NEAR(needle(*clock), 0, 1e-9);
}

TEST_F(Gauges, CountdownShowsMinutesAndSecondsEvenWhileHidden) {
    auto clock = place(GaugeTime::create(hudtest::pack()));
    run(0.4);
    auto panel = clock->child("mcContdownPanel");
    EXPECT_FALSE(panel->visible());  // set-up slides it away
    // 754 seconds are 12 * 60 + 34. The panel is hidden throughout, so the text must be written
    // whether or not anybody can see it.
    for (auto [seconds, shown] : {std::pair{60, "01:00"}, {59, "00:59"}, {5, "00:05"}, {0, "00:00"}, {754, "12:34"}}) {
        clock->setCountdown(seconds);
        EXPECT_EQ(text(*clock, "mcContdownPanel.txtCountdown"), shown);
    }
    clock->showCountdown();
    EXPECT_TRUE(panel->visible());
    EXPECT_EQ(panel->y(), 5);
    run(0.2);
    EXPECT_GT(panel->y(), 5);
    run(0.2);
    EXPECT_EQ(panel->y(), 45);
    clock->hideCountdown();
    run(0.3);
    // The panel stays visible while it slides from 45 back to 5 and is hidden only at the end.
    // Hiding it at once would cut the movement off.
    EXPECT_TRUE(panel->visible());
    run(0.1);
    EXPECT_EQ(panel->y(), 5);
    EXPECT_FALSE(panel->visible());
}

TEST_F(Gauges, BarsTurnFromRedThroughYellowToGreenAboveTheThreshold) {
    auto service = place(GaugeCustomer::create(hudtest::pack()));
    auto tidiness = place(GaugeCleanliness::create(hudtest::pack()));
    struct Row {
        double value, stored;
        std::uint32_t colour;
    };
    // With the threshold at 0.3, values up to 30 are plain red. Above it the rest of the range is
    // stretched over red, yellow and green: 65 gives (0.65 - 0.3) / 0.7, which is 0.5 and so
    // yellow.
    const Row rows[] = {{0, 0, 0xFE0000}, {30, 30, 0xFE0000}, {65, 65, 0xFEFE00}, {100, 100, 0x00FE00}, {150, 100, 0x00FE00}};
    for (const auto& bar : {std::static_pointer_cast<GaugeBar>(service), std::static_pointer_cast<GaugeBar>(tidiness)}) {
        bar->setTintDelta(0.3);
        double offset = bar == service ? 21 : 22;
        for (const auto& r : rows) {
            bar->setValue(r.value);
            run(0.9);
            EXPECT_EQ(bar->value(), r.stored);
            EXPECT_EQ(tint(*bar), r.colour) << std::hex << tint(*bar) << " at " << std::dec << r.value;
            // The mask moves left by the empty part of a bar 128 long. At 65 the service bar's
            // mask stands at 128 * -0.35 + 21, that is -23.8, and when full it stands at the
            // offset itself.
            EXPECT_NEAR(bar->child("mcProgressMask")->x(), 128 * (r.stored / 100 - 1) + offset, 1e-6) << r.value;
        }
    }
    service->setTriangle(0.5);
    // The triangle is set 9 to the left of the point it marks, here 64 + 21 - 9 = 76. The line
    // further down has no such shift: 32 + 22 = 54.
    EXPECT_EQ(service->child("mcTriangle")->x(), 128 * 0.5 + 21 - 9);
    tidiness->setTriangle(0.75);
    tidiness->setLine(0.25);
    EXPECT_EQ(tidiness->child("mcTriangle")->x(), 128 * 0.75 + 22 - 9);
    EXPECT_EQ(tidiness->child("mcLine")->x(), 128 * 0.25 + 22);
}

TEST_F(Gauges, ANewValueWinsOverTheSlideAndTintUnderway) {
    auto bar = place(GaugeCustomer::create(hudtest::pack()));
    bar->setTintDelta(0.3);
    bar->setValue(100);
    // Short of the 0.9 s the other tests allow, so the slide and tint towards 100 are still going
    // when 10 arrives. If they were not stopped, they could write their green end over the new
    // value.
    run(0.3);
    bar->setValue(10);
    run(0.9);
    EXPECT_EQ(tint(*bar), 0xFE0000u);
    EXPECT_NEAR(bar->child("mcProgressMask")->x(), 128 * (0.1 - 1) + 21, 1e-6);
}

TEST_F(Gauges, OnlyTheTidinessBarRefusesAThresholdOutsideZeroToOne) {
    auto tidiness = place(GaugeCleanliness::create(hudtest::pack()));
    tidiness->setTintDelta(0.4);
    for (double bad : {1.5, -0.1}) {
        try {
            tidiness->setTintDelta(bad);
            // Reached only when nothing was thrown. It records the failure and lets the loop try
            // the other value.
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Value is over than tint range (0-1)");
        }
        // The range is checked before the value is stored, so a refused threshold leaves 0.4 in
        // force.
        EXPECT_EQ(tidiness->tintDelta(), 0.4);
    }
    auto service = place(GaugeCustomer::create(hudtest::pack()));
    service->setTintDelta(1.5);
    EXPECT_EQ(service->tintDelta(), 1.5);
}

TEST_F(Gauges, EmptyRangesAndFullThresholdsDivideByNothing) {
    // A threshold of 1 leaves nothing above it: full red however full.
    auto service = place(GaugeCustomer::create(hudtest::pack()));
    // A full bar at threshold 1 would need (1 - 1) / (1 - 1) for its colour. The case is kept out
    // of the division and stays red.
    service->setTintDelta(1);
    service->setValue(100);
    run(0.9);
    EXPECT_EQ(tint(*service), 0xFE0000u);
    // An empty range has the fraction 0 everywhere.
    auto tidiness = place(GaugeCleanliness::create(hudtest::pack()));
    tidiness->setMinValue(50);
    tidiness->setMaxValue(50);
    // Both ends are 50, so 70 is stored as 50 and the fraction would be 0 / 0. Taking it as 0 puts
    // the mask at its empty place, 22 - 128 = -106.
    tidiness->setValue(70);
    run(0.9);
    EXPECT_EQ(tidiness->value(), 50);
    EXPECT_NEAR(tidiness->child("mcProgressMask")->x(), 22 - 128, 1e-6);
    EXPECT_EQ(tint(*tidiness), 0xFE0000u);
    auto clock = place(GaugeTime::create(hudtest::pack()));
    clock->setMaxValue(0);
    clock->setValue(10);
    EXPECT_NEAR(needle(*clock), -40, 1e-9);
    auto score = place(GaugeScoreXP::create(hudtest::pack()));
    score->setMaxValue(0);
    score->setValue(5);
    EXPECT_EQ(text(*score, "txtPercent"), "%0");
}

TEST_F(Gauges, ScoreGaugeShowsWholePercentsAndAtMost99Stars) {
    auto score = place(GaugeScoreXP::create(hudtest::pack()));
    // 29, 57 and 58 are chosen because 0.29 * 100 in floating point comes out just under 29, and
    // likewise for the others. Cutting off the decimals there would show %28. A real fraction is
    // still cut and not rounded: 99.5 shows %99.
    for (auto [value, shown] : {std::pair{45.0, "%45"}, {29.0, "%29"}, {57.0, "%57"}, {58.0, "%58"}, {99.5, "%99"}}) {
        score->setValue(value);
        EXPECT_EQ(text(*score, "txtPercent"), shown);
    }
    score->setValue(45);
    run(0.9);
    EXPECT_NEAR(score->child("mcProgressMask")->x(), 126 * (0.45 - 1) + 10, 1e-6);
    score->setStar(150);
    EXPECT_EQ(text(*score, "txtStar"), "99");
    score->setStar(3.7);
    EXPECT_EQ(text(*score, "txtStar"), "3");
    // Writing the ends does not clamp the stored value again.
    score->setValue(80);
    // The value is fitted to the range only when it is set. Lowering the maximum afterwards leaves
    // 80 stored, so callers have to set the ends first if they want it clamped.
    score->setMaxValue(50);
    EXPECT_EQ(score->value(), 80);
}

TEST_F(Gauges, ScoreCountsToEachNewTargetFromTheNumberShown) {
    auto score = place(GaugeScoreXP::create(hudtest::pack()));
    score->setScore(120);
    // Half of the 0.75 s a count takes, so the number must be somewhere between the two ends.
    run(0.375);
    double mid = score->scoreAnim();
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 120);
    EXPECT_EQ(mid, std::round(mid));  // whole numbers at every step
    EXPECT_EQ(text(*score, "txtScore"), std::to_string(static_cast<int>(mid)));
    score->setScore(120);  // the same target: the count goes on as it was
    // 0.375 + 0.4 is just past 0.75 s. Had the repeated target started the count again, it would
    // have 0.35 s to go and not stand at 120 yet.
    run(0.4);
    EXPECT_EQ(score->scoreAnim(), 120);
    score->setScore(200);
    run(0.3);
    double shown = score->scoreAnim();
    score->setScore(150);  // from the number shown now, in a new 0.75 s
    EXPECT_EQ(score->scoreAnim(), shown);
    run(0.5);
    // At 0.5 s a count of 0.75 s is still underway. A number above 150 means it comes down from
    // the one shown; a count begun again at 0 would be below.
    EXPECT_GT(score->scoreAnim(), 150);  // still coming down from where it stood
    run(0.3);
    EXPECT_EQ(score->scoreAnim(), 150);
    EXPECT_EQ(text(*score, "txtScore"), "150");
    // The bar's reset shows 0; the next target counts up from there.
    score->setScoreAnim(0);
    EXPECT_EQ(text(*score, "txtScore"), "0");
    score->setScore(40);
    run(0.1);
    EXPECT_LT(score->scoreAnim(), 40);
    run(0.7);
    EXPECT_EQ(score->scoreAnim(), 40);
}

TEST_F(Gauges, CounterShowsWaitingRequestsAndSaysWhenTheCountChanges) {
    auto counter = place(GaugeInteraction::create(hudtest::pack()));
    EXPECT_EQ(counter->alpha(), 0);
    EXPECT_EQ(counter->currentLabel(), "disabled");
    EXPECT_FALSE(counter->mouseEnabled());
    Heard heard;
    heard.listen(*counter, {GaugeEvent::STATE_CHANGED});
    // The counter only holds requests; any object stands for one here.
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2);
    counter->addInteraction(a);
    EXPECT_EQ(counter->count(), 1);
    EXPECT_EQ(counter->alpha(), 1);
    EXPECT_EQ(text(*counter, "txtCount"), "1");
    counter->removeInteraction(b);  // not listed: nothing
    EXPECT_EQ(counter->count(), 1);
    EXPECT_EQ(heard.events.size(), 1u);
    // The last request gone makes the counter transparent but leaves it visible, because the top
    // bar closes the room of hidden gauges and the right row would shift.
    counter->removeInteraction(a);
    EXPECT_EQ(counter->alpha(), 0);
    EXPECT_TRUE(counter->visible());  // keeps its room
    ASSERT_EQ(heard.events.size(), 2u);
    for (const auto& e : heard.events) {
        EXPECT_TRUE(e.data.isNull());
        EXPECT_FALSE(e.bubbles);
    }
    // The number is raised to 0 before it is compared with the count held, so no change is seen
    // and listeners are not called for nothing.
    counter->setCount(-3);  // never below 0: the same 0, nothing raised
    EXPECT_EQ(heard.events.size(), 2u);
    counter->addInteraction(a);
    counter->addInteraction(b);
    counter->clear();
    EXPECT_EQ(counter->count(), 0);
    EXPECT_EQ(counter->size(), 0u);
}

TEST_F(Gauges, GaugesKeepTheirDrawnSize) {
    auto counter = place(GaugeInteraction::create(hudtest::pack()));
    auto score = place(GaugeScoreXP::create(hudtest::pack()));
    auto clock = place(GaugeTime::create(hudtest::pack()));
    // Taken at scale 1 with the countdown panel closed, as the measure for everything below.
    double w = score->width(), h = score->height(), cw = counter->width(), clockH = clock->height();
    score->setScale(2);
    EXPECT_EQ(score->width(), 2 * w);
    EXPECT_EQ(score->height(), 2 * h);
    // The score gauge and the clock throw when a size is written, while the counter further down
    // takes the call and ignores it. Code that sets sizes on mixed gauges has to know the
    // difference.
    EXPECT_THROW(score->setWidth(10), ReadOnlyProperty);
    EXPECT_THROW(clock->setHeight(10), ReadOnlyProperty);
    clock->showCountdown();
    run(0.4);
    EXPECT_EQ(clock->height(), clockH);  // the dropped panel does not count
    counter->setScale(2);
    EXPECT_EQ(counter->width(), cw);  // the counter's without its scale
    counter->setWidth(10);
    EXPECT_EQ(counter->width(), cw);
}

TEST_F(Gauges, TaskGaugesShowTheirGarmentsAndItemsLeft) {
    auto transfer = GaugeTaskTransfer::create(hudtest::pack());
    // The two ids and the type are given while the gauge has no children to show them on. It has
    // to remember them and apply them during set-up, when place puts it on the stage.
    transfer->setGarment(36, 40, "pants");  // before set-up: shown when it comes
    place(transfer);
    for (const char* set : {"mcGarmentFrom", "mcGarmentTo"}) {
        for (const char* other : {"mcShirt", "mcTshirt", "mcSweatshirt"})
            EXPECT_FALSE(transfer->child(std::string(set) + "." + other)->visible()) << set << other;
        EXPECT_TRUE(transfer->child(std::string(set) + ".mcPants")->visible()) << set;
        EXPECT_FALSE(transfer->child(std::string(set) + ".mcPants.mcTextureNext")->visible()) << set;
    }
    EXPECT_EQ(transfer->childAs<rt::MovieClip>("mcGarmentFrom.mcPants.mcTexture")->currentFrameLabel(), "garmentID36");
    EXPECT_EQ(transfer->childAs<rt::MovieClip>("mcGarmentTo.mcPants.mcTexture")->currentFrameLabel(), "garmentID40");
    EXPECT_LT(transfer->child("mcGarmentFrom")->x(), transfer->child("mcGarmentTo")->x());
    transfer->setCount(-2);
    EXPECT_EQ(transfer->count(), 0);
    EXPECT_EQ(text(*transfer, "mcTaskLabel.txtValue"), "0");
    auto label = place(GaugeTaskLabel::create(hudtest::pack()));
    label->setGarment(14, "shirt");
    label->setCount(5);
    EXPECT_EQ(text(*label, "mcTaskLabel.txtValue"), "5");
    EXPECT_TRUE(label->child("mcGarment.mcShirt")->visible());
    EXPECT_EQ(label->childAs<rt::MovieClip>("mcGarment.mcShirt.mcTexture")->currentFrameLabel(), "garmentID14");
}

}  // namespace
