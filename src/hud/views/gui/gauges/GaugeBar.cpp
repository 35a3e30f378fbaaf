/*
 * Draws a bar whose fill, colour and marks follow from fractions. The setters store a value and
 * call invalidate(); redraw() then slides the mask, places the marks from the bar's current width
 * and starts a tint tween, replacing the one before.
 */
#include "hud/views/gui/gauges/GaugeBar.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvelo {

std::uint32_t GaugeBar::colourFor(double f, double tintDelta) {
    // The test keeps the division away from a threshold of 1. With threshold 0.5 and fill 0.875, t
    // = 75, so red is 50, green 100 and the colour 0x7FFE00.
    double t = tintDelta < 1 ? std::max((f - tintDelta) / (1 - tintDelta) * 100, 0.0) : 0.0;
    double red = std::min(2 * (100 - t), 100.0), green = std::min(2 * t, 100.0);
    // Above a full bar red turns negative, so it is raised to 0 before the unsigned cast.
    auto channel = [](double percent) { return static_cast<std::uint32_t>(std::max(0.0, percent) * 2.55); };
    return channel(red) << 16 | channel(green) << 8;
}

void GaugeBar::setTintDelta(double v) {
    tintDelta_ = v;
    invalidate();
}

void GaugeBar::setTriangle(double v) {
    triangle_ = v;
    invalidate();
}

void GaugeBar::redraw() {
    slideMask();
    auto bar = objectAt("mcProgress");
    // A bar 200 wide at x = 10 with triangle_ 0.5 puts the mark at 100 + 10 - 9 = 101.
    objectAt("mcTriangle")->setX(bar->width() * triangle_ + bar->x() - 9);
    if (tint_) tint_->kill();
    tint_ = rt::Tween::to(bar, TINT_SECONDS, rt::Object{{"tint", static_cast<double>(colourFor(fraction(), tintDelta_))}});
}

void GaugeBar::dispose() {
    if (tint_) tint_->kill();
    tint_.reset();
    if (auto bar = child("mcProgress")) rt::Tween::killTweensOf(bar);
    PercentGauge::dispose();
}

std::shared_ptr<GaugeCustomer> GaugeCustomer::create(const ClipPack& pack) {
    auto g = makeView<GaugeCustomer>(pack, "McGaugeCustomer");
    g->cacheAsBitmap = true;
    return g;
}

std::shared_ptr<GaugeCleanliness> GaugeCleanliness::create(const ClipPack& pack) {
    auto g = makeView<GaugeCleanliness>(pack, "McGaugeCleanliness");
    g->cacheAsBitmap = true;
    return g;
}

void GaugeCleanliness::setTintDelta(double v) {
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(v >= 0 && v <= 1)) throw std::invalid_argument("Value is over than tint range (0-1)");
    GaugeBar::setTintDelta(v);
}

void GaugeCleanliness::setLine(double v) {
    line_ = v;
    invalidate();
}

void GaugeCleanliness::redraw() {
    GaugeBar::redraw();
    auto bar = objectAt("mcProgress");
    objectAt("mcLine")->setX(bar->width() * line_ + bar->x());
}

}  // namespace korvelo
