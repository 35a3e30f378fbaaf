/*
 * Plays a badge that closes itself: the script on the last frame stops the clip and raises
 * COMPLETE, and the listener added at init answers with the out-transition. Both transitions are
 * scale tweens from one helper, which end in the base's opened or closed.
 */
#include "screens/views/gui/modals/AchievementsModal.hpp"

#include "runtime/Trace.hpp"

namespace korvelo::screens {

AchievementsModal::AchievementsModal() : BaseModal(PATTERN) {
    addFrameScript(LAST_FRAME, [this] {
        stop();
        dispatch(COMPLETE);
    });
}

void AchievementsModal::setAchievementId(const std::string& code) {
    achievementId_ = code;
    // Before init the code is only stored, and the refresh that ends init picks it up.
    if (isInitialised()) refresh();
}

void AchievementsModal::initDisplayList() {
    addEventListener(COMPLETE, [this](rt::Event&) { (void)transitonOut(); });
}

void AchievementsModal::refresh() {
    auto avatar = childAs<rt::MovieClip>("mcAvatar");
    if (!avatar) return;
    // Goes back to frame 1 first, so an empty or unknown code does not leave the previous avatar
    // showing.
    avatar->gotoAndStop(1);
    if (achievementId_.empty()) return;
    if (avatar->hasLabel(achievementId_)) avatar->gotoAndStop(achievementId_);
    else rt::trace("AchievementsModal: no avatar for", achievementId_);
}

std::shared_ptr<rt::Animation> AchievementsModal::makeIn() {
    return scaleTo(GROWN_SCALE, GROW_SECONDS, true, true);
}

std::shared_ptr<rt::Animation> AchievementsModal::makeOut() {
    return scaleTo(SHRUNK_SCALE, SHRINK_SECONDS, false, false);
}

std::shared_ptr<rt::Animation> AchievementsModal::scaleTo(double scale, double seconds, bool paused, bool in) {
    auto self = std::static_pointer_cast<AchievementsModal>(this->self());
    // Drops a running scale tween, so growing and shrinking do not both write the scale if the
    // timeline ends early.
    rt::Tween::killTweensOf(self);
    std::weak_ptr<AchievementsModal> weak = self;
    // to() reads the start scale at the tween's first step.
    return rt::Tween::to(self, seconds, {{"scaleX", scale}, {"scaleY", scale}},
                         {.paused = paused, .onComplete = [weak, in] {
                              if (auto p = weak.lock()) in ? p->opened() : p->closed();
                          }});
}

}  // namespace korvelo::screens
