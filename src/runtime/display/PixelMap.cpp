/*
 * Keeps a picture as tightly packed rows of four bytes per pixel, in the order red, green, blue,
 * alpha, while colours pass in and out as 0xAARRGGBB numbers. load and decode both end in
 * fromSurface, which brings an SDL surface to that layout, and savePng lends the same bytes to a
 * surface for writing. Pixel access outside the picture reads 0 or does nothing, and the rectangle
 * calls clip before they touch memory.
 */
#include "runtime/display/PixelMap.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace rt {

// Negative sides count as 0. resize zeroes the bytes, so a colour of 0 needs no fill.
PixelMap::PixelMap(int w, int h, std::uint32_t argb) : w_(std::max(0, w)), h_(std::max(0, h)) {
    px_.resize(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 4);
    if (argb) fillRect(0, 0, w_, h_, argb);
}

// Takes over the surface and frees it on every path, so callers must not use it afterwards. A null
// one, as from a failed load, gives nullopt.
std::optional<PixelMap> PixelMap::fromSurface(SDL_Surface* s) {
    if (!s) return std::nullopt;
    // Decoders hand most pictures over as RGBA already; only the others are
    // converted. Either way the rows are copied once, into a buffer that is
    // not cleared first.
    SDL_Surface* rgba = s;
    // A colour key forces the conversion even when the format fits, since copying the bytes alone
    // would lose the key.
    if (s->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_HasColorKey(s)) {
        rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return std::nullopt;
    }
    PixelMap pm;
    pm.w_ = rgba->w;
    pm.h_ = rgba->h;
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    pm.px_.reserve(row * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are found by pitch, which may exceed width * 4 when the surface pads them.
        const std::uint8_t* from = pixels + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        pm.px_.insert(pm.px_.end(), from, from + row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pm;
}

std::optional<PixelMap> PixelMap::load(const std::string& path) { return fromSurface(IMG_Load(path.c_str())); }

std::optional<PixelMap> PixelMap::decode(const std::uint8_t* bytes, std::size_t size) {
    // SDL takes the size as an int, hence the upper limit.
    if (!bytes || size == 0 || size > 0x7fffffff) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    // The 1 has SDL_image close the stream, whether or not it can read the picture.
    return fromSurface(IMG_Load_RW(rw, 1));
}

bool PixelMap::savePng(const std::string& path) const {
    if (empty()) return false;
    // The surface borrows the pixels without copying, and freeing it leaves them alone. The cast
    // only satisfies SDL's signature, as saving just reads.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(px_.data()), w_, h_, 32, w_ * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

std::uint32_t PixelMap::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    const std::uint8_t* p = px_.data() + (static_cast<std::size_t>(y) * w_ + x) * 4;
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

void PixelMap::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    std::uint8_t* p = px_.data() + (static_cast<std::size_t>(y) * w_ + x) * 4;
    // 0xFF102030 is stored as the bytes 10 20 30 FF, whatever the machine's byte order.
    p[0] = (argb >> 16) & 0xff;
    p[1] = (argb >> 8) & 0xff;
    p[2] = argb & 0xff;
    p[3] = (argb >> 24) & 0xff;
}

// Cutting one side moves the other along, so pixels keep their places: sx = -2, sw = 10, dx = 5
// becomes sx = 0, sw = 8, dx = 7.
void PixelMap::copyPixels(const PixelMap& src, int sx, int sy, int sw, int sh, int dx, int dy) {
    // Clip against the source, then the destination.
    if (sx < 0) { dx -= sx; sw += sx; sx = 0; }
    if (sy < 0) { dy -= sy; sh += sy; sy = 0; }
    if (dx < 0) { sx -= dx; sw += dx; dx = 0; }
    if (dy < 0) { sy -= dy; sh += dy; dy = 0; }
    sw = std::min({sw, src.w_ - sx, w_ - dx});
    sh = std::min({sh, src.h_ - sy, h_ - dy});
    // A rectangle wholly outside ends up zero or negative here, and must stop before the cast to
    // size_t.
    if (sw <= 0 || sh <= 0) return;
    for (int y = 0; y < sh; ++y)
        std::memcpy(px_.data() + (static_cast<std::size_t>(dy + y) * w_ + dx) * 4,
                    src.px_.data() + (static_cast<std::size_t>(sy + y) * src.w_ + sx) * 4,
                    static_cast<std::size_t>(sw) * 4);
}

void PixelMap::fillRect(int x, int y, int w, int h, std::uint32_t argb) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(w_, x + w), y1 = std::min(h_, y + h);
    if (x1 <= x0 || y1 <= y0) return;
    // One row by pixels, the others copied from it.
    std::uint8_t* first = px_.data() + (static_cast<std::size_t>(y0) * w_ + x0) * 4;
    for (int xx = x0; xx < x1; ++xx) setPixel32(xx, y0, argb);
    const std::size_t row = static_cast<std::size_t>(x1 - x0) * 4;
    for (int yy = y0 + 1; yy < y1; ++yy) std::memcpy(px_.data() + (static_cast<std::size_t>(yy) * w_ + x0) * 4, first, row);
}

}  // namespace rt
