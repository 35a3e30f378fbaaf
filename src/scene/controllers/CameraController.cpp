/*
 * Animates a layered scene in three ways: scaling its depth planes about a column's centre,
 * sliding from column to column, and shifting the planes sideways against each other. The target
 * zoom, column or pan is stored first and timelines then bring the views to it, so a reader sees
 * the new value while the picture still moves. Zoom and slide both act on the cell views and have
 * to settle with each other, whereas the pan acts on the wrapper around each view.
 */
#include "scene/controllers/CameraController.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

#include "media/sound/SoundController.hpp"
#include "runtime/display/Stage.hpp"
#include "scene/events/CameraEvent.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/CanvasAroundPointPlugin.hpp"
#include "scene/helpers/animation/ColumnAnim.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/models/utils/PhiMatrix.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/views/ParallaxSprite.hpp"
#include "scene/views/SceneView.hpp"

namespace korvelo::scene {

namespace {

// Holds owning references: a camera stays alive under its key until dispose() takes it out, even
// when no caller keeps one.
std::map<std::string, std::shared_ptr<CameraController>, std::less<>>& registry() {
    static std::map<std::string, std::shared_ptr<CameraController>, std::less<>> cameras;
    return cameras;
}

// Set only while getInstance() makes a camera.
bool constructing = false;

const PhiMatrix& grid() { return *PhiMatrix::getInstance(); }

double rectangleWidth(int depth) { return grid().getRectangle(depth).width; }

rt::Value objectOf(rt::Object object) { return rt::Value(std::make_shared<rt::Object>(std::move(object))); }

double longest(const std::vector<std::shared_ptr<rt::Timeline>>& lines) {
    double d = 0;
    for (const auto& line : lines) d = std::max(d, line->duration());
    return d;
}

}  // namespace

// make_shared needs a public constructor, so the flag stands in for a private one: it is true just
// while getInstance() makes the camera.
CameraController::CameraController(const std::shared_ptr<BaseScene>& scene) : scene_(scene) {
    if (!constructing) throw std::logic_error("This singleton class, use getInstance method!!");
    CanvasAroundPointPlugin::registerPlugins();
}

CameraController::~CameraController() = default;

std::shared_ptr<CameraController> CameraController::getInstance(const std::string& key,
                                                                const std::shared_ptr<BaseScene>& scene) {
    auto& cameras = registry();
    if (auto it = cameras.find(key); it != cameras.end()) return it->second;
    constructing = true;
    std::shared_ptr<CameraController> made;
    try {
        made = std::make_shared<CameraController>(scene);
    } catch (...) {
        // Without this reset a failed construction would leave the flag set and let a later direct
        // construction pass.
        constructing = false;
        throw;
    }
    constructing = false;
    made->key_ = key;
    cameras.emplace(key, made);
    return made;
}

// The two maxWidth halves cancel, leaving maxWidth * column + width / 2: with a width of 960 and a
// maxWidth of 1110, column 1 gives 1110 - 75 + 555 = 1590.
rt::Point CameraController::columnCentre(int column) {
    const auto& g = grid();
    return {g.maxWidth * column + (g.width - g.maxWidth) / 2 + g.maxWidth / 2, g.height / 2};
}

double CameraController::planeScale(int depth, int zoom) { return rectangleWidth(depth - zoom) / rectangleWidth(depth); }

// The pan is taken as a part f of half a column width and eased by f^(1/f): with a maxWidth of
// 1110, a pan of 277.5 gives f = 0.5 and a factor of 0.25, while f = 1 gives 1. The sign is turned
// round, so a positive pan shifts by a negative factor.
double CameraController::panOffset(int depth, int zoom, double pan) {
    const auto& g = grid();
    auto ratio = [&g](int a, int b) { return g.getScaleX(a, b, false); };
    const double f = std::abs(pan) / (g.maxWidth / 2);
    const double d = pan < 0 ? 1 : (pan > 0 ? -1 : 0);
    // Soft near the centre: a small pan moves nothing.
    double e = f > 0 ? std::clamp(std::pow(f, 1 / f), 0.0, 1.0) : 0;
    if (e == 0) e = 0.00001;
    const double outside = (g.maxWidth * ratio(0, zoom) - g.width) * ratio(depth, 0) * 0.5 * ratio(depth, 0);
    return std::trunc(std::floor(outside * f * d) * e);
}

// A scene that is gone, or has no view or animation, refuses as well, so a caller may use the
// scene and its view once this is true.
bool CameraController::obeys() const {
    if (lock_) return false;
    auto s = scene();
    auto view = s ? s->view() : nullptr;
    return view && view->animation() && view->animation()->state() == AnimTiming::IN_COMPLETE;
}

// --- zoom ------------------------------------------------------------------------

std::shared_ptr<rt::Timeline> CameraController::zoomAnim(int value, bool ignoreDirection, bool force) {
    auto s = scene();
    if (!s || !s->data()) return nullptr;
    value = std::max(s->data()->minZoom, std::min(s->data()->maxZoom, value));
    if (lock_ && !force) return nullptr;
    if (value == zoom_) return nullptr;
    const int direction = value > zoom_ ? 1 : -1;
    // Stored before the running line is completed, so listeners to that line's notice already read
    // the new zoom.
    zoom_ = value;
    // The slot is emptied before complete(), whose callback enters zoomEnded(). The killed() test
    // matters for a line that SceneController completed silently and killed, as that one is still
    // held here.
    if (auto running = std::exchange(zoomLine_, nullptr); running && !running->killed() && running->progress() < 1)
        running->complete(true);
    // Has to come before the killTweensOf() below, which would also stop the slide's x and y
    // tweens and leave cells half way.
    finishRecentring();

    auto line = rt::Timeline::create({.paused = true, .name = "camera-zoom"});
    // A strong reference to the line would keep it alive through its own callback; the raw pointer
    // is just compared, not followed.
    line->setOnComplete([weak = std::weak_ptr(std::static_pointer_cast<CameraController>(shared_from_this())),
                         raw = line.get()] {
        if (auto camera = weak.lock()) camera->zoomEnded(raw);
    });
    const rt::Point centre = columnCentre(column_);
    const rt::Value point = objectOf({{"x", centre.x}, {"y", centre.y}});
    std::vector<std::shared_ptr<rt::Timeline>> outs, ins;
    for (const auto& cell : s->cells()) {
        auto view = cell->view();
        if (!view || !cell->data()) continue;
        const int depth = cell->data()->phiIndex;
        const int factor = depth - value;
        const double scale = planeScale(depth, value);
        rt::Tween::killTweensOf(rt::TweenTarget(view));
        const rt::Value pivot = objectOf({{"point", point},
                                          {"scaleX", scale},
                                          {"scaleY", scale},
                                          {"show", factor < 0 ? 0 : 1},
                                          {"haze", CellView::hazeAt(factor)}});
        line->insert(rt::Tween::to(view, ZOOM_SECONDS, {{CanvasAroundPointPlugin::NAME, pivot}}), 0);

        // Zooming from 1 to 2 gives depth 1 a factor of -1 and sends its groups out; going from 2
        // back to 1 gives it 0 and brings them in.
        const bool away = factor < 0 && (ignoreDirection || (direction > 0 && factor == -1));
        const bool back = factor >= 0 && (ignoreDirection || (direction < 0 && factor == 0));
        if (!away && !back) continue;
        for (const auto& column : cell->columns()) {
            auto columnView = column->view();
            if (!columnView || !columnView->animation()) continue;
            ColumnAnim& anim = *columnView->animation();
            anim.killGroup(ZOOM_GROUPS);
            if (auto moved = away ? anim.transitionOut(ZOOM_GROUPS) : anim.transitionIn(ZOOM_GROUPS))
                (away ? outs : ins).push_back(std::move(moved));
        }
    }
    // Deeper: the passed plane's layers leave first; nearer: the plane that
    // comes full size brings its own back first.
    auto& first = direction > 0 ? outs : ins;
    auto& then = direction > 0 ? ins : outs;
    // Without ignoreDirection one of the two lists is empty. With it, outs of 0.3 s and 0.4 s on
    // the way deeper make the ins start at 0.4 s.
    const double second = longest(first);
    for (auto* group : {&first, &then})
        for (const auto& moved : *group) {
            moved->play();
            line->insert(moved, group == &first ? 0 : second);
        }
    zoomLine_ = line;
    line->play();
    return line;
}

// Also entered for a line that zoomAnim() has already let go of; the comparison then leaves
// zoomLine_ alone, while event and sound still go out.
void CameraController::zoomEnded(const rt::Timeline* line) {
    if (zoomLine_.get() == line) zoomLine_.reset();
    CameraEvent changed(CameraEvent::ZOOM_CHANGED);
    dispatchEvent(changed);
    SoundController::fx(ZOOM_EFFECT);
}

// Ends just the x and y tweens of the cells. slideLine_ keeps running, so the scene view still
// slides and slideEnded() still follows.
void CameraController::finishRecentring() {
    if (!slideLine_) return;
    for (const auto& r : recentring_)
        if (auto cell = r.cell.lock()) {
            rt::Tween::killTweensOf(rt::TweenTarget(cell), {"x", "y"});
            cell->setPosition(r.end.x, r.end.y);
        }
    recentring_.clear();
}

// --- column slide --------------------------------------------------------------

std::shared_ptr<rt::Timeline> CameraController::columnAnim(int value) {
    if (lock_) return nullptr;
    auto s = scene();
    if (!s) return nullptr;
    const int columns = s->cells().empty() ? 1 : static_cast<int>(s->cells().front()->columns().size());
    value = std::max(0, std::min(columns - 1, value));
    // Nothing to slide: an empty timeline that ends at the next step.
    if (value == column_) return rt::Timeline::create({.name = "camera-slide"});

    if (auto previous = std::exchange(slideLine_, nullptr)) previous->kill();
    recentring_.clear();
    column_ = value;
    auto line = rt::Timeline::create({.paused = true, .name = "camera-slide"});
    auto weak = std::weak_ptr(std::static_pointer_cast<CameraController>(shared_from_this()));
    line->setOnStart([weak] {
        if (auto camera = weak.lock()) camera->setColumnsShown(true);
    });
    line->setOnComplete([weak, raw = line.get()] {
        if (auto camera = weak.lock()) camera->slideEnded(raw);
    });
    const rt::TweenOptions slide{.ease = rt::Ease::expoInOut()};
    if (auto view = s->view())
        line->insert(rt::Tween::to(view, SLIDE_SECONDS, {{"x", -std::floor(grid().maxWidth * value)}}, slide), 0);
    const rt::Point centre = columnCentre(value);
    for (const auto& cell : s->cells()) {
        auto view = cell->view();
        if (!view || !cell->data()) continue;
        const double scale = planeScale(cell->data()->phiIndex, zoom_);
        // Keeps the column's centre in place under the scale: for a centre of 480 and a scale of
        // 0.5 the cell goes to 240, and 240 + 0.5 * 480 is 480 again.
        const rt::Point end{centre.x * (1 - scale), centre.y * (1 - scale)};
        line->insert(rt::Tween::to(view, SLIDE_SECONDS, {{"x", end.x}, {"y", end.y}}, slide), 0);
        recentring_.push_back({view, end});
    }
    slideLine_ = line;
    line->play();
    // Both before the slide moves: it renders from the next step on.
    CameraEvent changed(CameraEvent::COLUMN_CHANGED);
    dispatchEvent(changed);
    SoundController::fx(COLUMN_EFFECT);
    return line;
}

// The pan goes through the setter's own checks, so it keeps its value if the camera is locked by
// now; the other columns are hidden either way.
void CameraController::slideEnded(const rt::Timeline* line) {
    if (slideLine_.get() == line) {
        slideLine_.reset();
        recentring_.clear();
    }
    setPan(0);
    setColumnsShown(false);
}

void CameraController::setColumnsShown(bool all) {
    auto s = scene();
    if (!s) return;
    for (const auto& cell : s->cells()) {
        const auto& columns = cell->columns();
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (auto view = columns[i]->view()) view->setVisible(all || static_cast<int>(i) == column_);
    }
}

// --- pan ---------------------------------------------------------------------------

void CameraController::setPan(double pixels) {
    if (!obeys()) return;
    auto view = scene()->view();
    const rt::Stage* stage = view->stage();
    const int width = stage ? stage->stageWidth() : 0;
    if (width <= 0) return;
    const double v = std::clamp(pixels, std::floor(-width / 2.0), std::floor(width / 2.0));
    const double design = v * grid().width / width;
    if (design == pan_) return;
    pan_ = design;
    updatePan();
}

// Tweens the view's parent, so a pan can run beside a zoom or slide that moves the view itself. A
// view under another kind of parent is skipped.
void CameraController::updatePan(double time, bool force) {
    if (lock_ && !force) return;
    auto s = scene();
    if (!s) return;
    for (const auto& cell : s->cells()) {
        auto view = cell->view();
        auto wrapper = view ? std::dynamic_pointer_cast<ParallaxSprite>(view->parent()) : nullptr;
        if (!wrapper || !cell->data()) continue;
        rt::Tween::killTweensOf(rt::TweenTarget(wrapper));
        rt::Tween::to(wrapper, time, {{"x", panOffset(cell->data()->phiIndex, zoom_, pan_)}});
    }
}

// --- plain state -------------------------------------------------------------------

void CameraController::setZoom(int value) {
    if (obeys()) zoomAnim(value);
}

void CameraController::setColumnIndex(int value) {
    if (obeys()) columnAnim(value);
}

void CameraController::setFocus(double value) {
    if (value == focus_) return;
    focus_ = value;
    updateFocus();
}

void CameraController::updateFocus(bool cache) { (void)cache; }

void CameraController::dispose() {
    // The registry may hold the last reference; without this one the erase below could destroy the
    // object in mid-call.
    auto keep = std::static_pointer_cast<CameraController>(shared_from_this());
    if (auto line = std::exchange(zoomLine_, nullptr)) line->kill();
    if (auto line = std::exchange(slideLine_, nullptr)) line->kill();
    recentring_.clear();
    auto& cameras = registry();
    // The pointer test keeps a second dispose() from removing a newer camera made under the same
    // key.
    if (auto it = cameras.find(key_); it != cameras.end() && it->second.get() == this) cameras.erase(it);
    scene_.reset();
}

}  // namespace korvelo::scene
