#pragma once
// Score and experience on McGaugeScoreXP: the experience within the current
// hundred as a bar and "%n", the full hundreds as stars (at most 99 shown),
// and the level's score, which counts up to each new target in 0.75 s from
// the number shown, rounded at every step.

#include "hud/views/gui/gauges/RangeGauge.hpp"

namespace korvelo {

class GaugeScoreXP : public PercentGauge {
public:
    static constexpr double COUNT_SECONDS = 0.75;

    static std::shared_ptr<GaugeScoreXP> create(const ClipPack& pack);

    [[nodiscard]] double star() const { return star_; }
    void setStar(double v);
    [[nodiscard]] double score() const { return score_; }
    /// A new target starts a count from the score shown; the same target
    /// changes nothing.
    void setScore(double v);
    /// The score shown.
    [[nodiscard]] double scoreAnim() const { return shown_; }
    /// Shows a score at once (a running count stops).
    void setScoreAnim(double v);
    /// "%" and the whole percent of the experience bar.
    [[nodiscard]] static std::string percentText(double fraction);
    void dispose() override;

    GaugeScoreXP() : PercentGauge(10) {}

protected:
    void redraw() override;

private:
    void show(double v);
    double star_ = 0, score_ = 0, shown_ = 0;
    std::shared_ptr<rt::Tween> count_;
};

}  // namespace korvelo
