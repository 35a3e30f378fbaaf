// The camera of a scene: zoom, column slide and pan, their lock, their
// events and effects, and the resting state they leave, on the real tween
// engine and the real layer transitions.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "runtime/display/Stage.hpp"
#include "scene/controllers/CameraFixture.hpp"

using namespace korvelo;
using namespace korvelo::scene;
using namespace korvelo::scene::testing;

namespace {
using Camera = CameraTest;
}  // namespace

// Drives a scene's camera through zooms, column slides and pans and checks where planes, columns
// and layers come to rest. A request changes the camera's zoom or column at once and returns a
// timeline, which moves the views only as run() or settle() advances time. A slide raises its
// event when it starts, a zoom when it ends, and the fixture collects both in `events` as name,
// zoom and column. The tests therefore look at the camera right after a call, partway through and
// after settling. Several of them make a fresh scene and bring it in with in(), since the setters
// obey only a scene that is fully in.
TEST_F(Camera, EachSceneMakesItsOwnRegisteredCameraAndDisposesIt) {
    EXPECT_THROW(
        {
            try {
                CameraController direct(s);
            } catch (const std::logic_error& e) {
                // The message is compared here and the exception thrown on, so that the outer
                // macro can still check its type.
                EXPECT_STREQ(e.what(), "This singleton class, use getInstance method!!");
                throw;
            }
        },
        std::logic_error);

    const auto registered = CameraController::getInstance("probe", s);
    EXPECT_EQ(CameraController::getInstance("probe"), registered) << "one camera per key";
    EXPECT_EQ(registered->scene(), s);
    registered->dispose();
    EXPECT_EQ(registered->scene(), nullptr);
    // The lookup itself makes a new camera under the freed key, which the next line disposes so
    // that none stays behind.
    EXPECT_NE(CameraController::getInstance("probe"), registered) << "a disposed camera leaves the registry";
    CameraController::getInstance("probe")->dispose();

    // Two scenes of one id: two cameras.
    auto twin = BaseModel::create<BaseScene>(sceneRecord(cameraScene()));
    ASSERT_NE(twin->cameraController(), nullptr);
    EXPECT_NE(twin->cameraController(), s->cameraController());
    EXPECT_EQ(twin->cameraController()->scene(), twin);
    // Held on its own, so it can still be asked for its scene after the twin has let go of it.
    auto twinCamera = twin->cameraController();
    twin->dispose();
    EXPECT_EQ(twin->cameraController(), nullptr);
    EXPECT_EQ(twinCamera->scene(), nullptr) << "the scene's dispose disposed its camera";
}

TEST_F(Camera, EveryPlaneRestsScaledAboutTheColumnCentreAtEachZoom) {
    struct Case {
        int zoom;
        std::size_t plane;
        double scale;
        bool shown;
    };
    // Plane 0 at zoom 1 is scaled up but no longer shown, since the camera has passed it. At zoom
    // -1 it shrinks below full size, and at zoom 0 even the deepest plane rests at scale 1.
    for (const Case& c : {Case{1, 0, 1.215, false}, Case{1, 1, 1.153, true}, Case{2, 2, 1.274, true},
                          Case{-1, 0, 0.867, true}, Case{0, 2, 1, true}}) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", plane " + std::to_string(c.plane));
        // A new scene for each case, so that each zoom starts from 0 and not from the case before.
        s = fresh(cameraScene());
        in(s);
        auto line = camera().zoomAnim(c.zoom);
        // The scene already stands at zoom 0, so a timeline is not demanded for that case.
        if (c.zoom != 0) {
            ASSERT_NE(line, nullptr);
        }
        settle();
        EXPECT_NEAR(cellView(c.plane)->scaleX(), c.scale, 0.002);
        EXPECT_EQ(cellView(c.plane)->show() > 0, c.shown);
        expectAtRest();
    }
}

TEST_F(Camera, ZoomRequestsAreClampedAndAtTheBoundChangeNothing) {
    ASSERT_NE(camera().zoomAnim(9), nullptr);
    EXPECT_EQ(camera().zoom(), 2) << "beyond the range: to the bound";
    settle();
    // Drops the first zoom's event, so that the empty list below speaks for the refused requests
    // alone.
    events.clear();
    // 5 is clamped to 2, the zoom already held, so there is nothing to animate and no timeline
    // comes back.
    EXPECT_EQ(camera().zoomAnim(5), nullptr) << "at the bound";
    EXPECT_EQ(camera().zoomAnim(2), nullptr);
    settle();
    EXPECT_TRUE(events.empty());
    ASSERT_NE(camera().zoomAnim(-7), nullptr);
    // The lower bound is -1: -7 is clamped to it and the zoom changes.
    EXPECT_EQ(camera().zoom(), -1);
}

