/*
 * Builds the queue container and passes the spot list found in its record on to the CharSpots
 * base.
 */
#include "floor/models/layout/QueContainer.hpp"

#include "data/db/datas/StockRecords.hpp"

namespace korvelo::floor {

namespace {

const db::CharPositionData* spotsOf(const std::shared_ptr<db::ContainerData>& data) {
    const auto* queue = dynamic_cast<const db::QueContainerData*>(data.get());
    return queue ? queue->charPositionData.get() : nullptr;
}

}  // namespace

// data is copied into BaseContainer, not moved, because spotsOf still reads it afterwards.
QueContainer::QueContainer(Key key, std::shared_ptr<db::ContainerData> data, scene::ContainerViewClass viewClass)
    : BaseContainer(key, data, std::move(viewClass)), CharSpots(spotsOf(data)) {}

}  // namespace korvelo::floor
