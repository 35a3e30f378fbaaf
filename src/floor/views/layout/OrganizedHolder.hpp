#pragma once
// A tidy stack: one slot of a rack showing one garment repeated along the
// slot's growth. It draws nothing itself: its copies are quads of its own
// batch, which the rack merges into one batch per atlas (GarmentContainer::
// redraw), and the stack stays in the display tree as the touch target.
//
// Stocking (`setInstanceData` with a picture record other than the current
// one): the count is the slot's numOfInstance, or for -1 what fits along the
// growth: floor(growthLength / gapX) for "XP" and "XN", floor(growthLength /
// gapY) − 1 for "YP" and "YN"; other growths keep -1 and draw nothing. A
// count that is not finite (a shape gap of 0, a gap or a length that is no
// number) draws no copy and is traced with the slot and the shape. Copy k
// lies at x = ±k·gapX ("XP", "XN") or y = ±k·gapY ("YP", "YN"), every copy
// at the origin for any other growth, each drawn over the ones before.
//
// Touches: while stocked, visible and touchable, the stack is hit exactly
// inside the rectangle covering every copy drawn (from the prototype
// picture's size and the shape's pivot); otherwise its children are tested
// as in any group, and once the rack has moved the flags away it has none.
// A touch that begins on the stack or on its special-task flag raises
// "placeholderTouch" with the stack on the stock and goes on to the views
// holding it. The placement flag takes no touches.
//
// The two flags start hidden, as children of the stack, until the rack
// moves them into its contents.

#include <memory>
#include <string>

#include "runtime/display/Shapes.hpp"

namespace korvelo::db {
class PlaceHolderData;
class GarmentInstanceData;
class GarmentShapeData;
}  // namespace korvelo::db

namespace korvelo::floor {

class GarmentContainer;
class GarmentDisplay;
class PlacementFlag;
class SpecialTaskFlag;

class OrganizedHolder : public rt::Sprite {
public:
    static std::shared_ptr<OrganizedHolder> create(std::shared_ptr<db::PlaceHolderData> data);
    /// Use create, which adds the flags (a parent must have its shared owner).
    explicit OrganizedHolder(std::shared_ptr<db::PlaceHolderData> data);

    [[nodiscard]] const std::shared_ptr<db::PlaceHolderData>& data() const { return data_; }

    /// The stocked picture record, or null before stocking.
    [[nodiscard]] const std::shared_ptr<db::GarmentInstanceData>& instanceData() const { return instanceData_; }
    /// Stocks the stack anew; the current record (or null) changes nothing.
    void setInstanceData(const std::shared_ptr<db::GarmentInstanceData>& record);
    /// Copies drawn (-1 draws nothing).
    [[nodiscard]] double numInstances() const { return numInstances_; }

    /// The stack's own batch: never shown, positioned and scaled as the stack.
    [[nodiscard]] const std::shared_ptr<rt::QuadBatch>& quadBatch() const { return batch_; }
    /// Puts the stack and its batch at a position and scale of the rack's contents.
    void place(double x, double y, double scaleX, double scaleY);

    [[nodiscard]] std::shared_ptr<GarmentContainer> container() const { return container_.lock(); }
    void setContainer(const std::shared_ptr<GarmentContainer>& container) { container_ = container; }

    /// Special-task items still to be taken; stored as at least 0 and shown
    /// on the special-task flag.
    [[nodiscard]] int taskCount() const { return taskCount_; }
    void setTaskCount(int count);

    /// Shows or hides the flags.
    [[nodiscard]] bool placementFlag() const;
    void setPlacementFlag(bool shown);
    [[nodiscard]] bool specialTaskFlag() const;
    void setSpecialTaskFlag(bool shown);
    [[nodiscard]] const std::shared_ptr<PlacementFlag>& placementFlagView() const { return placementFlag_; }
    [[nodiscard]] const std::shared_ptr<SpecialTaskFlag>& specialTaskFlagView() const { return specialTaskFlag_; }

    /// The rectangle of the stack's copies in its own space (see the header
    /// comment); empty before stocking.
    [[nodiscard]] rt::Rectangle touchRect() const;

    std::shared_ptr<rt::DisplayObject> hitTest(rt::Point local) override;

    /// Releases the batch, both flags and the references.
    void dispose() override;

private:
    void draw();
    void raiseTouch(rt::Event& event);

    std::shared_ptr<db::PlaceHolderData> data_;
    std::shared_ptr<db::GarmentInstanceData> instanceData_;
    std::shared_ptr<db::GarmentShapeData> shape_;
    std::shared_ptr<GarmentDisplay> prototype_;
    std::shared_ptr<rt::QuadBatch> batch_;
    std::shared_ptr<PlacementFlag> placementFlag_;
    std::shared_ptr<SpecialTaskFlag> specialTaskFlag_;
    std::weak_ptr<GarmentContainer> container_;
    double numInstances_ = -1;
    int taskCount_ = 0;
};

}  // namespace korvelo::floor
