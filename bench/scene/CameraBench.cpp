// The camera on the store's largest scene, level7 (6 planes of 3 columns):
// a zoom started (every plane's pivot tween, the passed plane's objects
// sent away), a frame step while it runs, a column slide started and a pan
// started, each followed by the frames it takes.
//
// Targets: a zoom, a slide or a pan started under 0.3 ms (once per touch);
// a frame step during a zoom under 0.2 ms (a small part of the quarter
// frame a running level may spend).

#include <benchmark/benchmark.h>

#include "LayoutFile.hpp"

#include "runtime/Time.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/SceneView.hpp"

using namespace korvelo;

namespace {

/// Level7 come in, so the camera obeys.
struct Shown : bench::ShownLevel7 {
    Shown() { scene->view()->animation()->setState(scene::AnimTiming::IN_COMPLETE); }
    scene::CameraController& camera() { return *scene->cameraController(); }
    void step(double ms = 1000.0 / 60) {
        time.clock().advance(ms);
        rt::TweenEngine::instance().update();
    }
    /// Runs the frames of what was started, untimed.
    void settle(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) step();
    }
};

void BM_CameraZoomStarted(benchmark::State& state) {
    Shown shown;
    int zoom = 0;
    for (auto _ : state) {
        zoom = 1 - zoom;
        benchmark::DoNotOptimize(shown.camera().zoomAnim(zoom));
        state.PauseTiming();
        shown.settle(scene::CameraController::ZOOM_SECONDS + 0.8);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CameraZoomStarted)->Unit(benchmark::kMicrosecond);

void BM_CameraStepDuringZoom(benchmark::State& state) {
    Shown shown;
    // Each zoom is stepped a frame at a time through its 0.5 s, then the
    // next one (the other way) started.
    int zoom = 0;
    double end = 0;
    for (auto _ : state) {
        if (shown.time.clock().nowMs() >= end) {
            state.PauseTiming();
            shown.settle(1);
            zoom = 1 - zoom;
            shown.camera().zoomAnim(zoom);
            end = shown.time.clock().nowMs() + 500;
            state.ResumeTiming();
        }
        shown.step();
    }
}
BENCHMARK(BM_CameraStepDuringZoom)->Unit(benchmark::kMicrosecond);

void BM_CameraSlideStarted(benchmark::State& state) {
    Shown shown;
    int column = 0;
    for (auto _ : state) {
        column = 1 - column;
        benchmark::DoNotOptimize(shown.camera().columnAnim(column));
        state.PauseTiming();
        shown.settle(scene::CameraController::SLIDE_SECONDS + 0.1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CameraSlideStarted)->Unit(benchmark::kMicrosecond);

void BM_CameraPanStarted(benchmark::State& state) {
    Shown shown;
    double pan = 480;
    for (auto _ : state) {
        pan = -pan;
        shown.camera().setPan(pan);
        state.PauseTiming();
        shown.settle(scene::CameraController::PAN_SECONDS + 0.05);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CameraPanStarted)->Unit(benchmark::kMicrosecond);

}  // namespace
