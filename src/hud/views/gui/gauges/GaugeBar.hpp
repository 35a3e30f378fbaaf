#pragma once
// The service-level and tidiness bars: a bar `mcProgress` under its sliding
// mask, tinted from red at and below the threshold `tintDelta` through
// yellow to green at a full bar, and a target mark `mcTriangle` at the
// fraction `triangle` of the bar. The tidiness bar adds the mark `mcLine`
// for the tidiness of the moment and checks its threshold.
//
// The colour of fill fraction f: t = max((f - tintDelta) / (1 - tintDelta)
// × 100, 0), red = min(2 (100 - t), 100), green = min(2 t, 100), each channel
// the whole part of percent × 2.55 (so 100 % is FE), blue 0. A threshold of
// 1 or more leaves nothing above it: the bar is full red.

#include <cstdint>

#include "hud/views/gui/gauges/RangeGauge.hpp"

namespace korvelo {

class GaugeBar : public PercentGauge {
public:
    static constexpr double TINT_SECONDS = 0.85;

    [[nodiscard]] double tintDelta() const { return tintDelta_; }
    virtual void setTintDelta(double v);
    [[nodiscard]] double triangle() const { return triangle_; }
    void setTriangle(double v);
    /// The bar's colour 0xRRGGBB for a fill fraction.
    static std::uint32_t colourFor(double fraction, double tintDelta);
    void dispose() override;

protected:
    explicit GaugeBar(double maskOffset) : PercentGauge(maskOffset) {}
    void redraw() override;

private:
    double tintDelta_ = 0, triangle_ = 0;
    std::shared_ptr<rt::Tween> tint_;
};

/// The service level on McGaugeCustomer.
class GaugeCustomer : public GaugeBar {
public:
    static std::shared_ptr<GaugeCustomer> create(const ClipPack& pack);
    GaugeCustomer() : GaugeBar(21) {}
};

/// The tidiness on McGaugeCleanliness.
class GaugeCleanliness : public GaugeBar {
public:
    static std::shared_ptr<GaugeCleanliness> create(const ClipPack& pack);
    GaugeCleanliness() : GaugeBar(22) {}
    /// Throws std::invalid_argument("Value is over than tint range (0-1)")
    /// outside 0..1, keeping the threshold it had.
    void setTintDelta(double v) override;
    [[nodiscard]] double line() const { return line_; }
    void setLine(double v);

protected:
    void redraw() override;

private:
    double line_ = 0;
};

}  // namespace korvelo
