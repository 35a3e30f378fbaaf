/*
 * Builds a cell's columns from its record, hands their views to the cell view and takes both down
 * again. construct adopts the columns before it makes the view, and buildView later reads both, so
 * it does nothing while there is no view.
 */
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
    columns_ = adoptChildren<db::ColumnData>(
        data_->columns, [](const auto& r) { return create<BaseColumn>(r, ViewClasses::column(r->ui)); });
    makeView<CellView, BaseCell>(viewClass_, placementOf(data_->layoutData, data_->cellName));
}

void BaseCell::setData(std::shared_ptr<db::CellData> data) { replaceData(data_, std::move(data)); }

void BaseCell::buildView() {
    auto v = view();
    if (!v) return;
    const double pitch = phiMatrix()->maxWidth;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        auto columnView = columns_[i]->view();
        // A column without a view is skipped but keeps its place: with a maxWidth of 1000, column
        // 2 stands at 2000 even then.
        if (!columnView) continue;
        v->addChild(columnView);
        if (i > 0) columnView->setVisible(false);
        if (columnView->coordinate()) columnView->coordinate()->setAbsoluteX(pitch * static_cast<double>(i));
    }
}

std::shared_ptr<BaseScene> BaseCell::parent() const { return parentAs<BaseScene>(); }
std::shared_ptr<CellView> BaseCell::view() const { return std::static_pointer_cast<CellView>(view_); }

void BaseCell::forgetChild(const BaseModel& child) {
    erase(columns_, child);
}

// The columns are disposed while the cell still holds its record; afterwards data() is null and
// columns() empty.
void BaseCell::dispose() {
    if (disposed()) return;
    leaveParent();
    disposeEach(columns_);
    BaseModel::dispose();
    columns_.clear();
    data_.reset();
}

}  // namespace korvelo::scene
