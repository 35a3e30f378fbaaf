#pragma once
// The bottom bar of a level, anchored to the bottom edge of the stage and
// scaled to its width: the carried-garment queue, the answer-option host,
// the smile and energy gauge, and the challenge question above the instant
// warning (a column overlapping them by 60). Everything stands above the
// bar's origin, in the content container that the transitions move by
// 400 × min(stage width / 960, stage height / 540) of its units.

#include <memory>

#include "hud/views/gui/DialogueOptions.hpp"
#include "hud/views/gui/GaugeInventoryQue.hpp"
#include "hud/views/gui/dialogue/DialoguePanel.hpp"
#include "hud/views/gui/gauges/GaugeSmile.hpp"
#include "hud/views/gui/HudBar.hpp"
#include "kit/ui/controlers/GroupControl.hpp"

namespace korvelo {

class GaugesBottom : public HudBar {
public:
    static constexpr double DESIGN_HEIGHT = 540, SLIDE = 400;
    static constexpr double CONTENT_X = 10, COLUMN_GAP = -60;

    explicit GaugesBottom(ClipPack pack);

    /// After set-up only: with `hide` the content is put below the screen at
    /// once; the queue is cleared, the options, question and warning hidden
    /// and the smile gauge reset.
    void reset(bool hide = true);
    /// Slides the content up into view; the bar takes pointer input at the end.
    std::shared_ptr<rt::Tween> transitionIn();
    /// Slides the content down out of view; no pointer input at the end. The
    /// bar stays visible.
    std::shared_ptr<rt::Tween> transitionOut();
    /// How far the transitions move the content, in its units.
    [[nodiscard]] double slideDistance() const;

    [[nodiscard]] const std::shared_ptr<GaugeInventoryQue>& gaugeInventoryQue() const { return que_; }
    [[nodiscard]] const std::shared_ptr<GaugeSmile>& gaugeSmile() const { return smile_; }
    [[nodiscard]] const std::shared_ptr<DialogueOptions>& dialogueOptions() const { return options_; }
    [[nodiscard]] const std::shared_ptr<ChallangeQuestion>& chalangeQuestion() const { return question_; }
    [[nodiscard]] const std::shared_ptr<InstantWarning>& instantWaring() const { return warning_; }

    void dispose() override;

protected:
    void initDisplayList() override;
    void stageResized() override { layout(); }

private:
    void layout();

    std::shared_ptr<GaugeInventoryQue> que_;
    std::shared_ptr<DialogueOptions> options_;
    std::shared_ptr<GaugeSmile> smile_;
    std::shared_ptr<ChallangeQuestion> question_;
    std::shared_ptr<InstantWarning> warning_;
    std::shared_ptr<VGroupControl> column_;
};

}  // namespace korvelo
