#pragma once
// The records of the layout files: a scene of depth planes (cells) split into
// columns, each a stack of layers holding containers with their pictures;
// the placement of every view; the waypoints between scenes; and the row of
// the navigation table "containers".

#include <memory>
#include <string>

#include "data/db/engine/Record.hpp"
#include "data/db/engine/TypedList.hpp"
#include "runtime/Value.hpp"

namespace korvelo::db {

/// Placement of one view: anchor expressions ("left+=200", "bottom-=150" or
/// a number) kept as given; the scene framework evaluates them.
class LayoutData : public RecordOf<LayoutData> {
  public:
    Value x = "0";
    Value y = "0";
    Value pivotX = "left";
    Value pivotY = "top";
    std::int32_t orgin = 0;
    std::string layout;
    double gapX = 0;
    double gapY = 0;
    static const RecordType& schema();
};

/// Common part of the scene, cell, column, layer and container records.
class BaseLayoutData : public RecordOf<BaseLayoutData> {
  public:
    std::int32_t index = 0;
    std::shared_ptr<LayoutData> layoutData = std::make_shared<LayoutData>();
    static const RecordType& schema();
};

/// One picture of a container.
class AssetData : public RecordOf<AssetData> {
  public:
    std::string type;
    std::int32_t export_ = 0;  // "export"
    std::string src;
    std::string assetName;
    double x = 0;
    double y = 0;
    double index = 0;
    bool flipH = false;
    bool flipV = false;
    double fps = 24;
    std::int32_t currentFrame = 1;
    bool loop = true;
    bool isPlaying = false;
    static const RecordType& schema();
};

/// Where a waypoint leads.
class TeleportData : public RecordOf<TeleportData> {
  public:
    std::string sceneId;
    std::int32_t cellIndex = 0;
    std::int32_t columnIndex = 0;
    std::string containers;
    static const RecordType& schema();
};

/// A named place in a layer.
class ContainerData : public RecordOf<ContainerData, BaseLayoutData> {
  public:
    std::string containerName;
    double containerId = 0;
    std::string containerType;
    std::string ui;
    Value uiparams;  // JSON value, none until set
    std::string passThrough;
    std::shared_ptr<rt::List> assets = typedList("AssetData");
    /// The name of the model class the scene builder constructs for this
    /// record; the factories themselves live in ModelClasses.
    [[nodiscard]] virtual std::string modelClass() const { return "BaseContainer"; }
    static const RecordType& schema();
};

/// A container that moves a character to another scene.
class WaypointData : public RecordOf<WaypointData, ContainerData> {
  public:
    std::shared_ptr<TeleportData> teleportData;
    static const RecordType& schema();
};

class LayerData : public RecordOf<LayerData, BaseLayoutData> {
  public:
    std::string layerName;
    std::string type;
    bool castShadow = false;
    bool dropShadow = true;
    double zIndex = 0;
    std::string animIn;
    std::string animOut;
    std::string sceneIn;
    std::string sceneOut;
    std::string ui;
    double animGroup = 0;
    bool cacheShadow = true;
    bool isFloor = false;
    bool isEntrance = false;
    bool isExit = false;
    std::shared_ptr<rt::List> containers = typedList("ContainerData");
    static const RecordType& schema();
};

class ColumnData : public RecordOf<ColumnData, BaseLayoutData> {
  public:
    std::string columnName;
    std::string ui;
    double width = 0;
    std::shared_ptr<rt::List> layers = typedList("LayerData");
    static const RecordType& schema();
};

class CellData : public RecordOf<CellData, BaseLayoutData> {
  public:
    std::string cellName;
    std::int32_t phiIndex = 0;
    std::string type;
    std::string ui;
    bool castShadow = false;
    bool dropShadow = false;
    std::shared_ptr<rt::List> columns = typedList("ColumnData");
    static const RecordType& schema();
};

/// The root of a layout file.
class SceneData : public RecordOf<SceneData, BaseLayoutData> {
  public:
    std::string sceneId;
    std::int32_t minZoom = 0;
    std::int32_t maxZoom = 0;
    std::string ui;
    std::string background;
    std::string environmentFX;
    Value nightEffect = false;  // any value; a Boolean until set
    std::shared_ptr<rt::List> cells = typedList("CellData");
    static const RecordType& schema();
};

/// One row of the navigation table "containers".
class NavPathData : public RecordOf<NavPathData> {
  public:
    std::string containerName;
    std::string sceneId;
    std::int32_t cellIndex = 0;
    std::int32_t columnIndex = 0;
    std::string containerType;
    std::string passThrough;
    std::shared_ptr<ContainerData> containerData;
    std::shared_ptr<LayerData> layerData;
    std::shared_ptr<ColumnData> columnData;
    std::shared_ptr<CellData> cellData;
    std::shared_ptr<SceneData> sceneData;
    /// containerName[containerType](columnIndex,cellIndex), for traces.
    [[nodiscard]] std::string toString() const;
    static const RecordType& schema();
};

}  // namespace korvelo::db
