/*
 * Turns a garment record into a touchable picture and reports the start of a touch to the stock.
 * The constructor takes texture and pivot from the record, then installs the listener that sends
 * the event with the picture attached. A null record gives a picture without texture or pivot.
 */
#include "floor/views/layout/GarmentDisplay.hpp"

#include <climits>

#include "data/db/datas/StockRecords.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/events/InventoryEvent.hpp"
#include "media/AssetManager.hpp"
#include "runtime/Trace.hpp"
#include "runtime/display/Stage.hpp"

namespace korvelo::floor {

namespace {

std::shared_ptr<rt::Texture> textureOf(const db::GarmentInstanceData* record) {
    if (!record) return nullptr;
    auto texture = AssetManager::getInstance()->getTexture(record->garmentAssetFile);
    if (!texture) rt::trace("GarmentDisplay: the store has no texture", "'" + record->garmentAssetFile + "'");
    return texture;
}

}  // namespace

// The Image base is built before the member, so the texture is looked up while instanceData still
// holds the record; only then is it moved.
GarmentDisplay::GarmentDisplay(std::shared_ptr<db::GarmentInstanceData> instanceData)
    : Image(textureOf(instanceData.get())), instanceData_(std::move(instanceData)) {
    if (instanceData_)
        if (auto shape = instanceData_->garmentShape()) {
            setPivotX(shape->pivotX);
            setPivotY(shape->pivotY);
        }
    // First among the picture's listeners, so that stopping reaches them all.
    addEventListener(
        rt::TouchEvent::TOUCH,
        [this](rt::Event& e) {
            // Later phases of a touch return here without being stopped.
            if (static_cast<rt::TouchEvent&>(e).phase != rt::TouchPhase::Began) return;
            e.stopImmediatePropagation();
            InventoryEvent touched(InventoryEvent::GARMENT_TOUCH);
            touched.garment = std::static_pointer_cast<GarmentDisplay>(self());
            InventoryController::instance()->dispatchEvent(touched);
        },
        {.priority = INT_MAX});
}

void GarmentDisplay::dispose() {
    setTexture(nullptr);
    Image::dispose();
}

}  // namespace korvelo::floor
