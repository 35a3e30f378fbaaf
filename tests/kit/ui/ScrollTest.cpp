/*
 * Drives a scrollable panel and its bars through a simulated stage, checking knob and content
 * positions as rows change and the pointer moves. The fixture hangs a panel skin and a bar clip on
 * one host sprite; panel() builds the controls on them, show() puts the host on the stage, and
 * run() advances a manual clock together with the frame loop. Knobs are expected to move at once
 * while content eases over later frames, so checks on scrolled content follow a run() call. Tests
 * that build several controls on the one bar clip dispose of each before the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "kit/KitFixture.hpp"
#include "kit/effects/Effect.hpp"
#include "kit/ui/controlers/ScrollableControl.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/tween/Tween.hpp"

using namespace korvelo;

namespace {

// A list panel 300 x 400 with a background of its own, and a bar clip with a
// 240-long track and a 40-long knob that lights up on "over".
const char* kScrollPack = R"(<clips>
  <symbol name="ListPanel" frames="1">
    <layer><key frame="1"><rect name="bg" x="0" y="0" width="300" height="400" color="#F4F1DE"/></key></layer>
  </symbol>
  <symbol name="OffsetPanel" frames="1">
    <layer><key frame="1"><rect name="bg" x="5" y="7" width="200" height="100" color="#F4F1DE"/></key></layer>
  </symbol>
  <symbol name="EmptyPanel" frames="1"/>
  <symbol name="ScrollKnob" frames="2">
    <label name="up" frame="1"/><label name="over" frame="2"/>
    <layer><key frame="1"><rect x="0" y="0" width="12" height="40" color="#1F7A8C"/></key></layer>
  </symbol>
  <symbol name="ScrollBar" frames="1">
    <layer><key frame="1"><rect name="mcScrollTrack" x="0" y="0" width="12" height="240" color="#DDDDDD"/></key></layer>
    <layer><key frame="1"><clip name="mcKnob" symbol="ScrollKnob"/></key></layer>
  </symbol>
  <symbol name="WideBar" frames="1">
    <layer><key frame="1"><rect name="mcScrollTrack" x="0" y="0" width="240" height="12" color="#DDDDDD"/></key></layer>
    <layer><key frame="1"><clip name="mcKnob" symbol="ScrollKnob" rotation="0" scaleX="3.333333333333333" scaleY="0.3"/></key></layer>
  </symbol>
</clips>)";

std::shared_ptr<rt::ClipLibrary> pack() {
    static auto lib = rt::ClipLibrary::parse(kScrollPack, "scroll-test.xml");
    return lib;
}

std::shared_ptr<Rect> row(double h) { return std::make_shared<Rect>(280, h, 0x81B29A); }

// The pop-up holds the panel at (100, 50) on the stage and the bar clip
// 310 right of it and 80 below its top, so that binding gives the bar a
// track of 400 - 2 x 80 = 240.
class Scroll : public ::testing::Test {
protected:
    // The skin stays at the host's origin, so on the stage the panel covers (100, 50) to (400,
    // 450) and the bar clip starts at (410, 130). Pointer positions written as plain numbers in
    // the tests depend on these sums.
    void SetUp() override {
        rt::FrameLoop::instance().reset();
        frames = rt::ScopedHook(rt::FramePhase::EnterFrame, [this](double, double) { b.stage->enterFrame(); });
        rt::FrameLoop::instance().step();
        host->setPosition(100, 50);
        skin->name = "panel";
        host->addChild(skin);
        barClip->setPosition(310, 80);
        host->addChild(barClip);
    }
    void TearDown() override {
        // Content may still be easing when a test ends. The tweens and the frame loop are global,
        // so both are cleared to keep that motion out of the next test.
        rt::Tween::killAll();
        rt::FrameLoop::instance().reset();
    }
    // The clock moves before each step, so a frame sees the new time. Time passes in whole frames:
    // run(130) makes 13 steps, and run(5) would still make one of 10 ms.
    void run(double ms) {
        for (double t = 0; t < ms; t += 10) {
            time.clock().advance(10);
            rt::FrameLoop::instance().step();
        }
    }
    void show() { b.stage->overlay()->addChild(host); }
    // Replaces the fixture's bar, so the knob helpers below refer to the latest one built here.
    // The snap interval is set before the panel takes the bar, and the rows come last.
    std::shared_ptr<ScrollableControl> panel(int rows, double rowHeight, double snap = 0) {
        bar = VScrollerControl::create(barClip);
        bar->setSnapInterval(snap);
        auto p = ScrollableControl::create(skin, bar);
        for (int i = 0; i < rows; ++i) p->addItem(row(rowHeight));
        return p;
    }
    rt::MovieClip& knobClip() { return static_cast<rt::MovieClip&>(*bar->knob()); }
    double knobY() { return bar->knob()->y(); }
    double contentY(const ScrollableControl& p) { return p.container()->y(); }
    // Presses the knob 10 below its top, drags it and runs a frame.
    void grabKnob() {
        // 130 is the bar clip's top on the stage, 50 + 80, and 416 is the middle of the 12-wide
        // knob that starts at 410. The grip of 10 must match the one in dragTo().
        double y = 130 + knobY() + 10;
        b.move(416, y);
        b.press(416, y);
    }
    // Takes the knob top asked for, before limits and snapping: dragTo(70) puts the pointer at
    // 210, and with steps of 50 knobY() then gives 50.
    void dragTo(double knobTop) {
        b.move(416, 130 + knobTop + 10);
        run(10);
    }

    rt::ManualTime time;
    kittest::Bench b;
    // Declared after the bench, so it is destroyed first and its callback cannot reach a stage
    // that is gone.
    rt::ScopedHook frames;
    std::shared_ptr<rt::Sprite> host = std::make_shared<rt::Sprite>();
    std::shared_ptr<rt::MovieClip> skin = pack()->create("ListPanel");
    std::shared_ptr<rt::MovieClip> barClip = pack()->create("ScrollBar");
    std::shared_ptr<VScrollerControl> bar;
};

}  // namespace

// The background of this skin starts at (5, 7), so finding that offset on content and mask shows
// that the viewport comes from the drawn bounds. The clip's own x of 42 must not enter into it.
TEST_F(Scroll, PanelBuildsContentAndMaskOverItsOwnChildren) {
    auto offset = pack()->create("OffsetPanel");
    offset->setX(42);
    host->addChild(offset);
    show();
    auto p = ScrollableControl::create(offset);
    ASSERT_EQ(offset->numChildren(), 3);
    EXPECT_EQ(offset->getChildAt(0)->name, "bg");
    EXPECT_EQ(offset->getChildAt(1), p->container());
    EXPECT_EQ(offset->getChildAt(2), p->containerMask());
    EXPECT_EQ(p->container()->mask(), p->containerMask());
    for (const auto& o : {std::static_pointer_cast<rt::DisplayObject>(p->container()),
                          std::static_pointer_cast<rt::DisplayObject>(p->containerMask())}) {
        EXPECT_EQ(o->x(), 5);
        EXPECT_EQ(o->y(), 7);
    }
    EXPECT_EQ(p->containerMask()->width(), 200);
    EXPECT_EQ(p->containerMask()->height(), 100);
    EXPECT_EQ(p->container()->height(), 100);  // an empty list is as tall as its viewport
    // The panel stands in for its skin.
    EXPECT_EQ(p->getProperty("x").asNumber(), 42);
    EXPECT_EQ(p->getChildAt(1), p->container());
    p->setProperty("alpha", rt::Value(0.5));
    EXPECT_EQ(offset->alpha(), 0.5);
}

// A row's top is its index times the sum of its own height and the gap. The third 70-high row
// stands at 2 x (70 - 6) = 128, and the 80-high row that follows a 50-high one stands at 1 x 80 =
// 80, not at 50.
TEST_F(Scroll, RowsStackByTheirOwnHeightPlusTheGap) {
    struct Case {
        std::vector<double> heights;
        double vgap;
        std::vector<double> ys;
    };
    for (const Case& c : {Case{{70, 70, 70}, -6, {0, 64, 128}}, Case{{50, 80}, 0, {0, 80}},
                          Case{{30, 30, 30}, 10, {0, 40, 80}}}) {
        auto s = pack()->create("ListPanel");
        auto p = ScrollableControl::create(s);
        p->setVgap(c.vgap);
        std::vector<std::shared_ptr<rt::DisplayObject>> rows;
        for (double h : c.heights) rows.push_back(p->addItem(row(h)));
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->y(), c.ys[i]) << c.vgap << " row " << i;
    }
}

// With equal rows of 50 and no gap, y is 50 times the index, so third goes to 150 when the card
// enters at 1 and back to 100 when second leaves. The container's children are compared too,
// because draw order and list order must agree.
TEST_F(Scroll, InsertingAndRemovingRestacksAndKeepsRowsInContentOrder) {
    show();
    auto p = panel(3, 50);
    auto first = p->items()[0], second = p->items()[1], third = p->items()[2];
    auto card = row(50);
    p->addItemAt(card, 1);
    EXPECT_EQ(p->items(), (std::vector<std::shared_ptr<rt::DisplayObject>>{first, card, second, third}));
    EXPECT_EQ(p->container()->children(), p->items());
    EXPECT_EQ(card->y(), 50);
    EXPECT_EQ(third->y(), 150);
    EXPECT_EQ(p->removeItem(second), second);
    EXPECT_EQ(third->y(), 100);
    EXPECT_EQ(p->container()->children(), p->items());
    p->addItemAt(second, 3);  // the end is a valid place
    EXPECT_EQ(p->items().back(), second);

    auto stranger = row(50);
    // Calls that throw must change nothing. The list has four rows here, so 4 would be a valid
    // place and 5 is the first that is not; the stranger's missing parent shows it was not
    // attached on the way.
    EXPECT_THROW(p->removeItem(stranger), std::invalid_argument);
    EXPECT_THROW(p->addItemAt(stranger, -1), std::out_of_range);
    EXPECT_THROW(p->addItemAt(stranger, 5), std::out_of_range);
    EXPECT_EQ(p->items().size(), 4u);
    EXPECT_EQ(p->container()->children(), p->items());
    EXPECT_EQ(stranger->parent(), nullptr);
}

TEST_F(Scroll, BarShowsOnlyWhileTheRowsOverflow) {
    show();
    auto p = panel(0, 100);
    EXPECT_FALSE(barClip->visible());  // empty
    for (int i = 0; i < 4; ++i) p->addItem(row(100));
    EXPECT_FALSE(barClip->visible());  // 400 in 400: fits
    auto fifth = p->addItem(row(100));
    EXPECT_TRUE(barClip->visible());
    p->removeItem(fifth);
    EXPECT_FALSE(barClip->visible());
    p->addItem(fifth);
    // The rows still overflow, so it is the flag alone that hides the clip. The bar shows when the
    // flag is set and the rows do not fit.
    bar->setVisible(false);
    EXPECT_FALSE(barClip->visible());
    bar->setVisible(true);
    EXPECT_TRUE(barClip->visible());
    p->removeAll();
    EXPECT_FALSE(barClip->visible());
    EXPECT_EQ(p->container()->numChildren(), 0);
}

// The knob travels 240 - 40 = 200 for an overflow of 264, so a snap of 66 in the content is 66 /
// 264 x 200 = 50 on the knob, with rests at 0, 50, 100, 150 and 200.
TEST_F(Scroll, WorkedExampleSnapsDragWheelAndEnds) {
    show();
    auto p = panel(8, 83, 66);  // extent 664 over a 400 mask: overflow 264
    EXPECT_EQ(bar->scrollTrack()->height(), 240);
    ASSERT_TRUE(bar->trackRect());
    EXPECT_EQ(bar->trackRect()->height, 200);

    grabKnob();
    dragTo(70);
    EXPECT_EQ(knobY(), 50);
    b.release(416, 200);
    run(300);
    EXPECT_DOUBLE_EQ(contentY(*p), -66);

    struct Case {
        double to, knob, content;
    };
    // 74.9 goes to 100 and 24.9 to 50 although each lies just under its midpoint, while 24.4 falls
    // back to 0. The figures fit rounding to a whole number first: 75 / 50 = 1.5, which goes up to
    // 2 steps. Targets outside 0 to 200 are held at the ends.
    for (const Case& c : {Case{74.9, 100, -132}, Case{200, 200, -264}, Case{-30, 0, 0}, Case{500, 200, -264},
                          Case{24.4, 0, 0}, Case{24.9, 50, -66}}) {
        bar->setScroll(c.to);
        EXPECT_EQ(bar->value(), c.to > 200 ? 200 : c.knob) << c.to;
        EXPECT_EQ(knobY(), c.knob) << c.to;
        run(260);
        EXPECT_DOUBLE_EQ(contentY(*p), c.content) << c.to;
    }

    bar->setScroll(100);
    b.move(200, 200);  // over a row of the content
    // A positive wheel moves the knob towards the start and a negative one towards the end, by one
    // step of 50. With a scroll delta of 2 one turn covers 100.
    b.stage->wheel(1);
    EXPECT_EQ(knobY(), 50);
    b.stage->wheel(-1);
    EXPECT_EQ(knobY(), 100);
    bar->setScrollDelta(2);
    b.stage->wheel(-1);
    EXPECT_EQ(knobY(), 200);
    b.stage->wheel(0);  // no direction: nothing
    EXPECT_EQ(knobY(), 200);
    // The target value scales the knob position by track length and full content extent, about
    // 553.3 here, not by travel and overflow as the content's y does.
    EXPECT_DOUBLE_EQ(bar->targetValue(), 200.0 / 240 * 664);
}

TEST_F(Scroll, ContentEasesOutQuadraticallyOverAQuarterSecond) {
    show();
    auto p = panel(8, 83, 66);
    bar->setScroll(200);
    run(300);
    ASSERT_DOUBLE_EQ(contentY(*p), -264);
    bar->setScroll(0);
    EXPECT_EQ(knobY(), 0);
    run(130);  // quadratic ease-out: (1 - t)^2 of the way still to go
    // After 130 of 250 ms, 0.48 squared or 0.2304 of the 264 is left, about -60.8. The next 120 ms
    // complete the ease exactly.
    EXPECT_NEAR(contentY(*p), -264 * 0.48 * 0.48, 1e-6);
    run(120);
    EXPECT_DOUBLE_EQ(contentY(*p), 0);
}

TEST_F(Scroll, AStepOverAlmostTheWholeRangeRestsAtTheEndsOrOneStep) {
    // Range 300 - 40 = 260 over an overflow of 68: the knob step is 66 / 68 x 260.
    auto content = std::make_shared<rt::Sprite>();
    content->graphics().beginFill(0x000000);
    content->graphics().drawRect(0, 0, 100, 468);
    auto mask = std::make_shared<Rect>(100, 400);
    host->addChild(content);
    host->addChild(mask);
    content->setMask(mask);
    show();
    bar = VScrollerControl::create(barClip);
    bar->setSnapInterval(66);
    bar->setHeight(300);
    bar->initContent(content);
    double step = 66.0 / 68 * 260;
    struct Case {
        double to, knob;
    };
    // One step is about 252.35, so two would overshoot the travel. 100 is under half a step and
    // returns to 0, 130 is just over half, and 259 goes back to the one step. 260 rests at the
    // end, although that is no multiple of the step.
    for (const Case& c : {Case{100, 0}, Case{130, step}, Case{259, step}, Case{260, 260}}) {
        bar->setScroll(c.to);
        EXPECT_NEAR(knobY(), c.knob, 1e-9) << c.to;
    }
    run(300);
    EXPECT_DOUBLE_EQ(content->y(), -68);  // the bottom end shows the whole overflow
}

TEST_F(Scroll, SnapZeroAndOneFollowTheDragFreely) {
    show();
    struct Case {
        double snap, afterWheelKnob;
    };
    // With 0 there is no wheel step, so the knob stays at 73. With 1 a wheel turn is worth one
    // content unit, 200 / 264 or about 0.758 on the knob, yet the drag is not snapped: 73 would be
    // 96.36 such steps.
    for (const Case& c : {Case{0, 73}, Case{1, 73 - 200.0 / 264}}) {
        skin = pack()->create("ListPanel");
        host->addChild(skin);
        auto p = panel(8, 83, c.snap);
        grabKnob();
        dragTo(73);
        b.release(416, 213);
        EXPECT_EQ(knobY(), 73) << c.snap;
        b.move(200, 200);
        b.stage->wheel(1);
        EXPECT_NEAR(knobY(), c.afterWheelKnob, 1e-9) << c.snap;
        run(300);
        EXPECT_NEAR(contentY(*p), -73.0 / 200 * 264 + (c.snap == 1 ? 1 : 0), 1e-9) << c.snap;
        p->dispose();
        skin->removeFromParent();
    }
}

TEST_F(Scroll, ScaledKnobShowsTheVisibleShare) {
    show();
    struct Case {
        double mask, content, knob;
    };
    // The knob takes the mask's share of the 300-long track: 400 / 800 x 300 = 150. In the second
    // case the share would be 30, but the knob is held at 40, which leaves 260 of travel.
    for (const Case& c : {Case{400, 800, 150}, Case{50, 500, 40}}) {
        auto content = std::make_shared<rt::Sprite>();
        content->graphics().beginFill(0x000000);
        content->graphics().drawRect(0, 0, 100, c.content);
        auto mask = std::make_shared<Rect>(100, c.mask);
        host->addChild(content);
        host->addChild(mask);
        content->setMask(mask);
        bar = VScrollerControl::create(barClip);
        bar->setHeight(300);
        bar->setScaleKnob(true);
        bar->initContent(content);
        EXPECT_DOUBLE_EQ(bar->knob()->height(), c.knob) << c.mask;
        EXPECT_DOUBLE_EQ(bar->trackRect()->height, 300 - c.knob) << c.mask;
        bar->dispose();
    }
}

TEST_F(Scroll, WheelScrollsOnlyOverTheBarOrContentUnlessTracked) {
    show();
    auto p = panel(8, 83, 66);
    bar->setScroll(100);
    struct Case {
        double x, y;
        bool tracked;
        double knob;
    };
    // (800, 500) lies outside panel and bar and counts only with tracking on; (416, 300) is on the
    // bar and (200, 100) over the rows. The scroll goes back to 100 before each turn, so a knob at
    // 50 means the wheel was heard.
    for (const Case& c : {Case{800, 500, false, 100}, Case{416, 300, false, 50}, Case{200, 100, false, 50},
                          Case{800, 500, true, 50}}) {
        bar->setScroll(100);
        bar->setTrackMouseWheel(c.tracked);
        b.move(c.x, c.y);
        b.stage->wheel(1);
        EXPECT_EQ(knobY(), c.knob) << c.x << "," << c.y;
    }
    bar->setTrackMouseWheel(false);
    bar->setSnapInterval(0);  // no step: the wheel moves nothing
    double before = knobY();
    b.move(200, 100);
    b.stage->wheel(-1);
    EXPECT_EQ(knobY(), before);
}

TEST_F(Scroll, DragHoldsAtTheEndsAndEndsOnAReleaseAnywhere) {
    show();
    auto p = panel(8, 83);
    grabKnob();
    // Overshooting either end does not finish the drag: the knob waits at 200 or 0 and follows
    // again when the pointer returns.
    dragTo(900);
    EXPECT_EQ(knobY(), 200);
    dragTo(-400);
    EXPECT_EQ(knobY(), 0);
    dragTo(120);
    EXPECT_TRUE(bar->isKnobDraging());
    b.release(900, 20);  // far outside the bar
    EXPECT_FALSE(bar->isKnobDraging());
    dragTo(30);
    EXPECT_EQ(knobY(), 120);
    b.press(30, 30);  // a press elsewhere starts nothing
    dragTo(60);
    EXPECT_EQ(knobY(), 120);
    b.release(30, 30);
}

TEST_F(Scroll, KnobHoverShowsItsLabelsAndBrightens) {
    bar = VScrollerControl::create(barClip);
    show();  // the bar's clip arrives, then content is bound on the stage
    auto p = ScrollableControl::create(skin, bar);
    for (int i = 0; i < 8; ++i) p->addItem(row(83));
    EXPECT_TRUE(bar->knob()->handCursor);
    ASSERT_TRUE(FXlitle::timelineOf(bar->knob().get()));
    EXPECT_NEAR(FXlitle::timelineOf(bar->knob().get())->duration(), 0.35, 1e-9);
    b.move(416, 150);
    EXPECT_EQ(knobClip().currentLabel(), "over");
    // 400 ms outlasts the 0.35 s timeline, so the brightness has reached its final value.
    run(400);
    ASSERT_TRUE(bar->knob()->filter());
    EXPECT_NEAR(bar->knob()->filter()->brightness, 1.25, 1e-9);
    b.move(600, 150);
    EXPECT_EQ(knobClip().currentLabel(), "up");
    run(400);
    // A knob back at normal may have no filter left, so a missing one counts as brightness 1.
    EXPECT_NEAR(bar->knob()->filter() ? bar->knob()->filter()->brightness : 1.0, 1.0, 1e-9);
}

TEST_F(Scroll, BarsBindOnceWhenTheirClipsJoinTheStage) {
    // Built off the stage; the bars take their pointer listeners and knob
    // effect when the clip arrives, and drop them when it leaves.
    auto p = panel(8, 83, 66);
    auto wide = pack()->create("WideBar");
    wide->setPosition(0, 410);
    host->addChild(wide);
    auto hbar = HScrollerControl::create(wide);
    p->setHscroller(hbar);
    EXPECT_EQ(FXlitle::timelineOf(bar->knob().get()), nullptr);
    // Repeated rounds would expose effects added twice: each arrival must give one 0.35 s
    // timeline, and each departure must leave none. The drag after the loop checks that the
    // pointer listeners came back as well.
    for (int i = 0; i < 3; ++i) {
        show();
        for (const auto& k : {bar->knob(), hbar->knob()}) {
            auto tl = FXlitle::timelineOf(k.get());
            ASSERT_TRUE(tl) << i;
            EXPECT_NEAR(tl->duration(), 0.35, 1e-9) << i;  // one brightening, never stacked
        }
        host->removeFromParent();
        EXPECT_EQ(FXlitle::timelineOf(bar->knob().get()), nullptr);
        EXPECT_EQ(FXlitle::timelineOf(hbar->knob().get()), nullptr);
    }
    show();
    EXPECT_TRUE(barClip->visible());
    grabKnob();
    dragTo(200);
    EXPECT_EQ(knobY(), 200);
    b.release(416, 340);
}

TEST_F(Scroll, HorizontalBarFollowsXAndHearsTheWheelOnlyOverItself) {
    auto content = std::make_shared<rt::Sprite>();
    content->graphics().beginFill(0x000000);
    content->graphics().drawRect(0, 0, 500, 100);
    // Starting at 20 shows that scrolling counts from the place the content had when it was bound.
    // Overflow and travel are both 200, so a knob at 100 puts the content at 20 - 100 = -80.
    content->setX(20);
    auto mask = std::make_shared<Rect>(300, 100);
    mask->setX(20);
    host->addChild(content);
    host->addChild(mask);
    content->setMask(mask);
    auto wide = pack()->create("WideBar");
    wide->setPosition(0, 410);
    host->addChild(wide);
    show();
    auto h = HScrollerControl::create(wide);
    h->setSnapInterval(50);
    h->setScrollSpeed(0.5);
    h->initContent(content);
    EXPECT_EQ(h->targetX(), 20);
    ASSERT_TRUE(h->trackRect());
    EXPECT_EQ(h->trackRect()->width, 200);  // 240 less a 40-wide knob
    h->setScroll(100);  // step 50 / 200 x 200 = 50
    EXPECT_EQ(h->knob()->x(), 100);
    // 260 ms would finish the quarter-second ease; with a speed of 0.5 the content must still be
    // short of its goal.
    run(260);
    EXPECT_GT(content->x(), -80);  // still easing over half a second
    run(260);
    EXPECT_DOUBLE_EQ(content->x(), 20 - 100);
    b.move(150, 100);  // over the content only
    b.stage->wheel(1);
    EXPECT_EQ(h->knob()->x(), 100);
    b.move(200, 50 + 415);  // over the bar
    b.stage->wheel(1);
    EXPECT_EQ(h->knob()->x(), 50);
}

TEST_F(Scroll, FittingAgainReturnsTheListToItsStart) {
    show();
    auto p = panel(8, 83, 66);
    bar->setScroll(200);
    run(300);
    ASSERT_DOUBLE_EQ(contentY(*p), -264);
    // Five rows still make 415 and overflow; the fourth removal brings the fit. Value and knob
    // then return to 0 at once, while the content eases back and needs the run() below.
    for (int i = 0; i < 4; ++i) p->removeItem(p->items().back());  // 332: fits
    EXPECT_FALSE(barClip->visible());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(knobY(), 0);
    run(300);
    EXPECT_DOUBLE_EQ(contentY(*p), 0);
    b.move(200, 100);
    b.stage->wheel(-1);  // the hidden bar scrolls nothing
    run(300);
    EXPECT_DOUBLE_EQ(contentY(*p), 0);
    EXPECT_EQ(knobY(), 0);
}

// Covers sizes that could put zero or a negative number under a division: an empty viewport, a
// track shorter than its knob (30 - 40 = -10 of travel), and a mask of height -10.
TEST_F(Scroll, DegenerateSizesGiveNoNaN) {
    auto finite = [](double v) { return std::isfinite(v); };
    show();
    {  // a panel clip with nothing in it: a viewport of no size
        auto empty = pack()->create("EmptyPanel");
        host->addChild(empty);
        auto v = VScrollerControl::create(barClip);
        v->setSnapInterval(66);
        auto p = ScrollableControl::create(empty, v);
        p->addItem(row(0));
        p->addItem(row(50));
        v->setScroll(30);
        b.move(200, 100);
        b.stage->wheel(1);
        run(300);
        EXPECT_TRUE(finite(v->knob()->y()));
        EXPECT_TRUE(finite(p->container()->y()));
        for (auto& r : p->items()) EXPECT_TRUE(finite(r->y()));
        EXPECT_TRUE(finite(v->targetValue()));
        p->dispose();
    }
    {  // a track no longer than the knob: no travel, so nothing moves
        auto p = panel(8, 83, 66);
        bar->setHeight(30);
        EXPECT_LE(bar->trackRect()->height, 0);
        bar->setScroll(120);
        b.move(200, 100);
        b.stage->wheel(-1);
        run(300);
        EXPECT_EQ(knobY(), 0);
        EXPECT_EQ(contentY(*p), 0);
        bar->setHeight(-20);  // a negative length is no track at all
        EXPECT_EQ(bar->scrollTrack()->height(), 0);
        EXPECT_TRUE(finite(bar->targetValue()));
        p->dispose();
    }
    {  // content of no height over a mask drawn upside down
        auto content = std::make_shared<rt::Sprite>();
        auto mask = std::make_shared<Rect>(100, -10);
        host->addChild(content);
        host->addChild(mask);
        content->setMask(mask);
        bar = VScrollerControl::create(barClip);
        bar->setScaleKnob(true);
        bar->setSnapInterval(5);
        bar->initContent(content);
        bar->setScroll(100);
        bar->setTargetValue(50);
        run(300);
        EXPECT_TRUE(finite(knobY()));
        EXPECT_TRUE(finite(content->y()));
        EXPECT_TRUE(finite(bar->knob()->height()));
        bar->dispose();
    }
}

TEST_F(Scroll, DisposeLeavesTheSkinWithItsOwnChildren) {
    show();
    auto p = panel(8, 83, 66);
    // Kept for the checks after disposal, when the panel no longer gives out its bar. The
    // fixture's own pointer still holds that bar, so its silence below must come from dispose()
    // and not from destruction.
    auto knob = bar->knob();
    // Disposal happens off the stage here, so the later show() also checks that a disposed bar
    // does not bind again when its clip returns.
    host->removeFromParent();
    p->dispose();
    EXPECT_EQ(skin->numChildren(), 1);
    EXPECT_EQ(skin->getChildAt(0)->name, "bg");
    EXPECT_EQ(p->vscroller(), nullptr);
    EXPECT_EQ(FXlitle::timelineOf(knob.get()), nullptr);
    EXPECT_FALSE(knob->handCursor);
    show();  // the old bar listens no more
    b.move(416, 150);
    b.stage->wheel(-1);
    b.press(416, 140);
    run(20);
    b.release(416, 140);
    EXPECT_EQ(knob->y(), 0);
    EXPECT_EQ(FXlitle::timelineOf(knob.get()), nullptr);
}
