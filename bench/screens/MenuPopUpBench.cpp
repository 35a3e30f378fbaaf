// The menu pop-ups' costs, without the network: the statistics list filled
// from an answer of `rows` leaderboard entries (the header, and every row
// made from the pack and drawn), the level list filled with the seven
// `Levels` rows, and one display frame with the filled level list open at
// 1080p (its tweens and enter-frame work, then the stage's draw submission
// recorded).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/utils/GameParams.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/tables/DataBase.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/Stage.hpp"
#include "screens/views/gui/modals/ModalLevels.hpp"
#include "screens/views/gui/modals/ModalStatistics.hpp"

using namespace korvelo;
using korvelo::screens::ModalLevels;
using korvelo::screens::ModalStatistics;

namespace {

std::shared_ptr<const rt::ClipLibrary> pack() {
    static std::shared_ptr<const rt::ClipLibrary> lib = [] {
        db::loadContent(KORVELO_CONTENT_DIR);
        return rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");
    }();
    return lib;
}

/// A score-list answer of `n` players, the player fifth.
rt::Value scoreAnswer(int n) {
    auto list = std::make_shared<rt::List>();
    for (int i = 0; i < n; ++i)
        list->items.push_back(rt::Value::object({{"isMe", i == 4},
                                                 {"satisfaction", 0.9 - i * 0.01},
                                                 {"cleanliness", 0.8 - i * 0.01},
                                                 {"nameSurname", "Oyuncu " + std::to_string(i + 1)},
                                                 {"score", 2000.0 - i * 37},
                                                 {"currentXP", 3000.0 - i * 90},
                                                 {"fbPhoto", ""}}));
    return rt::Value::object(
        {{"ScoreList", rt::Value(list)},
         {"UserStats", rt::Value::object({{"cleanlinessPercent", 0.72}, {"satisfactionPercent", 0.79},
                                          {"currentLevel", 3.0}, {"currentXP", 2400.0}, {"score", 1810.0},
                                          {"rank", 5.0}})}});
}

/// A pop-up of T set up on a stage, without its transition (so it asks the
/// server nothing).
template <class T>
std::shared_ptr<T> onStage(const std::shared_ptr<rt::Stage>& stage) {
    auto p = pack()->createAs<T>(T::SYMBOL);
    stage->overlay()->addChild(p);
    return p;
}

void BM_StatisticsFill(benchmark::State& state) {
    rt::ManualTime time;
    rt::FrameLoop::instance().reset();
    auto stage = rt::Stage::create(960, 540);
    auto stats = onStage<ModalStatistics>(stage);
    stats->tab(ModalStatistics::Tab::Leaderboard)->setSelected(true);
    const int n = static_cast<int>(state.range(0));
    const rt::Value answers[] = {scoreAnswer(n), scoreAnswer(n)};
    int i = 0;
    for (auto _ : state) stats->setData(answers[i++ % 2]);
    state.counters["rows"] = static_cast<double>(stats->list()->items().size());
    stats->removeFromParent(true);
    app::GameParams::reset();
}
BENCHMARK(BM_StatisticsFill)->ArgName("rows")->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_LevelListFill(benchmark::State& state) {
    rt::ManualTime time;
    rt::FrameLoop::instance().reset();
    auto stage = rt::Stage::create(960, 540);
    auto levels = onStage<ModalLevels>(stage);
    const rt::Value rows = rt::Value(db::DataBase::table("Levels")->rows());
    const rt::Value copies[] = {rt::Value(std::make_shared<rt::List>(*rows.asList())),
                                rt::Value(std::make_shared<rt::List>(*rows.asList()))};
    int i = 0;
    for (auto _ : state) levels->setData(copies[i++ % 2]);
    levels->removeFromParent(true);
}
BENCHMARK(BM_LevelListFill)->Unit(benchmark::kMicrosecond);

void BM_LevelListFrame(benchmark::State& state) {
    rt::ManualTime time;
    rt::FrameLoop::instance().reset();
    auto stage = rt::Stage::create(1920, 1080);
    rt::ScopedHook frames(rt::FramePhase::EnterFrame, [&](double, double) { stage->enterFrame(); });
    rt::RecordingRenderer recorder(1920, 1080);
    auto levels = onStage<ModalLevels>(stage);
    levels->setScale(2);
    levels->setData(rt::Value(std::make_shared<rt::List>(*db::DataBase::table("Levels")->rows())));
    const bool draw = state.range(0) != 0;
    for (auto _ : state) {
        time.advance(1000.0 / 60);
        rt::FrameLoop::instance().step();
        if (draw) stage->render(recorder);
    }
    levels->removeFromParent(true);
    rt::FrameLoop::instance().reset();
}
BENCHMARK(BM_LevelListFrame)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
