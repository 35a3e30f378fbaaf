#pragma once
// Gauges over a range: a value kept within [minValue, maxValue] and its
// fraction f = |value - minValue| / |maxValue - minValue| (0 for an empty
// range). Writing the value clamps it; writing an end does not clamp the
// stored value again. Every write redraws once the gauge is set up.
//
// PercentGauge adds the bar of the percent gauges: a mask `mcProgressMask`
// that slides horizontally to x = its width × (f - 1) + an offset of the
// gauge in 0.85 s, so that the bar fills from the left.

#include <memory>

#include "hud/views/gui/HudClip.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo {

class RangeGauge : public GaugeClip {
public:
    [[nodiscard]] double value() const { return value_; }
    void setValue(double v);
    [[nodiscard]] double minValue() const { return min_; }
    void setMinValue(double v);
    [[nodiscard]] double maxValue() const { return max_; }
    void setMaxValue(double v);
    [[nodiscard]] double fraction() const;

protected:
    explicit RangeGauge(double max) : max_(max) {}
    void setUp() override { redraw(); }
    /// Draws the gauge; only called once it is set up.
    virtual void redraw() = 0;
    void invalidate() {
        if (isSetUp()) redraw();
    }

private:
    double value_ = 0, min_ = 0, max_;
};

class PercentGauge : public RangeGauge {
public:
    static constexpr double SLIDE_SECONDS = 0.85;
    void dispose() override;

protected:
    PercentGauge(double maskOffset) : RangeGauge(100), offset_(maskOffset) {}
    void setUp() override;
    /// Starts the mask's slide to the current fraction (a running one stops).
    void slideMask();

private:
    double offset_;
    std::shared_ptr<rt::DisplayObject> mask_;
    std::shared_ptr<rt::Tween> slide_;
};

}  // namespace korvelo
