#include "hud/views/gui/GaugesBottom.hpp"

#include <algorithm>

#include "runtime/display/Stage.hpp"

namespace korvelo {

GaugesBottom::GaugesBottom(ClipPack pack) : pack_(std::move(pack)) {}

void GaugesBottom::initDisplayList() {
    content_ = std::make_shared<rt::Sprite>();
    addChild(content_);
    que_ = std::make_shared<GaugeInventoryQue>(pack_);
    options_ = std::make_shared<DialogueOptions>(pack_);
    smile_ = GaugeSmile::create(pack_);
    column_ = std::make_shared<VGroupControl>();
    warning_ = InstantWarning::create(pack_);
    question_ = ChallangeQuestion::create(pack_);
    column_->addItems({question_, warning_});
    column_->setGap(COLUMN_GAP);
    column_->setPaddingBottom(0);
    for (const std::shared_ptr<rt::DisplayObject>& v :
         {std::shared_ptr<rt::DisplayObject>(que_), std::shared_ptr<rt::DisplayObject>(options_),
          std::shared_ptr<rt::DisplayObject>(smile_), std::shared_ptr<rt::DisplayObject>(question_),
          std::shared_ptr<rt::DisplayObject>(warning_)})
        content_->addChild(v);
    setUp_ = true;
    layout();
    reset(true);
}

double GaugesBottom::slideDistance() const {
    auto* s = stage();
    if (!s) return SLIDE;
    return SLIDE * std::min(s->stageWidth() / DESIGN_WIDTH, s->stageHeight() / DESIGN_HEIGHT);
}

void GaugesBottom::layout() {
    if (!setUp_) return;
    column_->setGap(COLUMN_GAP);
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

void GaugesBottom::takeInput(bool on) {
    setMouseEnabled(on);
    setMouseChildren(on);
}

std::shared_ptr<rt::Tween> GaugesBottom::transitionIn() {
    content_->setY(slideDistance());
    rt::Tween::killTweensOf(content_);
    std::weak_ptr<GaugesBottom> weak = std::static_pointer_cast<GaugesBottom>(self());
    in_ = rt::Tween::to(content_, SLIDE_SECONDS, rt::Object{{"y", 0.0}}, {.paused = true, .onComplete = [weak] {
                                                                              if (auto b = weak.lock()) b->takeInput(true);
                                                                          }});
    return in_;
}

std::shared_ptr<rt::Tween> GaugesBottom::transitionOut() {
    content_->setY(0);
    rt::Tween::killTweensOf(content_);
    std::weak_ptr<GaugesBottom> weak = std::static_pointer_cast<GaugesBottom>(self());
    out_ = rt::Tween::to(content_, SLIDE_SECONDS, rt::Object{{"y", slideDistance()}},
                         {.paused = true, .onComplete = [weak] {
                              if (auto b = weak.lock()) b->takeInput(false);
                          }});
    return out_;
}

void GaugesBottom::reset(bool hide) {
    if (!setUp_) return;
    if (hide) transitionOut()->complete(false);
    que_->clear();
    options_->hide();
    question_->hide();
    warning_->hide();
    smile_->reset();
}

void GaugesBottom::dispose() {
    setUp_ = false;  // a disposed bar no longer follows the stage
    if (content_) rt::Tween::killTweensOf(content_);
    column_.reset();
    ACSprite::dispose();
}

}  // namespace korvelo
