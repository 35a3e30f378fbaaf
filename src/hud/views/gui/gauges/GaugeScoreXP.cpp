/*
 * Shows a percentage, a star number and a score that counts up or down to its target. score_ is
 * the target and changes at once, while shown_ is the number on screen, moved by a tween through a
 * registered property or set directly by setScoreAnim.
 */
#include "hud/views/gui/gauges/GaugeScoreXP.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/text/TextField.hpp"
#include "runtime/tween/TweenProperties.hpp"

namespace korvelo {

namespace {
constexpr const char* kShown = "_scoreAnim";

std::string whole(double v) { return std::to_string(static_cast<long long>(std::floor(v))); }
}  // namespace

std::shared_ptr<GaugeScoreXP> GaugeScoreXP::create(const ClipPack& pack) {
    static const bool registered = [] {
        // Registered once, before the first gauge is made. The setter calls show() and not
        // setScoreAnim(), which would kill the very tween that is writing.
        rt::TweenProperties::define<GaugeScoreXP>(
            kShown, [](const GaugeScoreXP& g) { return g.shown_; }, [](GaugeScoreXP& g, double v) { g.show(v); });
        return true;
    }();
    (void)registered;
    auto g = makeView<GaugeScoreXP>(pack, "McGaugeScoreXP");
    g->cacheAsBitmap = true;
    return g;
}

std::string GaugeScoreXP::percentText(double fraction) {
    // Nudged before the floor so that 0.29 × 100 shows 29, not 28.
    return std::string("%").append(whole(fraction * 100 + 1e-9));
}

void GaugeScoreXP::setStar(double v) {
    star_ = v;
    invalidate();
}

void GaugeScoreXP::setScore(double v) {
    // Compared with the target, not with the number on screen, so repeating a score during a count
    // lets the count run on.
    if (v == score_) return;
    score_ = v;
    if (count_) count_->kill();
    // Starts from shown_: a new score of 200 set when the count has reached 40 goes on from 40.
    count_ = rt::Tween::to(std::static_pointer_cast<GaugeScoreXP>(self()), COUNT_SECONDS, rt::Object{{kShown, v}},
                           {.round = {kShown}});
}

void GaugeScoreXP::setScoreAnim(double v) {
    if (count_) count_->kill();
    count_.reset();
    show(v);
}

void GaugeScoreXP::show(double v) {
    shown_ = v;
    if (!isSetUp()) return;
    if (auto t = childAs<rt::TextField>("txtScore")) t->setText(whole(shown_));
}

void GaugeScoreXP::redraw() {
    slideMask();
    if (auto t = childAs<rt::TextField>("txtPercent")) t->setText(percentText(fraction()));
    if (auto t = childAs<rt::TextField>("txtScore")) t->setText(whole(shown_));
    if (auto t = childAs<rt::TextField>("txtStar")) t->setText(whole(std::min(99.0, star_)));
}

void GaugeScoreXP::dispose() {
    if (count_) count_->kill();
    count_.reset();
    PercentGauge::dispose();
}

}  // namespace korvelo
