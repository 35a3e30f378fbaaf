#pragma once
// Fitting a text control's label by its font size: rendered at a first size
// and then one size smaller at a time, down to 7, while it is too tall. A
// text still too tall at 7 stays at 7 (the control cuts it at its greatest
// height).

#include <functional>

#include "kit/ui/controlers/TextFieldControl.hpp"

namespace korvelo {

inline constexpr double SMALLEST_TEXT_SIZE = 7;

/// Returns the size the label was rendered at last. `tooTall` is asked of
/// the measured text height (the control's textHeight) after each render.
double fitTextSize(TextFieldControl& control, double firstSize, const std::function<bool(double textHeight)>& tooTall);

}  // namespace korvelo
