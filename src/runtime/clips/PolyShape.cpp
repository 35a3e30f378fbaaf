#include "runtime/clips/PolyShape.hpp"

#include <cmath>

namespace rt {

namespace {

double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool inTriangle(Point p, Point a, Point b, Point c) {
    double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

Tint tintOf(std::uint32_t rgb, double a) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, static_cast<float>(a)};
}

}  // namespace

std::vector<int> triangulate(const std::vector<Point>& pts) {
    std::vector<int> out;
    const int n = static_cast<int>(pts.size());
    if (n < 3) return out;
    double area = 0;
    for (int i = 0; i < n; ++i) area += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = area >= 0 ? i : n - 1 - i;  // counter-clockwise in y-down maths
    int guard = 0;
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        const int m = static_cast<int>(idx.size());
        for (int i = 0; i < m; ++i) {
            int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
            if (cross(pts[a], pts[b], pts[c]) <= 0) continue;  // reflex or flat
            bool empty = true;
            for (int k : idx)
                if (k != a && k != b && k != c && inTriangle(pts[k], pts[a], pts[b], pts[c])) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate input: fan the rest
    }
    for (std::size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

PolyShape::PolyShape(std::vector<Point> points, std::optional<std::uint32_t> fill, double fillAlpha, double lineWidth,
                     std::uint32_t lineColor, double lineAlpha)
    : points_(std::move(points)), fill_(fill), fillAlpha_(fillAlpha), lineWidth_(lineWidth), lineColor_(lineColor),
      lineAlpha_(lineAlpha) {
    triangles_ = triangulate(points_);
    setInteractive(false);
}

Rectangle PolyShape::localBounds() const {
    if (points_.empty()) return {};
    double l = points_[0].x, t = points_[0].y, r = l, b = t;
    for (const auto& p : points_) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    double h = lineWidth_ / 2;
    return {l - h, t - h, r - l + 2 * h, b - t + 2 * h};
}

bool PolyShape::hitShape(Point p) const {
    bool inside = false;
    for (std::size_t i = 0, j = points_.size() - 1; i < points_.size(); j = i++) {
        const auto &a = points_[i], &b = points_[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

void PolyShape::render(const RenderContext& ctx) {
    if (fill_ && !triangles_.empty()) {
        std::vector<Vertex> v;
        Tint t = tintOf(*fill_, fillAlpha_);
        for (const auto& p : points_) v.push_back({float(p.x), float(p.y), 0, 0, t});
        ctx.drawTriangles(nullptr, std::move(v), triangles_);
    }
    if (lineWidth_ > 0) {
        // Each edge a quad, with a square at each corner to close the joins.
        std::vector<Vertex> v;
        std::vector<int> idx;
        Tint t = tintOf(lineColor_, lineAlpha_);
        const double h = lineWidth_ / 2;
        auto quad = [&](Point a, Point b, Point c, Point d) {
            int base = static_cast<int>(v.size());
            for (Point p : {a, b, c, d}) v.push_back({float(p.x), float(p.y), 0, 0, t});
            for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
        };
        for (std::size_t i = 0; i < points_.size(); ++i) {
            Point a = points_[i], b = points_[(i + 1) % points_.size()];
            double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            if (len <= 0) continue;
            double nx = -dy / len * h, ny = dx / len * h;
            quad({a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny});
            quad({a.x - h, a.y - h}, {a.x + h, a.y - h}, {a.x + h, a.y + h}, {a.x - h, a.y + h});
        }
        ctx.drawTriangles(nullptr, std::move(v), idx);
    }
}

}  // namespace rt
