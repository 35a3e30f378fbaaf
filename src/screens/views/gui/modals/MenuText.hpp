#pragma once
// What the menu's pop-ups share for their texts: captions of the `Language`
// table by key, writing a named text field of a clip, and the whole percent
// of a fraction as the statistics show it.

#include <cmath>
#include <string>
#include <string_view>

#include "runtime/clips/MovieClip.hpp"

namespace korvelo::screens {

/// The `Language` caption of a key; the key itself when the table has none.
[[nodiscard]] std::string languageCaption(std::string_view key);

/// Writes `text` into the text field at `path` of `clip`; nothing when the
/// clip has no such field.
void writeText(const rt::MovieClip& clip, const std::string& path, const std::string& text);

/// The whole percent of a fraction 0..1: floor(x · 100 + 1e-9), so that
/// 0.29, which is just under 29 once multiplied in double precision, gives
/// 29. Not a number gives 0; the result is held within ±1e9.
[[nodiscard]] inline int wholePercent(double fraction) {
    if (!std::isfinite(fraction)) return 0;
    const double p = std::floor(fraction * 100 + 1e-9);
    return static_cast<int>(std::fmax(-1e9, std::fmin(1e9, p)));
}

/// "%" followed by the number, as percentages are shown.
[[nodiscard]] inline std::string percentText(int percent) { return std::string("%").append(std::to_string(percent)); }

}  // namespace korvelo::screens
