// One frame of the last level mid-shift as the game runs it: start-up
// through the document class on the shipped content, signed in at a local
// gateway, level 7 started through the game controller and its brief read,
// then 20 customers in the store, the HUD bars in and a customer's request
// running (in close-up, its first line spoken). A frame is the frame loop's step 1/60 s
// later (timers and the level clock, input, tweens, clips, the skeleton
// clock, the enter-frame work) and the stage's draw submission into a
// recording renderer at 1920 × 1080.
//
// Target: at most a quarter of a 60 Hz frame (4.2 ms).

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "app/controllers/GameController.hpp"
#include "app/helpers/GameClock.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "floor/models/char/CharAI.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Random.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"
#include "support/GameSession.hpp"
#include "support/ScriptedPlayer.hpp"

using namespace korvelo;
using testing_support::GameSession;
using testing_support::ScriptedPlayer;

namespace {

constexpr double kFrameMs = 1000.0 / 60;
constexpr std::size_t kCustomers = 20;
/// "Interaction10": a customer asks about a garment's price.
constexpr int kRequest = 10;

std::shared_ptr<db::LevelData> levelRow(const std::string& name) {
    for (const auto& row : db::DataBase::table("Levels")->rows()->items)
        if (auto l = row.recordAs<db::LevelData>(); l && l->name == name) return l;
    throw std::runtime_error("no level " + name);
}

std::size_t customers() { return floor::CharController::instance()->charAIs().size(); }

void BM_FrameOfTheLastLevelMidShift(benchmark::State& state) {
    rt::ManualTime time;
    rt::seedRandom(7);
    testing_support::LocalBackEnd backEnd;
    GameSession game(time, 1920, 1080);
    ScriptedPlayer player(game);
    auto& controller = ScriptedPlayer::controller();
    try {
        game.run(1);
        player.signIn(testing_support::kAyse, testing_support::kAysePassword);
        controller.newGame(levelRow("level7"));
        player.readBrief(*player.awaitBrief());
        // The store fills up as the level's spawns bring customers in.
        game.app().setRendering(false);
        game.runUntil(
            [&] {
                player.answerManager();
                return customers() >= kCustomers;
            },
            240000);
        while (customers() < kCustomers) controller.spawnCharacter();
        game.run(3000);
        // A new customer's request (a question about a garment's price)
        // comes to wait, then runs as a tap runs it.
        auto asking = floor::CharController::spawnCharacter();
        if (!asking) throw std::runtime_error("no customer came in");
        floor::InteractionsController::instance()->activateInteraction(asking, kRequest);
        if (!game.runUntil(
                [&] {
                    player.answerManager();
                    return asking->hasInteraction();
                },
                120000))
            throw std::runtime_error("the request never waited");
        if (!asking->runInteraction(asking->secondaryInteraction())) throw std::runtime_error("the request did not run");
        game.run(3000);
        if (floor::InteractionsController::instance()->currentInteraction() != asking->secondaryInteraction())
            throw std::runtime_error("the request is not in progress");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    while (customers() < kCustomers) controller.spawnCharacter();
    rt::RecordingRenderer recorder(1920, 1080);
    double inStore = 0, frames = 0;
    for (auto _ : state) {
        time.clock().advance(kFrameMs);
        rt::FrameLoop::instance().step();
        // Drawing is the recorder's here, so the shell's frame handler (which
        // advances the figures only while the application draws) is stood
        // in for.
        rt::WorldClock::shared().advance(kFrameMs);
        game.stage()->render(recorder);
        state.PauseTiming();
        inStore += static_cast<double>(customers());
        ++frames;
        while (customers() < kCustomers) controller.spawnCharacter();
        state.ResumeTiming();
    }
    state.counters["customers"] = inStore / frames;
    state.counters["draws"] = static_cast<double>(recorder.draws().size());
    state.counters["request"] = floor::InteractionsController::interactionInProgress() ? 1 : 0;
}
BENCHMARK(BM_FrameOfTheLastLevelMidShift)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
