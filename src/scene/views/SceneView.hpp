#pragma once
// The root view of a scene and the base of the game's scene views: one
// ParallaxSprite per cell, the first cell (the front plane) drawn last.

#include "scene/views/BaseView.hpp"

namespace korvelo::scene {

class BaseScene;
class SceneAnim;

class SceneView : public BaseView {
public:
    SceneView(Key key, const std::shared_ptr<BaseScene>& model, std::shared_ptr<PhiLayout> coordinate);

    [[nodiscard]] std::shared_ptr<BaseScene> model() const;
    /// The scene's transition builder, made with the view.
    [[nodiscard]] const std::shared_ptr<SceneAnim>& animation() const { return animation_; }
    /// Disposes the builder, then the view.
    void dispose() override;

private:
    std::shared_ptr<SceneAnim> animation_;
};

}  // namespace korvelo::scene
