/*
 * Shows a named texture and answers touch tests by the alpha of the touched pixel. setTexture only
 * notes the atlas pixels; the first touch inside the bounds, or a call to alphaMap, cuts the map
 * from them, and later tests reuse it.
 */
#include "media/AlphaImage.hpp"

#include <cmath>

namespace korvelo {

AlphaImage::AlphaImage(const std::string& textureName, AssetManager& assets) { setTexture(textureName, assets); }

void AlphaImage::setTexture(const std::string& textureName, AssetManager& assets) {
    auto texture = assets.getTexture(textureName);
    rt::Image::setTexture(texture);
    m_name = textureName;
    m_atlasName = assets.getAtlasName(textureName);
    m_TextureAtlas = m_atlasName ? assets.getTextureAtlas(*m_atlasName) : nullptr;
    auto pixels = m_atlasName ? assets.getBitmapData(*m_atlasName) : nullptr;
    // The old map belongs to the former texture and would give wrong answers for the new one.
    m_BitmapData.reset();
    m_atlasPixels.reset();
    // If one of these conditions fails, no pixels are kept, alphaMap gives null and touches get
    // the rectangle test.
    if (texture && texture->isSubTexture() && m_TextureAtlas && pixels && !pixels->empty()) m_atlasPixels = pixels;
}

const rt::PixelMap* AlphaImage::alphaMap() const {
    if (!m_BitmapData && m_atlasPixels && texture()) {
        m_BitmapData = buildAlphaMap(*texture(), *m_atlasPixels);
        // The finished map is a copy, so this image can let go of the atlas pixels.
        m_atlasPixels.reset();
    }
    return m_BitmapData ? &*m_BitmapData : nullptr;
}

rt::PixelMap AlphaImage::buildAlphaMap(const rt::Texture& texture, const rt::PixelMap& atlasPixels) {
    // The region in atlas pixels, and a copy of it.
    const rt::Rectangle& r = texture.pixelRegion();
    int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
    int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    rt::PixelMap copy(w, h);
    copy.copyPixels(atlasPixels, x, y, w, h, 0, 0);

    // Drawn at point size without smoothing; a rotated region turned back a
    // quarter counter-clockwise, so copy point (cx, cy) lands at
    // (cy·f, (w − cx)·f).
    double f = 1.0 / texture.scale();
    bool rotated = texture.rotated();
    int mw = static_cast<int>((rotated ? h : w) * f), mh = static_cast<int>((rotated ? w : h) * f);
    rt::PixelMap map(mw, mh, 0);
    for (int my = 0; my < mh; ++my)
        for (int mx = 0; mx < mw; ++mx) {
            // Samples at pixel centres. For a rotated 20 by 10 region at scale 2, f is 0.5 and the
            // map is 5 by 10; map pixel (0, 0) gives px = py = 1 and reads copy pixel (19, 1).
            double px = (mx + 0.5) / f, py = (my + 0.5) / f;
            int cx = rotated ? static_cast<int>(std::floor(w - py)) : static_cast<int>(std::floor(px));
            int cy = rotated ? static_cast<int>(std::floor(px)) : static_cast<int>(std::floor(py));
            map.setPixel32(mx, my, copy.getPixel32(cx, cy));
        }
    return map;
}

std::shared_ptr<rt::DisplayObject> AlphaImage::hitTest(rt::Point local, bool forTouch) {
    bool inside = localBounds().contains(local.x, local.y);
    if (forTouch && visible() && touchable() && inside && m_TextureAtlas) {
        if (const rt::PixelMap* map = alphaMap()) {
            int px = static_cast<int>(std::trunc(local.x)), py = static_cast<int>(std::trunc(local.y));
            // The top byte is the alpha. Only 0 lets the touch through; an alpha of 1 still counts
            // as a hit.
            if ((map->getPixel32(px, py) >> 24) == 0) return nullptr;
        }
    }
    // A test that is not for touch looks at the bounds alone, not at visibility or alpha.
    if (!forTouch) return inside ? self() : nullptr;
    return rt::Image::hitTest(local);
}

void AlphaImage::dispose() {
    m_BitmapData.reset();
    m_atlasPixels.reset();
    m_TextureAtlas.reset();
    rt::Image::dispose();
}

}  // namespace korvelo
