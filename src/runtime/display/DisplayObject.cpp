/*
 * Keeps the display tree's transforms, links, hit tests and drawing. Setters only mark the matrix
 * dirty; it is rebuilt when next read, and bounds, hits and rendering all start from it. Drawing
 * goes down the tree with a copied context that gathers matrix, alpha, colour and clip, while
 * pointer tests go down with the point mapped into each child's space. Adding and removing send
 * events whose listeners may change the tree, so that code checks its state again afterwards.
 * Objects must be held by shared_ptr, since parent links and broadcasts rely on it.
 */
#include "runtime/display/DisplayObject.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "runtime/display/Stage.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

namespace {

// Every live display object, for the enterFrame broadcast (which reaches
// objects on and off the stage alike).
std::unordered_set<DisplayObject*>& liveObjects() {
    // Built on first use, so objects constructed during static initialisation already find it. It
    // holds raw pointers: the constructor inserts and the destructor erases, so no entry outlives
    // its object.
    static std::unordered_set<DisplayObject*> s;
    return s;
}

Tint mulTint(Tint t, double r, double g, double b) {
    return {static_cast<float>(t.r * r), static_cast<float>(t.g * g), static_cast<float>(t.b * b), t.a};
}

}  // namespace

// Collects weak references before dispatching, because a listener may create or destroy objects
// and so change the set being walked. An object destroyed by an earlier listener fails to lock and
// is skipped; one created meanwhile waits for the next broadcast.
void broadcastEnterFrame() {
    std::vector<std::weak_ptr<EventDispatcher>> targets;
    for (auto* o : liveObjects())
        if (o->hasEventListener("enterFrame")) targets.push_back(o->weak_from_this());
    for (auto& w : targets)
        if (auto t = w.lock()) t->dispatch("enterFrame");
}

// --- RenderContext ---------------------------------------------------------

void RenderContext::drawTexture(const Texture& texture, const Rectangle& dst) const {
    Rectangle src{0, 0, texture.contentWidth(), texture.contentHeight()};
    drawTexture(texture, dst, src);
}

void RenderContext::drawTexture(const Texture& texture, const Rectangle& dst, const Rectangle& srcPoints) const {
    const auto& source = texture.source();
    if (!source || source->disposed() || dst.isEmpty()) return;
    if (clip && clip->isEmpty()) return;
    // Source rectangle in pixels of the stored (possibly rotated) region.
    double s = texture.scale();
    const Rectangle& region = texture.pixelRegion();
    Rectangle src;
    if (texture.rotated()) {
        // Picture (u, v) sits at region (H - v, u): map the point rectangle.
        double H = region.width;
        // Width and height swap in a rotated region. With H = 40 and scale 1, a 10 by 20 piece at
        // (0, 0) is read from x offset 20, y offset 0, as 20 by 10 pixels.
        src = {region.x + H - (srcPoints.y + srcPoints.height) * s, region.y + srcPoints.x * s, srcPoints.height * s,
               srcPoints.width * s};
    } else {
        src = {region.x + srcPoints.x * s, region.y + srcPoints.y * s, srcPoints.width * s, srcPoints.height * s};
    }
    float a = static_cast<float>(alpha);
    // Partial saturation is mixed from two passes: the grey picture at full alpha, then the
    // coloured one over it at alpha times saturation. At 0.25 a quarter of the colour shows; at 0
    // the second pass is skipped.
    if (saturation < 1) {
        renderer.drawImage(*source, src, texture.rotated(), dst, matrix, {tint.r, tint.g, tint.b, a}, BlendMode::Normal,
                           true);
        a *= static_cast<float>(std::max(0.0, saturation));
    }
    if (a > 0) renderer.drawImage(*source, src, texture.rotated(), dst, matrix, {tint.r, tint.g, tint.b, a},
                                  BlendMode::Normal, false);
    // A multiplying tint cannot go above the texture's own colour, so extra brightness is a
    // further additive pass, capped at 1 and scaled by alpha so that it fades with the object.
    if (brighten > 0) {
        float k = static_cast<float>(std::min(1.0, brighten) * alpha);
        renderer.drawImage(*source, src, texture.rotated(), dst, matrix, {k, k, k, k}, BlendMode::Add, false);
    }
}

