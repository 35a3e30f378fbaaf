#pragma once
// Colour models: RGB channels and hue/saturation/brightness, with packed
// 0xRRGGBB values and conversions both ways. Channels given with a fraction
// keep their whole part (100 × 2.55 gives 254), as the gauges' tints expect.

#include <cstdint>

namespace korvelo {

class HSB;

class RGB {
public:
    RGB(double r = 0, double g = 0, double b = 0);
    /// Splits 0xRRGGBB into channels.
    static RGB getIntance(std::uint32_t color);

    [[nodiscard]] std::uint32_t red() const { return red_; }
    [[nodiscard]] std::uint32_t green() const { return green_; }
    [[nodiscard]] std::uint32_t blue() const { return blue_; }
    void setRed(double v);
    void setGreen(double v);
    void setBlue(double v);
    /// 0xRRGGBB.
    [[nodiscard]] std::uint32_t hex() const { return (red_ << 16) | (green_ << 8) | blue_; }
    [[nodiscard]] HSB toHSB() const;

private:
    std::uint32_t red_ = 0, green_ = 0, blue_ = 0;
};

class HSB {
public:
    HSB(double h = 0, double s = 0, double b = 0) : hue(h), saturation(s), brightness(b) {}
    static HSB getIntance(std::uint32_t color) { return RGB::getIntance(color).toHSB(); }

    /// Degrees 0..360; saturation and brightness in percent.
    double hue, saturation, brightness;

    /// Converts to channels; a hue of exactly 360 becomes 0 on this colour.
    RGB toRGB();
    std::uint32_t hex() { return toRGB().hex(); }
};

}  // namespace korvelo
