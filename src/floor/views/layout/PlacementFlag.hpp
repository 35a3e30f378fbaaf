#pragma once
// The flag that shows the player where a folded garment goes: the texture
// "placementFlag" standing on its bottom-left corner, tilted π/8 clockwise.
// It takes no touches.

#include "runtime/display/Shapes.hpp"

namespace korvelo::floor {

class PlacementFlag : public rt::Image {
public:
    static constexpr const char* TEXTURE = "placementFlag";
    PlacementFlag();
};

}  // namespace korvelo::floor
