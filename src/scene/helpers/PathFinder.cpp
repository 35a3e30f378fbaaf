/*
 * Turns a row of the navigation table into timelines that move a layer, one step per call, and
 * decides what follows when the notice of that step comes back. followPath settles which row to
 * head for, gotoContainer compares positions and keeps the resulting timeline in step_, and
 * onNavigation and onTeleportation compare current_ with the head of queue_ to drop it or follow
 * it again. Rows are compared by pointer, so the queue, current_ and lastPassThrough must refer to
 * the same row objects. The helpers at the top read the table and do the geometry without touching
 * the navigator's state.
 */
#include "scene/helpers/PathFinder.hpp"

#include <cmath>
#include <string_view>
#include <vector>

#include "data/db/tables/DataBase.hpp"
#include "data/utils/Rnd.hpp"
#include "runtime/Trace.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/events/NavigationEvent.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/models/utils/PhiMatrix.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/views/ContainerView.hpp"
#include "scene/views/LayerView.hpp"

namespace korvelo::scene {

namespace {

using Row = std::shared_ptr<db::NavPathData>;

// The table is read afresh on each call, in table order; entries that are not navigation rows are
// skipped, and a missing table gives an empty list.
std::vector<Row> navigationRows() {
    std::vector<Row> rows;
    if (auto table = db::DataBase::table("containers"))
        for (const auto& value : table->rows()->items)
            if (auto row = value.recordAs<db::NavPathData>()) rows.push_back(std::move(row));
    return rows;
}

// With duplicate names the first row in table order wins. The returned pointer shares the row, so
// it outlives the temporary list.
Row firstRowNamed(std::string_view containerName) {
    for (auto& row : navigationRows())
        if (row->containerName == containerName) return row;
    return nullptr;
}

// Doubles as the test for a waypoint: a null row, or a row whose container record is of another
// type, gives null.
std::shared_ptr<db::WaypointData> waypointOf(const Row& row) {
    return row ? std::dynamic_pointer_cast<db::WaypointData>(row->containerData) : nullptr;
}

/// The container of a row: in the row's own scene, else anywhere in the
/// registry.
std::shared_ptr<BaseContainer> containerOf(const db::NavPathData& row) {
    if (auto scene = SceneController::getScene(row.sceneId))
        if (auto container = scene->findContainer(row.containerName)) return container;
    return SceneController::findContainer(row.containerName);
}

// The index is counted within the cell's own scene, so two positions are comparable only for cells
// of one scene. A null cell or one without a scene gives -1.
int cellPosition(const std::shared_ptr<BaseCell>& cell) {
    auto scene = cell ? cell->parent() : nullptr;
    if (!scene) return -1;
    const auto& cells = scene->cells();
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i] == cell) return static_cast<int>(i);
    return -1;
}

// Columns of different cells count as equal when they stand at the same index. That lets
// gotoContainer settle the plane first and the column afterwards.
int columnPosition(const std::shared_ptr<BaseColumn>& column) {
    auto cell = column ? column->parent() : nullptr;
    if (!cell) return -1;
    const auto& columns = cell->columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == column) return static_cast<int>(i);
    return -1;
}

/// A point of `from` in the space of `to`.
rt::Point mapPoint(const rt::DisplayObject& from, rt::Point p, const rt::DisplayObject& to) {
    // Both matrices are taken against the same null target, so the first leads from `from` into a
    // shared space and the inverse of the second leads from there into `to`.
    return to.getTransformationMatrix(nullptr).inverted().apply(from.getTransformationMatrix(nullptr).apply(p));
}

