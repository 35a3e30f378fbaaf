#pragma once
// The view of a layer: its container views as direct children, the first
// container of the record on top. invalidate puts the placement on the depth
// of the layer's cell before laying the view out. A layer view draws no
// shadow.

#include "scene/views/BaseView.hpp"

namespace korvelo::scene {

class BaseLayer;
class LayerAnim;

class LayerView : public BaseView {
public:
    LayerView(Key key, const std::shared_ptr<BaseLayer>& model, std::shared_ptr<PhiLayout> coordinate);

    [[nodiscard]] std::shared_ptr<BaseLayer> model() const;
    void invalidate() override;
    /// The layer's transition animator, made with the view.
    [[nodiscard]] const std::shared_ptr<LayerAnim>& animation() const { return animation_; }
    /// Drops the view's filter, stops the tweens of the view and of its
    /// animator and disposes the animator, then disposes the view.
    void dispose() override;

private:
    std::shared_ptr<LayerAnim> animation_;
};

}  // namespace korvelo::scene
