/*
 * Turns vector shapes into pixels in three stages. Path gathers points into contours, flattening
 * curves as they are added; raster turns contours into a Mask of coverage; and Canvas blends
 * colours through masks onto its float pixels. Strokes take the same route, since strokeCoverage
 * builds small polygons and rasterizes them together. Pixels stay premultiplied while drawing and
 * are divided by their alpha in rgba, which savePng calls. Path keeps contours_ and closed_ in
 * step, one flag per contour, and open_ decides whether the next point continues the last contour
 * or starts a new one.
 */
#include "Paint.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace paint {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Each sub-scanline adds up to an eighth of a pixel's coverage, so horizontal edges are resolved
// in steps of 1/8. The edge tests in raster grow in proportion to this number.
constexpr int kSubScanlines = 8;

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
double dist(Vec a, Vec b) { return std::hypot(b.x - a.x, b.y - a.y); }
// About one segment per 1.5 pixels: a length of 30 gives 20. Short curves still get 4, and lengths
// above 142.5 stay at 96.
int segmentsFor(double length) { return std::clamp(static_cast<int>(std::ceil(length / 1.5)), 4, 96); }
}  // namespace

// ---------------------------------------------------------------- colour

Color Color::hex(std::uint32_t rgb, float alpha) {
    // Bits above the lowest 24 are masked away. 0xD9B98B gives a red of 217 / 255, about 0.85.
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.f, static_cast<float>((rgb >> 8) & 0xff) / 255.f,
            static_cast<float>(rgb & 0xff) / 255.f, alpha};
}

// Alpha is kept. A channel at 0.5 becomes 0.56 with amount 0.12 and 0.43 with -0.14.
Color Color::shade(float amount) const {
    if (amount >= 0) return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a};
    const float k = 1 + amount;
    return {r * k, g * k, b * k, a};
}

// Works on straight colours and mixes alpha as well. t is not clamped, so callers keep it within
// 0..1.
Color Color::mix(const Color& o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

// ---------------------------------------------------------------- geometry

Xform Xform::rotate(double degrees) {
    // With y pointing down, 90 degrees takes (1, 0) to (0, 1), which is a clockwise turn on
    // screen.
    const double r = degrees * kPi / 180;
    return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
}

// The order matters: translate(10, 0).after(scale(2, 2)) takes x = 3 to 16, while scale(2,
// 2).after(translate(10, 0)) takes it to 26.
Xform Xform::after(const Xform& q) const {
    return {a * q.a + c * q.b, b * q.a + d * q.b, a * q.c + c * q.d, b * q.c + d * q.d, a * q.tx + c * q.ty + tx,
            b * q.tx + d * q.ty + ty};
}

Box Box::united(const Box& o) const {
    // An empty box is passed over, otherwise a default one would pull the union to the origin. A
    // box with zero width or height counts as empty too.
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// Gives the contour that new points go to. The reference lasts until contours_ grows again, so the
// curve methods append only through it while they hold it.
std::vector<Vec>& Path::current() {
    if (!open_) {
        // After close, add or an open spline, drawing resumes in a new contour from the last
        // stored point. That is not the closed contour's start: after a rect it is the lower left
        // corner. An empty path starts at (0, 0).
        const Vec start = contours_.empty() || contours_.back().empty() ? Vec{} : contours_.back().back();
        contours_.push_back({start});
        closed_.push_back(false);
        open_ = true;
    }
    return contours_.back();
}

// The previous contour keeps its flag, so it stays open unless close was called. A contour with
// only this point fills nothing but strokes as a dot.
Path& Path::moveTo(double x, double y) {
    contours_.push_back({{x, y}});
    closed_.push_back(false);
    open_ = true;
    return *this;
}

Path& Path::lineTo(double x, double y) {
    current().push_back({x, y});
    return *this;
}

Path& Path::quadTo(double cx, double cy, double x, double y) {
    auto& c = current();
    // Copied, because push_back may move the points and changes what back() returns.
    const Vec p0 = c.back();
    const int n = segmentsFor(dist(p0, {cx, cy}) + dist({cx, cy}, {x, y}));
    // Starts at 1 because the start point is already in the contour. The last step has t = 1 and
    // lands exactly on the end point.
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        c.push_back({u * u * p0.x + 2 * u * t * cx + t * t * x, u * u * p0.y + 2 * u * t * cy + t * t * y});
    }
    return *this;
}

Path& Path::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    auto& c = current();
    const Vec p0 = c.back();
    // The polygon through the control points is never shorter than the curve, so the segment count
    // errs on the fine side.
    const int n = segmentsFor(dist(p0, {c1x, c1y}) + dist({c1x, c1y}, {c2x, c2y}) + dist({c2x, c2y}, {x, y}));
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const double k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
        c.push_back({k0 * p0.x + k1 * c1x + k2 * c2x + k3 * x, k0 * p0.y + k1 * c1y + k2 * c2y + k3 * y});
    }
    return *this;
}

