/*
 * Paints a blurred, tinted copy of an object's alpha as its glow. The installed paint() looks up a
 * cached halo by object address; on a miss, or when glow or bounds differ, build() takes a
 * snapshot, pads it, blurs its alpha and turns it into a texture. The cache is shared by all
 * glowing objects, and each halo carries its padding so that it can be placed around the bounds.
 */
#include "runtime/clips/Glow.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "runtime/clips/ClipTools.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/ShapeRaster.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

namespace {

struct Halo {
    std::weak_ptr<EventDispatcher> owner;
    GlowFilter glow;
    Rectangle bounds;
    std::shared_ptr<Texture> texture;
    double pad = 0;
};

std::map<const DisplayObject*, Halo>& cache() {
    static std::map<const DisplayObject*, Halo> c;
    return c;
}

bool sameGlow(const GlowFilter& a, const GlowFilter& b) {
    return a.color == b.color && a.alpha == b.alpha && a.blur == b.blur && a.strength == b.strength;
}

Halo build(DisplayObject& obj, const GlowFilter& glow, const Rectangle& bounds) {
    Halo h;
    h.glow = glow;
    h.bounds = bounds;
    PixelMap shot = snapshot(obj);
    // This halo without a texture is cached as well, so an empty object is not drawn again until
    // its bounds or glow change.
    if (shot.empty()) return h;
    // Three box passes of radius r, as a Gaussian of that spread.
    const int r = std::max(1, static_cast<int>(std::lround(glow.blur / 6)));
    // One box pass has variance r(r+1)/3, so three add up to r(r+1). A blur of 12 gives r = 2 and
    // a sigma of about 2.45.
    const double sigma = std::sqrt(r * (r + 1.0));
    const int pad = blurReach(sigma) + 1;
    const int w = shot.width() + 2 * pad, ht = shot.height() + 2 * pad;
    std::vector<float> a(static_cast<std::size_t>(w) * ht, 0);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) a[(y + pad) * w + x + pad] = (shot.getPixel32(x, y) >> 24) / 255.0f;
    gaussianBlur(a, w, ht, sigma, sigma);
    PixelMap halo(w, ht, 0);
    const float k = static_cast<float>(std::max(0.0, glow.strength) * std::clamp(glow.alpha, 0.0, 1.0));
    for (int y = 0; y < ht; ++y)
        for (int x = 0; x < w; ++x) {
            // A strength above 1 can push the product past full opacity, so it is capped: 0.6 * 2
            // gives 1.
            float v = std::min(1.0f, a[y * w + x] * k);
            if (v > 0) halo.setPixel32(x, y, (static_cast<std::uint32_t>(v * 255 + 0.5f) << 24) | (glow.color & 0xFFFFFF));
        }
    h.texture = Texture::fromSource(TextureSource::fromPixels(std::move(halo)));
    h.pad = pad;
    return h;
}

void paint(DisplayObject& obj, const GlowFilter& glow, const RenderContext& ctx) {
    static bool inside = false;  // the snapshot draws the object again
    if (inside) return;
    inside = true;
    auto& c = cache();
    // The key is a bare address that a new object may reuse, so entries of dead owners go before
    // the lookup.
    for (auto it = c.begin(); it != c.end();) it = it->second.owner.expired() ? c.erase(it) : std::next(it);
    Rectangle b = obj.getBounds(&obj);
    auto it = c.find(&obj);
    if (it == c.end() || !sameGlow(it->second.glow, glow) || !(it->second.bounds == b) || it->second.owner.expired()) {
        Halo h = build(obj, glow, b);
        h.owner = obj.shared_from_this();
        it = c.insert_or_assign(&obj, std::move(h)).first;
    }
    inside = false;
    const Halo& h = it->second;
    if (h.texture)
        ctx.drawTexture(*h.texture, {b.x - h.pad, b.y - h.pad, h.texture->width(), h.texture->height()});
}

}  // namespace

void installGlow() { DisplayObject::setGlowPainter(&paint); }

}  // namespace rt
