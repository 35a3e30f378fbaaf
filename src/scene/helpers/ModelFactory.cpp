/*
 * Builds layout models in code from option values. A record is obtained and filled first, then a
 * model is made around it, and the children are attached last, so a model class receives its
 * record with the options already in place. Assets, containers and layers can thus be built from
 * the inside out, each result being passed to the next call.
 */
#include "scene/helpers/ModelFactory.hpp"

#include <stdexcept>

#include "data/db/engine/Errors.hpp"

namespace korvelo::scene {

namespace {

// Raised just while getInstance constructs its static object; the constructor throws at any other
// time, which keeps a second factory from being made.
bool makingInstance = false;

// A given record is returned itself, not copied, so the callers' later writes change the caller's
// object. A record type whose product is not an R falls through to a plain R.
template <class R>
std::shared_ptr<R> newRecord(const std::shared_ptr<R>& given, const db::RecordType* type) {
    if (given) return given;
    if (type)
        if (auto made = std::dynamic_pointer_cast<R>(type->create())) return made;
    return std::make_shared<R>();
}

// Makes a new layout record on each call, so models built from the same options do not share one
// placement.
std::shared_ptr<db::LayoutData> placement(const rt::Value& x, const rt::Value& y, const rt::Value& pivotX,
                                          const rt::Value& pivotY, std::int32_t orgin) {
    auto layout = std::make_shared<db::LayoutData>();
    layout->x = x;
    layout->y = y;
    layout->pivotX = pivotX;
    layout->pivotY = pivotY;
    layout->orgin = orgin;
    return layout;
}

}  // namespace

ModelFactory::ModelFactory() {
    if (!makingInstance) throw std::invalid_argument("This is singleton class use getInstance method");
}

ModelFactory& ModelFactory::getInstance() {
    static ModelFactory& instance = [] () -> ModelFactory& {
        makingInstance = true;
        static ModelFactory made;
        makingInstance = false;
        return made;
    }();
    return instance;
}

std::vector<std::shared_ptr<BaseAsset>> ModelFactory::createAsset(const std::vector<rt::Object>& options) {
    std::vector<std::shared_ptr<BaseAsset>> assets;
    for (const auto& object : options) {
        auto record = std::make_shared<db::AssetData>();
        for (const auto& [key, value] : object.entries()) {
            // Keys the record does not know, or that cannot be written, are skipped, so one option
            // object may carry extra entries. An empty object still yields an asset with default
            // values.
            const db::FieldInfo* field = record->recordType().field(key);
            if (!field || !field->writable()) continue;
            try {
                record->set(key, value);
            } catch (const db::TypeError&) {
                // The record keeps its default for a value its setter refuses.
            }
        }
        assets.push_back(BaseModel::create<BaseAsset>(record));
    }
    return assets;
}

std::vector<std::shared_ptr<BaseAsset>> ModelFactory::createAsset(std::initializer_list<rt::Object> options) {
    return createAsset(std::vector<rt::Object>(options));
}

std::shared_ptr<BaseContainer> ModelFactory::createContainer(const ContainerOptions& options,
                                                             const std::vector<std::shared_ptr<BaseAsset>>& assets) {
    auto record = newRecord(options.data, options.dataClass);
    record->containerName = "BaseContainer-";
    // Replaces the whole placement, so a record passed in options.data loses the layoutData and
    // the name it came with.
    record->layoutData = placement(options.x, options.y, options.pivotX, options.pivotY, options.orgin);
    std::shared_ptr<BaseContainer> container =
        options.modelClass ? options.modelClass(record, options.viewClass) : nullptr;
    // Also covers a modelClass that was set but returned null, so a container is still built from
    // the same record.
    if (!container) container = BaseModel::create<BaseContainer>(record, options.viewClass);
    container->appendAssets(assets);
    return container;
}

std::shared_ptr<BaseContainer> ModelFactory::createContainer(const ContainerOptions& options,
                                                             const std::shared_ptr<BaseAsset>& asset) {
    return createContainer(options, std::vector<std::shared_ptr<BaseAsset>>{asset});
}

std::shared_ptr<BaseLayer> ModelFactory::createLayer(const LayerOptions& options,
                                                     const std::vector<std::shared_ptr<BaseContainer>>& containers) {
    auto record = newRecord(options.data, options.dataClass);
    record->layerName = "BaseLayer-";
    record->animIn = options.animIn;
    record->animOut = options.animOut;
    record->animGroup = options.animGroup;
    record->zIndex = options.zIndex;
    auto layout = placement(options.x, options.y, options.pivotX, options.pivotY, options.orgin);
    // The gaps and the layout value apply to layers alone, so they are added here and not in the
    // shared placement helper.
    layout->gapX = options.gapX;
    layout->gapY = options.gapY;
    layout->layout = options.layout;
    record->layoutData = layout;
    std::shared_ptr<BaseLayer> layer = options.modelClass ? options.modelClass(record, options.viewClass) : nullptr;
    if (!layer) layer = BaseModel::create<BaseLayer>(record, options.viewClass);
    layer->setType("component");
    for (const auto& container : containers)
        if (container) layer->addContainer(container);
    return layer;
}

std::shared_ptr<BaseLayer> ModelFactory::createLayer(const LayerOptions& options,
                                                     const std::shared_ptr<BaseContainer>& container) {
    return createLayer(options, std::vector<std::shared_ptr<BaseContainer>>{container});
}

}  // namespace korvelo::scene
