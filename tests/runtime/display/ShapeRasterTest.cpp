// Vector shapes drawn anti-aliased from rasters made at the shown scale:
// stroke widths measured along rays, edge coverage, the shadow's falloff,
// and when a raster is made again.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <numbers>

#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/ShapeRaster.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"

using namespace rt;

namespace {

// One channel of a picture read between pixel centres (0..1).
double sample(const PixelMap& pm, double x, double y, int shift) {
    x -= 0.5;
    y -= 0.5;
    int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
    double fx = x - i, fy = y - j;
    auto v = [&](int a, int b) { return ((pm.getPixel32(a, b) >> shift) & 0xff) / 255.0; };
    double top = v(i, j) * (1 - fx) + v(i + 1, j) * fx, bottom = v(i, j + 1) * (1 - fx) + v(i + 1, j + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// How wide a ring of radius r about `centre` is around the direction
// `degrees` (y up): the coverage of the pixels within 15° of it, over the
// length of the ring's middle there.
double ringWidth(const PixelMap& pm, Point centre, double r, double degrees, double band, int shift) {
    const double mid = degrees * std::numbers::pi / 180, half = 15 * std::numbers::pi / 180;
    double sum = 0;
    for (int y = 0; y < pm.height(); ++y)
        for (int x = 0; x < pm.width(); ++x) {
            double dx = x + 0.5 - centre.x, dy = centre.y - (y + 0.5);
            double off = std::remainder(std::atan2(dy, dx) - mid, 2 * std::numbers::pi);
            if (std::abs(off) < half && std::abs(std::hypot(dx, dy) - r) < band)
                sum += ((pm.getPixel32(x, y) >> shift) & 0xff) / 255.0;
        }
    return sum / (2 * half * r);
}

// How wide a vertical band is about column x0 over rows y0..y1.
double bandWidth(const PixelMap& pm, double x0, int y0, int y1, double band, int shift) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = static_cast<int>(x0 - band); x <= static_cast<int>(x0 + band); ++x)
            sum += ((pm.getPixel32(x, y) >> shift) & 0xff) / 255.0;
    return sum / (y1 - y0);
}

constexpr int kRed = 16, kAlpha = 24;

class ShapeFrames : public ::testing::Test {
protected:
    void SetUp() override { SDL_InitSubSystem(SDL_INIT_EVENTS); }
    PixelMap frame(Stage& stage) {
        auto r = SdlRenderer::offscreen(static_cast<int>(stage.stageWidth()), static_cast<int>(stage.stageHeight()));
        stage.render(*r, 0xFF000000);
        return *r->readPixels();
    }
};

}  // namespace

// The white stroke of a circle and of a rounded rectangle, drawn through the
// display tree at scale 1 and 2: as wide across a diagonal as across an axis.
TEST_F(ShapeFrames, StrokesAreEquallyWideAlongDiagonalsAndAxes) {
    struct Case {
        const char* what;
        double lineWidth;
        double scale;
    };
    const Case cases[] = {{"2 pt at 1x", 2, 1}, {"2 pt at 2x", 2, 2}, {"3 pt at 1x", 3, 1}, {"1 pt at 2x", 1, 2}};
    for (const auto& c : cases) {
        const double s = c.scale, w = c.lineWidth * s;
        auto stage = Stage::create(200 * s, 120 * s);
        // A circle of radius 40 centred at (50, 50); a 90 × 100 rounded
        // rectangle at (100, 10) with corners of radius 30.
        auto art = make<Shape>();
        art->graphics().lineStyle(c.lineWidth, 0xFFFFFF);
        art->graphics().drawCircle(50, 50, 40);
        art->graphics().drawRoundRect(100, 10, 90, 100, 60);
        art->setScale(s);
        stage->overlay()->addChild(art);
        PixelMap pm = frame(*stage);

        const Point centre{50 * s, 50 * s};
        const double r = 40 * s, band = w + 3;
        double across = ringWidth(pm, centre, r, 0, band, kRed);
        double diagonal = ringWidth(pm, centre, r, 45, band, kRed);
        double steep = ringWidth(pm, centre, r, 120, band, kRed);
        EXPECT_NEAR(across, w, 0.15) << c.what;
        EXPECT_NEAR(diagonal, across, 0.15) << c.what;
        EXPECT_NEAR(steep, across, 0.15) << c.what;

        // The rounded corner's arc around 45° from its centre, against the straight right side.
        const Point corner{(190 - 30) * s, (10 + 30) * s};
        double side = bandWidth(pm, 190 * s, static_cast<int>(45 * s), static_cast<int>(75 * s), band, kRed);
        double round = ringWidth(pm, corner, 30 * s, 45, band, kRed);
        EXPECT_NEAR(side, w, 0.15) << c.what;
        EXPECT_NEAR(round, side, 0.15) << c.what;

        // The edges are smooth: along the arc's outer edge pixels are partly covered.
        int partial = 0;
        for (double t = 0; t < 90; t += 3) {
            double a = t * std::numbers::pi / 180, rr = r + w / 2;
            int x = static_cast<int>(centre.x + std::cos(a) * rr), y = static_cast<int>(centre.y - std::sin(a) * rr);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int red = static_cast<int>((pm.getPixel32(x + dx, y + dy) >> kRed) & 0xff);
                    partial += red > 20 && red < 235;
                }
        }
        EXPECT_GT(partial, 30) << c.what;
    }
}

