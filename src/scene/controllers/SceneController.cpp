/*
 * Keeps the registry of scenes and plays a scene in, out or over into another. Layout records go
 * in first; createScene() builds a hidden scene from one and adds its containers to a flat table.
 * showScene() and hideScene() play a single scene, while translateScene() swaps the current one:
 * it builds a paused timeline, raises the begin event and lets the timeline's callbacks switch
 * current_, hold the animation states and clean up in translationEnded(). The three kinds of run
 * have a slot each, and a new run completes the unfinished one in its own slot first.
 */
#include "scene/controllers/SceneController.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/db/tables/DataBase.hpp"
#include "runtime/Trace.hpp"
#include "scene/components/BackgroundRotator.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/events/SceneEvent.hpp"
#include "scene/helpers/animation/CellAnim.hpp"
#include "scene/helpers/animation/GroupTimelines.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/SceneView.hpp"

namespace korvelo::scene {

namespace {

std::shared_ptr<SceneController>& slot() {
    static std::shared_ptr<SceneController> instance;
    return instance;
}

constexpr const char* kTable = "containers";
/// The plane beat of the groups played in and out.
constexpr double kBeat = 0.15;
/// A scene change: the floors start changing at this time, a plane a beat.
constexpr double kFloorsFrom = 0.35;
/// Each object group of a change starts this part of the previous one's
/// duration before its end.
constexpr double kObjectsOverlap = 0.85;
constexpr unsigned kAllGroups = AnimTiming::GROUP_SCENE | AnimTiming::GROUP_LAYER | AnimTiming::GROUP_CHARS;

std::shared_ptr<SceneAnim> animOf(const std::shared_ptr<BaseScene>& scene) {
    auto view = scene ? scene->view() : nullptr;
    return view ? view->animation() : nullptr;
}

int zoomOf(const BaseScene& scene) {
    const auto& camera = scene.cameraController();
    return camera ? camera->zoom() : 0;
}

/// A built group timeline set going inside a timeline of the registry.
std::shared_ptr<rt::Timeline> started(std::shared_ptr<rt::Timeline> line) {
    if (line) GroupTimelines::start(*line);
    return line;
}

void appendIf(rt::Timeline& timeline, const std::shared_ptr<rt::Timeline>& line) {
    if (started(line)) timeline.append(line);
}

/// A scene's groups in one after another: floors plane by plane, objects
/// from the back, characters.
void appendEntrance(rt::Timeline& timeline, SceneAnim& anim, int zoom) {
    appendIf(timeline, anim.transitionIn(AnimTiming::GROUP_SCENE, AnimTiming().cellsStagger(kBeat)));
    appendIf(timeline,
             anim.transitionIn(AnimTiming::GROUP_LAYER, AnimTiming().cellsReverse(true).cellsStagger(kBeat), zoom));
    appendIf(timeline, anim.transitionIn(AnimTiming::GROUP_CHARS, AnimTiming(), zoom));
}

std::shared_ptr<CellAnim> cellAnimOf(const BaseCell& cell) {
    auto view = cell.view();
    return view ? view->animation() : nullptr;
}

/// The camera's pan back to 0, its parallax re-centred even while locked.
void recentre(const BaseScene& scene) {
    if (const auto& camera = scene.cameraController()) {
        camera->setPan(0);
        // setPan() starts no tween if the stored pan is already 0 or the request is refused; this
        // call passes the lock and sends the wrappers to the stored pan's offset.
        camera->updatePan(CameraController::PAN_SECONDS, true);
    }
}

}  // namespace

SceneController::SceneController() {
    throw std::logic_error("This is a singleton class, you should use getInstance method!");
}

SceneController::SceneController(Token) : backdrop_(BackgroundRotator::create()) {}

SceneController::~SceneController() = default;

SceneController* SceneController::existing() { return slot().get(); }

std::shared_ptr<SceneController> SceneController::instance() {
    auto& s = slot();
    if (!s) s = std::make_shared<SceneController>(Token{});
    s->putBackdrop();
    return s;
}

void SceneController::putBackdrop() {
    auto root = root_.lock();
    // The parent test covers a root that is not on a stage itself: the backdrop then has no stage
    // although it is in place.
    if (!root || backdrop_->stage() || backdrop_->parent() == root) return;
    root->addChildAt(backdrop_, 0);
}

void SceneController::setDisplayRoot(std::shared_ptr<rt::DisplayObjectContainer> root) {
    auto& s = slot();
    if (!s) s = std::make_shared<SceneController>(Token{});
    auto given = s->root_.lock();
    // Giving the same root again is accepted. The root is held weakly, so once the former one has
    // been destroyed another may take its place.
    if (given && given != root) throw std::logic_error("SceneController: the display root is given once");
    s->root_ = root;
    s->putBackdrop();
}

std::shared_ptr<rt::DisplayObjectContainer> SceneController::displayRoot() {
    return existing() ? existing()->root_.lock() : nullptr;
}

// The slot is emptied first and the lines are killed before the scenes go, so a line cannot play
// on over disposed scenes.
void SceneController::resetInstance() {
    auto s = std::move(slot());
    if (!s) return;
    for (auto* line : {&s->showLine_, &s->hideLine_, &s->translation_})
        if (*line) (*line)->kill();
    // Walks a copy, which keeps the scenes alive and the loop valid if dispose() leads back to
    // scenes_.
    for (const auto& [id, scene] : std::map(s->scenes_)) scene->dispose();
    s->scenes_.clear();
    s->current_.reset();
    s->backdrop_->removeFromParent(true);
}

void SceneController::addSceneData(std::shared_ptr<db::SceneData> record) {
    if (!record) return;
    instance()->records_[record->sceneId] = std::move(record);
}

std::shared_ptr<db::SceneData> SceneController::sceneData(std::string_view sceneId) {
    auto self = instance();
    auto it = self->records_.find(sceneId);
    return it == self->records_.end() ? nullptr : it->second;
}

std::shared_ptr<BaseScene> SceneController::createScene(const std::string& sceneId, SceneViewClass viewClass,
                                                        bool override) {
    auto self = instance();
    // The part before "::" names the record, the full id the scene: "menu::a" and "menu::b" are
    // two scenes of the record "menu". Without "::" find() gives npos and substr() keeps the whole
    // id.
    const auto record = sceneData(std::string_view(sceneId).substr(0, sceneId.find("::")));
    if (!record) {
        rt::trace("SceneController: no layout registered for the scene", sceneId);
        return nullptr;
    }
    auto it = self->scenes_.find(sceneId);
    std::shared_ptr<BaseScene> scene;
    if (override || it == self->scenes_.end()) {
        if (it != self->scenes_.end()) {
            auto former = it->second;
            self->scenes_.erase(it);
            former->dispose();
        }
        scene = BaseModel::create<BaseScene>(record, std::move(viewClass));
        self->scenes_[sceneId] = scene;
        // Runs for a newly made scene, not for one found in the map, so asking again for a scene
        // pushes no second set of rows.
        self->appendRows(*scene, sceneId);
    } else {
        scene = it->second;
    }
    if (auto view = scene->view()) {
        // At the bottom and hidden, the scene waits for setCurrentScene(), showScene() or
        // translateScene() to bring it to the top. A scene found in the map is hidden and disabled
        // again too.
        if (auto root = self->root_.lock()) root->addChildAt(view, 0);
        view->setHidden(true);
    }
    scene->setEnabled(false);
    return scene;
}

// Flattens cells, columns, layers and containers into one row per container, each with the records
// above it, so a reader of the table needs no walk down the tree. The indexes are positions in the
// lists of records: the first column of the second cell has columnIndex 0 and cellIndex 1.
void SceneController::appendRows(const BaseScene& scene, const std::string& sceneId) const {
    const auto& record = scene.data();
    const auto cells = recordsOf<db::CellData>(record->cells);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const auto columns = recordsOf<db::ColumnData>(cells[c]->columns);
        for (std::size_t k = 0; k < columns.size(); ++k)
            for (const auto& layer : recordsOf<db::LayerData>(columns[k]->layers))
                for (const auto& container : recordsOf<db::ContainerData>(layer->containers)) {
                    auto row = std::make_shared<db::NavPathData>();
                    row->containerName = container->containerName;
                    row->containerType = container->containerType;
                    row->columnIndex = static_cast<std::int32_t>(k);
                    row->cellIndex = static_cast<std::int32_t>(c);
                    row->sceneId = sceneId;
                    row->passThrough = container->passThrough;
                    row->containerData = container;
                    row->layerData = layer;
                    row->columnData = columns[k];
                    row->cellData = cells[c];
                    row->sceneData = record;
                    db::DataBase::createTable(kTable)->push(rt::Value(std::move(row)));
                }
    }
}

