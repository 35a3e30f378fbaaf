/*
 * Turns a texture name into a picture by offering it to three painter families in turn, the first
 * that knows it winning, and supplies drawing helpers the painters share. A painter can draw
 * shapes on a Canvas and convert it with toPixels; text goes onto a PixelMap, so lettering follows
 * that conversion. Font registration is the one state kept between calls.
 */
#include "Art.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/text/Fonts.hpp"

namespace atlas {

namespace {
// The thirteen garment colours in their normal tone, in colour-table order.
const std::uint32_t kGarmentColors[13] = {
    0x22B3C8,  // cyan
    0xD8363C,  // red
    0x8A5A3B,  // brown
    0x2E5BCE,  // blue
    0xF3F1EA,  // white
    0x8D929B,  // gray
    0xD3A21B,  // mustard
    0x3C9A4E,  // green
    0xD23AA8,  // fuchsia
    0x7A4EC0,  // purple
    0xF07E28,  // orange
    0xF4D63A,  // yellow
    0xF2A0BF,  // pink
};
}  // namespace

// The table index is clamped, so 0 gives cyan and 20 gives pink. White darkens towards a warm
// beige, the others towards near-black.
Color garmentColor(int color, int tone) {
    Color base = Color::hex(kGarmentColors[std::clamp(color, 1, 13) - 1]);
    bool white = color == 5;
    switch (tone) {
        case 1: return white ? base.mix(Color::hex(0xFFFFFF), 0.6f) : base.mix(Color::hex(0xFFFFFF), 0.4f);
        case 3: return white ? base.mix(Color::hex(0xC9C2B0), 0.7f) : base.mix(Color::hex(0x101018), 0.38f);
        default: return base;
    }
}

rt::PixelMap toPixels(const Canvas& c) {
    rt::PixelMap pm(c.width(), c.height());
    pm.bytes() = c.rgba();
    return pm;
}

void text(rt::PixelMap& pm, double cx, double cy, const std::string& utf8, int size, std::uint32_t argb, bool bold) {
    static bool registered = false;
    // Both weights are registered before get() asks for either, and later calls skip this.
    if (!registered) {
        rt::Fonts::instance().registerFile("Noto Sans", true, KORVELO_CONTENT_DIR "/fonts/NotoSans-Bold.ttf");
        rt::Fonts::instance().registerFile("Noto Sans", false, KORVELO_CONTENT_DIR "/fonts/NotoSans-Regular.ttf");
        registered = true;
    }
    const rt::Font& f = rt::Fonts::instance().get("Noto Sans", bold, size);
    int w = f.measure(utf8);
    f.draw(pm, static_cast<int>(std::lround(cx - w / 2.0)), static_cast<int>(std::lround(cy - f.height() / 2.0)), utf8,
           argb);
}

void gradient(Canvas& c, double x0, double y0, double x1, double y1, Color top, Color bottom) {
    c.fillGradient(Path().rect(x0, y0, x1 - x0, y1 - y0), y0, y1, top, bottom);
}

Seeded::Seeded(const std::string& key) : s_(1469598103934665603ull) {
    for (unsigned char ch : key) s_ = (s_ ^ ch) * 1099511628211ull;
}

double Seeded::next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    // The top 53 bits fit a double exactly, and the largest result, (2^53 - 1) / 2^53, stays below
    // 1.
    return double(s_ >> 11) / double(1ull << 53);
}

std::optional<rt::PixelMap> paintTexture(const std::string& name, const std::map<std::string, GarmentLook>& stock) {
    if (auto g = paintGarment(name, stock)) return g;
    if (auto s = paintStore(name)) return s;
    return paintUi(name);
}

}  // namespace atlas
