#include "runtime/display/ShapeRaster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "runtime/display/Texture.hpp"

namespace rt {

// --- outlines ----------------------------------------------------------------------

ShapeOutline ShapeOutline::rect(const Rectangle& r, double cornerX, double cornerY) {
    ShapeOutline o;
    o.kind = Kind::Rect;
    o.box = r;
    o.rx = std::max(0.0, cornerX);
    o.ry = std::max(0.0, cornerY);
    return o;
}

ShapeOutline ShapeOutline::ellipse(const Rectangle& r) {
    ShapeOutline o;
    o.kind = Kind::Ellipse;
    o.box = r;
    o.rx = r.width / 2;
    o.ry = r.height / 2;
    return o;
}

ShapeOutline ShapeOutline::polygon(std::vector<Point> points) {
    ShapeOutline o;
    o.kind = Kind::Poly;
    o.points = std::move(points);
    return o;
}

Rectangle ShapeOutline::bounds() const {
    if (kind != Kind::Poly) return box;
    if (points.empty()) return {};
    double l = points[0].x, t = points[0].y, r = l, b = t;
    for (const auto& p : points) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    return {l, t, r - l, b - t};
}

namespace {

// --- signed distances (pixel space, negative inside) ----------------------------------

// Distance from (x, y), both >= 0, to the ellipse x²/a² + y²/b² = 1: the
// closest point by the evolute iteration, a few rounds of which are exact to
// far below a pixel for any proportions.
double ellipseDistance(double x, double y, double a, double b) {
    double tx = 0.7071067811865476, ty = 0.7071067811865476;
    const double ab = a * a - b * b;
    for (int i = 0; i < 4; ++i) {
        double ex = ab * tx * tx * tx / a, ey = -ab * ty * ty * ty / b;
        double rx = a * tx - ex, ry = b * ty - ey;
        double qx = x - ex, qy = y - ey;
        double r = std::sqrt(rx * rx + ry * ry), q = std::sqrt(qx * qx + qy * qy);
        if (q < 1e-12) break;
        tx = std::clamp((qx * r / q + ex) / a, 0.0, 1.0);
        ty = std::clamp((qy * r / q + ey) / b, 0.0, 1.0);
        double t = std::sqrt(tx * tx + ty * ty);
        tx /= t;
        ty /= t;
    }
    double dx = x - a * tx, dy = y - b * ty;
    return std::sqrt(dx * dx + dy * dy);
}

// A rectangle with elliptical corners of radii rx, ry (an ellipse when they
// are half its sides, square corners when they are 0). Folded into the first
// quadrant about its centre: the outline there is the top edge up to kx, the
// side edge up to ky, and the corner arc between.
struct RoundBox {
    double cx, cy, hw, hh, rx, ry, kx, ky;
    bool circular;

    RoundBox(double x0, double y0, double x1, double y1, double cornerX, double cornerY) {
        cx = (x0 + x1) / 2;
        cy = (y0 + y1) / 2;
        hw = (x1 - x0) / 2;
        hh = (y1 - y0) / 2;
        rx = std::min(cornerX, hw);
        ry = std::min(cornerY, hh);
        if (!(rx > 0) || !(ry > 0)) rx = ry = 0;
        kx = hw - rx;
        ky = hh - ry;
        circular = std::abs(rx - ry) < 1e-9;
    }

    double operator()(double x, double y) const {
        double px = std::abs(x - cx), py = std::abs(y - cy);
        double ex = std::max(px - kx, 0.0), ey = py - hh;
        double fx = px - hw, fy = std::max(py - ky, 0.0);
        double d = std::sqrt(std::min(ex * ex + ey * ey, fx * fx + fy * fy));
        bool inside = px <= hw && py <= hh;
        if (rx > 0 && px > kx && py > ky) {
            double qx = px - kx, qy = py - ky;
            if (circular) {
                double l = std::sqrt(qx * qx + qy * qy);
                d = std::min(d, std::abs(l - rx));
                inside = inside && l <= rx;
            } else {
                d = std::min(d, ellipseDistance(qx, qy, rx, ry));
                inside = inside && (qx * qx) / (rx * rx) + (qy * qy) / (ry * ry) <= 1;
            }
        }
        return inside ? -d : d;
    }
};

// A closed polygon, inside by the even-odd rule.
struct Polygon {
    std::vector<Point> pts;

