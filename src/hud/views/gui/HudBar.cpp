/*
 * Moves content_ instead of the bar itself, which leaves the bar's own position and scale to the
 * layout of the derived bars. makeContent has to run before slide.
 */
#include "hud/views/gui/HudBar.hpp"

namespace korvelo {

void HudBar::makeContent() {
    content_ = std::make_shared<rt::Sprite>();
    addChild(content_);
}

std::shared_ptr<rt::Tween> HudBar::slide(double from, double to, std::function<void(HudBar&)> atEnd) {
    content_->setY(from);
    rt::Tween::killTweensOf(content_);
    // Held weakly, so that a tween not yet finished does not keep the bar alive; atEnd is skipped
    // once it has gone.
    std::weak_ptr<HudBar> weak = std::static_pointer_cast<HudBar>(self());
    return rt::Tween::to(content_, SLIDE_SECONDS, rt::Object{{"y", to}},
                         {.paused = true, .onComplete = [weak, atEnd = std::move(atEnd)] {
                              if (auto bar = weak.lock()) atEnd(*bar);
                          }});
}

void HudBar::takeInput(bool on) {
    setMouseEnabled(on);
    setMouseChildren(on);
}

void HudBar::dispose() {
    setUp_ = false;  // a disposed bar no longer follows the stage
    if (content_) rt::Tween::killTweensOf(content_);
    ACSprite::dispose();
}

}  // namespace korvelo
