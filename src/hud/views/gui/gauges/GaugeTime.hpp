#pragma once
// The level clock on McGaugeTime2: a needle turned to
// (maxRotation - minRotation) × f + minRotation degrees, and the overtime
// countdown as "mm:ss" on a panel that drops out below the gauge (resting
// hidden at y 5, shown at y 45).

#include <string>

#include "hud/views/gui/gauges/RangeGauge.hpp"

namespace korvelo {

class GaugeTime : public RangeGauge {
public:
    static constexpr double PANEL_HIDDEN_Y = 5, PANEL_SHOWN_Y = 45, PANEL_SECONDS = 0.35;

    static std::shared_ptr<GaugeTime> create(const ClipPack& pack);

    [[nodiscard]] double minRotation() const { return minRotation_; }
    void setMinRotation(double deg);
    [[nodiscard]] double maxRotation() const { return maxRotation_; }
    void setMaxRotation(double deg);
    [[nodiscard]] int countdown() const { return countdown_; }
    void setCountdown(int seconds);

    /// Puts the panel at y 5, shows it and slides it to y 45.
    void showCountdown();
    /// Slides the panel to y 5 and hides it there.
    void hideCountdown();
    /// Value 0; the panel hidden at y 5 at once.
    void reset();
    void dispose() override;

    /// "mm:ss" of whole seconds (60 is "01:00"); below 0 counts as 0.
    static std::string clockText(int seconds);

    GaugeTime() : RangeGauge(100) {}

protected:
    void setUp() override;
    void redraw() override;

private:
    std::shared_ptr<rt::DisplayObject> panel() const;
    double minRotation_ = -40, maxRotation_ = 40;
    int countdown_ = 0;
};

}  // namespace korvelo