/// A point of a container view in the space of `to` (its layer's parent)
/// with the container's layer where it rests. The camera sends the objects of
/// a plane it passes away, and a scene change brings them in, by moving their
/// layers for a while: a walker heads for where the container stands, not
/// for where its sliding layer happens to be.
rt::Point restingPoint(const rt::DisplayObject& from, rt::Point p, LayerView& layer, const rt::DisplayObject& to) {
    // The layer is really moved for the measurement and put back before returning, so these three
    // values must be saved before anything is set.
    const double x = layer.x(), y = layer.y(), rotation = layer.rotation();
    if (const auto& placement = layer.coordinate()) {
        const double ax = placement->absoluteX(), ay = placement->absoluteY();
        // The position is cut to whole units as in the transitions: 120.7 becomes 120. An axis
        // whose placement gives no finite number keeps its present value.
        if (std::isfinite(ax)) layer.setX(std::floor(ax));
        if (std::isfinite(ay)) layer.setY(std::floor(ay));
    }
    // A layer caught in the middle of a turn would otherwise swing the measured point around its
    // origin.
    layer.setRotation(0);
    const rt::Point at = mapPoint(from, p, to);
    layer.setX(x);
    layer.setY(y);
    layer.setRotation(rotation);
    return at;
}

// Splits at commas, trims spaces and tabs and drops blank pieces: "a, b,,c " gives a, b and c. An
// empty list gives no names.
std::vector<std::string> endNames(const std::string& list) {
    std::vector<std::string> names;
    std::size_t begin = 0;
    while (begin <= list.size()) {
        // Past the last comma find returns npos; the minimum cuts that to the length, so the last
        // piece ends with the string and the next begin ends the loop.
        const std::size_t end = std::min(list.find(',', begin), list.size());
        std::string name = list.substr(begin, end - begin);
        const auto first = name.find_first_not_of(" \t");
        const auto last = name.find_last_not_of(" \t");
        if (first != std::string::npos) names.push_back(name.substr(first, last - first + 1));
        begin = end + 1;
    }
    return names;
}

/// The layer's out-transition when it is fully in, or null.
std::shared_ptr<rt::Tween> leaving(const BaseLayer& layer) {
    auto view = layer.view();
    const auto& anim = view ? view->animation() : nullptr;
    // A layer still coming in, or already leaving, gets no second transition; the callers then
    // wait for their delay alone.
    if (!anim || anim->state() != AnimTiming::IN_COMPLETE) return nullptr;
    return anim->transitonOut();
}

std::string nameOf(const std::shared_ptr<BaseLayer>& layer) {
    return layer && layer->data() ? layer->data()->layerName : std::string();
}

}  // namespace

PathFinder::PathFinder(const std::shared_ptr<BaseLayer>& layer) : LayerNavigation(layer) {
    // Calling through a pointer to member still dispatches virtually, so a derived class's
    // override of a handler is the one that runs. Events of another type are ignored.
    auto route = [this](void (PathFinder::*handler)(NavigationEvent&)) {
        return [this, handler](rt::Event& event) {
            if (auto* notice = dynamic_cast<NavigationEvent*>(&event)) (this->*handler)(*notice);
        };
    };
    addEventListener(NavigationEvent::ON_NAVIGATED, route(&PathFinder::onNavigation));
    addEventListener(NavigationEvent::ON_TELEPORTED, route(&PathFinder::onTeleportation));
    addEventListener(NavigationEvent::ON_COMPLETED, route(&PathFinder::onCompleted));
}

// The braces hold copies of the pointers, which is enough here since the members go away with the
// object; kill has to empty them and therefore loops over their addresses.
PathFinder::~PathFinder() {
    for (const auto& line : {step_, teleport_})
        if (line) line->kill();
}

void PathFinder::onCompleted(NavigationEvent& event) { (void)event; }

void PathFinder::onNavigation(NavigationEvent& event) {
    (void)event;
    // Tested before the queue, because a waypoint on the way to another scene is walked to without
    // being queued and so would not match the head.
    if (waypointOf(current_)) {
        teleport(current_);
        return;
    }
    if (queue_.empty()) return;
    // After a plane or column step current_ is not yet the head, so the same row is weighed again.
    // With D and then C queued, reaching D drops it and follows C.
    if (current_ != queue_.front()) {
        followPath(queue_.front());
        return;
    }
    queue_.pop_front();
    if (!queue_.empty()) followPath(queue_.front());
    else raiseCompleted();
}

