// Start-up from the document class's construction to the first frame drawn
// once the game's own controller has made the menu the current scene,
// offscreen on the real content, with the sign-in answered at once; beside
// it the floor of that cost: the eleven atlases through the asset store and
// the three bitmap fonts decoded.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Korvelo.hpp"
#include "app/GameShutdown.hpp"
#include "media/AssetManager.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/io/Files.hpp"
#include "runtime/platform/Application.hpp"
#include "runtime/text/BitmapFont.hpp"
#include "scene/controllers/SceneController.hpp"

using namespace korvelo;

namespace {

void BM_StartupToTheMenuFrame(benchmark::State& state) {
    rt::io::ScopedContentRoot root(KORVELO_CONTENT_DIR);
    rt::ManualTime time;
    rt::Application::Options options;
    options.offscreen = true;
    auto application = rt::Application::create(options);
    const auto menuShown = [] {
        const auto current = scene::SceneController::currentScene();
        return current && current == scene::SceneController::getScene("menu");
    };
    for (auto _ : state) {
        app::Korvelo::Services services;
        services.loader = std::make_shared<app::ContentStartupLoader>();
        services.renderer = std::make_shared<app::ApplicationRenderer>(*application);
        services.root.gameController = app::gameControllerMaker(application->stage());
        services.root.signIn = [](std::function<void()> answered) { answered(); };
        auto shell = app::Korvelo::create(application->stage(), std::move(services));
        const auto framesBefore = rt::FrameLoop::instance().frameCount();
        for (int i = 0; i < 100000 && !menuShown(); ++i) {
            time.advance(1);
            rt::FrameLoop::instance().step();
        }
        if (!menuShown()) state.SkipWithError("start-up did not reach the menu");
        state.counters["frames"] = static_cast<double>(rt::FrameLoop::instance().frameCount() - framesBefore);
        application->renderFrame();
        state.PauseTiming();
        app::shutDownGame(shell, application->stage());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToTheMenuFrame)->Unit(benchmark::kMillisecond);

// The baseline: the atlases as the boot loads them, and the fonts.
void BM_BootAtlasesAndFonts(benchmark::State& state) {
    rt::io::ScopedContentRoot root(KORVELO_CONTENT_DIR);
    rt::ManualTime time;
    for (auto _ : state) {
        auto store = std::make_shared<AssetManager>(1, true);
        for (const auto& n : app::Korvelo::atlasNames()) {
            store->enqueueWithName("assets/" + n + ".xml", n);
            store->enqueueWithName("assets/" + n + ".png", n);
        }
        store->loadQueue(nullptr);
        while (store->isLoading()) time.advance(1);
        for (const char* font : {"fonts/ArailNumericBold.xml", "fonts/BerlinNumericBold.xml", "fonts/Tekton.xml"})
            benchmark::DoNotOptimize(rt::BitmapFont::load(rt::io::resolve(font)));
        benchmark::DoNotOptimize(store);
    }
}
BENCHMARK(BM_BootAtlasesAndFonts)->Unit(benchmark::kMillisecond);

}  // namespace
