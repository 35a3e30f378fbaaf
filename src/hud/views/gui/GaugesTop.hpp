#pragma once
// The top bar of a level: the pause button and the seven level gauges in
// three rows on a design 960 wide, scaled to the stage's width. Left: pause,
// score and experience, labeling task, transfer task (from x 0); centre: the
// clock; right: waiting requests, tidiness, service level (ending at 960).
// The bar holds no game logic; the level flow feeds the gauges.
//
// The transitions move a content container that holds every child; each
// read of one stops whatever moved the content before and returns a new
// paused 0.35 s tween, which the caller plays.

#include <memory>

#include "hud/views/gui/HudBar.hpp"
#include "hud/views/gui/gauges/GaugeBar.hpp"
#include "hud/views/gui/gauges/GaugeInteraction.hpp"
#include "hud/views/gui/gauges/GaugeScoreXP.hpp"
#include "hud/views/gui/gauges/GaugeTask.hpp"
#include "hud/views/gui/gauges/GaugeTime.hpp"
#include "kit/ui/controlers/AbstractButton.hpp"
#include "kit/ui/controlers/GroupControl.hpp"

namespace korvelo {

class GaugesTop : public HudBar {
public:
    explicit GaugesTop(ClipPack pack);

    /// After set-up only: with `hide` the content is put above the screen at
    /// once, without pointer input; the gauges go to 0 and the countdown
    /// away; the bar is visible again.
    void reset(bool hide = true);
    /// Lays the three rows out again (after a gauge was shown or hidden) and
    /// scales the bar to the stage's width.
    void invalidate();
    /// Slides the content in from above; the bar takes pointer input at the end.
    std::shared_ptr<rt::Tween> transitionIn();
    /// Slides the content up by the bar's height on the screen; the bar is
    /// hidden and takes no pointer input at the end.
    std::shared_ptr<rt::Tween> transitionOut();

    [[nodiscard]] const std::shared_ptr<AbstractButton>& btnPause() const { return pause_; }
    [[nodiscard]] const std::shared_ptr<GaugeScoreXP>& gaugeScoreXP() const { return score_; }
    [[nodiscard]] const std::shared_ptr<GaugeTaskLabel>& gaugeTaskLabel() const { return taskLabel_; }
    [[nodiscard]] const std::shared_ptr<GaugeTaskTransfer>& gaugeTaskTransfer() const { return taskTransfer_; }
    [[nodiscard]] const std::shared_ptr<GaugeTime>& gaugeTime() const { return time_; }
    [[nodiscard]] const std::shared_ptr<GaugeCustomer>& gaugeCustomer() const { return customer_; }
    [[nodiscard]] const std::shared_ptr<GaugeCleanliness>& gaugeCleanliness() const { return cleanliness_; }
    [[nodiscard]] const std::shared_ptr<GaugeInteraction>& gaugeInteraction() const { return interaction_; }
    void dispose() override;

protected:
    void initDisplayList() override;
    void stageResized() override { layout(); }

private:
    void layout();

    std::shared_ptr<rt::MovieClip> pauseClip_;
    std::shared_ptr<AbstractButton> pause_;
    std::shared_ptr<GaugeScoreXP> score_;
    std::shared_ptr<GaugeTaskLabel> taskLabel_;
    std::shared_ptr<GaugeTaskTransfer> taskTransfer_;
    std::shared_ptr<GaugeTime> time_;
    std::shared_ptr<GaugeCustomer> customer_;
    std::shared_ptr<GaugeCleanliness> cleanliness_;
    std::shared_ptr<GaugeInteraction> interaction_;
    std::shared_ptr<HGroupControl> left_, centre_, right_;
};

}  // namespace korvelo
