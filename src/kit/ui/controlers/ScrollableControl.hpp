#pragma once
// A clipped vertical list over a panel clip (its skin). The panel adds to
// the skin a content sprite and a mask, both of the skin's size, stacks the
// display objects handed to it as rows in the content, and drives a
// vertical (and optionally a horizontal) scrollbar over that content.
//
// After construction the skin's children are its own, then the content,
// then the mask on top. The content's own drawing is an invisible fill of
// the viewport's size: the whole viewport takes the pointer, and an empty
// or short list is exactly as tall as the mask.
//
// Names the panel does not define itself are its skin's (getProperty /
// setProperty / callProperty / deleteProperty, and the few tree reads that
// callers make of it).

#include <memory>
#include <string_view>
#include <vector>

#include "kit/ui/controlers/HScrollerControl.hpp"
#include "kit/ui/controlers/VScrollerControl.hpp"
#include "kit/ui/shapes/Rect.hpp"
#include "runtime/display/Shapes.hpp"

namespace korvelo {

class ScrollableControl {
public:
    static std::shared_ptr<ScrollableControl> create(const std::shared_ptr<rt::DisplayObject>& panelClip,
                                                     const std::shared_ptr<VScrollerControl>& vscroller = nullptr,
                                                     const std::shared_ptr<HScrollerControl>& hscroller = nullptr);
    ~ScrollableControl();
    ScrollableControl(const ScrollableControl&) = delete;
    ScrollableControl& operator=(const ScrollableControl&) = delete;

    /// Appends a row; returns it.
    std::shared_ptr<rt::DisplayObject> addItem(const std::shared_ptr<rt::DisplayObject>& item);
    /// Inserts a row at 0 … the number of rows; throws std::out_of_range
    /// otherwise, changing nothing.
    std::shared_ptr<rt::DisplayObject> addItemAt(const std::shared_ptr<rt::DisplayObject>& item, int index);
    /// Removes a row; throws std::invalid_argument for an object the panel
    /// does not hold, changing nothing.
    std::shared_ptr<rt::DisplayObject> removeItem(const std::shared_ptr<rt::DisplayObject>& item);
    void removeAll();
    [[nodiscard]] const std::vector<std::shared_ptr<rt::DisplayObject>>& items() const { return _items; }

    /// Stored; the next re-stack uses it.
    [[nodiscard]] double vgap() const { return _vgap; }
    void setVgap(double v) { _vgap = v; }
    [[nodiscard]] double hgap() const { return _hgap; }
    void setHgap(double v) { _hgap = v; }

    [[nodiscard]] const std::shared_ptr<VScrollerControl>& vscroller() const { return _vscroller; }
    /// Binds the bar to the content (none is ignored).
    void setVscroller(const std::shared_ptr<VScrollerControl>& bar);
    [[nodiscard]] const std::shared_ptr<HScrollerControl>& hscroller() const { return _hscroller; }
    void setHscroller(const std::shared_ptr<HScrollerControl>& bar);

    [[nodiscard]] const std::shared_ptr<rt::DisplayObjectContainer>& skinClip() const { return skinClip_; }
    [[nodiscard]] const std::shared_ptr<rt::Sprite>& container() const { return container_; }
    [[nodiscard]] const std::shared_ptr<Rect>& containerMask() const { return containerMask_; }

    /// Empties the list, disposes both bars, and takes the content and the
    /// mask out of the skin; the skin keeps its own children.
    void dispose();

    // --- names passed on to the skin ------------------------------------------
    [[nodiscard]] rt::Value getProperty(std::string_view name) const;
    bool setProperty(std::string_view name, const rt::Value& v);
    rt::Value callProperty(std::string_view name, const std::vector<rt::Value>& args);
    bool deleteProperty(std::string_view name);
    [[nodiscard]] double x() const { return skinClip_ ? skinClip_->x() : 0; }
    [[nodiscard]] double y() const { return skinClip_ ? skinClip_->y() : 0; }
    [[nodiscard]] int numChildren() const { return skinClip_ ? skinClip_->numChildren() : 0; }
    [[nodiscard]] std::shared_ptr<rt::DisplayObject> getChildAt(int index) const {
        return skinClip_ ? skinClip_->getChildAt(index) : nullptr;
    }

protected:
    ScrollableControl() = default;
    /// Re-stacks the rows, then refreshes the vertical bar, then the
    /// horizontal one.
    void invalidate();

private:
    std::shared_ptr<rt::DisplayObjectContainer> skinClip_;
    std::shared_ptr<rt::Sprite> container_;
    std::shared_ptr<Rect> containerMask_;
    std::vector<std::shared_ptr<rt::DisplayObject>> _items;
    double _vgap = 0, _hgap = 0;
    std::shared_ptr<VScrollerControl> _vscroller;
    std::shared_ptr<HScrollerControl> _hscroller;
};

}  // namespace korvelo
