#pragma once
// The view of a customer's layer (CharLayer): a layer view of its own type.

#include "scene/views/LayerView.hpp"

namespace korvelo::floor {

class CharLayerView : public scene::LayerView {
public:
    using LayerView::LayerView;

    /// The view class the spawner gives customer layers.
    static scene::LayerViewClass viewClass() {
        return [](const std::shared_ptr<scene::BaseLayer>& layer, const std::shared_ptr<scene::PhiLayout>& placement)
                   -> std::shared_ptr<scene::LayerView> { return create<CharLayerView>(layer, placement); };
    }
};

}  // namespace korvelo::floor
