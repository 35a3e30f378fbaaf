#pragma once
// The flag of a tidy stack that counts the special-task items still to be
// taken from it: the texture "specialTaskFlag" with a count above it, in a
// group that stands on its bottom centre tilted π/8 counter-clockwise, while
// the count field (as wide and as high as the picture is wide, at 7, -4,
// turned back by π/8) stands upright: white numeric Arial at 18, centred,
// "22" until a count is set.

#include <memory>
#include <string>

#include "runtime/display/Shapes.hpp"

namespace rt {
class BitmapText;
}

namespace korvelo::floor {

class SpecialTaskFlag : public rt::Sprite {
public:
    static constexpr const char* TEXTURE = "specialTaskFlag";
    static std::shared_ptr<SpecialTaskFlag> create();
    /// Use create, which puts the two pieces in.
    SpecialTaskFlag();

    [[nodiscard]] const std::string& label() const;
    void setLabel(std::string text);

    [[nodiscard]] const std::shared_ptr<rt::Image>& image() const { return image_; }
    [[nodiscard]] const std::shared_ptr<rt::BitmapText>& field() const { return field_; }

private:
    std::shared_ptr<rt::Image> image_;
    std::shared_ptr<rt::BitmapText> field_;
};

}  // namespace korvelo::floor
