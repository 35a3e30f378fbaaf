// The boot's load of the eleven content atlases, a name lookup across
// them, and the alpha-tested touch test.

#include <benchmark/benchmark.h>

#include "media/AlphaImage.hpp"
#include "media/AssetManager.hpp"
#include "runtime/Time.hpp"
#include "runtime/io/Files.hpp"

using namespace korvelo;

namespace {

// Times three costs of the texture store on real content: filling it, finding one texture and
// hit-testing one image. bootLoad does the filling; the first benchmark times that call itself,
// while the other two make it once before their loops. Each benchmark sets the content root and a
// manual clock first, because the queued paths are relative and the load is waited out by moving
// that clock.
const char* kAtlases[] = {"backgrounds0", "backgrounds1", "disorganized0", "disorganized1", "garmentContainers0",
                          "menuIA0",      "menuNIA0",     "organized0",    "containers0",   "containers1",
                          "managers0"};

std::shared_ptr<AssetManager> bootLoad(rt::ManualTime& time) {
    auto store = std::make_shared<AssetManager>(1, true);
    for (const char* n : kAtlases) {
        store->enqueueWithName(std::string("assets/") + n + ".xml", n);
        store->enqueueWithName(std::string("assets/") + n + ".png", n);
    }
    // Nothing else here moves the manual clock, so the loop below must advance it until the store
    // reports the load done.
    store->loadQueue(nullptr);
    while (store->isLoading()) time.advance(1);
    return store;
}

void BM_BootLoadOfTheElevenAtlases(benchmark::State& state) {
    rt::io::ScopedContentRoot root(KORVELO_CONTENT_DIR);
    rt::ManualTime time;
    for (auto _ : state) benchmark::DoNotOptimize(bootLoad(time));
}
BENCHMARK(BM_BootLoadOfTheElevenAtlases)->Unit(benchmark::kMillisecond);

void BM_TextureLookupAcrossAtlases(benchmark::State& state) {
    rt::io::ScopedContentRoot root(KORVELO_CONTENT_DIR);
    rt::ManualTime time;
    auto store = bootLoad(time);
    const char* names[] = {"pants_07_OFY_01", "female_manager_warning_right", "cashDesk", "background2"};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store->getTexture(names[i++ % 4]));
    // A static call, not tied to this store, so it has to wait until the timed lookups are over.
    AssetManager::disposeAllTextures();
}
BENCHMARK(BM_TextureLookupAcrossAtlases);

void BM_AlphaImageTouchTest(benchmark::State& state) {
    rt::io::ScopedContentRoot root(KORVELO_CONTENT_DIR);
    rt::ManualTime time;
    auto store = bootLoad(time);
    auto image = rt::make<AlphaImage>("centerRack", *store);
    double x = 0;
    for (auto _ : state) {
        // Sweeps the point to the right along y = 100: 7.3, 14.6 and so on up to 292, which is
        // past 290, so the next point is 0.
        x = x > 290 ? 0 : x + 7.3;
        benchmark::DoNotOptimize(image->hitTest(rt::Point{x, 100}, true));
    }
    AssetManager::disposeAllTextures();
}
BENCHMARK(BM_AlphaImageTouchTest);

}  // namespace