std::shared_ptr<BaseScene> SceneController::getScene(std::string_view sceneId) {
    auto self = instance();
    auto it = self->scenes_.find(sceneId);
    return it == self->scenes_.end() ? nullptr : it->second;
}

std::shared_ptr<BaseContainer> SceneController::findContainer(std::string_view containerName) {
    for (const auto& [id, scene] : instance()->scenes_)
        if (auto container = scene->findContainer(containerName)) return container;
    return nullptr;
}

std::shared_ptr<BaseScene> SceneController::currentScene() { return instance()->current_; }

// Switches without animation or event, and leaves the former scene's view as it is. Null clears
// the current scene.
void SceneController::setCurrentScene(std::shared_ptr<BaseScene> scene) {
    auto self = instance();
    self->current_ = std::move(scene);
    const auto& current = self->current_;
    if (!current || !current->view()) return;
    // As a change leaves the scene it arrives at: on top, shown, enabled.
    if (auto root = self->root_.lock()) root->addChild(current->view());
    current->view()->setHidden(false);
    current->setEnabled(true);
}

// The zoom serves as an index into the cells, which finds the full-size plane as long as they lie
// in depth order from the front. Null if zoom or column is out of range.
std::shared_ptr<BaseColumn> SceneController::currentView() {
    auto scene = currentScene();
    if (!scene) return nullptr;
    const auto& camera = scene->cameraController();
    const int zoom = camera ? camera->zoom() : 0;
    const int column = camera ? camera->columnIndex() : 0;
    const auto& cells = scene->cells();
    if (zoom < 0 || static_cast<std::size_t>(zoom) >= cells.size()) return nullptr;
    const auto& columns = cells[static_cast<std::size_t>(zoom)]->columns();
    if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return nullptr;
    return columns[static_cast<std::size_t>(column)];
}

