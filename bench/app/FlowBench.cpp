// The level clock's tick with a full store's timers, schedule churn as
// customers come and go, and game-model writes heard by a gauge binding.

#include <benchmark/benchmark.h>

#include <limits>
#include <memory>
#include <vector>

#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "runtime/Time.hpp"

using namespace korvelo::app;

namespace {

constexpr double kEndless = std::numeric_limits<double>::infinity();

struct Customer {
    int runs = 0;
    void onTimer(const ScheduleArgs& args) { runs += static_cast<int>(args.size()); }
};

std::shared_ptr<GameClock> levelClock(const char* name) {
    auto clock = GameClock::getInstance(name);
    GameClock::clear(name);
    clock->setDuration(1e9);
    clock->reset();
    clock->start();
    return clock;
}

// One tick of a level with `range(0)` customers, each with an endless timer
// on its own period, and the level flow's "UPDATE" writing the game time.
void BM_ClockTickWithCustomerTimers(benchmark::State& state) {
    rt::ManualTime time;
    auto clock = levelClock("bench-tick");
    auto model = GameModel::instance();
    clock->addEventListener(GameClockEvent::UPDATE, [&](rt::Event&) { model->setGameTime(clock->time()); });
    std::vector<std::shared_ptr<Customer>> customers;
    for (int i = 0; i < state.range(0); ++i) {
        customers.push_back(std::make_shared<Customer>());
        clock->createSchedule("idle", 500.0 * (1 + i % 8), ScheduleCallback::bind<&Customer::onTimer>(customers.back()),
                              {"{elapsed}", "{time}"}, kEndless);
    }
    for (auto _ : state) {
        time.clock().advance(GameClock::FREQUENCE);
        rt::runDueTimers();
    }
    GameClock::clear("bench-tick");
    clock->removeAllEventListeners();
}
BENCHMARK(BM_ClockTickWithCustomerTimers)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// A customer arriving and leaving while `range(0)` others keep their timers.
void BM_ScheduleChurn(benchmark::State& state) {
    rt::ManualTime time;
    auto clock = levelClock("bench-churn");
    std::vector<std::shared_ptr<Customer>> customers;
    for (int i = 0; i < state.range(0); ++i) {
        customers.push_back(std::make_shared<Customer>());
        clock->createSchedule("life", 60000, ScheduleCallback::bind<&Customer::onTimer>(customers.back()));
    }
    auto newcomer = std::make_shared<Customer>();
    const auto callback = ScheduleCallback::bind<&Customer::onTimer>(newcomer);
    for (auto _ : state) {
        clock->createSchedule("life", 60000, callback);
        clock->deleteSchedule(callback);
    }
    GameClock::clear("bench-churn");
}
BENCHMARK(BM_ScheduleChurn)->Arg(20)->Arg(200)->Unit(benchmark::kNanosecond);

// An effect applied by name, heard by a listener that reads the measures.
void BM_ModelWriteByName(benchmark::State& state) {
    auto model = GameModel::instance();
    model->reset();
    double seen = 0;
    const auto id = model->addEventListener(GameModel::CHANGE, [&](rt::Event&) { seen += model->energy() + model->smile(); });
    double step = 1;
    for (auto _ : state) {
        model->setMeasure("smile", model->smile() + step);
        step = -step;
    }
    benchmark::DoNotOptimize(seen);
    model->removeEventListener(id);
}
BENCHMARK(BM_ModelWriteByName)->Unit(benchmark::kNanosecond);

}  // namespace
