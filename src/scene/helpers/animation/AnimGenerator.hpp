#pragma once
// The catalogue of named layer transitions. Each function takes the
// parameters of one transition and startAt, and returns a tween of the
// parameters' target, or null ("none", or no target).
//
// absX, absY: the resting place (the placement's position, as the layout
// puts the view); W, H: the view's size; all read when the tween is built,
// so a placement changed while the tween runs does not move its end.
// T: the parameters' time factor.
//
//   name             duration     start values (startAt)          end values
//   "PopUp"          0.75 T       touchable 0, show 0, y absY+H    touchable 1, show 1, y absY
//   "PopDown"        1 T          touchable 1, show 1, y absY      touchable 0, show 0, y absY+H
//   "FlipUp"         0.8 T        show 0, rotation π               touchable 1, show 1, rotation 0
//   "FlipDown"       0.8 T        show 1, rotation 0               touchable 0, show 0, rotation −π
//   "FlipUpCC"       0.8 T        show 0, rotation −π              touchable 1, show 1, rotation 0
//   "FlipDownCC"     0.8 T        show 1, rotation 0               touchable 0, show 0, rotation π
//   "DropDown"       0.65 T       show 0, y −H                     touchable 1, show 1, y absY
//   "LiftUp"         0.65 T       show 1, y absY                   touchable 0, show 0, y −H
//   "SlideLeftIn"    0.35 T       show 0, x absX−W                 touchable 1, show 1, x absX
//   "SlideLeftOut"   0.35 T       show 1, x absX                   touchable 0, show 0, x absX−W
//   "SlideRightIn"   0.35 T       show 0, x absX+W                 touchable 1, show 1, x absX
//   "SlideRightOut"  0.35 T       show 1, x absX                   touchable 0, show 0, x absX+W
//   "emptyIn"        0            —                                show 1
//   "emptyOut"       0            —                                show 0
//   "none"           no tween
//
// The moving transitions take the delay, the paused flag, render (start
// values applied when built) and the ease from the parameters; without
// startAt they run from the target's present values. "emptyIn" and
// "emptyOut" first take `show` out of every tween of the target, then set it
// through a zero-duration tween that runs at once (auto overwrite), or is
// held until it is played when the parameters say paused; they ignore
// startAt and the rest of the parameters' timing.

#include <memory>
#include <string_view>

#include "runtime/tween/Tween.hpp"
#include "scene/helpers/animation/AnimParams.hpp"

namespace korvelo::scene {

class AnimGenerator {
public:
    using Function = std::shared_ptr<rt::Tween> (*)(const AnimParams& params, bool startAt);

    /// The function of exactly that name (letter case counts), or null.
    static Function GetAnim(std::string_view name);

    static std::shared_ptr<rt::Tween> PopUp(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> PopDown(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> FlipUp(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> FlipDown(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> FlipUpCC(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> FlipDownCC(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> DropDown(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> LiftUp(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> SlideLeftIn(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> SlideLeftOut(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> SlideRightIn(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> SlideRightOut(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> emptyIn(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> emptyOut(const AnimParams& params, bool startAt = true);
    static std::shared_ptr<rt::Tween> none(const AnimParams& params, bool startAt = true);

    /// Registers the animators' tween properties (done on first use).
    static void defineTweenProperties();
};

}  // namespace korvelo::scene
