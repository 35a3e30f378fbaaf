#pragma once
// Points, rectangles and 2D affine matrices for the display tree.

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Rectangle {
    double x = 0, y = 0, width = 0, height = 0;

    [[nodiscard]] double left() const { return x; }
    [[nodiscard]] double top() const { return y; }
    [[nodiscard]] double right() const { return x + width; }
    [[nodiscard]] double bottom() const { return y + height; }
    [[nodiscard]] bool isEmpty() const { return !(width > 0) || !(height > 0); }
    [[nodiscard]] bool contains(double px, double py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    /// Smallest rectangle holding both (an empty side is ignored).
    [[nodiscard]] Rectangle united(const Rectangle& o) const {
        if (width <= 0 && height <= 0) return o;
        if (o.width <= 0 && o.height <= 0) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    /// Overlap of both; width/height 0 when they do not overlap.
    [[nodiscard]] Rectangle intersection(const Rectangle& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t) return {l, t, 0, 0};
        return {l, t, r - l, b - t};
    }
    bool operator==(const Rectangle&) const = default;
};

/// | a c tx |
/// | b d ty |   maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix identity() { return {}; }
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }

    /// This transform followed by `then` (then ∘ this).
    [[nodiscard]] Matrix concat(const Matrix& then) const {
        return {then.a * a + then.c * b,         then.b * a + then.d * b,         then.a * c + then.c * d,
                then.b * c + then.d * d,         then.a * tx + then.c * ty + then.tx, then.b * tx + then.d * ty + then.ty};
    }
    [[nodiscard]] Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    [[nodiscard]] Point apply(Point p) const { return apply(p.x, p.y); }
    [[nodiscard]] double determinant() const { return a * d - b * c; }
    /// The inverse; a singular matrix inverts to all zeros (maps everything to the origin).
    [[nodiscard]] Matrix inverted() const {
        double det = determinant();
        if (det == 0 || !std::isfinite(det)) return {0, 0, 0, 0, 0, 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    /// Axis-aligned bounds of a rectangle under this transform.
    [[nodiscard]] Rectangle transformRect(const Rectangle& r) const {
        Point p[4] = {apply(r.x, r.y), apply(r.right(), r.y), apply(r.x, r.bottom()), apply(r.right(), r.bottom())};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (const auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
    /// True when the transform keeps axes aligned and unflipped (scale and translation only).
    [[nodiscard]] bool isAxisAligned() const { return b == 0 && c == 0 && a > 0 && d > 0; }
    bool operator==(const Matrix&) const = default;
};

/// Letterbox placement of a design space inside a window: uniform scale to
/// fit, centred.
struct Letterbox {
    double scale = 1, offsetX = 0, offsetY = 0;
};
inline Letterbox letterbox(double windowW, double windowH, double designW = 960, double designH = 540) {
    if (!(windowW > 0) || !(windowH > 0) || !(designW > 0) || !(designH > 0)) return {};
    double s = std::min(windowW / designW, windowH / designH);
    return {s, (windowW - designW * s) / 2, (windowH - designH * s) / 2};
}
/// Cover placement of a design space on a window: uniform scale to cover it,
/// centred, so that what overflows is cropped equally on both sides.
inline Letterbox cover(double windowW, double windowH, double designW = 960, double designH = 540) {
    if (!(windowW > 0) || !(windowH > 0) || !(designW > 0) || !(designH > 0)) return {};
    double s = std::max(windowW / designW, windowH / designH);
    return {s, (windowW - designW * s) / 2, (windowH - designH * s) / 2};
}

}  // namespace rt
