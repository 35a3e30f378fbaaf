#pragma once
// An image whose touch test lets touches on fully transparent pixels pass
// through to what lies behind.
//
// When its texture is a sub-texture of an atlas that the asset store built
// with cached pixels (cache="true"), the image cuts its own region out of
// those pixels once, the first time a touch (or alphaMap) needs it, at point
// size and in the picture's orientation (rotated regions turned back), and
// reads one pixel of that alpha map per touch.
// Without cached pixels, or for a whole texture, the ordinary rectangle test
// applies.

#include <memory>
#include <optional>
#include <string>

#include "media/AssetManager.hpp"
#include "runtime/display/Shapes.hpp"

namespace korvelo {

class AlphaImage : public rt::Image {
public:
    AlphaImage(const std::string& textureName, AssetManager& assets);

    /// Binds the image to the texture of that name, replacing texture,
    /// names and alpha map.
    void setTexture(const std::string& textureName, AssetManager& assets);

    /// The image or null. For touch, a transparent pixel of the alpha map
    /// inside the bounds answers null; every other test is the ordinary one.
    std::shared_ptr<rt::DisplayObject> hitTest(rt::Point local, bool forTouch);
    /// The stage's pointer test: the touch test.
    std::shared_ptr<rt::DisplayObject> hitTest(rt::Point local) override { return hitTest(local, true); }

    void dispose() override;

    [[nodiscard]] const std::string& textureName() const { return m_name; }
    [[nodiscard]] const std::optional<std::string>& atlasName() const { return m_atlasName; }
    /// The alpha map (cut on first use), or null.
    [[nodiscard]] const rt::PixelMap* alphaMap() const;

    /// The alpha map of a sub-texture cut from its atlas's pixels.
    static rt::PixelMap buildAlphaMap(const rt::Texture& texture, const rt::PixelMap& atlasPixels);

private:
    std::string m_name;
    std::optional<std::string> m_atlasName;
    std::shared_ptr<rt::TextureAtlas> m_TextureAtlas;
    /// The atlas pixels the map is still to be cut from.
    mutable std::shared_ptr<rt::PixelMap> m_atlasPixels;
    mutable std::optional<rt::PixelMap> m_BitmapData;
};

}  // namespace korvelo
