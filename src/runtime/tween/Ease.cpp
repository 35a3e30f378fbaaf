/*
 * Holds the curve functions behind Ease, the factories that wrap them and the lookup by name. The
 * curves share one signature so that an Ease can store any of them as a plain pointer; only the
 * elastic curve reads the two extra parameters. The others leave them unnamed.
 */
#include "runtime/tween/Ease.hpp"

#include <cmath>
#include <numbers>

namespace rt {

namespace {

constexpr double kPi = std::numbers::pi;

double linearFn(double t, double, double) { return t; }
double quadInFn(double t, double, double) { return t * t; }
double quadInOutFn(double t, double, double) {
    return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
}
double sineOutFn(double t, double, double) { return std::sin(t * kPi / 2.0); }
// At 1 the formula would give 1 - 1/1024, so the end is returned exactly.
double expoOutFn(double t, double, double) { return t >= 1.0 ? 1.0 : 1.0 - std::exp2(-10.0 * t); }
double expoInOutFn(double t, double, double) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    double u = 2.0 * t;
    if (u < 1.0) return 0.5 * std::exp2(10.0 * (u - 1.0));
    return 0.5 * (2.0 - std::exp2(-10.0 * (u - 1.0)));
}
// An amplitude below 1 would put asin out of its domain. The phase s makes the sine term -1 at t =
// 0, so the curve starts from 0; with the defaults s is 0.075.
double elasticOutFn(double t, double amplitude, double period) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    double a = amplitude < 1.0 ? 1.0 : amplitude;
    double p = period > 0.0 ? period : 0.3;
    double s = p / (2.0 * kPi) * std::asin(1.0 / a);
    return a * std::exp2(-10.0 * t) * std::sin((t - s) * (2.0 * kPi) / p) + 1.0;
}
// Four parabolas that meet at 1. As n equals d squared, the first reaches 1 at t = 1/d; the second
// dips to 0.75 at 1.5/d.
double bounceOutFn(double t, double, double) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

}  // namespace

Ease Ease::linear() { return Ease(&linearFn); }
Ease Ease::quadIn() { return Ease(&quadInFn); }
// The default Ease already carries the quadratic ease-out, so the two compare equal.
Ease Ease::quadOut() { return Ease(); }
Ease Ease::quadInOut() { return Ease(&quadInOutFn); }
Ease Ease::sineOut() { return Ease(&sineOutFn); }
Ease Ease::expoOut() { return Ease(&expoOutFn); }
Ease Ease::expoInOut() { return Ease(&expoInOutFn); }
Ease Ease::elasticOut(double amplitude, double period) { return Ease(&elasticOutFn, amplitude, period); }
Ease Ease::bounceOut() { return Ease(&bounceOutFn); }

std::optional<Ease> Ease::byName(std::string_view name) {
    if (name == "linear") return linear();
    if (name == "quadIn") return quadIn();
    if (name == "quadOut") return quadOut();
    if (name == "quadInOut") return quadInOut();
    if (name == "sineOut") return sineOut();
    if (name == "expoOut") return expoOut();
    if (name == "expoInOut") return expoInOut();
    if (name == "elasticOut") return elasticOut();
    if (name == "bounceOut") return bounceOut();
    return std::nullopt;
}

}  // namespace rt
