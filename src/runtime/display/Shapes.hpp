#pragma once
// Leaf display objects: Image (a texture), Quad (a filled rectangle),
// QuadBatch (many images of one texture in one draw call) and Sprite (a
// container with simple vector drawing).

#include <memory>
#include <vector>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/ShapeRaster.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

/// Shows a texture at its full size (trim frames respected). `color`
/// multiplies the texture (0xFFFFFF keeps it).
class Image : public DisplayObject {
public:
    explicit Image(std::shared_ptr<Texture> texture = nullptr);
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// Replaces the texture; with `resize` the image takes its size.
    void setTexture(std::shared_ptr<Texture> t);
    std::uint32_t color = 0xFFFFFF;
    bool smoothing = true;

protected:
    [[nodiscard]] Rectangle localBounds() const override;
    void render(const RenderContext& ctx) override;

private:
    std::shared_ptr<Texture> texture_;
};

/// A filled rectangle from (0, 0) to (width, height) of one colour.
class Quad : public DisplayObject {
public:
    Quad(double w, double h, std::uint32_t rgb = 0xFFFFFF);
    std::uint32_t color;
    /// Sets the unscaled size.
    void setSize(double w, double h) { w_ = w; h_ = h; }

protected:
    [[nodiscard]] Rectangle localBounds() const override { return {0, 0, w_, h_}; }
    void render(const RenderContext& ctx) override;

private:
    double w_, h_;
};

/// Many quads of one texture source drawn with one call. Not touchable by
/// default. Quads are added with their own matrix relative to the batch.
class QuadBatch : public DisplayObject {
public:
    QuadBatch();
    /// Adds an image's quad as it stands (its matrix relative to the batch).
    /// The first texture fixes the batch's source; others are refused (false).
    bool addImage(const Image& image, const Matrix& m, double alpha = 1);
    bool addTexture(const std::shared_ptr<Texture>& texture, const Matrix& m, double alpha = 1,
                    std::uint32_t rgb = 0xFFFFFF);
    /// Appends every quad of another batch, moved by `m` (the other batch's
    /// space → this one). A batch of another source is refused (false); an
    /// empty one adds nothing.
    bool addQuadBatch(const QuadBatch& other, const Matrix& m);
    void reset();
    /// The first texture added since the last reset (it fixes the source), or null.
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return first_; }
    [[nodiscard]] int numQuads() const { return static_cast<int>(vertices_.size() / 4); }

protected:
    [[nodiscard]] Rectangle localBounds() const override { return bounds_; }
    void render(const RenderContext& ctx) override;

private:
    std::shared_ptr<Texture> first_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    Rectangle bounds_;
};

/// Simple vector drawing of a Sprite: fills of rectangles, rounded
/// rectangles, ellipses and bitmap fills, in the order drawn. Shapes are
/// drawn anti-aliased from rasters cached per shown scale (ShapeRaster.hpp);
/// an upright rectangle with a plain fill and neither stroke nor shadow is
/// filled directly.
class Graphics {
public:
    void clear() { cmds_.clear(); fill_ = {}; }
    void beginFill(std::uint32_t rgb, double alpha = 1);
    /// Fills following shapes with a texture placed by `m` (texture points →
    /// local). Without `repeat`, only the picture's own area is covered.
    void beginBitmapFill(std::shared_ptr<Texture> texture, Matrix m = {}, bool repeat = false, bool smooth = true);
    void endFill() { fill_ = {}; }
    void drawRect(double x, double y, double w, double h);
    void drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH = -1);
    void drawEllipse(double x, double y, double w, double h);
    void drawCircle(double cx, double cy, double r) { drawEllipse(cx - r, cy - r, 2 * r, 2 * r); }
    /// A stroke around the following shapes (0 thickness: none).
    void lineStyle(double thickness, std::uint32_t rgb = 0, double alpha = 1);
    /// A soft shadow under the following shapes (none: no shadow). Shapes
    /// with a bitmap fill cast none.
    void shadowStyle(std::optional<DropShadow> shadow) { shadow_ = shadow; }

    [[nodiscard]] Rectangle bounds() const;
    [[nodiscard]] bool empty() const { return cmds_.empty(); }
    [[nodiscard]] bool hit(Point p) const;
    void render(const RenderContext& ctx);

private:
    enum class Shape : std::uint8_t { Rect, RoundRect, Ellipse };
    struct Fill {
        bool active = false;
        std::uint32_t rgb = 0;
        double alpha = 1;
        std::shared_ptr<Texture> texture;
        Matrix m;
    };
    struct Line {
        double thickness = 0;
        std::uint32_t rgb = 0;
        double alpha = 1;
    };
    struct Cmd {
        Shape shape;
        Rectangle r;
        double rx = 0, ry = 0;
        Fill fill;
        Line line;
        std::optional<DropShadow> shadow;
        std::shared_ptr<ShapePainter> painter;  // made on first draw
    };
    void add(Shape shape, const Rectangle& r, double rx, double ry);
    static std::shared_ptr<ShapePainter> painterFor(const Cmd& c);
    std::vector<Cmd> cmds_;
    Fill fill_;
    Line line_;
    std::optional<DropShadow> shadow_;
};

/// A container that can also draw with `graphics()`.
class Sprite : public DisplayObjectContainer {
public:
    Graphics& graphics() { return graphics_; }
    [[nodiscard]] const Graphics& graphics() const { return graphics_; }
    [[nodiscard]] Rectangle getBounds(const DisplayObject* targetSpace) const override;
    std::shared_ptr<DisplayObject> hitTest(Point local) override;

protected:
    void render(const RenderContext& ctx) override;

private:
    Graphics graphics_;
};

/// Non-interactive vector shape (hits go to its parent).
class Shape : public DisplayObject {
public:
    Shape() { setInteractive(false); }
    Graphics& graphics() { return graphics_; }

protected:
    [[nodiscard]] Rectangle localBounds() const override { return graphics_.bounds(); }
    [[nodiscard]] bool hitShape(Point local) const override { return graphics_.hit(local); }
    void render(const RenderContext& ctx) override { graphics_.render(ctx); }

private:
    Graphics graphics_;
};

/// A picture in the native layer: like Image, but hits pass to its parent.
class Bitmap : public Image {
public:
    explicit Bitmap(std::shared_ptr<Texture> texture = nullptr) : Image(std::move(texture)) { setInteractive(false); }
};

}  // namespace rt
