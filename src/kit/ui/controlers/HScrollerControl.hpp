#pragma once
// The horizontal scrollbar: the knob and the content move along x; only the
// pointer over the bar clip lets the wheel scroll, and the content eases over
// `scrollSpeed` seconds.

#include <memory>
#include <string>

#include "kit/ui/controlers/ScrollerControl.hpp"

namespace korvelo {

class HScrollerControl : public ScrollerControl {
public:
    static std::shared_ptr<HScrollerControl> create(const std::shared_ptr<rt::DisplayObject>& barClip);

    /// Binds the content: its x now is its resting place, its mask the view.
    void initContent(const std::shared_ptr<rt::DisplayObject>& content, double offsetLeft = 0,
                     double offsetRight = 0) {
        bindContent(content, offsetLeft, offsetRight);
    }

    /// The knob position as a content distance (through the track's and
    /// the content's widths), and the scroll to such a distance.
    [[nodiscard]] double targetValue() const { return targetValueAlong(); }
    void setTargetValue(double contentOffset) { setTargetValueAlong(contentOffset); }

    [[nodiscard]] double targetX() const { return targetPos_; }
    [[nodiscard]] double offsetLeft() const { return _offsetStart; }
    void setOffsetLeft(double v) { setOffsetStart(v); }
    [[nodiscard]] double offsetRight() const { return _offsetEnd; }
    void setOffsetRight(double v) { setOffsetEnd(v); }
    /// Names the content measure that counts as its extent ("width").
    void setWidthProperty(const std::string& name) { setExtentProperty(name); }

    /// Seconds the content takes to reach a new place.
    [[nodiscard]] double scrollSpeed() const { return scrollSeconds_; }
    void setScrollSpeed(double seconds) { scrollSeconds_ = seconds; }

    /// The bar's length: the track's width.
    void setWidth(double w) override { setLength(w); }
    /// The track's and the knob's height.
    void setHeight(double h) override { setCross(h); }

private:
    HScrollerControl() : ScrollerControl(Axis::Horizontal, "width") { contentHover_ = false; }
};

}  // namespace korvelo
