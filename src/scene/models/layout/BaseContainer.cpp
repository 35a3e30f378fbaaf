/*
 * Turns a container's asset records into pictures inside its view and keeps them findable by key
 * or name. construct makes the asset models and the view, using the given view class when that
 * yields one; buildView then asks buildPicture for each asset's picture, enters it in the sprite
 * objects and adds it to the view. The asset holds the textures and the picture draws with them,
 * so dispose goes through the sprite objects before the assets. Assets handed to appendAssets get
 * a picture only if they arrive before buildView runs.
 */
#include "scene/models/layout/BaseContainer.hpp"

#include <algorithm>

#include "data/db/engine/Values.hpp"
#include "data/utils/GUID.hpp"
#include "media/AlphaImage.hpp"
#include "media/AssetManager.hpp"
#include "runtime/Trace.hpp"
#include "runtime/display/FrameClip.hpp"
#include "scene/enums/ASSET_TYPES.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/views/ContainerView.hpp"

namespace korvelo::scene {

// --- SpriteObjects ----------------------------------------------------------------

void SpriteObjects::set(std::string key, SpriteObject object) {
    for (auto& [k, o] : entries_)
        if (k == key) {
            // A replaced entry keeps its place, so the order of first entry holds.
            o = std::move(object);
            return;
        }
    // Growing the vector may move the entries, so a pointer from find or findByName must not be
    // kept across a set.
    entries_.emplace_back(std::move(key), std::move(object));
}

const SpriteObject* SpriteObjects::find(std::string_view key) const {
    for (const auto& [k, o] : entries_)
        if (k == key) return &o;
    return nullptr;
}

const SpriteObject* SpriteObjects::findByName(std::string_view name) const {
    for (const auto& [k, o] : entries_)
        if (o.name == name) return &o;
    return nullptr;
}

bool SpriteObjects::erase(std::string_view key) {
    // set keeps the keys unique, so at most one entry goes; the picture itself is not taken off
    // its parent.
    return std::erase_if(entries_, [key](const Entry& e) { return e.first == key; }) > 0;
}

// --- BaseContainer --------------------------------------------------------------------

namespace {

/// The view's parameters from the record's uiparams: a JSON object, or an
/// empty one for anything else (a value that is no object, or text that
/// does not read as JSON). A view never sees raw text.
rt::Object parametersOf(const rt::Value& raw) {
    const rt::Value value = raw.isText() ? rt::parseJsonOr(raw.asText(), rt::Value()) : raw;
    return value.isObject() ? *value.asObject() : rt::Object{};
}

// Parts are neither trimmed nor dropped: "a,,b" gives "a", "" and "b", and an empty text gives one
// empty part.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(text.substr(start, comma - start));
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

BaseContainer::BaseContainer(Key key, std::shared_ptr<db::ContainerData> data, ContainerViewClass viewClass)
    : BaseModel(key),
      assetManager_(AssetManager::getInstance()),
      data_(data ? std::move(data) : std::make_shared<db::ContainerData>()),
      viewClass_(std::move(viewClass)) {}

void BaseContainer::registerModelClass() {
    ContainerModelClasses::define("ContainerData", [](const std::shared_ptr<db::ContainerData>& record,
                                                      const ContainerViewClass& viewClass) {
        return BaseModel::create<BaseContainer>(record, viewClass);
    });
}

void BaseContainer::construct() {
    assets_ = adoptChildren<db::AssetData>(data_->assets, [](const auto& r) { return create<BaseAsset>(r); });
    auto placement = placementOf(data_->layoutData, data_->containerName);
    if (viewClass_) {
        std::optional<rt::Object> params;
        // Without uiparams the view class gets no object at all, which it can tell from the empty
        // object made of unreadable ones.
        if (db::truthy(data_->uiparams)) params = parametersOf(data_->uiparams);
        view_ = viewClass_(self<BaseContainer>(), placement, params);
    }
    // Also steps in when the view class returned null.
    if (!view_) view_ = BaseView::create<ContainerView>(self<BaseContainer>(), placement);
}

void BaseContainer::setData(std::shared_ptr<db::ContainerData> data) { replaceData(data_, std::move(data)); }

std::shared_ptr<rt::Texture> BaseContainer::texture(const std::string& name) {
    auto t = assetManager_ ? assetManager_->getTexture(name) : nullptr;
    if (!t) missing(name);
    return t;
}

void BaseContainer::missing(const std::string& name) const {
    // An empty name is passed over in silence, so an asset without a src leaves no trace line.
    if (name.empty()) return;
    rt::trace("BaseContainer", (data_ ? data_->containerName : std::string()) + ":", "the store has no texture",
              "'" + name + "'");
}

std::shared_ptr<rt::DisplayObject> BaseContainer::buildPicture(BaseAsset& asset) {
    const auto& d = asset.data();
    if (!d) return nullptr;
    if (d->type == ASSET_TYPES::MOVIE_CLIP) {
        std::vector<std::shared_ptr<rt::Texture>> frames;
        // A missing texture still takes its slot as null: with "a,b,c" and no b in the store, c
        // stays the third frame.
        for (const auto& name : splitAtCommas(d->src)) frames.push_back(texture(name));
        // Copied here, before the move into the clip empties the list.
        asset.setTextures(frames);
        auto clip = rt::make<rt::FrameClip>(std::move(frames), d->fps);
        clip->loop = d->loop;
        clip->setCurrentFrame(d->currentFrame);
        if (d->isPlaying) clip->play();
        else clip->stop();
        return clip;
    }
    // Without an asset store this type falls through to the plain image.
    if (d->type == ASSET_TYPES::ALPHA_IMAGE && assetManager_) {
        auto image = rt::make<AlphaImage>(d->src, *assetManager_);
        // AlphaImage is given the name and not a texture, so a miss is traced here instead of in
        // texture().
        if (!image->texture()) missing(d->src);
        asset.setTexture(image->texture());
        return image;
    }
    auto image = rt::make<rt::Image>(texture(d->src));
    asset.setTexture(image->texture());
    return image;
}

void BaseContainer::buildView() {
    auto v = view();
    if (!v) return;
    for (const auto& asset : assets_) {
        auto picture = buildPicture(*asset);
        if (!picture) continue;
        // Relies on buildPicture returning null for an asset without a record; an override must do
        // so too.
        const db::AssetData& d = *asset->data();
        picture->name = d.assetName;
        if (auto* image = dynamic_cast<rt::Image*>(picture.get())) image->smoothing = true;
        // The unique id keeps two assets with the same src apart, where set would otherwise
        // replace the first. A picture without a src is drawn but not entered.
        if (!d.src.empty())
            spriteObjects_.set(d.src + "_" + utils::GUID::create(),
                               {picture, asset->data(), d.assetName.empty() ? d.src : d.assetName, d.src});
        v->addComponentAt(picture, 0);
    }
}

void BaseContainer::appendAssets(const std::vector<std::shared_ptr<BaseAsset>>& assets) {
    // Nulls are dropped because buildView dereferences each entry unchecked.
    for (const auto& asset : assets)
        if (asset) assets_.push_back(asset);
}

std::shared_ptr<ContainerView> BaseContainer::view() const { return std::static_pointer_cast<ContainerView>(view_); }
std::shared_ptr<BaseLayer> BaseContainer::parent() const { return parentAs<BaseLayer>(); }

void BaseContainer::dispose() {
    if (disposed()) return;
    leaveParent();
    for (const auto& [key, object] : spriteObjects_)
        if (object.image) {
            object.image->removeFromParent();
            object.image->dispose();
        }
    disposeEach(assets_);
    BaseModel::dispose();
    assets_.clear();
    data_.reset();
    spriteObjects_.clear();
}

}  // namespace korvelo::scene