// teleport clears current_ just before raising this notice, so the first branch needs current_ to
// have been set again in between.
void PathFinder::onTeleportation(NavigationEvent& event) {
    (void)event;
    if (queue_.empty()) return;
    if (current_ == queue_.front()) raiseCompleted();
    else followPath(queue_.front());
}

void PathFinder::raiseCompleted() {
    // Busy is cleared first, so a route started from the notice stays busy.
    busy_ = false;
    NavigationEvent completed(NavigationEvent::ON_COMPLETED);
    sendEvent(completed);
}

void PathFinder::followPath(const std::shared_ptr<db::NavPathData>& row) {
    if (!row) return;
    // The handlers call this with the head itself, and the test keeps such a call from queueing it
    // twice. Rows already waiting stay behind a new head.
    if (queue_.empty() || queue_.front() != row) queue_.push_front(row);
    busy_ = true;

    // With door D remembered, a row R that names no pass-through leads back first: the queue
    // becomes D, R. A row that names D passes this test and is approached directly.
    if (lastPassThrough && row != lastPassThrough && row->passThrough != lastPassThrough->containerName) {
        // Forgotten before the walk back; if it were kept, following R after reaching D would send
        // the layer to D once more.
        auto back = std::exchange(lastPassThrough, nullptr);
        queue_.push_front(back);
        gotoContainer(back);
        return;
    }

    auto scene = sceneOfLayer();
    if (!scene) {
        rt::trace("PathFinder:", nameOf(layer()), "is in no scene");
        return;
    }
    if (scene != SceneController::getScene(row->sceneId)) {
        std::vector<Row> candidates;
        for (auto& candidate : navigationRows()) {
            // Only a waypoint in the present scene that leads straight to the row's scene
            // qualifies; a destination two teleports away finds no candidate.
            auto waypoint = waypointOf(candidate);
            if (waypoint && waypoint->teleportData && candidate->sceneData == scene->data() &&
                waypoint->teleportData->sceneId == row->sceneId)
                candidates.push_back(std::move(candidate));
        }
        if (candidates.empty()) {
            rt::trace("PathFinder: no waypoint of", scene->data() ? scene->data()->sceneId : std::string(),
                      "leads to", row->sceneId);
            return;
        }
        // The row stays at the head while the layer walks to the waypoint. If that takes several
        // steps, the choice is made afresh at each one.
        gotoContainer(candidates[static_cast<std::size_t>(
            utils::Rnd::integer(0, static_cast<double>(candidates.size())))]);
        return;
    }

    if (!row->passThrough.empty() && (!lastPassThrough || lastPassThrough->containerName != row->passThrough)) {
        auto door = firstRowNamed(row->passThrough);
        if (!door) {
            rt::trace("PathFinder: no row for the pass-through", row->passThrough, "of", row->containerName);
            return;
        }
        // Remembered before it is reached, so that following the door again does not trigger the
        // way back above, and following the row after the door goes straight on to its container.
        lastPassThrough = door;
        queue_.push_front(door);
        gotoContainer(door);
        return;
    }
    gotoContainer(row);
}

