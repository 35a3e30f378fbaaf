// One frame of the tween engine with many running tweens, and an idle one.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/tween/Tween.hpp"

namespace {

// Measures one update of the tween engine under different loads: many separate tweens, many inside
// one timeline, none at all, and a tween made and ended in the same pass. Each loop moves a manual
// clock by a fixed step and then runs the update, so the animated time does not depend on the
// machine's speed. The engine is one shared instance, so every benchmark resets it first to drop
// what an earlier one left.
struct Sprite {
    double x = 0, y = 0, alpha = 1;
};

// Tweens name their properties by string, so this must run before the first Tween::to on a Sprite.
// The static flag makes repeated calls, one from each benchmark that needs it, define the names
// just once.
void registerSprite() {
    static bool done = false;
    if (done) return;
    done = true;
    rt::TweenProperties::define<Sprite>("x", &Sprite::x);
    rt::TweenProperties::define<Sprite>("y", &Sprite::y);
    rt::TweenProperties::define<Sprite>("alpha", &Sprite::alpha);
}

void BM_FrameWithRunningTweens(benchmark::State& state) {
    registerSprite();
    rt::ManualTime time;
    auto& engine = rt::TweenEngine::instance();
    engine.reset();
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::shared_ptr<Sprite>> sprites;
    sprites.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        sprites.push_back(std::make_shared<Sprite>());
        // Long enough never to finish while measured; two properties each.
        rt::Tween::to(sprites.back(), 1e7, {{"x", 500.0 + static_cast<double>(i)}, {"alpha", 0.0}},
                      {.ease = rt::Ease::expoInOut()});
    }
    for (auto _ : state) {
        // The clock goes first: an update without elapsed time would have no movement to work out.
        time.clock().advance(16.0);
        engine.update();
    }
    benchmark::DoNotOptimize(sprites.front()->x);
    // An item is one tween, so with the argument 10000 each pass counts as 10000 items, though
    // each tween drives two properties.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
    engine.reset();
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTimelineChildren(benchmark::State& state) {
    registerSprite();
    rt::ManualTime time;
    auto& engine = rt::TweenEngine::instance();
    engine.reset();
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::shared_ptr<Sprite>> sprites;
    auto tl = rt::Timeline::create();
    for (std::size_t i = 0; i < n; ++i) {
        sprites.push_back(std::make_shared<Sprite>());
        // All children start at 0, so they all run at once. Each has one property and no ease
        // given, against two properties and expoInOut above, so the two results differ by more
        // than the timeline.
        tl->insert(rt::Tween::to(sprites.back(), 1e7, {{"y", 100.0}}), 0.0);
    }
    for (auto _ : state) {
        time.clock().advance(16.0);
        engine.update();
    }
    engine.reset();
}
BENCHMARK(BM_FrameWithTimelineChildren)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_IdleEngineFrame(benchmark::State& state) {
    rt::ManualTime time;
    auto& engine = rt::TweenEngine::instance();
    engine.reset();
    for (auto _ : state) {
        time.clock().advance(16.0);
        engine.update();
    }
}
BENCHMARK(BM_IdleEngineFrame);

void BM_IdleFrameLoopStep(benchmark::State& state) {
    // The whole frame loop with nothing hooked: the engine adds no hook while
    // it holds nothing.
    rt::ManualTime time;
    rt::TweenEngine::instance().reset();
    auto& loop = rt::FrameLoop::instance();
    for (auto _ : state) {
        time.clock().advance(16.0);
        loop.step();
    }
}
BENCHMARK(BM_IdleFrameLoopStep);

void BM_CreateAndFinishTweens(benchmark::State& state) {
    registerSprite();
    rt::ManualTime time;
    auto& engine = rt::TweenEngine::instance();
    engine.reset();
    auto s = std::make_shared<Sprite>();
    for (auto _ : state) {
        // The duration of 0.01 is well inside the 20 ms step, so one update is enough to pass the
        // end. x is not put back to 0; once it is 1, later tweens go from 1 to 1, and what is
        // timed is their making and ending.
        rt::Tween::to(s, 0.01, {{"x", 1.0}});
        time.clock().advance(20.0);
        engine.update();
    }
}
BENCHMARK(BM_CreateAndFinishTweens);

}  // namespace
