/*
 * Turns the placement expressions of a layout record into a pivot and a position for one display
 * object. Writing an expression parses it into an anchor and an offset, and for x and y also into
 * an anchor kind, so evaluating a position needs no word comparison. The absolute getters combine
 * kind, offset and the grid's depth rectangle at phiIndex. invalidate then runs the flow, the
 * pivot and the position in that order, and does nothing without a target.
 */
#include "scene/models/utils/PhiLayout.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "data/db/engine/Values.hpp"
#include "runtime/Trace.hpp"
#include "scene/views/BaseView.hpp"

namespace korvelo::scene {

namespace {

// Marks a position that cannot be evaluated; invalidate tests for it before moving the target.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Expression {
    rt::Value anchor;
    /// None for a number: its offset is left as it was.
    std::optional<double> offset;
};

Expression read(const rt::Value& v) {
    if (v.isNumber()) return {v, std::nullopt};
    const std::string text = v.isText() ? v.asText() : v.isNullish() ? std::string() : db::textOf(v);
    // The number test comes before the search for "=", so a plain numeric text never becomes an
    // anchor word.
    if (double n = db::readNumber(text); !std::isnan(n)) return {n, std::nullopt};
    // Searching from index 1 guarantees a character before the "=" to serve as operator. In
    // "right-=175" the "=" is at 6 and the "-" at 5, which gives the anchor "right" and the offset
    // -175. A text such as "=5" is not split and stays a word.
    if (auto eq = text.find('=', 1); eq != std::string::npos) {
        double offset = db::readNumber(std::string_view(text).substr(eq + 1));
        if (std::isnan(offset)) offset = 0;
        if (text[eq - 1] == '-') offset = -offset;
        return {text.substr(0, eq - 1), offset};
    }
    return {text, 0.0};
}

bool is(const rt::Value& anchor, const char* word) { return anchor.isText() && anchor.asText() == word; }

/// 0, 0.5, 1 for the three pivot words of an axis; a number as it is; else 0.
double pivotFraction(const rt::Value& anchor, const char* low, const char* high) {
    // Numbers are not clamped, so a fraction below 0 or above 1 puts the pivot outside the view.
    if (anchor.isNumber()) return anchor.asNumber();
    if (is(anchor, low)) return 0;
    if (is(anchor, "center")) return 0.5;
    if (is(anchor, high)) return 1;
    return 0;
}

/// One trace line for an anchor that is no position.
void traceNoPosition(const std::string& id, const char* axis, const rt::Value& anchor) {
    std::string line = "PhiLayout ";
    line.append(id).append(": the ").append(axis).append(" anchor '");
    line.append(anchor.isText() ? anchor.asText() : anchor.debugString()).append("' is no position");
    rt::traceLine(line);
}

using AxisWords = PhiLayout::AxisWords;
// The entries follow the field order of AxisWords: stage near, far and centre, then depth near and
// far.
constexpr AxisWords kHorizontal{"stageLeft", "stageRight", "stageCenter", "left", "right"};
constexpr AxisWords kVertical{"stageTop", "stageBottom", "stageCenter", "top", "bottom"};

PhiLayout::Anchor kindOf(const rt::Value& anchor, const AxisWords& w) {
    using A = PhiLayout::Anchor;
    if (anchor.isNumber()) return A::Number;
    if (is(anchor, w.stage)) return A::Stage;
    if (is(anchor, w.stageFar)) return A::StageFar;
    if (is(anchor, w.stageCenter)) return A::StageCenter;
    if (is(anchor, w.near)) return A::Near;
    if (is(anchor, w.far)) return A::Far;
    if (is(anchor, "center")) return A::Center;
    return A::Unknown;
}

/// A position from an anchor of one axis; `size` is the design space's
/// extent on that axis, `near` and `far` the depth rectangle's edges.
double position(PhiLayout::Anchor kind, const rt::Value& anchor, double offset, double ratio, double size,
                double near, double far) {
    using A = PhiLayout::Anchor;
    // Offsets from the stage are taken as they are, while offsets from the depth rectangle or
    // "center" shrink and grow with depth. With size 1000, offset 40 and ratio 0.5, StageFar gives
    // 1040, StageCenter 540 and Center 520.
    switch (kind) {
        case A::Number: return anchor.asNumber();
        case A::Stage: return offset;
        case A::StageFar: return size + offset;
        case A::StageCenter: return size / 2 + offset;
        case A::Near: return near + offset * ratio;
        case A::Far: return far + offset * ratio;
        case A::Center: return size / 2 + offset * ratio;
        case A::Unknown: break;
    }
    return kNaN;
}

}  // namespace

