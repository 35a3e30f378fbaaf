#pragma once
// Reading values that come from outside (server answers, the store file):
// nothing is trusted to have the expected kind. A number may also arrive as
// decimal text ("42", " 150.5 "), read as the records read numeric text; a
// blank text stands for no number here.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "data/db/engine/Values.hpp"
#include "runtime/Value.hpp"

namespace korvelo::online {

/// A finite number, or numeric text read as one; otherwise `fallback`.
inline double numberOr(const rt::Value& v, double fallback) {
    double d = NAN;
    if (v.isNumber())
        d = v.asNumber();
    else if (v.isText() && v.asText().find_first_not_of(" \t\r\n") != std::string::npos)
        d = db::readNumber(v.asText());
    return std::isfinite(d) ? d : fallback;
}

/// The whole part of a number (or numeric text) within the 32-bit range, or
/// `fallback`.
inline std::int32_t int32Or(const rt::Value& v, std::int32_t fallback) {
    double d = numberOr(v, NAN);
    if (std::isnan(d)) return fallback;
    d = std::trunc(d);
    if (d < -2147483648.0 || d > 2147483647.0) return fallback;
    return static_cast<std::int32_t>(d);
}

/// The server's id of a user, when `v` holds one: a whole number (or numeric
/// text) within the 32-bit range other than -1, which stands for nobody.
inline std::optional<std::int32_t> userIdOf(const rt::Value& v) {
    constexpr std::int32_t kNobody = -1;
    const std::int32_t id = int32Or(v, kNobody);
    if (id == kNobody) return std::nullopt;
    return id;
}

/// A text as it is, a number or Boolean in its text form, or `fallback`.
inline std::string textOr(const rt::Value& v, const std::string& fallback) {
    if (v.isText()) return v.asText();
    if (v.isNumber()) return rt::numberToText(v.asNumber());
    if (v.isBool()) return v.asBool() ? "true" : "false";
    return fallback;
}

}  // namespace korvelo::online
