// The scene view's input, through the real path: keys and the wheel on the
// stage, pointer down, moves and up reaching the pan recogniser, and the
// pan reset on a runtime delay.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/platform/Application.hpp"
#include "scene/controllers/CameraFixture.hpp"
#include "scene/interfaces/IInteractionLock.hpp"

using namespace korvelo;
using namespace korvelo::scene;
using namespace korvelo::scene::testing;

namespace {

struct Interaction : IInteractionLock {
    bool running = false;
    [[nodiscard]] bool interactionInProgress() const override { return running; }
};

/// One point of a drag: where the finger is, relative to where it went
/// down, `ms` after that.
struct Step {
    double dx, dy, ms;
};

struct SceneInput : CameraTest {
    std::shared_ptr<Interaction> interaction = std::make_shared<Interaction>();
    static constexpr double kDpi = 75;

    void SetUp() override {
        CameraTest::SetUp();
        rt::Application::setDpi(kDpi);
        IInteractionLock::install(interaction);
    }
    void TearDown() override {
        IInteractionLock::install(nullptr);
        rt::Application::setDpi(0);
        CameraTest::TearDown();
    }

    /// The camera at rest on `zoom` and `column`, nothing reported yet.
    void standAt(int zoom, int column) {
        if (auto z = camera().zoomAnim(zoom)) z->complete(true);
        if (auto c = camera().columnAnim(column)) c->complete(true);
        settle();
        events.clear();
    }
    /// Moves the clock `seconds` on in 10 ms steps, firing the runtime's
    /// delays and stepping the tweens.
    void wait(double seconds) {
        for (double left = seconds * 1000; left > 0; left -= 10) {
            time.clock().advance(std::min(10.0, left));
            rt::runDueTimers();
            rt::TweenEngine::instance().update();
        }
    }
    /// A finger down at (480, 300), through the steps, lifted at the last.
    void drag(const std::vector<Step>& steps) {
        const double x0 = 480, y0 = 300, t0 = time.clock().nowMs();
        stage->pointerDown(1, x0, y0, true);
        for (const auto& st : steps) {
            time.clock().set(t0 + st.ms);
            stage->pointerMove(1, x0 + st.dx, y0 + st.dy, true);
        }
        stage->pointerUp(1, x0 + steps.back().dx, y0 + steps.back().dy, true);
    }
};

}  // namespace

TEST_F(SceneInput, KeysAskForTheNeighbouringColumnOrPlaneEvenWhileTheSceneIsDisabled) {
    struct Case {
        int key;
        int zoom, column;
    };
    for (const Case& c : {Case{65, 1, 0}, Case{37, 1, 0}, Case{68, 1, 2}, Case{39, 1, 2}, Case{83, 0, 1}, Case{40, 0, 1},
                          Case{87, 2, 1}, Case{38, 2, 1}, Case{32, 1, 1}, Case{13, 1, 1}}) {
        SCOPED_TRACE(c.key);
        standAt(1, 1);
        s->setEnabled(false);
        stage->keyDown(c.key);
        EXPECT_EQ(camera().zoom(), c.zoom);
        EXPECT_EQ(camera().columnIndex(), c.column);
        settle();
    }

    // Not while hidden, nor off the stage.
    standAt(1, 1);
    s->view()->setHidden(true);
    stage->keyDown(rt::Keys::RIGHT);
    s->view()->setHidden(false);
    s->view()->removeFromParent();
    stage->keyDown(rt::Keys::UP);
    EXPECT_EQ(camera().zoom(), 1);
    EXPECT_EQ(camera().columnIndex(), 1);
    stage->scene()->addChild(s->view());
    stage->keyDown(rt::Keys::UP);
    EXPECT_EQ(camera().zoom(), 2) << "back on the stage";
}

TEST_F(SceneInput, TheWheelZoomsBySignOnlyWhileTheSceneIsEnabled) {
    struct Case {
        int delta;
        int zoom;
    };
    for (const Case& c : {Case{3, 2}, Case{1, 2}, Case{-1, 0}, Case{-4, 0}, Case{0, 1}}) {
        SCOPED_TRACE(c.delta);
        standAt(1, 0);
        stage->wheel(c.delta);
        EXPECT_EQ(camera().zoom(), c.zoom);
        settle();
    }
    standAt(1, 0);
    s->setEnabled(false);
    stage->wheel(1);
    EXPECT_EQ(camera().zoom(), 1);
}

