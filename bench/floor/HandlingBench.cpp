// The garment handler on the stocked first level: one handling pass with
// five carried cards (two folded, one picked, one ready to fold, one placing)
// and a labeling task running, as a tap, a card's change or the camera runs
// it; and the count of the task's items alone.
//
// Target: a pass well under a quarter of a 16.7 ms frame (it runs a few
// times in a busy frame).

#include <benchmark/benchmark.h>

#include "ShippedContent.hpp"
#include "app/helpers/GameModel.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/helpers/InventoryHandler.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "hud/views/gui/GaugeInventoryQue.hpp"
#include "runtime/Random.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/display/Stage.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/SceneView.hpp"

using namespace korvelo;
using korvelo::bench::content;

namespace {

struct Handling {
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(960, 540);
    std::vector<std::shared_ptr<scene::BaseScene>> scenes;
    std::shared_ptr<GaugeInventoryQue> que;
    std::shared_ptr<floor::InventoryHandler> handler;

    Handling() {
        floor::InventoryController::clear();
        for (const char* id : {"level1", "cabinArea1"}) {
            scenes.push_back(scene::BaseModel::create<scene::BaseScene>(content().scene(id)));
            stage->scene()->addChild(scenes.back()->view());
        }
        rt::seedRandom(1);
        floor::InventoryController::prepareContainers();
        scene::SceneController::setCurrentScene(scenes.front());
        static auto pack = rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");
        que = std::make_shared<GaugeInventoryQue>(pack);
        stage->overlay()->addChild(que);
        handler = floor::InventoryHandler::create(que);
        app::GameModel::instance()->setSpecialTasks(rt::Value::list());
        handler->createLabelingTask(6);
        // Garments the racks show, for the cards.
        std::vector<std::shared_ptr<db::GarmentData>> shown;
        for (const auto& rack : floor::InventoryController::instance()->containers())
            for (const auto& stack : rack->organizedHolders())
                if (auto g = stack->instanceData() ? stack->instanceData()->garment() : nullptr;
                    g && g->garmentType != "mannequin")
                    shown.push_back(g);
        for (int i = 0; i < 5; ++i) {
            const auto& g = shown[static_cast<std::size_t>(i * 7) % shown.size()];
            auto card = que->addQue(static_cast<int>(g->garmentId), g->garmentType, 1, 1, 1);
            if (i < 2) card->setState(GaugeInventoryItem::STATE_FOLDED);
            if (i == 3) card->setState(GaugeInventoryItem::STATE_READY4FOLD);
            if (i == 4) {
                card->setState(GaugeInventoryItem::STATE_FOLDED);
                card->place();
            }
        }
    }
    ~Handling() {
        handler->unlisten();
        scene::SceneController::setCurrentScene(nullptr);
        for (const auto& s : scenes) s->dispose();
        floor::InventoryController::clear();
        stage->dispose();
    }
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;
};

void BM_HandlingPassWithFiveCardsAndATask(benchmark::State& state) {
    content();
    Handling h;
    for (auto _ : state) h.handler->processInventory();
}
BENCHMARK(BM_HandlingPassWithFiveCardsAndATask)->Unit(benchmark::kMicrosecond);

void BM_TaskItemsCounted(benchmark::State& state) {
    content();
    Handling h;
    for (auto _ : state) benchmark::DoNotOptimize(h.handler->calculateTaskItem());
}
BENCHMARK(BM_TaskItemsCounted)->Unit(benchmark::kMicrosecond);

}  // namespace
