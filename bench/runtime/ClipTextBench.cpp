// Clip playback and text layout: the per-frame costs of the native overlay.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/text/TextField.hpp"

using namespace rt;

namespace {

std::shared_ptr<ClipLibrary> load(const char* file) {
    return ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/" + file);
}

std::shared_ptr<ClipLibrary> pack() {
    static auto lib = load("library.xml");
    return lib;
}

std::shared_ptr<ClipLibrary> preloaderPack() {
    static auto lib = load("preloader.xml");
    return lib;
}

// One playing preloader: every frame moves the spinner's tween.
void BM_PreloaderFrame(benchmark::State& state) {
    auto pre = preloaderPack()->create("McPreloader");
    auto spinner = pre->childAs<MovieClip>("mcSpinner");
    for (auto _ : state) {
        spinner->advance();
        pre->advance();
        benchmark::DoNotOptimize(spinner->currentFrame());
    }
}
BENCHMARK(BM_PreloaderFrame);

// Stepping a button through its seven states (instances made and dropped).
void BM_ButtonStates(benchmark::State& state) {
    auto btn = pack()->create("McBtnPill");
    int f = 1;
    for (auto _ : state) {
        f = f % 7 + 1;
        btn->gotoAndStop(f);
    }
}
BENCHMARK(BM_ButtonStates);

void BM_CreateScrollList(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(pack()->create("McScrollList"));
}
BENCHMARK(BM_CreateScrollList);

// Laying out a wrapped Turkish paragraph (what a dialogue box does per text).
void BM_WrapParagraph(benchmark::State& state) {
    TextField tf(382, 100);
    tf.setWordWrap(true);
    tf.setMultiline(true);
    tf.setDefaultTextFormat({.size = 16});
    const std::string text =
        "Merhaba! Aradığınız gömleğin bedenini depoda kontrol edebilirim; isterseniz diğer mağazamızda da "
        "rezervasyon yapabilirim. Şu an indirimli ürünlerimiz de var.";
    for (auto _ : state) {
        tf.setText(text);
        benchmark::DoNotOptimize(tf.textHeight());
    }
}
BENCHMARK(BM_WrapParagraph);

// The run of setters a text control makes for one render of a fitted
// label: switches, box, text, then auto size on and the box grown, auto size
// off and the box set back; the text height is read at the end.
void BM_TextControlRenderRun(benchmark::State& state) {
    TextField tf(140, 20);
    tf.setDefaultTextFormat({.size = 14, .align = TextAlign::Center});
    const std::string text =
        "Stokta yoksa diğer mağazaların stoğuna bakıp ürünü sizin adınıza ayırtabilirim.";
    for (auto _ : state) {
        tf.setMultiline(false);
        tf.setWordWrap(true);
        tf.setPosition(0, 0);
        tf.setWidth(140);
        tf.setHeight(20);
        tf.setText(text);
        tf.setAutoSize(AutoSize::Center);
        tf.setHeight(tf.height() + 10);
        tf.setWidth(tf.width() + 10);
        const double h = tf.textHeight();
        tf.setAutoSize(AutoSize::None);
        tf.setWidth(140);
        tf.setHeight(std::min(h + 5, 56.0));
        benchmark::DoNotOptimize(tf.textHeight());
    }
}
BENCHMARK(BM_TextControlRenderRun);

void BM_RasterizeCaption(benchmark::State& state) {
    TextField tf(180, 30);
    tf.setDefaultTextFormat({.size = 19, .bold = true});
    tf.setText("Devam Et");
    for (auto _ : state) benchmark::DoNotOptimize(tf.rasterize(1.5));
}
BENCHMARK(BM_RasterizeCaption);

}  // namespace
