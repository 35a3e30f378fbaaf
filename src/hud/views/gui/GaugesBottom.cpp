/*
 * Builds the bottom bar's views once and stands them on negative y, so that placing the bar's
 * origin at the stage's lower edge brings them all into view above it. layout runs at set-up and
 * again on each stage resize, while the transitions move only content_, so the two do not disturb
 * each other vertically.
 */
#include "hud/views/gui/GaugesBottom.hpp"

#include <algorithm>

#include "runtime/display/Stage.hpp"

namespace korvelo {

GaugesBottom::GaugesBottom(ClipPack pack) : HudBar(std::move(pack)) {}

void GaugesBottom::initDisplayList() {
    makeContent();
    que_ = std::make_shared<GaugeInventoryQue>(pack_);
    options_ = std::make_shared<DialogueOptions>(pack_);
    smile_ = GaugeSmile::create(pack_);
    column_ = std::make_shared<VGroupControl>();
    warning_ = InstantWarning::create(pack_);
    question_ = ChallangeQuestion::create(pack_);
    // The column only arranges the two panels; they are added to content_ themselves, like the
    // other views.
    column_->addItems({question_, warning_});
    column_->setGap(COLUMN_GAP);
    column_->setPaddingBottom(0);
    for (const std::shared_ptr<rt::DisplayObject>& v :
         {std::shared_ptr<rt::DisplayObject>(que_), std::shared_ptr<rt::DisplayObject>(options_),
          std::shared_ptr<rt::DisplayObject>(smile_), std::shared_ptr<rt::DisplayObject>(question_),
          std::shared_ptr<rt::DisplayObject>(warning_)})
        content_->addChild(v);
    // Must be set before the next two calls, which return at once without it.
    setUp_ = true;
    layout();
    reset(true);
}

double GaugesBottom::slideDistance() const {
    auto* s = stage();
    if (!s) return SLIDE;
    // A 1920 × 1080 stage gives 400 × min(2, 2) = 800, and 1280 × 540 gives 400 × 1 = 400.
    return SLIDE * std::min(s->stageWidth() / DESIGN_WIDTH, s->stageHeight() / DESIGN_HEIGHT);
}

void GaugesBottom::layout() {
    if (!setUp_) return;
    column_->setGap(COLUMN_GAP);
    // Centred on a width of 940: options 500 wide start at x 220. Negative y puts the lower edge
    // on the origin.
    options_->setPosition((940 - options_->width()) * 0.5, -options_->height());
    column_->setX(0);
    column_->setY(-column_->height());
    que_->setPosition(0, -que_->height());
    smile_->setPosition((940 - smile_->width()) * 0.5 + 29, -smile_->height() - 5);
    auto* s = stage();
    if (s) setScale(s->stageWidth() / DESIGN_WIDTH);
    content_->setX(CONTENT_X);
    setPosition(0, s ? s->stageHeight() : 0);
}

std::shared_ptr<rt::Tween> GaugesBottom::transitionIn() {
    return slide(slideDistance(), 0, [](HudBar& bar) { bar.takeInput(true); });
}

std::shared_ptr<rt::Tween> GaugesBottom::transitionOut() {
    return slide(0, slideDistance(), [](HudBar& bar) { bar.takeInput(false); });
}

void GaugesBottom::reset(bool hide) {
    if (!setUp_) return;
    // The slide is made paused and taken straight to its end, so nothing is seen moving.
    if (hide) transitionOut()->complete(false);
    que_->clear();
    options_->hide();
    question_->hide();
    warning_->hide();
    smile_->reset();
}

void GaugesBottom::dispose() {
    // From here column_ is null; the base call clears setUp_, so a later layout returns before
    // reaching it.
    column_.reset();
    HudBar::dispose();
}

}  // namespace korvelo