PhiLayout::PhiLayout(std::shared_ptr<const PhiMatrix> grid, const db::LayoutData& data) : grid_(std::move(grid)) {
    if (!grid_) grid_ = PhiMatrix::getInstance();
    // No target is set yet, so the layout that a new anchor asks for returns at once, before the
    // gaps and depths below are filled in.
    setX(data.x);
    setY(data.y);
    setPX(data.pivotX);
    setPY(data.pivotY);
    layout = data.layout;
    gapX = data.gapX;
    gapY = data.gapY;
    orgin = data.orgin;
    // A new placement is evaluated at its design depth until phiIndex is changed.
    phiIndex = orgin;
}

void PhiLayout::setX(const rt::Value& expression) { setAnchor(expression, x_, xKind_, relX_, kHorizontal); }
void PhiLayout::setY(const rt::Value& expression) { setAnchor(expression, y_, yKind_, relY_, kVertical); }

void PhiLayout::setAnchor(const rt::Value& expression, rt::Value& anchor, Anchor& kind, double& offset,
                          const AxisWords& words) {
    Expression e = read(expression);
    const bool moved = !e.anchor.same(anchor);
    // The offset is stored before the early return: going from "left+=10" to "left+=20" keeps the
    // anchor, so 20 waits for the next invalidate.
    if (e.offset) offset = *e.offset;
    if (!moved) return;
    anchor = std::move(e.anchor);
    // The kind must change together with the anchor and before invalidate, because the absolute
    // getters choose their formula by kind and read the anchor as a number when it says Number.
    kind = kindOf(anchor, words);
    invalidate();
}

void PhiLayout::setPX(const rt::Value& expression) {
    Expression e = read(expression);
    pX_ = std::move(e.anchor);
    // A numeric pivot carries no offset, so the one from an earlier expression stays and is still
    // added.
    if (e.offset) relPivotX_ = *e.offset;
}

void PhiLayout::setPY(const rt::Value& expression) {
    Expression e = read(expression);
    pY_ = std::move(e.anchor);
    if (e.offset) relPivotY_ = *e.offset;
}

double PhiLayout::widthRatio() const { return grid_->getScaleX(phiIndex, orgin, false); }
double PhiLayout::heightRatio() const { return grid_->getScaleY(phiIndex, orgin, false); }

double PhiLayout::absoluteX() const {
    if (xKind_ == Anchor::Number) return x_.asNumber();
    const PhiMatrix& g = *grid_;
    // Stage anchors ignore the ratio and the edges, so the grid is asked for them only when the
    // anchor belongs to the depth rectangle.
    const bool depth = xKind_ == Anchor::Near || xKind_ == Anchor::Far || xKind_ == Anchor::Center;
    return position(xKind_, x_, relX_, depth ? widthRatio() : 1, g.width, depth ? g.getLeft(phiIndex) : 0,
                    depth ? g.getRight(phiIndex) : 0);
}

double PhiLayout::absoluteY() const {
    if (yKind_ == Anchor::Number) return y_.asNumber();
    const PhiMatrix& g = *grid_;
    const bool depth = yKind_ == Anchor::Near || yKind_ == Anchor::Far || yKind_ == Anchor::Center;
    return position(yKind_, y_, relY_, depth ? heightRatio() : 1, g.height, depth ? g.getTop(phiIndex) : 0,
                    depth ? g.getBottom(phiIndex) : 0);
}

