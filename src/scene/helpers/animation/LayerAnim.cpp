/*
 * Connects the named transitions of a layer's record to tweens and follows their progress in a
 * state string. The layer is held weakly and the view is looked up through it on every access, so
 * without either one the getters give 0, false or null and the setters do nothing. Both public
 * transitions and the held form go through build, which reads the record afresh, makes the tween
 * and hooks its completion to the state. Instances must be owned by a shared_ptr, since handlers
 * and kill obtain references to the object itself.
 */
#include "scene/helpers/animation/LayerAnim.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/Trace.hpp"
#include "scene/helpers/animation/AnimGenerator.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/views/LayerView.hpp"

namespace korvelo::scene {

namespace {

// The group number is rounded, raised by one and used as a bit position from 0 to 31. Group 0, or
// a layer without data, gives bit 2; group 3 gives 16; group -1 gives 1. Everything below -1
// shares bit 1, and everything above 30 shares the top bit.
unsigned groupBit(const std::shared_ptr<BaseLayer>& layer) {
    const double group = layer && layer->data() ? layer->data()->animGroup : 0;
    const double exponent = std::clamp(std::round(group) + 1, 0.0, 31.0);
    return 1u << static_cast<unsigned>(exponent);
}

bool names(const std::string& transition) { return !transition.empty() && transition != AnimTiming::TRANSITION_NONE; }

}  // namespace

LayerAnim::LayerAnim(Key, const std::shared_ptr<BaseLayer>& layer)
    : layer_(layer), groupId_(groupBit(layer)), state_(AnimTiming::TRANSITION_NONE) {
    // Copied once, whereas build reads the record on each call. A later change of animIn therefore
    // alters the transition but not animInFx.
    if (layer && layer->data()) {
        animInFx = layer->data()->animIn;
        animOutFx = layer->data()->animOut;
    }
}

std::shared_ptr<LayerAnim> LayerAnim::create(const std::shared_ptr<BaseLayer>& layer) {
    AnimGenerator::defineTweenProperties();
    auto anim = std::make_shared<LayerAnim>(Key{}, layer);
    // The parameters need a shared pointer to the animator as their target, which does not exist
    // yet inside the constructor.
    anim->inParams_.setTarget(anim);
    anim->outParams_.setTarget(anim);
    return anim;
}

std::shared_ptr<LayerView> LayerAnim::view() const {
    auto layer = layer_.lock();
    return layer ? layer->view() : nullptr;
}

std::shared_ptr<PhiLayout> LayerAnim::layout() const {
    auto v = view();
    return v ? v->coordinate() : nullptr;
}

double LayerAnim::animWidth() const {
    auto v = view();
    return v ? v->width() : 0;
}

double LayerAnim::animHeight() const {
    auto v = view();
    return v ? v->height() : 0;
}

double LayerAnim::animX() const {
    auto v = view();
    return v ? v->x() : 0;
}

void LayerAnim::setAnimX(double x) {
    if (auto v = view()) v->setX(x);
}

double LayerAnim::animY() const {
    auto v = view();
    return v ? v->y() : 0;
}

void LayerAnim::setAnimY(double y) {
    if (auto v = view()) v->setY(y);
}

double LayerAnim::animRotation() const {
    auto v = view();
    return v ? v->rotation() : 0;
}

void LayerAnim::setAnimRotation(double radians) {
    if (auto v = view()) v->setRotation(radians);
}

bool LayerAnim::touchable() const {
    auto v = view();
    return v && v->touchable();
}

void LayerAnim::setTouchable(bool touchable) {
    if (auto v = view()) v->setTouchable(touchable);
}

double LayerAnim::show() const {
    auto v = view();
    return v && v->visible() ? 1 : 0;
}

void LayerAnim::setShow(double show) {
    // A tween of show from 0 to 1 makes the view visible at its first value above 0, and one from
    // 1 to 0 hides it only on reaching exactly 0.
    if (auto v = view()) v->setVisible(show != 0);
}

bool LayerAnim::hasAnimIn() const {
    auto layer = layer_.lock();
    return layer && layer->data() && names(layer->data()->animIn);
}

bool LayerAnim::hasAnimOut() const {
    auto layer = layer_.lock();
    return layer && layer->data() && names(layer->data()->animOut);
}

std::shared_ptr<rt::Tween> LayerAnim::transitionIn(const AnimParams* params, bool defaultPositon) {
    return build(true, params, defaultPositon);
}

std::shared_ptr<rt::Tween> LayerAnim::transitonOut(const AnimParams* params, bool defaultPositon) {
    return build(false, params, defaultPositon);
}

std::shared_ptr<rt::Tween> LayerAnim::heldTransition(bool in, bool defaultPositon) {
    // The pause is set on a local copy, so a later transitionIn or transitonOut using the
    // animator's own parameters is not held too.
    AnimParams held = in ? inParams_ : outParams_;
    held.setPaused(true);
    return build(in, &held, defaultPositon);
}

std::shared_ptr<rt::Tween> LayerAnim::build(bool in, const AnimParams* params, bool defaultPositon) {
    auto layer = layer_.lock();
    if (!layer || !layer->data()) return nullptr;
    std::string name = in ? layer->data()->animIn : layer->data()->animOut;
    if (name.empty()) name = in ? "emptyIn" : "emptyOut";
    const AnimGenerator::Function function = AnimGenerator::GetAnim(name);
    if (!function) {
        rt::trace("LayerAnim", layer->data()->layerName + ":", "no transition named", "'" + name + "'");
        return nullptr;
    }
    auto tween = function(params ? *params : (in ? inParams_ : outParams_), defaultPositon);
    if (!tween) return nullptr;

    const char* done = in ? AnimTiming::IN_COMPLETE : AnimTiming::OUT_COMPLETE;
    // Both conditions matter: a held zero-duration tween has no length either but has not run yet,
    // so it goes on to receive the handlers and the in-progress state.
    if (tween->duration() <= 0 && tween->progress() >= 1) {
        // Zero-duration transitions are over by the time they are returned.
        state_ = done;
        return tween;
    }
    state_ = in ? AnimTiming::IN_PROGRESS : AnimTiming::OUT_PROGRESS;
    // The handlers live in the tween, so a strong reference to it there would keep it alive
    // through itself.
    std::weak_ptr<rt::Tween> weak = tween;
    tween->setOnStart([weak] {
        if (auto t = weak.lock()) t->setOnStart(nullptr);
    });
    tween->setOnComplete([self = weak_from_this(), weak, done] {
        if (auto t = weak.lock()) {
            t->setOnStart(nullptr);
            t->setOnComplete(nullptr);
        }
        if (auto anim = self.lock()) anim->state_ = done;
    });
    return tween;
}

void LayerAnim::kill() {
    // Tweens may target the animator, through properties such as animX, or the view directly, so
    // both targets are cleared. shared_from_this throws once the last owner is gone, so this must
    // not be called from a destructor.
    rt::Tween::killTweensOf(rt::TweenTarget(shared_from_this()));
    if (auto v = view()) rt::Tween::killTweensOf(rt::TweenTarget(v));
    state_ = AnimTiming::TRANSITION_NONE;
}

void LayerAnim::dispose() {
    // Must come before the layer is released, because kill finds the view through it. Afterwards
    // build returns null and groupId keeps its value.
    kill();
    layer_.reset();
    inParams_ = AnimParams();
    outParams_ = AnimParams();
}

}  // namespace korvelo::scene
