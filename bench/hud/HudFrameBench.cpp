// Frames of the in-level HUD: both bars in view with every gauge, five
// carried garments with jobs running, the score counting and the bars
// moving as the level flow feeds them. Each frame moves the clock by 1/60 s,
// runs the tweens and the clips' timelines, and draws the stage: into a
// recording renderer (logic and draw submission, argument 0) or offscreen
// with the software renderer at 1920 × 1080 (argument 1). Also the filling
// of an answer layout, whose texts are fitted size by size.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/db/emulator/ContentLoader.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "runtime/Time.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"

using namespace korvelo;

namespace {

ClipPack pack() {
    static auto lib = [] {
        db::loadContent(KORVELO_CONTENT_DIR);  // the cards' captions
        return rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");
    }();
    return lib;
}

struct Level {
    Level() : stage(rt::Stage::create(1920, 1080)) {
        top = std::make_shared<GaugesTop>(pack());
        bottom = std::make_shared<GaugesBottom>(pack());
        stage->overlay()->addChild(top);
        stage->overlay()->addChild(bottom);
        top->transitionIn()->play();
        bottom->transitionIn()->play();
        top->gaugeTaskTransfer()->setGarment(26, 30, "sweatshirt");
        top->gaugeTime()->showCountdown();
        for (int i = 0; i < 3; ++i) top->gaugeInteraction()->addInteraction(std::make_shared<int>(i));
        step(30);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            time.clock().advance(1000.0 / 60);
            rt::TweenEngine::instance().update();
            rt::ClipClock::tick();
        }
    }
    // What the level flow and the garment handler do on the frames they act.
    void feed(int frame) {
        auto& q = *bottom->gaugeInventoryQue();
        if (frame % 30 == 0) {  // the level clock's tick, every half second
            top->gaugeTime()->setValue(frame * 100.0);
            top->gaugeScoreXP()->setScore(frame);
            top->gaugeCustomer()->setValue(frame % 100);
            top->gaugeCleanliness()->setValue((frame * 7) % 100);
            bottom->gaugeSmile()->setEnergy(100 - frame % 100);
        }
        if (q.isAvaible()) q.addQue(1 + frame % 44, "tshirt", 1, 1, 1);
        for (const auto& c : q.pickedGarments()) c->fold();
        for (const auto& c : q.foldedGarments()) c->place();
    }
    rt::ManualTime time;
    std::shared_ptr<rt::Stage> stage;
    std::shared_ptr<GaugesTop> top;
    std::shared_ptr<GaugesBottom> bottom;
};

void BM_HudFrame(benchmark::State& state) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    rt::TweenEngine::instance().reset();
    Level level;
    std::unique_ptr<rt::IRenderer> renderer;
    if (state.range(0) == 0) renderer = std::make_unique<rt::RecordingRenderer>(1920, 1080);
    else renderer = rt::SdlRenderer::offscreen(1920, 1080);
    int frame = 0;
    for (auto _ : state) {
        level.feed(++frame);
        level.step();
        level.stage->render(*renderer);
        benchmark::DoNotOptimize(renderer->drawCalls());
    }
    state.counters["draws"] = renderer->drawCalls();
    level.top->removeFromParent(true);
    level.bottom->removeFromParent(true);
    rt::TweenEngine::instance().reset();
}
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AnswerLayoutFilled(benchmark::State& state) {
    rt::TweenEngine::instance().reset();
    auto stage = rt::Stage::create(960, 540);
    auto layout = OptionsText::create(pack());
    stage->overlay()->addChild(layout);
    OptionRecords records;
    const char* texts[] = {"Tabii, hemen bakıyorum.",
                           "Bu gömlek size çok yakışır, bir de mavisini deneyin mi? İsterseniz kabine kadar eşlik edeyim.",
                           "Çok özür dilerim, etiket kasada sökülmemiş olabilir. Hemen kontrol edeyim.",
                           "Stokta yoksa diğer mağazaların stoğuna bakıp ürünü sizin adınıza ayırtabilirim; kargoyla "
                           "evinize de gönderebiliriz, değişim koşullarını da anlatırım."};
    for (const char* t : texts) {
        auto o = std::make_shared<db::StepOptionData>();
        o->text = t;
        records.push_back(o);
    }
    for (auto _ : state) {
        layout->setData(records);
        benchmark::DoNotOptimize(layout->textControl(3)->textHeight());
        // A fresh label each time, so that the fitting runs again.
        for (auto& r : records) r->text += " ";
    }
    layout->dispose();
}
BENCHMARK(BM_AnswerLayoutFilled)->Unit(benchmark::kMicrosecond);

}  // namespace
