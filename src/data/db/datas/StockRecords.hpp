/*
 * Declares record types that refer to one another by numeric id, kept as doubles, with relation
 * methods that give the related rows as shared pointers or lists. A garment leads to its
 * instances, an instance to its shape, and shapes and slots lead on to the placements of messy
 * piles. The XML reader creates a record and then writes the attributes its element has, so the
 * initial values here are what stays when an attribute is left out. The schema() of a type gives
 * the RecordType through which fields are found by name.
 */
#pragma once
// Stock and fixture records: garments, their pictures and shapes, the slots
// of the garment containers, the placements of messy piles, colours and
// tones; the store's own container records and the customer places at them.

#include <limits>
#include <memory>
#include <string>

#include "data/db/datas/LayoutRecords.hpp"
#include "data/db/engine/Record.hpp"
#include "runtime/Value.hpp"

namespace korvelo::db {

class GarmentData;
// GarmentInstanceData returns a pointer to this type before its definition further down; a
// declaration is enough for a shared_ptr return type.
class GarmentShapeData;
class GarmentContainerData;

/// The places where customers stand at a garment or queue container.
class CharPositionData : public RecordOf<CharPositionData> {
  public:
    // Holds several positions in one text. As entries are not trimmed, "10, 20" splits into "10"
    // and " 20", with the blank kept.
    std::string charZPosition;
    std::string charXPositionN;
    std::string charXPositionP;
    /// The texts split on ",", untrimmed; "" gives one empty entry.
    [[nodiscard]] std::shared_ptr<rt::List> charZs() const;
    [[nodiscard]] std::shared_ptr<rt::List> charXNs() const;
    [[nodiscard]] std::shared_ptr<rt::List> charXPs() const;
    static const RecordType& schema();
};

/// A rack, shelf, cabin or mannequin stand that holds garments.
class GarmentContainerData : public RecordOf<GarmentContainerData, ContainerData> {
  public:
    // Set in the constructor because the field belongs to ContainerData. A derived record runs
    // this too, so DropContainerData also starts as "garmentContainer".
    GarmentContainerData() { containerType = "garmentContainer"; }
    // The infinite limits stand for "no limit": a finite count passes both comparisons, with no
    // special case needed.
    double minGarment = -std::numeric_limits<double>::infinity();
    double maxGarment = std::numeric_limits<double>::infinity();
    double placeHolderScale = 1;
    // Made anew for each container, so it starts non-null and two containers do not begin by
    // sharing one object.
    std::shared_ptr<CharPositionData> charPositionData = std::make_shared<CharPositionData>();
    [[nodiscard]] std::string modelClass() const override { return "GarmentContainer"; }
    /// The PlaceHolders rows with this containerId, in table order.
    [[nodiscard]] std::shared_ptr<rt::List> placeHolders() const;
    static const RecordType& schema();
};

/// A return rack.
class DropContainerData : public RecordOf<DropContainerData, GarmentContainerData> {
  public:
    [[nodiscard]] std::string modelClass() const override { return "DropContainer"; }
    static const RecordType& schema();
};

/// The queue at a cash point.
class QueContainerData : public RecordOf<QueContainerData, ContainerData> {
  public:
    QueContainerData() { containerType = "queContainer"; }
    std::shared_ptr<CharPositionData> charPositionData = std::make_shared<CharPositionData>();
    [[nodiscard]] std::string modelClass() const override { return "QueContainer"; }
    static const RecordType& schema();
};

/// A fitting cabin's door.
class DoorContainerData : public RecordOf<DoorContainerData, ContainerData> {
  public:
    // Unlike the garment and queue containers, this type sets no containerType, so it keeps what
    // ContainerData gives it.
    [[nodiscard]] std::string modelClass() const override { return "DoorContainer"; }
    static const RecordType& schema();
};

class GarmentData : public RecordOf<GarmentData> {
  public:
    double garmentId = 0;
    std::string garmentName;
    std::string garmentType = "any";
    double color = 0;
    double price = 0;
    double tone = 2;
    /// GarmentInstances rows with this garmentId.
    [[nodiscard]] std::shared_ptr<rt::List> garmentInstances() const;
    static const RecordType& schema();
};

// Joins a garment to a shape: neither of those records holds the other's id, so the way between
// them goes through these rows.
class GarmentInstanceData : public RecordOf<GarmentInstanceData> {
  public:
    double instanceId = 0;
    std::string garmentAssetFile;
    double garmentId = 0;
    // NaN equals no number, not even itself, so an instance without a shape matches no shape by
    // id; 0 would match a shape whose shapeId was left at its default.
    double shapeId = std::numeric_limits<double>::quiet_NaN();
    [[nodiscard]] std::shared_ptr<GarmentData> garment() const;
    [[nodiscard]] std::shared_ptr<GarmentShapeData> garmentShape() const;
    [[nodiscard]] std::shared_ptr<rt::List> disorgPlacements() const;
    static const RecordType& schema();
};

class GarmentShapeData : public RecordOf<GarmentShapeData> {
  public:
    double shapeId = 0;
    std::string shapeName;
    double pivotX = 0;
    double pivotY = 0;
    // NaN marks a gap that was not given, as 0 is a real gap. Test it with std::isnan, since == is
    // false for NaN and sums with it stay NaN.
    double gapX = std::numeric_limits<double>::quiet_NaN();
    double gapY = std::numeric_limits<double>::quiet_NaN();
    std::string growth = "none";
    bool isOrganized = true;
    std::string placeHolderType = "Any";
    std::string garmentType;
    [[nodiscard]] std::shared_ptr<rt::List> garmentInstances() const;
    [[nodiscard]] std::shared_ptr<rt::List> placeHolders() const;
    [[nodiscard]] std::shared_ptr<rt::List> disorgPlacements() const;
    static const RecordType& schema();
};

class PlaceHolderData : public RecordOf<PlaceHolderData> {
  public:
    double placeHolderId = 0;
    double containerId = 0;
    std::string placeHolderName;
    double minNumGarment = -std::numeric_limits<double>::infinity();
    double maxNumGarment = std::numeric_limits<double>::infinity();
    double x = 0;
    double y = 0;
    std::string growth = "none";
    double growthLength = std::numeric_limits<double>::quiet_NaN();
    // Starts as "Shelf" while a shape's placeHolderType starts as "Any", so two records left at
    // their defaults hold different texts.
    std::string placeHolderType = "Shelf";
    double numOfInstance = -1;
    bool liveUpdate = false;
    // A 32-bit integer, unlike the double fields around it: it can hold neither a fraction nor NaN
    // as a mark for "not set".
    std::int32_t zIndex = 0;
    [[nodiscard]] std::shared_ptr<rt::List> garmentShapes() const;
    [[nodiscard]] std::shared_ptr<rt::List> disorgPlacements() const;
    [[nodiscard]] std::shared_ptr<GarmentContainerData> garmentContainer() const;
    static const RecordType& schema();
};

// Belongs to one slot and one shape by id. Slots, shapes and instances reach these rows through
// disorgPlacements(); there is no method leading back.
class DisorgPlacementData : public RecordOf<DisorgPlacementData> {
  public:
    double placementId = 0;
    double placeHolderId = 0;
    double shapeId = 0;
    double posOfPivotX = 0;
    double posOfPivotY = 0;
    double x = 0;
    double y = 0;
    static const RecordType& schema();
};

// Neither this type nor GarmentToneData declares a relation method, and GarmentData keeps color
// and tone as bare numbers, so a caller who wants a name has to look up the row.
class GarmentColorData : public RecordOf<GarmentColorData> {
  public:
    double colorId = 0;
    std::string colorName;
    static const RecordType& schema();
};

class GarmentToneData : public RecordOf<GarmentToneData> {
  public:
    double toneId = 0;
    std::string toneName;
    static const RecordType& schema();
};

}  // namespace korvelo::db
