/*
 * Describes the stock records and joins garments, instances, shapes, place holders, placements and
 * containers by the keys they share. A garment leads to its instances, an instance to its shape, a
 * shape to the place holders that suit it, and a place holder to its container; most of these
 * links can be followed back as well. Joins run against the tables on every call and the methods
 * store no result, so a link shows the rows as they are then, and repeated reads repeat the
 * search. Lengths and positions of shapes, place holders and placements are halved on the way in.
 */
#include "data/db/datas/StockRecords.hpp"

#include "data/db/datas/Setters.hpp"
#include "data/db/tables/ContentTables.hpp"

namespace korvelo::db {

namespace {

// Cuts the text at every comma and keeps each piece as text, with no trimming and no conversion to
// a number. There is always one item more than there are commas: 1,,2 gives three items with an
// empty one in the middle, and an empty text gives one empty item, not an empty list.
std::shared_ptr<rt::List> splitOnComma(const std::string& text) {
    auto out = typedList();
    std::size_t start = 0;
    while (true) {
        // For 10,20 the first pass finds the comma at 2 and takes 10; the second starts at 3,
        // finds none and takes the rest, 20.
        const std::size_t comma = text.find(',', start);
        out->items.emplace_back(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // The test comes after the piece is added, so the text behind the last comma is not lost.
        if (comma == std::string::npos) break;
        // After a trailing comma start equals the text's length. That is still a valid position
        // for find and substr, and it yields a final empty item.
        start = comma + 1;
    }
    return out;
}

}  // namespace

// ---- CharPositionData ---------------------------------------------------------

std::shared_ptr<rt::List> CharPositionData::charZs() const {
    // Splits anew on every call, so changing the returned list does not alter charZPosition. The
    // two X lists below work the same way.
    return splitOnComma(charZPosition);
}
std::shared_ptr<rt::List> CharPositionData::charXNs() const {
    return splitOnComma(charXPositionN);
}
std::shared_ptr<rt::List> CharPositionData::charXPs() const {
    return splitOnComma(charXPositionP);
}

// The three texts are the stored form and the three lists are views computed from them; to change
// a position, set the text.
const RecordType& CharPositionData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<CharPositionData>("CharPositionData", {
        field("charZPosition", &CharPositionData::charZPosition),
        field("charXPositionN", &CharPositionData::charXPositionN),
        field("charXPositionP", &CharPositionData::charXPositionP),
        computed<CharPositionData>("charZs", FieldType::List, &CharPositionData::charZs),
        computed<CharPositionData>("charXNs", FieldType::List, &CharPositionData::charXNs),
        computed<CharPositionData>("charXPs", FieldType::List, &CharPositionData::charXPs),
    });
    // clang-format on
    return t;
}

// ---- container records ------------------------------------------------------------

std::shared_ptr<rt::List> GarmentContainerData::placeHolders() const {
    // The reverse of PlaceHolderData::garmentContainer, through the same containerId. The key is
    // not listed in the schema below, which names only what this record adds.
    return joinAll<PlaceHolders>([&](const PlaceHolderData& p) { return p.containerId == containerId; });
}

const RecordType& GarmentContainerData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<GarmentContainerData>("GarmentContainerData", {
        field("minGarment", &GarmentContainerData::minGarment),
        field("maxGarment", &GarmentContainerData::maxGarment),
        field("placeHolderScale", &GarmentContainerData::placeHolderScale),
        field("charPositionData", &GarmentContainerData::charPositionData),
        computed<GarmentContainerData>("placeHolders", FieldType::List, &GarmentContainerData::placeHolders),
    });
    // clang-format on
    return t;
}

// An empty field list still gives the record a type of its own, with its own name.
const RecordType& DropContainerData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<DropContainerData>("DropContainerData", {});
    return t;
}

const RecordType& QueContainerData::schema() {
    static const RecordType t = RecordType::of<QueContainerData>("QueContainerData", {
        field("charPositionData", &QueContainerData::charPositionData),
    });
    // clang-format on
    return t;
}

const RecordType& DoorContainerData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<DoorContainerData>("DoorContainerData", {});
    return t;
}

// ---- stock rows ---------------------------------------------------------------------

