#pragma once
// The base of the layout widgets: a container view that, once its container
// has built and placed its pictures (the first time the view reaches the
// stage), takes the pictures it works with by their asset's `assetName` and
// sets itself up. A picture whose asset has no assetName is never taken, and
// a picture the layout does not give simply leaves its control absent.

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/display/DisplayObject.hpp"
#include "scene/views/ContainerView.hpp"

namespace korvelo::scene {
class BaseScene;
}

namespace korvelo::screens {

class LayoutWidget : public scene::ContainerView {
public:
    using ContainerView::ContainerView;

    /// The pictures taken, in the order the container built them.
    [[nodiscard]] const std::vector<std::shared_ptr<rt::DisplayObject>>& taken() const { return taken_; }
    /// Lets go of the pictures taken (the container disposes them), then
    /// disposes the view.
    void dispose() override;

protected:
    /// The container's pictures, then setUp.
    void initDisplayList() final;
    virtual void setUp() = 0;

    /// Takes every built picture whose asset is named `assetName`.
    std::vector<std::shared_ptr<rt::DisplayObject>> take(std::string_view assetName);
    /// The scene the container stands in (container, layer, column, cell,
    /// scene), or null.
    [[nodiscard]] std::shared_ptr<scene::BaseScene> sceneOf() const;
    /// True while that scene's camera is locked.
    [[nodiscard]] bool cameraLocked() const;

private:
    std::vector<std::shared_ptr<rt::DisplayObject>> taken_;
};

}  // namespace korvelo::screens
