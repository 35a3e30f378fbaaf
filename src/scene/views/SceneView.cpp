/*
 * Turns keys, the mouse wheel and pan gestures into camera moves for the scene. initDisplayList
 * hooks up the three inputs after the base has built the view, and each handler looks up the
 * camera through the model at the time of the event. A pan gathers its distance in totalX_ and
 * totalY_ from Began to Ended, shifts the camera as it goes, and on release may change zoom or
 * column before a delayed return to pan 0.
 */
#include "scene/views/SceneView.hpp"

#include <cmath>

#include "runtime/display/Stage.hpp"
#include "runtime/gestures/Gestures.hpp"
#include "runtime/platform/Application.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/interfaces/IInteractionLock.hpp"
#include "scene/models/layout/BaseScene.hpp"

namespace korvelo::scene {

SceneView::SceneView(Key key, const std::shared_ptr<BaseScene>& model, std::shared_ptr<PhiLayout> coordinate)
    : BaseView(key, model, std::move(coordinate)), animation_(std::make_shared<SceneAnim>(model)) {}

SceneView::~SceneView() = default;

// The constructor accepts only a BaseScene, which is what makes the static cast valid. Null once
// the model is gone.
std::shared_ptr<BaseScene> SceneView::model() const { return std::static_pointer_cast<BaseScene>(baseModel()); }

void SceneView::initDisplayList() {
    BaseView::initDisplayList();
    // The callbacks hold the view weakly, so the stage's listeners and the view's own gesture do
    // not keep it alive.
    std::weak_ptr<SceneView> weak = std::static_pointer_cast<SceneView>(self());
    pan_ = rt::PanGesture::create(self());
    pan_->onPan = [weak](const rt::PanReport& report) {
        if (auto view = weak.lock()) view->onPanGesture(report);
    };
    rt::Stage* stage = this->stage();
    if (!stage) return;
    keys_ = rt::listen(stage->self(), rt::KeyboardEvent::KEY_DOWN, [weak](rt::Event& e) {
        if (auto view = weak.lock()) view->onKeyDown(static_cast<rt::KeyboardEvent&>(e));
    });
    wheel_ = rt::listen(stage->self(), rt::MouseEvent::MOUSE_WHEEL, [weak](rt::Event& e) {
        if (auto view = weak.lock()) view->onMouseWheel(static_cast<rt::MouseEvent&>(e));
    });
}

bool SceneView::shown() const { return stage() != nullptr && !hidden(); }

void SceneView::onKeyDown(const rt::KeyboardEvent& event) {
    if (!shown()) return;
    auto scene = model();
    auto camera = scene ? scene->cameraController() : nullptr;
    if (!camera) return;
    switch (event.keyCode) {
        case rt::Keys::A:
        case rt::Keys::LEFT: camera->setColumnIndex(camera->columnIndex() - 1); break;
        case rt::Keys::D:
        case rt::Keys::RIGHT: camera->setColumnIndex(camera->columnIndex() + 1); break;
        case rt::Keys::S:
        case rt::Keys::DOWN: camera->setZoom(camera->zoom() - 1); break;
        case rt::Keys::W:
        case rt::Keys::UP: camera->setZoom(camera->zoom() + 1); break;
        default: break;
    }
}

void SceneView::onMouseWheel(const rt::MouseEvent& event) {
    auto scene = model();
    if (!shown() || !scene || !scene->enabled() || event.delta == 0) return;
    // One zoom step per event, whatever the size of delta; only its sign counts.
    if (const auto& camera = scene->cameraController()) camera->setZoom(camera->zoom() + (event.delta > 0 ? 1 : -1));
}

void SceneView::onPanGesture(const rt::PanReport& report) {
    auto scene = model();
    if (!scene || !scene->enabled() || IInteractionLock::inProgress()) return;
    const auto& camera = scene->cameraController();
    if (!camera) return;
    switch (report.phase) {
        case rt::PanPhase::Began:
            dragStart_ = rt::now();
            totalX_ = totalY_ = 0;
            [[fallthrough]];
        case rt::PanPhase::Changed:
            // dragStart_ is 0 outside a drag, so a Changed report without a Began before it moves
            // nothing.
            if (dragStart_ <= 0) return;
            if (report.dx != 0) {
                totalX_ += report.dx;
                // The pan is set from the running total, not added to, so reports of 5 and 7
                // pixels set it to PAN_PER_PIXEL * 5 and then * 12.
                camera->setPan(PAN_PER_PIXEL * totalX_);
                // A return still pending from the previous drag would pull the camera back under
                // the moving finger.
                reset_.cancel();
            }
            if (report.dy != 0) totalY_ += report.dy;
            return;
        case rt::PanPhase::Ended: {
            // Speeds over the whole drag, in screen pixels per millisecond;
            // distances in inches.
            const double ms = rt::now() - dragStart_;
            // The average speed of the drag, not its speed at release: 120 pixels in 200 ms is
            // 0.6, even if the finger stopped at the end.
            const double vx = totalX_ / ms, vy = totalY_ / ms;
            const double dpi = rt::Application::dpi();
            const double ix = totalX_ / dpi, iy = totalY_ / dpi;
            // Zoom is tested first and needs a long, fast vertical drag with little sideways
            // travel. The branches exclude each other, so one drag changes zoom or column, not
            // both.
            if (std::abs(iy) >= ZOOM_INCHES && std::abs(vy) >= ZOOM_PX_PER_MS && std::abs(ix) < ZOOM_SIDEWAYS_INCHES)
                camera->setZoom(camera->zoom() + (vy > 0 ? 1 : -1));
            else if (vx >= FLICK_PX_PER_MS)
                camera->setColumnIndex(camera->columnIndex() - 1);
            else if (vx <= -FLICK_PX_PER_MS)
                camera->setColumnIndex(camera->columnIndex() + 1);
            // Runs whichever branch was taken, so a drag too slow to count also ends with the pan
            // going back to 0.
            startReset();
            dragStart_ = 0;
            totalX_ = totalY_ = 0;
            return;
        }
    }
}

void SceneView::startReset() {
    reset_ = rt::delay(RESET_MS, [weak = std::weak_ptr<SceneView>(std::static_pointer_cast<SceneView>(self()))] {
        // The view, its scene or the camera may be gone when the delay ends, so each is looked up
        // again.
        auto view = weak.lock();
        auto scene = view ? view->model() : nullptr;
        const auto camera = scene ? scene->cameraController() : nullptr;
        if (!camera) return;
        camera->setPan(0);
        camera->updatePan(RESET_SECONDS, true);
    });
}

void SceneView::dispose() {
    if (disposed()) return;
    // Inputs and the pending return are stopped before the base disposes the sprites and forgets
    // the model that the handlers rely on.
    keys_.reset();
    wheel_.reset();
    if (pan_) pan_->dispose();
    pan_.reset();
    reset_.cancel();
    if (animation_) animation_->dispose();
    BaseView::dispose();
}

}  // namespace korvelo::scene
