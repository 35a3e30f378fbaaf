/*
 * Checks tap and pan recognition at two levels: the bare recognizers fed with pointer ids,
 * positions and, for pans, times in milliseconds, then gestures attached to display objects and
 * fed through a Stage. At both levels a pointer goes down, may move and is released, and the
 * outcome arrives through onTap or onPan, which the tests count or log. Taps and pans turn on the
 * same slop of 30 px around the starting point: a tap has to stay within it, a pan starts once it
 * is left. The stage tests share a fixture in which two objects overlap, so they also settle which
 * of them hears the pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Time.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/gestures/Gestures.hpp"

using namespace rt;

TEST(TapRecognizer, WithinAndBeyondTheSlop) {
    struct Case {
        const char* label;
        std::vector<Point> moves;  // after going down at (100, 100)
        Point release;
        bool onObject;
        bool tapped;
    };
    // The slop is a circle and its edge still counts as inside: (118, 124) is 18 right and 24
    // down, exactly 30 px away, and taps. Going out 40 px spoils the tap for good, even when the
    // finger returns to its start. The release point is measured too, so 35 px fails without a
    // single move.
    const Case cases[] = {
        {"still", {}, {100, 100}, true, true},
        {"29 px away", {{129, 100}}, {129, 100}, true, true},
        {"30 px exactly", {{118, 124}}, {118, 124}, true, true},
        {"31 px away", {{131, 100}}, {131, 100}, true, false},
        {"out and back", {{100, 140}, {100, 100}}, {100, 100}, true, false},
        {"released beyond the slop", {}, {100, 135}, true, false},
        {"released off the object", {{105, 100}}, {105, 100}, false, false},
    };
    for (const auto& c : cases) {
        TapRecognizer tap;
        int taps = 0;
        tap.onTap = [&](double, double) { ++taps; };
        tap.began(0, 100, 100);
        for (auto p : c.moves) tap.moved(0, p.x, p.y);
        tap.ended(0, c.release.x, c.release.y, c.onObject);
        EXPECT_EQ(taps, c.tapped ? 1 : 0) << c.label;
        // Tracking ends with the release whether or not it made a tap.
        EXPECT_FALSE(tap.tracking()) << c.label;
    }
}

TEST(TapRecognizer, OtherFingersAreIgnored) {
    TapRecognizer tap;
    int taps = 0;
    tap.onTap = [&](double, double) { ++taps; };
    // Finger 1 holds the recognizer until it lifts, so finger 2 can neither take over, nor spoil
    // the tap by going far, nor tap itself.
    tap.began(1, 10, 10);
    tap.began(2, 200, 200);
    tap.moved(2, 300, 300);
    tap.ended(2, 300, 300, true);
    EXPECT_EQ(taps, 0);
    tap.ended(1, 12, 10, true);
    EXPECT_EQ(taps, 1);
}

namespace {

struct PanLog {
    std::vector<PanReport> reports;
    std::string phases() const {
        std::string s;
        // One letter per report in order of arrival, so a single string comparison checks both the
        // sequence and the number of reports; a phase that is neither Began nor Changed shows as
        // E.
        for (const auto& r : reports) s += r.phase == PanPhase::Began ? "B" : r.phase == PanPhase::Changed ? "C" : "E";
        return s;
    }
};

}  // namespace

TEST(PanRecognizer, BeginsPastTheSlopThenReportsEveryMovement) {
    PanRecognizer pan;
    PanLog log;
    pan.onPan = [&](const PanReport& r) { log.reports.push_back(r); };
    pan.began(0, 100, 100, 0);
    for (double x : {110.0, 120.0, 130.0}) pan.moved(0, x, 100, x - 100);
    EXPECT_EQ(log.phases(), "") << "30 px is still inside the slop";
    pan.moved(0, 140, 100, 40);
    // Asserted rather than expected, because the lines below index into the reports.
    ASSERT_EQ(log.phases(), "B");
    EXPECT_DOUBLE_EQ(log.reports[0].dx, 10) << "the movement inside the slop circle is not counted";
    EXPECT_DOUBLE_EQ(log.reports[0].dy, 0);
    EXPECT_TRUE(pan.panning());
    pan.moved(0, 145, 97, 45);
    pan.moved(0, 145, 97, 46);  // no movement, no report
    pan.moved(0, 150, 90, 50);
    // The release carries the last 2 px itself. The four dx values add up to 22, the 52 px
    // travelled less the 30 px of slop.
    pan.ended(0, 152, 90, 52);
    ASSERT_EQ(log.phases(), "BCCE");
    EXPECT_DOUBLE_EQ(log.reports[1].dx, 5);
    EXPECT_DOUBLE_EQ(log.reports[1].dy, -3);
    EXPECT_DOUBLE_EQ(log.reports[2].dx, 5);
    EXPECT_DOUBLE_EQ(log.reports[2].dy, -7);
    EXPECT_DOUBLE_EQ(log.reports[3].dx, 2);
    EXPECT_FALSE(pan.panning());
}

TEST(PanRecognizer, DiagonalBeginCarriesOnlyTheMovementBeyondTheSlop) {
    PanRecognizer pan;
    PanLog log;
    pan.onPan = [&](const PanReport& r) { log.reports.push_back(r); };
    pan.began(0, 0, 0, 0);
    pan.moved(0, 30, 40, 10);  // 50 px out: 20 px beyond the circle
    ASSERT_EQ(log.phases(), "B");
    // The excess keeps the direction of the movement: 20 px along (30, 40) / 50 gives (12, 16).
    EXPECT_DOUBLE_EQ(log.reports[0].dx, 12);
    EXPECT_DOUBLE_EQ(log.reports[0].dy, 16);
}

TEST(PanRecognizer, SecondFingerIsIgnored) {
    PanRecognizer pan;
    PanLog log;
    pan.onPan = [&](const PanReport& r) { log.reports.push_back(r); };
    pan.began(1, 0, 0, 0);
    pan.began(2, 500, 500, 5);
    pan.moved(2, 600, 500, 10);
    pan.ended(2, 600, 500, 15);
    EXPECT_EQ(log.phases(), "");
    // Finger 1 leaves the slop here and begins the pan; finger 2's move that follows adds no
    // report.
    pan.moved(1, 0, 50, 20);
    pan.moved(2, 700, 500, 25);
    pan.moved(1, 0, 60, 30);
    pan.ended(1, 0, 60, 35);
    EXPECT_EQ(log.phases(), "BCE");
    EXPECT_DOUBLE_EQ(log.reports[1].dy, 10);
}

TEST(PanRecognizer, ReleaseBeforeTheSlopReportsNothing) {
    PanRecognizer pan;
    int reports = 0;
    pan.onPan = [&](const PanReport&) { ++reports; };
    pan.began(0, 0, 0, 0);
    pan.moved(0, 20, 0, 10);
    pan.ended(0, 25, 0, 20);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(pan.tracking());
}

TEST(PanRecognizer, ReleaseVelocityOverTheLastMovement) {
    struct Case {
        const char* label;
        double pauseMs;  // wait before the release
        double vx;
    };
    for (const Case& c : {Case{"flick at 2 px/ms", 0, 2.0}, Case{"held still first", 250, 0.0}}) {
        PanRecognizer pan;
        PanReport last{};
        pan.onPan = [&](const PanReport& r) { last = r; };
        pan.began(0, 0, 0, 0);
        double t = 0, x = 0;
        for (int i = 0; i < 20; ++i) {
            t += 10;
            x += 20;  // 2 px/ms to the right, 1 px/ms down
            pan.moved(0, x, t / 10, t);
        }
        pan.ended(0, x, t / 10, t + c.pauseMs);
        EXPECT_EQ(last.phase, PanPhase::Ended) << c.label;
        EXPECT_NEAR(last.velocityX, c.vx, 1e-9) << c.label;
        // y is t / 10, so it gains 1 px per 10 ms step, or 0.1 px/ms, a twentieth of the 2 px/ms
        // across.
        EXPECT_NEAR(last.velocityY, c.vx / 20, 1e-9) << c.label;
    }
}

namespace {

/// A stage with a scene object and an overlay panel covering its right half.
class GestureStage : public ::testing::Test {
protected:
    void SetUp() override {
        sceneObject = make<Sprite>();
        sceneObject->addChild(make<Quad>(200, 200));
        stage->scene()->addChild(sceneObject);
        overlayPanel = make<Sprite>();
        overlayPanel->addChild(make<Quad>(100, 200));
        overlayPanel->setX(100);
        stage->overlay()->addChild(overlayPanel);
    }
    // No move is sent between press and release, so the distance is judged from the release point
    // alone.
    void tapAt(double x, double y, double endX, double endY, int id = 0, bool touch = false) {
        stage->pointerDown(id, x, y, touch);
        stage->pointerUp(id, endX, endY, touch);
    }

    // Declared before the stage, so it is constructed first and destroyed last.
    ManualTime time;
    std::shared_ptr<Stage> stage = Stage::create(400, 300);
    std::shared_ptr<Sprite> sceneObject, overlayPanel;
};

}  // namespace

TEST_F(GestureStage, TapOnEitherTreeWithTheOverlayTestedFirst) {
    auto sceneTap = TapGesture::create(sceneObject);
    auto overlayTap = TapGesture::create(overlayPanel);
    std::string log;
    sceneTap->onTap = [&](double, double) { log += "scene,"; };
    overlayTap->onTap = [&](double, double) { log += "overlay,"; };

    tapAt(50, 50, 60, 60);  // scene only
    // (150, 50) lies inside both objects, and only the overlay's tap may fire.
    tapAt(150, 50, 150, 50, 3, true);  // the overlay covers the scene here
    tapAt(50, 50, 120, 50);  // ends within the slop, but on the overlay
    tapAt(50, 50, 50, 90);   // beyond the slop
    EXPECT_EQ(log, "scene,overlay,");
}

TEST_F(GestureStage, PanThroughTheStageWithASecondFingerIgnored) {
    auto pan = PanGesture::create(sceneObject);
    PanLog log;
    pan->onPan = [&](const PanReport& r) { log.reports.push_back(r); };
    stage->pointerDown(1, 20, 100, true);
    time.clock().advance(10);
    // Exactly 30 px from the start, so the pan has not begun; the next move of finger 1, to 40 px,
    // begins it with dx 10.
    stage->pointerMove(1, 50, 100, true);
    stage->pointerDown(2, 60, 60, true);  // a second finger on the same object
    stage->pointerMove(2, 90, 60, true);
    time.clock().advance(10);
    stage->pointerMove(1, 60, 100, true);
    stage->pointerUp(2, 90, 60, true);
    time.clock().advance(10);
    stage->pointerMove(1, 80, 100, true);
    time.clock().advance(10);
    stage->pointerUp(1, 80, 100, true);
    ASSERT_EQ(log.phases(), "BCE");
    EXPECT_DOUBLE_EQ(log.reports[0].dx, 10);
    EXPECT_DOUBLE_EQ(log.reports[1].dx, 20);
    EXPECT_DOUBLE_EQ(log.reports[2].dx, 0);
    // The release adds no movement but comes 10 ms after the last one, soon enough to keep its
    // speed.
    EXPECT_GT(log.reports[2].velocityX, 0);
}

TEST_F(GestureStage, MouseDragPansAnOverlayObjectAndTheSceneBelowHearsNothing) {
    auto overlayPan = PanGesture::create(overlayPanel);
    auto scenePan = PanGesture::create(sceneObject);
    PanLog over, scene;
    overlayPan->onPan = [&](const PanReport& r) { over.reports.push_back(r); };
    scenePan->onPan = [&](const PanReport& r) { scene.reports.push_back(r); };
    stage->pointerDown(0, 150, 20);
    stage->pointerMove(0, 150, 70);
    stage->pointerUp(0, 150, 70);
    // The single 50 px move both leaves the slop and begins the pan, so no Changed report comes
    // between.
    EXPECT_EQ(over.phases(), "BE");
    EXPECT_EQ(scene.phases(), "");
}

TEST_F(GestureStage, AGestureMayBeDroppedInsideItsOwnHandler) {
    auto tap = TapGesture::create(sceneObject);
    auto pan = PanGesture::create(sceneObject);
    int taps = 0, pans = 0;
    tap->onTap = [&](double, double) {
        ++taps;
        // Drops the test's handle while the gesture's own callback is still running. The count is
        // raised first, so nothing captured is used after the reset.
        tap.reset();
    };
    pan->onPan = [&](const PanReport&) {
        ++pans;
        pan.reset();
    };
    tapAt(10, 10, 10, 10);
    stage->pointerDown(0, 10, 10);
    stage->pointerMove(0, 10, 80);
    stage->pointerMove(0, 10, 90);
    stage->pointerUp(0, 10, 90);
    EXPECT_EQ(taps, 1);
    // The move to y 80 is 70 px out and begins the pan; once dropped there, the further move and
    // the release must report nothing.
    EXPECT_EQ(pans, 1);
}
