#pragma once
// A layer of a column: a strip of containers drawn in the column's z order.
//
// Its `type` is "component" at construction whatever the record says; the
// game sets "content" at run time to draw the layer above the column's
// other layers. Each container record becomes the model its type's factory
// makes (ContainerModelClasses), with the view class its `ui` names.

#include <memory>
#include <string>
#include <vector>

#include "data/db/datas/LayoutRecords.hpp"
#include "scene/models/layout/BaseModel.hpp"
#include "scene/views/ViewClasses.hpp"

namespace korvelo::scene {

class BaseColumn;
class BaseContainer;

class BaseLayer : public BaseModel {
public:
    BaseLayer(Key key, std::shared_ptr<db::LayerData> data, LayerViewClass viewClass = {});

    [[nodiscard]] const std::shared_ptr<db::LayerData>& data() const { return data_; }
    /// A different record raises "dataChange"; nothing is rebuilt.
    void setData(std::shared_ptr<db::LayerData> data);

    /// Inserts every container's view at the bottom of the layer view, in
    /// order (the first container on top), then raises "complete".
    void buildView() override;
    /// Moves a container into this layer (out of its former one); while the
    /// layer view is on the stage the views are built and laid out again.
    std::shared_ptr<BaseContainer> addContainer(const std::shared_ptr<BaseContainer>& container);
    /// None, changing nothing, for a container that is not in this layer.
    std::shared_ptr<BaseContainer> removeContainer(const std::shared_ptr<BaseContainer>& container);
    std::shared_ptr<BaseContainer> removeContainerAt(std::size_t position);

    [[nodiscard]] std::shared_ptr<LayerView> view() const;
    [[nodiscard]] std::shared_ptr<BaseColumn> parent() const;
    [[nodiscard]] const std::vector<std::shared_ptr<BaseContainer>>& containers() const { return containers_; }
    [[nodiscard]] const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }

    void dispose() override;

protected:
    void construct() override;
    void forgetChild(const BaseModel& child) override;

private:
    friend class BaseColumn;
    std::shared_ptr<db::LayerData> data_;
    LayerViewClass viewClass_;
    std::vector<std::shared_ptr<BaseContainer>> containers_;
    std::string type_ = "component";
};

}  // namespace korvelo::scene
