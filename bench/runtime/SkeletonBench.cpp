// Thirty customers of the real figure packs, one awake armature each (with
// its face and clothing sub-armatures), walking on the world clock: one
// frame's advance, its draw submission (recording renderer: our side of the
// work), and the whole frame through the software SDL renderer at 960×540.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"

using namespace rt;

namespace {

// Measures a crowd of animated figures at three depths: the animation alone, with recorded
// drawing, and with real pixels. Crowd does all the loading and placing in its constructor,
// outside the timed loops, and joins each figure to both a clock and a stage. Every loop then
// advances the clock by a sixtieth of a second, and the last two render the stage after it, so
// each drawing shows the new pose.
constexpr int kFigures = 30;

std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Members are destroyed in reverse order: the figures' list first, then the stage and the clock,
// and the factory that built the figures last. Keep the factory declared first.
struct Crowd {
    SkeletonFactory factory;
    WorldClock clock;
    std::shared_ptr<Stage> stage = Stage::create(960, 540);
    std::vector<std::shared_ptr<ArmatureDisplay>> figures;

    Crowd() {
        const auto dir = std::filesystem::path(KORVELO_CONTENT_DIR) / "characters";
        const char* views[] = {"Front", "Back", "Side"};
        const char* anims[] = {"walking", "rummaging-top-1", "talking", "walking-with-shopping-bag", "idle"};
        for (int i = 0; i < kFigures; ++i) {
            const char* gender = i % 2 ? "Male" : "Female";
            const char* view = views[i % 3];
            // Six figures in a row cover both genders and all three views, then the number moves
            // on. Figure 8 is Female, Side, 8 / 6 % 3 + 1 = 2, so its pack is FemaleSide_2.
            // Figures 0 to 17 need 18 different packs; the other 12 reuse them.
            const int n = i / 6 % 3 + 1;
            const std::string pack = std::string(gender) + view + "_" + std::to_string(n);
            // This compares pointers, not text, which works because view was itself taken from
            // views.
            const double textureScale = view == views[0] ? 0.75 : 1;
            // Each pack is read from disk only for its first figure. The texture and the pack must
            // be given the same scale.
            if (!factory.hasPack(pack)) {
                auto source = TextureSource::fromFile((dir / pack / "texture.png").string(), textureScale);
                factory.addPack(pack, readText(dir / pack / "skeleton.json"), readText(dir / pack / "atlas.json"),
                                textureScale, Texture::fromSource(source));
            }
            const std::string armature = std::string("Character_") + view + "_Anim_" + gender + "_" + std::to_string(n);
            auto d = factory.buildArmatureDisplay(armature, pack);
            d->setScale(view == views[0] ? 0.5 : 1);
            // Ten columns by three rows: figure 29 stands at x = 40 + 9 * 95 = 895, y = 180 + 2 *
            // 170 = 520, still on the 960 by 540 stage.
            d->setPosition(40 + (i % 10) * 95, 180 + (i / 10) * 170);
            // Mirrors every fourth figure. It has to follow setScale, which would overwrite the
            // sign.
            if (i % 4 == 1) d->setScaleX(-d->scaleX());
            d->armature()->play(anims[i % 5]);
            // Spreads the starting points, so that figures sharing an animation are not all in the
            // same pose; figure 29 starts 1073 ms in.
            d->armature()->advance(i * 37.0);
            // A figure may have no armature at one of these bones, hence the check. Front figures,
            // where i % 3 is 0, get Clothing2 and the others Clothing1.
            for (const char* bone : {"Body", "Arm_L", "Leg_R_U"})
                if (auto sub = d->armature()->childArmature(bone)) sub->showPose(i % 3 ? "Clothing1" : "Clothing2");
            clock.add(d->armature());
            stage->scene()->addChild(d);
            figures.push_back(d);
        }
    }
};

void BM_SkeletonAdvance30(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) crowd.clock.advance(1000.0 / 60);
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_SkeletonAdvance30)->Unit(benchmark::kMicrosecond);

// Both steps are timed, so the cost of submission alone is roughly this result less that of
// BM_SkeletonAdvance30.
void BM_SkeletonFrame30(benchmark::State& state) {
    Crowd crowd;
    RecordingRenderer renderer(960, 540);
    for (auto _ : state) {
        crowd.clock.advance(1000.0 / 60);
        crowd.stage->render(renderer);
        benchmark::DoNotOptimize(renderer.drawCalls());
    }
    state.counters["drawCalls"] = renderer.drawCalls();
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_SkeletonFrame30)->Unit(benchmark::kMicrosecond);

void BM_SkeletonFrame30Software(benchmark::State& state) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    Crowd crowd;
    auto renderer = SdlRenderer::offscreen(960, 540);
    for (auto _ : state) {
        crowd.clock.advance(1000.0 / 60);
        crowd.stage->render(*renderer, 0xFFEFE8DE);
        benchmark::DoNotOptimize(renderer->drawCalls());
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_SkeletonFrame30Software)->Unit(benchmark::kMicrosecond);

}  // namespace