void PathFinder::gotoContainer(const std::shared_ptr<db::NavPathData>& row) {
    if (!row) return;
    auto container = containerOf(*row);
    // Each parent is looked up only if the one before exists, so a container detached at any level
    // ends as a null cell and makes no step.
    auto containerLayer = container ? container->parent() : nullptr;
    auto containerColumn = containerLayer ? containerLayer->parent() : nullptr;
    auto containerCell = containerColumn ? containerColumn->parent() : nullptr;
    auto l = layer();
    if (!containerCell || !l) {
        rt::trace("PathFinder: no registered scene holds", row->containerName);
        return;
    }
    rt::Point target{0, 0};
    auto view = container->view();
    auto layerView = containerLayer->view();
    auto holder = layerView ? layerView->parent() : nullptr;
    if (view && holder) {
        // Only the horizontal centre is asked for: a box starting at 10 and 60 wide gives 40 in
        // the container's own space.
        const rt::Rectangle box = view->dimension();
        target = restingPoint(*view, {box.x + box.width / 2, 0}, *layerView, *holder);
    }
    // The former step must end before a new one is built, or two timelines would move the layer at
    // once.
    if (step_) step_->kill();
    step_.reset();
    // The order is plane, column, walk, and one call makes one of them. From plane 0, column 1 to
    // a container in plane 2, column 0 it takes two plane steps, one column step and then the
    // walk.
    if (cellPosition(containerCell) != cellPosition(cellOfLayer())) {
        step_ = gotoCell(containerCell);
    } else if (columnPosition(containerColumn) != columnPosition(columnOfLayer())) {
        step_ = gotoColumn(containerColumn);
    } else if ((step_ = walkTo(target))) {
        // The paths change at the end of the walk, so a step killed earlier leaves current_ as it
        // was. onNavigation relies on this having run when it compares current_ with the head.
        step_->addCallback(guarded([row](LayerNavigation& self) {
                               auto& finder = static_cast<PathFinder&>(self);
                               finder.previous_ = finder.current_;
                               finder.current_ = row;
                           }),
                           step_->duration());
    }
}

// Carries no callback, so a caller that returns it as it stands moves nothing yet still hands out
// a timeline rather than null.
std::shared_ptr<rt::Timeline> PathFinder::emptyStep() {
    auto line = rt::Timeline::create({.name = "step"});
    track(line);
    return line;
}

std::shared_ptr<rt::Timeline> PathFinder::gotoCell(const std::shared_ptr<BaseCell>& cell) {
    auto line = emptyStep();
    auto l = layer();
    const int from = cellPosition(cellOfLayer()), to = cellPosition(cell);
    if (!l || from < 0 || to < 0 || from == to) return line;
    // Goes one plane nearer whatever the distance: from 0 to 3 the next is 1, from 3 to 1 it is 2.
    const int next = from + (to > from ? 1 : -1);
    auto scene = sceneOfLayer();
    const int column = columnPosition(columnOfLayer());
    const auto& nextCell = scene->cells()[static_cast<std::size_t>(next)];
    // The swap names only the plane, and the layer is to keep its column index there. Checking
    // before the out-transition is inserted keeps a layer that cannot be placed from being sent
    // out.
    if (column < 0 || column >= static_cast<int>(nextCell->columns().size())) {
        rt::trace("PathFinder: the plane", nextCell->data()->cellName, "has no column", column, "for", nameOf(l));
        return line;
    }
    if (auto out = leaving(*l)) line->insert(out, 0);
    // The duration is read after the insert: an out-transition of 0.5 s puts the swap at 0.75 s,
    // and without one it comes at 0.25 s.
    line->addCallback(guarded([next](LayerNavigation& self) { self.swapCell(next); }), line->duration() + STEP_DELAY);
    return line;
}

std::shared_ptr<rt::Timeline> PathFinder::gotoColumn(const std::shared_ptr<BaseColumn>& column) {
    auto l = layer();
    auto own = columnOfLayer();
    const int from = columnPosition(own), to = columnPosition(column);
    auto layerView = l ? l->view() : nullptr;
    auto holder = layerView ? layerView->parent() : nullptr;
    if (from < 0 || to < 0 || from == to || !holder || !own->view()) return emptyStep();
    const int next = from + (to > from ? 1 : -1);
    // Moving to a higher index leaves by the far edge at maxWidth, moving to a lower one by the
    // edge at 0, both in the space of the layer's own column.
    const double edge = to > from ? PhiMatrix::getInstance()->maxWidth : 0;
    auto line = walkTo(mapPoint(*own->view(), {edge, 0}, *holder));
    if (!line) return emptyStep();
    line->setOnComplete(guarded([next](LayerNavigation& self) { self.swapColumn(next); }));
    return line;
}

