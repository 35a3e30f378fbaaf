/*
 * Lists the content tables and the record types and hands them to DataBase. registerContentTypes
 * has to run before DataBase::initTables, which checks root names against the registered tables,
 * while the reader looks up element types among the registered records. emptyContentTables works
 * from the table list directly and leaves the registry alone.
 */
#include "data/db/tables/Registration.hpp"

#include "data/db/tables/ContentTables.hpp"
#include "data/db/tables/DataBase.hpp"

namespace korvelo::db {

std::vector<TableType> contentTableTypes() {
    return {
        DisorgPlacements::tableType(), GarmentColors::tableType(),    GarmentContainers::tableType(),
        GarmentInstances::tableType(), GarmentShapes::tableType(),    GarmentTones::tableType(),
        PlaceHolders::tableType(),     Garments::tableType(),         Levels::tableType(),
        Interactions::tableType(),     InteractionSteps::tableType(), StepOptions::tableType(),
        OptionCriterias::tableType(),  ManagerWarnings::tableType(),  Emotions::tableType(),
        Procedures::tableType(),       ProcActions::tableType(),      ProcSteps::tableType(),
        Achievements::tableType(),     QueContainers::tableType(),    Language::tableType(),
    };
}

// Holds the record type of each of the 21 tables and 12 more, such as CellData and WaypointData,
// that have no table of their own. Order does not matter here, since lookups go by name; in the
// table list it sets the order of DataBase::tableNames.
std::vector<const RecordType*> contentRecordTypes() {
    return {
        &DisorgPlacementData::schema(),
        &GarmentColorData::schema(),
        &GarmentContainerData::schema(),
        &GarmentData::schema(),
        &GarmentInstanceData::schema(),
        &GarmentShapeData::schema(),
        &GarmentToneData::schema(),
        &PlaceHolderData::schema(),
        &AssetData::schema(),
        &CellData::schema(),
        &ColumnData::schema(),
        &ContainerData::schema(),
        &LayerData::schema(),
        &SceneData::schema(),
        &LayoutData::schema(),
        &CharPositionData::schema(),
        &LevelData::schema(),
        &InteractionData::schema(),
        &InteractionStepData::schema(),
        &StepOptionData::schema(),
        &OptionCriteriaData::schema(),
        &WaypointData::schema(),
        &TeleportData::schema(),
        &DropContainerData::schema(),
        &DoorContainerData::schema(),
        &ManagerWarningData::schema(),
        &EmotionData::schema(),
        &ProcedureData::schema(),
        &ProcActionData::schema(),
        &ProcStepData::schema(),
        &AchievementData::schema(),
        &QueContainerData::schema(),
        &LanguageData::schema(),
    };
}

void registerContentTypes() {
    DataBase::registerTableClasses(contentTableTypes());
    DataBase::registerDataClasses(contentRecordTypes());
}

void emptyContentTables() {
    // The instances are reached through their types and not through the registry, so this also
    // works before registration and after a reset; a table not yet used is created on the way.
    for (const auto& t : contentTableTypes()) t.table(dorvu_db{})->empty();
}

}  // namespace korvelo::db
