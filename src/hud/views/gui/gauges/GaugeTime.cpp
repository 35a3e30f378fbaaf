/*
 * Draws the level clock: a write that goes through invalidate() turns the needle and rewrites the
 * countdown text together. The countdown panel moves separately, by tweens, and showing, hiding
 * and resetting each kill the running ones first, so the last call decides where the panel ends
 * up.
 */
#include "hud/views/gui/gauges/GaugeTime.hpp"

#include <algorithm>

#include "runtime/text/TextField.hpp"

namespace korvelo {

std::shared_ptr<GaugeTime> GaugeTime::create(const ClipPack& pack) {
    auto g = makeView<GaugeTime>(pack, "McGaugeTime2");
    g->cacheAsBitmap = true;
    return g;
}

// 75 gives "01:15"; minutes are not cut to two digits, so 6000 gives "100:00".
std::string GaugeTime::clockText(int seconds) {
    seconds = std::max(0, seconds);
    auto two = [](int n) {
        std::string s = std::to_string(n);
        return s.size() == 1 ? "0" + s : s;
    };
    return two(seconds / 60) + ":" + two(seconds % 60);
}

void GaugeTime::setMinRotation(double deg) {
    minRotation_ = deg;
    invalidate();
}

void GaugeTime::setMaxRotation(double deg) {
    maxRotation_ = deg;
    invalidate();
}

void GaugeTime::setCountdown(int seconds) {
    countdown_ = seconds;
    invalidate();
}

std::shared_ptr<rt::DisplayObject> GaugeTime::panel() const { return objectAt("mcContdownPanel"); }

void GaugeTime::setUp() {
    // The needle shows only inside its window.
    auto needle = objectAt("mcNeedlePanel.mcNeedle"), window = objectAt("mcNeedlePanel.mcNeedleMask");
    needle->cacheAsBitmap = window->cacheAsBitmap = true;
    needle->setMask(window);
    redraw();
    hideCountdown();
}

void GaugeTime::redraw() {
    // With the ends at -40 and 40, a value of 25 in 0 to 100 gives 80 × 0.25 - 40 = -20 degrees.
    objectAt("mcNeedlePanel.mcNeedle")->setRotationDegrees((maxRotation_ - minRotation_) * fraction() + minRotation_);
    if (auto t = childAs<rt::TextField>("mcContdownPanel.txtCountdown")) t->setText(clockText(countdown_));
}

void GaugeTime::showCountdown() {
    auto p = panel();
    // A hide still running would otherwise make the panel invisible again when it completes.
    rt::Tween::killTweensOf(p);
    p->setY(PANEL_HIDDEN_Y);
    p->setVisible(true);
    rt::Tween::to(p, PANEL_SECONDS, rt::Object{{"y", PANEL_SHOWN_Y}});
}

void GaugeTime::hideCountdown() {
    auto p = panel();
    rt::Tween::killTweensOf(p);
    std::weak_ptr<rt::DisplayObject> weak = p;
    rt::Tween::to(p, PANEL_SECONDS, rt::Object{{"y", PANEL_HIDDEN_Y}}, {.onComplete = [weak] {
                      if (auto q = weak.lock()) q->setVisible(false);
                  }});
}

void GaugeTime::reset() {
    setValue(0);
    auto p = panel();
    rt::Tween::killTweensOf(p);
    p->setY(PANEL_HIDDEN_Y);
    p->setVisible(false);
}

void GaugeTime::dispose() {
    if (auto p = child("mcContdownPanel")) rt::Tween::killTweensOf(p);
    rt::Tween::killTweensOf(self());
    RangeGauge::dispose();
}

}  // namespace korvelo
