/*
 * Turns textures, plain rectangles, batched quads and recorded vector shapes into draw calls on a
 * RenderContext. Image and Quad draw straight from their fields, while QuadBatch collects
 * transformed vertices up front and sends them in one call, which is why its quads must share one
 * texture source. Graphics works in two stages: its draw methods store a command with a copy of
 * the current fill, line and shadow, and render later replays the commands in order, either
 * directly or through a ShapePainter kept in the command. Sprite puts such a drawing beneath its
 * children and merges it into its bounds and hits.
 */
#include "runtime/display/Shapes.hpp"

#include <cmath>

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
    // The caller's context is const, so the colour goes into the tint of a copy. It multiplies
    // what is already there: 0xFF8000 keeps red, scales green by 128/255 (about 0.5) and removes
    // blue.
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

// The image's own alpha is multiplied in, so 0.5 here on an image of alpha 0.5 gives 0.25. Its
// matrix is not read; the caller passes the whole placement in `m`.
bool QuadBatch::addImage(const Image& image, const Matrix& m, double alpha) {
    if (!image.texture()) return false;
    return addTexture(image.texture(), m, alpha * image.alpha(), image.color);
}

bool QuadBatch::addTexture(const std::shared_ptr<Texture>& texture, const Matrix& m, double alpha,
                           std::uint32_t rgb) {
    if (!texture || !texture->source()) return false;
    // Sources are compared, not textures, so different regions of one atlas can share a batch. A
    // refusal comes before anything is stored and leaves the batch as it was.
    if (first_ && first_->source() != texture->source()) return false;
    if (!first_) first_ = texture;
    const auto& src = *texture->source();
    Rectangle c = texture->contentRect();
    const Rectangle& reg = texture->pixelRegion();
    float tw = static_cast<float>(src.pixelWidth()), th = static_cast<float>(src.pixelHeight());
    // Region edges as fractions of the whole source: a region from x 64 to 128 in a source 256
    // pixels wide gives u from 0.25 to 0.5.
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
    // Corners run top-left, top-right, bottom-right, bottom-left. They are paired by index with
    // the uv rows above, so both orders must change together.
    Point p[4] = {m.apply(c.x, c.y), m.apply(c.right(), c.y), m.apply(c.right(), c.bottom()),
                  m.apply(c.x, c.bottom())};
    Tint t{((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
           static_cast<float>(alpha)};
    // Index of this quad's first vertex, taken before its four are pushed. For the second quad it
    // is 4, and the triangles become 4, 5, 6 and 4, 6, 7.
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({static_cast<float>(p[i].x), static_cast<float>(p[i].y), uv[i][0], uv[i][1], t});
        bounds_ = (base == 0 && i == 0) ? Rectangle{p[i].x, p[i].y, 0, 0}
                                        : bounds_.united({p[i].x, p[i].y, 1e-9, 1e-9});
    }
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    return true;
}

// Copied vertices keep their texture coordinates and tint; only the position goes through `m`. The
// other batch's own alpha and matrix are not read.
bool QuadBatch::addQuadBatch(const QuadBatch& other, const Matrix& m) {
    if (!other.first_ || other.vertices_.empty()) return true;
    if (first_ && first_->source() != other.first_->source()) return false;
    if (!first_) first_ = other.first_;
    const int base = static_cast<int>(vertices_.size());
    vertices_.reserve(vertices_.size() + other.vertices_.size());
    for (const Vertex& v : other.vertices_) {
        const Point p = m.apply(v.x, v.y);
        Vertex moved = v;
        moved.x = static_cast<float>(p.x);
        moved.y = static_cast<float>(p.y);
        bounds_ = vertices_.empty() ? Rectangle{p.x, p.y, 0, 0} : bounds_.united({p.x, p.y, 1e-9, 1e-9});
        vertices_.push_back(moved);
    }
    indices_.reserve(indices_.size() + other.indices_.size());
    // The other batch's indices count from its own first vertex, so each is shifted by the number
    // of vertices held here before the append.
    for (int i : other.indices_) indices_.push_back(base + i);
    return true;
}

// Letting go of `first_` is what allows the next texture to choose a new source.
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

// The styles are copied into the command, so later style calls change later shapes and not this
// one.
void Graphics::add(Shape shape, const Rectangle& r, double rx, double ry) {
    cmds_.push_back({shape, r, rx, ry, fill_, line_, shadow_, nullptr});
}

void Graphics::drawRect(double x, double y, double w, double h) { add(Shape::Rect, {x, y, w, h}, 0, 0); }

// `ew` and `eh` are the full width and height of the corner ellipse: 20 and 10 give radii of 10
// and 5. A negative `eh` takes the value of `ew`.
void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    if (eh < 0) eh = ew;
    add(Shape::RoundRect, {x, y, w, h}, std::max(0.0, ew / 2), std::max(0.0, eh / 2));
}

void Graphics::drawEllipse(double x, double y, double w, double h) { add(Shape::Ellipse, {x, y, w, h}, w / 2, h / 2); }

