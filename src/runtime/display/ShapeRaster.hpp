#pragma once
// Anti-aliased vector shapes: rectangles (square or with rounded corners),
// ellipses and polygons, with a fill, a stroke and a soft drop shadow,
// rasterised at the scale they are shown at and cached as textures.
//
// Coverage: each pixel takes the share of its square that lies inside the
// fill and inside the stroke, from the signed distance of its centre to the
// outline (a one-pixel ramp across every edge). Edges stay smooth at any
// scale and a stroke is equally wide in every direction: it is centred on
// the outline, with round joins, `lineWidth` points wide (under unequal x and
// y scales, the mean of the two). The stroke is drawn over the fill.
//
// Shadow: the shape's silhouette (fill and stroke, with their alphas)
// blurred by a Gaussian, moved by its offset and tinted with its colour, drawn
// under the shape in the same picture. It takes no part in bounds or hits.
//
// Caching (ShapePainter): a raster is made for the shown scale of x and y,
// each rounded to 1/64, and is shared by every shape of the same outline,
// style and scale while any of them still shows it. Moving a shape never
// makes a new one. While its shown scale keeps changing from one draw to the
// next (a zoom, a pop-up's tween) the raster it has is drawn stretched, up to
// a factor of two; once the scale holds for a second draw, it is made again
// at that scale. The pixels are dropped once uploaded and drawn again if the
// renderer loses them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Geometry.hpp"
#include "runtime/display/PixelMap.hpp"

namespace rt {

class Texture;

/// A soft shadow under a shape.
struct DropShadow {
    /// Width of the blurred edge in points (0: a sharp copy).
    double blur = 8;
    /// Offset in points.
    double dx = 0, dy = 0;
    std::uint32_t color = 0x2B2D42;
    double alpha = 0.3;
    bool operator==(const DropShadow&) const = default;
};

struct ShapeStyle {
    std::optional<std::uint32_t> fill;  // none: no fill
    double fillAlpha = 1;
    double lineWidth = 0;  // 0: no stroke
    std::uint32_t lineColor = 0;
    double lineAlpha = 1;
    std::optional<DropShadow> shadow;
    bool operator==(const ShapeStyle&) const = default;
};

struct ShapeOutline {
    enum class Kind : std::uint8_t { Rect, Ellipse, Poly };
    Kind kind = Kind::Rect;
    Rectangle box;              // rectangles and ellipses
    double rx = 0, ry = 0;      // corner radii of a rectangle (cut to half its sides)
    std::vector<Point> points;  // polygons (even-odd fill)

    static ShapeOutline rect(const Rectangle& r, double cornerX = 0, double cornerY = 0);
    static ShapeOutline ellipse(const Rectangle& r);
    static ShapeOutline polygon(std::vector<Point> points);
    /// The outline's own extent (no stroke).
    [[nodiscard]] Rectangle bounds() const;
    bool operator==(const ShapeOutline&) const = default;
};

struct ShapeRaster {
    PixelMap pixels;  // straight alpha; empty when nothing shows
    Rectangle area;   // the local rectangle the pixels cover
};

/// Draws a shape at `sx` × `sy` pixels per point. The raster's pixel edges
/// fall on whole multiples of 1/sx and 1/sy points, so a shape on whole
/// points has crisp straight edges when shown at that scale.
[[nodiscard]] ShapeRaster rasterizeShape(const ShapeOutline& outline, const ShapeStyle& style, double sx, double sy);

/// Gaussian blur of one channel (zero outside the plane), as three box
/// passes along each axis.
void gaussianBlur(std::vector<float>& plane, int w, int h, double sigmaX, double sigmaY);
/// How many pixels a gaussianBlur of `sigma` spreads a value.
[[nodiscard]] int blurReach(double sigma);

/// Draws one shape from the cached raster of the scale it is shown at.
class ShapePainter {
public:
    ShapePainter(ShapeOutline outline, ShapeStyle style);
    void draw(const RenderContext& ctx);
    [[nodiscard]] const ShapeOutline& outline() const { return outline_; }
    [[nodiscard]] const ShapeStyle& style() const { return style_; }

private:
    struct Raster;
    static std::shared_ptr<const Raster> rasterFor(const std::string& key, const ShapeOutline& outline,
                                                   const ShapeStyle& style, double sx, double sy);
    ShapeOutline outline_;
    ShapeStyle style_;
    std::string key_;
    std::shared_ptr<const Raster> raster_;
    double sx_ = 0, sy_ = 0;            // the raster's scale
    double shownX_ = 0, shownY_ = 0;    // the scale of the last draw
};

}  // namespace rt
