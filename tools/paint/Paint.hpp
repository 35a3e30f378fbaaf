#pragma once
// A small anti-aliased 2D vector painter for the content generators.
//
// Paths (polygons, ellipses, rounded rectangles, quadratic and cubic bezier
// curves) are flattened to polylines and filled with the non-zero winding
// rule by a scanline rasterizer: eight sub-scanlines per pixel row, exact
// horizontal coverage along each. Strokes are the union of segment quads and
// round joins. Colours are straight RGBA; the canvas composites source-over
// in premultiplied floats and writes 8-bit straight RGBA PNGs.
//
// Everything is deterministic: the same calls give the same bytes.
//
// The house style (flat, two tones, a 2 px outline one step darker) is
// `Canvas::shape`.

#include <cstdint>
#include <string>
#include <vector>

namespace paint {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    /// From 0xRRGGBB.
    static Color hex(std::uint32_t rgb, float alpha = 1);
    /// Towards white (amount > 0) or black (amount < 0), 0..1.
    [[nodiscard]] Color shade(float amount) const;
    [[nodiscard]] Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    /// Linear mix: 0 gives this colour, 1 gives `o`.
    [[nodiscard]] Color mix(const Color& o, float t) const;
};

struct Vec {
    double x = 0, y = 0;
};

/// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Xform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Xform translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Xform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Degrees, clockwise on screen.
    static Xform rotate(double degrees);
    /// This one after `first`.
    [[nodiscard]] Xform after(const Xform& first) const;
    [[nodiscard]] Vec apply(Vec p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
    [[nodiscard]] double width() const { return x1 - x0; }
    [[nodiscard]] double height() const { return y1 - y0; }
    [[nodiscard]] Box united(const Box& o) const;
    [[nodiscard]] Box grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};

class Path {
public:
    Path& moveTo(double x, double y);
    Path& lineTo(double x, double y);
    Path& quadTo(double cx, double cy, double x, double y);
    Path& cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    Path& close();

    Path& ellipse(double cx, double cy, double rx, double ry);
    Path& rect(double x, double y, double w, double h);
    Path& roundRect(double x, double y, double w, double h, double radius);
    Path& polygon(const std::vector<Vec>& points);
    /// A limb: a tapered capsule from (x0, y0) with width w0 to (x1, y1)
    /// with width w1, rounded at both ends.
    Path& capsule(double x0, double y0, double w0, double x1, double y1, double w1);
    /// A smooth curve through the points (Catmull-Rom, as cubic beziers);
    /// closed curves join the last point back to the first.
    Path& spline(const std::vector<Vec>& points, bool closed = true);
    /// Appends another path's contours.
    Path& add(const Path& other);

    [[nodiscard]] Path transformed(const Xform& m) const;
    [[nodiscard]] Path translated(double dx, double dy) const { return transformed(Xform::translate(dx, dy)); }
    [[nodiscard]] Box bounds() const;
    [[nodiscard]] bool empty() const { return contours_.empty(); }
    /// Polylines, one per contour, curves already flattened.
    [[nodiscard]] const std::vector<std::vector<Vec>>& contours() const { return contours_; }
    /// Whether contour i was closed (fills close every contour anyway).
    [[nodiscard]] bool closed(std::size_t i) const { return closed_[i]; }

private:
    std::vector<Vec>& current();
    std::vector<std::vector<Vec>> contours_;
    std::vector<bool> closed_;
    bool open_ = false;
};

/// Coverage 0..1 per pixel.
class Mask {
public:
    Mask() = default;
    Mask(int w, int h) : w_(w), h_(h), v_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.f) {}
    [[nodiscard]] int width() const { return w_; }
    [[nodiscard]] int height() const { return h_; }
    [[nodiscard]] float at(int x, int y) const { return v_[static_cast<std::size_t>(y) * w_ + x]; }
    float& at(int x, int y) { return v_[static_cast<std::size_t>(y) * w_ + x]; }
    /// Multiplies by another mask of the same size.
    void intersect(const Mask& o);
    /// Removes `o` (this * (1 - o)).
    void subtract(const Mask& o);

private:
    int w_ = 0, h_ = 0;
    std::vector<float> v_;
};

class Canvas {
public:
    Canvas(int w, int h);
    [[nodiscard]] int width() const { return w_; }
    [[nodiscard]] int height() const { return h_; }

    /// The non-zero coverage of a path.
    [[nodiscard]] Mask coverage(const Path& p) const;
    /// The coverage of a path's outline, `width` pixels wide.
    [[nodiscard]] Mask strokeCoverage(const Path& p, double width) const;

    void fill(const Path& p, Color c);
    void fill(const Mask& m, Color c);
    /// Fills with a vertical blend: `top` at y0, `bottom` at y1, each held
    /// beyond its end. Alpha blends too, so a light can fade to nothing.
    void fillGradient(const Path& p, double y0, double y1, Color top, Color bottom);
    void fillGradient(const Mask& m, double y0, double y1, Color top, Color bottom);
    void stroke(const Path& p, double width, Color c);

    /// The house style: the darker tone over the whole shape, the lighter
    /// tone where the shape shifted towards the light (by `shadeOffset`
    /// pixels, up-left) still covers, then a 2 px outline one step darker.
    /// `clip` limits all three.
    void shape(const Path& p, Color base, double shadeOffset = 3, const Mask* clip = nullptr, double outline = 2);
    /// The same with the lighter tone where `lit` covers (0..1 per pixel).
    void shape(const Path& p, Color base, const Mask& lit, const Mask* clip, double outline);

    /// The tone steps the house style uses for a base colour.
    static Color lightTone(Color base) { return base.shade(0.12f); }
    static Color darkTone(Color base) { return base.shade(-0.14f); }
    static Color outlineTone(Color base) { return base.shade(-0.45f); }

    /// Straight RGBA8 (what the PNG holds). With `bleedEdges`, the clear
    /// pixels next to the drawing take the colour of their drawn neighbours
    /// (alpha stays 0), so a texture filtered between texels gets no dark
    /// fringe where it ends without an outline.
    [[nodiscard]] std::vector<std::uint8_t> rgba(bool bleedEdges = false) const;
    /// Writes a PNG through SDL_image; false on failure.
    bool savePng(const std::string& path, bool bleedEdges = false) const;
    /// Copies this canvas into `dst` at (x, y) (no blending).
    void blitInto(Canvas& dst, int x, int y) const;
    /// Draws this canvas over `dst` at (x, y), source-over.
    void drawOnto(Canvas& dst, int x, int y) const;
    /// Premultiplied RGBA of a pixel (tests).
    [[nodiscard]] Color pixel(int x, int y) const;

private:
    /// Copies (or, with `blend`, draws source-over) onto `dst` at (x, y).
    void copyOnto(Canvas& dst, int x, int y, bool blend) const;

    int w_, h_;
    std::vector<float> px_;  // premultiplied RGBA
};

}  // namespace paint
