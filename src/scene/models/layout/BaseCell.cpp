#include "scene/models/layout/BaseCell.hpp"

#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/ColumnView.hpp"

namespace korvelo::scene {

BaseCell::BaseCell(Key key, std::shared_ptr<db::CellData> data, CellViewClass viewClass)
    : BaseModel(key), data_(data ? std::move(data) : std::make_shared<db::CellData>()), viewClass_(std::move(viewClass)) {}

void BaseCell::construct() {
    const auto records = recordsOf<db::ColumnData>(data_->columns);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i]->index = static_cast<std::int32_t>(i);
        auto column = create<BaseColumn>(records[i], ViewClasses::column(records[i]->ui));
        adopt(*column);
        columns_.push_back(std::move(column));
    }
    auto placement = std::make_shared<PhiLayout>(phiMatrix(), data_->layoutData ? *data_->layoutData : db::LayoutData{});
    placement->id = data_->cellName;
    if (viewClass_) view_ = viewClass_(self<BaseCell>(), placement);
    if (!view_) view_ = BaseView::create<CellView>(self<BaseCell>(), placement);
}

void BaseCell::setData(std::shared_ptr<db::CellData> data) {
    if (data == data_) return;
    data_ = std::move(data);
    dataChanged();
}

void BaseCell::buildView() {
    auto v = view();
    if (!v) return;
    const double pitch = phiMatrix()->maxWidth;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        auto columnView = columns_[i]->view();
        if (!columnView) continue;
        v->addChild(columnView);
        if (i > 0) columnView->setVisible(false);
        if (columnView->coordinate()) columnView->coordinate()->setAbsoluteX(pitch * static_cast<double>(i));
    }
}

std::shared_ptr<BaseScene> BaseCell::parent() const { return parentAs<BaseScene>(); }
std::shared_ptr<CellView> BaseCell::view() const { return std::static_pointer_cast<CellView>(view_); }

void BaseCell::forgetChild(const BaseModel& child) {
    std::erase_if(columns_, [&](const auto& c) { return c.get() == &child; });
}

void BaseCell::dispose() {
    if (disposed()) return;
    leaveParent();
    for (const auto& column : std::vector(columns_)) column->dispose();
    BaseModel::dispose();
    columns_.clear();
    data_.reset();
}

}  // namespace korvelo::scene