void RenderContext::fillRect(const Rectangle& dst, std::uint32_t rgb, double a) const {
    if (dst.isEmpty() || (clip && clip->isEmpty())) return;
    float r = ((rgb >> 16) & 0xff) / 255.0f, g = ((rgb >> 8) & 0xff) / 255.0f, b = (rgb & 0xff) / 255.0f;
    if (saturation < 1) {
        // Moves each channel towards the colour's luma. Pure green at saturation 0.5 has luma
        // 0.587, giving about 0.79 green and 0.29 red and blue.
        float l = 0.299f * r + 0.587f * g + 0.114f * b;
        float s = static_cast<float>(std::max(0.0, saturation));
        r = l + (r - l) * s;
        g = l + (g - l) * s;
        b = l + (b - l) * s;
    }
    // A flat colour needs no second pass: the brightness is added to the tinted channels here,
    // each capped at 1.
    Tint t{std::min(1.0f, r * tint.r + static_cast<float>(brighten)),
           std::min(1.0f, g * tint.g + static_cast<float>(brighten)),
           std::min(1.0f, b * tint.b + static_cast<float>(brighten)), static_cast<float>(a * alpha)};
    if (t.a <= 0) return;
    renderer.fillRect(dst, matrix, t, BlendMode::Normal);
}

void RenderContext::drawTriangles(const Texture* texture, std::vector<Vertex> v, const std::vector<int>& idx) const {
    if (v.empty() || idx.empty() || (clip && clip->isEmpty())) return;
    const TextureSource* src = nullptr;
    if (texture) {
        if (!texture->source() || texture->source()->disposed()) return;
        src = texture->source().get();
    }
    // The vertices were passed by value, so they can be moved to output pixels and coloured in
    // place without touching the caller's list. The renderer gets no matrix for them.
    for (auto& p : v) {
        Point q = matrix.apply(p.x, p.y);
        p.x = static_cast<float>(q.x);
        p.y = static_cast<float>(q.y);
        p.color = {p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b,
                   p.color.a * static_cast<float>(alpha)};
    }
    // Saturation is a switch here, not a blend: below 0.5 the triangles are drawn grey, from 0.5
    // up in full colour.
    renderer.drawTriangles(src, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()),
                           BlendMode::Normal, saturation < 0.5);
    if (brighten > 0) {
        for (auto& p : v) {
            // The vertex alpha already includes the accumulated alpha from the loop above, so it
            // must not be multiplied in again.
            float k = static_cast<float>(std::min(1.0, brighten)) * p.color.a;
            p.color = {k, k, k, k};
        }
        renderer.drawTriangles(src, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()),
                               BlendMode::Add, false);
    }
}

// --- DisplayObject -----------------------------------------------------------

DisplayObject::DisplayObject() { liveObjects().insert(this); }

DisplayObject::~DisplayObject() { liveObjects().erase(this); }

void DisplayObject::setRotation(double r) {
    constexpr double pi = std::numbers::pi;
    // NaN or infinity would spread through the matrix to every descendant, so it becomes 0. After
    // fmod the angle lies within one turn either way, and one step folds it: 270 degrees becomes
    // -90, and -180 becomes 180.
    if (!std::isfinite(r)) r = 0;
    r = std::fmod(r, 2 * pi);
    if (r <= -pi) r += 2 * pi;
    if (r > pi) r -= 2 * pi;
    rot_ = r;
    dirty_ = true;
}

double DisplayObject::rotationDegrees() const { return rot_ * 180.0 / std::numbers::pi; }
void DisplayObject::setRotationDegrees(double d) { setRotation(d * std::numbers::pi / 180.0); }

void DisplayObject::setAlpha(double a) { alpha_ = std::isfinite(a) ? std::clamp(a, 0.0, 1.0) : 0; }

ColorFilter& DisplayObject::colorFilter() {
    if (!filter_) filter_ = ColorFilter{};
    return *filter_;
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
    // The old mask is released before the new one is flagged; in the other order, setting the same
    // mask again would leave it unflagged and drawn as ordinary content.
    if (mask_) mask_->isMask_ = false;
    mask_ = std::move(m);
    if (mask_) mask_->isMask_ = true;
}

