// The level flow's heartbeat on the first level's row with both HUD bars of
// the game's clip pack bound to the game model: the energy drain, smile,
// tidiness and service sums, the manager's decision and the timeline entry,
// with every gauge redrawn by the model's change events.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/controllers/GameController.hpp"
#include "app/helpers/GameModel.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "runtime/Time.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/display/Stage.hpp"

using namespace korvelo;

namespace {

void BM_HeartBeatWithBoundGauges(benchmark::State& state) {
    rt::ManualTime time;
    db::loadContent(KORVELO_CONTENT_DIR);
    auto stage = rt::Stage::create(1920, 1080);
    auto game = app::GameController::instance();
    game->init({stage, rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml"), {}, {}, {}, nullptr});
    std::shared_ptr<db::LevelData> level;
    for (const auto& row : db::DataBase::table("Levels")->rows()->items)
        if (auto l = row.recordAs<db::LevelData>(); l && l->name == "level1") level = l;
    const auto& model = app::GameModel::instance();
    model->reset();
    model->setLevelData(level);
    model->setTimeline(rt::Value::list());
    model->setSatisfaction(340);
    model->setCumulativeSatisfaction(500);
    floor::InventoryController::setMessCount(6);
    for (auto _ : state) {
        model->setEnergy(100);
        model->setSmile(100);
        game->onHeartBeat();
    }
    app::GameController::resetInstance();
    model->setLevelData(nullptr);
    stage->dispose();
}
BENCHMARK(BM_HeartBeatWithBoundGauges)->Unit(benchmark::kMicrosecond);

}  // namespace
