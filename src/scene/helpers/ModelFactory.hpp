#pragma once
// Layers, containers and assets made at run time from option objects (the
// store manager's poster, the customers, the cash-point overlays), so that
// callers never write layout records themselves. The results are ordinary
// layout models; the caller adds the layer to a column with
// BaseColumn::addLayer and takes it away with removeLayer or dispose.
//
// The operations are static. One instance can be had from getInstance();
// constructing one otherwise fails with std::invalid_argument.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/db/datas/LayoutRecords.hpp"
#include "data/db/engine/Record.hpp"
#include "runtime/Value.hpp"
#include "scene/models/layout/BaseAsset.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/views/ViewClasses.hpp"

namespace korvelo::scene {

/// Makes a container model from its record and view class.
using ContainerModelClass =
    std::function<std::shared_ptr<BaseContainer>(const std::shared_ptr<db::ContainerData>&, const ContainerViewClass&)>;
/// Makes a layer model from its record and view class.
using LayerModelClass =
    std::function<std::shared_ptr<BaseLayer>(const std::shared_ptr<db::LayerData>&, const LayerViewClass&)>;

struct ContainerOptions {
    /// The record type to instantiate (ContainerData or one derived from
    /// it); none: ContainerData. Not used when `data` is given.
    const db::RecordType* dataClass = nullptr;
    /// A record object, used itself.
    std::shared_ptr<db::ContainerData> data;
    /// None: BaseContainer.
    ContainerModelClass modelClass;
    /// None: the model's default view.
    ContainerViewClass viewClass;
    rt::Value x = 0.0;
    rt::Value y = 0.0;
    rt::Value pivotX = 0.0;
    rt::Value pivotY = 0.0;
    std::int32_t orgin = 0;
};

struct LayerOptions {
    /// The record type to instantiate (LayerData or one derived from it);
    /// none: LayerData. Not used when `data` is given.
    const db::RecordType* dataClass = nullptr;
    std::shared_ptr<db::LayerData> data;
    /// None: BaseLayer.
    LayerModelClass modelClass;
    LayerViewClass viewClass;
    rt::Value x = 0.0;
    rt::Value y = 0.0;
    rt::Value pivotX = 0.0;
    rt::Value pivotY = 0.0;
    std::int32_t orgin = 0;
    double gapX = 0;
    double gapY = 0;
    /// Flow of the containers: "horizontal", "vertical" or none.
    std::string layout;
    /// By default in front of every other layer of its group.
    double zIndex = -std::numeric_limits<double>::infinity();
    std::string animIn = "PopUp";
    std::string animOut = "PopDown";
    double animGroup = 1;
};

class ModelFactory {
public:
    /// Fails with "This is singleton class use getInstance method".
    ModelFactory();
    /// The one instance (nothing in the game needs it).
    static ModelFactory& getInstance();

    /// One asset per option object, in order. Each gets a new AssetData into
    /// which every key the record has is written through the record's setter
    /// (a value the setter refuses, and any other key, is left out).
    static std::vector<std::shared_ptr<BaseAsset>> createAsset(const std::vector<rt::Object>& options);
    static std::vector<std::shared_ptr<BaseAsset>> createAsset(std::initializer_list<rt::Object> options = {});

    /// A container named "BaseContainer-" with a placement from the options;
    /// the assets (none skipped) are appended to it, their pictures built
    /// when its view first reaches the stage.
    static std::shared_ptr<BaseContainer> createContainer(const ContainerOptions& options = {},
                                                          const std::vector<std::shared_ptr<BaseAsset>>& assets = {});
    static std::shared_ptr<BaseContainer> createContainer(const ContainerOptions& options,
                                                          const std::shared_ptr<BaseAsset>& asset);

    /// A "component" layer named "BaseLayer-" with the options' transitions,
    /// group, zIndex and placement, holding the containers (none skipped).
    static std::shared_ptr<BaseLayer> createLayer(const LayerOptions& options = {},
                                                  const std::vector<std::shared_ptr<BaseContainer>>& containers = {});
    static std::shared_ptr<BaseLayer> createLayer(const LayerOptions& options,
                                                  const std::shared_ptr<BaseContainer>& container);

    /// The model class of M, made through BaseModel::create.
    template <class M>
    static ContainerModelClass containerClass() {
        return [](const std::shared_ptr<db::ContainerData>& record, const ContainerViewClass& viewClass) {
            return std::static_pointer_cast<BaseContainer>(BaseModel::create<M>(record, viewClass));
        };
    }
    template <class M>
    static LayerModelClass layerClass() {
        return [](const std::shared_ptr<db::LayerData>& record, const LayerViewClass& viewClass) {
            return std::static_pointer_cast<BaseLayer>(BaseModel::create<M>(record, viewClass));
        };
    }
};

}  // namespace korvelo::scene