TEST_F(Camera, TheLockRefusesRequestsExceptForcedZoomsAndUpdates) {
    camera().setLock(true);
    EXPECT_EQ(camera().zoomAnim(1), nullptr);
    EXPECT_EQ(camera().columnAnim(1), nullptr);
    camera().setZoom(1);
    camera().setColumnIndex(1);
    camera().setPan(400);
    // Time is run out before checking, as a zoom's event would come only at the end of its
    // timeline.
    settle();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(camera().zoom(), 0);
    EXPECT_EQ(camera().columnIndex(), 0);
    EXPECT_EQ(camera().pan(), 0);

    // The second argument is ignoreDirection, the third forces the zoom past the lock.
    auto forced = camera().zoomAnim(1, false, true);
    ASSERT_NE(forced, nullptr);
    run(0.49);
    EXPECT_TRUE(events.empty()) << "not before its 0.5 s";
    settle();
    EXPECT_EQ(events, std::vector<std::string>{"zoomChanged 1,0"});
    expectAtRest();

    // While locked the wrappers follow the pan only when forced.
    camera().setLock(false);
    // Set while unlocked, so that there is a pan for the wrappers to follow once the lock is on.
    camera().setPan(480);
    settle();
    const double before = wrapper(0)->x();
    camera().setLock(true);
    camera().setPan(0);
    EXPECT_EQ(camera().pan(), 480) << "the setter is refused";
    camera().zoomAnim(2, false, true);
    settle();
    camera().updatePan();
    settle();
    // The forced zoom leaves the wrapper where it was as well: only a pan update moves it, and
    // this one is refused.
    EXPECT_EQ(wrapper(0)->x(), before) << "refused while locked";
    camera().updatePan(0.35, true);
    settle();
    EXPECT_EQ(wrapper(0)->x(), CameraController::panOffset(0, 2, 480)) << "forced";
    EXPECT_NE(wrapper(0)->x(), before) << "the deeper zoom widens the parallax";
}

TEST_F(Camera, TheSettersObeyOnlyWhileTheSceneIsFullyInTheDirectCallsAlways) {
    // These are the states other than IN_COMPLETE. The last one stays set after the loop, so the
    // direct calls below are made on a scene that has gone out.
    for (const char* state : {AnimTiming::TRANSITION_NONE, AnimTiming::IN_PROGRESS, AnimTiming::OUT_PROGRESS,
                              AnimTiming::OUT_COMPLETE}) {
        SCOPED_TRACE(state);
        animOf(s)->setState(state);
        camera().setZoom(1);
        camera().setColumnIndex(1);
        camera().setPan(300);
        EXPECT_EQ(camera().zoom(), 0);
        EXPECT_EQ(camera().columnIndex(), 0);
        EXPECT_EQ(camera().pan(), 0);
    }
    EXPECT_NE(camera().zoomAnim(1), nullptr);
    EXPECT_NE(camera().columnAnim(1), nullptr);
    settle();
    expectAtRest();
}

TEST_F(Camera, ASecondZoomFinishesTheFirstWhichRaisesItsEventThen) {
    auto first = camera().zoomAnim(1);
    run(0.2);
    auto second = camera().zoomAnim(2);
    ASSERT_NE(second, nullptr);
    // The second request sets the zoom to 2 before it finishes the first timeline, so the first
    // zoom's event reads 2 and not 1.
    EXPECT_EQ(events, std::vector<std::string>{"zoomChanged 2,0"}) << "at once, the zoom already the second value";
    EXPECT_NEAR(cellView(1)->scaleX(), CameraController::planeScale(1, 1), 1e-9) << "the first zoom's end state";
    // Just short of the second zoom's 0.5 s, so its own event is still to come.
    run(0.49);
    EXPECT_EQ(events.size(), 1u);
    settle();
    EXPECT_EQ(events, (std::vector<std::string>{"zoomChanged 2,0", "zoomChanged 2,0"}));
    expectAtRest();

    // A zoom finished at once without its handlers (the scene registry's
    // reset) leaves no zoom in progress to finish.
    events.clear();
    // complete(false) ends the timeline without its handlers, so no event is raised. The next zoom
    // must not try to finish it again, which would show as an event at once.
    camera().zoomAnim(0)->complete(false);
    EXPECT_NE(camera().zoomAnim(1), nullptr);
    EXPECT_TRUE(events.empty());
    settle();
    EXPECT_EQ(events, std::vector<std::string>{"zoomChanged 1,0"});
}

