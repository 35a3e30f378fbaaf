/*
 * Carries the steps that the group builders share. Both directions go through build, which leaves
 * masks, timing and registered timelines to GroupTimelines and calls back into the subclass's
 * collect for the children of a single bit.
 */
#include "scene/helpers/animation/GroupAnim.hpp"

#include "scene/models/layout/BaseModel.hpp"

namespace korvelo::scene {

GroupAnim::GroupAnim(std::string kind, GroupTimelines::Combine combine, GroupTimelines::PlacingOf placing)
    : groups_(std::make_shared<GroupTimelines>(std::move(kind), combine, placing)) {}

std::shared_ptr<rt::Timeline> GroupAnim::transitionIn(unsigned group, std::optional<AnimTiming> timing, int cell,
                                                      bool kill, bool skipExist, bool defaultPositon) {
    return build(true, group, timing, cell, kill, skipExist, defaultPositon);
}

std::shared_ptr<rt::Timeline> GroupAnim::transitionOut(unsigned group, std::optional<AnimTiming> timing, int cell,
                                                       bool kill, bool skipExist, bool defaultPositon) {
    return build(false, group, timing, cell, kill, skipExist, defaultPositon);
}

std::shared_ptr<rt::Timeline> GroupAnim::build(bool in, unsigned group, const std::optional<AnimTiming>& timing,
                                               int cell, bool kill, bool skipExist, bool defaultPositon) {
    if (!model()) return nullptr;
    // The callback captures this call's locals by reference, and Build refers to the timing it is
    // given, so collect must not keep either beyond the call.
    return groups_->build(in, group, timing, kill, skipExist, [&](unsigned bit, const AnimTiming& t) {
        return collect(Build{in, bit, t, cell, kill, defaultPositon});
    });
}

void GroupAnim::kill() {
    groups_->stopAll();
    killChildren();
    // Set last, so "none" replaces any state left by the stops above.
    groups_->setState(AnimTiming::TRANSITION_NONE);
}

void GroupAnim::dispose() {
    rt::Tween::killTweensOf(rt::TweenTarget::untracked(this));
    // modelView reads through the model, so this has to come before forgetModel; afterwards
    // model() is null and further builds return null.
    if (auto view = modelView()) rt::Tween::killTweensOf(rt::TweenTarget(view));
    groups_->stopAll();
    forgetModel();
}

}  // namespace korvelo::scene