void DisplayObject::updateMatrix() const {
    if (!dirty_) return;
    // The flag and the matrix are mutable, so const readers can refresh the cache. Any code that
    // writes a transform field must set the flag, or the old matrix stays in use.
    dirty_ = false;
    Matrix m;
    if (skewX_ == 0 && skewY_ == 0) {
        double c = rot_ == 0 ? 1 : std::cos(rot_), s = rot_ == 0 ? 0 : std::sin(rot_);
        m = {c * sx_, s * sx_, -s * sy_, c * sy_, 0, 0};
    } else {
        // Skew as in the common 2D formats: x axis turned by rotation+skewY,
        // y axis by rotation+skewX.
        m = {std::cos(rot_ + skewY_) * sx_, std::sin(rot_ + skewY_) * sx_, -std::sin(rot_ + skewX_) * sy_,
             std::cos(rot_ + skewX_) * sy_, 0, 0};
    }
    // Offsets the translation so that the pivot lands exactly on (x, y). With x = 100, pivot x =
    // 10 and scale 2, tx is 80, and local point 10 maps to 2 * 10 + 80 = 100.
    m.tx = x_ - px_ * m.a - py_ * m.c;
    m.ty = y_ - px_ * m.b - py_ * m.d;
    matrix_ = m;
}

const Matrix& DisplayObject::transformationMatrix() const {
    updateMatrix();
    return matrix_;
}

void DisplayObject::setTransformationMatrix(const Matrix& m) {
    // The matrix offset already contains any pivot shift, so the pivot is cleared and the offset
    // becomes the position.
    px_ = py_ = 0;
    x_ = m.tx;
    y_ = m.ty;
    sx_ = std::sqrt(m.a * m.a + m.b * m.b);
    sy_ = std::sqrt(m.c * m.c + m.d * m.d);
    if (m.determinant() < 0) sy_ = -sy_;
    double rx = std::atan2(m.b, m.a);
    double ry = std::atan2(-m.c, m.d / (sy_ < 0 ? -1 : 1));
    // Equal axis angles mean there is no shear, so one rotation is enough; the tolerance absorbs
    // rounding. Otherwise the rotation is 0 and the two angles are kept as skews.
    if (std::fabs(rx - ry) < 1e-9) {
        rot_ = rx;
        skewX_ = skewY_ = 0;
    } else {
        rot_ = 0;
        skewY_ = rx;
        skewX_ = ry;
    }
    dirty_ = true;
}

// Climbs from this object, stopping early when the target is an ancestor. Any other target is
// reached through the root and back by the inverse: an object at x = 5 and a target at x = 20,
// both under a parent at x = 100, give 105 - 120 = -15.
Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return {};
    // Local → root.
    Matrix toRoot = transformationMatrix();
    for (auto p = parent(); p; p = p->parent()) {
        if (p.get() == targetSpace) return toRoot;
        toRoot = toRoot.concat(p->transformationMatrix());
    }
    if (!targetSpace) return toRoot;
    Matrix targetToRoot = targetSpace->getTransformationMatrix(nullptr);
    return toRoot.concat(targetToRoot.inverted());
}

Stage* DisplayObject::stage() const {
    const DisplayObject* r = root();
    // The static cast relies on isStage() being true for Stage alone; a subclass that overrides it
    // wrongly would make this cast invalid.
    return r->isStage() ? const_cast<Stage*>(static_cast<const Stage*>(r)) : nullptr;
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parentRaw_) o = o->parentRaw_;
    return o;
}

// Disposal is also carried out for an object that has no parent, so callers need not check first.
void DisplayObject::removeFromParent(bool dispose_) {
    if (auto p = parent()) p->removeChild(self(), dispose_);
    else if (dispose_) dispose();
}

EventDispatcher* DisplayObject::eventParent() const { return parentRaw_; }

bool DisplayObject::passesClip(Point local) const {
    if (clip_ && !clip_->contains(local.x, local.y)) return false;
    if (mask_) {
        // The clip rectangle is local, but the mask may sit elsewhere in the tree, so both are
        // compared in root space. Only the mask's bounding box counts, not its shape.
        Point g = localToGlobal(local);
        if (!mask_->getBounds(nullptr).contains(g.x, g.y)) return false;
    }
    return true;
}

bool DisplayObject::hitShape(Point local) const {
    Rectangle b = boundsOverride_ ? *boundsOverride_ : localBounds();
    return b.contains(local.x, local.y);
}

std::shared_ptr<DisplayObject> DisplayObject::hitTest(Point local) {
    if (!visible_ || !touchable_ || !mouseEnabled_ || isMask_) return nullptr;
    if (!passesClip(local)) return nullptr;
    bool hit = hitOverride_ ? hitOverride_(local) : hitShape(local);
    return hit ? self() : nullptr;
}