TEST_F(Camera, AZoomSendsAwayTheLayersOfThePlaneItPassesAndIgnoreDirectionRealignsAll) {
    camera().zoomAnim(1);
    // A few frames only: enough to see that the layers leave at the start of the zoom and not
    // after it.
    run(0.05);
    EXPECT_EQ(layerState(0, 0, "object"), AnimTiming::OUT_PROGRESS) << "the objects of the plane passed leave at once";
    settle();
    for (std::size_t col = 0; col < 3; ++col) {
        EXPECT_EQ(layerState(0, col, "object"), AnimTiming::OUT_COMPLETE);
        EXPECT_EQ(layerState(0, col, "chars"), AnimTiming::OUT_COMPLETE);
        // TRANSITION_NONE means that no transition was ever played on the layer, here neither on
        // the floors nor on the plane now in front.
        EXPECT_EQ(layerState(0, col, "floor"), AnimTiming::TRANSITION_NONE) << "floors stay";
        EXPECT_EQ(layerState(1, col, "object"), AnimTiming::TRANSITION_NONE);
    }

    // 0 → 2 without ignoreDirection: only plane 1's go.
    s = fresh(cameraScene());
    in(s);
    camera().zoomAnim(2);
    settle();
    EXPECT_EQ(layerState(0, 0, "object"), AnimTiming::TRANSITION_NONE) << "hidden with its layers in place";
    EXPECT_EQ(layerState(1, 0, "object"), AnimTiming::OUT_COMPLETE);
    // The qualified call asks the base class's own flag, whatever CellView declares under the same
    // name.
    EXPECT_FALSE(cellView(0)->rt::DisplayObject::visible());

    // Back to -1 with ignoreDirection: every plane's come back.
    camera().zoomAnim(-1, true);
    settle();
    for (std::size_t p = 0; p < 3; ++p) EXPECT_EQ(layerState(p, 0, "object"), AnimTiming::IN_COMPLETE) << p;
    expectAtRest();
}

TEST_F(Camera, NearerTheComingPlaneBringsItsLayersBackFirstThenThePassedOnesLeave) {
    camera().zoomAnim(2);
    settle();
    auto line = camera().zoomAnim(1, true);
    ASSERT_NE(line, nullptr);
    // In: PopUp 0.75 s, DropDown 0.65 s; then out: PopDown 1 s, LiftUp 0.65 s.
    EXPECT_NEAR(line->duration(), 0.75 + 1, 1e-9);
    auto passed = layerNamed(0, 0, "object")->view();
    const double rest = passed->y();
    // Clears the event of the zoom to 2, which has already settled.
    events.clear();
    run(0.1);
    EXPECT_EQ(layerState(1, 0, "object"), AnimTiming::IN_PROGRESS);
    EXPECT_EQ(passed->y(), rest) << "plane 0 waits for the ins";
    // 0.8 s have now passed, just beyond the 0.75 s of the ins, so plane 0 has begun to move.
    run(0.7);
    EXPECT_GT(passed->y(), rest) << "then pops down";
    // 1.7 s in all, still short of the 1.75 s at which the event is due.
    run(0.9);
    EXPECT_TRUE(events.empty()) << "raised when everything has ended, not after the cells' 0.5 s";
    settle();
    EXPECT_EQ(events, std::vector<std::string>{"zoomChanged 1,0"});
    EXPECT_EQ(layerState(0, 0, "object"), AnimTiming::OUT_COMPLETE);
}

