#pragma once
// The vertical scrollbar: the knob and the content move along y; the pointer
// over the bar clip or over the content lets the wheel scroll.

#include <memory>
#include <string>

#include "kit/ui/controlers/ScrollerControl.hpp"

namespace korvelo {

class VScrollerControl : public ScrollerControl {
public:
    static std::shared_ptr<VScrollerControl> create(const std::shared_ptr<rt::DisplayObject>& barClip);

    /// Binds the content: its y now is its resting place, its mask the view.
    void initContent(const std::shared_ptr<rt::DisplayObject>& content, double offsetTop = 0,
                     double offsetBottom = 0) {
        bindContent(content, offsetTop, offsetBottom);
    }

    /// The knob position as a content distance (through the track's and
    /// the content's heights), and the scroll to such a distance.
    [[nodiscard]] double targetValue() const { return targetValueAlong(); }
    void setTargetValue(double contentOffset) { setTargetValueAlong(contentOffset); }

    [[nodiscard]] double targetY() const { return targetPos_; }
    [[nodiscard]] double offsetTop() const { return _offsetStart; }
    void setOffsetTop(double v) { setOffsetStart(v); }
    [[nodiscard]] double offsetBottom() const { return _offsetEnd; }
    void setOffsetBottom(double v) { setOffsetEnd(v); }
    /// Names the content measure that counts as its extent ("height").
    void setWidthProperty(const std::string& name) { setExtentProperty(name); }

    /// The bar's length: the track's height.
    void setHeight(double h) override { setLength(h); }
    /// The track's and the knob's width.
    void setWidth(double w) override { setCross(w); }

private:
    VScrollerControl() : ScrollerControl(Axis::Vertical, "height") {}
};

}  // namespace korvelo
