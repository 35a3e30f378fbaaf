// The two HUD bars on stages of the sizes devices have: scale, anchoring,
// the rows of the top bar, the bottom bar's places, transitions and resets.

#include <gtest/gtest.h>

#include "HudFixture.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"

using namespace korvelo;
using hudtest::Heard;

namespace {

// Holds one pair of bars at a time on the overlay. A test calls open first, then drives the pair
// by starting transitions and running the clock, because positions settle only once their time has
// passed.
class Bars : public hudtest::Hud {
protected:
    // The stage gets its size before the bars are added, so their first layout already uses it. A
    // second call in one test replaces both pointers but not the children on the overlay, so the
    // old pair has to be removed first, as the loop over sizes does.
    void open(int w, int h) {
        stage->setSize(w, h);
        top = std::make_shared<GaugesTop>(hudtest::pack());
        bottom = std::make_shared<GaugesBottom>(hudtest::pack());
        stage->overlay()->addChild(top);
        stage->overlay()->addChild(bottom);
    }
    // Gives the right edge in the parent's coordinates, so two results compare only when both
    // objects share a parent or an equal space. It counts on the object being drawn from its x
    // rightwards.
    static double right(const rt::DisplayObject& o) { return o.x() + o.width(); }
    std::shared_ptr<GaugesTop> top;
    std::shared_ptr<GaugesBottom> bottom;
};

TEST_F(Bars, BothBarsTakeTheStageWidthAndTheBottomBarItsBottomEdge) {
    struct Row {
        int w, h;
        double scale, slide;
    };
    // The scale follows the width alone: 1920 / 960 is 2 even on the low 1920x540 stage. The slide
    // is 400 times the smaller of width / 960 and height / 540, so 1920x540 gives 400 * 1 and
    // 1280x960 gives 400 * 4 / 3, about 533.3.
    for (const Row& r : {Row{1920, 1080, 2, 800}, Row{1920, 540, 2, 400}, Row{960, 540, 1, 400}, Row{1280, 960, 4.0 / 3, 400 * 4.0 / 3}}) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        open(r.w, r.h);
        EXPECT_DOUBLE_EQ(top->scaleX(), r.scale);
        EXPECT_DOUBLE_EQ(top->scaleY(), r.scale);
        EXPECT_DOUBLE_EQ(bottom->scaleX(), r.scale);
        EXPECT_EQ(bottom->y(), r.h);
        EXPECT_EQ(bottom->content()->x(), 10);
        EXPECT_DOUBLE_EQ(bottom->slideDistance(), r.slide);
        EXPECT_DOUBLE_EQ(bottom->content()->y(), r.slide);  // reset put it below the screen
        bottom->transitionIn()->play();
        run(0.4);
        EXPECT_EQ(bottom->content()->y(), 0);
        auto out = bottom->transitionOut();
        out->play();
        run(0.4);
        EXPECT_DOUBLE_EQ(bottom->content()->y(), r.slide);
        // After its slide out the bottom bar is merely below the screen and still visible, whereas
        // the top bar also turns invisible.
        EXPECT_TRUE(bottom->visible());
        // The pair leaves the overlay before the next row opens another, so no bar of an earlier
        // size stays on the stage.
        top->removeFromParent(true);
        bottom->removeFromParent(true);
    }
}

// Nothing is called on the bars after the resize: the scale going from 1 to 2 and the new bottom
// edge must follow from the stage's change of size alone.
TEST_F(Bars, AResizeLaysBothBarsOutAgain) {
    open(960, 540);
    stage->setSize(1920, 1080);
    EXPECT_EQ(top->scaleX(), 2);
    EXPECT_EQ(bottom->scaleX(), 2);
    EXPECT_EQ(bottom->y(), 1080);
}

// Places are in the bar's own units, 960 across whatever the scale, so the centre is 480 and the
// right end 960 although the stage is 1920 wide. The left row is checked from the pause button
// rightwards and the right row from the service gauge leftwards, each gauge touching its
// neighbour.
TEST_F(Bars, TopRowsStandLeftCentreAndRight) {
    open(1920, 1080);
    auto pause = top->btnPause()->host();
    EXPECT_EQ(pause->x(), 0);
    EXPECT_EQ(top->gaugeScoreXP()->x(), right(*pause));
    EXPECT_EQ(top->gaugeTaskLabel()->x(), right(*top->gaugeScoreXP()));
    EXPECT_EQ(top->gaugeTaskTransfer()->x(), right(*top->gaugeTaskLabel()));
    EXPECT_DOUBLE_EQ(top->gaugeTime()->x() + top->gaugeTime()->width() / 2, 480);
    EXPECT_EQ(right(*top->gaugeCustomer()), 960);
    EXPECT_EQ(top->gaugeCleanliness()->x() + top->gaugeCleanliness()->width(), top->gaugeCustomer()->x());
    // With both task gauges shown the left row still ends before the clock.
    EXPECT_LE(right(*top->gaugeTaskTransfer()), top->gaugeTime()->x());
    EXPECT_LE(right(*top->gaugeTime()), top->gaugeInteraction()->x());
}

