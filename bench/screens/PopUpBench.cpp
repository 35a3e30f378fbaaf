// The in-level pop-ups' costs: one display frame with the achievement badge
// open over its backdrop (draw 0: its timeline and tweens alone; 1: with the
// stage's draw submission recorded; 2: with the stage drawn into pixels by
// the software renderer), at the design size and at 1080p; the pause menu
// made from the pack, opened through the modal manager and destroyed; one
// line written into the speech bubble; the end-of-level summary made,
// opened, filled with a summary and destroyed, and one display frame with
// it open and its record badge playing (draw 0 and 1 as above, at 1080p).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/controllers/ModalController.hpp"
#include "app/helpers/LevelSum.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"
#include "screens/views/gui/modals/AchievementsModal.hpp"
#include "screens/views/gui/modals/ModalDialogue.hpp"
#include "screens/views/gui/modals/ModalEOL.hpp"
#include "screens/views/gui/modals/ModalGameMenu.hpp"

using namespace korvelo;
using korvelo::app::ModalController;
using korvelo::screens::AchievementsModal;
using korvelo::screens::BaseModal;
using korvelo::screens::ModalDialogue;
using korvelo::screens::ModalEOL;
using korvelo::screens::ModalGameMenu;

namespace {

std::shared_ptr<const rt::ClipLibrary> pack() {
    static std::shared_ptr<const rt::ClipLibrary> lib =
        rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");
    return lib;
}

constexpr double kFrameMs = 1000.0 / 60;

void BM_BadgeFrame(benchmark::State& state) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    const int scale = static_cast<int>(state.range(0));
    const int draw = static_cast<int>(state.range(1));
    rt::ManualTime time;
    rt::FrameLoop::instance().reset();
    rt::ClipClock::install();
    auto stage = rt::Stage::create(960 * scale, 540 * scale);
    auto pixels = rt::SdlRenderer::offscreen(960 * scale, 540 * scale);
    rt::RecordingRenderer recorder(960 * scale, 540 * scale);
    auto badge = std::dynamic_pointer_cast<AchievementsModal>(ModalController::createModal(
        stage, BaseModal::classOf<AchievementsModal>(pack()), "achievement", true, ModalController::KILL_GROUP, "",
        0.5));
    badge->setPosition(480.0 * scale, 270.0 * scale);
    badge->setAchievementId("wlcm-3sec");
    for (auto _ : state) {
        // Keep it within its animation, away from the last frame's close.
        if (badge->currentFrame() >= AchievementsModal::LAST_FRAME - 2) badge->gotoAndPlay(20);
        time.advance(kFrameMs);
        rt::FrameLoop::instance().step();
        if (draw == 1) {
            stage->render(recorder);  // each frame starts a new record
        } else if (draw == 2) {
            stage->render(*pixels);
        }
    }
    ModalController::killAll();
    ModalController::killAll();
    rt::FrameLoop::instance().reset();
}
BENCHMARK(BM_BadgeFrame)
    ->ArgNames({"scale", "draw"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({1, 2})
    ->Args({2, 2})
    ->Unit(benchmark::kMicrosecond);

void BM_PauseMenuOpenedAndDestroyed(benchmark::State& state) {
    db::loadContent(KORVELO_CONTENT_DIR);  // the mute toggle reads the game parameters
    rt::ManualTime time;
    auto stage = rt::Stage::create(1920, 1080);
    const auto popUpClass = BaseModal::classOf<ModalGameMenu>(pack());
    for (auto _ : state) {
        auto menu = ModalController::createModal(stage, popUpClass, "menu", true, ModalController::KILL_GROUP, "", 0.5);
        benchmark::DoNotOptimize(menu.get());
        ModalController::killAll();
    }
    ModalController::killAll();
    rt::Tween::killAll();
}
BENCHMARK(BM_PauseMenuOpenedAndDestroyed)->Unit(benchmark::kMicrosecond);

void BM_BubbleLineWritten(benchmark::State& state) {
    rt::ManualTime time;
    auto stage = rt::Stage::create(960, 540);
    auto bubble = pack()->createAs<ModalDialogue>(ModalDialogue::SYMBOL);
    stage->overlay()->addChild(bubble);
    int i = 0;
    for (auto _ : state) {
        ++i;
        bubble->setGarmentId(i % 3 == 0 ? 0 : 1 + i % 59);
        bubble->setMessage(i % 2 ? "Merhaba, bu tişörtün bir beden büyüğü var mı?" : "Kabinler nerede acaba?");
    }
    bubble->removeFromParent(true);
}
BENCHMARK(BM_BubbleLineWritten)->Unit(benchmark::kMicrosecond);

/// A passed level with its special task done, better than before.
std::shared_ptr<app::LevelSum> passedSummary() {
    auto s = std::make_shared<app::LevelSum>();
    s->title = "Salı";
    s->satisfactionStar = 3;
    s->cleanlinessStar = 3;
    s->customerSatisfaction = 86.5;
    s->storeCleanlines = 88.2;
    s->message = "Müşteri hizmetlerine, mağazanın düzenine ve temizliğine gösterdiğin özen için çok teşekkürler!";
    s->score = 2310;
    s->satisfactionBonus = 18500;
    s->customerCount = 9;
    s->interactionSatisfaction = 83.1;
    s->specialTask = "Etiket Değiştirme";
    s->specialTaskSummary = "5/5";
    s->specialTaskBonus = 6000;
    s->scoreSum = 26810;
    s->success = s->nextGame = true;
    s->tick1 = s->tick2 = s->tick3 = s->tick4 = s->tick5 = true;
    s->storedScore = 0;
    return s;
}

void BM_SummaryOpenedFilledAndDestroyed(benchmark::State& state) {
    db::loadContent(KORVELO_CONTENT_DIR);  // the no-task caption
    rt::ManualTime time;
    auto stage = rt::Stage::create(1920, 1080);
    const auto popUpClass = BaseModal::classOf<ModalEOL>(pack());
    const rt::Value sum(passedSummary());
    for (auto _ : state) {
        auto eol = ModalController::createModal(stage, popUpClass, "warning", true, ModalController::KILL_GROUP, "", 0);
        eol->setData(sum);
        benchmark::DoNotOptimize(eol.get());
        ModalController::killAll();
    }
    ModalController::killAll();
    rt::Tween::killAll();
}
BENCHMARK(BM_SummaryOpenedFilledAndDestroyed)->Unit(benchmark::kMicrosecond);

void BM_SummaryFrame(benchmark::State& state) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    db::loadContent(KORVELO_CONTENT_DIR);
    const int draw = static_cast<int>(state.range(0));
    rt::ManualTime time;
    rt::FrameLoop::instance().reset();
    rt::ClipClock::install();
    auto stage = rt::Stage::create(1920, 1080);
    rt::RecordingRenderer recorder(1920, 1080);
    // record 1: the record badge shows and plays; 0: a failed level, no badge.
    auto eol = ModalController::createModal(stage, BaseModal::classOf<ModalEOL>(pack()), "warning", true,
                                            ModalController::KILL_GROUP, "", 0);
    auto sum = passedSummary();
    sum->success = state.range(1) != 0;
    eol->setData(rt::Value(sum));
    for (int i = 0; i < 30; ++i) {  // past its slide-in
        time.advance(kFrameMs);
        rt::FrameLoop::instance().step();
    }
    for (auto _ : state) {
        time.advance(kFrameMs);
        rt::FrameLoop::instance().step();
        if (draw == 1) stage->render(recorder);
    }
    ModalController::killAll();
    ModalController::killAll();
    rt::FrameLoop::instance().reset();
}
BENCHMARK(BM_SummaryFrame)
    ->ArgNames({"draw", "record"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
