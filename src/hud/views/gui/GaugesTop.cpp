/*
 * Builds the pause button and gauges as children of content_, and lets three groups arrange them
 * in rows worked out on a width of 960. The bar's scale then fits that design to the stage.
 * invalidate measures the groups again before placing them, while a stage resize only places and
 * scales. The transitions move content_ vertically, which leaves the rows' x positions alone.
 */
#include "hud/views/gui/GaugesTop.hpp"

#include "hud/events/GaugeEvent.hpp"
#include "runtime/display/Stage.hpp"

namespace korvelo {

GaugesTop::GaugesTop(ClipPack pack) : HudBar(std::move(pack)) {}

void GaugesTop::initDisplayList() {
    makeContent();
    pauseClip_ = pack_->create("McBtnPause");
    // pause_ is a control around pauseClip_: the clip is what gets displayed and grouped, and the
    // control is disposed separately.
    pause_ = AbstractButton::create(pauseClip_, "btnPause");
    score_ = GaugeScoreXP::create(pack_);
    taskLabel_ = GaugeTaskLabel::create(pack_);
    taskTransfer_ = GaugeTaskTransfer::create(pack_);
    time_ = GaugeTime::create(pack_);
    customer_ = GaugeCustomer::create(pack_);
    cleanliness_ = GaugeCleanliness::create(pack_);
    interaction_ = GaugeInteraction::create(pack_);
    for (const std::shared_ptr<rt::DisplayObject>& g :
         {std::shared_ptr<rt::DisplayObject>(pauseClip_), std::shared_ptr<rt::DisplayObject>(score_),
          std::shared_ptr<rt::DisplayObject>(taskLabel_), std::shared_ptr<rt::DisplayObject>(taskTransfer_),
          std::shared_ptr<rt::DisplayObject>(time_), std::shared_ptr<rt::DisplayObject>(customer_),
          std::shared_ptr<rt::DisplayObject>(cleanliness_), std::shared_ptr<rt::DisplayObject>(interaction_)})
        content_->addChild(g);

    // A change of the request count re-lays the right row, which still ends at 960.
    std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
    interaction_->addEventListener(
        GaugeEvent::STATE_CHANGED,
        [this, weak](rt::Event&) {
            // right_ is null once the bar is disposed, so a late event stops here.
            if (!weak.lock() || !right_) return;
            right_->invalidate();
            // The row grows to the left: at 300 wide it starts at 660, at 340 it starts at 620.
            right_->setX(DESIGN_WIDTH - right_->width());
        },
        {.guard = weak.lock()});

    left_ = std::make_shared<HGroupControl>();
    centre_ = std::make_shared<HGroupControl>();
    right_ = std::make_shared<HGroupControl>();
    left_->addItems({pauseClip_, score_, taskLabel_, taskTransfer_});
    centre_->addItems({time_});
    right_->addItems({interaction_, cleanliness_, customer_});
    // invalidate and reset do nothing until this is set.
    setUp_ = true;
    invalidate();
    reset(true);
}

void GaugesTop::invalidate() {
    if (!setUp_) return;
    // The groups come first because layout reads their widths.
    left_->invalidate();
    centre_->invalidate();
    right_->invalidate();
    layout();
}

void GaugesTop::layout() {
    if (!setUp_) return;
    left_->setX(0);
    // A clock 160 wide starts at (960 - 160) × 0.5 = 400.
    centre_->setX((DESIGN_WIDTH - centre_->width()) * 0.5);
    right_->setX(DESIGN_WIDTH - right_->width());
    // Without a stage the bar keeps the scale it has.
    if (auto* s = stage()) setScale(s->stageWidth() / DESIGN_WIDTH);
    setX(0);
}

std::shared_ptr<rt::Tween> GaugesTop::transitionIn() {
    // A finished transitionOut leaves the bar hidden, so it is shown here, at the call. The
    // content is put above the edge in the same call and waits there until the tween is played.
    setVisible(true);
    return slide(-content_->height(), 0, [](HudBar& bar) { bar.takeInput(true); });
}

std::shared_ptr<rt::Tween> GaugesTop::transitionOut() {
    // By the bar's height on the screen: above scale 1 more than the content's own.
    const double onScreen = height();
    // Hiding waits for the end of the tween; done sooner, the slide would not be seen.
    return slide(0, -onScreen, [](HudBar& bar) {
        bar.takeInput(false);
        bar.setVisible(false);
    });
}

void GaugesTop::reset(bool hide) {
    if (!setUp_) return;
    if (hide) transitionOut()->complete(true);
    score_->setScoreAnim(0);
    score_->setStar(0);
    score_->setValue(0);
    taskLabel_->setCount(0);
    taskTransfer_->setCount(0);
    customer_->setValue(0);
    cleanliness_->setValue(0);
    time_->setValue(0);
    time_->hideCountdown();
    // Undoes the hiding that a finished transitionOut leaves behind. With `hide` the content still
    // stands above the edge, ready for transitionIn.
    setVisible(true);
}

void GaugesTop::dispose() {
    // There is no button if the bar is disposed before set-up or a second time.
    if (pause_) pause_->dispose();
    pause_.reset();
    left_.reset();
    centre_.reset();
    right_.reset();
    HudBar::dispose();
}

}  // namespace korvelo
