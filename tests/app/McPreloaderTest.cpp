// The preloader: its own pack, its frame scripts, the start-up progress it
// shows, and the layout pass that places it and the root.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/LayoutPass.hpp"
#include "app/McPreloader.hpp"
#include "runtime/Trace.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Shapes.hpp"

using namespace korvelo::app;

namespace {

std::shared_ptr<rt::ClipLibrary> pack() {
    static auto lib = rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/" + McPreloader::PACK);
    return lib;
}

}  // namespace

// It shows before anything else loads, so its pack holds it whole and the
// clip pack no longer does.
TEST(McPreloader, ItsPackStandsAlone) {
    EXPECT_EQ(pack()->symbolNames(),
              (std::vector<std::string>{"McPreloader", "McPreloaderBar", "McSpinner", "McSpinnerDots"}));
    auto library = rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");
    for (const auto& name : pack()->symbolNames()) EXPECT_FALSE(library->has(name)) << name;

    auto pre = McPreloader::create(*pack());
    // It is drawn in the 960 × 540 design space and nothing outside it.
    EXPECT_EQ(pre->getBounds(pre.get()), (rt::Rectangle{0, 0, 960, 540}));
    auto bar = pre->progressBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->totalFrames(), 100);
    EXPECT_TRUE(pre->childAs<rt::MovieClip>("mcSpinner"));
    // The bar's frame is the percentage: the fill reveal grows with it.
    auto reveal = bar->child("mcReveal");
    ASSERT_TRUE(reveal);
    bar->gotoAndStop(50);
    const double half = reveal->width();
    bar->gotoAndStop(100);
    EXPECT_NEAR(reveal->width(), 380, 1e-6);
    EXPECT_NEAR(half, 380 * (0.01 + 0.99 * 49.0 / 99), 1e-6);
}

TEST(McPreloader, LoopsUntilTheProgressIsDoneThenStopsAndSaysSo) {
    auto pre = McPreloader::create(*pack());
    auto bar = pre->progressBar();
    int done = 0;
    pre->addEventListener(McPreloader::PRELOADER_DONE, [&](rt::Event&) { ++done; });
    pre->setProgressPercent(40);
    EXPECT_TRUE(bar->isPlaying());
    pre->advance();  // the first tick runs frame 1's script
    EXPECT_FALSE(bar->isPlaying());
    EXPECT_EQ(pre->progressPercent(), 0);

    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        pre->advance();
        frames.push_back(pre->currentFrame());
    }
    // Entering frame 3 goes straight back to "loop1" while loading.
    EXPECT_EQ(pre->frameOf("loop1"), 2);
    EXPECT_EQ(frames, std::vector<int>(6, 2));
    pre->showPercent(98.9);
    for (int i = 0; i < 4; ++i) pre->advance();
    EXPECT_EQ(pre->currentFrame(), 2) << "below 99 it keeps looping";
    EXPECT_EQ(done, 0);

    pre->showPercent(99);
    for (int i = 0; i < 4; ++i) pre->advance();
    EXPECT_EQ(pre->currentFrame(), 4);
    EXPECT_FALSE(pre->isPlaying());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(bar->currentFrame(), 99);
}

// Start-up's three steps share the bar: step k with ratio r stands for
// ((k − 1)/3 + r/3) × 100 percent; a ratio not above 0 changes nothing.
TEST(McPreloader, StartupReportsMoveTheBarAndAreTraced) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int step;
        double ratio;
        std::optional<double> percent;
        int frame;  // the bar's frame afterwards
    };
    const Case cases[] = {
        {2, 0.5, 50, 50},
        {3, 1, 100, 100},
        {1, 1, 100.0 / 3, 33},
        {3, 0.25, 75, 75},
        {1, 0.01, 1.0 / 3, 1},  // below 1: frame 1
        {1, 0.045, 1.5, 1},
        {2, 0.52, 100.0 / 3 + 52.0 / 3, 50},  // the whole part, not the nearest
        {2, 0, std::nullopt, 50},
        {3, -0.5, std::nullopt, 50},
        {3, kNaN, std::nullopt, 50},
    };
    for (const auto& c : cases) {
        auto pre = McPreloader::create(*pack());
        pre->showPercent(50);
        rt::TraceCapture trace;
        const auto shown = pre->report(c.step, c.ratio);
        ASSERT_EQ(shown.has_value(), c.percent.has_value()) << c.step << " " << c.ratio;
        EXPECT_EQ(pre->progressBar()->currentFrame(), c.frame) << c.step << " " << c.ratio;
        if (!c.percent) {
            EXPECT_EQ(pre->progressPercent(), 50);
            EXPECT_TRUE(trace.lines().empty());
            continue;
        }
        EXPECT_NEAR(*shown, *c.percent, 1e-9);
        EXPECT_NEAR(pre->progressPercent(), *c.percent, 1e-9);
        ASSERT_EQ(trace.lines().size(), 1u);
        EXPECT_NEAR(std::stod(trace.lines()[0]), *c.percent, 1e-9);
    }
    EXPECT_EQ(McPreloader::percentFor(2, 0.5), 50);
}