std::shared_ptr<BackgroundRotator> SceneController::background() { return instance()->backdrop_; }

namespace {

/// A paused timeline that plays a scene in or out: from its start the scene
/// shows and takes no input; at its end the scene stays shown and takes input
/// (in) or is hidden (out), and the registry tells of it.
std::shared_ptr<rt::Timeline> playLine(const std::shared_ptr<SceneController>& registry,
                                       const std::shared_ptr<BaseScene>& scene, bool in) {
    std::weak_ptr<BaseScene> weak = scene;
    auto line = rt::Timeline::create({.paused = true, .name = in ? "showScene" : "hideScene"});
    line->setOnStart([weak] {
        if (auto s = weak.lock(); s && s->view()) {
            s->view()->setHidden(false);
            s->setEnabled(false);
        }
    });
    std::weak_ptr<SceneController> weakRegistry = registry;
    line->setOnComplete([weak, weakRegistry, in] {
        auto s = weak.lock();
        if (!s || !s->view()) return;
        // View and input are settled before the event, so listeners find the scene in its final
        // state.
        s->view()->setHidden(!in);
        s->setEnabled(in);
        if (auto r = weakRegistry.lock()) {
            SceneEvent done(in ? SceneEvent::SCENE_SHOWN : SceneEvent::SCENE_HIDDEN, s);
            r->dispatchEvent(done);
        }
    });
    return line;
}

/// Plays a built line and keeps it in its slot; a line with nothing to play
/// is dropped.
std::shared_ptr<rt::Timeline> startOrDrop(const std::shared_ptr<rt::Timeline>& line,
                                          std::shared_ptr<rt::Timeline>& slot) {
    // Written this way round, the test also drops a duration that is not a number. A dropped line
    // is not started, and the caller gets null.
    if (!(line->duration() > 0)) {
        line->kill();
        return nullptr;
    }
    slot = line;
    line->restart();
    return line;
}

}  // namespace

