#pragma once
// A cell of a scene: one depth plane (its record's phiIndex), split into
// columns that stand `maxWidth` apart. A cell always gets the standard
// CellView. Its buildView adds the column views to the cell view, pins
// column i at maxWidth · i and shows only the first.

#include <memory>
#include <vector>

#include "data/db/datas/LayoutRecords.hpp"
#include "scene/models/layout/BaseModel.hpp"
#include "scene/views/ViewClasses.hpp"

namespace korvelo::scene {

class BaseScene;
class BaseColumn;

class BaseCell : public BaseModel {
public:
    BaseCell(Key key, std::shared_ptr<db::CellData> data, CellViewClass viewClass = {});

    [[nodiscard]] const std::shared_ptr<db::CellData>& data() const { return data_; }
    /// A different record raises "dataChange"; nothing is rebuilt.
    void setData(std::shared_ptr<db::CellData> data);

    void buildView() override;
    [[nodiscard]] std::shared_ptr<BaseScene> parent() const;
    [[nodiscard]] std::shared_ptr<CellView> view() const;
    [[nodiscard]] const std::vector<std::shared_ptr<BaseColumn>>& columns() const { return columns_; }

    void dispose() override;

protected:
    void construct() override;
    void forgetChild(const BaseModel& child) override;

private:
    std::shared_ptr<db::CellData> data_;
    CellViewClass viewClass_;
    std::vector<std::shared_ptr<BaseColumn>> columns_;
};

}  // namespace korvelo::scene