bool DisplayObject::hitTestPoint(double sx, double sy, bool shapeFlag) {
    if (!shapeFlag) return getBounds(nullptr).contains(sx, sy);
    Point local = globalToLocal({sx, sy});
    // Switches the pointer flags on for the test, so hidden or untouchable objects can still be
    // checked, then restores them. Only this object's flags are lifted: its children keep theirs,
    // and an object serving as a mask still misses.
    bool savedT = touchable_, savedM = mouseEnabled_, savedV = visible_;
    touchable_ = mouseEnabled_ = visible_ = true;
    bool hit = hitTest(local) != nullptr;
    touchable_ = savedT;
    mouseEnabled_ = savedM;
    visible_ = savedV;
    return hit;
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    Rectangle a = getBounds(nullptr), b = other.getBounds(nullptr);
    return !a.intersection(b).isEmpty();
}

Point DisplayObject::mousePosition() const {
    Stage* s = stage();
    Point p = s ? s->pointerPosition() : Point{};
    return globalToLocal(p);
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Rectangle local = boundsOverride_ ? *boundsOverride_ : localBounds();
    return getTransformationMatrix(targetSpace).transformRect(local);
}

Point DisplayObject::localToGlobal(Point p) const { return getTransformationMatrix(nullptr).apply(p); }
Point DisplayObject::globalToLocal(Point p) const { return getTransformationMatrix(nullptr).inverted().apply(p); }

double DisplayObject::width() const {
    auto p = parent();
    // Without a parent, the local bounds are passed through the object's own matrix, so scale and
    // rotation still count.
    return p ? getBounds(p.get()).width : transformationMatrix().transformRect(getBounds(this)).width;
}

double DisplayObject::height() const {
    auto p = parent();
    return p ? getBounds(p.get()).height : transformationMatrix().transformRect(getBounds(this)).height;
}

void DisplayObject::setWidth(double w) {
    if (!std::isfinite(w)) return;
    double sign = sx_ < 0 ? -1 : 1;
    // Measures at scale 1 and derives the scale from that: content 50 wide set to 100 gets scale
    // 2, or -2 if it was mirrored. Zero-width content has no usable ratio and falls back to 1 or
    // -1.
    sx_ = 1;
    dirty_ = true;
    double actual = width();
    if (actual != 0) sx_ = sign * w / actual;
    else sx_ = sign;
    // Measuring may have rebuilt the matrix at scale 1 and cleared the flag, so it has to be set
    // again.
    dirty_ = true;
}

// Works as setWidth does, on the vertical scale: resetting it first keeps the old scale out of the
// measurement, and the sign keeps a vertical flip.
void DisplayObject::setHeight(double h) {
    if (!std::isfinite(h)) return;
    double sign = sy_ < 0 ? -1 : 1;
    sy_ = 1;
    dirty_ = true;
    double actual = height();
    if (actual != 0) sy_ = sign * h / actual;
    else sy_ = sign;
    dirty_ = true;
}

namespace {
DisplayObject::GlowPainter& glowPainter() {
    // One painter serves all objects; while it is null, renderTree skips the glow.
    static DisplayObject::GlowPainter painter = nullptr;
    return painter;
}
}  // namespace

void DisplayObject::render(const RenderContext&) {}

