/*
 * Gives layout widgets their start-up order and their access to pictures and scene.
 * initDisplayList lets the container view do its part first and then calls the subclass's setUp,
 * which is where take finds built pictures.
 */
#include "screens/views/layout/elements/LayoutWidget.hpp"

#include "scene/controllers/CameraController.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"

namespace korvelo::screens {

void LayoutWidget::initDisplayList() {
    ContainerView::initDisplayList();
    setUp();
}

std::vector<std::shared_ptr<rt::DisplayObject>> LayoutWidget::take(std::string_view assetName) {
    std::vector<std::shared_ptr<rt::DisplayObject>> found;
    auto container = model();
    if (!container || assetName.empty()) return found;
    // Entries without an image or asset data are passed over.
    for (const auto& [key, object] : container->getSpriteObjects())
        if (object.image && object.data && object.data->assetName == assetName) found.push_back(object.image);
    // Appended without a check for duplicates, so taking the same name twice lists its pictures
    // twice.
    taken_.insert(taken_.end(), found.begin(), found.end());
    return found;
}

std::shared_ptr<scene::BaseScene> LayoutWidget::sceneOf() const {
    auto container = model();
    // Each step up passes a null on, so a break in the chain gives null.
    auto layer = container ? container->parent() : nullptr;
    auto column = layer ? layer->parent() : nullptr;
    auto cell = column ? column->parent() : nullptr;
    return cell ? cell->parent() : nullptr;
}

bool LayoutWidget::cameraLocked() const {
    auto scene = sceneOf();
    // Without a scene or a camera the answer is unlocked.
    if (!scene) return false;
    const auto& camera = scene->cameraController();
    return camera && camera->lock();
}

void LayoutWidget::dispose() {
    if (disposed()) return;
    taken_.clear();
    ContainerView::dispose();
}

}  // namespace korvelo::screens
