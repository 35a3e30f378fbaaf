// The mini-games' costs at 1080p: one display frame of the reservation
// walkthrough while its longest stretch plays (the sending bar, the
// confirmation sliding in, the pointer hand on its way), and one frame of the
// procedure board while a card is dragged over the answer list (the drag
// rules, the ghost's move, the separator); each with its timelines and tweens
// alone (draw 0), with the stage's draw submission recorded (1), or drawn into
// pixels by the software renderer (2). Also the making of the board with a
// game started (seven cards shuffled into the pool), and the loading of the
// whole clip pack.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/controllers/ModalController.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "kit/ui/controlers/ScrollableControl.hpp"
#include "minigames/GameMc.hpp"
#include "minigames/ProcedureGameModal.hpp"
#include "minigames/ProcedureItem.hpp"
#include "minigames/StockWalkthroughs.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"

using namespace korvelo;
using namespace korvelo::minigames;
using korvelo::app::ModalController;

namespace {

constexpr double kFrameMs = 1000.0 / 60;
constexpr int kWidth = 1920, kHeight = 1080;

std::shared_ptr<const rt::ClipLibrary> pack() {
    static std::shared_ptr<const rt::ClipLibrary> lib = [] {
        db::loadContent(KORVELO_CONTENT_DIR);  // the procedures' tables
        return rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");
    }();
    return lib;
}

/// A stage at 1080p on the manual clock, with the frame loop's clip clock.
struct Screen {
    Screen() : stage(rt::Stage::create(kWidth, kHeight)), recorder(kWidth, kHeight) {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        rt::FrameLoop::instance().reset();
        rt::ClipClock::install();
        hook = rt::ScopedHook(rt::FramePhase::EnterFrame, [this](double, double) { stage->enterFrame(); });
        pixels = rt::SdlRenderer::offscreen(kWidth, kHeight);
    }
    ~Screen() {
        ModalController::killAll();
        ModalController::killAll();
        hook.reset();
        rt::FrameLoop::instance().reset();
    }
    void frame(int draw) {
        time.advance(kFrameMs);
        rt::FrameLoop::instance().step();
        if (draw == 1) stage->render(recorder);
        else if (draw == 2) stage->render(*pixels);
    }
    rt::ManualTime time;
    std::shared_ptr<rt::Stage> stage;
    rt::RecordingRenderer recorder;
    std::unique_ptr<rt::IRenderer> pixels;
    rt::ScopedHook hook;
};

void BM_WalkthroughFrame(benchmark::State& state) {
    const int draw = static_cast<int>(state.range(0));
    Screen screen;
    auto w = std::dynamic_pointer_cast<DigerMagazaStokRezervasyonModal>(ModalController::createModal(
        screen.stage, screens::BaseModal::classOf<DigerMagazaStokRezervasyonModal>(pack()), "miniGames", true,
        ModalController::KILL_GROUP, "", 0));
    for (int i = 0; i < 30; ++i) screen.frame(0);
    for (auto _ : state) {
        // Between the KAYDET stop (133) and the SMS stop (249).
        if (!w->isPlaying() || w->currentFrame() >= 246) w->gotoAndPlay(134);
        screen.frame(draw);
    }
    state.counters["draws"] = screen.recorder.drawCalls();
}
BENCHMARK(BM_WalkthroughFrame)->ArgName("draw")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_BoardDragFrame(benchmark::State& state) {
    const int draw = static_cast<int>(state.range(0));
    Screen screen;
    auto popUp = std::dynamic_pointer_cast<ProcedureGameModal>(
        ModalController::createModal(screen.stage, ProcedureGameModal::popUpClass(pack()), "miniGames", true,
                                     ModalController::KILL_GROUP, "", 0));
    popUp->setData(rt::Value::list({rt::Value(2.0)}));
    for (int i = 0; i < 30; ++i) screen.frame(0);
    auto& board = *popUp->board();
    board.child("popupMc")->setVisible(false);
    board.child("coverMc")->setVisible(false);
    // Three cards in the answer list, then a fourth held over it.
    auto& pool = *board.poolList();
    auto answers = board.answerList();
    for (int i = 0; i < 3; ++i) {
        auto card = pool.items().front();
        pool.removeItem(card);
        answers->addItemAt(card, i);
        card->dispatch(ProcedureItem::DROPED);
    }
    auto held = pool.items().front();
    const auto b = held->getBounds(nullptr);
    const rt::Point grab{b.x + b.width / 2, b.y + b.height / 2};
    screen.stage->pointerMove(0, grab.x, grab.y);
    screen.stage->pointerDown(0, grab.x, grab.y);
    const auto over = answers->containerMask()->getBounds(nullptr);
    int i = 0;
    for (auto _ : state) {
        // Up and down over the answer list: the target, the separator and the slot's glow change.
        const double y = over.y + (i++ % 40) * over.height / 40;
        screen.stage->pointerMove(0, over.x + 40, y);
        screen.frame(draw);
    }
    state.counters["dragging"] = std::dynamic_pointer_cast<ProcedureItem>(held)->ghost() ? 1 : 0;
    screen.stage->pointerUp(0, over.x + 40, over.y);
    state.counters["draws"] = screen.recorder.drawCalls();
}
BENCHMARK(BM_BoardDragFrame)->ArgName("draw")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_BoardMadeAndStarted(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        auto popUp = ModalController::createModal(screen.stage, ProcedureGameModal::popUpClass(pack()), "miniGames",
                                                  true, ModalController::KILL_GROUP, "", 0);
        popUp->setData(rt::Value::list({rt::Value(2.0)}));
        benchmark::DoNotOptimize(popUp.get());
        ModalController::killAll();
    }
}
BENCHMARK(BM_BoardMadeAndStarted)->Unit(benchmark::kMicrosecond);

void BM_ClipPackLoaded(benchmark::State& state) {
    const std::string path = std::string(KORVELO_CONTENT_DIR) + "/library.xml";
    for (auto _ : state) {
        auto lib = rt::ClipLibrary::load(path);
        benchmark::DoNotOptimize(lib.get());
    }
}
BENCHMARK(BM_ClipPackLoaded)->Unit(benchmark::kMillisecond);

}  // namespace