std::shared_ptr<rt::List> GarmentData::garmentInstances() const {
    // The reverse of GarmentInstanceData::garment. The two computed fields lead back to each
    // other, so code that walks computed fields recursively needs a stopping rule.
    return joinAll<GarmentInstances>([&](const GarmentInstanceData& i) { return i.garmentId == garmentId; });
}

// The color and tone fields are stored as given; no join here resolves them to GarmentColorData or
// GarmentToneData rows.
const RecordType& GarmentData::schema() {
    static const RecordType t = RecordType::of<GarmentData>("GarmentData", {
        field("garmentId", &GarmentData::garmentId),
        field("garmentName", &GarmentData::garmentName),
        field("garmentType", &GarmentData::garmentType),
        field("color", &GarmentData::color),
        field("price", &GarmentData::price),
        field("tone", &GarmentData::tone),
        computed<GarmentData>("garmentInstances", FieldType::List, &GarmentData::garmentInstances),
    });
    // clang-format on
    return t;
}

// If several garments share an id, the first match is used, so ids should be unique within the
// table.
std::shared_ptr<GarmentData> GarmentInstanceData::garment() const {
    return joinFirst<Garments>([&](const GarmentData& g) { return g.garmentId == garmentId; });
}
std::shared_ptr<GarmentShapeData> GarmentInstanceData::garmentShape() const {
    return joinFirst<GarmentShapes>([&](const GarmentShapeData& s) { return s.shapeId == shapeId; });
}
// The match is on shapeId alone, so all instances of one shape get the same placements, the same
// rows that the shape itself returns.
std::shared_ptr<rt::List> GarmentInstanceData::disorgPlacements() const {
    return joinAll<DisorgPlacements>([&](const DisorgPlacementData& d) { return d.shapeId == shapeId; });
}

const RecordType& GarmentInstanceData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<GarmentInstanceData>("GarmentInstanceData", {
        field("instanceId", &GarmentInstanceData::instanceId),
        field("garmentAssetFile", &GarmentInstanceData::garmentAssetFile),
        field("garmentId", &GarmentInstanceData::garmentId),
        field("shapeId", &GarmentInstanceData::shapeId),
        computed<GarmentInstanceData>("garment", FieldType::Record, &GarmentInstanceData::garment),
        computed<GarmentInstanceData>("garmentShape", FieldType::Record, &GarmentInstanceData::garmentShape),
        computed<GarmentInstanceData>("disorgPlacements", FieldType::List, &GarmentInstanceData::disorgPlacements),
    });
    // clang-format on
    return t;
}

std::shared_ptr<rt::List> GarmentShapeData::garmentInstances() const {
    return joinAll<GarmentInstances>([&](const GarmentInstanceData& i) { return i.shapeId == shapeId; });
}
// No id links shapes and place holders: a shape fits wherever both growth and placeHolderType are
// equal, so each side can have many partners. PlaceHolderData::garmentShapes tests the same pair
// from the other side, and a change to one condition must be made in both or the two directions
// will disagree.
std::shared_ptr<rt::List> GarmentShapeData::placeHolders() const {
    return joinAll<PlaceHolders>(
        [&](const PlaceHolderData& p) { return p.growth == growth && p.placeHolderType == placeHolderType; });
}
std::shared_ptr<rt::List> GarmentShapeData::disorgPlacements() const {
    return joinAll<DisorgPlacements>([&](const DisorgPlacementData& d) { return d.shapeId == shapeId; });
}

// Pivots and gaps pass through halved, so a given 40 is held as 20. A value read from the member
// is already at scene scale; sending it through the setter again would leave 10.
const RecordType& GarmentShapeData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<GarmentShapeData>("GarmentShapeData", {
        field("shapeId", &GarmentShapeData::shapeId),
        field("shapeName", &GarmentShapeData::shapeName),
        field("pivotX", &GarmentShapeData::pivotX, halved),
        field("pivotY", &GarmentShapeData::pivotY, halved),
        field("gapX", &GarmentShapeData::gapX, halved),
        field("gapY", &GarmentShapeData::gapY, halved),
        field("growth", &GarmentShapeData::growth),
        field("isOrganized", &GarmentShapeData::isOrganized),
        field("placeHolderType", &GarmentShapeData::placeHolderType),
        field("garmentType", &GarmentShapeData::garmentType),
        computed<GarmentShapeData>("garmentInstances", FieldType::List, &GarmentShapeData::garmentInstances),
        computed<GarmentShapeData>("placeHolders", FieldType::List, &GarmentShapeData::placeHolders),
        computed<GarmentShapeData>("disorgPlacements", FieldType::List, &GarmentShapeData::disorgPlacements),
    });
    // clang-format on
    return t;
}