Path& Path::close() {
    // Without an open contour this does nothing, so a second close is harmless and an open spline
    // can't be closed afterwards.
    if (open_) closed_.back() = true;
    open_ = false;
    return *this;
}

Path& Path::ellipse(double cx, double cy, double rx, double ry) {
    // The count follows the size, between 12 and 160: a circle of radius 10 gets 32 points.
    const int n = std::clamp(static_cast<int>(std::ceil((std::abs(rx) + std::abs(ry)) * 1.6)), 12, 160);
    moveTo(cx + rx, cy);
    // Stops before n, since that point would repeat the first one; closing the contour supplies
    // the last edge.
    for (int i = 1; i < n; ++i) {
        const double t = 2 * kPi * i / n;
        lineTo(cx + rx * std::cos(t), cy + ry * std::sin(t));
    }
    return close();
}

Path& Path::rect(double x, double y, double w, double h) {
    moveTo(x, y).lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h);
    return close();
}

Path& Path::roundRect(double x, double y, double w, double h, double radius) {
    // Opposite corners can't overlap: a 40 by 20 box asked for a radius of 15 gets 10. With no
    // radius left it becomes a plain rect.
    const double r = std::min({radius, w / 2, h / 2});
    if (r <= 0) return rect(x, y, w, h);
    constexpr double k = 0.5523;  // cubic approximation of a quarter circle
    moveTo(x + r, y).lineTo(x + w - r, y);
    cubicTo(x + w - r + r * k, y, x + w, y + r - r * k, x + w, y + r);
    lineTo(x + w, y + h - r);
    cubicTo(x + w, y + h - r + r * k, x + w - r + r * k, y + h, x + w - r, y + h);
    lineTo(x + r, y + h);
    cubicTo(x + r - r * k, y + h, x, y + h - r + r * k, x, y + h - r);
    lineTo(x, y + r);
    cubicTo(x, y + r - r * k, x + r - r * k, y, x + r, y);
    return close();
}

Path& Path::polygon(const std::vector<Vec>& points) {
    if (points.empty()) return *this;
    moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) lineTo(points[i].x, points[i].y);
    return close();
}

Path& Path::capsule(double x0, double y0, double w0, double x1, double y1, double w1) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    // Without a length there is no direction to divide by, so a disc of the larger width stands
    // in.
    if (len <= 0) return ellipse(x0, y0, std::max(w0, w1) / 2, std::max(w0, w1) / 2);
    const double ux = (x1 - x0) / len, uy = (y1 - y0) / len;  // along
    const double nx = -uy, ny = ux;                           // across
    const double r0 = w0 / 2, r1 = w1 / 2;
    // Side from start to end, round cap around the end, back, round cap around the start.
    const int n = std::max(8, segmentsFor(kPi * std::max(r0, r1)));
    moveTo(x0 + nx * r0, y0 + ny * r0);
    lineTo(x1 + nx * r1, y1 + ny * r1);
    for (int i = 1; i < n; ++i) {
        const double t = kPi * i / n;
        // Sweeps half a circle: from the side at t = 0, through the tip beyond the end at a
        // quarter turn, to the other side. Both end points are left to the lineTo calls around the
        // loop.
        lineTo(x1 + (nx * std::cos(t) + ux * std::sin(t)) * r1, y1 + (ny * std::cos(t) + uy * std::sin(t)) * r1);
    }
    lineTo(x1 - nx * r1, y1 - ny * r1);
    lineTo(x0 - nx * r0, y0 - ny * r0);
    for (int i = 1; i < n; ++i) {
        const double t = kPi * i / n;
        // The same sweep with the signs turned, so it passes behind the start point and arrives
        // back where the contour began.
        lineTo(x0 + (-nx * std::cos(t) - ux * std::sin(t)) * r0, y0 + (-ny * std::cos(t) - uy * std::sin(t)) * r0);
    }
    return close();
}