    double operator()(double x, double y) const {
        double best = 1e300;
        bool inside = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Point &a = pts[j], &b = pts[i];
            double ex = b.x - a.x, ey = b.y - a.y, wx = x - a.x, wy = y - a.y;
            double ee = ex * ex + ey * ey;
            double t = ee > 0 ? std::clamp((wx * ex + wy * ey) / ee, 0.0, 1.0) : 0.0;
            double dx = wx - ex * t, dy = wy - ey * t;
            best = std::min(best, dx * dx + dy * dy);
            if ((a.y > y) != (b.y > y) && x < ex * (y - a.y) / ey + a.x) inside = !inside;
        }
        double d = std::sqrt(best);
        return inside ? -d : d;
    }
};

// Share of a pixel inside the fill, and inside a stroke of half width h,
// for a pixel centre at signed distance d (a one-pixel box across the edge).
inline float fillCover(double d) { return static_cast<float>(std::clamp(0.5 - d, 0.0, 1.0)); }
inline float lineCover(double d, double h) {
    return static_cast<float>(std::max(0.0, std::min(d + 0.5, h) - std::max(d - 0.5, -h)));
}

// Radii of three box passes whose sum approximates a Gaussian of `sigma`.
std::array<int, 3> boxRadii(double sigma) {
    if (!(sigma > 0)) return {0, 0, 0};
    constexpr int n = 3;
    const double v = 12 * sigma * sigma;
    int wl = static_cast<int>(std::floor(std::sqrt(v / n + 1)));
    if (wl % 2 == 0) --wl;
    const int wu = wl + 2;
    const long m = std::lround((v - n * wl * wl - 4 * n * wl - 3 * n) / (-4.0 * wl - 4));
    std::array<int, 3> r{};
    for (int i = 0; i < n; ++i) r[static_cast<std::size_t>(i)] = ((i < m ? wl : wu) - 1) / 2;
    return r;
}

// One box pass of radius r along each row, zero beyond the ends: a running
// sum over the window, entering and leaving values in three stretches.
void boxRows(std::vector<float>& a, std::vector<float>& out, int w, int h, int r) {
    const float k = 1.0f / static_cast<float>(2 * r + 1);
    for (int y = 0; y < h; ++y) {
        const float* in = &a[static_cast<std::size_t>(y) * w];
        float* o = &out[static_cast<std::size_t>(y) * w];
        float sum = 0;
        for (int x = 0; x <= std::min(r, w - 1); ++x) sum += in[x];
        int x = 0;
        for (; x < w && x - r < 0; ++x) {  // nothing leaves yet
            o[x] = sum * k;
            if (x + r + 1 < w) sum += in[x + r + 1];
        }
        for (; x + r + 1 < w; ++x) {
            o[x] = sum * k;
            sum += in[x + r + 1] - in[x - r];
        }
        for (; x < w; ++x) {  // nothing enters any more
            o[x] = sum * k;
            sum -= in[x - r];
        }
    }
    a.swap(out);
}

// The same down each column, a row at a time.
void boxColumns(std::vector<float>& a, std::vector<float>& out, int w, int h, int r) {
    const float k = 1.0f / static_cast<float>(2 * r + 1);
    std::vector<float> sum(static_cast<std::size_t>(w), 0.0f);
    for (int y = 0; y <= std::min(r, h - 1); ++y) {
        const float* in = &a[static_cast<std::size_t>(y) * w];
        for (int x = 0; x < w; ++x) sum[x] += in[x];
    }
    for (int y = 0; y < h; ++y) {
        float* o = &out[static_cast<std::size_t>(y) * w];
        const float* add = y + r + 1 < h ? &a[static_cast<std::size_t>(y + r + 1) * w] : nullptr;
        const float* sub = y - r >= 0 ? &a[static_cast<std::size_t>(y - r) * w] : nullptr;
        for (int x = 0; x < w; ++x) o[x] = sum[x] * k;
        if (add)
            for (int x = 0; x < w; ++x) sum[x] += add[x];
        if (sub)
            for (int x = 0; x < w; ++x) sum[x] -= sub[x];
    }
    a.swap(out);
}

}  // namespace

// --- blur ------------------------------------------------------------------------------

int blurReach(double sigma) {
    auto r = boxRadii(sigma);
    return r[0] + r[1] + r[2];
}

void gaussianBlur(std::vector<float>& plane, int w, int h, double sigmaX, double sigmaY) {
    if (w <= 0 || h <= 0) return;
    std::vector<float> tmp(plane.size());
    for (int r : boxRadii(sigmaX))
        if (r > 0) boxRows(plane, tmp, w, h, r);
    for (int r : boxRadii(sigmaY))
        if (r > 0) boxColumns(plane, tmp, w, h, r);
}

