/*
 * Builds the named transitions of a layer as tweens on the IAnimative interface. GetAnim maps a
 * name to a function; the moving transitions pass their start and end values to moving, going
 * through fromRest when those depend on the resting place and size, while emptyIn and emptyOut set
 * visibility through empty. The tween properties are registered before a tween is made. A null
 * result is ordinary: it comes from a missing target and from "none", so callers must be ready for
 * it.
 */
#include "scene/helpers/animation/AnimGenerator.hpp"

#include <array>
#include <cmath>
#include <mutex>
#include <utility>

#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/interfaces/IAnimative.hpp"
#include "scene/models/utils/PhiLayout.hpp"

namespace korvelo::scene {

namespace {

constexpr double PI = 3.141592653589793;

/// Where the view rests and how big it is, read when a tween is built. The
/// layout puts a view at its placement's position cut to whole units, and
/// so do the transitions; a placement that gives no position leaves the view
/// where it stands.
struct Rest {
    double x, y, w, h;
};

Rest restOf(const IAnimative& target) {
    Rest r{target.animX(), target.animY(), target.animWidth(), target.animHeight()};
    if (auto placement = target.layout()) {
        const double ax = placement->absoluteX(), ay = placement->absoluteY();
        if (std::isfinite(ax)) r.x = std::floor(ax);
        if (std::isfinite(ay)) r.y = std::floor(ay);
    }
    return r;
}

/// A moving transition of the parameters' target: over `seconds` × time,
/// from `from` (with startAt) or from where the target stands, to `to`.
std::shared_ptr<rt::Tween> moving(const AnimParams& params, bool startAt, double seconds, rt::Ease ease,
                                  const rt::Object& from, const rt::Object& to) {
    auto target = params.target();
    if (!target) return nullptr;
    AnimGenerator::defineTweenProperties();
    rt::TweenOptions options;
    options.delay = params.delay();
    options.paused = params.paused();
    options.ease = params.easeOr(ease);
    options.overwrite = rt::Overwrite::Auto;
    const rt::TweenTarget handle(target);
    // The time parameter is a factor, not a length: a transition of 0.5 s with a time of 2 lasts 1
    // s.
    const double duration = seconds * params.time();
    // Without startAt the `from` values go unused and nothing is written on creation, so a layer
    // turned back halfway continues from where it is. With startAt the parameters decide whether
    // the start values show at once.
    if (!startAt) {
        options.immediateRender = false;
        return rt::Tween::to(handle, duration, to, std::move(options));
    }
    options.immediateRender = params.render();
    return rt::Tween::fromTo(handle, duration, from, to, std::move(options));
}

/// A moving transition whose values depend on the resting place and size.
template <class Values>
std::shared_ptr<rt::Tween> fromRest(const AnimParams& params, bool startAt, double seconds, rt::Ease ease,
                                    Values values) {
    // The target is needed here already, to measure it. The values are worked out once, so a
    // placement that changes later does not alter a tween already built.
    auto target = params.target();
    if (!target) return nullptr;
    const auto [from, to] = values(restOf(*target));
    return moving(params, startAt, seconds, ease, from, to);
}

using Ends = std::pair<rt::Object, rt::Object>;

/// "emptyIn" and "emptyOut": `show` taken out of every tween of the target,
/// then set at once; held instead when the parameters ask for a paused
/// tween, to take effect when it is played or its timeline reaches it.
std::shared_ptr<rt::Tween> empty(const AnimParams& params, double show) {
    auto target = params.target();
    if (!target) return nullptr;
    AnimGenerator::defineTweenProperties();
    const rt::TweenTarget handle(target);
    // A transition still running would otherwise go on writing `show` after this tween has set it.
    // Its other properties, such as position, are left to it.
    rt::Tween::killTweensOf(handle, {"show"});
    rt::TweenOptions options;
    options.overwrite = rt::Overwrite::Auto;
    options.paused = params.paused();
    // Only `show` changes, with no length; the parameters' delay and time play no part, and
    // position, rotation and touchable stay as they are.
    return rt::Tween::to(handle, 0, {{"show", show}}, std::move(options));
}

using T = AnimTiming;

}  // namespace

void AnimGenerator::defineTweenProperties() {
    static std::once_flag once;
    // Each builder may ask for the registration; the flag lets it happen once, even with several
    // threads.
    std::call_once(once, [] {
        // On the interface, for tweens that name an animator through it, and
        // on the layer animator itself.
        rt::TweenProperties::define<IAnimative>("animX", &IAnimative::animX, &IAnimative::setAnimX);
        rt::TweenProperties::define<IAnimative>("animY", &IAnimative::animY, &IAnimative::setAnimY);
        rt::TweenProperties::define<IAnimative>("animRotation", &IAnimative::animRotation,
                                                &IAnimative::setAnimRotation);
        rt::TweenProperties::define<IAnimative>("show", &IAnimative::show, &IAnimative::setShow);
        rt::TweenProperties::define<IAnimative>("touchable", &IAnimative::touchable, &IAnimative::setTouchable);
        rt::TweenProperties::define<LayerAnim>("animX", &LayerAnim::animX, &LayerAnim::setAnimX);
        rt::TweenProperties::define<LayerAnim>("animY", &LayerAnim::animY, &LayerAnim::setAnimY);
        rt::TweenProperties::define<LayerAnim>("animRotation", &LayerAnim::animRotation, &LayerAnim::setAnimRotation);
        rt::TweenProperties::define<LayerAnim>("show", &LayerAnim::show, &LayerAnim::setShow);
        rt::TweenProperties::define<LayerAnim>("touchable", &LayerAnim::touchable, &LayerAnim::setTouchable);
    });
}

// The match is exact, including case. An unknown name gives a null function, whereas "none" gives
// a function that returns a null tween, so the two can be told apart. The array size must grow
// with the list, or an added entry does not compile.
AnimGenerator::Function AnimGenerator::GetAnim(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Function>, 15> catalogue{{
        {"PopUp", &PopUp},
        {"PopDown", &PopDown},
        {"FlipUp", &FlipUp},
        {"FlipDown", &FlipDown},
        {"FlipUpCC", &FlipUpCC},
        {"FlipDownCC", &FlipDownCC},
        {"DropDown", &DropDown},
        {"LiftUp", &LiftUp},
        {"SlideLeftIn", &SlideLeftIn},
        {"SlideLeftOut", &SlideLeftOut},
        {"SlideRightIn", &SlideRightIn},
        {"SlideRightOut", &SlideRightOut},
        {"emptyIn", &emptyIn},
        {"emptyOut", &emptyOut},
        {"none", &none},
    }};
    for (const auto& [n, f] : catalogue)
        if (n == name) return f;
    return nullptr;
}

// Comes in from one height further along y: resting at 200 with a height of 80, animY runs from
// 280 to 200. Touch is off in the start values and on in the end values.
std::shared_ptr<rt::Tween> AnimGenerator::PopUp(const AnimParams& params, bool startAt) {
    return fromRest(params, startAt, T::DURATION_POP_UP, T::EASE_POP_UP, [](const Rest& r) {
        return Ends{{{"touchable", false}, {"show", 0}, {"animY", r.y + r.h}},
                    {{"touchable", true}, {"show", 1}, {"animY", r.y}}};
    });
}

// The reverse of PopUp: with the same numbers animY runs from 200 to 280, while `show` goes to 0
// and touch is switched off.
std::shared_ptr<rt::Tween> AnimGenerator::PopDown(const AnimParams& params, bool startAt) {
    return fromRest(params, startAt, T::DURATION_POP_DOWN, T::EASE_POP_DOWN, [](const Rest& r) {
        return Ends{{{"touchable", true}, {"show", 1}, {"animY", r.y}},
                    {{"touchable", false}, {"show", 0}, {"animY", r.y + r.h}}};
    });
}

// Turns from half a turn to upright without needing the resting place, since only rotation and
// `show` change. Unlike PopUp, the start values leave touch alone.
std::shared_ptr<rt::Tween> AnimGenerator::FlipUp(const AnimParams& params, bool startAt) {
    return moving(params, startAt, T::DURATION_FLIP_UP, T::EASE_FLIP_UP, {{"show", 0}, {"animRotation", PI}},
                  {{"touchable", true}, {"show", 1}, {"animRotation", 0}});
}

// Ends at -PI rather than going back to PI, so FlipUp followed by FlipDown keeps turning the same
// way: PI, 0, -PI.
std::shared_ptr<rt::Tween> AnimGenerator::FlipDown(const AnimParams& params, bool startAt) {
    return moving(params, startAt, T::DURATION_FLIP_DOWN, T::EASE_FLIP_DOWN, {{"show", 1}, {"animRotation", 0}},
                  {{"touchable", false}, {"show", 0}, {"animRotation", -PI}});
}

// Turns against FlipUp, starting at -PI; with FlipDownCC, which goes on to PI, the sense of
// rotation again stays the same throughout.
std::shared_ptr<rt::Tween> AnimGenerator::FlipUpCC(const AnimParams& params, bool startAt) {
    return moving(params, startAt, T::DURATION_FLIP_UP, T::EASE_FLIP_UP, {{"show", 0}, {"animRotation", -PI}},
                  {{"touchable", true}, {"show", 1}, {"animRotation", 0}});
}

std::shared_ptr<rt::Tween> AnimGenerator::FlipDownCC(const AnimParams& params, bool startAt) {
    return moving(params, startAt, T::DURATION_FLIP_DOWN, T::EASE_FLIP_DOWN, {{"show", 1}, {"animRotation", 0}},
                  {{"touchable", false}, {"show", 0}, {"animRotation", PI}});
}

// The start depends on the height alone, not on the resting y: with a height of 80 and a rest at
// 200, animY runs from -80 to 200.
std::shared_ptr<rt::Tween> AnimGenerator::DropDown(const AnimParams& params, bool startAt) {
    return fromRest(params, startAt, T::DURATION_DROP_DOWN, T::EASE_DROP_DOWN, [](const Rest& r) {
        return Ends{{{"show", 0}, {"animY", -r.h}},
                    {{"touchable", true}, {"show", 1}, {"animY", r.y}}};
    });
}

// Ends at minus the height wherever the view rests, so a view lower down covers a longer way in
// the same time.
std::shared_ptr<rt::Tween> AnimGenerator::LiftUp(const AnimParams& params, bool startAt) {
    return fromRest(params, startAt, T::DURATION_LIFT_UP, T::EASE_LIFT_UP, [](const Rest& r) {
        return Ends{{{"show", 1}, {"animY", r.y}},
                    {{"touchable", false}, {"show", 0}, {"animY", -r.h}}};
    });
}

// Starts one width before the resting x: resting at 300 with a width of 120, animX runs from 180
// to 300.
std::shared_ptr<rt::Tween> AnimGenerator::SlideLeftIn(const AnimParams& params, bool startAt) {
    return fromRest(params, startAt, T::DURATION_SLIDE_IN, T::EASE_SLIDE_IN, [](const Rest& r) {
        return Ends{{{"show", 0}, {"animX", r.x - r.w}},
                    {{"touchable", true}, {"show", 1}, {"animX", r.x}}};
    });
}

// Leaves towards the side SlideLeftIn comes from: with those numbers animX runs from 300 to 180.
std::shared_ptr<rt::Tween> AnimGenerator::SlideLeftOut(const AnimParams& params, bool startAt) {
    return fromRest(params, startAt, T::DURATION_SLIDE_OUT, T::EASE_SLIDE_OUT, [](const Rest& r) {
        return Ends{{{"show", 1}, {"animX", r.x}},
                    {{"touchable", false}, {"show", 0}, {"animX", r.x - r.w}}};
    });
}

// Mirrors SlideLeftIn by adding the width: animX runs from 420 to 300.
std::shared_ptr<rt::Tween> AnimGenerator::SlideRightIn(const AnimParams& params, bool startAt) {
    return fromRest(params, startAt, T::DURATION_SLIDE_IN, T::EASE_SLIDE_IN, [](const Rest& r) {
        return Ends{{{"show", 0}, {"animX", r.x + r.w}},
                    {{"touchable", true}, {"show", 1}, {"animX", r.x}}};
    });
}

// Moves out by one width the other way, from 300 to 420, and takes its length and ease from the
// same constants as SlideLeftOut.
std::shared_ptr<rt::Tween> AnimGenerator::SlideRightOut(const AnimParams& params, bool startAt) {
    return fromRest(params, startAt, T::DURATION_SLIDE_OUT, T::EASE_SLIDE_OUT, [](const Rest& r) {
        return Ends{{{"show", 1}, {"animX", r.x}},
                    {{"touchable", false}, {"show", 0}, {"animX", r.x + r.w}}};
    });
}

// The startAt flag is ignored here and in emptyOut, because setting `show` at once needs no start
// value.
std::shared_ptr<rt::Tween> AnimGenerator::emptyIn(const AnimParams& params, bool) { return empty(params, 1); }

std::shared_ptr<rt::Tween> AnimGenerator::emptyOut(const AnimParams& params, bool) { return empty(params, 0); }

std::shared_ptr<rt::Tween> AnimGenerator::none(const AnimParams&, bool) { return nullptr; }

}  // namespace korvelo::scene
