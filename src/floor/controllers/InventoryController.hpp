#pragma once
// The stock: the level's garment racks, the stocking of their tidy stacks,
// the garments customers take and drop, the mess count, and the hub the
// touch events of garments and stacks are raised on (InventoryEvent).
//
// A level's stock comes up in this order: `clear` at level start, the racks
// register as the level's scenes build them, then `prepareContainers`
// stocks every registered rack; `clear` again at level end.
//
// Stocking a rack: the garment types are those of the Garments table, in
// table order, each once (read when the instance is made). A type cursor
// starts before the first type for every rack. Each tidy stack, in order,
// takes the shapes of its slot (growth and placeHolderType), advances the
// cursor to the next type (wrapping) for which one of those shapes exists,
// picks one such shape at random, and then one of its pictures at random,
// leaving out garments 49 and 50, which are never displayed. A stack without
// shapes leaves the cursor alone; a full cycle without a fitting type leaves
// it where it was; a shape with only pictures of 49 and 50 keeps the cursor
// on its type. Then the rack redraws.
//
// Dropping a garment on a rack: every (picture of the garment, placement of
// a pile with room) pair whose shapes agree, placements in pile order; one
// pair at random; the pile that offered the placement takes the picture,
// and only when it did is "messCreated" raised and the mess count raised.
//
// The instance is made on first use and lives for the run; constructing one
// otherwise fails with std::invalid_argument "This is singleton class".

#include <memory>
#include <string>
#include <vector>

#include "runtime/Events.hpp"

namespace korvelo::db {
class GarmentData;
class GarmentInstanceData;
class GarmentShapeData;
class PlaceHolderData;
}  // namespace korvelo::db

namespace korvelo::floor {

class GarmentContainer;

class InventoryController : public rt::EventDispatcher {
    class Token {
        Token() = default;
        friend class InventoryController;
    };

public:
    /// Always fails: use instance().
    InventoryController();
    explicit InventoryController(Token);

    static const std::shared_ptr<InventoryController>& instance();
    /// Drops the instance, so the next use reads the garment types afresh
    /// (tests and tools that load content more than once).
    static void resetInstance();

    /// The registered racks, in registration order (those still alive).
    [[nodiscard]] std::vector<std::shared_ptr<GarmentContainer>> containers() const;
    /// The garment types, in table order.
    [[nodiscard]] const std::vector<std::string>& garmentTypes() const { return garmentTypes_; }

    /// Appends a rack unless it is registered already.
    static void registerContainer(const std::shared_ptr<GarmentContainer>& rack);
    /// Stocks every tidy stack of every registered rack, then redraws each rack.
    static void prepareContainers();
    /// The garment of a random tidy stack of the rack, or null (that stack
    /// empty, no stacks); another stack is not tried.
    static std::shared_ptr<db::GarmentData> pickGarment(const GarmentContainer& rack);
    /// Drops one picture of the garment into the rack's piles, or nothing.
    static void dropGarment(const std::shared_ptr<GarmentContainer>& rack, const std::shared_ptr<db::GarmentData>& garment);
    /// A garment of the rack dropped on the same rack.
    static void makeAMess(const std::shared_ptr<GarmentContainer>& rack);
    /// A random garment shown on some stocked stack, mannequins and posters
    /// left out, or null.
    static std::shared_ptr<db::GarmentData> pickGarmentInStore();
    /// Loose garments in all piles of all racks (of one garment id, or all for -1).
    static int disorgItemCount(double garmentId = -1);
    /// Forgets every rack and sets the mess count to 0.
    static void clear();

    [[nodiscard]] static int messCount() { return messCount_; }
    static void setMessCount(int count) { messCount_ = count; }

private:
    /// The picture a stack of that slot gets, or null; moves `cursor`.
    std::shared_ptr<db::GarmentInstanceData> pickShapeAndInstance(const db::PlaceHolderData& slot, int& cursor) const;
    std::shared_ptr<db::GarmentShapeData> pickShape(const std::vector<std::shared_ptr<db::GarmentShapeData>>& shapes,
                                                    int& cursor) const;
    static std::shared_ptr<db::GarmentInstanceData> pickInstance(const db::GarmentShapeData& shape);
    void stock(GarmentContainer& rack) const;

    std::vector<std::string> garmentTypes_;
    std::vector<std::weak_ptr<GarmentContainer>> containers_;
    static inline int messCount_ = 0;
};

}  // namespace korvelo::floor
