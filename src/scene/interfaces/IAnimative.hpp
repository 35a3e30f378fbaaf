#pragma once
// What a layer transition drives: the position, rotation, visibility and
// touchability of one view, read and written as tween properties of its
// animator ("animX", "animY", "animRotation", "show", "touchable"), and the
// layer's own in- and out-transition.
//
// `show` is a number: the view is shown whenever it is not 0, so a tween of
// show from 0 to 1 shows the view from its first step and one from 1 to 0
// hides it at its last.
//
// An animative is held by std::shared_ptr (tweens keep a weak handle to it).

#include <memory>
#include <string>

#include "runtime/tween/Tween.hpp"

namespace korvelo::scene {

class AnimParams;
class PhiLayout;

class IAnimative {
public:
    virtual ~IAnimative() = default;

    /// The placement of the view: absoluteX and absoluteY are its resting place.
    [[nodiscard]] virtual std::shared_ptr<PhiLayout> layout() const = 0;
    /// The view's current size.
    [[nodiscard]] virtual double animWidth() const = 0;
    [[nodiscard]] virtual double animHeight() const = 0;
    [[nodiscard]] virtual double animX() const = 0;
    virtual void setAnimX(double x) = 0;
    [[nodiscard]] virtual double animY() const = 0;
    virtual void setAnimY(double y) = 0;
    /// Radians, about the view's pivot.
    [[nodiscard]] virtual double animRotation() const = 0;
    virtual void setAnimRotation(double radians) = 0;
    [[nodiscard]] virtual bool touchable() const = 0;
    virtual void setTouchable(bool touchable) = 0;

    /// The in-transition, built and running (unless the parameters say
    /// paused), or null when there is none. Without parameters the
    /// animator's own are used; `defaultPositon` off starts from where the
    /// view stands instead of the transition's start values.
    virtual std::shared_ptr<rt::Tween> transitionIn(const AnimParams* params = nullptr, bool defaultPositon = true) = 0;
    /// The out-transition, likewise.
    virtual std::shared_ptr<rt::Tween> transitonOut(const AnimParams* params = nullptr, bool defaultPositon = true) = 0;

    /// One of the animation states of AnimTiming.
    [[nodiscard]] virtual const std::string& state() const = 0;
    virtual void setState(std::string state) = 0;
    [[nodiscard]] virtual double show() const = 0;
    virtual void setShow(double show) = 0;
    /// The transition group bit: 2 floors, 4 objects, 8 characters.
    [[nodiscard]] virtual unsigned groupId() const = 0;
    /// Stops the animator's tweens where they stand; the state becomes "none".
    virtual void kill() = 0;
};

}  // namespace korvelo::scene
