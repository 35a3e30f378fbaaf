// Start-up from the document class's construction to the first frame drawn
// after the menu was asked for, offscreen on the real content, with the
// sign-in answered at once; beside it the floor of that cost: the eleven
// atlases through the asset store and the three bitmap fonts decoded.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/Korvelo.hpp"
#include "support/MenuSceneGame.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"
#include "media/AssetManager.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/io/Files.hpp"
#include "runtime/platform/Application.hpp"
#include "runtime/text/BitmapFont.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/views/ViewClasses.hpp"

using namespace korvelo;

namespace {


void forgetRun() {
    scene::SceneController::resetInstance();
    scene::ViewClasses::clear();
    db::emptyContentTables();
    db::DataBase::reset();
    AssetManager::disposeAllTextures();
    AssetManager::resetInstance();
}

void BM_StartupToTheMenuFrame(benchmark::State& state) {
    rt::io::ScopedContentRoot root(KORVELO_CONTENT_DIR);
    rt::ManualTime time;
    rt::Application::Options options;
    options.offscreen = true;
    auto application = rt::Application::create(options);
    for (auto _ : state) {
        auto run = testing_support::startToTheMenu(*application);
        auto& controller = run.game;
        auto& shell = run.shell;
        const auto framesBefore = rt::FrameLoop::instance().frameCount();
        for (int i = 0; i < 100000 && !controller->shown; ++i) {
            time.advance(1);
            rt::FrameLoop::instance().step();
        }
        if (!controller->shown) state.SkipWithError("start-up did not reach the menu");
        state.counters["frames"] = static_cast<double>(rt::FrameLoop::instance().frameCount() - framesBefore);
        application->renderFrame();
        state.PauseTiming();
        shell->dispose();
        shell.reset();
        application->stage()->scene()->removeChildren(0, -1);
        run.renderer.reset();
        forgetRun();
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
