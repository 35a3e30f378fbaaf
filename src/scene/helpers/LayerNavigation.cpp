/*
 * Moves a layer by looking up its place afresh through the parent links, layer to column to cell
 * to scene, then either tweening its placement or handing it to another column. Delayed work is
 * tracked through weak handles and stamped with a generation number; cancelling kills the
 * animations and advances the number, so a late handler finds itself outdated.
 */
#include "scene/helpers/LayerNavigation.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/Trace.hpp"
#include "runtime/tween/Ease.hpp"
#include "runtime/tween/TweenProperties.hpp"
#include "scene/events/NavigationEvent.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/models/utils/PhiMatrix.hpp"
#include "scene/views/LayerView.hpp"

namespace korvelo::scene {

namespace {

// The tween in walkTo reaches absoluteX by name, so the accessors are registered before any
// navigator can walk. The local static does this once, however many navigators are made.
void definePlacementTweens() {
    static const bool defined = [] {
        rt::TweenProperties::define<PhiLayout>("absoluteX", &PhiLayout::absoluteX, &PhiLayout::setAbsoluteX);
        return true;
    }();
    (void)defined;
}

// Compares addresses, not contents. A child missing from the list gives -1, which must be ruled
// out before indexing with the result.
template <class Child>
int positionIn(const std::vector<std::shared_ptr<Child>>& list, const Child* child) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == child) return static_cast<int>(i);
    return -1;
}

}  // namespace

LayerNavigation::LayerNavigation(const std::shared_ptr<BaseLayer>& layer) : layer_(layer) { definePlacementTweens(); }

// Guarded handlers fall idle once the navigator is gone, but a walk's tween would go on moving the
// placement, so it is killed here.
LayerNavigation::~LayerNavigation() {
    for (const auto& weak : pending_)
        if (auto animation = weak.lock()) animation->kill();
}

std::shared_ptr<BaseColumn> LayerNavigation::columnOfLayer() const {
    auto l = layer();
    return l ? l->parent() : nullptr;
}

std::shared_ptr<BaseCell> LayerNavigation::cellOfLayer() const {
    auto column = columnOfLayer();
    return column ? column->parent() : nullptr;
}

std::shared_ptr<BaseScene> LayerNavigation::sceneOfLayer() const {
    auto cell = cellOfLayer();
    return cell ? cell->parent() : nullptr;
}

std::shared_ptr<rt::Timeline> LayerNavigation::walkTo(rt::Point point, double speed) {
    auto l = layer();
    auto view = l ? l->view() : nullptr;
    if (!view || !view->coordinate()) return nullptr;
    l->data()->zIndex = 0;
    // From x 100 to x 370 at 135 units per second this gives 270 / 135 = 2 s. A speed of zero or
    // less gives 0 s instead of a division.
    const double seconds = speed > 0 ? std::abs(point.x - view->x()) / speed : 0;
    rt::TweenOptions linear;
    linear.ease = rt::Ease::linear();
    auto walk = rt::Tween::to(view->coordinate(), seconds, rt::Object{{"absoluteX", point.x}}, std::move(linear));
    auto line = rt::Timeline::create({.name = "walk"});
    line->insert(walk, 0);
    line->setOnComplete(guarded([](LayerNavigation& self) {
        NavigationEvent walked(NavigationEvent::ON_NAVIGATED, NavigationEvent::WALKED);
        self.sendEvent(walked);
    }));
    track(line);
    return line;
}

void LayerNavigation::swapCell(int cellIndex) {
    auto l = layer();
    auto column = columnOfLayer();
    auto cell = cellOfLayer();
    auto scene = sceneOfLayer();
    // The scene is reached through the column and the cell, so testing it covers those two
    // pointers as well.
    if (!l || !scene || scene->cells().empty()) return;
    const auto& cells = scene->cells();
    // With three cells, index 7 becomes 2 and -1 becomes 0. The emptiness test above keeps the
    // upper bound from being -1.
    const auto& next = cells[static_cast<std::size_t>(std::clamp(cellIndex, 0, static_cast<int>(cells.size()) - 1))];
    const int position = positionIn(cell->columns(), column.get());
    if (position < 0 || position >= static_cast<int>(next->columns().size())) {
        rt::trace("LayerNavigation: the plane", next->data()->cellName, "has no column", position, "for",
                  l->data()->layerName);
        return;
    }
    next->columns()[static_cast<std::size_t>(position)]->addLayer(l);
    later(CELL_SWAP_NOTICE, [](LayerNavigation& self) {
        NavigationEvent swapped(NavigationEvent::ON_NAVIGATED, NavigationEvent::CELL_SWAPPED);
        self.sendEvent(swapped);
    });
}

void LayerNavigation::swapColumn(int columnIndex) {
    auto l = layer();
    auto column = columnOfLayer();
    auto cell = cellOfLayer();
    if (!l || !cell || cell->columns().empty()) return;
    const int position = positionIn(cell->columns(), column.get());
    if (auto view = l->view(); view && view->coordinate() && columnIndex != position) {
        // From column 1, a move to 2 enters at 0 and a move to 0 enters at maxWidth.
        const double edge = columnIndex > position ? 0 : PhiMatrix::getInstance()->maxWidth;
        view->setX(edge);
        view->coordinate()->setAbsoluteX(edge);
    }
    const auto& columns = cell->columns();
    columns[static_cast<std::size_t>(std::clamp(columnIndex, 0, static_cast<int>(columns.size()) - 1))]->addLayer(
        l, false);
    NavigationEvent swapped(NavigationEvent::ON_NAVIGATED, NavigationEvent::COLUMN_SWAPPED);
    sendEvent(swapped);
}

void LayerNavigation::kill() {
    cancelPending();
    layer_.reset();
}

void LayerNavigation::sendEvent(NavigationEvent& event) { dispatchEvent(event); }

void LayerNavigation::cancelPending() {
    ++generation_;
    // The list is emptied before the first kill, so anything tracked during the loop lands in the
    // new list and cannot disturb the iteration.
    for (const auto& weak : std::exchange(pending_, {}))
        if (auto animation = weak.lock()) animation->kill();
}

// A handler made at generation 4 does nothing once cancelPending has raised it to 5. The weak
// handle lets the navigator die while a step is pending. A shared_ptr must already own the
// navigator, since shared_from_this throws otherwise.
rt::TweenHandler LayerNavigation::guarded(std::function<void(LayerNavigation&)> fn) {
    auto weak = std::weak_ptr<EventDispatcher>(shared_from_this());
    return [weak, generation = generation_, fn = std::move(fn)] {
        auto self = std::static_pointer_cast<LayerNavigation>(weak.lock());
        if (self && self->generation_ == generation) fn(*self);
    };
}

void LayerNavigation::later(double seconds, std::function<void(LayerNavigation&)> fn) {
    track(rt::Tween::delayedCall(seconds, guarded(std::move(fn))));
}

void LayerNavigation::track(const std::shared_ptr<rt::Animation>& animation) {
    if (!animation) return;
    // Dropping expired and killed handles at each addition keeps the list from growing with every
    // step.
    std::erase_if(pending_, [](const auto& weak) {
        auto a = weak.lock();
        return !a || a->killed();
    });
    pending_.push_back(animation);
}

}  // namespace korvelo::scene
