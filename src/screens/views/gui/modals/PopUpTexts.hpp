#pragma once
// How the pop-ups write their numbers and fill their symbols' fields.
//
// Numbers are written in the shortest decimal form that reads back as the
// same number (68, 72.5), without separators; percentages have the percent
// sign first (%68).

#include <string>

#include "runtime/clips/MovieClip.hpp"

namespace korvelo::screens {

/// "%" followed by the number (%68, %72.5).
[[nodiscard]] std::string percentText(double percent);
/// The nearest whole number, halves up. A percentage made from a stored
/// ratio counts as the decimal it stands for: 0.145 × 100 gives
/// 14.499999999999998 and rounds to 15.
[[nodiscard]] double roundHalfUp(double v);
/// The whole part, cut toward zero (72.9 → 72, −5.5 → −5); a value that is
/// not a number counts as 0.
[[nodiscard]] double wholePart(double v);
/// A bonus: a plus sign before a positive number (+40), none for 0 or a
/// negative one (0, -5).
[[nodiscard]] std::string bonusText(double v);

/// Writes `text` into the text field at `path` of `clip`; nothing when the
/// symbol has no such field.
void setText(const rt::MovieClip& clip, const std::string& path, const std::string& text);
/// Stops the clip at `path` of `clip` on `frame`; nothing without it.
void showFrame(const rt::MovieClip& clip, const std::string& path, int frame);
/// A star clip (frame n + 1 shows n stars) on `stars`, held to 0..5.
void showStars(const rt::MovieClip& clip, const std::string& path, int stars);
/// A tick clip: frame 1 met, frame 2 missed.
void showTick(const rt::MovieClip& clip, const std::string& path, bool met);
/// Shows or hides the display object at `path` of `clip`.
void setShown(const rt::MovieClip& clip, const std::string& path, bool shown);

}  // namespace korvelo::screens
