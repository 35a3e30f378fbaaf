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
    if (line) line->restart();
    return line;
}

void appendIf(rt::Timeline& timeline, const std::shared_ptr<rt::Timeline>& line) {
    if (started(line)) timeline.append(line);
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
    if (!root || backdrop_->stage() || backdrop_->parent() == root) return;
    root->addChildAt(backdrop_, 0);
}

void SceneController::setDisplayRoot(std::shared_ptr<rt::DisplayObjectContainer> root) {
    auto& s = slot();
    if (!s) s = std::make_shared<SceneController>(Token{});
    auto given = s->root_.lock();
    if (given && given != root) throw std::logic_error("SceneController: the display root is given once");
    s->root_ = root;
    s->putBackdrop();
}

std::shared_ptr<rt::DisplayObjectContainer> SceneController::displayRoot() {
    return existing() ? existing()->root_.lock() : nullptr;
}

void SceneController::resetInstance() {
    auto s = std::move(slot());
    if (!s) return;
    for (auto* line : {&s->showLine_, &s->hideLine_, &s->translation_})
        if (*line) (*line)->kill();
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
        self->appendRows(*scene, sceneId);
    } else {
        scene = it->second;
    }
    if (auto view = scene->view()) {
        if (auto root = self->root_.lock()) root->addChildAt(view, 0);
        view->setHidden(true);
    }
    scene->setEnabled(false);
    return scene;
}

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
    if (!(line->duration() > 0)) {
        line->kill();
        return nullptr;
    }
    slot = line;
    line->restart();
    return line;
}

}  // namespace

std::shared_ptr<rt::Timeline> SceneController::showScene(const std::shared_ptr<BaseScene>& scene) {
    auto self = instance();
    auto anim = animOf(scene);
    if (!anim) return nullptr;
    if (auto running = std::exchange(self->showLine_, nullptr)) running->complete(true);
    auto view = scene->view();
    if (auto root = self->root_.lock()) root->addChild(view);
    auto line = playLine(self, scene, true);
    anim->kill();
    const int zoom = zoomOf(*scene);
    appendIf(*line, anim->transitionIn(AnimTiming::GROUP_SCENE, AnimTiming().cellsStagger(kBeat)));
    appendIf(*line, anim->transitionIn(AnimTiming::GROUP_LAYER, AnimTiming().cellsReverse(true).cellsStagger(kBeat), zoom));
    appendIf(*line, anim->transitionIn(AnimTiming::GROUP_CHARS, AnimTiming(), zoom));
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
    if (auto chars = started(anim->transitionOut(AnimTiming::GROUP_CHARS, AnimTiming()))) line->insert(chars, 0);
    if (auto objects = started(
            anim->transitionOut(AnimTiming::GROUP_LAYER, AnimTiming().cellsReverse(true).cellsStagger(kBeat), zoom)))
        line->insert(objects, 0);
    appendIf(*line, anim->transitionOut(AnimTiming::GROUP_SCENE, AnimTiming().cellsStagger(kBeat), zoom));
    return startOrDrop(line, self->hideLine_);
}

namespace {

/// Pan 0 and the parallax re-centred over 0.35 s, past the camera's lock.
void recentre(const BaseScene& scene) {
    const auto& camera = scene.cameraController();
    if (!camera) return;
    camera->setPan(0);
    camera->updatePan(CameraController::PAN_SECONDS, true);
}

std::shared_ptr<CellAnim> cellAnimOf(const BaseScene& scene, std::size_t k) {
    const auto& cells = scene.cells();
    if (k >= cells.size() || !cells[k]->view()) return nullptr;
    return cells[k]->view()->animation();
}

}  // namespace

