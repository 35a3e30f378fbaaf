// The store's largest scene, level7 (6 cells, 18 columns, 41 layers, 53
// pictures): loading its records, building its scene onto the stage, and
// one frame of it drawn offscreen against the same visible pictures drawn
// as a flat list of images.
//
// Targets: the build at most 2 × the record load; the frame at most 1.3 ×
// the flat list.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "../BootAtlases.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/tables/Registration.hpp"
#include "media/AssetManager.hpp"
#include "runtime/Time.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/io/Files.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/SceneView.hpp"

using namespace korvelo;

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string& layoutText() {
    static const std::string text = readText(std::string(KORVELO_CONTENT_DIR) + "/layouts/levelLayout7.xml");
    return text;
}

std::shared_ptr<db::SceneData> loadRecords() {
    pugi::xml_document doc;
    doc.load_buffer(layoutText().data(), layoutText().size());
    return db::convertLayout(doc, layoutText(), "levelLayout7.xml");
}

/// The boot atlases in the one store, loaded once.
void loadAtlases() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    static rt::io::ScopedContentRoot root(KORVELO_CONTENT_DIR);
    bench_support::loadContentAtlases();
}

void BM_Level7RecordsLoad(benchmark::State& state) {
    db::registerContentTypes();
    for (auto _ : state) benchmark::DoNotOptimize(loadRecords());
}
BENCHMARK(BM_Level7RecordsLoad)->Unit(benchmark::kMicrosecond);

void BM_Level7SceneBuiltOntoTheStage(benchmark::State& state) {
    db::registerContentTypes();
    loadAtlases();
    auto record = loadRecords();
    auto stage = rt::Stage::create(960, 540);
    for (auto _ : state) {
        auto scene = scene::BaseModel::create<scene::BaseScene>(record);
        stage->scene()->addChild(scene->view());
        benchmark::DoNotOptimize(scene->view()->numChildren());
        state.PauseTiming();
        scene->dispose();
        state.ResumeTiming();
    }
    stage->dispose();
}
BENCHMARK(BM_Level7SceneBuiltOntoTheStage)->Unit(benchmark::kMicrosecond);

/// Every picture of a tree that is displayed, as an image with its place
/// on the stage.
void collect(const rt::DisplayObject& o, double alpha, std::vector<std::shared_ptr<rt::Image>>& out) {
    if (!o.rt::DisplayObject::visible() || o.alpha() <= 0) return;
    alpha *= o.alpha();
    if (auto* image = dynamic_cast<const rt::Image*>(&o); image && image->texture()) {
        auto flat = rt::make<rt::Image>(image->texture());
        flat->setTransformationMatrix(o.getTransformationMatrix(nullptr));
        flat->setAlpha(alpha);
        out.push_back(flat);
    }
    if (auto* c = dynamic_cast<const rt::DisplayObjectContainer*>(&o))
        for (const auto& child : c->children()) collect(*child, alpha, out);
}

struct Frames {
    std::unique_ptr<rt::SdlRenderer> renderer;
    std::shared_ptr<rt::Stage> sceneStage = rt::Stage::create(960, 540);
    std::shared_ptr<rt::Stage> flatStage = rt::Stage::create(960, 540);
    std::shared_ptr<scene::BaseScene> scene;
    std::size_t pictures = 0;

    Frames() {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        db::registerContentTypes();
        loadAtlases();
        renderer = rt::SdlRenderer::offscreen(960, 540);
        scene = scene::BaseModel::create<scene::BaseScene>(loadRecords());
        sceneStage->scene()->addChild(scene->view());
        std::vector<std::shared_ptr<rt::Image>> flat;
        collect(*sceneStage, 1, flat);
        pictures = flat.size();
        for (const auto& image : flat) flatStage->scene()->addChild(image);
        // Both uploaded before the measure.
        sceneStage->render(*renderer);
        flatStage->render(*renderer);
    }
};

Frames& frames() {
    static Frames f;
    return f;
}

void BM_Level7FrameDrawnOffscreen(benchmark::State& state) {
    auto& f = frames();
    for (auto _ : state) f.sceneStage->render(*f.renderer);
    state.counters["pictures"] = static_cast<double>(f.pictures);
}
BENCHMARK(BM_Level7FrameDrawnOffscreen)->Unit(benchmark::kMicrosecond);

void BM_Level7PicturesAsAFlatList(benchmark::State& state) {
    auto& f = frames();
    for (auto _ : state) f.flatStage->render(*f.renderer);
    state.counters["pictures"] = static_cast<double>(f.pictures);
}
BENCHMARK(BM_Level7PicturesAsAFlatList)->Unit(benchmark::kMicrosecond);

}  // namespace
