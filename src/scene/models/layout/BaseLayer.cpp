/*
 * Builds a layer's containers from its record and keeps the container list, the parent links and
 * the view tree in step as containers come and go. construct makes the containers before the
 * layer's own view, and buildView later puts their views into it. Adding or removing a container
 * changes the list and the link at once, but rebuilds and lays out only while the layer view has a
 * stage.
 */
#include "scene/models/layout/BaseLayer.hpp"

#include <algorithm>

#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/views/ContainerView.hpp"
#include "scene/views/LayerView.hpp"

namespace korvelo::scene {

namespace {

// Plain container records get BaseContainer unless the game registered
// another class for them.
void ensureContainerClass() {
    // The static initializer runs once per process, at the first layer built, so a class the game
    // wants for plain records must be registered before that to be found here.
    static const bool done = [] {
        db::ContainerData probe;
        if (!ContainerModelClasses::find(probe)) BaseContainer::registerModelClass();
        return true;
    }();
    (void)done;
}

}  // namespace

BaseLayer::BaseLayer(Key key, std::shared_ptr<db::LayerData> data, LayerViewClass viewClass)
    : BaseModel(key), data_(data ? std::move(data) : std::make_shared<db::LayerData>()), viewClass_(std::move(viewClass)) {}

void BaseLayer::construct() {
    ensureContainerClass();
    // A record whose factory makes nothing still uses up an index: if the second of three is
    // skipped, the containers at positions 0 and 1 carry indexes 0 and 2.
    containers_ = adoptChildren<db::ContainerData>(data_->containers, [](const auto& r) {
        return ContainerModelClasses::construct(r, ViewClasses::container(r->ui));
    });
    makeView<LayerView, BaseLayer>(viewClass_, placementOf(data_->layoutData, data_->layerName));
}

void BaseLayer::setData(std::shared_ptr<db::LayerData> data) { replaceData(data_, std::move(data)); }

void BaseLayer::buildView() {
    if (auto v = view())
        for (const auto& container : containers_)
            if (auto containerView = container->view()) v->addChildAt(containerView, 0);
    BaseModel::buildView();
}

std::shared_ptr<BaseContainer> BaseLayer::addContainer(const std::shared_ptr<BaseContainer>& container) {
    if (!container) return nullptr;
    // Leaving the former layer must come first, because removal clears the parent link that adopt
    // then sets. A container already in this layer is taken out too and ends up last.
    if (auto former = container->parent()) former->removeContainer(container);
    adopt(*container);
    containers_.push_back(container);
    if (auto v = view(); v && v->stage()) {
        buildView();
        v->invalidate();
    }
    return container;
}

std::shared_ptr<BaseContainer> BaseLayer::removeContainer(const std::shared_ptr<BaseContainer>& container) {
    auto it = std::find(containers_.begin(), containers_.end(), container);
    if (!container || it == containers_.end()) return nullptr;
    return removeContainerAt(static_cast<std::size_t>(it - containers_.begin()));
}

std::shared_ptr<BaseContainer> BaseLayer::removeContainerAt(std::size_t position) {
    if (position >= containers_.size()) return nullptr;
    // This copy keeps the container alive once the list has dropped its reference.
    auto container = containers_[position];
    containers_.erase(containers_.begin() + static_cast<std::ptrdiff_t>(position));
    release(*container);
    auto v = view();
    if (auto containerView = container->view(); containerView && v && containerView->parent() == v)
        containerView->removeFromParent();
    if (v && v->stage()) {
        buildView();
        v->invalidate();
    }
    return container;
}

std::shared_ptr<LayerView> BaseLayer::view() const { return std::static_pointer_cast<LayerView>(view_); }
std::shared_ptr<BaseColumn> BaseLayer::parent() const { return parentAs<BaseColumn>(); }

void BaseLayer::forgetChild(const BaseModel& child) {
    erase(containers_, child);
}

void BaseLayer::dispose() {
    if (disposed()) return;
    // The parent must be told now, since BaseModel::dispose clears the link that leaveParent
    // follows.
    leaveParent();
    disposeEach(containers_);
    BaseModel::dispose();
    containers_.clear();
    data_.reset();
}

}  // namespace korvelo::scene
