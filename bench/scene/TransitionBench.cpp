// The group transitions of the store's largest scene, level7 (6 cells, 18
// columns, 41 layers): building all groups' in-transition, and one step of
// it while the objects of every plane move.
//
// Targets: a build under 1 ms; a step under 0.2 ms (a small part of the
// quarter frame a running level may spend).

#include <benchmark/benchmark.h>

#include "LayoutFile.hpp"

#include "runtime/Time.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/views/LayerView.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/SceneView.hpp"

using namespace korvelo;

namespace {

struct Shown : bench::ShownLevel7 {
    scene::SceneAnim& anim() { return *scene->view()->animation(); }
    /// The layers whose in-transition is under way.
    std::size_t layersComingIn() const {
        std::size_t n = 0;
        for (const auto& cell : scene->cells())
            for (const auto& column : cell->columns())
                for (const auto& layer : column->layers())
                    n += layer->view()->animation()->state() == scene::AnimTiming::IN_PROGRESS;
        return n;
    }
};

void BM_Level7AllGroupsInBuilt(benchmark::State& state) {
    Shown shown;
    for (auto _ : state) {
        benchmark::DoNotOptimize(shown.anim().transitionIn(14));
        state.PauseTiming();
        shown.anim().kill();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Level7AllGroupsInBuilt)->Unit(benchmark::kMicrosecond);

void BM_Level7StepWhileObjectsMove(benchmark::State& state) {
    Shown shown;
    auto& engine = rt::TweenEngine::instance();
    // The objects of the planes begin at 0.8 s (after the floors' flip),
    // 0.15 s apart, and move for 0.75 s each: the engine is stepped a frame
    // at a time through that stretch, and the build made again after it.
    std::shared_ptr<rt::Timeline> line;
    double end = 0;
    std::size_t moving = 0;
    for (auto _ : state) {
        if (shown.time.clock().nowMs() >= end) {
            state.PauseTiming();
            shown.anim().kill();
            line = shown.anim().transitionIn(14, scene::AnimTiming().groupReverse(true).cellsStagger(0.15));
            line->play();
            shown.time.clock().advance(850);
            engine.update();
            moving = shown.layersComingIn();
            end = shown.time.clock().nowMs() + 1300;
            state.ResumeTiming();
        }
        shown.time.clock().advance(1000.0 / 60);
        engine.update();
    }
    state.counters["layersComingIn"] = static_cast<double>(moving);
}
BENCHMARK(BM_Level7StepWhileObjectsMove)->Unit(benchmark::kMicrosecond);

}  // namespace
