/*
 * Lays out a tree of views from the leaves up and keeps each view's visible wish apart from its
 * hidden state. The first arrival on the stage has the model build the children, then invalidate
 * recurses into them before this view's placement runs. During that pass contentsAside_ is shared
 * between invalidate, which sets it on the children, and measureBounds, which reads it.
 */
#include "scene/views/BaseView.hpp"

#include <algorithm>

#include "scene/models/layout/BaseModel.hpp"
#include "scene/models/utils/PhiLayout.hpp"

namespace korvelo::scene {

BaseView::BaseView(Key, const std::shared_ptr<BaseModel>& model, std::shared_ptr<PhiLayout> coordinate)
    : model_(model),
      coordinate_(std::move(coordinate)),
      contents_(rt::make<rt::Sprite>()),
      components_(rt::make<rt::Sprite>()) {}

BaseView::~BaseView() = default;

// Called by create once the shared pointer exists, so self() can be handed to the placement.
// Components go in first to lie below the contents.
void BaseView::attach() {
    addChild(components_);
    addChild(contents_);
    if (coordinate_) coordinate_->setTarget(self());
}

void BaseView::setVisible(bool wish) {
    wish_ = wish;
    // While hidden, only the wish is recorded; setHidden(false) applies it later.
    if (!hidden_) rt::Sprite::setVisible(wish);
}

void BaseView::setHidden(bool hidden) {
    hidden_ = hidden;
    rt::Sprite::setVisible(!hidden && wish_);
}

void BaseView::initDisplayList() {
    if (auto model = baseModel()) model->buildView();
    invalidate();
}

void BaseView::invalidate() {
    // A separate list of owning pointers, so child layouts may alter the child list without
    // disturbing the loops.
    std::vector<std::shared_ptr<BaseView>> views;
    for (const auto& child : children())
        if (auto v = std::dynamic_pointer_cast<BaseView>(child)) views.push_back(std::move(v));
    for (const auto& v : views) {
        // Stays set until this view's own placement has measured the children; clearing it earlier
        // would let their contents count in this view's size.
        v->contentsAside_ = true;
        v->invalidate();
    }
    if (coordinate_) coordinate_->invalidate();
    for (const auto& v : views) {
        v->contentsAside_ = false;
        // Child views added after attach would otherwise cover the contents. Contents that now sit
        // under another parent are left alone.
        if (v->contents_ && v->contents_->parent().get() == v.get())
            v->setChildIndex(v->contents_, v->numChildren() - 1);
    }
}

rt::Rectangle BaseView::measureBounds(const rt::DisplayObject* targetSpace) const {
    if (!contentsAside_ || !contents_ || contents_->parent().get() != this) return AbstractSprite::measureBounds(targetSpace);
    // As the container measures, without the contents sprite.
    bool first = true;
    rt::Rectangle r;
    for (const auto& child : children()) {
        if (child == contents_) continue;
        const rt::Rectangle b = child->getBounds(targetSpace);
        if (first) {
            r = b;
            first = false;
            continue;
        }
        const double l = std::min(r.x, b.x), t = std::min(r.y, b.y);
        // Grows the box by its edges: (10, 0, 20, 20) and (25, 5, 30, 10) give (10, 0, 45, 20).
        r = {l, t, std::max(r.right(), b.right()) - l, std::max(r.bottom(), b.bottom()) - t};
    }
    if (first) {
        // With nothing else to measure, the result is an empty rectangle at the view's origin in
        // the target space.
        const rt::Point p = getTransformationMatrix(targetSpace).apply(0, 0);
        r = {p.x, p.y, 0, 0};
    }
    if (!graphics().empty()) {
        const rt::Rectangle g = getTransformationMatrix(targetSpace).transformRect(graphics().bounds());
        // Without children the drawing replaces the placeholder point, so the origin does not
        // stretch the bounds.
        r = first ? g : r.united(g);
    }
    return r;
}

rt::Rectangle BaseView::dimension() const { return components_ ? components_->getBounds(this) : rt::Rectangle{}; }

std::shared_ptr<rt::DisplayObject> BaseView::addComponentAt(std::shared_ptr<rt::DisplayObject> object, int index) {
    return components_->addChildAt(std::move(object), index);
}
std::shared_ptr<rt::DisplayObject> BaseView::addComponent(std::shared_ptr<rt::DisplayObject> object) {
    return components_->addChild(std::move(object));
}
std::shared_ptr<rt::DisplayObject> BaseView::removeComponent(const std::shared_ptr<rt::DisplayObject>& object) {
    return components_->removeChild(object);
}
void BaseView::removeComponents(int beginIndex, int endIndex, bool dispose) {
    components_->removeChildren(beginIndex, endIndex, dispose);
}
std::shared_ptr<rt::DisplayObject> BaseView::addContentAt(std::shared_ptr<rt::DisplayObject> object, int index) {
    return contents_->addChildAt(std::move(object), index);
}
std::shared_ptr<rt::DisplayObject> BaseView::addContent(std::shared_ptr<rt::DisplayObject> object) {
    return contents_->addChild(std::move(object));
}
std::shared_ptr<rt::DisplayObject> BaseView::removeContent(const std::shared_ptr<rt::DisplayObject>& object) {
    return contents_->removeChild(object);
}
void BaseView::removeContents(int beginIndex, int endIndex, bool dispose) {
    contents_->removeChildren(beginIndex, endIndex, dispose);
}

void BaseView::dispose() {
    if (disposed()) return;
    if (contents_) contents_->dispose();
    if (components_) components_->dispose();
    // Both sprites are disposed before the base, and the model and placement are let go last.
    AbstractSprite::dispose();
    model_.reset();
    coordinate_.reset();
}

}  // namespace korvelo::scene
