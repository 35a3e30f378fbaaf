#pragma once
// Layout groups: line up display objects (or other groups) in a row or a
// column and measure the block they form. A group is not a display object:
// its items live wherever their owner put them; the group only writes their
// x and y, and holds them without owning them.
//
// Row: items left to right from x + paddingLeft, each centred on the row's
// height (at least paddingTop); measured width = paddingLeft + widths +
// gaps. Column: top to bottom from y + paddingTop, each centred on the
// column's width (at least paddingLeft). Hidden items are skipped (in a
// column they still get their x centred). `width`/`height` add the right
// and bottom paddings. A layout that changes the measured size raises
// "resize". Layout happens on the group's own writes or `invalidate`, never
// by watching the items.
//
// Names the group does not define itself reach its items through
// setProperty / getProperty / callProperty / hasProperty / deleteProperty.

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Events.hpp"
#include "runtime/display/DisplayObject.hpp"

namespace korvelo {

class GroupControl;

/// A display object or a nested group, held weakly.
class GroupItem {
public:
    GroupItem() = default;
    GroupItem(std::nullptr_t) {}
    GroupItem(const std::shared_ptr<rt::DisplayObject>& o) : object_(o) {}
    template <class T>
        requires std::is_base_of_v<rt::DisplayObject, T>
    GroupItem(const std::shared_ptr<T>& o) : object_(std::static_pointer_cast<rt::DisplayObject>(o)) {}
    GroupItem(const std::shared_ptr<GroupControl>& g);
    template <class T>
        requires std::is_base_of_v<GroupControl, T>
    GroupItem(const std::shared_ptr<T>& g) : GroupItem(std::static_pointer_cast<GroupControl>(g)) {}

    [[nodiscard]] std::shared_ptr<rt::DisplayObject> object() const { return object_.lock(); }
    [[nodiscard]] std::shared_ptr<GroupControl> group() const { return group_.lock(); }
    [[nodiscard]] bool empty() const { return !object() && !group(); }
    [[nodiscard]] bool same(const GroupItem& o) const;

    [[nodiscard]] bool shown() const;
    [[nodiscard]] double width() const;
    [[nodiscard]] double height() const;
    void setX(double v) const;
    void setY(double v) const;

private:
    std::weak_ptr<rt::DisplayObject> object_;
    std::weak_ptr<GroupControl> group_;
};

/// An argument of addItems: an item, or a list of further arguments.
struct GroupArg {
    GroupArg(GroupItem i) : item(std::move(i)) {}
    template <class T>
    GroupArg(const std::shared_ptr<T>& p) : item(p) {}
    GroupArg(std::nullptr_t) {}
    GroupArg(std::initializer_list<GroupArg> l) : list(l), isList(true) {}
    GroupItem item;
    std::vector<GroupArg> list;
    bool isList = false;
};

class GroupControl : public rt::EventDispatcher {
public:
    ~GroupControl() override = default;

    GroupItem addItem(const GroupItem& item);
    GroupItem addItemAt(const GroupItem& item, int index);
    GroupItem removeItem(const GroupItem& item);
    GroupItem removeItemAt(int index);
    /// Adds items and (nested) lists of items, skipping nulls and items held
    /// already; lays out once. Returns how many were added.
    int addItems(std::initializer_list<GroupArg> args);
    int addItems(const std::vector<GroupArg>& args);
    [[nodiscard]] const std::vector<GroupItem>& items() const { return items_; }

    [[nodiscard]] double x() const { return x_; }
    [[nodiscard]] double y() const { return y_; }
    [[nodiscard]] double gap() const { return gap_; }
    [[nodiscard]] double paddingTop() const { return pt_; }
    [[nodiscard]] double paddingBottom() const { return pb_; }
    [[nodiscard]] double paddingLeft() const { return pl_; }
    [[nodiscard]] double paddingRight() const { return pr_; }
    void setX(double v) { x_ = v; invalidate(); }
    void setY(double v) { y_ = v; invalidate(); }
    void setGap(double v) { gap_ = v; invalidate(); }
    void setPaddingTop(double v) { pt_ = v; invalidate(); }
    void setPaddingBottom(double v) { pb_ = v; invalidate(); }
    void setPaddingLeft(double v) { pl_ = v; invalidate(); }
    void setPaddingRight(double v) { pr_ = v; invalidate(); }

    /// Measured width + paddingRight.
    [[nodiscard]] double width() const { return mw_ + pr_; }
    /// Measured height + paddingBottom.
    [[nodiscard]] double height() const { return mh_ + pb_; }

    /// An object told (through its invalidate) after a row's layout.
    std::weak_ptr<GroupControl> parent;

    /// Lays the items out; the base group does nothing.
    virtual void invalidate() {}

    // --- names passed on to the items ---------------------------------------
    using PropertyMap = std::vector<std::pair<GroupItem, rt::Value>>;
    void setProperty(std::string_view name, const rt::Value& value);
    [[nodiscard]] PropertyMap getProperty(std::string_view name) const;
    PropertyMap callProperty(std::string_view name, const std::vector<rt::Value>& args);
    [[nodiscard]] bool hasProperty(std::string_view name) const;
    bool deleteProperty(std::string_view name);

    /// The group's own properties by name (for a group nested in a group).
    [[nodiscard]] bool hasOwnProperty(std::string_view name) const;
    [[nodiscard]] rt::Value getOwnProperty(std::string_view name) const;
    bool setOwnProperty(std::string_view name, const rt::Value& v);

protected:
    /// Stores a measured size; raises "resize" when it changed.
    void measured(double w, double h);
    double x_ = 0, y_ = 0, gap_ = 0, pt_ = 0, pb_ = 0, pl_ = 0, pr_ = 0;

private:
    int collect(const std::vector<GroupArg>& args);
    std::vector<GroupItem> items_;
    double mw_ = 0, mh_ = 0;
};

class HGroupControl : public GroupControl {
public:
    void invalidate() override;
};

class VGroupControl : public GroupControl {
public:
    void invalidate() override;
};

}  // namespace korvelo
