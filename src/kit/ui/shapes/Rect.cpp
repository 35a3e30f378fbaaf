/*
 * Redraws a solid rectangle from its stored size and colour after each change, clearing the old
 * shape first.
 */
#include "kit/ui/shapes/Rect.hpp"

namespace korvelo {

Rect::Rect(double w, double h, std::uint32_t c) {
    setWidth(w);
    setHeight(h);
    setColor(c);
}

void Rect::setWidth(double w) {
    width_ = w;
    draw();
}

void Rect::setHeight(double h) {
    height_ = h;
    draw();
}

void Rect::setColor(std::uint32_t c) {
    // Keeps the low 24 bits: 0xFF112233 becomes 0x112233.
    color_ = c & 0xFFFFFF;
    draw();
}

void Rect::draw() {
    graphics().clear();
    graphics().beginFill(color_, 1);
    graphics().drawRect(0, 0, width_, height_);
    graphics().endFill();
}

}  // namespace korvelo
