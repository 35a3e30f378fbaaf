#pragma once
// The display tree: display objects and containers, headless at the core.
//
// Both trees of the game use these classes: the scene tree (customers,
// garments, layout widgets) and the native overlay tree (HUD, pop-ups,
// clips) above it, both children of the one Stage (see Stage.hpp).
//
// Transform: x, y, scaleX/Y, rotation (radians), skewX/Y (radians), pivot.
// The local matrix maps local points to the parent's space:
//   translate(-pivot) · scale · skew · rotate · translate(x, y).
//
// Events dispatched by the tree:
//   "added" (bubbles) on a child when it joins a parent; "removed" (bubbles)
//   before it leaves; "addedToStage" / "removedFromStage" to every object of
//   the subtree that joins or leaves the stage; "enterFrame" each frame to
//   every object that listens for it (on stage or not).
//
// Pointer targets: `touchable` false takes the object and its subtree out
// of hit testing; `mouseEnabled` false makes only the object itself
// transparent to the pointer (its children can still be hit);
// `mouseChildren` false on a container makes hits on its children hit the
// container. Objects that are not interactive (shapes, bitmaps) pass their
// hits to the nearest interactive ancestor.
//
// Ownership: parents own children (shared_ptr); the parent link is weak and
// cannot dangle.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Events.hpp"
#include "runtime/Value.hpp"
#include "runtime/display/Geometry.hpp"
#include "runtime/display/Renderer.hpp"

namespace rt {

class DisplayObjectContainer;
class Stage;
class Texture;

/// Colour-matrix filter reduced to what the game uses: brightness (1 keeps,
/// below darkens, above brightens additively), saturation (1 keeps, 0 grey),
/// and a tint towards a colour by an amount 0..1.
struct ColorFilter {
    double brightness = 1;
    double saturation = 1;
    std::uint32_t tintColor = 0xFFFFFF;
    double tintAmount = 0;
    [[nodiscard]] bool isIdentity() const { return brightness == 1 && saturation == 1 && tintAmount == 0; }
};

/// Glow around a display object's content (stored; drawn as a soft halo).
struct GlowFilter {
    std::uint32_t color = 0xFFFFFF;
    double alpha = 1;
    double blur = 15;
    double strength = 2;
};

/// What a display object needs to draw itself: the matrix from its local
/// space to output pixels, the accumulated alpha and colour, the renderer.
struct RenderContext {
    IRenderer& renderer;
    Matrix matrix;
    double alpha = 1;
    Tint tint;               // accumulated colour multiplier
    double brighten = 0;     // additive brightness above 1
    double saturation = 1;
    std::optional<Rectangle> clip;  // output pixels

    /// Draws a texture into `dst` (local points) with the accumulated state.
    void drawTexture(const Texture& texture, const Rectangle& dst) const;
    void drawTexture(const Texture& texture, const Rectangle& dst, const Rectangle& srcPoints) const;
    /// Fills a local rectangle with a colour (0xRRGGBB) and alpha.
    void fillRect(const Rectangle& dst, std::uint32_t rgb, double alpha = 1) const;
    /// Triangles in local coordinates (`texture` null for colour fills);
    /// vertex colours are multiplied by the accumulated state.
    void drawTriangles(const Texture* texture, std::vector<Vertex> localVertices, const std::vector<int>& indices) const;
};

class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    // --- transform -------------------------------------------------------
    [[nodiscard]] double x() const { return x_; }
    [[nodiscard]] double y() const { return y_; }
    [[nodiscard]] double scaleX() const { return sx_; }
    [[nodiscard]] double scaleY() const { return sy_; }
    /// Radians.
    [[nodiscard]] double rotation() const { return rot_; }
    [[nodiscard]] double skewX() const { return skewX_; }
    [[nodiscard]] double skewY() const { return skewY_; }
    [[nodiscard]] double pivotX() const { return px_; }
    [[nodiscard]] double pivotY() const { return py_; }
    void setX(double v) { x_ = v; dirty_ = true; }
    void setY(double v) { y_ = v; dirty_ = true; }
    void setPosition(double px, double py) { x_ = px; y_ = py; dirty_ = true; }
    void setScaleX(double v) { sx_ = v; dirty_ = true; }
    void setScaleY(double v) { sy_ = v; dirty_ = true; }
    void setScale(double v) { sx_ = sy_ = v; dirty_ = true; }
    /// Radians, normalised to (-π, π].
    void setRotation(double radians);
    /// Degrees, for the native layer's habits.
    [[nodiscard]] double rotationDegrees() const;
    void setRotationDegrees(double degrees);
    void setSkewX(double v) { skewX_ = v; dirty_ = true; }
    void setSkewY(double v) { skewY_ = v; dirty_ = true; }
    void setPivotX(double v) { px_ = v; dirty_ = true; }
    void setPivotY(double v) { py_ = v; dirty_ = true; }

