/*
 * Builds the marker picture with its pivot at the bottom-left corner, so that the tilt turns about
 * that point.
 */
#include "floor/views/layout/PlacementFlag.hpp"

#include <numbers>

#include "media/AssetManager.hpp"

namespace korvelo::floor {

PlacementFlag::PlacementFlag() : Image(AssetManager::getInstance()->getTexture(TEXTURE)) {
    if (texture()) setPivotY(texture()->height());
    setRotation(std::numbers::pi / 8);
    setTouchable(false);
}

}  // namespace korvelo::floor