// Leaves current_ alone: only translateScene() and setCurrentScene() make a scene current.
std::shared_ptr<rt::Timeline> SceneController::showScene(const std::shared_ptr<BaseScene>& scene) {
    auto self = instance();
    auto anim = animOf(scene);
    if (!anim) return nullptr;
    // Completed with its callbacks, so the scene of the earlier call ends up shown, enabled and
    // announced before this one starts.
    if (auto running = std::exchange(self->showLine_, nullptr)) running->complete(true);
    auto view = scene->view();
    if (auto root = self->root_.lock()) root->addChild(view);
    auto line = playLine(self, scene, true);
    anim->kill();
    appendEntrance(*line, *anim, zoomOf(*scene));
    return startOrDrop(line, self->showLine_);
}

std::shared_ptr<rt::Timeline> SceneController::hideScene(const std::shared_ptr<BaseScene>& scene) {
    auto self = instance();
    auto anim = animOf(scene);
    if (!anim) return nullptr;
    if (auto running = std::exchange(self->hideLine_, nullptr)) running->complete(true);
    auto line = playLine(self, scene, false);
    anim->kill();
    const int zoom = zoomOf(*scene);
    // Characters and objects leave together from 0, and the floors follow when the longer of the
    // two has ended: at 0.8 s for lengths of 0.5 s and 0.8 s.
    if (auto chars = started(anim->transitionOut(AnimTiming::GROUP_CHARS, AnimTiming()))) line->insert(chars, 0);
    if (auto objects = started(
            anim->transitionOut(AnimTiming::GROUP_LAYER, AnimTiming().cellsReverse(true).cellsStagger(kBeat), zoom)))
        line->insert(objects, 0);
    appendIf(*line, anim->transitionOut(AnimTiming::GROUP_SCENE, AnimTiming().cellsStagger(kBeat), zoom));
    return startOrDrop(line, self->hideLine_);
}