// The value is applied unfloored now but floored by the next invalidate: 12.7 puts the target at
// 12.7 first and at 12 later.
void PhiLayout::setAbsoluteX(double value) {
    relX_ = 0;
    x_ = value;
    xKind_ = Anchor::Number;
    if (auto t = target()) t->setX(value);
}

void PhiLayout::setAbsoluteY(double value) {
    relY_ = 0;
    y_ = value;
    yKind_ = Anchor::Number;
    if (auto t = target()) t->setY(value);
}

double PhiLayout::pX() const { return pivotFraction(pX_, "left", "right"); }
double PhiLayout::pY() const { return pivotFraction(pY_, "top", "bottom"); }

void PhiLayout::flow(rt::DisplayObjectContainer& target, bool horizontal) const {
    // The gap is scaled once for the whole run, and getScaleX supplies the factor for vertical
    // flows as well.
    const double gap = (horizontal ? gapX : gapY) * grid_->getScaleX(phiIndex, orgin, true);
    double offset = 0;
    // From the topmost child down: a layer holds its containers' views in
    // reverse record order, so the flow follows the record.
    const auto children = target.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        rt::DisplayObject& child = **it;
        // Children that are not views are neither moved nor given room in the run.
        if (!dynamic_cast<BaseView*>(&child)) continue;
        const rt::Rectangle b = child.getBounds(&target);
        // The child's left (top) edge goes to the running offset.
        if (horizontal) {
            // Bounds may start away from the child's own x, for instance because of its pivot.
            // With offset 100, x 50 and bounds starting at 30, x becomes 120 and the visible left
            // edge lands on 100.
            child.setX(offset - (b.x - child.x()));
            offset += b.width + gap;
        } else {
            child.setY(offset - (b.y - child.y()));
            offset += b.height + gap;
        }
    }
}

void PhiLayout::invalidate() {
    auto t = target();
    if (!t) return;
    // Filters are drawn directly by the renderer, so there is no cached
    // filter output to drop before measuring or to rebuild afterwards.
    if (layout == "horizontal" || layout == "vertical")
        if (auto* c = dynamic_cast<rt::DisplayObjectContainer*>(t.get())) flow(*c, layout == "horizontal");

    // Measured unrotated.
    const double rotation = t->rotation();
    // Rotation changes the measured width and height, so it is taken off here and put back after
    // the position is set.
    if (rotation != 0) t->setRotation(0);
    // A pivot at the near edge needs no measure of the view.
    const double fx = pX(), fy = pY();
    // The flow has already run, so the size includes the children's new places. A fraction of 0.5
    // on a width of 301 with a pivot offset of 10 at ratio 0.5 gives 150.5 + 5, floored to 155.
    const double pivotX = std::floor((fx == 0 ? 0 : fx * t->width()) + relPivotX_ * widthRatio());
    const double pivotY = std::floor((fy == 0 ? 0 : fy * t->height()) + relPivotY_ * heightRatio());
    // A pivot that is not finite is dropped and the target keeps its former one.
    if (std::isfinite(pivotX)) t->setPivotX(pivotX);
    if (std::isfinite(pivotY)) t->setPivotY(pivotY);

    const double ax = absoluteX(), ay = absoluteY();
    // The axes are handled apart, so an unknown word on one does not stop the other from being
    // placed.
    if (std::isnan(ax))
        traceNoPosition(id, "horizontal", x_);
    else
        t->setX(std::floor(ax));
    if (std::isnan(ay))
        traceNoPosition(id, "vertical", y_);
    else
        t->setY(std::floor(ay));
    if (rotation != 0) t->setRotation(rotation);
}

}  // namespace korvelo::scene
