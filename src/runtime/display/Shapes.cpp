#include "runtime/display/Shapes.hpp"

#include <cmath>
#include <numbers>

namespace rt {

// --- Image ---------------------------------------------------------------

Image::Image(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {}

void Image::setTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }

Rectangle Image::localBounds() const {
    if (!texture_) return {};
    return {0, 0, texture_->width(), texture_->height()};
}

void Image::render(const RenderContext& ctx) {
    if (!texture_) return;
    RenderContext c = ctx;
    if (color != 0xFFFFFF) {
        c.tint.r *= ((color >> 16) & 0xff) / 255.0f;
        c.tint.g *= ((color >> 8) & 0xff) / 255.0f;
        c.tint.b *= (color & 0xff) / 255.0f;
    }
    c.drawTexture(*texture_, texture_->contentRect());
}

// --- Quad -------------------------------------------------------------------

Quad::Quad(double w, double h, std::uint32_t rgb) : color(rgb), w_(w), h_(h) {}

void Quad::render(const RenderContext& ctx) { ctx.fillRect({0, 0, w_, h_}, color, 1); }

// --- QuadBatch -----------------------------------------------------------------

QuadBatch::QuadBatch() { setTouchable(false); }

bool QuadBatch::addImage(const Image& image, const Matrix& m, double alpha) {
    if (!image.texture()) return false;
    return addTexture(image.texture(), m, alpha * image.alpha(), image.color);
}

bool QuadBatch::addTexture(const std::shared_ptr<Texture>& texture, const Matrix& m, double alpha,
                           std::uint32_t rgb) {
    if (!texture || !texture->source()) return false;
    if (first_ && first_->source() != texture->source()) return false;
    if (!first_) first_ = texture;
    const auto& src = *texture->source();
    Rectangle c = texture->contentRect();
    const Rectangle& reg = texture->pixelRegion();
    float tw = static_cast<float>(src.pixelWidth()), th = static_cast<float>(src.pixelHeight());
    float u0 = static_cast<float>(reg.x) / tw, v0 = static_cast<float>(reg.y) / th;
    float u1 = static_cast<float>(reg.right()) / tw, v1 = static_cast<float>(reg.bottom()) / th;
    float uv[4][2];
    if (texture->rotated()) {
        // Stored turned clockwise: the picture's top-left is the region's top-right.
        float r[4][2] = {{u1, v0}, {u1, v1}, {u0, v1}, {u0, v0}};
        std::copy(&r[0][0], &r[0][0] + 8, &uv[0][0]);
    } else {
        float r[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        std::copy(&r[0][0], &r[0][0] + 8, &uv[0][0]);
    }
    Point p[4] = {m.apply(c.x, c.y), m.apply(c.right(), c.y), m.apply(c.right(), c.bottom()),
                  m.apply(c.x, c.bottom())};
    Tint t{((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
           static_cast<float>(alpha)};
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({static_cast<float>(p[i].x), static_cast<float>(p[i].y), uv[i][0], uv[i][1], t});
        bounds_ = (base == 0 && i == 0) ? Rectangle{p[i].x, p[i].y, 0, 0}
                                        : bounds_.united({p[i].x, p[i].y, 1e-9, 1e-9});
    }
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    return true;
}

void QuadBatch::reset() {
    first_.reset();
    vertices_.clear();
    indices_.clear();
    bounds_ = {};
}

void QuadBatch::render(const RenderContext& ctx) {
    if (!first_ || vertices_.empty()) return;
    ctx.drawTriangles(first_.get(), vertices_, indices_);
}

// --- Graphics -----------------------------------------------------------------------

void Graphics::beginFill(std::uint32_t rgb, double alpha) { fill_ = Fill{true, rgb, alpha, nullptr, {}}; }

void Graphics::beginBitmapFill(std::shared_ptr<Texture> texture, Matrix m, bool, bool) {
    fill_ = Fill{true, 0xFFFFFF, 1, std::move(texture), m};
}

void Graphics::lineStyle(double thickness, std::uint32_t rgb, double alpha) { line_ = {thickness, rgb, alpha}; }

void Graphics::drawRect(double x, double y, double w, double h) {
    cmds_.push_back({Shape::Rect, {x, y, w, h}, 0, 0, fill_, line_});
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    if (eh < 0) eh = ew;
    cmds_.push_back({Shape::RoundRect, {x, y, w, h}, std::max(0.0, ew / 2), std::max(0.0, eh / 2), fill_, line_});
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    cmds_.push_back({Shape::Ellipse, {x, y, w, h}, w / 2, h / 2, fill_, line_});
}

Rectangle Graphics::bounds() const {
    Rectangle r;
    bool first = true;
    for (const auto& c : cmds_) {
        double pad = c.line.thickness / 2;
        Rectangle b{c.r.x - pad, c.r.y - pad, c.r.width + 2 * pad, c.r.height + 2 * pad};
        r = first ? b : r.united(b);
        first = false;
    }
    return r;
}

bool Graphics::hit(Point p) const {
    for (const auto& c : cmds_) {
        if (!c.fill.active) continue;
        if (!c.r.contains(p.x, p.y)) continue;
        if (c.shape == Shape::Ellipse) {
            double dx = (p.x - (c.r.x + c.rx)) / c.rx, dy = (p.y - (c.r.y + c.ry)) / c.ry;
            if (dx * dx + dy * dy > 1) continue;
        }
        return true;
    }
    return false;
}

namespace {

// Outline of a shape as a polygon (rounded corners and ellipses tessellated).
std::vector<Point> outline(int shape, const Rectangle& r, double rx, double ry) {
    std::vector<Point> pts;
    if (shape == 0 || (shape == 1 && (rx <= 0 || ry <= 0))) {
        return {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
    }
    rx = std::min(rx, r.width / 2);
    ry = std::min(ry, r.height / 2);
    const int seg = 10;
    auto arc = [&](double cx, double cy, double a0) {
        for (int i = 0; i <= seg; ++i) {
            double a = a0 + (std::numbers::pi / 2) * i / seg;
            pts.push_back({cx + std::cos(a) * rx, cy + std::sin(a) * ry});
        }
    };
    if (shape == 2) {
        const int n = 48;
        for (int i = 0; i < n; ++i) {
            double a = 2 * std::numbers::pi * i / n;
            pts.push_back({r.x + rx + std::cos(a) * rx, r.y + ry + std::sin(a) * ry});
        }
        return pts;
    }
    arc(r.right() - rx, r.y + ry, -std::numbers::pi / 2);
    arc(r.right() - rx, r.bottom() - ry, 0);
    arc(r.x + rx, r.bottom() - ry, std::numbers::pi / 2);
    arc(r.x + rx, r.y + ry, std::numbers::pi);
    return pts;
}

Tint tintOf(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
            static_cast<float>(alpha)};
}

}  // namespace

void Graphics::render(const RenderContext& ctx) const {
    for (const auto& c : cmds_) {
        if (c.r.isEmpty()) continue;
        if (c.fill.active) {
            if (c.fill.texture) {
                // The picture's area under its matrix, cut to the shape's rectangle.
                const auto& t = *c.fill.texture;
                Rectangle pic = c.fill.m.transformRect({0, 0, t.width(), t.height()});
                Rectangle dst = pic.intersection(c.r);
                if (!dst.isEmpty() && pic.width > 0 && pic.height > 0) {
                    Rectangle src{(dst.x - pic.x) / pic.width * t.width(), (dst.y - pic.y) / pic.height * t.height(),
                                  dst.width / pic.width * t.width(), dst.height / pic.height * t.height()};
                    ctx.drawTexture(t, dst, src);
                }
            } else if (c.shape == Shape::Rect) {
                ctx.fillRect(c.r, c.fill.rgb, c.fill.alpha);
            } else {
                auto pts = outline(static_cast<int>(c.shape), c.r, c.rx, c.ry);
                std::vector<Vertex> v;
                std::vector<int> idx;
                Tint col = tintOf(c.fill.rgb, c.fill.alpha);
                v.push_back({static_cast<float>(c.r.x + c.r.width / 2), static_cast<float>(c.r.y + c.r.height / 2), 0,
                             0, col});
                for (const auto& p : pts) v.push_back({static_cast<float>(p.x), static_cast<float>(p.y), 0, 0, col});
                int n = static_cast<int>(pts.size());
                for (int i = 0; i < n; ++i) {
                    idx.push_back(0);
                    idx.push_back(1 + i);
                    idx.push_back(1 + (i + 1) % n);
                }
                ctx.drawTriangles(nullptr, std::move(v), idx);
            }
        }
        if (c.line.thickness > 0) {
            auto pts = outline(static_cast<int>(c.shape), c.r, c.rx, c.ry);
            double h = c.line.thickness / 2;
            Tint col = tintOf(c.line.rgb, c.line.alpha);
            std::vector<Vertex> v;
            std::vector<int> idx;
            int n = static_cast<int>(pts.size());
            double cx = c.r.x + c.r.width / 2, cy = c.r.y + c.r.height / 2;
            // A band around the outline: each point pushed out and in from the centre.
            for (const auto& p : pts) {
                double dx = p.x - cx, dy = p.y - cy;
                double len = std::hypot(dx, dy);
                if (len == 0) len = 1;
                double nx = dx / len * h, ny = dy / len * h;
                if (c.shape != Shape::Ellipse) {
                    nx = (dx > 1e-9 ? h : dx < -1e-9 ? -h : 0);
                    ny = (dy > 1e-9 ? h : dy < -1e-9 ? -h : 0);
                }
                v.push_back({static_cast<float>(p.x + nx), static_cast<float>(p.y + ny), 0, 0, col});
                v.push_back({static_cast<float>(p.x - nx), static_cast<float>(p.y - ny), 0, 0, col});
            }
            for (int i = 0; i < n; ++i) {
                int a = 2 * i, b = 2 * ((i + 1) % n);
                for (int k : {a, a + 1, b, b, a + 1, b + 1}) idx.push_back(k);
            }
            ctx.drawTriangles(nullptr, std::move(v), idx);
        }
    }
}

// --- Sprite ----------------------------------------------------------------------------------

Rectangle Sprite::getBounds(const DisplayObject* targetSpace) const {
    Rectangle kids = DisplayObjectContainer::getBounds(targetSpace);
    if (graphics_.empty() || boundsOverride()) return kids;
    Rectangle g = getTransformationMatrix(targetSpace).transformRect(graphics_.bounds());
    return numChildren() ? kids.united(g) : g;
}

std::shared_ptr<DisplayObject> Sprite::hitTest(Point local) {
    auto hit = DisplayObjectContainer::hitTest(local);
    if (hit) return hit;
    if (!visible() || !touchable() || !mouseEnabled() || isMask() || !passesClip(local)) return nullptr;
    return graphics_.hit(local) ? self() : nullptr;
}

void Sprite::render(const RenderContext& ctx) {
    graphics_.render(ctx);
    DisplayObjectContainer::render(ctx);
}

}  // namespace rt
