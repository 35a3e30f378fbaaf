/*
 * Builds a scene's camera, cells and view from one record, and links the cell views into the scene
 * view when buildView runs. The camera is made first and disposed first, so it exists for the
 * whole life of the cells. Lookups walk the live model tree rather than the record, so they see
 * containers added or moved at run time.
 */
#include "scene/models/layout/BaseScene.hpp"

#include "data/utils/GUID.hpp"

#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/ParallaxSprite.hpp"
#include "scene/views/SceneView.hpp"

namespace korvelo::scene {

BaseScene::BaseScene(Key key, std::shared_ptr<db::SceneData> data, SceneViewClass viewClass)
    : BaseModel(key), data_(data ? std::move(data) : std::make_shared<db::SceneData>()), viewClass_(std::move(viewClass)) {}

void BaseScene::construct() {
    // self needs the shared pointer that create has already made, which is why this stands in
    // construct and not in the constructor.
    camera_ = CameraController::getInstance(data_->sceneId + utils::GUID::create(), self<BaseScene>());
    cells_ = adoptChildren<db::CellData>(data_->cells, [](const auto& r) { return create<BaseCell>(r); });
    makeView<SceneView, BaseScene>(viewClass_, placementOf(data_->layoutData, data_->sceneId));
}

void BaseScene::setData(std::shared_ptr<db::SceneData> data) { replaceData(data_, std::move(data)); }

void BaseScene::buildView() {
    auto v = view();
    if (!v) return;
    // Inserting at 0 puts each later cell beneath the earlier ones. The base buildView is not
    // called, so no "complete" is raised here.
    for (const auto& cell : cells_)
        if (auto cellView = cell->view()) v->addChildAt(ParallaxSprite::create(cellView), 0);
}

std::shared_ptr<SceneView> BaseScene::view() const { return std::static_pointer_cast<SceneView>(view_); }

std::shared_ptr<BaseContainer> BaseScene::findContainer(std::string_view name) const {
    for (const auto& cell : cells_)
        for (const auto& column : cell->columns())
            for (const auto& layer : column->layers())
                for (const auto& container : layer->containers())
                    if (container->data() && container->data()->containerName == name) return container;
    return nullptr;
}

void BaseScene::forgetChild(const BaseModel& child) {
    erase(cells_, child);
}

void BaseScene::dispose() {
    if (disposed()) return;
    if (camera_) camera_->dispose();
    camera_.reset();
    disposeEach(cells_);
    BaseModel::dispose();
    cells_.clear();
    data_.reset();
}

void BaseScene::setEnabled(bool enabled) {
    // The flag is stored even when the view is gone, so enabled() still answers with the last
    // value written after dispose.
    enabled_ = enabled;
    if (!view_) return;
    if (enabled) view_->initListeners();
    else view_->removeListeners();
    view_->setTouchable(enabled);
}

std::string BaseScene::toString() const {
    // The record is null after dispose, and the id then prints as empty.
    return "[object BaseScene](sceneId:" + (data_ ? data_->sceneId : std::string()) + ")";
}

}  // namespace korvelo::scene
