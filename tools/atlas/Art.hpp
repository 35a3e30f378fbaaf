#pragma once
// Shared pieces of the atlas painters: the house colours, tones of the
// garment colours, text on pictures, and the painter registry.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Paint.hpp"
#include "runtime/display/PixelMap.hpp"

namespace atlas {

using paint::Canvas;
using paint::Color;
using paint::Path;
using paint::Vec;
using paint::Xform;

// Brand accents and neutrals.
inline const Color kTeal = Color::hex(0x1F7A8C);
inline const Color kCoral = Color::hex(0xFF6F59);
inline const Color kSun = Color::hex(0xFFC857);
inline const Color kInk = Color::hex(0x2B2D42);
inline const Color kWhite = Color::hex(0xFBFBF8);
inline const Color kChrome = Color::hex(0xB8BEC6);
inline const Color kOak = Color::hex(0xD9B38C);
inline const Color kWall = Color::hex(0xF4EEE4);

/// One garment of the stock: type, colour (1..13) and tone (1 light,
/// 2 normal, 3 dark; 0 counts as normal).
struct GarmentLook {
    std::string type;
    int color = 1;
    int tone = 2;
};

/// The colour of a garment in its tone.
Color garmentColor(int color, int tone);

/// The outline of a garment type hanging face on, in a 70 wide box with
/// the hook at (35, 4) (pants for any type but the three tops).
Path garmentFront(const std::string& type);

/// What mannequin n wears: the type of its top, the top's and the legs' colours.
struct Outfit {
    std::string top;
    Color topColor, legs;
};
Outfit mannequinOutfit(int n);

/// The canvas as straight RGBA pixels.
rt::PixelMap toPixels(const Canvas& c);
/// Draws a line of text centred on (cx, cy) in Noto Sans (bold or regular).
void text(rt::PixelMap& pm, double cx, double cy, const std::string& utf8, int size, std::uint32_t argb,
          bool bold = true);
/// Fills the box (x0, y0)-(x1, y1) with a vertical blend from `top` to `bottom`.
void gradient(Canvas& c, double x0, double y0, double x1, double y1, Color top, Color bottom);
/// A small deterministic random stream from a text.
class Seeded {
public:
    explicit Seeded(const std::string& key);
    double next();  // [0, 1)
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    std::uint64_t s_;
};

/// The painters: texture name → picture. Null when no painter knows the name.
std::optional<rt::PixelMap> paintTexture(const std::string& name, const std::map<std::string, GarmentLook>& stock);

/// A garment face on, on its hanger (70 wide, the hook at (35, 4)), as the
/// racks show it; other pictures frame it.
Canvas garmentOnHanger(const GarmentLook& g);

// Painter families (one file each).
std::optional<rt::PixelMap> paintGarment(const std::string& name, const std::map<std::string, GarmentLook>& stock);
std::optional<rt::PixelMap> paintStore(const std::string& name);
std::optional<rt::PixelMap> paintUi(const std::string& name);
/// Interface icons of a garment: icon_<garmentName>, folded_<garmentName>,
/// silhouette_<garment type>.
std::optional<rt::PixelMap> paintGarmentIcon(const std::string& name, const std::map<std::string, GarmentLook>& stock);
/// The in-level HUD's pictures, and their names.
std::optional<rt::PixelMap> paintHud(const std::string& name);
std::vector<std::string> hudArtNames();

}  // namespace atlas
