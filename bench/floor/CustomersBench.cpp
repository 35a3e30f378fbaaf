// A frame of the first level's store with 30 customers walking between the
// racks and rummaging at them: the customers' behaviour (level clock,
// tweens), the figures' skeleton clock and the store drawn into a recording
// renderer, at zoom 0 on column 0 with every plane shown.
//
// Target: the whole frame at most 2 ms (0.12 of a 60 Hz frame).

#include <benchmark/benchmark.h>

#include <limits>

#include "ShippedContent.hpp"
#include "app/helpers/GameClock.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/models/char/CharAI.hpp"
#include "media/game/resource/CharResource.hpp"
#include "runtime/Random.hpp"
#include "runtime/Time.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/ColumnAnim.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/views/SceneView.hpp"

using namespace korvelo;
using korvelo::bench::content;

namespace {

constexpr double kFrameMs = 1000.0 / 60;
constexpr std::size_t kCustomers = 30;

/// The level's store and cabins made by the scene registry and stocked,
/// the start-up's customer kinds, the level clock running.
struct Shop {
    rt::ManualTime time;
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(960, 540);
    std::shared_ptr<app::GameClock> clock = app::GameClock::getInstance();

    Shop() {
        content();
        rt::seedRandom(16);
        floor::InventoryController::clear();
        db::DataBase::dropTable("containers");
        scene::SceneController::setDisplayRoot(stage->scene());
        for (const char* id : {"level1", "cabinArea1"})
            scene::SceneController::addSceneData(content().scene(id));
        auto store = scene::SceneController::createScene("level1");
        scene::SceneController::createScene("cabinArea1");
        store->view()->setHidden(false);
        for (const auto& cell : store->cells())
            for (const auto& column : cell->columns()) {
                column->view()->setVisible(column->data()->index == 0);
                column->view()->animation()->setState(scene::AnimTiming::IN_COMPLETE);
            }
        floor::InventoryController::prepareContainers();
        floor::CharController::resetInstance();
        for (const auto& kind : CharResource::startupKinds())
            floor::CharController::addCharResource(kind.gender, kind.voicePrefix, kind.records);
        // Customers who stay the whole run and a level that does not end.
        floor::CharController::setLifetime(1000000);
        clock->setDuration(1e9);
        clock->reset();
        clock->start();
        fill();
        for (int i = 0; i < 60 * 30; ++i) frame();  // spread out over the store
    }
    ~Shop() {
        floor::CharController::resetInstance();
        app::GameClock::clear();
        scene::SceneController::resetInstance();
        floor::InventoryController::clear();
        stage->dispose();
    }
    Shop(const Shop&) = delete;
    Shop& operator=(const Shop&) = delete;

    /// New customers for those who paid and left.
    void fill() {
        while (floor::CharController::instance()->charAIs().size() < kCustomers)
            floor::CharController::spawnCharacter();
    }
    /// The behaviour and the figures of one frame.
    void frame() {
        time.clock().advance(kFrameMs);
        rt::runDueTimers();
        rt::TweenEngine::instance().update();
        rt::WorldClock::shared().advance(kFrameMs);
    }
};

void BM_FrameOf30CustomersInTheStore(benchmark::State& state) {
    Shop shop;
    rt::RecordingRenderer recorder;
    double walking = 0, rummaging = 0, frames = 0;
    for (auto _ : state) {
        shop.frame();
        shop.stage->render(recorder);
        state.PauseTiming();
        for (const auto& c : floor::CharController::instance()->charAIs()) {
            walking += c->busy();
            rummaging += c->rummaging();
        }
        ++frames;
        shop.fill();
        state.ResumeTiming();
    }
    state.counters["walking"] = walking / frames;
    state.counters["rummaging"] = rummaging / frames;
    state.counters["draws"] = static_cast<double>(recorder.draws().size());
}
BENCHMARK(BM_FrameOf30CustomersInTheStore)->Unit(benchmark::kMicrosecond);

}  // namespace
