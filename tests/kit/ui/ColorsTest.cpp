/*
 * Pins the exact numbers of the RGB and HSB conversions, including where fractions are cut off and
 * where a round trip loses a step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/ui/utils/Colors.hpp"

using korvelo::HSB;
using korvelo::RGB;

TEST(Colors, ChannelsKeepTheirWholePartAndGaugeTints) {
    // In floating point 100 × 2.55 falls just short of 255, and the fraction is dropped, so the
    // channel is 254.
    EXPECT_EQ(RGB(100 * 2.55, 0, 0).red(), 254u);
    EXPECT_EQ(RGB(100 * 2.55, 0, 0).hex(), 0xFE0000u);
    // The gauges' tint for a percentage t above the threshold.
    auto tint = [](double t) {
        // Green climbs until t is 50 and red falls after it. At t = 25 red is capped at 100 and
        // green is 50 × 2.55, about 127.5, cut to 0x7F.
        return RGB(std::min(2 * (100 - t), 100.0) * 2.55, std::min(2 * t, 100.0) * 2.55, 0).hex();
    };
    EXPECT_EQ(tint(0), 0xFE0000u);
    EXPECT_EQ(tint(25), 0xFE7F00u);
    EXPECT_EQ(tint(50), 0xFEFE00u);
    EXPECT_EQ(tint(75), 0x7FFE00u);
    EXPECT_EQ(tint(100), 0x00FE00u);
}

TEST(Colors, RgbToHsbAndBack) {
    struct Case {
        std::uint32_t rgb;
        double h, s, b;
    };
    // A hue just below the full turn rounds to 360 and is not wrapped to 0, as 0xFF0001 shows.
    const Case cases[] = {
        {0x336699, 210, 67, 60}, {0xFF0001, 360, 100, 100}, {0xFF0000, 0, 100, 100},
        {0x007F00, 120, 100, 50}, {0x000000, 0, 0, 0},       {0xFFFFFF, 0, 0, 100},
    };
    for (const auto& c : cases) {
        HSB h = RGB::getIntance(c.rgb).toHSB();
        EXPECT_EQ(h.hue, c.h) << std::hex << c.rgb;
        EXPECT_EQ(h.saturation, c.s) << std::hex << c.rgb;
        EXPECT_EQ(h.brightness, c.b) << std::hex << c.rgb;
    }
    HSB back = RGB::getIntance(0x336699).toHSB();
    // HSB holds whole numbers, so red and green come back one lower.
    EXPECT_EQ(back.hex(), 0x326599u);
}

TEST(Colors, HsbToRgbSectorsGreysAndTheFullTurn) {
    EXPECT_EQ(HSB(120, 100, 50).toRGB().hex(), 0x007F00u);
    EXPECT_EQ(HSB(0, 0, 100).hex(), 0xFFFFFFu);
    EXPECT_EQ(HSB(0, 0, 50).hex(), 0x7F7F7Fu);
    HSB full(360, 100, 100);
    EXPECT_EQ(full.hex(), 0xFF0000u);
    EXPECT_EQ(full.hue, 0);  // reading it turned the hue back to 0
    // One point per sector, round trip within a step.
    for (double hue : {30.0, 90.0, 150.0, 210.0, 270.0, 330.0}) {
        HSB c(hue, 100, 100);
        HSB r = c.toRGB().toHSB();
        EXPECT_NEAR(r.hue, hue, 1) << hue;
    }
}