// --- rasteriser ----------------------------------------------------------------------------

namespace {

// A rectangle of whole pixels (pixel space).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] int width() const { return x1 - x0; }
    [[nodiscard]] int height() const { return y1 - y0; }
    [[nodiscard]] bool overlaps(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    [[nodiscard]] PixelRect united(const PixelRect& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb rgbOf(std::uint32_t c) { return {((c >> 16) & 0xff) / 255.0f, ((c >> 8) & 0xff) / 255.0f, (c & 0xff) / 255.0f}; }
std::uint8_t byteOf(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The style in pixels: what the fill and the stroke add to a pixel.
struct Look {
    double h = 0;  // half the stroke's width
    bool fill = false, line = false;
    float fa = 0, la = 0;
    Rgb fc, lc;
    // Alpha of the fill and of the stroke over it, for a pixel centre at
    // signed distance d, `px` pixels wide (the ramp's width).
    void alphas(double d, double px, float& aF, float& aS) const {
        aF = fill ? fa * fillCover(d / px) : 0.0f;
        aS = line ? la * lineCover(d / px, h / px) : 0.0f;
    }
};

// The blurred silhouette, kept at a coarser grid when the blur is wide
// enough for it not to show (k pixels a cell) and read back bilinearly.
struct Shade {
    std::vector<float> cells;
    int nx = 0, ny = 0, kx = 1, ky = 1;
    double x0 = 0, y0 = 0;  // pixel-space corner of cell (0, 0), offset included
    float alpha = 0;
    Rgb color;
    [[nodiscard]] PixelRect extent() const {
        int l = static_cast<int>(x0), t = static_cast<int>(y0);
        return {l, t, l + nx * kx, t + ny * ky};
    }
    [[nodiscard]] float cell(int i, int j) const {
        return i < 0 || j < 0 || i >= nx || j >= ny ? 0.0f : cells[static_cast<std::size_t>(j) * nx + i];
    }
    // The shadow's alpha at a pixel-space point.
    [[nodiscard]] float at(double x, double y) const {
        double u = (x - x0) / kx - 0.5, v = (y - y0) / ky - 0.5;
        int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
        float fu = static_cast<float>(u - i), fv = static_cast<float>(v - j);
        float top = cell(i, j) + (cell(i + 1, j) - cell(i, j)) * fu;
        float bottom = cell(i, j + 1) + (cell(i + 1, j + 1) - cell(i, j + 1)) * fu;
        return alpha * (top + (bottom - top) * fv);
    }
    // The same along a row of pixel centres from x (pixel space) into the
    // alpha bytes of `out` (every 4th byte), n of them. The border cells are
    // clear, so only the pixels over inner cells are read.
    void row(int x, int y, int n, std::uint8_t* out) const {
        double v = (y + 0.5 - y0) / ky - 0.5;
        if (v < 0 || v >= ny - 1) return;
        const int j = static_cast<int>(v);
        const float fv = static_cast<float>(v - j);
        const float* c0 = &cells[static_cast<std::size_t>(j) * nx];
        const float* c1 = c0 + nx;
        for (int k = 0; k < n; ++k) {
            double u = (x + k + 0.5 - x0) / kx - 0.5;
            if (u < 0 || u >= nx - 1) continue;
            const int i = static_cast<int>(u);
            const float fu = static_cast<float>(u - i);
            float top = c0[i] + (c0[i + 1] - c0[i]) * fu, bottom = c1[i] + (c1[i + 1] - c1[i]) * fu;
            out[4 * k] = byteOf(alpha * (top + (bottom - top) * fv));
        }
    }
};

// Output tiles and silhouette blocks, in pixels and cells a side.
constexpr int kTile = 8;

template <class Sdf>
Shade makeShade(const Sdf& sdf, const Look& look, const PixelRect& shape, const DropShadow& s, double sx, double sy) {
    Shade sh;
    sh.alpha = static_cast<float>(std::clamp(s.alpha, 0.0, 1.0));
    sh.color = rgbOf(s.color);
    const double sigX = std::max(0.0, s.blur) * sx / 6, sigY = std::max(0.0, s.blur) * sy / 6;
    sh.kx = std::max(1, static_cast<int>(sigX / 2));
    sh.ky = std::max(1, static_cast<int>(sigY / 2));
    // Averaging into cells and reading back between them blur by about k²/4
    // of variance; the Gaussian on the cells makes up the rest.
    auto cellSigma = [](double sigma, int k) { return k == 1 ? sigma : std::sqrt(std::max(0.0, sigma * sigma - k * k / 4.0)) / k; };
    const double cx = cellSigma(sigX, sh.kx), cy = cellSigma(sigY, sh.ky);
    const int rx = blurReach(cx) + 2, ry = blurReach(cy) + 2;
    sh.nx = (shape.width() + sh.kx - 1) / sh.kx + 2 * rx;
    sh.ny = (shape.height() + sh.ky - 1) / sh.ky + 2 * ry;
    const double ox0 = shape.x0 - rx * sh.kx, oy0 = shape.y0 - ry * sh.ky;
    sh.cells.assign(static_cast<std::size_t>(sh.nx) * sh.ny, 0.0f);
    // The silhouette, one cell at a time near the outline; blocks of cells
    // well inside or outside it are settled at once.
    const double k = std::sqrt(double(sh.kx) * sh.ky);
    for (int bj = ry; bj < sh.ny - ry; bj += kTile)
        for (int bi = rx; bi < sh.nx - rx; bi += kTile) {
            const int bi1 = std::min(bi + kTile, sh.nx - rx), bj1 = std::min(bj + kTile, sh.ny - ry);
            double d = sdf(ox0 + (bi + bi1) / 2.0 * sh.kx, oy0 + (bj + bj1) / 2.0 * sh.ky);
            double reach = 0.5 * std::hypot((bi1 - bi) * sh.kx, (bj1 - bj) * sh.ky) + look.h + 1.5 * k;
            if (d > reach) continue;
            float deep = look.fill ? look.fa : 0.0f;
            for (int j = bj; j < bj1; ++j)
                for (int i = bi; i < bi1; ++i) {
                    float a = deep;
                    if (d >= -reach) {
                        float aF, aS;
                        look.alphas(sdf(ox0 + (i + 0.5) * sh.kx, oy0 + (j + 0.5) * sh.ky), k, aF, aS);
                        a = aS + aF * (1 - aS);
                    }
                    sh.cells[static_cast<std::size_t>(j) * sh.nx + i] = a;
                }
        }
    gaussianBlur(sh.cells, sh.nx, sh.ny, cx, cy);
    sh.x0 = ox0 + static_cast<double>(std::lround(s.dx * sx));
    sh.y0 = oy0 + static_cast<double>(std::lround(s.dy * sy));
    return sh;
}

template <class Sdf>
ShapeRaster paint(const Sdf& sdf, const Look& look, const PixelRect& shape, const std::optional<DropShadow>& shadow,
                  double sx, double sy) {
    std::optional<Shade> shade;
    if (shadow && shadow->alpha > 0) shade = makeShade(sdf, look, shape, *shadow, sx, sy);
    const PixelRect all = shade ? shape.united(shade->extent()) : shape;
    const int w = all.width(), ht = all.height();

    // Clear pixels keep the colour of what borders them, so that filtering
    // the picture never pulls a dark fringe into its edges.
    const Rgb edge = shade ? shade->color : look.line ? look.lc : look.fc;
    auto argb = [](float a, Rgb c) {
        return (std::uint32_t(byteOf(a)) << 24) | (std::uint32_t(byteOf(c.r)) << 16) | (std::uint32_t(byteOf(c.g)) << 8) |
               byteOf(c.b);
    };
    ShapeRaster out;
    out.pixels = PixelMap(w, ht, argb(0, edge));
    out.area = {all.x0 / sx, all.y0 / sy, w / sx, ht / sy};
    auto& bytes = out.pixels.bytes();
    std::uint8_t solidRow[4 * kTile];
    for (int i = 0; i < kTile; ++i) {
        solidRow[4 * i] = byteOf(look.fc.r);
        solidRow[4 * i + 1] = byteOf(look.fc.g);
        solidRow[4 * i + 2] = byteOf(look.fc.b);
        solidRow[4 * i + 3] = 255;
    }
    const bool opaqueFill = look.fill && look.fa >= 1;

    // One pixel: the stroke over the fill over the shadow.
    auto put = [&](int x, int y, float aF, float aS) {
        const float a = aS + aF * (1 - aS);
        float r = look.lc.r * aS + look.fc.r * aF * (1 - aS), g = look.lc.g * aS + look.fc.g * aF * (1 - aS),
              b = look.lc.b * aS + look.fc.b * aF * (1 - aS), total = a;
        if (shade && a < 1) {
            float s = shade->at(all.x0 + x + 0.5, all.y0 + y + 0.5) * (1 - a);
            r += shade->color.r * s;
            g += shade->color.g * s;
            b += shade->color.b * s;
            total += s;
        }
        if (total <= 1.0f / 512) return;
        const float inv = 1 / total;
        std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * w + x) * 4];
        p[0] = byteOf(r * inv);
        p[1] = byteOf(g * inv);
        p[2] = byteOf(b * inv);
        p[3] = byteOf(total);
    };

    // Tiles far from the outline are settled from the distance at their
    // centre: it changes by at most the tile's half diagonal within it.
    for (int ty = 0; ty < ht; ty += kTile) {
        const int ty1 = std::min(ty + kTile, ht);
        for (int tx = 0; tx < w; tx += kTile) {
            const int tx1 = std::min(tx + kTile, w);
            const PixelRect tile{all.x0 + tx, all.y0 + ty, all.x0 + tx1, all.y0 + ty1};
            double d = 1e300, reach = 0;
            if (tile.overlaps(shape)) {
                d = sdf((tile.x0 + tile.x1) / 2.0, (tile.y0 + tile.y1) / 2.0);
                reach = 0.5 * std::hypot(tx1 - tx, ty1 - ty) + look.h + 1.5;
            }
            if (d < -reach && opaqueFill) {  // inside an opaque fill
                for (int y = ty; y < ty1; ++y)
                    std::memcpy(&bytes[(static_cast<std::size_t>(y) * w + tx) * 4], solidRow, (tx1 - tx) * 4);
                continue;
            }
            if (d > reach) {  // outside the shape: only its shadow, over clear pixels of its colour
                if (!shade || !tile.overlaps(shade->extent())) continue;
                for (int y = ty; y < ty1; ++y)
                    shade->row(all.x0 + tx, all.y0 + y, tx1 - tx, &bytes[(static_cast<std::size_t>(y) * w + tx) * 4 + 3]);
                continue;
            }
            for (int y = ty; y < ty1; ++y)
                for (int x = tx; x < tx1; ++x) {
                    float aF, aS;
                    if (d < -reach) {
                        aF = look.fill ? look.fa : 0.0f;
                        aS = 0;
                    } else {
                        look.alphas(sdf(all.x0 + x + 0.5, all.y0 + y + 0.5), 1, aF, aS);
                    }
                    put(x, y, aF, aS);
                }
        }
    }
    return out;
}

}  // namespace

ShapeRaster rasterizeShape(const ShapeOutline& outline, const ShapeStyle& style, double sx, double sy) {
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return {};
    Look look;
    look.h = style.lineWidth > 0 ? style.lineWidth / 2 * std::sqrt(sx * sy) : 0;
    look.fill = style.fill && style.fillAlpha > 0;
    look.line = look.h > 0 && style.lineAlpha > 0;
    look.fa = static_cast<float>(std::clamp(style.fillAlpha, 0.0, 1.0));
    look.la = static_cast<float>(std::clamp(style.lineAlpha, 0.0, 1.0));
    look.fc = rgbOf(style.fill.value_or(0));
    look.lc = rgbOf(style.lineColor);
    const Rectangle b = outline.bounds();
    if (!look.fill && !look.line) return {};
    if (outline.kind == ShapeOutline::Kind::Poly ? outline.points.size() < 3 : b.isEmpty()) return {};

    // The shape's pixels: its outline, the stroke's outer half and one pixel of ramp.
    const double pad = look.h + 1;
    const PixelRect shape{static_cast<int>(std::floor(b.x * sx - pad)), static_cast<int>(std::floor(b.y * sy - pad)),
                          static_cast<int>(std::ceil(b.right() * sx + pad)),
                          static_cast<int>(std::ceil(b.bottom() * sy + pad))};
    if (outline.kind == ShapeOutline::Kind::Poly) {
        Polygon poly;
        for (const auto& p : outline.points) poly.pts.push_back({p.x * sx, p.y * sy});
        return paint(poly, look, shape, style.shadow, sx, sy);
    }
    return paint(RoundBox(b.x * sx, b.y * sy, b.right() * sx, b.bottom() * sy, outline.rx * sx, outline.ry * sy), look,
                 shape, style.shadow, sx, sy);
}

// --- painter ---------------------------------------------------------------------------------

struct ShapePainter::Raster {
    std::shared_ptr<Texture> texture;  // null when nothing shows
    Rectangle area;
};

namespace {

void put(std::string& key, double v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); }

constexpr double kMaxSide = 4096;

// The raster scale for a shown scale: steps of 1/64 (so whole and half
// scales are exact), and no picture side above kMaxSide pixels.
double rasterScale(double shown, double extent) {
    double s = std::clamp(std::round(shown * 64) / 64, 1.0 / 64, 16.0);
    if (extent * s > kMaxSide) s = std::max(1.0 / 64, std::floor(kMaxSide / extent * 64) / 64);
    return s;
}

}  // namespace

