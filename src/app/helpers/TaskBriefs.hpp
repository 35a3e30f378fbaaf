#pragma once
// The data of the two special-task briefs, as the special-task schedule
// hands them to their pop-ups (a record value: `rt::Value(brief)`, read back
// with `recordAs<…>()`). `count`, `energy` and `satisfaction` are the
// level's `stcount`, `steng` and `stsat`.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/db/datas/StockRecords.hpp"
#include "runtime/Value.hpp"

namespace korvelo::app {

/// The relabeling task: the garment whose items get new labels.
class LabelingTaskBrief final : public rt::Record {
public:
    [[nodiscard]] std::string_view typeName() const override { return "LabelingTaskBrief"; }

    /// The task's garment (its `garmentId` and `garmentType` are shown).
    std::shared_ptr<db::GarmentData> garmentData;
    /// Items of the task.
    std::int32_t count = 0;
    /// Energy and satisfaction the completed task gives.
    double energy = 0;
    double satisfaction = 0;
};

/// The transfer task: the garment whose items leave the floor and the garment
/// that takes their place, both of one type.
class TransferTaskBrief final : public rt::Record {
public:
    [[nodiscard]] std::string_view typeName() const override { return "TransferTaskBrief"; }

    std::int32_t garmentIdFrom = 0;
    std::int32_t garmentIdTo = 0;
    /// The type of the garment it starts from, as the garment record gives it.
    std::string garmentType;
    std::int32_t count = 0;
    double energy = 0;
    double satisfaction = 0;
};

}  // namespace korvelo::app