Rectangle Graphics::bounds() const {
    Rectangle r;
    bool first = true;
    for (const auto& c : cmds_) {
        // The stroke is centred on the outline, so half of it lies outside: a 100 by 50 rectangle
        // at (0, 0) with a line of 4 reports (-2, -2, 104, 54).
        double pad = c.line.thickness / 2;
        Rectangle b{c.r.x - pad, c.r.y - pad, c.r.width + 2 * pad, c.r.height + 2 * pad};
        r = first ? b : r.united(b);
        first = false;
    }
    return r;
}

// Shapes without a fill are passed over, and the stroke's outer half does not count. Rounded
// corners are tested as square ones.
bool Graphics::hit(Point p) const {
    for (const auto& c : cmds_) {
        if (!c.fill.active) continue;
        if (!c.r.contains(p.x, p.y)) continue;
        if (c.shape == Shape::Ellipse) {
            // Offsets from the centre in units of the radii. With radii 50 and 20, an offset of
            // (30, 10) gives 0.36 + 0.25 and hits; (45, 18) gives 0.81 + 0.81 and misses.
            double dx = (p.x - (c.r.x + c.rx)) / c.rx, dy = (p.y - (c.r.y + c.ry)) / c.ry;
            if (dx * dx + dy * dy > 1) continue;
        }
        return true;
    }
    return false;
}

std::shared_ptr<ShapePainter> Graphics::painterFor(const Cmd& c) {
    ShapeOutline outline = c.shape == Shape::Ellipse ? ShapeOutline::ellipse(c.r)
                           : c.shape == Shape::RoundRect ? ShapeOutline::rect(c.r, c.rx, c.ry)
                                                         : ShapeOutline::rect(c.r);
    ShapeStyle style;
    // A bitmap fill is drawn by render itself, so the painter gets neither fill nor shadow and
    // adds just the stroke.
    const bool bitmapFill = c.fill.active && c.fill.texture;
    if (c.fill.active && !bitmapFill) {
        style.fill = c.fill.rgb;
        style.fillAlpha = c.fill.alpha;
    }
    if (!bitmapFill) style.shadow = c.shadow;
    style.lineWidth = c.line.thickness;
    style.lineColor = c.line.rgb;
    style.lineAlpha = c.line.alpha;
    return std::make_shared<ShapePainter>(std::move(outline), std::move(style));
}

void Graphics::render(const RenderContext& ctx) {
    for (auto& c : cmds_) {
        if (c.r.isEmpty()) continue;
        const bool stroked = c.line.thickness > 0;
        if (c.fill.active && c.fill.texture) {
            // The picture's area under its matrix, cut to the shape's rectangle.
            const auto& t = *c.fill.texture;
            Rectangle pic = c.fill.m.transformRect({0, 0, t.width(), t.height()});
            Rectangle dst = pic.intersection(c.r);
            if (!dst.isEmpty() && pic.width > 0 && pic.height > 0) {
                // Maps the visible part back to texture points. If a texture 100 wide is shown 200
                // wide and the part starts 50 in and is 100 wide, the source starts at 25 and is
                // 50 wide.
                Rectangle src{(dst.x - pic.x) / pic.width * t.width(), (dst.y - pic.y) / pic.height * t.height(),
                              dst.width / pic.width * t.width(), dst.height / pic.height * t.height()};
                ctx.drawTexture(t, dst, src);
            }
            if (!stroked) continue;
        } else if (c.shape == Shape::Rect && !stroked && !c.shadow && ctx.matrix.isAxisAligned()) {
            if (c.fill.active) ctx.fillRect(c.r, c.fill.rgb, c.fill.alpha);
            continue;
        }
        // A command's outline and style stay fixed once recorded, so its painter can be kept for
        // later frames.
        if (!c.painter) c.painter = painterFor(c);
        c.painter->draw(ctx);
    }
}

// --- Sprite ----------------------------------------------------------------------------------

Rectangle Sprite::getBounds(const DisplayObject* targetSpace) const {
    Rectangle kids = DisplayObjectContainer::getBounds(targetSpace);
    if (graphics_.empty() || boundsOverride()) return kids;
    Rectangle g = getTransformationMatrix(targetSpace).transformRect(graphics_.bounds());
    // Without children the drawing's box is returned alone, so the container's result for no
    // children cannot stretch it.
    return numChildren() ? kids.united(g) : g;
}

std::shared_ptr<DisplayObject> Sprite::hitTest(Point local) {
    auto hit = DisplayObjectContainer::hitTest(local);
    if (hit) return hit;
    // A null from the container may mean a miss or that this sprite takes no hits, so the
    // conditions are checked here before its own drawing is tried.
    if (!visible() || !touchable() || !mouseEnabled() || isMask() || !passesClip(local)) return nullptr;
    return graphics_.hit(local) ? self() : nullptr;
}

void Sprite::render(const RenderContext& ctx) {
    // Drawn first so that the children appear on top.
    graphics_.render(ctx);
    DisplayObjectContainer::render(ctx);
}

}  // namespace rt
