#include "scene/models/layout/BaseScene.hpp"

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
    const auto records = recordsOf<db::CellData>(data_->cells);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i]->index = static_cast<std::int32_t>(i);
        auto cell = create<BaseCell>(records[i]);
        adopt(*cell);
        cells_.push_back(std::move(cell));
    }
    auto placement = std::make_shared<PhiLayout>(phiMatrix(), data_->layoutData ? *data_->layoutData : db::LayoutData{});
    placement->id = data_->sceneId;
    if (viewClass_) view_ = viewClass_(self<BaseScene>(), placement);
    if (!view_) view_ = BaseView::create<SceneView>(self<BaseScene>(), placement);
}

void BaseScene::setData(std::shared_ptr<db::SceneData> data) {
    if (data == data_) return;
    data_ = std::move(data);
    dataChanged();
}

void BaseScene::buildView() {
    auto v = view();
    if (!v) return;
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
    std::erase_if(cells_, [&](const auto& c) { return c.get() == &child; });
}

void BaseScene::dispose() {
    if (disposed()) return;
    for (const auto& cell : std::vector(cells_)) cell->dispose();
    BaseModel::dispose();
    camera_.reset();
    cells_.clear();
    data_.reset();
}

void BaseScene::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!view_) return;
    if (enabled) view_->initListeners();
    else view_->removeListeners();
    view_->setTouchable(enabled);
}

std::string BaseScene::toString() const {
    return "[object BaseScene](sceneId:" + (data_ ? data_->sceneId : std::string()) + ")";
}

}  // namespace korvelo::scene
