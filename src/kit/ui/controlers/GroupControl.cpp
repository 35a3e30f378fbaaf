/*
 * Keeps a list of weakly held items and lays them out in a row or a column. Changes to the list,
 * the position, the gap or the paddings end in the virtual invalidate, which writes item
 * coordinates and hands the resulting size to measured. Nested groups answer through GroupItem
 * with their own width and height, so a group can be placed like a display object. Loops that call
 * into items work on a copy of the list, since such calls can reach listeners that change it.
 */
#include "kit/ui/controlers/GroupControl.hpp"

#include <algorithm>

#include "kit/ui/utils/PropertyAccess.hpp"

namespace korvelo {

GroupItem::GroupItem(const std::shared_ptr<GroupControl>& g) : group_(g) {}

bool GroupItem::same(const GroupItem& o) const {
    auto a = object(), b = o.object();
    // Compares by identity. An item whose target has expired matches nothing, not even another
    // expired item.
    if (a || b) return a == b;
    auto ga = group(), gb = o.group();
    return ga && ga == gb;
}

bool GroupItem::shown() const {
    // A live nested group counts as shown even when its own items are hidden; an expired item does
    // not.
    if (group()) return true;
    auto o = object();
    return o && o->visible();
}

double GroupItem::width() const {
    if (auto g = group()) return g->width();
    auto o = object();
    return o ? o->width() : 0;
}

double GroupItem::height() const {
    if (auto g = group()) return g->height();
    auto o = object();
    return o ? o->height() : 0;
}

void GroupItem::setX(double v) const {
    if (auto g = group()) g->setX(v);
    else if (auto o = object()) o->setX(v);
}

void GroupItem::setY(double v) const {
    if (auto g = group()) g->setY(v);
    else if (auto o = object()) o->setY(v);
}

namespace {
void clearParentLink(const GroupItem& item) {
    if (auto g = item.group()) g->parent.reset();
}
}  // namespace

GroupItem GroupControl::addItem(const GroupItem& item) {
    // An empty or already held item is refused with an empty result, and no layout runs.
    if (item.empty()) return {};
    for (const auto& i : items_)
        if (i.same(item)) return {};
    items_.push_back(item);
    clearParentLink(item);
    invalidate();
    return item;
}

GroupItem GroupControl::addItemAt(const GroupItem& item, int index) {
    int n = static_cast<int>(items_.size());
    // A negative index counts back from the end: with 4 items, -1 becomes 3 and inserts before the
    // last one, while -9 is clamped to 0. Anything above the count appends.
    if (index < 0) index = std::max(0, n + index);
    if (index > n) index = n;
    items_.insert(items_.begin() + index, item);
    clearParentLink(item);
    invalidate();
    return item;
}

GroupItem GroupControl::removeItem(const GroupItem& item) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const GroupItem& i) { return i.same(item); });
    if (it != items_.end()) {
        items_.erase(it);
        clearParentLink(item);
    }
    invalidate();
    // The argument comes back whether or not it was held, so the result does not tell if something
    // was removed.
    return item;
}

GroupItem GroupControl::removeItemAt(int index) {
    GroupItem removed;
    if (index >= 0 && index < static_cast<int>(items_.size())) {
        removed = items_[static_cast<std::size_t>(index)];
        items_.erase(items_.begin() + index);
        clearParentLink(removed);
    }
    invalidate();
    return removed;
}

// Walks nested lists depth first. Items are stored as they are met, so a repeat within the same
// call is caught too: for {a, {b, a}} on an empty group the result is 2. Layout is left to
// addItems, which keeps it to one pass.
int GroupControl::collect(const std::vector<GroupArg>& args) {
    int added = 0;
    for (const auto& a : args) {
        if (a.isList) {
            added += collect(a.list);
            continue;
        }
        if (a.item.empty()) continue;
        bool held = std::any_of(items_.begin(), items_.end(), [&](const GroupItem& i) { return i.same(a.item); });
        if (held) continue;
        items_.push_back(a.item);
        clearParentLink(a.item);
        ++added;
    }
    return added;
}

int GroupControl::addItems(std::initializer_list<GroupArg> args) { return addItems(std::vector<GroupArg>(args)); }

int GroupControl::addItems(const std::vector<GroupArg>& args) {
    int n = collect(args);
    invalidate();
    return n;
}

void GroupControl::measured(double w, double h) {
    // Exact comparison keeps a layout that yields the same size from raising "resize" again.
    if (w == mw_ && h == mh_) return;
    mw_ = w;
    mh_ = h;
    dispatch("resize");
}

bool GroupControl::hasOwnProperty(std::string_view n) const {
    for (auto k : {"x", "y", "gap", "paddingTop", "paddingBottom", "paddingLeft", "paddingRight", "width", "height"})
        if (n == k) return true;
    return false;
}