std::shared_ptr<rt::List> PlaceHolderData::garmentShapes() const {
    return joinAll<GarmentShapes>([&](const GarmentShapeData& s) {
        return s.growth == growth && s.placeHolderType == placeHolderType;
    });
}
// Matches on the place holder, whereas the shape's method of the same name matches on the shape. A
// placement with placeHolderId 3 and shapeId 7 is in the list of both, so finding the placements
// of one shape in one place holder takes a further test on the other key.
std::shared_ptr<rt::List> PlaceHolderData::disorgPlacements() const {
    return joinAll<DisorgPlacements>(
        [&](const DisorgPlacementData& d) { return d.placeHolderId == placeHolderId; });
}
// Looks only in the GarmentContainers table, so a containerId that belongs to another kind of
// container is not found.
std::shared_ptr<GarmentContainerData> PlaceHolderData::garmentContainer() const {
    return joinFirst<GarmentContainers>(
        [&](const GarmentContainerData& c) { return c.containerId == containerId; });
}

// Only x, y and growthLength are halved, being lengths. The garment counts, numOfInstance and
// zIndex are not measures of distance and keep the value given.
const RecordType& PlaceHolderData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<PlaceHolderData>("PlaceHolderData", {
        field("placeHolderId", &PlaceHolderData::placeHolderId),
        field("containerId", &PlaceHolderData::containerId),
        field("placeHolderName", &PlaceHolderData::placeHolderName),
        field("minNumGarment", &PlaceHolderData::minNumGarment),
        field("maxNumGarment", &PlaceHolderData::maxNumGarment),
        field("x", &PlaceHolderData::x, halved),
        field("y", &PlaceHolderData::y, halved),
        field("growth", &PlaceHolderData::growth),
        field("growthLength", &PlaceHolderData::growthLength, halved),
        field("placeHolderType", &PlaceHolderData::placeHolderType),
        field("numOfInstance", &PlaceHolderData::numOfInstance),
        field("liveUpdate", &PlaceHolderData::liveUpdate),
        field("zIndex", &PlaceHolderData::zIndex),
        computed<PlaceHolderData>("garmentShapes", FieldType::List, &PlaceHolderData::garmentShapes),
        computed<PlaceHolderData>("disorgPlacements", FieldType::List, &PlaceHolderData::disorgPlacements),
        computed<PlaceHolderData>("garmentContainer", FieldType::Record, &PlaceHolderData::garmentContainer),
    });
    // clang-format on
    return t;
}

// All four coordinates are halved, which keeps them at the same scale as the shape pivots and the
// place holder positions. A new geometric field here needs the same setter, or it would come out
// twice as large as the rest.
const RecordType& DisorgPlacementData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<DisorgPlacementData>("DisorgPlacementData", {
        field("placementId", &DisorgPlacementData::placementId),
        field("placeHolderId", &DisorgPlacementData::placeHolderId),
        field("shapeId", &DisorgPlacementData::shapeId),
        field("posOfPivotX", &DisorgPlacementData::posOfPivotX, halved),
        field("posOfPivotY", &DisorgPlacementData::posOfPivotY, halved),
        field("x", &DisorgPlacementData::x, halved),
        field("y", &DisorgPlacementData::y, halved),
    });
    // clang-format on
    return t;
}

// A plain lookup row of id and name, as is the tone record below; neither has a computed field
// leading back to garments.
const RecordType& GarmentColorData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<GarmentColorData>("GarmentColorData", {
        field("colorId", &GarmentColorData::colorId),
        field("colorName", &GarmentColorData::colorName),
    });
    // clang-format on
    return t;
}

const RecordType& GarmentToneData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<GarmentToneData>("GarmentToneData", {
        field("toneId", &GarmentToneData::toneId),
        field("toneName", &GarmentToneData::toneName),
    });
    // clang-format on
    return t;
}

}  // namespace korvelo::db
