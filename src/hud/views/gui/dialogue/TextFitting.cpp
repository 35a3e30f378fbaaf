#include "hud/views/gui/dialogue/TextFitting.hpp"

namespace korvelo {

double fitTextSize(TextFieldControl& control, double firstSize, const std::function<bool(double)>& tooTall) {
    const auto& field = control.textField();
    if (!field) return firstSize;
    auto renderAt = [&](double size) {
        // The field's default format is what the control's render sets the text in.
        field->setDefaultTextFormat({.size = size});
        control.render();
    };
    double size = firstSize;
    renderAt(size);
    while (tooTall(control.textHeight()) && size > SMALLEST_TEXT_SIZE) renderAt(--size);
    return size;
}

}  // namespace korvelo
