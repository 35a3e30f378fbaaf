/*
 * Ties the published field names of the layout records to their members. A scene holds cells, a
 * cell columns, a column layers, a layer containers and a container assets, each level in a list
 * that names its element record. Each schema is a local static, built on the first call and shared
 * by later ones. Scene, cell, column, layer and container records derive from BaseLayoutData and
 * list just the fields they add, so index and layoutData are described once, in the base.
 */
#include "data/db/datas/LayoutRecords.hpp"

#include "data/db/datas/Setters.hpp"

namespace korvelo::db {

// The x, y and pivot fields are Values without a setter, so an expression such as left+=200 stays
// text and is not worked out here. The gaps are plain numbers stored at the scale given, unlike
// the gapX and gapY of a garment shape, which are halved.
const RecordType& LayoutData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<LayoutData>("LayoutData", {
        field("x", &LayoutData::x),
        field("y", &LayoutData::y),
        field("pivotX", &LayoutData::pivotX),
        field("pivotY", &LayoutData::pivotY),
        field("orgin", &LayoutData::orgin),
        field("layout", &LayoutData::layout),
        field("gapX", &LayoutData::gapX),
        field("gapY", &LayoutData::gapY),
    });
    // clang-format on
    return t;
}

// A new record already owns a default LayoutData, so layoutData is not null unless something sets
// it so. Each record gets its own instance, and changing one placement does not move another.
const RecordType& BaseLayoutData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<BaseLayoutData>("BaseLayoutData", {
        field("index", &BaseLayoutData::index),
        field("layoutData", &BaseLayoutData::layoutData),
    });
    // clang-format on
    return t;
}

// The member is export_ because export is a C++ keyword, while the published name stays "export".
// AssetData does not derive from BaseLayoutData: its index is a separate field of type double, and
// it carries x and y directly instead of a layoutData.
const RecordType& AssetData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<AssetData>("AssetData", {
        field("type", &AssetData::type),
        field("export", &AssetData::export_),
        field("src", &AssetData::src),
        field("assetName", &AssetData::assetName),
        field("x", &AssetData::x),
        field("y", &AssetData::y),
        field("index", &AssetData::index),
        field("flipH", &AssetData::flipH),
        field("flipV", &AssetData::flipV),
        field("fps", &AssetData::fps),
        field("currentFrame", &AssetData::currentFrame),
        field("loop", &AssetData::loop),
        field("isPlaying", &AssetData::isPlaying),
    });
    // clang-format on
    return t;
}

// Here containers is a single text, not a list of records like the field of the same name in
// LayerData.
const RecordType& TeleportData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<TeleportData>("TeleportData", {
        field("sceneId", &TeleportData::sceneId),
        field("cellIndex", &TeleportData::cellIndex),
        field("columnIndex", &TeleportData::columnIndex),
        field("containers", &TeleportData::containers),
    });
    // clang-format on
    return t;
}

// The name "AssetData" must agree with the one given to typedList in the header and with the name
// in that record's own schema, so a rename has to touch all three. The same holds for the other
// list fields below. modelClass is virtual, so a call through this member pointer reaches the
// override of a derived record, and a derived record need not list the field again to report its
// own class name.
const RecordType& ContainerData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<ContainerData>("ContainerData", {
        field("containerName", &ContainerData::containerName),
        field("containerId", &ContainerData::containerId),
        field("containerType", &ContainerData::containerType),
        field("ui", &ContainerData::ui),
        field("uiparams", &ContainerData::uiparams, jsonValue),
        field("passThrough", &ContainerData::passThrough),
        listField("assets", &ContainerData::assets, "AssetData"),
        computed<ContainerData>("modelClass", FieldType::Text, &ContainerData::modelClass),
    });
    // clang-format on
    return t;
}

// Adds one field to those of a container. Unlike layoutData, teleportData starts as null, so a
// reader must check it before following the waypoint.
const RecordType& WaypointData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<WaypointData>("WaypointData", {
        field("teleportData", &WaypointData::teleportData),
    });
    // clang-format on
    return t;
}

