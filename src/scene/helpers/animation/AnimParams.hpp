#pragma once
// The parameters of one layer transition: the animator it drives, a factor
// on the transition's duration, a delay, whether the tween is made paused,
// whether its start values are applied when it is built (rather than when
// it starts), and an ease name that replaces the transition's default ease
// ("linear", "quadOut", "sineOut", "elasticOut", "bounceOut", ...; a name
// the tween engine does not know gives the default).
//
// The target is held weakly: an animator keeps parameter objects that name
// itself.

#include <memory>
#include <string>
#include <utility>

#include "runtime/tween/Ease.hpp"

namespace korvelo::scene {

class IAnimative;

class AnimParams {
public:
    explicit AnimParams(std::weak_ptr<IAnimative> target = {}, double time = 1, double delay = 0, bool paused = false,
                        bool render = true)
        : target_(std::move(target)), time_(time), delay_(delay), paused_(paused), render_(render) {}

    [[nodiscard]] std::shared_ptr<IAnimative> target() const { return target_.lock(); }
    void setTarget(std::weak_ptr<IAnimative> target) { target_ = std::move(target); }
    [[nodiscard]] double time() const { return time_; }
    void setTime(double time) { time_ = time; }
    [[nodiscard]] double delay() const { return delay_; }
    void setDelay(double delay) { delay_ = delay; }
    [[nodiscard]] bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    [[nodiscard]] bool render() const { return render_; }
    void setRender(bool render) { render_ = render; }
    /// The ease name; empty for none.
    [[nodiscard]] const std::string& ease() const { return ease_; }
    void setEase(std::string ease) { ease_ = std::move(ease); }

    /// The ease the name gives, or `fallback` when it is empty or unknown.
    [[nodiscard]] rt::Ease easeOr(rt::Ease fallback) const {
        if (ease_.empty()) return fallback;
        return rt::Ease::byName(ease_).value_or(fallback);
    }

private:
    std::weak_ptr<IAnimative> target_;
    double time_;
    double delay_;
    bool paused_;
    bool render_;
    std::string ease_;
};

}  // namespace korvelo::scene
