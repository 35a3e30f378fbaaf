#pragma once
// The common body of the kit's scrollbars. A bar works over one bar clip
// that holds a knob (`mcKnob`, a sprite or a clip that may carry the frame
// labels "up" and "over") and a track (`mcScrollTrack`, whose length is the
// bar's length). Bound to a content and its mask, the bar shows while the
// content's extent overflows the mask; the knob is dragged or moved by the
// wheel, snaps to a step given in content pixels, and each knob position
// eases the content to the matching offset from where it rested when bound.
//
// VScrollerControl runs along y, HScrollerControl along x; this class holds
// everything they share and is told the axis.
//
// Names the bar does not define itself are its clip's (getProperty /
// setProperty / callProperty / deleteProperty, getBounds).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Events.hpp"
#include "runtime/Value.hpp"
#include "runtime/display/DisplayObject.hpp"

namespace korvelo {

class ScrollerControl : public std::enable_shared_from_this<ScrollerControl> {
public:
    virtual ~ScrollerControl();

    /// Refreshes: hides the bar, and shows it again with a fresh knob range
    /// while the content overflows its mask.
    void invalidate();
    /// Scrolls to a knob position: clamps, snaps, places the knob and eases
    /// the content.
    void setScroll(double knobPosition);

    /// The knob position of the last scroll.
    [[nodiscard]] double value() const { return _value; }

    [[nodiscard]] double snapInterval() const { return _snapInterval; }
    void setSnapInterval(double v);
    [[nodiscard]] double scrollDelta() const { return _scrollDelta; }
    void setScrollDelta(double v) { _scrollDelta = v; }
    [[nodiscard]] bool trackMouseWheel() const { return _trackMouseWheel; }
    void setTrackMouseWheel(bool v) { _trackMouseWheel = v; }
    [[nodiscard]] bool scaleKnob() const { return _scaleKnob; }
    void setScaleKnob(bool v);
    [[nodiscard]] bool visible() const { return _visible; }
    void setVisible(bool v);

    [[nodiscard]] double width() const { return _width; }
    [[nodiscard]] double height() const { return _height; }
    virtual void setWidth(double w) = 0;
    virtual void setHeight(double h) = 0;

    [[nodiscard]] std::shared_ptr<rt::DisplayObject> knob() const;
    [[nodiscard]] std::shared_ptr<rt::DisplayObject> scrollTrack() const;
    [[nodiscard]] const std::shared_ptr<rt::DisplayObjectContainer>& skinClip() const { return skinClip_; }

    /// The knob range: top (or left) and length along the axis; absent until
    /// a refresh first finds the content overflowing.
    [[nodiscard]] const std::optional<rt::Rectangle>& trackRect() const { return trackRect_; }
    [[nodiscard]] bool mouseOver() const { return _mouseOver; }
    [[nodiscard]] bool isKnobDraging() const { return isKnobDraging_; }

    /// Releases the knob's effect, every listener, the content, its mask and
    /// the bar clip. The bar is not used afterwards.
    void dispose();

    // --- names passed on to the bar clip ----------------------------------
    [[nodiscard]] rt::Value getProperty(std::string_view name) const;
    bool setProperty(std::string_view name, const rt::Value& v);
    rt::Value callProperty(std::string_view name, const std::vector<rt::Value>& args);
    bool deleteProperty(std::string_view name);
    [[nodiscard]] rt::Rectangle getBounds(const rt::DisplayObject* targetSpace) const;

protected:
    enum class Axis { Vertical, Horizontal };
    ScrollerControl(Axis axis, std::string extentProperty);
    /// Remembers the clip's size and listens for it joining and leaving the
    /// stage (run right after construction).
    void attach(const std::shared_ptr<rt::DisplayObject>& barClip);

    void bindContent(const std::shared_ptr<rt::DisplayObject>& content, double offsetStart, double offsetEnd);
    /// Stores a length or cross size and refreshes while the clip is on stage.
    void setLength(double v);
    void setCross(double v);
    void setOffsetStart(double v);
    void setOffsetEnd(double v);
    void setExtentProperty(std::string name);
    void refreshIfOnStage();

    /// The content's offset for the knob position, through the track and
    /// the content's size along the axis (not its extent).
    [[nodiscard]] double targetValueAlong() const;
    void setTargetValueAlong(double contentOffset);

    const Axis axis_;
    std::shared_ptr<rt::DisplayObjectContainer> skinClip_;
    std::shared_ptr<rt::DisplayObject> _target, _targetMask;
    double targetPos_ = 0;  // the content's resting place along the axis
    std::string _extentProperty;
    double _offsetStart = 0, _offsetEnd = 0;
    double _width = 0, _height = 0;
    double scrollSeconds_ = 0.25;
    bool contentHover_ = true;  // whether the pointer over the content counts as over the bar

private:
    void onStage();
    void offStage();
    void onKnobDown(const rt::Event& e);
    void onKnobFrame();
    void endDrag();
    void onWheel(int delta);

    [[nodiscard]] double along(const rt::DisplayObject& o) const;
    void placeAlong(rt::DisplayObject& o, double v) const;
    [[nodiscard]] double lengthOf(const rt::DisplayObject& o) const;
    void setLengthOf(rt::DisplayObject& o, double v) const;
    void setCrossOf(rt::DisplayObject& o, double v) const;
    /// The content measure that counts as its extent.
    [[nodiscard]] double extent() const;
    /// The content's size less the mask's, the distance a knob step is made from.
    [[nodiscard]] double stepSpan() const;
    void easeContentTo(double pos);

    std::optional<rt::Rectangle> trackRect_;
    double _value = 0;
    double _snapInterval = 0;
    double _scrollDelta = 1;
    bool _scaleKnob = false;
    bool _trackMouseWheel = false;
    bool _visible = true;
    bool _mouseOver = false;
    bool isKnobDraging_ = false;
    rt::Point mousePoint_;
    bool disposed_ = false;

    rt::ScopedListener skinAdded_, skinRemoved_;
    rt::ScopedListener knobDown_, knobOver_, knobOut_, knobFrame_;
    rt::ScopedListener stageUp_, stageWheel_;
    rt::ScopedListener skinOver_, skinOut_, contentOver_, contentOut_;
};

}  // namespace korvelo