Path& Path::spline(const std::vector<Vec>& pts, bool closedCurve) {
    const std::size_t n = pts.size();
    // polygon closes its contour, so one or two points give a closed contour whatever closedCurve
    // says.
    if (n < 3) return polygon(pts);
    auto at = [&](long i) {
        // Wraps around the list. n is added because % keeps the sign in C++: with 5 points, index
        // -1 becomes 4.
        if (closedCurve) return pts[static_cast<std::size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
        // Repeats the end points, so the first and last tangents of an open curve come from one
        // neighbour.
        return pts[static_cast<std::size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    moveTo(pts[0].x, pts[0].y);
    const long segments = closedCurve ? static_cast<long>(n) : static_cast<long>(n) - 1;
    for (long i = 0; i < segments; ++i) {
        const Vec p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // The tangent at a point is half the distance between its neighbours, and a bezier handle
        // is a third of the tangent, hence the 6. Neighbours at x = 0 and x = 12 put the handle 2
        // to the right of the point.
        cubicTo(p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6,
                p2.x, p2.y);
    }
    if (closedCurve) close();
    else open_ = false;
    return *this;
}

Path& Path::add(const Path& other) {
    for (std::size_t i = 0; i < other.contours_.size(); ++i) {
        // The contours keep their direction. Under non-zero winding, overlaps that run the same
        // way stay filled, and those that run opposite ways cancel and leave a hole.
        contours_.push_back(other.contours_[i]);
        closed_.push_back(other.closed_[i]);
    }
    // A later lineTo must not extend a contour that was copied in, so it starts a new one.
    open_ = false;
    return *this;
}

Path Path::transformed(const Xform& m) const {
    // Moves the points that are already flattened. Enlarging a path adds no segments, so a small
    // curve scaled up a lot shows its corners.
    Path p = *this;
    for (auto& c : p.contours_)
        for (auto& v : c) v = m.apply(v);
    return p;
}

Box Path::bounds() const {
    Box b;
    bool any = false;
    for (const auto& c : contours_)
        for (const auto& v : c) {
            // The first point replaces the zero box, which would otherwise always pull in the
            // origin. A path without points returns that zero box, and it counts as empty.
            if (!any) {
                b = {v.x, v.y, v.x, v.y};
                any = true;
            }
            b.x0 = std::min(b.x0, v.x);
            b.y0 = std::min(b.y0, v.y);
            b.x1 = std::max(b.x1, v.x);
            b.y1 = std::max(b.y1, v.y);
        }
    return b;
}

// ---------------------------------------------------------------- masks

void Mask::intersect(const Mask& o) {
    // Pairs values by their position in the array, so both masks need the same width for the
    // pixels to match. Two halves multiply to 0.25.
    for (std::size_t i = 0; i < v_.size() && i < o.v_.size(); ++i) v_[i] *= o.v_[i];
}

void Mask::subtract(const Mask& o) {
    for (std::size_t i = 0; i < v_.size() && i < o.v_.size(); ++i) v_[i] *= 1 - o.v_[i];
}

namespace {

// One non-horizontal side of a contour. dir is 1 when it runs down the screen and -1 when it runs
// up, and raster adds these up as the winding number.
struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

/// Rasterizes the closed contours into `out`: replacing (max = false) or
/// keeping the larger coverage (max = true), only inside the path's rows.
void raster(const std::vector<std::vector<Vec>>& contours, Mask& out, bool max) {
    std::vector<Edge> edges;
    double minY = 1e300, maxY = -1e300, minX = 1e300, maxX = -1e300;
    for (const auto& c : contours) {
        for (std::size_t i = 0; i < c.size(); ++i) {
            // The last point is joined to the first, so open contours are filled as if closed.
            const Vec p = c[i], q = c[(i + 1) % c.size()];
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            // No sub-scanline can cross a level side, and the division by the height below would
            // fail on it. Its x has already been counted in the range.
            if (p.y == q.y) continue;
            edges.push_back({p.x, p.y, q.x, q.y, q.y > p.y ? 1 : -1});
            minY = std::min({minY, p.y, q.y});
            maxY = std::max({maxY, p.y, q.y});
        }
    }
    if (edges.empty()) return;
    const int w = out.width();
    const int row0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int row1 = std::min(out.height() - 1, static_cast<int>(std::ceil(maxY)));
    const int col0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int col1 = std::min(w - 1, static_cast<int>(std::ceil(maxX)));
    if (col0 > col1) return;
    // The spare element lets the fill below run to col1 + 2 even when col1 is the last column.
    std::vector<float> acc(static_cast<std::size_t>(w) + 1, 0.f);
    std::vector<std::pair<double, int>> xs;
    const float weight = 1.f / kSubScanlines;
    // Adds one stretch of a sub-scanline. From 2.25 to 5.5, pixel 2 gets 0.75, pixels 3 and 4 get
    // 1 and pixel 5 gets 0.5, each times the weight.
    auto span = [&](double a, double b) {
        a = std::clamp(a, 0.0, static_cast<double>(w));
        b = std::clamp(b, 0.0, static_cast<double>(w));
        if (b <= a) return;
        const int ia = static_cast<int>(a), ib = static_cast<int>(b);
        if (ia == ib) {
            acc[static_cast<std::size_t>(ia)] += static_cast<float>(b - a) * weight;
            return;
        }
        acc[static_cast<std::size_t>(ia)] += static_cast<float>(ia + 1 - a) * weight;
        for (int i = ia + 1; i < ib; ++i) acc[static_cast<std::size_t>(i)] += weight;
        // A stretch clamped to the right border has ib equal to w, which is no pixel.
        if (ib < w) acc[static_cast<std::size_t>(ib)] += static_cast<float>(b - ib) * weight;
    };
    for (int row = row0; row <= row1; ++row) {
        std::fill(acc.begin() + col0, acc.begin() + col1 + 2, 0.f);
        for (int s = 0; s < kSubScanlines; ++s) {
            // Samples the middle of each eighth: row 3 is read from 3.0625 to 3.9375.
            const double sy = row + (s + 0.5) / kSubScanlines;
            xs.clear();
            for (const Edge& e : edges) {
                const double lo = std::min(e.y0, e.y1), hi = std::max(e.y0, e.y1);
                // The lower end is left out, so a corner shared by two sides going the same way is
                // counted once and not twice.
                if (sy < lo || sy >= hi) continue;
                xs.emplace_back(e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
            }
            std::sort(xs.begin(), xs.end());
            int wind = 0;
            double start = 0;
            // A stretch opens when the winding leaves 0 and ends when it returns. Two shapes
            // turned alike over 0..10 and 5..15 count 1, 2, 1, 0 and give a single stretch from 0
            // to 15.
            for (const auto& [x, dir] : xs) {
                const int before = wind;
                wind += dir;
                if (before == 0 && wind != 0) start = x;
                if (before != 0 && wind == 0) span(start, x);
            }
        }
        for (int x = col0; x <= col1; ++x) {
            const float v = clamp01(acc[static_cast<std::size_t>(x)]);
            float& o = out.at(x, row);
            o = max ? std::max(o, v) : v;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- canvas

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0.f) {}

Mask Canvas::coverage(const Path& p) const {
    // Made at the canvas size, so a mask and the pixels share coordinates in the fill methods.
    Mask m(w_, h_);
    raster(p.contours(), m, false);
    return m;
}

Mask Canvas::strokeCoverage(const Path& p, double width) const {
    // The union of segment quads and round joins, rasterized together: with
    // every contour turned the same way, non-zero winding makes overlaps
    // count once and keeps the coverage exact where pieces meet.
    std::vector<std::vector<Vec>> pieces;
    auto addPiece = [&](std::vector<Vec> c) {
        // Twice the signed area; its sign tells which way the piece runs, and negative ones are
        // reversed.
        double area = 0;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Vec a = c[i], b = c[(i + 1) % c.size()];
            area += a.x * b.y - b.x * a.y;
        }
        if (area < 0) std::reverse(c.begin(), c.end());
        pieces.push_back(std::move(c));
    };
    const double r = width / 2;
    for (std::size_t ci = 0; ci < p.contours().size(); ++ci) {
        const auto& c = p.contours()[ci];
        const std::size_t n = c.size();
        // An open contour has no side from its last point back to the first.
        const std::size_t segments = p.closed(ci) ? n : n - 1;
        for (std::size_t i = 0; i < segments && n > 1; ++i) {
            const Vec a = c[i], b = c[(i + 1) % n];
            const double len = dist(a, b);
            // Points that coincide have no direction, and the division below needs a length.
            if (len <= 1e-9) continue;
            const double nx = -(b.y - a.y) / len * r, ny = (b.x - a.x) / len * r;
            addPiece({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
        }
        // Round joins where the direction turns noticeably, and round ends.
        for (std::size_t i = 0; i < n; ++i) {
            const bool end = !p.closed(ci) && (i == 0 || i + 1 == n);
            if (!end) {
                const Vec prev = c[(i + n - 1) % n], cur = c[i], next = c[(i + 1) % n];
                // Divided by both lengths, the cross product is the sine of the turn. Below 0.05,
                // about 3 degrees, the gap between the quads is tiny, so the many points of a
                // flattened curve need no disc each.
                const double cross = (cur.x - prev.x) * (next.y - cur.y) - (cur.y - prev.y) * (next.x - cur.x);
                const double l = dist(prev, cur) * dist(cur, next);
                if (l <= 0 || std::abs(cross) / l < 0.05) continue;
            }
            Path disc;
            disc.ellipse(c[i].x, c[i].y, r, r);
            addPiece(disc.contours()[0]);
        }
    }
    Mask m(w_, h_);
    raster(pieces, m, false);
    return m;
}

namespace {
/// Source-over of a straight colour at coverage `k` onto a premultiplied pixel.
void over(float* p, const Color& c, float k) {
    // k already holds the colour's alpha, so c.a is not read here. White at 0.5 over opaque black
    // gives 0.5 in each colour and 0.5 + 0.5 = 1 in alpha.
    const float keep = 1 - k;
    p[0] = c.r * k + p[0] * keep;
    p[1] = c.g * k + p[1] * keep;
    p[2] = c.b * k + p[2] * keep;
    p[3] = k + p[3] * keep;
}
}  // namespace

// Reads the mask at every canvas pixel without a bounds check, so it must be at least as large as
// the canvas.
void Canvas::fill(const Mask& m, Color c) {
    const float a = clamp01(c.a);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float k = m.at(x, y) * a;
            if (k > 0) over(&px_[(static_cast<std::size_t>(y) * w_ + x) * 4], c, k);
        }
}

void Canvas::fill(const Path& p, Color c) { fill(coverage(p), c); }

void Canvas::fillGradient(const Mask& m, double y0, double y1, Color top, Color bottom) {
    for (int y = 0; y < h_; ++y) {
        // Measured at the row's middle: between 0 and 10, row 2 gives 0.25. When y1 is not below
        // y0 on screen, the top colour is used throughout.
        const double t = y1 > y0 ? std::clamp((y + 0.5 - y0) / (y1 - y0), 0.0, 1.0) : 0.0;
        const Color c = top.mix(bottom, static_cast<float>(t));
        const float a = clamp01(c.a);
        for (int x = 0; x < w_; ++x) {
            const float k = m.at(x, y) * a;
            if (k > 0) over(&px_[(static_cast<std::size_t>(y) * w_ + x) * 4], c, k);
        }
    }
}

void Canvas::fillGradient(const Path& p, double y0, double y1, Color top, Color bottom) {
    fillGradient(coverage(p), y0, y1, top, bottom);
}

// The coverage counts overlapping pieces once, so a translucent stroke is no denser at its joints.
void Canvas::stroke(const Path& p, double width, Color c) { fill(strokeCoverage(p, width), c); }

void Canvas::shape(const Path& p, Color base, double shadeOffset, const Mask* clip, double outline) {
    // Moving the path up and to the left uncovers a strip along its lower right, which stays dark.
    // Without an offset the path lights itself and no strip remains.
    shape(p, base, coverage(shadeOffset > 0 ? p.translated(-shadeOffset, -shadeOffset) : p), clip, outline);
}

void Canvas::shape(const Path& p, Color base, const Mask& lit, const Mask* clip, double outline) {
    Mask whole = coverage(p);
    // Limiting the whole shape is enough for both tones, because lit only chooses the tone where
    // the shape is drawn.
    if (clip) whole.intersect(*clip);
    // One blend per pixel: the lit share of it takes the lighter tone, the
    // rest the darker, so an edge without an outline gets no dark fringe.
    const Color dark = darkTone(base), light = lightTone(base);
    const float a = clamp01(base.a);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float k = whole.at(x, y) * a;
            if (k > 0) over(&px_[(static_cast<std::size_t>(y) * w_ + x) * 4], dark.mix(light, lit.at(x, y)), k);
        }
    if (outline > 0) {
        // Drawn last and centred on the contour, so a 2 px line reaches 1 px outside the shape.
        // That is why the clip is applied to it separately.
        Mask line = strokeCoverage(p, outline);
        if (clip) line.intersect(*clip);
        fill(line, outlineTone(base));
    }
}

std::vector<std::uint8_t> Canvas::rgba(bool bleedEdges) const {
    std::vector<std::uint8_t> out(px_.size());
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        const float a = clamp01(px_[i + 3]);
        if (a <= 0) continue;  // fully transparent pixels stay 0, 0, 0, 0
        // Undoes the premultiplication: a stored 0.25 at alpha 0.5 is a straight 0.5 and is
        // written as 128.
        for (int k = 0; k < 3; ++k)
            out[i + k] = static_cast<std::uint8_t>(std::lround(clamp01(px_[i + k] / a) * 255.f));
        out[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255.f));
    }
    if (!bleedEdges) return out;
    // Average the drawn neighbours (weighted by their alpha) into each clear
    // pixel, reading from the unbled picture.
    const std::vector<std::uint8_t> drawn = out;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * w_ + x) * 4;
            // Tests the rounded alpha, so a pixel too faint to reach 1 in 255 is treated as clear
            // as well.
            if (drawn[i + 3] != 0) continue;
            int sum[3] = {0, 0, 0}, weight = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
                    const std::size_t j = (static_cast<std::size_t>(ny) * w_ + nx) * 4;
                    const int a = drawn[j + 3];
                    // Stronger neighbours count for more: red 200 at alpha 255 and red 100 at
                    // alpha 85 average to 175.
                    for (int k = 0; k < 3; ++k) sum[k] += drawn[j + k] * a;
                    weight += a;
                }
            // With no drawn neighbour the pixel stays all zero, so the colour spreads one pixel
            // outwards and no further.
            if (weight == 0) continue;
            // Half the weight is added to round to the nearest value. The alpha is not touched.
            for (int k = 0; k < 3; ++k) out[i + k] = static_cast<std::uint8_t>((sum[k] + weight / 2) / weight);
        }
    return out;
}

bool Canvas::savePng(const std::string& path, bool bleedEdges) const {
    // The surface below uses this memory without copying it, so the vector must outlive the
    // surface.
    std::vector<std::uint8_t> bytes = rgba(bleedEdges);
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), w_, h_, 32, w_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Pixels that fall outside dst are skipped, so x and y may be negative or the picture may
// overhang.
void Canvas::copyOnto(Canvas& dst, int x, int y, bool blend) const {
    for (int row = 0; row < h_; ++row) {
        const int dy = y + row;
        if (dy < 0 || dy >= dst.h_) continue;
        for (int col = 0; col < w_; ++col) {
            const int dx = x + col;
            if (dx < 0 || dx >= dst.w_) continue;
            const float* s = &px_[(static_cast<std::size_t>(row) * w_ + col) * 4];
            float* d = &dst.px_[(static_cast<std::size_t>(dy) * dst.w_ + dx) * 4];
            // Both sides are premultiplied, so one formula serves all four channels. Without
            // blending nothing of dst is kept, and clear source pixels erase what was there.
            const float keep = blend ? 1 - s[3] : 0;
            for (int k = 0; k < 4; ++k) d[k] = s[k] + d[k] * keep;
        }
    }
}

void Canvas::blitInto(Canvas& dst, int x, int y) const { copyOnto(dst, x, y, false); }

void Canvas::drawOnto(Canvas& dst, int x, int y) const { copyOnto(dst, x, y, true); }

Color Canvas::pixel(int x, int y) const {
    // No bounds check: x and y must lie on the canvas.
    const float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace paint
