#include "scene/models/layout/BaseAsset.hpp"

namespace korvelo::scene {

namespace {

// Sub-textures are the scene's to release; a whole texture belongs to the
// asset store, which releases it with the store.
void releaseTexture(std::shared_ptr<rt::Texture>& texture) {
    if (texture && texture->isSubTexture()) texture->dispose();
    texture.reset();
}

}  // namespace

BaseAsset::BaseAsset(Key key, std::shared_ptr<db::AssetData> data)
    : BaseModel(key), data_(data ? std::move(data) : std::make_shared<db::AssetData>()) {}

void BaseAsset::setData(std::shared_ptr<db::AssetData> data) { replaceData(data_, std::move(data)); }

void BaseAsset::dispose() {
    if (disposed()) return;
    BaseModel::dispose();
    releaseTexture(texture_);
    for (auto& frame : textures_) releaseTexture(frame);
    textures_.clear();
    data_.reset();
}

}  // namespace korvelo::scene
