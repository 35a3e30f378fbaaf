#include "runtime/clips/Glow.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "runtime/clips/ClipTools.hpp"
#include "runtime/display/DisplayObject.hpp"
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

// One box-blur pass of an alpha plane along x and then y.
void boxBlur(std::vector<float>& a, int w, int h, int r) {
    std::vector<float> tmp(a.size());
    for (int y = 0; y < h; ++y) {
        float sum = 0;
        for (int x = -r; x <= r; ++x) sum += a[y * w + std::clamp(x, 0, w - 1)];
        for (int x = 0; x < w; ++x) {
            tmp[y * w + x] = sum / (2 * r + 1);
            sum += a[y * w + std::min(x + r + 1, w - 1)] - a[y * w + std::max(x - r, 0)];
        }
    }
    for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int y = -r; y <= r; ++y) sum += tmp[std::clamp(y, 0, h - 1) * w + x];
        for (int y = 0; y < h; ++y) {
            a[y * w + x] = sum / (2 * r + 1);
            sum += tmp[std::min(y + r + 1, h - 1) * w + x] - tmp[std::max(y - r, 0) * w + x];
        }
    }
}

Halo build(DisplayObject& obj, const GlowFilter& glow, const Rectangle& bounds) {
    Halo h;
    h.glow = glow;
    h.bounds = bounds;
    PixelMap shot = snapshot(obj);
    if (shot.empty()) return h;
    const int r = std::max(1, static_cast<int>(std::lround(glow.blur / 6)));
    const int pad = 3 * r + 1;
    const int w = shot.width() + 2 * pad, ht = shot.height() + 2 * pad;
    std::vector<float> a(static_cast<std::size_t>(w) * ht, 0);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) a[(y + pad) * w + x + pad] = (shot.getPixel32(x, y) >> 24) / 255.0f;
    for (int pass = 0; pass < 3; ++pass) boxBlur(a, w, ht, r);
    PixelMap halo(w, ht, 0);
    const float k = static_cast<float>(std::max(0.0, glow.strength) * std::clamp(glow.alpha, 0.0, 1.0));
    for (int y = 0; y < ht; ++y)
        for (int x = 0; x < w; ++x) {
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
