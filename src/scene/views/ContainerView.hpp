#pragma once
// The view of a container: its pictures in the components, whatever the
// game adds (garment holders, flags) in the contents. The base of the
// game's layout widgets.
//
// invalidate puts the placement on the depth of the container's cell, scales
// every picture of the container's sprite objects from the depth it was
// drawn for (its record's `export`) to that depth, with the grid's
// ratio-keeping, times the placement's scaleFactor, places it at its
// record's x, y (unscaled), and then lays the view out as every view does.

#include <optional>
#include <type_traits>

#include "scene/views/BaseView.hpp"
#include "scene/views/ViewClasses.hpp"

namespace korvelo::scene {

class BaseContainer;

class ContainerView : public BaseView {
public:
    ContainerView(Key key, const std::shared_ptr<BaseContainer>& model, std::shared_ptr<PhiLayout> coordinate);

    [[nodiscard]] std::shared_ptr<BaseContainer> model() const;
    void invalidate() override;

    /// The view class of V, for the registry. A V constructible with
    /// (Key, model, placement, const rt::Object&) receives the record's
    /// parameters when the layout gives them; otherwise it is made with
    /// (Key, model, placement).
    template <class V>
    static ContainerViewClass classOf() {
        return [](const std::shared_ptr<BaseContainer>& model, const std::shared_ptr<PhiLayout>& coordinate,
                  const std::optional<rt::Object>& params) -> std::shared_ptr<ContainerView> {
            if constexpr (std::is_constructible_v<V, Key, const std::shared_ptr<BaseContainer>&,
                                                  std::shared_ptr<PhiLayout>, const rt::Object&>) {
                if (params) return create<V>(model, coordinate, *params);
            }
            return create<V>(model, coordinate);
        };
    }
};

}  // namespace korvelo::scene