ShapePainter::ShapePainter(ShapeOutline outline, ShapeStyle style) : outline_(std::move(outline)), style_(std::move(style)) {
    key_.push_back(static_cast<char>(outline_.kind));
    for (double v : {outline_.box.x, outline_.box.y, outline_.box.width, outline_.box.height, outline_.rx, outline_.ry})
        put(key_, v);
    for (const auto& p : outline_.points) {
        put(key_, p.x);
        put(key_, p.y);
    }
    key_.push_back(style_.fill ? 'f' : '-');
    for (double v : {double(style_.fill.value_or(0)), style_.fillAlpha, style_.lineWidth, double(style_.lineColor),
                     style_.lineAlpha})
        put(key_, v);
    if (const auto& s = style_.shadow) {
        key_.push_back('s');
        for (double v : {s->blur, s->dx, s->dy, double(s->color), s->alpha}) put(key_, v);
    }
}

std::shared_ptr<const ShapePainter::Raster> ShapePainter::rasterFor(const std::string& base, const ShapeOutline& outline,
                                                                    const ShapeStyle& style, double sx, double sy) {
    // Every painter of one look and scale shares one raster while it is shown.
    static std::unordered_map<std::string, std::weak_ptr<const Raster>> shared;
    static std::size_t sweepAt = 256;
    std::string key = base;
    put(key, sx);
    put(key, sy);
    if (auto it = shared.find(key); it != shared.end())
        if (auto r = it->second.lock()) return r;
    auto raster = std::make_shared<Raster>();
    ShapeRaster made = rasterizeShape(outline, style, sx, sy);
    raster->area = made.area;
    if (!made.pixels.empty()) {
        auto source = TextureSource::fromPixels(std::move(made.pixels));
        source->setRestorer([outline, style, sx, sy] {
            return std::optional<PixelMap>(rasterizeShape(outline, style, sx, sy).pixels);
        });
        raster->texture = Texture::fromSource(std::move(source));
    }
    shared[key] = raster;
    if (shared.size() > sweepAt) {
        std::erase_if(shared, [](const auto& entry) { return entry.second.expired(); });
        sweepAt = std::max<std::size_t>(256, 2 * shared.size());
    }
    return raster;
}

