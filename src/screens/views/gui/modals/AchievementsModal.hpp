#pragma once
// The achievement badge on the symbol McModalAchievement: a 175-frame
// animation drawn around the symbol's origin, with the avatar clip `mcAvatar`
// that has one frame label per achievement code.
//
// The timeline plays from frame 1 as soon as the badge exists, on the clip
// clock, which no pause holds; the script of its last frame (registered
// here) stops it and raises a plain "complete" on the badge, which the badge
// hears from its init on and answers by playing its out-transition. It
// departs from the pattern in its transitions: in, its scale grows to 2 in
// 0.55 s from whatever scale it has at the tween's first step (the modal
// manager's fit scale); out, its scale goes to 1 in 0.35 s, running from the
// moment the tween is made. It raises its events whether or not anyone
// listens, and "modalKilled" when disposed. The opener places its origin at
// the stage's centre and writes `achievementId`.

#include <string>

#include "screens/views/gui/modals/BaseModal.hpp"

namespace korvelo::screens {

class AchievementsModal : public BaseModal {
public:
    static constexpr const char* SYMBOL = "McModalAchievement";
    static constexpr Pattern PATTERN{.alwaysRaise = true, .raisesKilled = true};
    static constexpr int LAST_FRAME = 175;
    static constexpr const char* COMPLETE = "complete";
    static constexpr double GROW_SECONDS = 0.55;
    static constexpr double GROWN_SCALE = 2;
    static constexpr double SHRINK_SECONDS = 0.35;
    static constexpr double SHRUNK_SCALE = 1;

    AchievementsModal();

    [[nodiscard]] const std::string& achievementId() const { return achievementId_; }
    /// Shows the code's avatar at once (once init has run).
    void setAchievementId(const std::string& code);

protected:
    void initDisplayList() override;
    void refresh() override;
    std::shared_ptr<rt::Animation> makeIn() override;
    std::shared_ptr<rt::Animation> makeOut() override;

private:
    std::shared_ptr<rt::Animation> scaleTo(double scale, double seconds, bool paused, bool in);
    std::string achievementId_;
};

}  // namespace korvelo::screens
