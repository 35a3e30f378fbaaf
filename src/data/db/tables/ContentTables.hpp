#pragma once
// The 21 content tables, each a ContentTable of its record type, and the
// scans the records' join getters run over them.

#include <memory>
#include <string>

#include "data/db/datas/GameRecords.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/datas/LayoutRecords.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "data/db/tables/ContentTable.hpp"

namespace korvelo::db {

using DisorgPlacements = ContentTable<DisorgPlacementData, TableName("DisorgPlacements")>;
using GarmentColors = ContentTable<GarmentColorData, TableName("GarmentColors")>;
using GarmentContainers = ContentTable<GarmentContainerData, TableName("GarmentContainers")>;
using GarmentInstances = ContentTable<GarmentInstanceData, TableName("GarmentInstances")>;
using GarmentShapes = ContentTable<GarmentShapeData, TableName("GarmentShapes")>;
using GarmentTones = ContentTable<GarmentToneData, TableName("GarmentTones")>;
using PlaceHolders = ContentTable<PlaceHolderData, TableName("PlaceHolders")>;
using Garments = ContentTable<GarmentData, TableName("Garments")>;
using Levels = ContentTable<LevelData, TableName("Levels")>;
using Interactions = ContentTable<InteractionData, TableName("Interactions")>;
using InteractionSteps = ContentTable<InteractionStepData, TableName("InteractionSteps")>;
using StepOptions = ContentTable<StepOptionData, TableName("StepOptions")>;
using OptionCriterias = ContentTable<OptionCriteriaData, TableName("OptionCriterias")>;
using ManagerWarnings = ContentTable<ManagerWarningData, TableName("ManagerWarnings")>;
using Emotions = ContentTable<EmotionData, TableName("Emotions")>;
using Procedures = ContentTable<ProcedureData, TableName("Procedures")>;
using ProcActions = ContentTable<ProcActionData, TableName("ProcActions")>;
using ProcSteps = ContentTable<ProcStepData, TableName("ProcSteps")>;
using Achievements = ContentTable<AchievementData, TableName("Achievements")>;
using QueContainers = ContentTable<QueContainerData, TableName("QueContainers")>;
using Language = ContentTable<LanguageData, TableName("Language")>;

/// Every row of content table T for which `match` holds, in table order, in
/// a new list typed to T's record type. Scanned at every call.
template <class T, class Match>
std::shared_ptr<rt::List> joinAll(Match match) {
    using Rec = typename T::Record;
    auto out = typedList(Rec::schema().name());
    for (const auto& row : Joins::table<T>()->rows()->items)
        if (match(static_cast<const Rec&>(*row.asRecord()))) out->items.push_back(row);
    return out;
}

/// The first row of content table T for which `match` holds, or null.
template <class T, class Match>
std::shared_ptr<typename T::Record> joinFirst(Match match) {
    using Rec = typename T::Record;
    for (const auto& row : Joins::table<T>()->rows()->items)
        if (match(static_cast<const Rec&>(*row.asRecord())))
            return std::static_pointer_cast<Rec>(row.asRecord());
    return nullptr;
}

}  // namespace korvelo::db