std::shared_ptr<rt::Timeline> SceneController::translateScene(const std::shared_ptr<BaseScene>& scene,
                                                              bool destroyOld) {
    auto self = instance();
    auto coming = animOf(scene);
    if (!coming || scene == self->current_) return nullptr;
    // A change still running is jumped to its end first, its notices and
    // its callers' callbacks with it: left running, its end would hide and
    // take off the root a scene that this change has just made current.
    if (auto running = std::exchange(self->translation_, nullptr); running && !running->killed() && running->progress() < 1) {
        running->complete(true);
        // Completing the earlier change runs its callbacks, and these may have made the requested
        // scene current.
        if (scene == self->current_) return nullptr;
    }
    auto old = self->current_;
    auto leaving = animOf(old);
    auto root = self->root_.lock();
    if (leaving) {
        recentre(*old);
        // Old first, then the new one, so the arriving scene lies above the leaving one and both
        // lie above the backdrop.
        if (root) root->addChild(old->view());
    }
    recentre(*scene);
    if (root) root->addChild(scene->view());
    // zoomAnim() stores the zoom before it returns, so the groups built below already read it
    // through zoomOf(). Null comes back if nothing changes or the camera is locked.
    if (const auto& camera = scene->cameraController())
        if (auto zoom = camera->zoomAnim(0)) {
            // At zoom 0 at once, without the notice or the sound.
            zoom->complete(false);
            zoom->kill();
        }

    auto line = rt::Timeline::create({.paused = true, .name = "translateScene"});
    std::weak_ptr<SceneController> registry = self;
    std::weak_ptr<BaseScene> arriving = scene, left = old;
    // current_ changes when the line starts, not when translateScene() is called, so listeners to
    // the begin event still find the old scene there.
    line->setOnStart([registry, arriving] {
        auto r = registry.lock();
        auto s = arriving.lock();
        if (!r || !s || !s->view()) return;
        s->view()->setHidden(false);
        s->setEnabled(true);
        r->current_ = s;
    });
    // The groups finish one by one; the scenes keep their in-progress
    // states until the whole change has ended, so the new camera stays
    // still until then.
    std::weak_ptr<rt::Timeline> weakLine = line;
    // The weak reference avoids a cycle of line and callback. At progress 1 the states are left
    // alone, since translationEnded() sets the final ones.
    line->setOnUpdate([weakLine, arriving, left] {
        auto l = weakLine.lock();
        if (!l || l->progress() >= 1) return;
        for (const auto& [changing, state] : {std::pair{arriving.lock(), AnimTiming::IN_PROGRESS},
                                              std::pair{left.lock(), AnimTiming::OUT_PROGRESS}})
            if (auto anim = animOf(changing); anim && anim->state() != state) anim->setState(state);
    });
    line->setOnComplete([registry, arriving, left, destroyOld] {
        if (auto r = registry.lock()) r->translationEnded(arriving.lock(), left.lock(), destroyOld);
    });

    if (leaving) {
        self->changeOver(*line, *old, *scene);
    } else {
        coming->kill();
        coming->setState(AnimTiming::IN_PROGRESS);
        appendEntrance(*line, *coming, zoomOf(*scene));
    }
    self->translation_ = line;
    SceneEvent begin(SceneEvent::TRANSITION_BEGIN, scene, old);
    self->dispatchEvent(begin);
    line->restart();
    return line;
}

// Needs a view and an animation on both scenes; translateScene() has tested this through animOf().
// Exits, floors and background go in at fixed times, and the arriving objects and characters are
// then appended to the end.
void SceneController::changeOver(rt::Timeline& line, BaseScene& old, BaseScene& arriving) {
    const auto& leaving = old.view()->animation();
    const auto& coming = arriving.view()->animation();
    // Everything of the old scene in place, everything of the new one out
    // of sight, and nothing of either running.
    if (auto in = leaving->transitionIn(kAllGroups)) in->complete(true);
    leaving->kill();
    if (auto out = coming->transitionOut(kAllGroups)) out->complete(true);
    coming->kill();
    // Set after the jumps, so a state they leave behind does not stand; the camera's setters take
    // requests in IN_COMPLETE alone.
    leaving->setState(AnimTiming::OUT_PROGRESS);
    coming->setState(AnimTiming::IN_PROGRESS);

    // The old characters, then its objects, leave from 0 s, from the back.
    if (auto away = started(leaving->transitionOut(AnimTiming::GROUP_CHARS | AnimTiming::GROUP_LAYER,
                                                   AnimTiming().cellsReverse(true).cellsStagger(kBeat))))
        line.insert(away, 0);

    // The floors change plane by plane; new planes beyond the old ones keep
    // the beat.
    const auto& oldCells = old.cells();
    const auto& newCells = arriving.cells();
    double turnFrom = kFloorsFrom;
    for (std::size_t k = 0; k < std::max(oldCells.size(), newCells.size()); ++k) {
        // Planes 0, 1 and 2 change at 0.35, 0.5 and 0.65 s; the old floor of a plane leaves as the
        // new one comes.
        const double at = kFloorsFrom + kBeat * static_cast<double>(k);
        if (k < oldCells.size()) {
            line.addLabel("cell" + std::to_string(k), at);
            // Ends as the time of the last old plane, when the background begins to turn: 0.65 s
            // for three old cells, 0.35 s for one or none.
            turnFrom = at;
            if (auto anim = cellAnimOf(*oldCells[k]))
                if (auto floors = started(anim->transitionOut(AnimTiming::GROUP_SCENE))) line.insert(floors, at);
        }
        if (k < newCells.size())
            if (auto anim = cellAnimOf(*newCells[k]))
                if (auto floors = started(anim->transitionIn(AnimTiming::GROUP_SCENE))) line.insert(floors, at);
    }
    if (arriving.data())
        if (auto turn = backdrop_->nextBackground(arriving.data()->background, BackgroundRotator::DURATION))
            line.insert(turn, turnFrom);

    // The objects deepest first, each overlapping most of the one before;
    // the characters last.
    const int zoom = zoomOf(arriving);
    std::shared_ptr<rt::Timeline> previous;
    // Walks backwards, which gives the deepest plane first as long as the cells are stored from
    // front to back.
    for (auto it = newCells.rbegin(); it != newCells.rend(); ++it) {
        const auto& cell = *it;
        // Planes in front of the zoom are hidden, so their objects are not brought in.
        if (!cell->data() || cell->data()->phiIndex < zoom) continue;
        auto anim = cellAnimOf(*cell);
        auto objects = anim ? started(anim->transitionIn(AnimTiming::GROUP_LAYER)) : nullptr;
        if (!objects) continue;
        // The offset counts from the end of the line: after objects of 1 s the next ones start
        // 0.85 s before that end. The first ones have no predecessor and start at the end itself.
        line.append(objects, previous ? -kObjectsOverlap * previous->duration() : 0);
        previous = objects;
    }
    appendIf(line, coming->transitionIn(AnimTiming::GROUP_CHARS, AnimTiming(), zoom));
}