TEST_F(Camera, ASlideRaisesItsEventAndEffectBeforeItMovesAndRestsOnTheNewColumn) {
    std::vector<std::string> seen;
    camera().addEventListener(CameraEvent::COLUMN_CHANGED, [&](rt::Event&) {
        // Records the state at the moment of the event: the index is already the new one while the
        // view has not moved.
        seen.push_back("index " + std::to_string(camera().columnIndex()) + ", x " +
                       std::to_string(static_cast<int>(s->view()->x())));
    });
    auto line = camera().columnAnim(1);
    ASSERT_NE(line, nullptr);
    // Checked before any time has run, so the event must be raised inside columnAnim itself.
    EXPECT_EQ(seen, std::vector<std::string>{"index 1, x 0"});
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"columnChange.ogg"});
    run(0.4);
    EXPECT_LT(s->view()->x(), 0);
    EXPECT_GT(s->view()->x(), -1110);
    for (const auto& column : s->cells()[1]->columns()) EXPECT_TRUE(column->view()->visible()) << "all shown while sliding";
    settle();
    expectAtRest();

    // At the edge: nothing raised, nothing played, nothing moves.
    camera().columnAnim(2);
    settle();
    seen.clear();
    audio->clearStarts();
    // Unlike a zoom at its bound, which returns null, a slide at the edge returns a timeline that
    // does nothing.
    EXPECT_NE(camera().columnAnim(5), nullptr) << "an empty slide";
    settle();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(effectsPlayed().empty());
    expectAtRest();
}

TEST_F(Camera, ANewSlideTakesOverFromWhereTheRunningOneStands) {
    camera().columnAnim(1);
    run(0.5);
    const double x = s->view()->x();
    camera().columnAnim(2);
    run(0.02);
    // After 0.02 s the view may hardly have moved, hence the margin of 1. A restart from column 0
    // or 1 would show as a jump to the right.
    EXPECT_LT(s->view()->x(), x + 1) << "no jump back";
    // 0.92 s after the first slide began and 0.42 s into the second. The end of a slide hides the
    // columns out of view, which must not happen while another is running.
    run(0.4);
    for (const auto& column : s->cells()[0]->columns())
        EXPECT_TRUE(column->view()->visible()) << "the first slide's end hides nothing under the second";
    settle();
    expectAtRest();
}

TEST_F(Camera, AZoomDuringASlideLeavesEveryPlaneCentredOnTheNewColumn) {
    camera().zoomAnim(1);
    settle();
    camera().columnAnim(1);
    run(0.3);
    camera().zoomAnim(2);
    // The zoom starts 0.3 s into the slide, so the planes scale while the column they are centred
    // on is still moving in.
    settle();
    expectAtRest();

    // And a slide that starts during a zoom.
    camera().zoomAnim(1);
    run(0.2);
    camera().columnAnim(0);
    settle();
    expectAtRest();
}

