#pragma once
// The root view of a scene and the base of the game's scene views: one
// ParallaxSprite per cell, the first cell (the front plane) drawn last. It
// owns the scene's transition builder and turns the player's input into
// requests to the scene's camera, each through the camera's setters (so a
// locked camera, or a scene not fully in, refuses them):
//
//   keys    A / Left column − 1, D / Right column + 1, S / Down zoom − 1,
//           W / Up zoom + 1; heard while the view is on the stage and not
//           hidden, whether or not the scene is enabled
//   wheel   zoom by the sign of the delta (positive: one plane deeper);
//           also only while the scene is enabled
//   drag    one finger, once past the recogniser's 30 px slop; ignored while
//           the scene is disabled or a customer interaction is in progress
//           (IInteractionLock). The pan follows −1.75 × the horizontal total.
//           At the release, with the totals over the milliseconds since the
//           drag began and in inches (rt::Application::dpi()): at least 1
//           inch and 1.5 px/ms vertically with under 0.7 inch sideways zooms
//           (down: deeper); else 3 px/ms or more to the right brings the
//           column on the left, to the left the one on the right. Every
//           release (re)starts the pan reset: 1250 ms later, on a plain
//           runtime delay that a pause does not hold, the pan goes to 0 and
//           every wrapper back over 0.35 s, even while the camera is locked.
//
// The listeners start the first time the view reaches the stage and stop in
// dispose, which also cancels a pending reset.

#include <memory>

#include "runtime/Events.hpp"
#include "runtime/Time.hpp"
#include "scene/views/BaseView.hpp"

namespace rt {
class KeyboardEvent;
class MouseEvent;
class PanGesture;
struct PanReport;
}  // namespace rt

namespace korvelo::scene {

class BaseScene;
class SceneAnim;

class SceneView : public BaseView {
public:
    static constexpr double PAN_PER_PIXEL = -1.75;
    static constexpr double RESET_MS = 1250;
    static constexpr double RESET_SECONDS = 0.35;
    static constexpr double FLICK_PX_PER_MS = 3;
    static constexpr double ZOOM_INCHES = 1;
    static constexpr double ZOOM_PX_PER_MS = 1.5;
    static constexpr double ZOOM_SIDEWAYS_INCHES = 0.7;

    SceneView(Key key, const std::shared_ptr<BaseScene>& model, std::shared_ptr<PhiLayout> coordinate);
    ~SceneView() override;

    [[nodiscard]] std::shared_ptr<BaseScene> model() const;
    /// The scene's transition builder, made with the view.
    [[nodiscard]] const std::shared_ptr<SceneAnim>& animation() const { return animation_; }
    /// Stops the input, cancels a pending pan reset, disposes the builder,
    /// then the view.
    void dispose() override;

    /// Hooks the framework never calls.
    virtual void onOpened() {}
    virtual void onClosed() {}

protected:
    /// The cells, then the pan recogniser and the stage's wheel and keys.
    void initDisplayList() override;
    virtual void onKeyDown(const rt::KeyboardEvent& event);
    virtual void onMouseWheel(const rt::MouseEvent& event);
    virtual void onPanGesture(const rt::PanReport& report);

private:
    /// On the stage and not hidden.
    [[nodiscard]] bool shown() const;
    void startReset();

    std::shared_ptr<SceneAnim> animation_;
    std::shared_ptr<rt::PanGesture> pan_;
    rt::ScopedListener keys_, wheel_;
    double dragStart_ = 0;
    double totalX_ = 0, totalY_ = 0;
    rt::Delay reset_;
};

}  // namespace korvelo::scene