void DisplayObject::renderTree(const RenderContext& parentCtx) {
    if (!visible_ || alpha_ <= 0 || isMask_) return;
    // The copy keeps this object's changes to itself and its subtree, so siblings start again from
    // the parent's state.
    RenderContext ctx = parentCtx;
    ctx.matrix = transformationMatrix().concat(parentCtx.matrix);
    ctx.alpha = parentCtx.alpha * alpha_;
    if (filter_ && !filter_->isIdentity()) {
        const auto& f = *filter_;
        // Brightness up to 1 darkens by multiplying, and the part above 1 goes into the additive
        // term: 1.5 gives k = 1 and 0.5 of brighten. With brightness 0.8 and a half tint towards
        // 0xFF0000, red is multiplied by 0.8, green and blue by 0.4.
        double k = std::min(1.0, std::max(0.0, f.brightness));
        double tr = ((f.tintColor >> 16) & 0xff) / 255.0, tg = ((f.tintColor >> 8) & 0xff) / 255.0,
               tb = (f.tintColor & 0xff) / 255.0;
        double amt = std::clamp(f.tintAmount, 0.0, 1.0);
        ctx.tint = mulTint(ctx.tint, k * (1 - amt + amt * tr), k * (1 - amt + amt * tg), k * (1 - amt + amt * tb));
        if (f.brightness > 1) ctx.brighten = parentCtx.brighten + (f.brightness - 1);
        ctx.saturation = parentCtx.saturation * std::max(0.0, f.saturation);
    }
    bool clipped = false;
    auto narrow = [&](Rectangle outRect) {
        // Clips only shrink: each new rectangle is intersected with the inherited one, so a child
        // cannot draw outside its ancestors' clip.
        ctx.clip = ctx.clip ? ctx.clip->intersection(outRect) : outRect;
        clipped = true;
    };
    if (clip_) narrow(ctx.matrix.transformRect(*clip_));
    if (mask_) {
        // The mask's bounds in the parent's space, drawn through the parent's
        // matrix: right on the stage and in pictures drawn off it (snapshots).
        auto p = parent();
        Rectangle r = p ? parentCtx.matrix.transformRect(mask_->getBounds(p.get())) : mask_->getBounds(nullptr);
        narrow(r.intersection({0, 0, double(parentCtx.renderer.width()), double(parentCtx.renderer.height())}));
    }
    if (clipped) {
        // Leaves before the renderer's clip is touched, so there is nothing to restore on this
        // path.
        if (ctx.clip->isEmpty()) return;
        ctx.renderer.setClip(ctx.clip);
    }
    // The glow comes before the content so that it lies behind it, and after setClip so that the
    // same clip applies to it.
    if (glow_ && glowPainter()) glowPainter()(*this, *glow_, ctx);
    render(ctx);
    // The renderer holds one current clip, so the parent's must be put back before the next
    // sibling draws.
    if (clipped) ctx.renderer.setClip(parentCtx.clip);
}

void DisplayObject::setGlowPainter(GlowPainter painter) { glowPainter() = painter; }

void DisplayObject::dispose() {
    // Leaves the object in its parent. Dropping the listeners also ends its enterFrame calls, and
    // clearing the hit function frees whatever it captured.
    disposed_ = true;
    removeAllEventListeners();
    hitOverride_ = nullptr;
}

// --- DisplayObjectContainer ---------------------------------------------------------

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children held elsewhere can outlive the container. Their weak link expires by itself, but
    // the raw one must be cleared or it would dangle.
    for (auto& c : children_) c->parentRaw_ = nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child || child.get() == this) return child;
    if (child->parent().get() == this) {
        // A move within the same parent only reorders the list and sends no events.
        setChildIndex(child, index);
        return child;
    }
    // A container cannot become its own descendant.
    for (const DisplayObject* o = this; o; o = o->parentRaw_)
        if (o == child.get()) return child;
    // Leaves the old parent first, which runs its "removed" listeners. The index is clamped only
    // afterwards, since they may have changed this list too.
    child->removeFromParent();
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    // self() needs a shared_ptr that already owns this container, so children cannot be added from
    // its constructor.
    child->parent_ = std::static_pointer_cast<DisplayObjectContainer>(self());
    child->parentRaw_ = this;
    Event added("added", true);
    child->dispatchEvent(added);
    // An "added" listener may already have moved the child away, so its parent is checked again
    // before the stage event goes out.
    if (stage() && child->parent().get() == this) broadcastEvent(*child, "addedToStage");
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child,
                                                                   bool dispose_) {
    int i = getChildIndex(child.get());
    if (i < 0) return child;
    return removeChildAt(i, dispose_);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index, bool dispose_) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // This reference keeps the child alive through its listeners and the erase. The events go out
    // while it is still attached, so listeners can still reach its parent and stage.
    std::shared_ptr<DisplayObject> child = children_[static_cast<std::size_t>(index)];
    Event removed("removed", true);
    child->dispatchEvent(removed);
    if (stage()) broadcastEvent(*child, "removedFromStage");
    // Listeners may have moved things around: find the child again.
    int now = getChildIndex(child.get());
    if (now >= 0) {
        children_.erase(children_.begin() + now);
        child->parent_.reset();
        child->parentRaw_ = nullptr;
    }
    if (dispose_) child->dispose();
    return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end, bool dispose_) {
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    // Removes at the same index each time because later children slide down: for 1 to 3, index 1
    // is removed three times. The size check ends the loop if listeners have emptied the range
    // meanwhile.
    for (int i = begin; i <= end && begin < numChildren(); ++i) removeChildAt(begin, dispose_);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
    int old = getChildIndex(child.get());
    if (old < 0) return;
    children_.erase(children_.begin() + old);
    // The index counts positions in the list without the child: moving A to 1 in A, B, C gives B,
    // A, C. An index past the end puts it on top.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
}