    /// Local → parent.
    [[nodiscard]] const Matrix& transformationMatrix() const;
    /// Replaces the transform by a matrix (decomposed into the properties).
    void setTransformationMatrix(const Matrix& m);
    /// Local → `targetSpace` (null: the root of the tree, i.e. stage pixels).
    [[nodiscard]] Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;

    // --- appearance --------------------------------------------------------
    [[nodiscard]] double alpha() const { return alpha_; }
    void setAlpha(double a);
    [[nodiscard]] bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    [[nodiscard]] const std::optional<ColorFilter>& filter() const { return filter_; }
    void setFilter(std::optional<ColorFilter> f) { filter_ = f; }
    /// The filter, created as identity when absent (for tweening its fields).
    ColorFilter& colorFilter();
    [[nodiscard]] const std::optional<GlowFilter>& glow() const { return glow_; }
    void setGlow(std::optional<GlowFilter> g) { glow_ = g; }
    /// Draws a glow behind an object's content; installed by the clip
    /// runtime (rt::installGlow). Without one, glows are only stored.
    using GlowPainter = void (*)(DisplayObject& object, const GlowFilter& glow, const RenderContext& ctx);
    static void setGlowPainter(GlowPainter painter);
    BlendMode blendMode = BlendMode::Normal;

    /// Clips this object and its children to a local rectangle.
    [[nodiscard]] const std::optional<Rectangle>& clipRect() const { return clip_; }
    void setClipRect(std::optional<Rectangle> r) { clip_ = r; }
    /// Masks by another display object: drawing and hits are limited to the
    /// mask's bounds on the stage. The mask itself is neither drawn nor hit.
    [[nodiscard]] const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> m);
    /// True while this object masks another.
    [[nodiscard]] bool isMask() const { return isMask_; }
    /// Stored only (drawing is always direct).
    bool cacheAsBitmap = false;

    // --- identity and tree -------------------------------------------------
    std::string name;
    [[nodiscard]] std::shared_ptr<DisplayObjectContainer> parent() const { return parent_.lock(); }
    /// The stage this object is on, or null.
    [[nodiscard]] Stage* stage() const;
    /// The topmost ancestor (this when it has no parent).
    [[nodiscard]] const DisplayObject* root() const;
    /// Removes from the parent; with `dispose` disposes afterwards.
    void removeFromParent(bool dispose = false);
    /// This object as a container, or null (cheaper than a dynamic cast).
    [[nodiscard]] virtual DisplayObjectContainer* asContainer() { return nullptr; }
    [[nodiscard]] virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
    [[nodiscard]] std::shared_ptr<DisplayObject> self() {
        return std::static_pointer_cast<DisplayObject>(shared_from_this());
    }
    /// Dynamic properties (what the native layer kept on objects by name).
    [[nodiscard]] Object& props() { return props_; }

    // --- pointer -------------------------------------------------------------
    [[nodiscard]] bool touchable() const { return touchable_; }
    void setTouchable(bool v) { touchable_ = v; }
    [[nodiscard]] bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    [[nodiscard]] bool interactive() const { return interactive_; }
    /// Shows a hand cursor while the pointer is over (buttonMode/useHandCursor).
    bool handCursor = false;
    /// Stored only.
    bool focusRect = false, doubleClickEnabled = false, tabEnabled = false;
    int tabIndex = -1;

    /// The topmost object under a local point, honouring visibility and the
    /// pointer switches; null for none.
    virtual std::shared_ptr<DisplayObject> hitTest(Point local);
    /// Replaces the default shape test (bounds) by a custom one.
    void setHitTestOverride(std::function<bool(Point local)> fn) { hitOverride_ = std::move(fn); }
    /// True when a stage point lies on this object (its bounds, or its shape
    /// with `shapeFlag`).
    [[nodiscard]] bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false);
    /// True when the stage bounds of both overlap.
    [[nodiscard]] bool hitTestObject(const DisplayObject& other) const;
    /// The pointer position in local coordinates (last known stage position).
    [[nodiscard]] Point mousePosition() const;

    // --- geometry --------------------------------------------------------------
    /// Bounds in `targetSpace` (null: stage pixels).
    [[nodiscard]] virtual Rectangle getBounds(const DisplayObject* targetSpace) const;
    /// Fixed local bounds replacing the measured ones.
    void setBoundsOverride(std::optional<Rectangle> r) { boundsOverride_ = r; }
    [[nodiscard]] const std::optional<Rectangle>& boundsOverride() const { return boundsOverride_; }
    [[nodiscard]] Point localToGlobal(Point p) const;
    [[nodiscard]] Point globalToLocal(Point p) const;
    /// Width/height of the bounds in the parent's space; writing rescales.
    /// Subclasses may replace both (fixed sizes, drawn sizes).
    [[nodiscard]] virtual double width() const;
    [[nodiscard]] virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    // --- drawing and lifetime ---------------------------------------------------
    /// Draws this object (and its children) if visible.
    void renderTree(const RenderContext& parent);
    /// Releases listeners and resources; containers dispose their children.
    virtual void dispose();
    [[nodiscard]] bool disposed() const { return disposed_; }

    [[nodiscard]] EventDispatcher* eventParent() const override;

