/*
 * Exercises a horizontal slider with clicks, drags, wheel turns and typed text, checking its
 * value, its knob and the events it sends. Each test sets up a bench with the slider's parts on a
 * stage and binds a control to them, in all but the last test through make(), which also records
 * updates. The track starts at stage x 100 and is 200 wide, so on the 0 to 100 scale two pixels
 * are one unit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kit/KitFixture.hpp"
#include "kit/ui/components/HorizontalSlider.hpp"

using namespace korvelo;

namespace {

std::shared_ptr<rt::Sprite> bar(double w, double h, std::uint32_t color) {
    auto s = std::make_shared<rt::Sprite>();
    s->graphics().beginFill(color);
    s->graphics().drawRect(0, 0, w, h);
    return s;
}

// A slider clip at (100, 100): a 200-wide track, a knob and a fill.
struct SliderBench : kittest::Bench {
    std::shared_ptr<rt::Sprite> host = std::make_shared<rt::Sprite>();
    std::shared_ptr<rt::Sprite> track = bar(200, 20, 0xDDDDDD);
    std::shared_ptr<rt::Sprite> fill = bar(200, 20, 0x1F7A8C);
    std::shared_ptr<rt::MovieClip> knob = kittest::library()->create("Knob");
    std::vector<double> updates;
    SliderBench() {
        host->setPosition(100, 100);
        host->addChild(track);
        host->addChild(fill);
        knob->setY(10);
        host->addChild(knob);
        stage->overlay()->addChild(host);
    }
    std::shared_ptr<HorizontalSlider> make(double snap = 0, std::shared_ptr<rt::TextField> tf = nullptr) {
        auto s = HorizontalSlider::create(track, knob, fill, 0, 100, snap, tf);
        // Sliders made on one bench append to the same list, so a test clears it before the action
        // it wants to count.
        s->addEventListener(SliderEvent::ON_UPDATE,
                            [this](rt::Event& e) { updates.push_back(static_cast<SliderEvent&>(e).currentValue); });
        return s;
    }
};

}  // namespace

TEST(Slider, KnobPlacesAndTrackClicks) {
    SliderBench b;
    auto s = b.make();
    s->setOffsetLeft(10);
    s->setOffSetRight(10);
    struct Case {
        double value, knobX;
    };
    // The offsets cut the knob's travel to 200 - 10 - 10 = 180, so 50 puts it at 10 + 90 = 100.
    for (const Case& c : {Case{0, 10}, Case{50, 100}, Case{100, 190}}) {
        s->setValue(c.value);
        EXPECT_EQ(b.knob->x(), c.knobX) << c.value;
    }
    b.updates.clear();
    b.click(150, 105);  // 50 px into the track
    // A click maps over the whole track, 50 / 200 of 100 = 25, but the knob is placed within the
    // reduced travel, at 10 + 0.25 x 180 = 55. It therefore does not land exactly under the
    // pointer.
    EXPECT_EQ(s->value(), 25);
    EXPECT_EQ(b.knob->x(), 55);
    EXPECT_EQ(b.updates, (std::vector<double>{25, 25}));  // the change, then the click's own
    EXPECT_EQ(s->fillMask()->width(), 55);
    s->setValue(10);  // knob at 28, clear of the click below
    b.updates.clear();
    b.click(120, 105);  // maps to 10, the value it already has: one update
    EXPECT_EQ(b.updates, std::vector<double>{10});
}

TEST(Slider, SnappingOnlyForPointerChanges) {
    SliderBench b;
    struct Case {
        double snap, pointerValue, expect;
    };
    // 28 with step 5 goes to 30. With step 4, 1.6 is expected at 4 and not at the nearer 0, so a
    // plain nearest-multiple rule would not pass this row.
    for (const Case& c : {Case{0.25, 3.37, 3.25}, Case{4, 1.6, 4}, Case{5, 28, 30}}) {
        auto s = b.make(c.snap);
        s->setValue(100);  // the knob out of the way at the far end
        b.click(100 + c.pointerValue * 2, 105);
        EXPECT_DOUBLE_EQ(s->value(), c.expect) << c.snap;
        s->setValue(3.37);  // writes do not snap
        EXPECT_DOUBLE_EQ(s->value(), 3.37);
        s->dispose();
    }
}

TEST(Slider, DynamicBoundsNarrowWithoutRescaling) {
    SliderBench b;
    auto s = b.make();
    s->setDynamicMax(80);
    s->setValue(95);
    EXPECT_EQ(s->value(), 80);
    EXPECT_EQ(b.knob->x(), 160);  // 80 hundredths of 200
    s->setDynamicMax();
    // Lifting the bound does not bring back the 95 asked for earlier; the clamped 80 is what was
    // stored.
    EXPECT_EQ(s->value(), 80);
    s->setDynamicMin(60);
    s->setDynamicMax(40);
    s->setValue(10);
    // The bounds cross here, 60 as minimum over 40 as maximum, and the minimum wins.
    EXPECT_EQ(s->value(), 60);
    s->setValue(NAN);  // not a number: nothing changes, nothing is sent
    EXPECT_EQ(s->value(), 60);
}

TEST(Slider, WheelOnlyWhileHoveredAndTextField) {
    SliderBench b;
    auto tf = std::make_shared<rt::TextField>(50, 20);
    tf->setType(rt::TextFieldType::Input);
    b.stage->overlay()->addChild(tf);
    auto s = b.make(5, tf);
    s->setValue(25);
    b.move(600, 400);
    b.stage->wheel(1);
    EXPECT_EQ(s->value(), 25);  // pointer elsewhere
    b.move(150, 105);
    b.stage->wheel(1);
    EXPECT_EQ(s->value(), 30);
    b.stage->wheel(-1);
    EXPECT_EQ(s->value(), 25);
    s->setValue(23);
    b.stage->wheel(1);
    EXPECT_EQ(s->value(), 30);  // 28 snaps to 30
    EXPECT_EQ(tf->text(), "30");

    tf->focus();
    tf->setText("");
    tf->typeText("x");
    EXPECT_EQ(s->value(), 30);  // not a number
    tf->setText("");
    tf->typeText("4");
    EXPECT_EQ(s->value(), 4);   // clamped, not snapped
    EXPECT_EQ(tf->text(), "4");
}

TEST(Slider, DragFollowsThePointerUntilReleaseAnywhere) {
    SliderBench b;
    auto s = b.make();
    int presses = 0, releases = 0;
    s->addEventListener(SliderEvent::ON_PRESS, [&](rt::Event&) { ++presses; });
    s->addEventListener(SliderEvent::ON_RELEASE, [&](rt::Event&) { ++releases; });
    b.move(100, 108);
    b.press(100, 108);  // on the knob at x 0
    b.move(200, 300);
    EXPECT_EQ(s->value(), 50);
    b.move(900, 300);
    EXPECT_EQ(s->value(), 100);
    b.release(900, 300);
    b.move(150, 300);
    EXPECT_EQ(s->value(), 100);
    // The count covers the whole drag and not just the button going down: one press, two moves and
    // a release give three ON_PRESS events but one ON_RELEASE.
    EXPECT_EQ(presses, 3);
    EXPECT_EQ(releases, 1);
    s->setEnabled(false);
    b.click(150, 105);
    EXPECT_EQ(s->value(), 100);
}

TEST(Slider, DegenerateScaleKeepsTheKnobFinite) {
    SliderBench b;
    // Equal bounds leave a scale of zero length, where placing the knob by its share of the range
    // would mean 0 / 0.
    auto s = HorizontalSlider::create(b.track, b.knob, b.fill, 50, 50);
    s->setValue(70);
    EXPECT_EQ(s->value(), 50);
    EXPECT_TRUE(std::isfinite(b.knob->x()));
    EXPECT_EQ(b.knob->x(), 0);
}
