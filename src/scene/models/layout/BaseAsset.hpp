#pragma once
// One picture record of a container. The container builds the picture and
// fills the asset's texture (or, for a frame clip, its frame textures);
// dispose releases them.

#include <memory>
#include <vector>

#include "data/db/datas/LayoutRecords.hpp"
#include "runtime/display/Texture.hpp"
#include "scene/models/layout/BaseModel.hpp"

namespace korvelo::scene {

class BaseAsset : public BaseModel {
public:
    /// The view class is not used: the picture lives in the container's view.
    explicit BaseAsset(Key key, std::shared_ptr<db::AssetData> data = nullptr);

    [[nodiscard]] const std::shared_ptr<db::AssetData>& data() const { return data_; }
    /// A different record raises "dataChange"; nothing is rebuilt.
    void setData(std::shared_ptr<db::AssetData> data);

    /// Does nothing: the container builds its assets' pictures.
    void buildView() override {}
    void dispose() override;

    [[nodiscard]] const std::shared_ptr<rt::Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<rt::Texture> texture) { texture_ = std::move(texture); }
    [[nodiscard]] const std::vector<std::shared_ptr<rt::Texture>>& textures() const { return textures_; }
    void setTextures(std::vector<std::shared_ptr<rt::Texture>> textures) { textures_ = std::move(textures); }

protected:
    void construct() override {}

private:
    std::shared_ptr<db::AssetData> data_;
    std::shared_ptr<rt::Texture> texture_;
    std::vector<std::shared_ptr<rt::Texture>> textures_;
};

}  // namespace korvelo::scene
