#pragma once
// A column of a cell: one screen of the plane, a stack of layers.
//
// Drawing order (reOrder): the layers are sorted by zIndex, ascending and
// stable (equal values keep their order); then each goes to the bottom of
// the column view's components ("component" layers), of its contents
// ("content") or of the column view itself (any other type, below both).
// So within each group the lowest zIndex is drawn in front, and every
// "content" layer above every "component" one. A view that stays in its
// sprite is only moved to its place there; only views that leave or join a
// sprite hear of it (the stage notices), so re-ordering rebuilds nothing.

#include <memory>
#include <vector>

#include "data/db/datas/LayoutRecords.hpp"
#include "scene/models/layout/BaseModel.hpp"
#include "scene/views/ViewClasses.hpp"

namespace korvelo::scene {

class BaseCell;
class BaseLayer;
class LayerView;

class BaseColumn : public BaseModel {
public:
    BaseColumn(Key key, std::shared_ptr<db::ColumnData> data, ColumnViewClass viewClass = {});

    [[nodiscard]] const std::shared_ptr<db::ColumnData>& data() const { return data_; }
    /// A different record raises "dataChange"; nothing is rebuilt.
    void setData(std::shared_ptr<db::ColumnData> data);

    /// reOrder.
    void buildView() override;
    void reOrder() override;
    /// Moves a layer into this column (out of its former one). While the
    /// column view has a parent, the column is re-ordered, the layer view
    /// laid out, and the layer follows the column builder's state: coming or
    /// being in, it is shown and its in-transition plays from its start
    /// (`animate`) or jumps to its end with its handlers; going or being
    /// out, it is hidden and its out-transition plays or jumps likewise; in
    /// any other state nothing more happens. Returns the layer.
    std::shared_ptr<BaseLayer> addLayer(const std::shared_ptr<BaseLayer>& layer, bool animate = true);
    /// None, changing nothing, for a layer that is not in this column.
    std::shared_ptr<BaseLayer> removeLayer(const std::shared_ptr<BaseLayer>& layer);
    /// Takes the layer out, its out-transition jumped to its end without
    /// handlers.
    std::shared_ptr<BaseLayer> removeLayerAt(std::size_t position);

    [[nodiscard]] std::shared_ptr<BaseCell> parent() const;
    [[nodiscard]] std::shared_ptr<ColumnView> view() const;
    [[nodiscard]] const std::vector<std::shared_ptr<BaseLayer>>& layers() const { return layers_; }

    void dispose() override;

protected:
    void construct() override;
    void forgetChild(const BaseModel& child) override;

private:
    void followTransition(LayerView& layerView, bool animate);

    std::shared_ptr<db::ColumnData> data_;
    ColumnViewClass viewClass_;
    std::vector<std::shared_ptr<BaseLayer>> layers_;
};

}  // namespace korvelo::scene