void PathFinder::teleport(const std::shared_ptr<db::NavPathData>& row) {
    auto waypoint = waypointOf(row);
    auto l = layer();
    if (!waypoint || !waypoint->teleportData || !l) return;
    const auto& teleportData = *waypoint->teleportData;
    const auto names = endNames(teleportData.containers);
    std::shared_ptr<BaseContainer> end;
    if (!names.empty()) {
        const auto& name = names[static_cast<std::size_t>(utils::Rnd::integer(0, static_cast<double>(names.size())))];
        auto scene = SceneController::getScene(teleportData.sceneId);
        end = scene ? scene->findContainer(name) : SceneController::findContainer(name);
    }
    // Checked before the running teleport is killed, so a waypoint that leads nowhere leaves that
    // one alone.
    if (!end || !end->parent() || !end->parent()->parent()) {
        rt::trace("PathFinder: no end container of", row->containerName, "in", teleportData.sceneId);
        return;
    }
    if (teleport_) teleport_->kill();
    teleport_ = rt::Timeline::create({.name = "teleport"});
    track(teleport_);
    if (auto out = leaving(*l)) teleport_->insert(out, 0);
    // Held weakly because the target scene may drop the container before the callback runs; the
    // callback then looks up its layer and column again.
    std::weak_ptr<BaseContainer> weakEnd = end;
    teleport_->addCallback(guarded([row, weakEnd](LayerNavigation& self) {
                               auto& finder = static_cast<PathFinder&>(self);
                               auto endContainer = weakEnd.lock();
                               auto endLayer = endContainer ? endContainer->parent() : nullptr;
                               auto endColumn = endLayer ? endLayer->parent() : nullptr;
                               auto moved = finder.layer();
                               if (!endColumn || !moved || !moved->view() || !endLayer->view()) {
                                   rt::trace("PathFinder: the end container of", row->containerName, "went away");
                                   return;
                               }
                               // The view and its placement both take the new x; with the view
                               // alone, whatever reads the placement later would bring back the
                               // old position.
                               moved->view()->setX(endLayer->view()->x());
                               moved->view()->coordinate()->setAbsoluteX(endLayer->view()->coordinate()->absoluteX());
                               endColumn->addLayer(moved);
                               // One row behind this waypoint is enough for the layer to count as
                               // being inside it. With none, the remembered pass-through stays as
                               // it was.
                               for (const auto& other : navigationRows())
                                   if (other->passThrough == row->containerName) {
                                       finder.lastPassThrough = row;
                                       break;
                                   }
                               finder.previous_ = finder.current_;
                               // Left at the waypoint, current_ would make the next onNavigation
                               // teleport again.
                               finder.current_ = nullptr;
                               NavigationEvent teleported(NavigationEvent::ON_TELEPORTED);
                               finder.sendEvent(teleported);
                           }),
                           teleport_->duration() + STEP_DELAY);
}

// current_ and lastPassThrough are kept, so a route started afterwards still leaves through the
// door the layer came in by.
void PathFinder::stop() {
    if (step_) step_->kill();
    step_.reset();
    queue_.clear();
    busy_ = false;
    previous_ = current_;
}

void PathFinder::kill() {
    // Each member is emptied before its timeline is killed, so code run by the kill no longer
    // finds it there.
    for (auto* line : {&step_, &teleport_})
        if (auto running = std::exchange(*line, nullptr)) running->kill();
    current_.reset();
    previous_.reset();
    queue_.clear();
    busy_ = false;
    LayerNavigation::kill();
}

}  // namespace korvelo::scene
