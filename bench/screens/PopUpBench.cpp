// The in-level pop-ups' costs: one display frame with the achievement badge
// open over its backdrop (draw 0: its timeline and tweens alone; 1: with the
// stage's draw submission recorded; 2: with the stage drawn into pixels by
// the software renderer), at the design size and at 1080p; the pause menu
// made from the pack, opened through the modal manager and destroyed; one
// line written into the speech bubble.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/controllers/ModalController.hpp"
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
#include "screens/views/gui/modals/ModalGameMenu.hpp"

using namespace korvelo;
using korvelo::app::ModalController;
using korvelo::screens::AchievementsModal;
using korvelo::screens::BaseModal;
using korvelo::screens::ModalDialogue;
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

}  // namespace