TEST_F(Camera, ThePanMovesEachPlaneLessTheDeeperItIs) {
    struct Case {
        double pixels;
        double front, behindLow, behindHigh;
    };
    // A 960-pixel stage: pixels are design units.
    for (const Case& c : {Case{480, -54, -41, -40}, Case{5000, -54, -41, -40}, Case{-480, 54, 40, 41},
                          Case{240, -4, -4, 0}, Case{100, 0, 0, 0}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(c.pixels);
        camera().setPan(c.pixels);
        settle();
        EXPECT_EQ(camera().pan(), std::clamp(c.pixels, -480.0, 480.0));
        EXPECT_EQ(wrapper(0)->x(), c.front);
        // The plane behind is held to a range of whole units instead of one value, and the third
        // plane may not move further than the second.
        EXPECT_GE(wrapper(1)->x(), c.behindLow);
        EXPECT_LE(wrapper(1)->x(), c.behindHigh);
        EXPECT_LE(std::abs(wrapper(2)->x()), std::abs(wrapper(1)->x()));
    }
}

TEST_F(Camera, ThePanIsStoredInDesignUnitsOfTheStageWidth) {
    stage->setSize(1920, 1080);
    camera().setPan(2000);
    // The stage is twice the design width, so 2000 pixels are cut to 960 and halved to 480.
    EXPECT_EQ(camera().pan(), 480) << "clamped to 960 pixels, half the design width";
    camera().setPan(480);
    EXPECT_EQ(camera().pan(), 240);
    // 240 pixels equal the 240 design units now held. Compared as raw numbers, the request would
    // look like no change and be dropped.
    camera().setPan(240);
    EXPECT_EQ(camera().pan(), 120) << "compared in design units, not with the pixels";
    settle();
    EXPECT_EQ(wrapper(0)->x(), CameraController::panOffset(0, 0, 120));

    stage->setSize(0, 1080);
    // Without a width, pixels cannot be turned into design units, so the request is ignored and
    // 120 stays.
    camera().setPan(-300);
    EXPECT_EQ(camera().pan(), 120) << "a stage without width leaves the pan";
}

TEST_F(Camera, TheSlidesEndResetsThePanOnlyWhileUnlockedAndIn) {
    camera().setPan(480);
    settle();
    camera().columnAnim(1);
    settle();
    EXPECT_EQ(camera().pan(), 0);
    expectAtRest();

    camera().setPan(480);
    settle();
    camera().columnAnim(2);
    // Locked only after the slide has started, since a locked camera would refuse the slide
    // itself. What counts is the lock at the slide's end.
    camera().setLock(true);
    settle();
    EXPECT_EQ(camera().pan(), 480) << "locked at the end: the pan stays";
    camera().setLock(false);
    // Unlocked again, so the scene's state alone keeps the pan this time. columnAnim is called
    // directly and obeys in this state.
    animOf(s)->setState(AnimTiming::OUT_PROGRESS);
    camera().columnAnim(1);
    settle();
    EXPECT_EQ(camera().pan(), 480) << "leaving: the pan stays";
    expectAtRest();
}

TEST_F(Camera, DisposeStopsTheZoomAndTheSlideInProgress) {
    camera().zoomAnim(1);
    camera().columnAnim(1);
    run(0.2);
    const double scale = cellView(1)->scaleX(), x = s->view()->x();
    camera().dispose();
    settle();
    // The slide raised its event at its start, with the zoom already 1. The zoom's event would
    // have come at its end, which it does not reach.
    EXPECT_TRUE(events.size() == 1 && events[0] == "columnChanged 1,1") << ::testing::PrintToString(events);
    // Exactly the value read before dispose: the timelines stop where they are and do not jump to
    // their ends.
    EXPECT_EQ(cellView(1)->scaleX(), scale);
    EXPECT_EQ(s->view()->x(), x);
    EXPECT_EQ(camera().zoomAnim(2), nullptr) << "no scene any more";
}

TEST_F(Camera, TheHazeOfEachPlaneFollowsTheZoom) {
    for (std::size_t p = 0; p < 3; ++p) EXPECT_EQ(cellView(p)->haze(), CellView::hazeAt(static_cast<int>(p)));
    camera().zoomAnim(1);
    // Halfway through the zoom's 0.5 s, so the haze must lie strictly between none and one step.
    run(0.25);
    const double midway = cellView(1)->haze();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, CellView::HAZE_STEP) << "plane 1 clears as it comes full size";
    settle();
    expectAtRest();
    // Haze goes by distance from the plane in front: at zoom 1 plane 1 has none and plane 2 one
    // step.
    EXPECT_EQ(cellView(1)->haze(), 0);
    EXPECT_EQ(cellView(2)->haze(), CellView::HAZE_STEP);
}

TEST_F(Camera, TheHazeIsOneFrameWideQuadOverEachHazedPlaneBelowTheNearerOnes) {
    struct Case {
        int zoom;
        std::string drawn;  // i: a picture, h: a haze quad
    };
    // At zoom 0 the deepest plane is drawn first and lies under two quads, its own and that of
    // plane 1. Each further zoom takes away the nearest plane's pictures and one quad, so at zoom
    // 2 only the last plane is drawn, without haze.
    for (const Case& c : {Case{0, "iiihiiihiii"}, Case{1, "iiihiii"}, Case{2, "iii"}}) {
        SCOPED_TRACE(c.zoom);
        // Zoom 0 may return no timeline. Any other zoom is finished at once with its handlers, so
        // the frame shows the resting state without running the clock.
        if (auto line = camera().zoomAnim(c.zoom)) line->complete(true);
        rt::RecordingRenderer renderer(960, 540);
        stage->render(renderer);
        std::string drawn;
        for (const auto& d : renderer.draws()) {
            if (d.kind != "rect") {
                drawn += 'i';
                continue;
            }
            drawn += 'h';
            EXPECT_EQ(d.bounds, (rt::Rectangle{0, 0, 960, 540}));
            // One step on each quad: deeper planes look hazier because the quads lie over one
            // another, not because one is denser.
            EXPECT_FLOAT_EQ(d.tint.a, CellView::HAZE_STEP);
        }
        EXPECT_EQ(drawn, c.drawn) << "three pictures a plane, deepest first";
    }
}
