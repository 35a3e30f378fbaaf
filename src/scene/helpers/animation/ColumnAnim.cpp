#include "scene/helpers/animation/ColumnAnim.hpp"

#include "media/sound/SoundController.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/views/LayerView.hpp"

namespace korvelo::scene {

namespace {

GroupTimelines::Placing layersPlacing(const AnimTiming& t) { return {t._layersStagger, t._layersAlign, t._layersReverse}; }

/// Whether a layer moves in a build of `bit` in that direction.
bool selected(const LayerAnim& anim, unsigned bit, bool in) {
    if ((bit & anim.groupId()) == 0) return false;
    const std::string& state = anim.state();
    if (in) return state != AnimTiming::IN_COMPLETE && state != AnimTiming::IN_PROGRESS && anim.hasAnimIn();
    return state != AnimTiming::OUT_COMPLETE && state != AnimTiming::OUT_PROGRESS && anim.hasAnimOut();
}

}  // namespace

ColumnAnim::ColumnAnim(const std::shared_ptr<BaseColumn>& column)
    : column_(column),
      groups_(std::make_shared<GroupTimelines>("column", GroupTimelines::Combine::Together, &layersPlacing)) {}

std::shared_ptr<BaseModel> ColumnAnim::model() const { return column_.lock(); }

std::shared_ptr<rt::Timeline> ColumnAnim::transitionIn(unsigned group, std::optional<AnimTiming> timing, int,
                                                       bool kill, bool skipExist, bool defaultPositon) {
    return build(true, group, timing, kill, skipExist, defaultPositon);
}

std::shared_ptr<rt::Timeline> ColumnAnim::transitionOut(unsigned group, std::optional<AnimTiming> timing, int,
                                                        bool kill, bool skipExist, bool defaultPositon) {
    return build(false, group, timing, kill, skipExist, defaultPositon);
}

std::shared_ptr<rt::Timeline> ColumnAnim::build(bool in, unsigned group, const std::optional<AnimTiming>& timing,
                                                bool kill, bool skipExist, bool defaultPositon) {
    auto column = column_.lock();
    if (!column) return nullptr;
    return groups_->build(in, group, timing, kill, skipExist, [&](unsigned bit, const AnimTiming&) {
        std::vector<std::shared_ptr<rt::Animation>> moving;
        const auto layers = column->layers();
        for (const auto& layer : layers) {
            auto view = layer->view();
            auto anim = view ? view->animation() : nullptr;
            if (!anim || !selected(*anim, bit, in)) continue;
            auto tween = in ? anim->transitionIn(nullptr, defaultPositon) : anim->transitonOut(nullptr, defaultPositon);
            if (!tween) continue;
            tween->play();
            std::weak_ptr<rt::Tween> weak = tween;
            tween->setOnStart([weak, effect = in ? anim->animInFx : anim->animOutFx] {
                if (auto t = weak.lock()) t->setOnStart(nullptr);
                SoundController::fx(effect);
            });
            moving.push_back(std::move(tween));
        }
        return moving;
    });
}

void ColumnAnim::killGroup(unsigned group, bool in, bool out) { groups_->stopGroup(group, in, out); }

void ColumnAnim::kill() {
    groups_->stopAll();
    if (auto column = column_.lock())
        for (const auto& layer : column->layers())
            if (auto view = layer->view(); view && view->animation()) view->animation()->kill();
    groups_->setState(AnimTiming::TRANSITION_NONE);
}

void ColumnAnim::dispose() {
    if (auto self = weak_from_this().lock()) rt::Tween::killTweensOf(rt::TweenTarget(self));
    if (auto column = column_.lock())
        if (auto view = column->view()) rt::Tween::killTweensOf(rt::TweenTarget(view));
    groups_->stopAll();
    column_.reset();
}

}  // namespace korvelo::scene