// Hiding a gauge is followed by invalidate before the row is read, and no time is run in between,
// so the new places must be there at once. The transfer gauge moves up against the score gauge and
// back again.
TEST_F(Bars, AHiddenTaskGaugeClosesItsRoomAndOpensItAgain) {
    open(1920, 1080);
    top->gaugeTaskLabel()->setVisible(false);
    top->invalidate();
    EXPECT_EQ(top->gaugeTaskTransfer()->x(), right(*top->gaugeScoreXP()));
    top->gaugeTaskLabel()->setVisible(true);
    top->invalidate();
    EXPECT_EQ(top->gaugeTaskLabel()->x(), right(*top->gaugeScoreXP()));
    EXPECT_EQ(top->gaugeTaskTransfer()->x(), right(*top->gaugeTaskLabel()));
}

TEST_F(Bars, TheRightRowFollowsTheCounterAndEndsAt960) {
    open(1920, 1080);
    auto counter = top->gaugeInteraction();
    double before = counter->x();
    // The tidiness bar goes away without a re-lay; the counter's change re-lays the row.
    top->gaugeCleanliness()->setVisible(false);
    counter->setCount(1);
    EXPECT_EQ(right(*top->gaugeCustomer()), 960);
    EXPECT_EQ(right(*counter), top->gaugeCustomer()->x());
    // The counter moved right into the room the tidiness bar gave up, which shows that the row was
    // laid out anew and did not merely keep its end at 960.
    EXPECT_GT(counter->x(), before);
    counter->setCount(0);  // transparent, and still in its place
    EXPECT_EQ(right(*counter), top->gaugeCustomer()->x());
}

TEST_F(Bars, ResetHidesTheTopBarAboveTheScreenAndZeroesItsGauges) {
    open(1920, 1080);
    top->transitionIn()->play();
    run(0.4);
    EXPECT_TRUE(top->mouseEnabled());
    // Every gauge read back below gets a value other than 0, and the countdown is opened, so that
    // the zeros after the reset can only come from the reset.
    top->gaugeScoreXP()->setScore(500);
    top->gaugeScoreXP()->setStar(3);
    top->gaugeScoreXP()->setValue(40);
    top->gaugeTaskLabel()->setCount(4);
    top->gaugeCustomer()->setValue(70);
    top->gaugeTime()->setValue(60);
    top->gaugeTime()->showCountdown();
    run(1);
    top->reset(true);
    EXPECT_TRUE(top->visible());
    EXPECT_FALSE(top->mouseEnabled());
    EXPECT_FALSE(top->mouseChildren());
    EXPECT_LT(top->content()->y(), 0);
    // The content's lower edge, brought to stage units by the scale, may not reach below 0. The
    // small allowance takes up rounding in the products.
    EXPECT_LE(top->content()->y() * top->scaleY() + top->content()->height() * top->scaleY(), 1e-9);  // above the screen
    EXPECT_EQ(top->gaugeScoreXP()->scoreAnim(), 0);
    EXPECT_EQ(top->gaugeScoreXP()->star(), 0);
    EXPECT_EQ(top->gaugeScoreXP()->value(), 0);
    EXPECT_EQ(top->gaugeTaskLabel()->count(), 0);
    EXPECT_EQ(top->gaugeCustomer()->value(), 0);
    EXPECT_EQ(top->gaugeTime()->value(), 0);
    // The numbers are 0 at once, but the countdown panel slides away first and is hidden at the
    // end, so it is read after a wait.
    run(0.4);
    EXPECT_FALSE(top->gaugeTime()->child("mcContdownPanel")->visible());
}

TEST_F(Bars, ATransitionReadMidwayStopsTheOtherAndStartsFromItsRest) {
    open(1920, 1080);
    top->transitionIn()->play();
    run(0.15);
    double mid = top->content()->y();
    EXPECT_LT(mid, 0);
    double onScreen = top->height();
    auto out = top->transitionOut();
    // Asking for the out transition already moves the content from mid to 0, before play is
    // called. The slide out therefore has one fixed start, however far the slide in had come.
    EXPECT_EQ(top->content()->y(), 0);
    run(0.2);
    EXPECT_EQ(top->content()->y(), 0);  // the in-transition stopped; the out one waits to be played
    out->play();
    run(0.4);
    EXPECT_DOUBLE_EQ(top->content()->y(), -onScreen);
    EXPECT_FALSE(top->visible());
    EXPECT_FALSE(top->mouseEnabled());
}

