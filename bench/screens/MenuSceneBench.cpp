// The menu scene at 1080p, built from its layout with its scene view and
// the boot atlases: one display frame (its tweens, clip timelines and
// enter-frame work, then the stage's draw submission recorded) with the
// menu alone and with the settings pop-up open over it, the camera moved
// back; and a pop-up opened by its button (the camera's zoom, the pop-up
// made and its slide started), then destroyed again.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../BootAtlases.hpp"
#include "app/controllers/ModalController.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/io/Files.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/ContainerView.hpp"
#include "screens/events/WidgetEvent.hpp"
#include "screens/views/layout/MenuView.hpp"
#include "screens/views/layout/elements/LayoutWidgets.hpp"

using namespace korvelo;
using korvelo::screens::WidgetEvent;

namespace {

constexpr double kFrameMs = 1000.0 / 60;

/// The content's records, the clip pack and the boot atlases, loaded once.
struct Loaded {
    rt::io::ScopedContentRoot root{KORVELO_CONTENT_DIR};
    db::LoadedContent content = db::loadContent(KORVELO_CONTENT_DIR);
    std::shared_ptr<const rt::ClipLibrary> pack =
        rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");

    Loaded() {
        bench_support::loadContentAtlases();
        screens::registerLayoutWidgets();
    }
    [[nodiscard]] std::shared_ptr<db::SceneData> menu() const {
        for (const auto& s : content.scenes)
            if (s->sceneId == "menu") return s;
        return nullptr;
    }
};

const Loaded& loaded() {
    static const Loaded l;
    return l;
}

/// The menu on a 1080p stage, enabled, at rest.
struct Menu {
    rt::ManualTime time;
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(1920, 1080);
    rt::ScopedHook frames{rt::FramePhase::EnterFrame, [this](double, double) { stage->enterFrame(); }};
    std::shared_ptr<scene::BaseScene> scene;

    Menu() {
        rt::FrameLoop::instance().reset();
        rt::ClipClock::install();
        scene = scene::BaseModel::create<scene::BaseScene>(
            loaded().menu(), screens::MenuView::classOf(screens::MenuView::popUpsOf(loaded().pack)));
        scene->view()->setScale(2);
        stage->scene()->addChild(scene->view());
        scene->setEnabled(true);
        run(3000);
    }
    ~Menu() {
        app::ModalController::killAll();
        app::ModalController::killAll();
        scene->dispose();
        rt::FrameLoop::instance().reset();
    }
    void run(double ms) {
        for (double t = 0; t < ms; t += kFrameMs) {
            time.advance(kFrameMs);
            rt::FrameLoop::instance().step();
        }
    }
    void pressSettings() {
        auto left = scene->findContainer("leftMenu")->view();
        WidgetEvent tap(WidgetEvent::SETTINGS_CLICK, WidgetEvent::SETTINGS, left, nullptr);
        left->dispatchEvent(tap);
    }
};

void BM_MenuFrame(benchmark::State& state) {
    Menu menu;
    if (state.range(0) != 0) {
        menu.pressSettings();
        menu.run(1000);
    }
    rt::RecordingRenderer recorder(1920, 1080);
    for (auto _ : state) {
        menu.time.advance(kFrameMs);
        rt::FrameLoop::instance().step();
        menu.stage->render(recorder);
    }
    state.counters["draws"] = static_cast<double>(recorder.draws().size());
}
BENCHMARK(BM_MenuFrame)->ArgName("popUp")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MenuOpensAPopUp(benchmark::State& state) {
    Menu menu;
    auto& camera = *menu.scene->cameraController();
    for (auto _ : state) {
        menu.pressSettings();
        state.PauseTiming();
        app::ModalController::killAll();
        camera.setLock(false);
        if (auto back = camera.zoomAnim(0, true, true)) back->complete(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuOpensAPopUp)->Unit(benchmark::kMicrosecond);

}  // namespace