// castShadow and cacheShadow differ by two letters but are separate flags with opposite defaults,
// false and true. dropShadow defaults to true here and to false in CellData, so leaving it out
// means different things at the two levels.
const RecordType& LayerData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<LayerData>("LayerData", {
        field("layerName", &LayerData::layerName),
        field("type", &LayerData::type),
        field("castShadow", &LayerData::castShadow),
        field("dropShadow", &LayerData::dropShadow),
        field("zIndex", &LayerData::zIndex),
        field("animIn", &LayerData::animIn),
        field("animOut", &LayerData::animOut),
        field("sceneIn", &LayerData::sceneIn),
        field("sceneOut", &LayerData::sceneOut),
        field("ui", &LayerData::ui),
        field("animGroup", &LayerData::animGroup),
        field("cacheShadow", &LayerData::cacheShadow),
        field("isFloor", &LayerData::isFloor),
        field("isEntrance", &LayerData::isEntrance),
        field("isExit", &LayerData::isExit),
        listField("containers", &LayerData::containers, "ContainerData"),
    });
    // clang-format on
    return t;
}

const RecordType& ColumnData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<ColumnData>("ColumnData", {
        field("columnName", &ColumnData::columnName),
        field("ui", &ColumnData::ui),
        field("width", &ColumnData::width),
        listField("layers", &ColumnData::layers, "LayerData"),
    });
    // clang-format on
    return t;
}

// phiIndex is a field of its own, apart from the index that comes with BaseLayoutData; setting one
// leaves the other as it was.
const RecordType& CellData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<CellData>("CellData", {
        field("cellName", &CellData::cellName),
        field("phiIndex", &CellData::phiIndex),
        field("type", &CellData::type),
        field("ui", &CellData::ui),
        field("castShadow", &CellData::castShadow),
        field("dropShadow", &CellData::dropShadow),
        listField("columns", &CellData::columns, "ColumnData"),
    });
    // clang-format on
    return t;
}

// nightEffect starts as the Boolean false but has no setter to convert what it is given, so
// readers must be ready for other kinds of value.
const RecordType& SceneData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<SceneData>("SceneData", {
        field("sceneId", &SceneData::sceneId),
        field("minZoom", &SceneData::minZoom),
        field("maxZoom", &SceneData::maxZoom),
        field("ui", &SceneData::ui),
        field("background", &SceneData::background),
        field("environmentFX", &SceneData::environmentFX),
        field("nightEffect", &SceneData::nightEffect),
        listField("cells", &SceneData::cells, "CellData"),
    });
    // clang-format on
    return t;
}

// A row carries names and indexes of its own beside pointers to the records. Nothing here keeps
// the two in step, so code that changes one side must update the other. The pointers are null
// until set.
const RecordType& NavPathData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<NavPathData>("NavPathData", {
        field("containerName", &NavPathData::containerName),
        field("sceneId", &NavPathData::sceneId),
        field("cellIndex", &NavPathData::cellIndex),
        field("columnIndex", &NavPathData::columnIndex),
        field("containerType", &NavPathData::containerType),
        field("passThrough", &NavPathData::passThrough),
        field("containerData", &NavPathData::containerData),
        field("layerData", &NavPathData::layerData),
        field("columnData", &NavPathData::columnData),
        field("cellData", &NavPathData::cellData),
        field("sceneData", &NavPathData::sceneData),
    });
    // clang-format on
    return t;
}

// Uses only the row's own texts and numbers, so it works while the record pointers are still null.
// The column comes before the cell: door1 of type Door in column 2, cell 0 gives door1[Door](2,0).
std::string NavPathData::toString() const {
    return containerName + "[" + containerType + "](" + std::to_string(columnIndex) + "," +
           std::to_string(cellIndex) + ")";
}

}  // namespace korvelo::db
