#pragma once
// Level parameters, interface captions, store-manager messages,
// achievements, customer face states and store procedures.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "data/db/engine/DBTableScheme.hpp"
#include "data/db/engine/Record.hpp"
#include "runtime/Value.hpp"

namespace korvelo::db {

/// One level (one shift).
class LevelData : public RecordOf<LevelData> {
  public:
    static constexpr int SPECIAL_TASK_LABELING = 1;
    static constexpr int SPECIAL_TASK_TRANSFER = 2;

    /// Takes the Language table now: it exists, still empty, from
    /// registration on, and its captions arrive after the levels.
    LevelData();

    static constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
    std::string title;
    double cleanliness = kUnset;
    double satisfaction = kUnset;
    std::int32_t cleanlinessStar = 0;
    std::int32_t satisfactionStar = 0;
    std::int32_t score = 0;
    bool locked = false;
    std::int32_t levelId = 0;
    std::string name;
    double ld = kUnset;
    std::int32_t ccao = 0;
    double cefao = kUnset;
    double f = kUnset;
    double ecc = kUnset;
    double ltmn = kUnset;
    double ltmx = kUnset;
    double mcs = kUnset;
    double mst = kUnset;
    double wtcs = kUnset;
    double wtst = kUnset;
    double lfcs = kUnset;
    double lfst = kUnset;
    double idmn = kUnset;
    double idmx = kUnset;
    double ismmn = kUnset;
    double ismmx = kUnset;
    Value st;  // any value: the file's text, read as a number by its readers
    std::int32_t stamn = 0;
    std::int32_t stamx = 0;
    std::int32_t stcount = 0;
    double steng = kUnset;
    double stsat = kUnset;
    double stcumsat = kUnset;
    std::int32_t madg = 0;
    std::int32_t slp = 0;
    std::int32_t slc = 0;
    double ceslm = kUnset;
    std::int32_t slcounter = 0;
    std::string levelLayouts;
    std::string cabinLayouts;
    std::string music;
    double hbed = kUnset;
    double ir = kUnset;
    double rummagingDelay = kUnset;
    double cabinDelay = kUnset;
    double makeamess = kUnset;
    double pickitem = kUnset;
    double makedecision = kUnset;

    /// The caption of the level's special task: "Capt_SpecialTask0" for st 0
    /// (or none), 1 and 2 for theirs, the empty text otherwise.
    [[nodiscard]] std::string specialTask() const;
    static const RecordType& schema();

  private:
    Table language_;
};

/// One interface caption, stored as written ("\n" stays two characters).
class LanguageData : public RecordOf<LanguageData> {
  public:
    std::string name;
    std::string caption;
    /// The caption of the `Language` row named `key`, or the empty text when
    /// the table has no such row.
    [[nodiscard]] static std::string captionOf(std::string_view key);
    static const RecordType& schema();
};

class ManagerWarningData : public RecordOf<ManagerWarningData> {
  public:
    std::int32_t waringID = 0;
    std::string name;
    std::string visual;
    std::string caption;
    Value effects;  // JSON, none until set
    static const RecordType& schema();
};

class AchievementData : public RecordOf<AchievementData> {
  public:
    std::int32_t achievementId = 0;
    std::string code;
    std::string title;
    std::string description;
    std::string criteria;
    bool gained = false;
    bool active = false;
    static const RecordType& schema();
};

/// A customer's face state; a blank one is the neutral face.
class EmotionData : public RecordOf<EmotionData> {
  public:
    std::int32_t emotionId = 1;
    std::string name = "Neutral";
    std::string aiLips = "Neutral";
    std::string aiEyes = "Neutral";
    std::string aiEyeBrows = "Neutral";
    std::string aiEyeBalls = "Neutral";
    static const RecordType& schema();
};

class ProcedureData : public RecordOf<ProcedureData> {
  public:
    std::int32_t procedureId = 0;
    std::string title;
    std::string description;
    std::string name;
    static const RecordType& schema();
};

class ProcActionData : public RecordOf<ProcActionData> {
  public:
    std::int32_t actionID = 0;
    std::string actionDesc;
    static const RecordType& schema();
};

class ProcStepData : public RecordOf<ProcStepData> {
  public:
    std::int32_t stepID = 0;
    std::int32_t procedureId = 0;
    std::int32_t actionOrder = 0;
    std::int32_t actionId = 0;
    static const RecordType& schema();
};

}  // namespace korvelo::db
