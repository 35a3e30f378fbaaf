#include "screens/views/layout/elements/LayoutWidget.hpp"

#include "scene/models/layout/BaseContainer.hpp"

namespace korvelo::screens {

void LayoutWidget::initDisplayList() {
    ContainerView::initDisplayList();
    setUp();
}

std::vector<std::shared_ptr<rt::DisplayObject>> LayoutWidget::take(std::string_view assetName) {
    std::vector<std::shared_ptr<rt::DisplayObject>> found;
    auto container = model();
    if (!container || assetName.empty()) return found;
    for (const auto& [key, object] : container->getSpriteObjects())
        if (object.image && object.data && object.data->assetName == assetName) found.push_back(object.image);
    taken_.insert(taken_.end(), found.begin(), found.end());
    return found;
}

void LayoutWidget::dispose() {
    if (disposed()) return;
    taken_.clear();
    ContainerView::dispose();
}

}  // namespace korvelo::screens
