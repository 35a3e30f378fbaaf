/*
 * Keeps each loose garment in two places, as a display child and in garments_, whose length
 * decides whether another one fits. addGarment fills both. The garment's own "removed" event takes
 * it out of the list, so its room comes back whoever removes it.
 */
#include "floor/views/layout/DisorganizedHolder.hpp"

#include <algorithm>
#include <limits>

#include "data/db/datas/StockRecords.hpp"
#include "floor/views/layout/GarmentDisplay.hpp"

namespace korvelo::floor {

DisorganizedHolder::DisorganizedHolder(std::shared_ptr<db::PlaceHolderData> data)
    : data_(data ? std::move(data) : std::make_shared<db::PlaceHolderData>()) {}

double DisorganizedHolder::avaibleSpace() const {
    if (data_->numOfInstance == -1) return std::numeric_limits<double>::infinity();
    return data_->numOfInstance - numInstances();
}

std::shared_ptr<GarmentDisplay> DisorganizedHolder::addGarment(const std::shared_ptr<db::GarmentInstanceData>& record,
                                                               const std::shared_ptr<GarmentContainer>& rack,
                                                               const db::DisorgPlacementData& placement) {
    // With a limit of 3 and 3 garments lying here the space is 0 and the garment is refused.
    if (!record || !(avaibleSpace() > 0)) return nullptr;
    auto garment = rt::make<GarmentDisplay>(record);
    garment->setContainer(rack);
    garment->setPosition(placement.posOfPivotX, placement.posOfPivotY);
    garments_.push_back(garment);
    // The listener lives on the garment, so capturing a shared pointer to it would keep the
    // garment alive for good.
    const GarmentDisplay* raw = garment.get();
    garment->addEventListener(
        "removed",
        [this, raw](rt::Event& e) {
            if (e.target() == raw) forget(raw);
        },
        {.owner = this, .slot = "removed", .guard = weak_from_this()});
    addChild(garment);
    return garment;
}

void DisorganizedHolder::forget(const GarmentDisplay* garment) {
    std::erase_if(garments_, [garment](const auto& g) { return g.get() == garment; });
}

void DisorganizedHolder::dispose() {
    if (disposed()) return;
    // Walks a copy, because a "removed" event raised during disposal would erase from garments_ in
    // the middle of the loop.
    for (const auto& garment : std::vector(garments_)) garment->dispose();
    garments_.clear();
    Sprite::dispose();
}

}  // namespace korvelo::floor
