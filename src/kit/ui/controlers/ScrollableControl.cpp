/*
 * Keeps the row list and the content sprite's children in step: adding, inserting, removing or
 * clearing rows changes both and ends in invalidate(), which places the rows before the bars
 * measure them. create() builds the content and mask first and binds the bars last, because a bar
 * works from the content and its mask. skinClip_ and container_ also tell whether the panel is
 * live: after dispose() both are null, additions hand the object back untouched, removeItem()
 * throws, and the forwarded names report missing or false.
 */
#include "kit/ui/controlers/ScrollableControl.hpp"

#include <algorithm>
#include <stdexcept>

#include "kit/ui/utils/PropertyAccess.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo {

std::shared_ptr<ScrollableControl> ScrollableControl::create(const std::shared_ptr<rt::DisplayObject>& panelClip,
                                                             const std::shared_ptr<VScrollerControl>& vscroller,
                                                             const std::shared_ptr<HScrollerControl>& hscroller) {
    auto panel = std::shared_ptr<ScrollableControl>(new ScrollableControl());
    panel->skinClip_ = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(panelClip);
    if (!panel->skinClip_) throw std::invalid_argument("A scroll panel needs a clip to hold its content");
    auto& skin = *panel->skinClip_;
    // The skin is measured in its own space before anything is added to it. Its artwork may start
    // away from 0,0, so view.x and view.y later place both the content and the mask.
    rt::Rectangle view = skin.getBounds(&skin);
    double w = std::max(0.0, view.width), h = std::max(0.0, view.height);
    panel->container_ = std::make_shared<rt::Sprite>();
    if (w > 0 && h > 0) {
        auto& g = panel->container_->graphics();
        g.beginFill(0xFFFFFF, 0);
        g.drawRect(0, 0, w, h);
        g.endFill();
    }
    panel->containerMask_ = std::make_shared<Rect>(w, h);
    panel->container_->setPosition(view.x, view.y);
    panel->containerMask_->setPosition(view.x, view.y);
    skin.addChild(panel->container_);
    skin.addChild(panel->containerMask_);
    panel->container_->setMask(panel->containerMask_);
    if (vscroller) panel->setVscroller(vscroller);
    if (hscroller) panel->setHscroller(hscroller);
    return panel;
}

ScrollableControl::~ScrollableControl() = default;

std::shared_ptr<rt::DisplayObject> ScrollableControl::addItem(const std::shared_ptr<rt::DisplayObject>& row) {
    auto item = row;  // the caller may hand in one of our own rows
    if (!item || !container_) return item;
    // Dropping an earlier entry first means that adding a row already in the list moves it to the
    // end instead of listing it twice.
    std::erase(_items, item);
    container_->addChild(item);
    _items.push_back(item);
    invalidate();
    return item;
}

std::shared_ptr<rt::DisplayObject> ScrollableControl::addItemAt(const std::shared_ptr<rt::DisplayObject>& row,
                                                                int index) {
    auto item = row;
    if (!item || !container_) return item;
    if (index < 0 || index > static_cast<int>(_items.size()))
        throw std::out_of_range("The supplied index is out of bounds.");
    std::erase(_items, item);
    // The bounds check above used the size before the erase, which may have shortened the list.
    // Moving row 0 of three to index 3 passes the check, leaves two rows, and is brought down to
    // index 2, the new end.
    index = std::min(index, static_cast<int>(_items.size()));
    container_->addChildAt(item, index);
    _items.insert(_items.begin() + index, item);
    invalidate();
    return item;
}

std::shared_ptr<rt::DisplayObject> ScrollableControl::removeItem(const std::shared_ptr<rt::DisplayObject>& row) {
    auto item = row;
    // Membership is judged by the content's children, not by _items, and is settled before either
    // is changed.
    if (!container_ || !item || container_->getChildIndex(item.get()) < 0)
        throw std::invalid_argument("The supplied DisplayObject must be a child of the caller.");
    container_->removeChild(item);
    std::erase(_items, item);
    invalidate();
    return item;
}

void ScrollableControl::removeAll() {
    _items.clear();
    if (container_) container_->removeChildren();
    invalidate();
}

void ScrollableControl::invalidate() {
    // Rows 20 high with a gap of 5 land at 0, 25 and 50; the first row stays at 0 whatever the
    // gap.
    for (std::size_t i = 0; i < _items.size(); ++i)
        _items[i]->setY((_items[i]->height() + _vgap) * static_cast<double>(i));
    if (_vscroller) _vscroller->invalidate();
    if (_hscroller) _hscroller->invalidate();
}

void ScrollableControl::setVscroller(const std::shared_ptr<VScrollerControl>& bar) {
    if (!bar || !container_) return;
    _vscroller = bar;
    bar->initContent(container_, 0, 0);
    // The bar's inset from the mask's top is mirrored at the bottom: a bar starting 10 below the
    // top of a mask 200 high gets a height of 180.
    double top = bar->getBounds(containerMask_.get()).y;
    bar->setHeight(containerMask_->height() - 2 * top);
}

void ScrollableControl::setHscroller(const std::shared_ptr<HScrollerControl>& bar) {
    if (!bar || !container_) return;
    _hscroller = bar;
    bar->initContent(container_, 0, 0);
    double left = bar->getBounds(containerMask_.get()).x;
    bar->setWidth(containerMask_->width() - 2 * left);
}

void ScrollableControl::dispose() {
    if (!skinClip_) return;
    removeAll();
    if (_vscroller) _vscroller->dispose();
    _vscroller.reset();
    if (_hscroller) _hscroller->dispose();
    _hscroller.reset();
    skinClip_.reset();
    // This has to follow removeAll(): its refresh lets a bar ease the emptied content back to
    // rest, and that tween would otherwise go on moving a sprite the panel has let go.
    rt::Tween::killTweensOf(container_);
    container_->setMask(nullptr);
    container_->removeFromParent();
    containerMask_->removeFromParent();
    container_.reset();
    containerMask_.reset();
}

rt::Value ScrollableControl::getProperty(std::string_view name) const {
    return skinClip_ ? props::get(*skinClip_, name) : rt::Value::missing();
}

bool ScrollableControl::setProperty(std::string_view name, const rt::Value& v) {
    return skinClip_ && props::set(*skinClip_, name, v);
}

rt::Value ScrollableControl::callProperty(std::string_view name, const std::vector<rt::Value>& args) {
    return skinClip_ ? props::call(*skinClip_, name, args) : rt::Value::missing();
}

bool ScrollableControl::deleteProperty(std::string_view name) {
    return skinClip_ && props::remove(*skinClip_, name);
}

}  // namespace korvelo
