/*
 * Keeps a gauge's value in range and turns it into a fraction, which PercentGauge makes into a
 * sliding mask.
 */
#include "hud/views/gui/gauges/RangeGauge.hpp"

#include <algorithm>
#include <cmath>

namespace korvelo {

void RangeGauge::setValue(double v) {
    value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    invalidate();
}

void RangeGauge::setMinValue(double v) {
    min_ = v;
    invalidate();
}

void RangeGauge::setMaxValue(double v) {
    max_ = v;
    invalidate();
}

double RangeGauge::fraction() const {
    double span = std::abs(max_ - min_);
    return span > 0 ? std::abs(value_ - min_) / span : 0;
}

void PercentGauge::setUp() {
    // Fetched first, as the base setUp() redraws and a redraw may slide the mask.
    mask_ = objectAt("mcProgressMask");
    RangeGauge::setUp();
}

void PercentGauge::slideMask() {
    if (slide_) slide_->kill();
    // Width 200, fraction 0.25 and offset 10 give 200 × -0.75 + 10 = -140.
    slide_ = rt::Tween::to(mask_, SLIDE_SECONDS, rt::Object{{"x", mask_->width() * (fraction() - 1) + offset_}});
}

void PercentGauge::dispose() {
    if (slide_) slide_->kill();
    slide_.reset();
    if (mask_) rt::Tween::killTweensOf(mask_);
    mask_.reset();
    RangeGauge::dispose();
}

}  // namespace korvelo
