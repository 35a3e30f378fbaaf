#pragma once
// The satisfaction bar over a customer's head: a background picture, and
// above it the fill picture in a holder clipped to the share of the value
// and tinted from red through yellow to green.
//
// Drawing (at construction and after every write): `value` is kept inside
// minValue..maxValue; r = (value − min) / (max − min); the holder is clipped
// to a rectangle at its origin, ceil(fill width × r) wide and as high as the
// fill; with t = max((r − tintDelta) / (1 − tintDelta) × 100, 0), red is
// min(2 (100 − t), 100) % and green min(2 t, 100) % of a channel, each
// floor(percent × 2.55) (a full channel is 0xFE), blue 0; the holder's colour
// filter is replaced by a full tint of that colour. With the default
// tintDelta of 0.2: 20 or less gives 0xFE0000, 40 0xFE7F00, 60 0xFEFE00,
// 80 0x7FFE00, 100 0x00FE00.
//
// The two pictures are fixed when the bar is made; a missing one draws
// nothing and counts as 0 × 0.

#include <cstdint>
#include <memory>

#include "runtime/display/Shapes.hpp"

namespace korvelo::floor {

class ProgresBar : public rt::Sprite {
    struct Token {};

public:
    static constexpr double TINT_DELTA = 0.2;

    /// Use create().
    ProgresBar(Token, std::shared_ptr<rt::Texture> bgTexture, std::shared_ptr<rt::Texture> areaTexture);
    /// A bar of those pictures, drawn at the value 50 of 0..100.
    static std::shared_ptr<ProgresBar> create(std::shared_ptr<rt::Texture> bgTexture,
                                              std::shared_ptr<rt::Texture> areaTexture);

    [[nodiscard]] const std::shared_ptr<rt::Texture>& bgTexture() const { return bgTexture_; }
    [[nodiscard]] const std::shared_ptr<rt::Texture>& areaTexture() const { return areaTexture_; }

    [[nodiscard]] double value() const { return value_; }
    void setValue(double value);
    [[nodiscard]] double minValue() const { return minValue_; }
    void setMinValue(double value);
    [[nodiscard]] double maxValue() const { return maxValue_; }
    void setMaxValue(double value);
    [[nodiscard]] double tintDelta() const { return tintDelta_; }
    void setTintDelta(double value);

    /// The fill's clipped width, as drawn now.
    [[nodiscard]] double fillWidth() const;
    /// The fill's tint, 0xRRGGBB, as drawn now.
    [[nodiscard]] std::uint32_t fillColor() const;

    /// The tint of a ratio 0..1 with a tint delta (the rule above).
    [[nodiscard]] static std::uint32_t tintOf(double ratio, double tintDelta);

private:
    void redraw();

    std::shared_ptr<rt::Texture> bgTexture_, areaTexture_;
    std::shared_ptr<rt::Image> background_, fill_;
    std::shared_ptr<rt::Sprite> holder_;
    double tintDelta_ = TINT_DELTA;
    double minValue_ = 0;
    double maxValue_ = 100;
    double value_ = 50;
};

}  // namespace korvelo::floor
