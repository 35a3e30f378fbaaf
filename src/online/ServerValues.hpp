#pragma once
// Reading values that come from outside (server answers, the store file):
// nothing is trusted to have the expected kind.

#include <cmath>
#include <cstdint>
#include <string>

#include "runtime/Value.hpp"

namespace korvelo::online {

/// A finite number, or `fallback`.
inline double numberOr(const rt::Value& v, double fallback) {
    if (v.isNumber() && std::isfinite(v.asNumber())) return v.asNumber();
    return fallback;
}

/// The whole part of a number within the 32-bit range, or `fallback`.
inline std::int32_t int32Or(const rt::Value& v, std::int32_t fallback) {
    double d = numberOr(v, NAN);
    if (std::isnan(d)) return fallback;
    d = std::trunc(d);
    if (d < -2147483648.0 || d > 2147483647.0) return fallback;
    return static_cast<std::int32_t>(d);
}

/// A text as it is, a number or Boolean in its text form, or `fallback`.
inline std::string textOr(const rt::Value& v, const std::string& fallback) {
    if (v.isText()) return v.asText();
    if (v.isNumber()) return rt::numberToText(v.asNumber());
    if (v.isBool()) return v.asBool() ? "true" : "false";
    return fallback;
}

}  // namespace korvelo::online