void DisplayObjectContainer::swapChildren(const std::shared_ptr<DisplayObject>& a,
                                          const std::shared_ptr<DisplayObject>& b) {
    int ia = getChildIndex(a.get()), ib = getChildIndex(b.get());
    if (ia < 0 || ib < 0) return;
    std::swap(children_[static_cast<std::size_t>(ia)], children_[static_cast<std::size_t>(ib)]);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view n) const {
    for (const auto& c : children_)
        if (c->name == n) return c;
    return nullptr;
}

bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
    // Climbs from the object instead of searching the subtree, so the cost is its depth; null
    // gives false.
    for (const DisplayObject* o = obj; o; o = o->parentRaw_)
        if (o == this) return true;
    return false;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::hitTest(Point local) {
    if (!visible() || !touchable() || isMask_) return nullptr;
    if (!passesClip(local)) return nullptr;
    auto me = self();
    // A custom test answers for the whole container, and its children are not searched.
    if (hitOverride_) return hitOverride_(local) && mouseEnabled() ? me : nullptr;
    if (boundsOverride() && !boundsOverride()->contains(local.x, local.y)) return nullptr;
    // Children from the top; keep `children_` alive against changes.
    auto kids = children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const auto& child = *it;
        // Each child tests in its own coordinates, so the point goes through the inverse of its
        // matrix.
        Point p = child->transformationMatrix().inverted().apply(local);
        auto hit = child->hitTest(p);
        if (!hit) continue;
        // The topmost child hit decides the result: children below it are not tried, even when the
        // container itself refuses the pointer and the answer is null.
        if (!mouseChildren_) return mouseEnabled() ? me : nullptr;
        if (!hit->interactive()) {
            if (mouseEnabled() && interactive()) return me;
            return hit;  // passes on to an interactive ancestor
        }
        return hit;
    }
    // Empty space between children is not a hit, even inside the container's bounds.
    return nullptr;
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
    if (boundsOverride()) return getTransformationMatrix(targetSpace).transformRect(*boundsOverride());
    if (children_.empty()) {
        // An empty container still has a place: a zero-size rectangle at its origin, which can
        // stretch its parent's bounds.
        Point p = getTransformationMatrix(targetSpace).apply(0, 0);
        return {p.x, p.y, 0, 0};
    }
    Rectangle r;
    // The first child's box starts the union; starting from the default rectangle would wrongly
    // pull in the origin. Hidden children count as well.
    bool first = true;
    for (const auto& c : children_) {
        Rectangle b = c->getBounds(targetSpace);
        if (first) {
            r = b;
            first = false;
            continue;
        }
        double l = std::min(r.x, b.x), t = std::min(r.y, b.y);
        double rr = std::max(r.right(), b.right()), bb = std::max(r.bottom(), b.bottom());
        r = {l, t, rr - l, bb - t};
    }
    return r;
}

void DisplayObjectContainer::render(const RenderContext& ctx) {
    // The size is read again on each pass because drawing may shorten the list, which would leave
    // iterators invalid.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        auto child = children_[i];  // a child may remove itself while drawing
        child->renderTree(ctx);
    }
}

void DisplayObjectContainer::dispose() {
    // Works on a copy because a child's dispose may change the list. Children are disposed before
    // the container and stay attached to it.
    auto kids = children_;
    for (auto& c : kids) c->dispose();
    DisplayObject::dispose();
}

void broadcastEvent(DisplayObject& root, const std::string& type) {
    std::vector<std::shared_ptr<DisplayObject>> all;
    // An explicit stack replaces recursion. Children are pushed in reverse, so the order is parent
    // first, then its children from bottom to top.
    std::vector<DisplayObject*> stack{&root};
    while (!stack.empty()) {
        DisplayObject* o = stack.back();
        stack.pop_back();
        // The shared pointer shares the owner's count but points at the display object, keeping
        // each target alive until its dispatch. An object without a shared owner is left out,
        // though its children are still visited.
        if (auto owner = o->weak_from_this().lock()) all.emplace_back(std::move(owner), o);
        if (auto* c = o->asContainer())
            for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) stack.push_back(it->get());
    }
    // One event object serves every object: each dispatch resets its state.
    Event e(type, false);
    for (auto& o : all) o->dispatchEvent(e);
}

}  // namespace rt
