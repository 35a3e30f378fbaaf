#pragma once
// A plain opaque filled rectangle whose width and height are its drawn size
// (never its scale). Black unless given a colour. Used as the modal backdrop
// and as masks.

#include <cstdint>

#include "runtime/display/Shapes.hpp"

namespace korvelo {

class Rect : public rt::Sprite {
public:
    explicit Rect(double width = 100, double height = 100, std::uint32_t color = 0);

    [[nodiscard]] double width() const override { return width_; }
    [[nodiscard]] double height() const override { return height_; }
    void setWidth(double w) override;
    void setHeight(double h) override;
    [[nodiscard]] std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t c);

private:
    void draw();
    double width_ = 100, height_ = 100;
    std::uint32_t color_ = 0xFFFFFF;
};

}  // namespace korvelo