void ShapePainter::draw(const RenderContext& ctx) {
    const Matrix& m = ctx.matrix;
    double sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    if (!(sx > 1e-6) || !(sy > 1e-6) || !std::isfinite(sx) || !std::isfinite(sy)) return;
    Rectangle b = outline_.bounds();
    double spread = style_.lineWidth + (style_.shadow ? 2 * style_.shadow->blur : 0);
    sx = rasterScale(sx, b.width + spread + (style_.shadow ? std::abs(style_.shadow->dx) : 0));
    sy = rasterScale(sy, b.height + spread + (style_.shadow ? std::abs(style_.shadow->dy) : 0));
    if (!raster_ || sx != sx_ || sy != sy_) {
        // While the scale keeps changing the raster in hand is stretched,
        // within a factor of two; it is made again once the scale holds.
        const bool holds = sx == shownX_ && sy == shownY_;
        const bool near = sx_ > 0 && sy_ > 0 && std::max(sx / sx_, sx_ / sx) <= 2 && std::max(sy / sy_, sy_ / sy) <= 2;
        if (!raster_ || holds || !near) {
            raster_ = rasterFor(key_, outline_, style_, sx, sy);
            sx_ = sx;
            sy_ = sy;
        }
    }
    shownX_ = sx;
    shownY_ = sy;
    if (!raster_->texture) return;
    Rectangle dst = raster_->area;
    if (m.b == 0 && m.c == 0) {
        // Upright: land the picture's corner on a whole output pixel, so that
        // at its own scale every pixel is copied as it was drawn.
        double px = m.tx + dst.x * m.a, py = m.ty + dst.y * m.d;
        dst.x += (std::round(px) - px) / m.a;
        dst.y += (std::round(py) - py) / m.d;
    }
    ctx.drawTexture(*raster_->texture, dst);
}

}  // namespace rt
