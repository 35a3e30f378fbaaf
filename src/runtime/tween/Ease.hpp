#pragma once
// Easing curves: a progress in [0, 1] in, an eased ratio out (exactly 0 at 0
// and 1 at 1; elastic and bounce curves may leave the range in between).
//
// An Ease is a plain value (a function pointer and two parameters), so
// tweens copy it freely and evaluating it never allocates.

#include <optional>
#include <string_view>

namespace rt {

class Ease {
public:
    using Fn = double (*)(double t, double a, double b);

    /// Quadratic ease-out, the default of every tween.
    constexpr Ease() = default;
    constexpr Ease(Fn fn, double a = 0, double b = 0) : fn_(fn), a_(a), b_(b) {}

    [[nodiscard]] double operator()(double t) const { return fn_(t, a_, b_); }
    bool operator==(const Ease&) const = default;

    static Ease linear();
    static Ease quadIn();
    static Ease quadOut();
    static Ease quadInOut();
    static Ease sineOut();
    static Ease expoOut();
    static Ease expoInOut();
    /// Elastic ease-out; an amplitude below 1 counts as 1, the period is a
    /// fraction of the tween's duration.
    static Ease elasticOut(double amplitude = 1.0, double period = 0.3);
    static Ease bounceOut();

    /// The ease of a name: "linear", "quadIn", "quadOut", "quadInOut",
    /// "sineOut", "expoOut", "expoInOut", "elasticOut", "bounceOut"; none
    /// for any other text.
    static std::optional<Ease> byName(std::string_view name);

private:
    static double quadOutFn(double t, double, double) { return t * (2.0 - t); }
    Fn fn_ = &quadOutFn;
    double a_ = 0;
    double b_ = 0;
};

}  // namespace rt
