#pragma once
// One picture of a garment: the texture its record names, taken from the
// asset store, with its pivot at the shape's pivot. Loose garments in messy
// piles are garment pictures, and a tidy stack draws its copies from one.
//
// A touch that begins on the picture raises "onGarmentTouch" with the
// picture on the stock (InventoryController::instance()) and stops there:
// neither the picture's other listeners of that touch nor the views holding
// it hear it.

#include <memory>

#include "runtime/display/Shapes.hpp"

namespace korvelo::db {
class GarmentInstanceData;
}

namespace korvelo::floor {

class GarmentContainer;

class GarmentDisplay : public rt::Image {
public:
    /// A texture the store lacks leaves the picture empty (one trace line).
    explicit GarmentDisplay(std::shared_ptr<db::GarmentInstanceData> instanceData);

    [[nodiscard]] const std::shared_ptr<db::GarmentInstanceData>& instanceData() const { return instanceData_; }
    /// The rack the garment lies on (loose garments), or null.
    [[nodiscard]] std::shared_ptr<GarmentContainer> container() const { return container_.lock(); }
    void setContainer(const std::shared_ptr<GarmentContainer>& container) { container_ = container; }

    /// Releases the texture and the listeners.
    void dispose() override;

private:
    std::shared_ptr<db::GarmentInstanceData> instanceData_;
    std::weak_ptr<GarmentContainer> container_;
};

}  // namespace korvelo::floor
