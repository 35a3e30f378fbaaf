// The scene registry and the navigators on the store's largest scene,
// level7, and its cabin area: a scene change built (the timeline with all
// its groups and the backdrop's turn), one frame step while the floors
// change and the backdrop turns, and one frame step of twenty customers'
// navigators walking routes over the navigation table.
//
// Targets: a change built under 2 ms (once per scene change); a step of the
// change under 0.3 ms and a step of twenty walkers under 0.2 ms (small parts
// of the quarter frame a running level may spend).

#include <benchmark/benchmark.h>

#include "LayoutFile.hpp"

#include "data/db/tables/DataBase.hpp"
#include "media/AssetManager.hpp"
#include "runtime/Random.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/helpers/ModelFactory.hpp"
#include "scene/helpers/PathFinder.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"

using namespace korvelo;
using scene::SceneController;

namespace {

using bench::layoutOf;

/// The registry on a stage with level7 and its cabin area created, without
/// pictures (what is measured moves layers, not pixels), the backdrops
/// plain textures.
struct Registered {
    rt::ManualTime time;
    rt::TraceCapture quiet;
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(960, 540);
    std::shared_ptr<scene::BaseScene> level, cabins;

    Registered() {
        auto store = AssetManager::getInstance();
        for (int i = 0; i < 4; ++i)
            store->addTexture("background" + std::to_string(i),
                              rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(555, 325, 0xFF808080))));
        db::DataBase::dropTable("containers");
        SceneController::setDisplayRoot(stage->scene());
        SceneController::addSceneData(layoutOf("levelLayout7.xml"));
        SceneController::addSceneData(layoutOf("cabinLayout7a.xml"));
        level = SceneController::createScene("level7");
        cabins = SceneController::createScene("cabinArea7a");
        arrive(level);
    }
    ~Registered() {
        SceneController::resetInstance();
        db::DataBase::dropTable("containers");
        stage->dispose();
        rt::TweenEngine::instance().reset();
        AssetManager::resetInstance();
    }
    void step(double ms = 1000.0 / 60) {
        time.clock().advance(ms);
        rt::TweenEngine::instance().update();
    }
    void arrive(const std::shared_ptr<scene::BaseScene>& scene) {
        auto line = SceneController::translateScene(scene);
        while (line && line->isActive()) step(50);
        step(50);
    }
    static std::vector<std::shared_ptr<db::NavPathData>> rowsOf(const std::string& sceneId) {
        std::vector<std::shared_ptr<db::NavPathData>> out;
        for (const auto& v : db::DataBase::table("containers")->rows()->items)
            if (auto r = v.recordAs<db::NavPathData>(); r && r->sceneId == sceneId && !r->containerType.empty() &&
                                                       r->containerType != "waypoint" && r->containerType != "waypointend")
                out.push_back(r);
        return out;
    }
};

void BM_SceneChangeBuilt(benchmark::State& state) {
    Registered shown;
    bool toCabins = true;
    for (auto _ : state) {
        auto line = SceneController::translateScene(toCabins ? shown.cabins : shown.level);
        benchmark::DoNotOptimize(line);
        state.PauseTiming();
        line->complete(true);
        shown.step();
        toCabins = !toCabins;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneChangeBuilt)->Unit(benchmark::kMicrosecond);

void BM_SceneChangeStepWhileFloorsChange(benchmark::State& state) {
    Registered shown;
    // From 0.35 s the floors change plane by plane and the backdrop turns:
    // the engine is stepped a frame at a time through 0.35–1.85 s of each
    // change, and the next change started after it.
    std::shared_ptr<rt::Timeline> line;
    bool toCabins = true;
    double end = 0;
    for (auto _ : state) {
        if (shown.time.clock().nowMs() >= end) {
            state.PauseTiming();
            if (line) line->complete(true);
            line = SceneController::translateScene(toCabins ? shown.cabins : shown.level);
            toCabins = !toCabins;
            shown.step(350);
            end = shown.time.clock().nowMs() + 1500;
            state.ResumeTiming();
        }
        shown.step();
    }
}
BENCHMARK(BM_SceneChangeStepWhileFloorsChange)->Unit(benchmark::kMicrosecond);

void BM_TwentyWalkersStep(benchmark::State& state) {
    Registered shown;
    rt::seedRandom(7);
    const auto destinations = Registered::rowsOf("level7");
    // The walkers start at the store's entrance.
    std::shared_ptr<scene::BaseContainer> entrance;
    for (const auto& v : db::DataBase::table("containers")->rows()->items)
        if (auto r = v.recordAs<db::NavPathData>(); !entrance && r && r->sceneId == "level7" && r->layerData &&
                                                    r->layerData->isEntrance)
            entrance = shown.level->findContainer(r->containerName);
    if (!entrance || destinations.empty()) {
        state.SkipWithError("level7 has no entrance or no destinations");
        return;
    }
    struct Walker {
        std::shared_ptr<scene::BaseLayer> layer;
        std::shared_ptr<scene::PathFinder> finder;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < 20; ++i) {
        auto layer = scene::ModelFactory::createLayer({.x = 100.0 + 30 * i, .animGroup = 2},
                                                      scene::ModelFactory::createContainer());
        entrance->parent()->parent()->addLayer(layer, false);
        walkers.push_back({layer, std::make_shared<scene::PathFinder>(layer)});
    }
    std::size_t next = 0;
    for (auto _ : state) {
        for (auto& w : walkers)
            if (!w.finder->busy()) w.finder->followPath(destinations[next++ % destinations.size()]);
        shown.step();
    }
    for (auto& w : walkers) w.finder->kill();
    state.counters["routes"] = static_cast<double>(next);
}
BENCHMARK(BM_TwentyWalkersStep)->Unit(benchmark::kMicrosecond);

}  // namespace
