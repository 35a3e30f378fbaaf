/*
 * Checks the paint canvas through its coverage masks, pixel colours and packed bytes. The first
 * tests look at coverage alone, as a summed area or at chosen pixels; the later ones draw and then
 * sample colour and alpha. Expected values come from plain geometry, so the sample points hold
 * only for the canvas size and shape position set in the same test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Paint.hpp"

using namespace paint;

namespace {

// A full pixel adds 1 and an edge pixel its covered fraction, so the sum is the drawn area in
// square pixels.
double total(const Mask& m) {
    double s = 0;
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) s += m.at(x, y);
    return s;
}

}  // namespace

TEST(Paint, CoverageMatchesTheArea) {
    const Canvas c(64, 64);
    // The triangle has legs of 40 and 30, so 40 × 30 / 2 = 600. The clipped square keeps x 0 to 5
    // and y 60 to 64, so 5 × 4 = 20. The overlapping pair spans 15 × 10 = 150, not 200. Shapes
    // with edges on pixel borders must be near exact; slanted, curved or off-grid edges get more
    // room.
    const struct {
        const char* what;
        Path path;
        double area, tolerance;
    } cases[] = {
        {"pixel-aligned square", Path().rect(8, 8, 10, 10), 100, 1e-3},
        {"square off the pixel grid", Path().rect(8.25, 8.5, 10, 10), 100, 0.2},
        {"circle", Path().ellipse(32, 32, 12, 12), 3.14159265 * 144, 3},
        {"triangle", Path().polygon({{4, 4}, {44, 4}, {4, 34}}), 600, 1},
        {"clipped by the canvas edge", Path().rect(-5, 60, 10, 10), 20, 1e-3},
        {"two overlapping squares count once (non-zero)", Path().rect(0, 0, 10, 10).rect(5, 0, 10, 10), 150, 1e-3},
    };
    for (const auto& k : cases) EXPECT_NEAR(total(c.coverage(k.path)), k.area, k.tolerance) << k.what;
}

TEST(Paint, EdgesAreAntiAliased) {
    const Canvas c(16, 16);
    const Mask m = c.coverage(Path().rect(2.5, 2, 8, 8));
    EXPECT_NEAR(m.at(2, 5), 0.5, 1e-3) << "a half-covered column";
    EXPECT_NEAR(m.at(5, 5), 1.0, 1e-6);
    EXPECT_EQ(m.at(12, 5), 0.f);
    // A counter-clockwise hole inside a clockwise square stays empty.
    Path ring;
    // The two windings add up to 0 inside the hole; points listed in the other direction would
    // give 2 and fill it.
    ring.rect(0, 0, 12, 12).polygon({{3, 3}, {3, 9}, {9, 9}, {9, 3}});
    EXPECT_EQ(c.coverage(ring).at(6, 6), 0.f);
}

TEST(Paint, StrokesFollowTheOutline) {
    const Canvas c(32, 32);
    const Mask line = c.strokeCoverage(Path().rect(8, 8, 16, 16), 2);
    // Centred on the edge at x = 8: pixels 7 and 8 covered, 6 and 9 not.
    EXPECT_NEAR(line.at(7, 16), 1.0, 1e-3);
    EXPECT_NEAR(line.at(8, 16), 1.0, 1e-3);
    EXPECT_EQ(line.at(6, 16), 0.f);
    EXPECT_EQ(line.at(9, 16), 0.f);
    EXPECT_EQ(line.at(16, 16), 0.f);
    // With square corners the band is 18 × 18 - 14 × 14 = 128, the same as 4 × 16 × 2.
    EXPECT_NEAR(total(line), 4 * 16 * 2, 4) << "a 2 px band around a 16 px square";
}

TEST(Paint, HouseStyleIsTwoTonesAndAnOutlineAndRepeatsExactly) {
    auto draw = [] {
        Canvas c(40, 40);
        c.shape(Path().ellipse(20, 20, 14, 14), Color::hex(0x3366CC), 4);
        return c;
    };
    const Canvas c = draw();
    const Color base = Color::hex(0x3366CC);
    // Samples up and left of the centre, near the lower right rim, and at the top, where the
    // circle starts at y = 20 - 14 = 6.
    const Color lit = c.pixel(16, 16), shadow = c.pixel(29, 27), edge = c.pixel(20, 6);
    EXPECT_NEAR(lit.b, Canvas::lightTone(base).b, 1e-4) << "the lit side";
    EXPECT_NEAR(shadow.b, Canvas::darkTone(base).b, 1e-4) << "the rim away from the light";
    EXPECT_LT(edge.b, Canvas::darkTone(base).b) << "the outline is darker still";
    EXPECT_EQ(c.rgba(), draw().rgba());
    // Byte 0 is the red of the corner pixel, which reads 0 because rgba() is called without
    // bleeding.
    EXPECT_EQ(c.rgba()[0], 0) << "outside the shape stays transparent";
}

TEST(Paint, GradientFillStaysInsideItsPathAndRunsTopToBottom) {
    Canvas c(40, 40);
    const Color top = Color::hex(0xFF0000), bottom = Color::hex(0x0000FF, 0);
    c.fillGradient(Path().ellipse(20, 20, 12, 16), 4, 36, top, bottom);
    EXPECT_EQ(c.pixel(6, 6).a, 0.f) << "a corner outside the ellipse stays clear";
    EXPECT_EQ(c.pixel(20, 38).a, 0.f) << "below the ellipse stays clear";
    // Down the middle the red fades out as the blend reaches its clear end.
    float last = 2;
    // These rows lie well inside the ellipse, which spans y 4 to 36, so alpha depends on the blend
    // alone. At the middle of row 6 a linear blend has gone 2.5 / 32, leaving about 0.92.
    for (int y = 6; y < 34; ++y) {
        const Color p = c.pixel(20, y);
        EXPECT_LT(p.a, last) << "row " << y;
        last = p.a;
    }
    EXPECT_GT(c.pixel(20, 6).a, 0.9f);
    EXPECT_LT(c.pixel(20, 33).a, 0.15f);
}

TEST(Paint, BledEdgesCarryTheColourIntoClearNeighboursOnly) {
    Canvas c(12, 12);
    c.fill(Path().rect(4, 4, 4, 4), Color::hex(0xCC3322));
    const auto plain = c.rgba(), bled = c.rgba(true);
    // Points at the four RGBA bytes of a pixel; the 12 is the canvas width, so (3, 5) starts at
    // byte (5 * 12 + 3) * 4 = 252.
    auto at = [](const std::vector<std::uint8_t>& px, int x, int y) { return &px[(y * 12 + x) * 4]; };
    EXPECT_EQ(at(plain, 3, 5)[0], 0) << "without bleeding a clear pixel is black";
    EXPECT_EQ(at(bled, 3, 5)[0], 0xCC) << "next to the square: its colour";
    EXPECT_EQ(at(bled, 3, 5)[1], 0x33);
    EXPECT_EQ(at(bled, 3, 5)[3], 0) << "and still clear";
    EXPECT_EQ(at(bled, 1, 5)[0], 0) << "two pixels away nothing changes";
    // Copying the four bytes into vectors compares their values; the bare pointers would differ.
    EXPECT_EQ(std::vector<std::uint8_t>(at(bled, 5, 5), at(bled, 5, 5) + 4),
              std::vector<std::uint8_t>(at(plain, 5, 5), at(plain, 5, 5) + 4))
        << "drawn pixels keep their values";
}
