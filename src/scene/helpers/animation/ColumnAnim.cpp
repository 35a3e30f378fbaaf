/*
 * Builds a column's transition for one group bit from its layers' own tweens. The base calls
 * collect, which filters the layers by group and state, asks each remaining animator for a held
 * tween, hooks the sound effect to its start and returns the tweens in model order for the group's
 * timeline to place. Stopping works at two depths: killGroup touches the column's timelines alone,
 * while killChildren passes the kill on to the layers' animators.
 */
#include "scene/helpers/animation/ColumnAnim.hpp"

#include "media/sound/SoundController.hpp"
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
    // A layer with group id 4 passes for bit 4 and is left out for bits 2 and 8.
    if ((bit & anim.groupId()) == 0) return false;
    const std::string& state = anim.state();
    // Leaving out layers already in or on their way keeps a repeated build from starting them
    // again; a layer in "STATE_IN_C" is passed over here but can still be chosen for out.
    if (in) return state != AnimTiming::IN_COMPLETE && state != AnimTiming::IN_PROGRESS && anim.hasAnimIn();
    return state != AnimTiming::OUT_COMPLETE && state != AnimTiming::OUT_PROGRESS && anim.hasAnimOut();
}

}  // namespace

ColumnAnim::ColumnAnim(const std::shared_ptr<BaseColumn>& column)
    : GroupAnim("column", GroupTimelines::Combine::Together, &layersPlacing), column_(column) {}

std::shared_ptr<BaseModel> ColumnAnim::model() const { return column_.lock(); }

std::shared_ptr<rt::DisplayObject> ColumnAnim::modelView() const {
    auto c = column_.lock();
    return c ? c->view() : nullptr;
}

std::vector<std::shared_ptr<rt::Animation>> ColumnAnim::collect(const Build& b) {
    std::vector<std::shared_ptr<rt::Animation>> moving;
    const auto layers = column_.lock()->layers();
    for (const auto& layer : layers) {
        auto view = layer->view();
        auto anim = view ? view->animation() : nullptr;
        if (!anim || !selected(*anim, b.bit, b.in)) continue;
        // Held until placed, so that a transition with no length acts when
        // the group's timeline reaches it, not when the build is made.
        auto tween = anim->heldTransition(b.in, b.defaultPositon);
        if (!tween) continue;
        tween->play();
        // The callback is stored in the tween itself, so a shared pointer in it would form a cycle
        // and keep the tween alive.
        std::weak_ptr<rt::Tween> weak = tween;
        // The effect name is copied now, so changing the layer's field later does not alter this
        // tween's sound.
        tween->setOnStart([weak, effect = b.in ? anim->animInFx : anim->animOutFx] {
            if (auto t = weak.lock()) t->setOnStart(nullptr);
            SoundController::fx(effect);
        });
        moving.push_back(std::move(tween));
    }
    return moving;
}

void ColumnAnim::killGroup(unsigned group, bool in, bool out) { groups().stopGroup(group, in, out); }

void ColumnAnim::killChildren() {
    if (auto c = column_.lock())
        for (const auto& layer : c->layers())
            if (auto view = layer->view(); view && view->animation()) view->animation()->kill();
}

}  // namespace korvelo::scene