// The preloader covers the window, cropped equally; the root fits inside
// it with bands; both centred.
TEST(LayoutPass, PreloaderCoversAndRootFits) {
    struct Case {
        double w, h;
        rt::Letterbox preloader, root;
    };
    const Case cases[] = {
        {960, 540, {1, 0, 0}, {1, 0, 0}},
        {1920, 1080, {2, 0, 0}, {2, 0, 0}},
        {1440, 1080, {2, -240, 0}, {1.5, 0, 135}},
        {1280, 540, {4.0 / 3, 0, -90}, {1, 160, 0}},
        {480, 540, {1, -240, 0}, {0.5, 0, 135}},
    };
    for (const auto& c : cases) {
        auto pre = rt::make<rt::Sprite>();
        auto root = rt::make<rt::Sprite>();
        layoutPass(c.w, c.h, {}, pre.get(), root.get());
        for (const auto& [what, object, want] :
             {std::tuple{"preloader", pre.get(), c.preloader}, std::tuple{"root", root.get(), c.root}}) {
            EXPECT_NEAR(object->scaleX(), want.scale, 1e-12) << what << " " << c.w << "x" << c.h;
            EXPECT_NEAR(object->scaleY(), want.scale, 1e-12) << what << " " << c.w << "x" << c.h;
            EXPECT_NEAR(object->x(), want.offsetX, 1e-9) << what << " " << c.w << "x" << c.h;
            EXPECT_NEAR(object->y(), want.offsetY, 1e-9) << what << " " << c.w << "x" << c.h;
        }
    }
    // Before the root exists, and after the preloader is gone, the other is still placed.
    auto root = rt::make<rt::Sprite>();
    layoutPass(1440, 1080, {}, nullptr, root.get());
    EXPECT_EQ(root->y(), 135);
}

// The backdrop and the card come from one picture made at the scale shown,
// and the frame looks as it does when every shape draws on its own: at the
// design size, covering a 4:3 window while the bar moves, and back.
TEST(McPreloader, ItsStillLayersDrawAsOnePictureThatLooksLikeTheirShapes) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    auto pre = McPreloader::create(*pack());
    auto plain = pack()->create(McPreloader::SYMBOL);  // the same clip without the picture
    struct Case {
        int w, h;
        double scale, x, y;
        int percent;
        double fadedBeforeAt = 0;  // a faded frame at this scale first, shape by shape
    };
    for (const Case c : {Case{960, 540, 1, 0, 0, 10}, Case{1440, 1080, 2, -240, 0, 55}, Case{960, 540, 1, 0, 0, 100},
                         Case{1200, 675, 1.25, 0, 0, 70, 2}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.percent) + " %");
        pre->showPercent(c.percent);
        plain->childAs<rt::MovieClip>("mcProgress")->gotoAndStop(c.percent);
        auto frame = [&](rt::DisplayObject& clip, int* draws, double scale, double alpha = 1) {
            auto renderer = rt::SdlRenderer::offscreen(c.w, c.h);
            renderer->beginFrame(0xFF000000);
            rt::RenderContext ctx{*renderer, rt::Matrix{scale, 0, 0, scale, c.x, c.y}};
            ctx.alpha = alpha;
            clip.renderTree(ctx);
            renderer->endFrame();
            *draws = renderer->drawCalls();
            return *renderer->readPixels();
        };
        int cachedDraws = 0, plainDraws = 0;
        if (c.fadedBeforeAt > 0) {
            frame(*pre, &cachedDraws, c.fadedBeforeAt, 0.5);
            EXPECT_FALSE(pre->drewStillPicture());
        }
        // Shapes at a new scale are drawn stretched until the scale holds for
        // a second draw: the second frames are compared.
        frame(*pre, &cachedDraws, c.scale);
        frame(*plain, &plainDraws, c.scale);
        const rt::PixelMap cached = frame(*pre, &cachedDraws, c.scale), reference = frame(*plain, &plainDraws, c.scale);
        EXPECT_TRUE(pre->drewStillPicture());
        // The two layers' eight shapes, one draw each, are one copy.
        EXPECT_EQ(cachedDraws, plainDraws - 7);
        int worst = 0, wx = 0, wy = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const std::uint32_t a = cached.getPixel32(x, y), b = reference.getPixel32(x, y);
                for (int shift = 0; shift < 24; shift += 8) {  // the colours; the window shows no alpha
                    const int d = std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
                    if (d > worst) worst = d, wx = x, wy = y;
                }
            }
        EXPECT_LE(worst, 2) << "at " << wx << "," << wy;
    }
    // Faded, it draws shape by shape again.
    auto renderer = rt::SdlRenderer::offscreen(960, 540);
    renderer->beginFrame(0xFF000000);
    rt::RenderContext faded{*renderer, rt::Matrix{}};
    faded.alpha = 0.5;
    pre->renderTree(faded);
    EXPECT_FALSE(pre->drewStillPicture());
}