// At scale 2 the bar's height is twice its content's, and that larger number is what the content
// moves by in the bar's own units. The height is read while the bar is at rest on the screen.
TEST_F(Bars, TheTopBarSlidesOutByItsHeightOnTheScreen) {
    open(1920, 1080);
    top->transitionIn()->play();
    run(0.4);
    double onScreen = top->height();
    EXPECT_DOUBLE_EQ(onScreen, top->content()->height() * 2);
    top->transitionOut()->play();
    run(0.4);
    EXPECT_DOUBLE_EQ(top->content()->y(), -onScreen);
}

// The bar's origin lies on the stage's bottom edge, so a negative y stands above that edge, and a
// view whose lower edge is at 0 touches the bottom of the screen.
TEST_F(Bars, BottomViewsStandAboveTheOrigin) {
    open(1920, 1080);
    EXPECT_EQ(bottom->dialogueOptions()->x(), -10);
    EXPECT_EQ(bottom->dialogueOptions()->y(), -145);
    EXPECT_EQ(bottom->gaugeSmile()->x(), 431.5);
    EXPECT_EQ(bottom->gaugeSmile()->y(), -120);
    EXPECT_EQ(bottom->gaugeInventoryQue()->x(), 0);
    EXPECT_EQ(bottom->gaugeInventoryQue()->y(), -111);
    // The question stands above the warning, overlapping by 60; the column ends on the origin.
    auto q = bottom->chalangeQuestion();
    auto w = bottom->instantWaring();
    EXPECT_DOUBLE_EQ(w->y(), q->y() + q->height() - 60);
    EXPECT_DOUBLE_EQ(w->y() + w->height(), 0);
    // The question sits above the options when both show.
    EXPECT_LE(q->y() + q->height(), -145);
}

TEST_F(Bars, BottomResetClearsAndHidesWhatALevelLeft) {
    open(1920, 1080);
    bottom->transitionIn()->play();
    run(0.4);
    bottom->gaugeInventoryQue()->addQue(3, "tshirt", 3, 3, 3);
    bottom->chalangeQuestion()->show("Ne yapmalısın?");
    bottom->gaugeSmile()->setState(GaugeSmile::STATE_UP);
    run(1);
    bottom->reset(true);
    EXPECT_TRUE(bottom->gaugeInventoryQue()->items().empty());
    EXPECT_DOUBLE_EQ(bottom->content()->y(), 800);
    EXPECT_TRUE(bottom->mouseEnabled());  // a reset leaves the pointer as it was
    EXPECT_EQ(bottom->gaugeSmile()->state(), GaugeSmile::STATE_DOWN);
    // The inventory, the smile state and the content's place are right as soon as reset returns.
    // The question needs this time to fade before it stops being visible.
    run(0.4);
    EXPECT_FALSE(bottom->chalangeQuestion()->visible());
    EXPECT_FALSE(bottom->instantWaring()->visible());
}

TEST_F(Bars, TheSmileButtonIsHeardOnTheBottomBar) {
    open(1920, 1080);
    bottom->transitionIn()->play();
    run(0.4);
    Heard heard;
    // The listener sits on the bar and not on the gauge, so both events have to travel up from the
    // clicked button. Their order counts too: energy comes before the smile.
    heard.listen(*bottom, {GaugeEvent::GAIN_ENERGY, GaugeEvent::GAIN_SMILE});
    bottom->gaugeSmile()->setSmilePercent(50);
    click(*bottom->gaugeSmile()->child("mcSmilePanel.mcSmiles"));
    EXPECT_EQ(heard.types(), (std::vector<std::string>{"gainEnergy", "gainSimle"}));
}

// Neither bar is put on the stage, so neither has built its children yet. A reset at that point
// must leave them unbuilt and must not reach for gauges that do not exist.
TEST_F(Bars, ResetsBeforeSetUpDoNothing) {
    auto t = std::make_shared<GaugesTop>(hudtest::pack());
    auto b = std::make_shared<GaugesBottom>(hudtest::pack());
    t->reset(true);
    b->reset(true);
    EXPECT_FALSE(t->isSetUp());
    EXPECT_EQ(t->numChildren(), 0);
    EXPECT_EQ(b->numChildren(), 0);
}

}  // namespace
