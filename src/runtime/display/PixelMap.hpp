#pragma once
// CPU pixel maps: RGBA8, straight (non-premultiplied) alpha, row-major.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/Geometry.hpp"

struct SDL_Surface;

namespace rt {

class PixelMap {
public:
    PixelMap() = default;
    /// A w×h map filled with `argb` (0xAARRGGBB).
    PixelMap(int w, int h, std::uint32_t argb = 0);

    /// Decodes a PNG (or any format SDL_image reads). Empty optional on failure.
    static std::optional<PixelMap> load(const std::string& path);
    static std::optional<PixelMap> decode(const std::uint8_t* bytes, std::size_t size);
    /// Writes a PNG; false on failure.
    bool savePng(const std::string& path) const;

    [[nodiscard]] int width() const { return w_; }
    [[nodiscard]] int height() const { return h_; }
    [[nodiscard]] bool empty() const { return w_ == 0 || h_ == 0; }
    /// 0xAARRGGBB of a pixel; 0 outside the map.
    [[nodiscard]] std::uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, std::uint32_t argb);
    /// Copies a rectangle of `src` to (dx, dy), clipped to both maps.
    void copyPixels(const PixelMap& src, int sx, int sy, int sw, int sh, int dx, int dy);
    /// Fills a rectangle (clipped) with `argb`.
    void fillRect(int x, int y, int w, int h, std::uint32_t argb);
    [[nodiscard]] PixelMap clone() const { return *this; }

    /// Raw bytes R,G,B,A per pixel.
    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return px_; }
    [[nodiscard]] std::vector<std::uint8_t>& bytes() { return px_; }

private:
    /// The pixels of a decoded surface, which it frees.
    static std::optional<PixelMap> fromSurface(SDL_Surface* surface);

    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> px_;
};

}  // namespace rt