// Edges are covered in part: a filled disc has a ring of partial pixels
// whose coverage adds up to its area, and an edge halfway into a pixel
// covers half of it.
TEST(ShapeRaster, EdgePixelsAreCoveredInPart) {
    ShapeStyle white{0xFFFFFF};
    auto disc = rasterizeShape(ShapeOutline::ellipse({0, 0, 40, 40}), white, 1, 1);
    double area = 0;
    int partial = 0;
    for (int y = 0; y < disc.pixels.height(); ++y)
        for (int x = 0; x < disc.pixels.width(); ++x) {
            int a = static_cast<int>(disc.pixels.getPixel32(x, y) >> 24);
            area += a / 255.0;
            partial += a > 0 && a < 255;
        }
    EXPECT_NEAR(area, std::numbers::pi * 400, 400 * 0.01);
    EXPECT_GT(partial, 80);  // about the circumference, 126 pixels
    EXPECT_LT(partial, 200);

    auto half = rasterizeShape(ShapeOutline::rect({10.5, 4, 20, 8}), white, 1, 1);
    ASSERT_DOUBLE_EQ(half.area.x, 9);  // whole pixels from 9 on
    auto alphaAt = [&](double x, double y) {
        return static_cast<int>(half.pixels.getPixel32(static_cast<int>(x - half.area.x), static_cast<int>(y - half.area.y)) >> 24);
    };
    EXPECT_NEAR(alphaAt(10, 8), 128, 2);
    EXPECT_EQ(alphaAt(11, 8), 255);
    EXPECT_EQ(alphaAt(9, 8), 0);
    EXPECT_EQ(alphaAt(20, 4), 255);  // the top edge sits on a pixel boundary: crisp
    EXPECT_EQ(alphaAt(20, 3), 0);
    // Clear pixels carry the fill's colour, so filtering pulls in no dark fringe.
    EXPECT_EQ(half.pixels.getPixel32(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

// The shadow of a long edge falls off as a blurred step: half its alpha at
// the moved edge, about a sixth one sigma out (sigma is a sixth of the
// blur), nothing three sigmas out; the same profile at twice the scale.
TEST(ShapeRaster, ShadowFallsOffAsABlurredEdgeAtEveryScale) {
    const DropShadow shadow{12, 0, 6, 0x2B2D42, 0.5};
    ShapeStyle card{0xFFFFFF, 1, 0, 0, 1, shadow};
    for (double s : {1.0, 2.0}) {
        auto r = rasterizeShape(ShapeOutline::rect({0, 0, 200, 60}, 12, 12), card, s, s);
        auto alpha = [&](double x, double y) {  // at a local point
            return sample(r.pixels, (x - r.area.x) * s, (y - r.area.y) * s, kAlpha);
        };
        const double sigma = 12.0 / 6, bottom = 60 + 6;  // the shadow's own lower edge
        EXPECT_NEAR(alpha(100, bottom), 0.25, 0.03) << s;
        EXPECT_NEAR(alpha(100, bottom + sigma), 0.5 * 0.1587, 0.02) << s;
        EXPECT_NEAR(alpha(100, bottom - sigma), 0.5 * 0.8413, 0.03) << s;
        EXPECT_LT(alpha(100, bottom + 3 * sigma), 0.01) << s;
        double last = 1;
        for (double y = 61; y < bottom + 3 * sigma; y += 0.5) {
            EXPECT_LE(alpha(100, y), last + 1e-3) << s << " at " << y;
            last = alpha(100, y);
        }
        // Moved down: above the card it has nearly gone, below it is strong.
        EXPECT_LT(alpha(100, -1), 0.05) << s;
        EXPECT_GT(alpha(100, 62), 0.35) << s;
        // In the shadow's colour, under a card drawn opaque over it.
        auto px = r.pixels.getPixel32(static_cast<int>((100 - r.area.x) * s), static_cast<int>((63 - r.area.y) * s));
        EXPECT_EQ(px & 0xFFFFFF, 0x2B2D42u) << std::hex << px;
        EXPECT_EQ(r.pixels.getPixel32(static_cast<int>((100 - r.area.x) * s), static_cast<int>((30 - r.area.y) * s)),
                  0xFFFFFFFFu);
    }
}

// The raster follows the shown scale and nothing else: the same picture
// frame after frame and wherever the shape moves, one shared by shapes of
// the same look; while the scale is being animated the picture in hand is
// stretched, and once the scale holds one is made for it.
TEST(ShapeRaster, RasterIsKeptAcrossFramesAndRemadeWhenTheScaleChanges) {
    RecordingRenderer rec(400, 300);
    auto stage = Stage::create(400, 300);
    auto pill = [] {
        auto s = make<Shape>();
        s->graphics().lineStyle(2, 0xCC5947);
        s->graphics().shadowStyle(DropShadow{10, 0, 4});
        s->graphics().beginFill(0xFF6F59);
        s->graphics().drawRoundRect(0, 0, 180, 48, 48);
        return s;
    };
    auto a = pill(), b = pill();
    b->setY(100);
    stage->overlay()->addChild(a);
    stage->overlay()->addChild(b);
    auto images = [&] {
        stage->render(rec);
        std::vector<RecordingRenderer::Command> out;
        for (const auto& d : rec.draws())
            if (d.kind == "image") out.push_back(d);
        return out;
    };
    auto first = images();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].texture, first[1].texture);  // one raster for both
    const auto tex = first[0].texture;
    const double width1 = first[0].src.width;
    EXPECT_GT(width1, 180);  // the stroke's outer half and the shadow around it

    a->setX(37.25);
    a->setScale(1.004);  // not a visible change of scale
    for (int frame = 0; frame < 3; ++frame) {
        auto again = images();
        EXPECT_EQ(again[0].texture, tex);
        EXPECT_EQ(again[1].texture, tex);
        EXPECT_DOUBLE_EQ(again[0].bounds.x, std::round(again[0].bounds.x));  // landed on a whole pixel
        EXPECT_DOUBLE_EQ(again[0].bounds.y, std::round(again[0].bounds.y));
    }

    // A tween up to twice the size: drawn from the raster in hand all the way...
    for (double s : {1.25, 1.5, 1.75, 2.0}) {
        a->setScale(s);
        auto step = images();
        EXPECT_EQ(step[0].texture, tex) << s;
        EXPECT_NEAR(step[0].bounds.width, width1 * s, 1e-6) << s;
    }
    // ...then, the scale holding, a raster made at it, kept from then on.
    auto zoomed = images();
    EXPECT_NE(zoomed[0].texture, tex);
    EXPECT_EQ(zoomed[1].texture, tex);
    EXPECT_NEAR(zoomed[0].src.width / width1, 2, 0.05);
    EXPECT_EQ(images()[0].texture, zoomed[0].texture);
    // A jump past twice the size is made at once.
    a->setScale(5);
    EXPECT_NE(images()[0].texture, zoomed[0].texture);
}

// A texture drawn by two renderers at once (a snapshot taken while the
// stage shows it) is uploaded to each; closing one leaves the other's.
TEST_F(ShapeFrames, ATextureShowsInEveryRendererThatDrawsIt) {
    auto stage = Stage::create(64, 64);
    auto picture = make<Image>(Texture::fromSource(TextureSource::fromPixels(PixelMap(64, 64, 0xFFFF0000))));
    stage->overlay()->addChild(picture);
    auto first = SdlRenderer::offscreen(64, 64);
    stage->render(*first, 0xFF000000);
    {
        auto second = SdlRenderer::offscreen(64, 64);
        stage->render(*second, 0xFF000000);
        EXPECT_EQ(second->readPixels()->getPixel32(32, 32), 0xFFFF0000u);
    }
    stage->render(*first, 0xFF000000);
    EXPECT_EQ(first->readPixels()->getPixel32(32, 32), 0xFFFF0000u);
}