protected:
    /// The object's own content bounds in local space (leaf objects).
    [[nodiscard]] virtual Rectangle localBounds() const { return {}; }
    /// Draws the object's own content with `ctx`.
    virtual void render(const RenderContext& ctx);
    /// Whether a local point is on the object's shape (default: bounds).
    [[nodiscard]] virtual bool hitShape(Point local) const;
    /// Clip and mask test for hits (local point).
    [[nodiscard]] bool passesClip(Point local) const;
    void setInteractive(bool v) { interactive_ = v; }

protected:
    /// True for the stage only.
    [[nodiscard]] virtual bool isStage() const { return false; }

private:
    friend class DisplayObjectContainer;
    friend class Stage;
    void updateMatrix() const;

    double x_ = 0, y_ = 0, sx_ = 1, sy_ = 1, rot_ = 0, skewX_ = 0, skewY_ = 0, px_ = 0, py_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    bool touchable_ = true;
    bool mouseEnabled_ = true;
    bool interactive_ = true;
    bool disposed_ = false;
    bool isMask_ = false;
    mutable bool dirty_ = true;
    mutable Matrix matrix_;
    std::optional<ColorFilter> filter_;
    std::optional<GlowFilter> glow_;
    std::optional<Rectangle> clip_;
    std::optional<Rectangle> boundsOverride_;
    std::shared_ptr<DisplayObject> mask_;
    std::function<bool(Point)> hitOverride_;
    std::weak_ptr<DisplayObjectContainer> parent_;
    /// The same parent for the event path, cleared together with parent_
    /// and by the parent's destructor.
    DisplayObjectContainer* parentRaw_ = nullptr;
    Object props_;
};

class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;
    [[nodiscard]] DisplayObjectContainer* asContainer() override { return this; }
    [[nodiscard]] const DisplayObjectContainer* asContainer() const override { return this; }
    /// Adds on top; a child of this container already moves to the top.
    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    /// Adds at an index (0 = bottom), clamped to the list. A child of this
    /// container already moves to that index.
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    /// Removes a child (nothing when it is not a child).
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child, bool dispose = false);
    std::shared_ptr<DisplayObject> removeChildAt(int index, bool dispose = false);
    /// Removes children [begin, end] (end -1: to the last).
    void removeChildren(int begin = 0, int end = -1, bool dispose = false);
    /// Null outside the range.
    [[nodiscard]] std::shared_ptr<DisplayObject> getChildAt(int index) const;
    /// -1 when not a child.
    [[nodiscard]] int getChildIndex(const DisplayObject* child) const;
    /// Moves a child to an index (clamped).
    void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index);
    void swapChildren(const std::shared_ptr<DisplayObject>& a, const std::shared_ptr<DisplayObject>& b);
    /// First child with the name, or null.
    [[nodiscard]] std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    [[nodiscard]] int numChildren() const { return static_cast<int>(children_.size()); }
    /// True for this object itself or any descendant.
    [[nodiscard]] bool contains(const DisplayObject* obj) const;
    [[nodiscard]] const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    [[nodiscard]] bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    std::shared_ptr<DisplayObject> hitTest(Point local) override;
    [[nodiscard]] Rectangle getBounds(const DisplayObject* targetSpace) const override;
    void dispose() override;

protected:
    void render(const RenderContext& ctx) override;

private:
    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool mouseChildren_ = true;
};

/// Sends a non-bubbling event to `root` and every descendant (snapshot
/// taken first, so the tree may change meanwhile).
void broadcastEvent(DisplayObject& root, const std::string& type);

/// make_shared for display objects (keeps the call sites short).
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace rt
