/*
 * Keeps a column's list of layers in step with the sprites that show them. construct makes the
 * layers and the view from the record, reOrder sorts the list and puts the layer views into their
 * sprites, and addLayer and removeLayerAt change the list first and then reorder. A layer that
 * joins is matched to the state of the column view's animation; one that leaves has its
 * out-transition finished before it is unlinked. Only reOrder sorts the list, so a layer's
 * position can change whenever it runs.
 */
#include "scene/models/layout/BaseColumn.hpp"

#include <algorithm>

#include "data/utils/ArrayUtils.hpp"
#include "scene/helpers/animation/ColumnAnim.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/views/LayerView.hpp"

namespace korvelo::scene {

BaseColumn::BaseColumn(Key key, std::shared_ptr<db::ColumnData> data, ColumnViewClass viewClass)
    : BaseModel(key), data_(data ? std::move(data) : std::make_shared<db::ColumnData>()), viewClass_(std::move(viewClass)) {}

void BaseColumn::construct() {
    layers_ = adoptChildren<db::LayerData>(
        data_->layers, [](const auto& r) { return create<BaseLayer>(r, ViewClasses::layer(r->ui)); });
    makeView<ColumnView, BaseColumn>(viewClass_, placementOf(data_->layoutData, data_->columnName));
    view_->name = data_->columnName;
}

void BaseColumn::setData(std::shared_ptr<db::ColumnData> data) { replaceData(data_, std::move(data)); }

void BaseColumn::buildView() { reOrder(); }

void BaseColumn::reOrder() {
    static const utils::Comparator byZIndex = utils::ArrayUtils::sortBy(rt::Value::object({{"zIndex", true}}));
    // Runs even without a view. Stability matters for layers of equal zIndex, whose order would
    // otherwise be unspecified after each sort.
    std::stable_sort(layers_.begin(), layers_.end(), [](const auto& a, const auto& b) {
        return byZIndex(rt::Value(a->data()), rt::Value(b->data())) < 0;
    });
    auto v = view();
    if (!v) return;
    // Each kind bottom to top: the sorted layers in reverse, so the lowest
    // zIndex is drawn in front.
    std::vector<std::shared_ptr<rt::DisplayObject>> components, contents, others;
    // For plain layers with zIndex 1, 3 and 5 the sprite gets 5, 3, 1 from the bottom, so 1 ends
    // up in front of the other two.
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        auto layerView = (*it)->view();
        if (!layerView) continue;
        const std::string& type = (*it)->type();
        (type == "component" ? components : type == "content" ? contents : others).push_back(layerView);
    }
    // The two group sprites come last and so lie above the plain layers; if they were left out of
    // this list, keepOnly would take them off the column view.
    others.push_back(v->components());
    others.push_back(v->contents());
    // Only what leaves or joins a sprite hears of it: views that keep their
    // place are re-ordered where they stand.
    auto keepOnly = [](rt::DisplayObjectContainer& holder, const std::vector<std::shared_ptr<rt::DisplayObject>>& kept) {
        for (const auto& child : std::vector(holder.children()))
            if (std::find(kept.begin(), kept.end(), child) == kept.end()) holder.removeChild(child);
    };
    keepOnly(*v->components(), components);
    keepOnly(*v, others);
    auto place = [](rt::DisplayObjectContainer& holder, const std::vector<std::shared_ptr<rt::DisplayObject>>& order) {
        // Ascending order keeps each index valid: when view i is placed, the places below it are
        // already filled.
        for (std::size_t i = 0; i < order.size(); ++i) holder.addChildAt(order[i], static_cast<int>(i));
    };
    place(*v->components(), components);
    place(*v->contents(), contents);
    place(*v, others);
}

std::shared_ptr<BaseLayer> BaseColumn::addLayer(const std::shared_ptr<BaseLayer>& layer, bool animate) {
    if (!layer) return nullptr;
    // The former column may be this one; the layer is then taken out first, so it is not listed
    // twice.
    if (auto former = layer->parent()) former->removeLayer(layer);
    adopt(*layer);
    // Goes to the end, so beside an equal zIndex it sorts after the layers already there and is
    // drawn behind them.
    layers_.push_back(layer);
    auto v = view();
    if (v && v->parent()) {
        reOrder();
        if (auto layerView = layer->view()) {
            layerView->invalidate();
            followTransition(*layerView, animate);
        }
    }
    return layer;
}

void BaseColumn::followTransition(LayerView& layerView, bool animate) {
    auto v = view();
    const auto& anim = layerView.animation();
    if (!v || !v->animation() || !anim) return;
    const std::string& state = v->animation()->state();
    std::shared_ptr<rt::Tween> tween;
    if (state == AnimTiming::IN_PROGRESS || state == AnimTiming::IN_COMPLETE) {
        // Set before the tween is built, so a layer without an in-transition is shown all the
        // same.
        anim->setShow(1);
        tween = anim->transitionIn();
    } else if (state == AnimTiming::OUT_PROGRESS || state == AnimTiming::OUT_COMPLETE) {
        anim->setShow(0);
        tween = anim->transitonOut();
    }
    if (!tween) return;
    if (animate)
        tween->restart();
    else
        tween->complete(true);
}

std::shared_ptr<BaseLayer> BaseColumn::removeLayer(const std::shared_ptr<BaseLayer>& layer) {
    auto it = std::find(layers_.begin(), layers_.end(), layer);
    if (!layer || it == layers_.end()) return nullptr;
    return removeLayerAt(static_cast<std::size_t>(it - layers_.begin()));
}

std::shared_ptr<BaseLayer> BaseColumn::removeLayerAt(std::size_t position) {
    if (position >= layers_.size()) return nullptr;
    auto layer = layers_[position];
    layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(position));
    if (auto layerView = layer->view(); layerView && layerView->animation())
        if (auto out = layerView->animation()->transitonOut()) out->complete(false);
    release(*layer);
    auto v = view();
    if (auto layerView = layer->view(); layerView && v) {
        auto holder = layerView->parent();
        // Taken only from the sprites this column fills; a view that stands under another parent
        // is left there.
        if (holder == v || holder == v->components() || holder == v->contents()) layerView->removeFromParent();
    }
    if (v && v->stage()) {
        reOrder();
        v->invalidate();
    }
    return layer;
}

std::shared_ptr<BaseCell> BaseColumn::parent() const { return parentAs<BaseCell>(); }
std::shared_ptr<ColumnView> BaseColumn::view() const { return std::static_pointer_cast<ColumnView>(view_); }

void BaseColumn::forgetChild(const BaseModel& child) {
    erase(layers_, child);
}

// Only layers still in the list are disposed; one taken out earlier outlives the column.
void BaseColumn::dispose() {
    if (disposed()) return;
    leaveParent();
    disposeEach(layers_);
    BaseModel::dispose();
    layers_.clear();
    data_.reset();
}

}  // namespace korvelo::scene