rt::Value GroupControl::getOwnProperty(std::string_view n) const {
    if (n == "x") return x_;
    if (n == "y") return y_;
    if (n == "gap") return gap_;
    if (n == "paddingTop") return pt_;
    if (n == "paddingBottom") return pb_;
    if (n == "paddingLeft") return pl_;
    if (n == "paddingRight") return pr_;
    if (n == "width") return width();
    if (n == "height") return height();
    return rt::Value::missing();
}

bool GroupControl::setOwnProperty(std::string_view n, const rt::Value& v) {
    // Only numbers are accepted. width and height can be read by name but not written, so they end
    // in false like unknown names.
    if (!v.isNumber()) return false;
    double d = v.asNumber();
    if (n == "x") setX(d);
    else if (n == "y") setY(d);
    else if (n == "gap") setGap(d);
    else if (n == "paddingTop") setPaddingTop(d);
    else if (n == "paddingBottom") setPaddingBottom(d);
    else if (n == "paddingLeft") setPaddingLeft(d);
    else if (n == "paddingRight") setPaddingRight(d);
    else return false;
    return true;
}

void GroupControl::setProperty(std::string_view name, const rt::Value& value) {
    // Copied because a nested group's setter runs its layout, which can raise "resize" and let a
    // listener change this list.
    for (const auto& i : std::vector(items_)) {
        if (auto g = i.group()) {
            if (g->hasOwnProperty(name)) g->setOwnProperty(name, value);
        } else if (auto o = i.object()) {
            if (props::has(*o, name)) props::set(*o, name, value);
        }
    }
    invalidate();
}

GroupControl::PropertyMap GroupControl::getProperty(std::string_view name) const {
    PropertyMap out;
    for (const auto& i : items_) {
        rt::Value v;
        if (auto g = i.group()) v = g->hasOwnProperty(name) ? g->getOwnProperty(name) : rt::Value();
        else if (auto o = i.object()) v = props::has(*o, name) ? props::get(*o, name) : rt::Value();
        // Items that lack the name, or have expired, still get an entry with a default value, so
        // the result lines up with items() by index.
        out.emplace_back(i, v);
    }
    return out;
}

GroupControl::PropertyMap GroupControl::callProperty(std::string_view name, const std::vector<rt::Value>& args) {
    PropertyMap out;
    for (const auto& i : std::vector(items_)) {
        rt::Value r;
        if (auto g = i.group()) {
            // The one call a nested group answers by name is "invalidate"; other names leave its
            // entry at the default value.
            if (name == "invalidate") {
                g->invalidate();
                r = rt::Value::missing();
            }
        } else if (auto o = i.object()) {
            if (o->props().get(name).isFunction()) r = props::call(*o, name, args);
        }
        out.emplace_back(i, r);
    }
    // The calls may have changed item sizes, so the layout is redone.
    invalidate();
    return out;
}

bool GroupControl::hasProperty(std::string_view name) const {
    for (const auto& i : items_) {
        if (auto g = i.group()) {
            if (!g->hasOwnProperty(name)) return false;
        } else if (auto o = i.object()) {
            if (!props::has(*o, name)) return false;
        }
    }
    // Reached when no live item lacks the name, which makes the answer true for an empty group as
    // well.
    return true;
}

bool GroupControl::deleteProperty(std::string_view name) {
    for (const auto& i : items_)
        if (auto o = i.object()) props::remove(*o, name);
    return true;
}

// The first pass sets x and finds the tallest shown item; y has to wait for a second pass because
// centring needs that final height. With paddingLeft 10, gap 5 and widths 20 and 30, the items
// land at x + 10 and x + 35, and the offset ends at 70. Taking off the trailing gap gives a
// measured width of 65.
void HGroupControl::invalidate() {
    double a = pl_, h = pt_;
    bool any = false;
    auto snapshot = items();
    for (const auto& i : snapshot) {
        if (!i.shown()) continue;
        any = true;
        // Placed before its width is read: for a nested group setX runs its layout, so the width
        // below is up to date.
        i.setX(x_ + a);
        a += i.width();
        a += gap_;
        h = std::max(h, i.height());
    }
    for (const auto& i : snapshot)
        if (i.shown()) i.setY(y_ + (h - i.height()) * 0.5);
    if (auto p = parent.lock()) p->invalidate();
    measured(any ? a - gap_ : pl_, h);
}

// Same scheme turned upright. With paddingTop 4, gap 2 and two items of height 10, the tops are y
// + 4 and y + 16, and the measured height is 28 - 2 = 26. With nothing shown there is no trailing
// gap to remove, so the height is paddingTop alone.
void VGroupControl::invalidate() {
    double b = pt_, w = pl_;
    bool any = false;
    auto snapshot = items();
    for (const auto& i : snapshot) {
        if (!i.shown()) continue;
        any = true;
        i.setY(y_ + b);
        b += i.height();
        b += gap_;
        w = std::max(w, i.width());
    }
    for (const auto& i : snapshot) i.setX(x_ + (w - i.width()) * 0.5);
    measured(w, any ? b - gap_ : pt_);
}

}  // namespace korvelo
