#pragma once
// A container of a layer: a named, typed place (a shelf, a door, a
// waypoint) with its pictures.
//
// Its view is the class its record's `ui` names, or ContainerView. When the
// record holds uiparams and the class is not the default view, the view is
// made with the parameters as a JSON object (empty for a value that is no
// object, or for text that is no JSON); otherwise without them.
//
// buildView builds one picture per asset, in order, each inserted at the
// bottom of the view's components (so the first asset is drawn on top):
// "alphaImage" an AlphaImage of the store's texture `src`, "movieClip" an
// rt::FrameClip of the comma-separated textures of `src` (frames from 1),
// any other type an rt::Image. A texture the store lacks gives an empty
// picture and one trace line naming it. Every picture with a non-empty `src`
// is entered in the sprite objects under `src` + "_" + a unique id, with its
// name (the asset's assetName, or its src when that is empty).
//
// The model of a container record is made by the factory that
// ContainerModelClasses holds for the record's type; BaseContainer answers
// for ContainerData (and so for every record type without a factory of its
// own), and the store's container classes register for theirs.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/db/datas/LayoutRecords.hpp"
#include "data/db/tables/ModelClasses.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "scene/models/layout/BaseAsset.hpp"
#include "scene/models/layout/BaseModel.hpp"
#include "scene/views/ViewClasses.hpp"

namespace korvelo {
class AssetManager;
}

namespace korvelo::scene {

class BaseLayer;
class ContainerView;

/// A picture of a container as its view places and scales it.
struct SpriteObject {
    std::shared_ptr<rt::DisplayObject> image;
    std::shared_ptr<db::AssetData> data;
    std::string name;
    std::string src;
};

/// The sprite objects of a container by key, in the order they were entered.
class SpriteObjects {
public:
    using Entry = std::pair<std::string, SpriteObject>;
    /// Enters an object under a key, replacing one of that key.
    void set(std::string key, SpriteObject object);
    [[nodiscard]] const SpriteObject* find(std::string_view key) const;
    /// The first object of that name, or null.
    [[nodiscard]] const SpriteObject* findByName(std::string_view name) const;
    bool erase(std::string_view key);
    void clear() { entries_.clear(); }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    [[nodiscard]] auto begin() const { return entries_.begin(); }
    [[nodiscard]] auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

class BaseContainer : public BaseModel {
public:
    BaseContainer(Key key, std::shared_ptr<db::ContainerData> data, ContainerViewClass viewClass = {});

    [[nodiscard]] const std::shared_ptr<db::ContainerData>& data() const { return data_; }
    /// A different record raises "dataChange"; nothing is rebuilt.
    void setData(std::shared_ptr<db::ContainerData> data);

    void buildView() override;
    [[nodiscard]] std::shared_ptr<ContainerView> view() const;
    [[nodiscard]] std::shared_ptr<BaseLayer> parent() const;
    [[nodiscard]] const std::vector<std::shared_ptr<BaseAsset>>& assets() const { return assets_; }
    /// Appends assets without linking them or writing their positions, as
    /// the model factory hands them over; their pictures are built with the
    /// others when the view first reaches the stage.
    void appendAssets(const std::vector<std::shared_ptr<BaseAsset>>& assets);
    [[nodiscard]] SpriteObjects& getSpriteObjects() { return spriteObjects_; }
    [[nodiscard]] const SpriteObjects& getSpriteObjects() const { return spriteObjects_; }

    /// Releases the pictures, then the assets, then the view.
    void dispose() override;

    /// Makes BaseContainer the model of ContainerData records.
    static void registerModelClass();

protected:
    void construct() override;
    /// The picture of one asset, its texture(s) kept by the asset.
    virtual std::shared_ptr<rt::DisplayObject> buildPicture(BaseAsset& asset);

    /// The asset store the pictures come from.
    std::shared_ptr<AssetManager> assetManager_;
    SpriteObjects spriteObjects_;

private:
    /// The store's texture of that name; a missing one is traced.
    std::shared_ptr<rt::Texture> texture(const std::string& name);
    void missing(const std::string& name) const;

    std::shared_ptr<db::ContainerData> data_;
    ContainerViewClass viewClass_;
    std::vector<std::shared_ptr<BaseAsset>> assets_;
};

/// The model classes of container records: a factory per record type.
using ContainerModelClasses = db::ModelClasses<BaseContainer, const ContainerViewClass&>;

}  // namespace korvelo::scene
