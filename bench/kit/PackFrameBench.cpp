// Whole frames of the packs' own screens drawn offscreen with the software
// renderer: the preloader and the kit's scroll list of level rows, at the
// 960 × 540 design size (argument 1) and scaled up to 1080p (argument 2).
// Each frame runs the logic the screen runs (the spinner's tween, the list
// rolling by a pixel) and then draws the whole stage.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "kit/ui/controlers/ScrollableControl.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"

using namespace korvelo;

namespace {

std::shared_ptr<rt::ClipLibrary> load(const char* file) {
    return rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/" + file);
}

std::shared_ptr<rt::ClipLibrary> pack() {
    static auto lib = load("library.xml");
    return lib;
}

std::shared_ptr<rt::ClipLibrary> preloaderPack() {
    static auto lib = load("preloader.xml");
    return lib;
}

struct Screen {
    explicit Screen(int scale)
        : stage(rt::Stage::create(960 * scale, 540 * scale)), renderer(rt::SdlRenderer::offscreen(960 * scale, 540 * scale)) {}
    std::shared_ptr<rt::Stage> stage;
    std::unique_ptr<rt::SdlRenderer> renderer;
};

void BM_PreloaderFrameDrawn(benchmark::State& state) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    const int scale = static_cast<int>(state.range(0));
    Screen s(scale);
    auto pre = preloaderPack()->create("McPreloader");
    pre->setScale(scale);
    s.stage->overlay()->addChild(pre);
    auto bar = pre->childAs<rt::MovieClip>("mcProgress");
    auto spinner = pre->childAs<rt::MovieClip>("mcSpinner");
    bar->gotoAndStop(60);
    for (auto _ : state) {
        spinner->advance();
        s.stage->render(*s.renderer);
        benchmark::DoNotOptimize(s.renderer->drawCalls());
    }
}
BENCHMARK(BM_PreloaderFrameDrawn)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ScrollListFrameDrawn(benchmark::State& state) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    const int scale = static_cast<int>(state.range(0));
    Screen s(scale);
    auto list = pack()->create("McScrollList");
    list->setScale(scale);
    list->setPosition(250 * scale, 80 * scale);
    s.stage->overlay()->addChild(list);
    auto bar = VScrollerControl::create(list->child("mcVScroller"));
    auto panel = ScrollableControl::create(list->child("mcScrollPanel"), bar);
    panel->setVgap(-4);
    const char* days[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};
    for (const char* day : days) {
        auto row = pack()->create("McListRow");
        row->childAs<rt::TextField>("txtTitle")->setText(day);
        panel->addItem(row);
    }
    const auto& content = panel->container();
    double y = 0;
    for (auto _ : state) {
        y = y <= -120 ? 0 : y - 1;
        content->setY(y);
        s.stage->render(*s.renderer);
        benchmark::DoNotOptimize(s.renderer->drawCalls());
    }
    panel->dispose();
}
BENCHMARK(BM_ScrollListFrameDrawn)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
