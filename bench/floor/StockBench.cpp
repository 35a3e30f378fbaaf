// The stock of the first level (level1 and cabinArea1): stocking every rack,
// redrawing the racks' batches, and a frame of the front of the store,
// stocked and messed up, drawn offscreen and submitted to a recording
// renderer; and the tidy copies of that frame in the racks' batches against
// the same copies drawn as one image each.
//
// Targets: stocking and a redraw of every rack well under a frame; the
// stocked frame's submission under a quarter of 16.7 ms; the batched copies
// submitted with far fewer draws, and more cheaply, than the copies as images.
// (Drawn by the offscreen software renderer, pixel filling dominates both.)

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "ShippedContent.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/models/layout/ContainerClasses.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "media/AssetManager.hpp"
#include "runtime/Random.hpp"
#include "runtime/Time.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/io/Files.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/views/SceneView.hpp"

using namespace korvelo;
using korvelo::bench::content;

namespace {

/// The level's two scenes on a stage, registered with a cleared stock.
struct Level {
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(960, 540);
    std::vector<std::shared_ptr<scene::BaseScene>> scenes;
    Level() {
        floor::InventoryController::clear();
        for (const char* id : {"level1", "cabinArea1"}) {
            scenes.push_back(scene::BaseModel::create<scene::BaseScene>(content().scene(id)));
            stage->scene()->addChild(scenes.back()->view());
        }
    }
    ~Level() {
        for (const auto& s : scenes) s->dispose();
        floor::InventoryController::clear();
        stage->dispose();
    }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
};

void BM_StockPrepared(benchmark::State& state) {
    content();
    rt::seedRandom(1);
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<Level>();
        state.ResumeTiming();
        floor::InventoryController::prepareContainers();
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StockPrepared)->Unit(benchmark::kMicrosecond);

void BM_EveryRackRedrawn(benchmark::State& state) {
    content();
    rt::seedRandom(1);
    Level level;
    floor::InventoryController::prepareContainers();
    const auto racks = floor::InventoryController::instance()->containers();
    int quads = 0;
    for (const auto& r : racks)
        for (const auto& s : r->organizedHolders()) quads += s->quadBatch()->numQuads();
    for (auto _ : state)
        for (const auto& r : racks) r->redraw();
    state.counters["racks"] = static_cast<double>(racks.size());
    state.counters["copies"] = quads;
}
BENCHMARK(BM_EveryRackRedrawn)->Unit(benchmark::kMicrosecond);

/// The front of the store at rest at zoom 0, column 0 (every cell shown, the
/// second column hidden), stocked, with three rounds of mess.
struct Front {
    Level level;
    std::unique_ptr<rt::SdlRenderer> renderer;
    std::shared_ptr<rt::Stage> copies = rt::Stage::create(960, 540);
    std::shared_ptr<rt::Stage> batched = rt::Stage::create(960, 540);
    int images = 0, batches = 0;
    Front() {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        renderer = rt::SdlRenderer::offscreen(960, 540);
        level.scenes[1]->view()->setVisible(false);
        for (const auto& cell : level.scenes[0]->cells())
            for (const auto& column : cell->columns()) column->view()->setVisible(column->data()->index == 0);
        rt::seedRandom(4);
        floor::InventoryController::prepareContainers();
        for (int round = 0; round < 3; ++round)
            for (const auto& r : floor::InventoryController::instance()->containers())
                floor::InventoryController::makeAMess(r);
        // The same tidy copies, one image each, where the rack batches draw them.
        for (const auto& r : floor::InventoryController::instance()->containers())
            for (const auto& s : r->organizedHolders()) {
                if (!s->instanceData() || !s->stage()) continue;
                auto texture = AssetManager::getInstance()->getTexture(s->instanceData()->garmentAssetFile);
                const rt::Matrix toStage = s->getTransformationMatrix(nullptr);
                const auto shape = s->instanceData()->garmentShape();
                for (int k = 0; k < s->numInstances(); ++k) {
                    auto image = rt::make<rt::Image>(texture);
                    image->setPivotX(shape->pivotX);
                    image->setPivotY(shape->pivotY);
                    const std::string& g = s->data()->growth;
                    image->setPosition(g == "XP" ? k * shape->gapX : g == "XN" ? -k * shape->gapX : 0,
                                       g == "YP" ? k * shape->gapY : g == "YN" ? -k * shape->gapY : 0);
                    image->setTransformationMatrix(image->transformationMatrix().concat(toStage));
                    copies->scene()->addChild(image);
                    ++images;
                }
            }
        // The racks' batches alone, where they stand.
        for (const auto& r : floor::InventoryController::instance()->containers())
            for (const auto& b : r->batches()) {
                if (!b->stage()) continue;
                auto alone = rt::make<rt::QuadBatch>();
                alone->addQuadBatch(*b, b->getTransformationMatrix(nullptr));
                batched->scene()->addChild(alone);
                ++batches;
            }
        level.stage->render(*renderer);
        copies->render(*renderer);
        batched->render(*renderer);
    }
};

Front& front() {
    static Front f;
    return f;
}

void BM_StockedFrontDrawnOffscreen(benchmark::State& state) {
    auto& f = front();
    for (auto _ : state) f.level.stage->render(*f.renderer);
    state.counters["drawCalls"] = f.renderer->drawCalls();
}
BENCHMARK(BM_StockedFrontDrawnOffscreen)->Unit(benchmark::kMicrosecond);

void BM_StockedFrontSubmitted(benchmark::State& state) {
    auto& f = front();
    rt::RecordingRenderer recorder;
    for (auto _ : state) f.level.stage->render(recorder);
    state.counters["draws"] = static_cast<double>(recorder.draws().size());
}
BENCHMARK(BM_StockedFrontSubmitted)->Unit(benchmark::kMicrosecond);

void BM_TidyCopiesInTheRackBatchesDrawnOffscreen(benchmark::State& state) {
    auto& f = front();
    for (auto _ : state) f.batched->render(*f.renderer);
    state.counters["batches"] = f.batches;
}
BENCHMARK(BM_TidyCopiesInTheRackBatchesDrawnOffscreen)->Unit(benchmark::kMicrosecond);

void BM_TidyCopiesAsImagesDrawnOffscreen(benchmark::State& state) {
    auto& f = front();
    for (auto _ : state) f.copies->render(*f.renderer);
    state.counters["images"] = f.images;
}
BENCHMARK(BM_TidyCopiesAsImagesDrawnOffscreen)->Unit(benchmark::kMicrosecond);

void BM_TidyCopiesInTheRackBatchesSubmitted(benchmark::State& state) {
    auto& f = front();
    rt::RecordingRenderer recorder;
    for (auto _ : state) f.batched->render(recorder);
    state.counters["draws"] = static_cast<double>(recorder.draws().size());
}
BENCHMARK(BM_TidyCopiesInTheRackBatchesSubmitted)->Unit(benchmark::kMicrosecond);

void BM_TidyCopiesAsImagesSubmitted(benchmark::State& state) {
    auto& f = front();
    rt::RecordingRenderer recorder;
    for (auto _ : state) f.copies->render(recorder);
    state.counters["draws"] = static_cast<double>(recorder.draws().size());
}
BENCHMARK(BM_TidyCopiesAsImagesSubmitted)->Unit(benchmark::kMicrosecond);

}  // namespace