TEST_F(SceneInput, ASlowDragMovesTheParallaxWithTheFingerAndThePanReturnsLater) {
    drag({{-100, 0, 200}, {-330, 0, 1000}});
    EXPECT_EQ(camera().pan(), 480) << "1.75 × the 300 pixels beyond the slop, clamped to half the stage";
    wait(0.4);
    EXPECT_EQ(wrapper(0)->x(), -54) << "the front plane follows the finger to the left";
    EXPECT_LT(wrapper(1)->x(), 0);
    EXPECT_EQ(camera().zoom(), 0);
    EXPECT_EQ(camera().columnIndex(), 0);
    EXPECT_TRUE(events.empty()) << "nothing else changes";

    wait(1.25 - 0.4 - 0.01);
    EXPECT_EQ(camera().pan(), 480) << "the reset waits 1250 ms from the release";
    wait(0.02);
    EXPECT_EQ(camera().pan(), 0);
    wait(0.2);
    EXPECT_LT(wrapper(0)->x(), 0) << "on its way back over 0.35 s";
    EXPECT_GT(wrapper(0)->x(), -54);
    wait(0.2);
    EXPECT_EQ(wrapper(0)->x(), 0);
}

TEST_F(SceneInput, ANewHorizontalMoveCancelsThePendingReset) {
    drag({{-40, 0, 0}, {-330, 0, 1000}});
    wait(1);
    // A new finger down; its first movement beyond the slop cancels.
    const double t0 = time.clock().nowMs();
    stage->pointerDown(1, 480, 300, true);
    time.clock().set(t0 + 100);
    stage->pointerMove(1, 480 - 330, 300, true);
    wait(1);
    EXPECT_EQ(camera().pan(), 480) << "no reset while the finger rests";
    stage->pointerUp(1, 480 - 330, 300, true);
    wait(1.3);
    EXPECT_EQ(camera().pan(), 0) << "the release starts a new one";
}

TEST_F(SceneInput, AReleaseFlicksByTheSpeedOverTheWholeDragAndZoomsOnALongFastVerticalOne) {
    // At 75 dots per inch; the first 30 pixels of a drag are the slop.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int zoom, column;
    };
    const std::vector<Case> cases{
        {"1 inch down at 1.5 px/ms, 0.69 inch sideways", {{0, 31, 0}, {0, 105, 25}, {51.75, 105, 50}}, 2, 1},
        {"1 inch up at 1.5 px/ms", {{0, -31, 0}, {0, -105, 50}}, 0, 1},
        {"0.7 inch sideways: the horizontal speed decides, too slow", {{0, 31, 0}, {0, 105, 25}, {52.5, 105, 50}}, 1, 1},
        {"0.7 inch sideways, fast to the right", {{0, 31, 0}, {0, 105, 25}, {160, 105, 50}}, 1, 0},
        {"1 inch down, too slow", {{0, 31, 0}, {0, 105, 51}}, 1, 1},
        {"under 1 inch down, fast", {{0, 31, 0}, {0, 104, 20}}, 1, 1},
        {"3 px/ms to the right", {{31, 0, 0}, {180, 0, 50}}, 1, 0},
        {"3 px/ms to the left", {{-31, 0, 0}, {-180, 0, 50}}, 1, 2},
        {"2.9 px/ms to the right", {{31, 0, 0}, {176, 0, 50}}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standAt(1, 1);
        drag(c.steps);
        EXPECT_EQ(camera().zoom(), c.zoom);
        EXPECT_EQ(camera().columnIndex(), c.column);
        settle();
    }

    // At the first column a flick to the right has nowhere to go.
    standAt(0, 0);
    drag({{31, 0, 0}, {180, 0, 50}});
    settle(0.9);
    EXPECT_EQ(camera().columnIndex(), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(s->view()->x(), 0);
}

TEST_F(SceneInput, DragsDoNothingWhileTheSceneIsDisabledOrAnInteractionRuns) {
    camera().setPan(480);
    settle();
    for (const char* why : {"disabled", "interaction"}) {
        SCOPED_TRACE(why);
        s->setEnabled(std::string(why) != "disabled");
        interaction->running = std::string(why) == "interaction";
        drag({{100, 0, 100}, {-300, 0, 200}});
        drag({{0, 31, 0}, {0, 105, 50}});
        drag({{-31, 0, 0}, {-180, 0, 50}});
        wait(2);
        EXPECT_EQ(camera().pan(), 480) << "no pan and no reset";
        EXPECT_EQ(camera().zoom(), 0);
        EXPECT_EQ(camera().columnIndex(), 0);
        EXPECT_TRUE(events.empty());
    }
    interaction->running = false;
    s->setEnabled(true);
    stage->keyDown(rt::Keys::UP);
    EXPECT_EQ(camera().zoom(), 1) << "keys are heard while the drag is not";
}

TEST_F(SceneInput, AfterDisposeAPendingResetNeverRunsAndNothingIsHeard) {
    drag({{-40, 0, 0}, {-330, 0, 1000}});
    EXPECT_EQ(camera().pan(), 480);
    s->view()->dispose();
    wait(2);
    EXPECT_EQ(camera().pan(), 480);
    stage->keyDown(rt::Keys::UP);
    stage->wheel(1);
    EXPECT_EQ(camera().zoom(), 0);
}
