// Drawing 2,000 images of one atlas through the display tree, against the
// same quads drawn with raw SDL_RenderCopy calls. Both render offscreen with
// the software renderer at 960×540.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/ShapeRaster.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"

using namespace rt;

namespace {

constexpr int kImages = 2000;

std::shared_ptr<TextureAtlas> atlas() {
    PixelMap pm(128, 128, 0);
    for (int i = 0; i < 16; ++i) pm.fillRect((i % 4) * 32, (i / 4) * 32, 30, 30, 0xFF000000u | (i * 0x0F0F13u));
    std::string xml = "<TextureAtlas imagePath=\"b.png\">";
    for (int i = 0; i < 16; ++i)
        xml += "<SubTexture name=\"t" + std::to_string(i) + "\" x=\"" + std::to_string((i % 4) * 32) + "\" y=\"" +
               std::to_string((i / 4) * 32) + "\" width=\"32\" height=\"32\"/>";
    xml += "</TextureAtlas>";
    return std::make_shared<TextureAtlas>(Texture::fromSource(TextureSource::fromPixels(std::move(pm))), xml);
}

void BM_DisplayTree(benchmark::State& state) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    auto r = SdlRenderer::offscreen(960, 540);
    auto stage = Stage::create(960, 540);
    auto a = atlas();
    auto layer = make<DisplayObjectContainer>();
    stage->scene()->addChild(layer);
    for (int i = 0; i < kImages; ++i) {
        auto img = make<Image>(a->getTexture('t' + std::to_string(i % 16)));
        img->setPosition((i * 37) % 928, (i * 53) % 508);
        layer->addChild(img);
    }
    for (auto _ : state) {
        stage->render(*r);
        benchmark::DoNotOptimize(r->drawCalls());
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_DisplayTree)->Unit(benchmark::kMillisecond);

void BM_RawRenderCopy(benchmark::State& state) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    auto r = SdlRenderer::offscreen(960, 540);
    auto a = atlas();
    SDL_Texture* tex = r->textureFor(*a->texture()->source(), false);
    SDL_Renderer* sdl = r->sdl();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (int i = 0; i < kImages; ++i) {
            int t = i % 16;
            SDL_Rect src{(t % 4) * 32, (t / 4) * 32, 32, 32};
            SDL_FRect dst{float((i * 37) % 928), float((i * 53) % 508), 32, 32};
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            SDL_RenderCopyF(sdl, tex, &src, &dst);
        }
        SDL_RenderFlush(sdl);
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_RawRenderCopy)->Unit(benchmark::kMillisecond);

// What a shape costs when its raster is made (first shown, or shown at a
// new scale): a 520 × 260 card with a soft shadow (0) and a 180 × 48 pill
// with its stroke and shadow (1), at the design size and at 1080p (scale 2).
void BM_RasterizeShape(benchmark::State& state) {
    struct Case {
        const char* name;
        ShapeOutline outline;
        ShapeStyle style;
    };
    static const Case cases[] = {
        {"card", ShapeOutline::rect({0, 0, 520, 260}, 12, 12), {0xFFFFFF, 1, 0, 0, 1, DropShadow{28, 0, 12, 0x0B3A44, 0.45}}},
        {"pill", ShapeOutline::rect({0, 0, 180, 48}, 24, 24), {0xFF6F59, 1, 2, 0xCC5947, 1, DropShadow{10, 0, 4, 0x2B2D42, 0.28}}},
    };
    const Case& c = cases[state.range(0)];
    const double s = static_cast<double>(state.range(1));
    state.SetLabel(c.name);
    for (auto _ : state) benchmark::DoNotOptimize(rasterizeShape(c.outline, c.style, s, s));
}
BENCHMARK(BM_RasterizeShape)->ArgsProduct({{0, 1}, {1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace
