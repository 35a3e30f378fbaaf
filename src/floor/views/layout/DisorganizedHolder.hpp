#pragma once
// A messy pile: one slot of a rack where loose garments lie, each a garment
// picture placed with its pivot on one of the pile's placements and drawn
// over the ones before. The slot's numOfInstance is the most garments it
// holds (-1 for no limit). A garment that leaves the pile (removed from it,
// as when the player picks it up) leaves `garmentDisplays` and frees its room.

#include <memory>
#include <vector>

#include "runtime/display/Shapes.hpp"

namespace korvelo::db {
class PlaceHolderData;
class GarmentInstanceData;
class DisorgPlacementData;
}  // namespace korvelo::db

namespace korvelo::floor {

class GarmentContainer;
class GarmentDisplay;

class DisorganizedHolder : public rt::Sprite {
public:
    explicit DisorganizedHolder(std::shared_ptr<db::PlaceHolderData> data);

    [[nodiscard]] const std::shared_ptr<db::PlaceHolderData>& data() const { return data_; }
    /// The loose garments, in the order they came.
    [[nodiscard]] const std::vector<std::shared_ptr<GarmentDisplay>>& garmentDisplays() const { return garments_; }
    [[nodiscard]] int numInstances() const { return static_cast<int>(garments_.size()); }
    /// Infinity without a limit, else the limit less the garments lying here.
    [[nodiscard]] double avaibleSpace() const;

    /// Lays a picture of the record at the placement's pivot point, on top,
    /// when the pile has room; returns the new garment, or null when full.
    std::shared_ptr<GarmentDisplay> addGarment(const std::shared_ptr<db::GarmentInstanceData>& record,
                                               const std::shared_ptr<GarmentContainer>& rack,
                                               const db::DisorgPlacementData& placement);

    /// Disposes every garment of the pile.
    void dispose() override;

private:
    void forget(const GarmentDisplay* garment);

    std::shared_ptr<db::PlaceHolderData> data_;
    std::vector<std::shared_ptr<GarmentDisplay>> garments_;
};

}  // namespace korvelo::floor
