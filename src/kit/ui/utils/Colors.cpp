/*
 * Converts colours between RGB channels and hue, saturation and brightness. Channels are stored as
 * whole numbers and toHSB rounds its results, so a round trip can shift a channel slightly.
 */
#include "kit/ui/utils/Colors.hpp"

#include <algorithm>
#include <cmath>

namespace korvelo {

namespace {
// The whole part as an unsigned 32-bit value, the way channel setters store it.
std::uint32_t wholePart(double v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(v);
    // The signed step lets negatives wrap, -1 giving 0xFFFFFFFF; casting a negative double
    // straight to unsigned is undefined.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(t));
}
double roundHalfUp(double v) { return std::floor(v + 0.5); }
}  // namespace

RGB::RGB(double r, double g, double b) : red_(wholePart(r)), green_(wholePart(g)), blue_(wholePart(b)) {}

RGB RGB::getIntance(std::uint32_t c) { return RGB((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff); }

void RGB::setRed(double v) { red_ = wholePart(v); }
void RGB::setGreen(double v) { green_ = wholePart(v); }
void RGB::setBlue(double v) { blue_ = wholePart(v); }

HSB RGB::toHSB() const {
    double r = red_, g = green_, b = blue_;
    double M = std::max({r, g, b}), m = std::min({r, g, b});
    double s = M != 0 ? (M - m) / M * 100 : 0;
    double v = M / 255 * 100;
    double h = 0;
    // Greys have equal channels, so M - m is 0; skipping them avoids a division by zero and leaves
    // the hue at 0.
    if (s != 0) {
        if (r == M) h = (g - b) / (M - m) * 60;
        else if (g == M) h = (b - r) / (M - m) * 60 + 120;
        else h = (r - g) / (M - m) * 60 + 240;
    }
    // Red with more blue than green starts negative: 0xFF0080 gives about -30, which becomes 330.
    if (h < 0) h += 360;
    return HSB(std::clamp(roundHalfUp(h), 0.0, 360.0), std::clamp(roundHalfUp(s), 0.0, 100.0),
               std::clamp(roundHalfUp(v), 0.0, 100.0));
}

RGB HSB::toRGB() {
    double v = brightness * 0.01 * 255;
    double m = v * (1 - saturation * 0.01);
    if (hue == 360) hue = 0;
    if (saturation == 0) {
        double c = brightness * (0.01 * 255);
        return RGB(c, c, c);
    }
    // Each sector spans 60 degrees, with one channel at v, one at m and the third moving between
    // them.
    int k = static_cast<int>(std::floor(hue / 60));
    double d = v - m;
    double r = 0, g = 0, b = 0;
    switch (k) {
        case 0: r = v; g = m + hue * d / 60; b = m; break;
        case 1: r = v - (hue - 60) * d / 60; g = v; b = m; break;
        case 2: r = m; g = v; b = m + (hue - 120) * d / 60; break;
        case 3: r = m; g = v - (hue - 180) * d / 60; b = v; break;
        case 4: r = m + (hue - 240) * d / 60; g = m; b = v; break;
        default: r = v; g = m; b = v - (hue - 300) * d / 60; break;
    }
    // Fractions are cut, not rounded: hue 330 at full saturation and brightness gives blue 127.5,
    // stored as 127.
    auto ch = [](double x) { return std::clamp(std::trunc(x), 0.0, 255.0); };
    return RGB(ch(r), ch(g), ch(b));
}

}  // namespace korvelo