std::shared_ptr<rt::Timeline> SceneController::translateScene(const std::shared_ptr<BaseScene>& scene,
                                                               bool destroyOld) {
    auto self = instance();
    auto anim = animOf(scene);
    if (!anim || scene == self->current_) return nullptr;
    auto old = self->current_;
    auto oldAnim = animOf(old);
    auto root = self->root_.lock();

    if (old) recentre(*old);
    recentre(*scene);
    if (root && oldAnim) root->addChild(old->view());
    if (root) root->addChild(scene->view());
    if (const auto& camera = scene->cameraController())
        if (auto zoom = camera->zoomAnim(0)) zoom->complete(false);

    std::weak_ptr<BaseScene> weakNew = scene;
    std::weak_ptr<BaseScene> weakOld = old;
    std::weak_ptr<SceneController> registry = self;
    auto line = rt::Timeline::create({.paused = true, .name = "translateScene"});
    line->setOnStart([weakNew, registry] {
        auto s = weakNew.lock();
        auto r = registry.lock();
        if (!s || !r || !s->view()) return;
        s->view()->setHidden(false);
        s->setEnabled(true);
        r->current_ = s;
    });
    line->setOnComplete([weakNew, weakOld, registry, destroyOld] {
        auto s = weakNew.lock();
        auto r = registry.lock();
        if (!s || !r) return;
        auto o = weakOld.lock();
        SceneEvent ended(SceneEvent::TRANSITION_END, s, o);
        r->dispatchEvent(ended);
        if (auto a = animOf(s)) a->setState(AnimTiming::IN_COMPLETE);
        if (!o || !o->view()) return;
        if (auto a = animOf(o)) a->setState(AnimTiming::OUT_COMPLETE);
        o->view()->setHidden(true);
        o->setEnabled(false);
        o->view()->removeFromParent();
        if (destroyOld) r->releaseScene(o);
    });

    const int zoom = zoomOf(*scene);
    constexpr unsigned all = AnimTiming::GROUP_SCENE | AnimTiming::GROUP_LAYER | AnimTiming::GROUP_CHARS;
    if (oldAnim) {
        if (auto in = oldAnim->transitionIn(all)) in->complete(true);
        oldAnim->kill();
        if (auto out = anim->transitionOut(all)) out->complete(true);
        anim->kill();
        if (auto leaving = started(oldAnim->transitionOut(AnimTiming::GROUP_LAYER | AnimTiming::GROUP_CHARS,
                                                          AnimTiming().cellsReverse(true).cellsStagger(kBeat))))
            line->insert(leaving, 0);
        constexpr double firstMark = 0.35;
        const std::size_t oldCells = old->cells().size();
        const std::size_t newCells = scene->cells().size();
        for (std::size_t k = 0; k < std::max(oldCells, newCells); ++k) {
            const double at = firstMark + kBeat * static_cast<double>(k);
            if (k < oldCells) {
                line->addLabel("cell" + std::to_string(k), at);
                if (auto cell = cellAnimOf(*old, k))
                    if (auto out = started(cell->transitionOut(AnimTiming::GROUP_SCENE))) line->insert(out, at);
            }
            if (auto cell = cellAnimOf(*scene, k))
                if (auto in = started(cell->transitionIn(AnimTiming::GROUP_SCENE))) line->insert(in, at);
            if (k + 1 == oldCells && scene->data())
                if (auto turn = self->backdrop_->nextBackground(scene->data()->background)) line->insert(turn, at);
        }
        std::shared_ptr<rt::Animation> previous;
        for (std::size_t k = newCells; k-- > 0;) {
            const auto& cell = scene->cells()[k];
            if (!cell->data() || cell->data()->phiIndex < zoom) continue;
            auto objects = cellAnimOf(*scene, k);
            auto in = objects ? started(objects->transitionIn(AnimTiming::GROUP_LAYER)) : nullptr;
            if (!in) continue;
            line->append(in, previous ? -0.85 * previous->duration() : 0);
            previous = in;
        }
        appendIf(*line, anim->transitionIn(AnimTiming::GROUP_CHARS, AnimTiming(), zoom));
    } else {
        anim->kill();
        appendIf(*line, anim->transitionIn(AnimTiming::GROUP_SCENE, AnimTiming().cellsStagger(kBeat)));
        appendIf(*line,
                 anim->transitionIn(AnimTiming::GROUP_LAYER, AnimTiming().cellsReverse(true).cellsStagger(kBeat), zoom));
        appendIf(*line, anim->transitionIn(AnimTiming::GROUP_CHARS, AnimTiming(), zoom));
    }
    if (oldAnim) oldAnim->setState(AnimTiming::OUT_PROGRESS);
    anim->setState(AnimTiming::IN_PROGRESS);

    SceneEvent begun(SceneEvent::TRANSITION_BEGIN, scene, old);
    self->dispatchEvent(begun);
    self->translation_ = line;
    line->restart();
    return line;
}

void SceneController::releaseScene(const std::shared_ptr<BaseScene>& scene) {
    if (!scene) return;
    std::erase_if(scenes_, [&](const auto& entry) { return entry.second == scene; });
    if (current_ == scene) current_.reset();
    scene->dispose();
}

void SceneController::killScene(const std::shared_ptr<BaseScene>& scene) { instance()->releaseScene(scene); }

void SceneController::clearData() {
    auto self = instance();
    if (auto table = db::DataBase::table(kTable)) table->empty();
    std::vector<std::shared_ptr<BaseScene>> released;
    for (const auto& [id, scene] : self->scenes_) {
        const auto& record = scene->data();
        const std::string base = record ? record->sceneId : std::string();
        if (base != "menu" && base != "night") released.push_back(scene);
    }
    for (const auto& scene : released) self->releaseScene(scene);
}

}  // namespace korvelo::scene