// The event goes out before the final states are set and before the old scene is hidden and taken
// off the root, so listeners still find it in place.
void SceneController::translationEnded(const std::shared_ptr<BaseScene>& arriving,
                                       const std::shared_ptr<BaseScene>& old, bool destroyOld) {
    SceneEvent ended(SceneEvent::TRANSITION_END, arriving, old);
    dispatchEvent(ended);
    if (auto anim = animOf(arriving)) anim->setState(AnimTiming::IN_COMPLETE);
    if (!old || !old->view()) return;
    if (auto anim = animOf(old)) anim->setState(AnimTiming::OUT_COMPLETE);
    old->view()->setHidden(true);
    old->setEnabled(false);
    // The scene stays in scenes_ unless destroyOld is set, so a later translateScene() can add it
    // back.
    old->view()->removeFromParent();
    if (destroyOld) releaseScene(old);
}

// Erases by pointer, as the caller does not pass the key. The argument must not refer to an entry
// of scenes_ or to current_ itself, since both are let go before dispose() is called through it.
void SceneController::releaseScene(const std::shared_ptr<BaseScene>& scene) {
    if (!scene) return;
    std::erase_if(scenes_, [&](const auto& entry) { return entry.second == scene; });
    if (current_ == scene) current_.reset();
    scene->dispose();
}

void SceneController::killScene(const std::shared_ptr<BaseScene>& scene) { instance()->releaseScene(scene); }

// The layout records stay, so released scenes can be made again with createScene().
void SceneController::clearData() {
    auto self = instance();
    if (auto table = db::DataBase::table(kTable)) table->empty();
    std::vector<std::shared_ptr<BaseScene>> released;
    for (const auto& [id, scene] : self->scenes_) {
        const auto& record = scene->data();
        // The record's id is the part before "::", so a scene made from "menu" or "night" stays,
        // whatever follows in its own id. A scene without a record is released.
        const std::string base = record ? record->sceneId : std::string();
        if (base != "menu" && base != "night") released.push_back(scene);
    }
    // Released in a second pass, because releaseScene() erases from the map that the first loop
    // walks.
    for (const auto& scene : released) self->releaseScene(scene);
}

}  // namespace korvelo::scene
