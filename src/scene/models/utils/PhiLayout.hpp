#pragma once
// The placement of one view of the layout tree on the perspective grid.
//
// A placement holds the view's horizontal and vertical expressions, its two
// pivot expressions, the depth its offsets were designed for (`orgin`) and
// the depth it is evaluated at (`phiIndex`), and an optional flow of the
// view's child views. `invalidate` sets the target's pivot and position.
//
// Expressions. A number, or a text that reads as one ("0", "-12.5", and the
// empty text as 0), is stored as a number and leaves the stored offset
// alone. Otherwise the first "=" after the first character splits the text:
// the character before it is the operator ("-" negates the offset; any
// other adds it), the text before the operator is the anchor word and the
// text after the "=" is the offset (0 when it is no number): "bottom+=122",
// "right-=175", "top-=0.0". Without such an "=" the whole text is the anchor
// word, with offset 0. Words are compared exactly.
//
// Positions (absoluteX / absoluteY), with sx, sy the width and height ratio
// from depth `orgin` to depth `phiIndex`:
//   stageLeft / stageTop          offset
//   stageRight / stageBottom      width / height + offset
//   stageCenter                   width / 2 / height / 2 + offset
//   left, right / top, bottom     edge of the depth rectangle + offset · sx / sy
//   center                        width / 2 / height / 2 + offset · sx / sy
//   a number                      that number (the offset plays no part)
//   any other word                NaN
// Pivots: left/center/right (horizontal), top/center/bottom (vertical) are
// 0, 0.5, 1 of the view's size, a number is that fraction, any other word 0;
// a pivot's offset (scaled by sx / sy) is always added.
//
// Writing x or y with a new anchor lays the target out at once; a new offset
// alone is only stored. Writing absoluteX / absoluteY clears the offset,
// stores the number as the anchor and moves the target there at once,
// unfloored. Everything else takes effect at the next invalidate.

#include <cstdint>
#include <memory>
#include <string>

#include "data/db/datas/LayoutRecords.hpp"
#include "runtime/Value.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "scene/models/utils/PhiMatrix.hpp"

namespace korvelo::scene {

class PhiLayout {
public:
    PhiLayout(std::shared_ptr<const PhiMatrix> grid, const db::LayoutData& data);

    /// Name of the placed node (scene id, cell, column, layer or container name).
    std::string id;
    /// The view that is placed; it makes itself the target when it is made.
    [[nodiscard]] std::shared_ptr<rt::DisplayObject> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<rt::DisplayObject>& view) { target_ = view; }

    /// The anchor (a number or an anchor word), without the offset.
    [[nodiscard]] const rt::Value& x() const { return x_; }
    [[nodiscard]] const rt::Value& y() const { return y_; }
    void setX(const rt::Value& expression);
    void setY(const rt::Value& expression);

    /// The evaluated position, unfloored (NaN for an unknown anchor).
    [[nodiscard]] double absoluteX() const;
    [[nodiscard]] double absoluteY() const;
    void setAbsoluteX(double value);
    void setAbsoluteY(double value);

    /// The pivot as a fraction of the view's size.
    [[nodiscard]] double pX() const;
    [[nodiscard]] double pY() const;
    void setPX(const rt::Value& expression);
    void setPY(const rt::Value& expression);

    [[nodiscard]] double relX() const { return relX_; }
    [[nodiscard]] double relY() const { return relY_; }
    [[nodiscard]] double relPivotX() const { return relPivotX_; }
    [[nodiscard]] double relPivotY() const { return relPivotY_; }

    /// Depth the offsets and gaps were designed for.
    int orgin = 0;
    /// Depth the placement is evaluated at.
    int phiIndex = 0;
    /// "horizontal", "vertical", or anything else for no flow.
    std::string layout;
    double gapX = 0;
    double gapY = 0;
    /// Extra scale of the view's pictures; the views apply it, not the placement.
    double scaleFactor = 1;

    [[nodiscard]] const PhiMatrix& phiMatrix() const { return *grid_; }

    /// Lays the target out: the flow of its child views, then its pivot and
    /// position, floored to whole units, measured unrotated. A position that
    /// is no number leaves the target where it stands (one trace line).
    void invalidate();

    /// What an anchor of one axis stands for, decided when it is written.
    enum class Anchor : std::uint8_t { Number, Stage, StageFar, StageCenter, Near, Far, Center, Unknown };
    /// The anchor words of one axis: the stage's near edge, far edge and
    /// centre, then the depth rectangle's near and far edges.
    struct AxisWords {
        const char* stage;
        const char* stageFar;
        const char* stageCenter;
        const char* near;
        const char* far;
    };

private:
    void setAnchor(const rt::Value& expression, rt::Value& anchor, Anchor& kind, double& offset,
                   const AxisWords& words);
    void flow(rt::DisplayObjectContainer& target, bool horizontal) const;
    [[nodiscard]] double widthRatio() const;
    [[nodiscard]] double heightRatio() const;

    std::shared_ptr<const PhiMatrix> grid_;
    std::weak_ptr<rt::DisplayObject> target_;
    rt::Value x_ = 0.0, y_ = 0.0, pX_ = 0.0, pY_ = 0.0;
    Anchor xKind_ = Anchor::Number, yKind_ = Anchor::Number;
    double relX_ = 0, relY_ = 0, relPivotX_ = 0, relPivotY_ = 0;
};

}  // namespace korvelo::scene
