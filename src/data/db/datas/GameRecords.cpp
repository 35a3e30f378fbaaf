/*
 * Describes the game's content records to the data layer: each schema() pairs field-name strings
 * with the members that hold the values, and two routes turn a key into a Language caption. Each
 * schema is a function-local static, built on the first call and returned by reference to the same
 * object from then on. Because the field names are plain strings, renaming a member does not
 * rename its field. Caption lookups answer with empty text when the table or the row is missing.
 */
#include "data/db/datas/GameRecords.hpp"

#include "data/db/datas/Setters.hpp"
#include "data/db/engine/Values.hpp"
#include "data/db/tables/ContentTables.hpp"

namespace korvelo::db {

// The Language table is fetched once per record, at construction, and specialTask() works with
// that handle; captionOf() asks for the table at each call instead.
LevelData::LevelData() : language_(Joins::table<Language>()) {}

std::string LevelData::specialTask() const {
    // An unset st reads as task 0, so such a level still gets the Capt_SpecialTask0 caption. The
    // comparisons below are exact: 2 picks Capt_SpecialTask2, while 3, 1.5 or NaN match none and
    // leave key null.
    const double task = st.isNullish() ? 0.0 : toNumber(st);
    const char* key = task == 0   ? "Capt_SpecialTask0"
                      : task == 1 ? "Capt_SpecialTask1"
                      : task == 2 ? "Capt_SpecialTask2"
                                  : nullptr;
    // Has to come before the lookup, which dereferences the table and builds its search value from
    // key.
    if (!key || !language_) return "";
    const Value row = language_->findBy(Value::object({{"name", key}}));
    if (auto caption = row.recordAs<LanguageData>()) return caption->caption;
    return "";
}

// specialTask is registered through its getter, beside the raw st it is derived from, so it has no
// member of its own. A new member needs an entry in this list to become part of the schema.
const RecordType& LevelData::schema() {
    using L = LevelData;
    // clang-format off
    static const RecordType t = RecordType::of<LevelData>("LevelData", {
        field("title", &L::title),
        field("cleanliness", &L::cleanliness),
        field("satisfaction", &L::satisfaction),
        field("cleanlinessStar", &L::cleanlinessStar),
        field("satisfactionStar", &L::satisfactionStar),
        field("score", &L::score),
        field("locked", &L::locked),
        field("levelId", &L::levelId),
        field("name", &L::name),
        field("ld", &L::ld),
        field("ccao", &L::ccao),
        field("cefao", &L::cefao),
        field("f", &L::f),
        field("ecc", &L::ecc),
        field("ltmn", &L::ltmn),
        field("ltmx", &L::ltmx),
        field("mcs", &L::mcs),
        field("mst", &L::mst),
        field("wtcs", &L::wtcs),
        field("wtst", &L::wtst),
        field("lfcs", &L::lfcs),
        field("lfst", &L::lfst),
        field("idmn", &L::idmn),
        field("idmx", &L::idmx),
        field("ismmn", &L::ismmn),
        field("ismmx", &L::ismmx),
        field("st", &L::st),
        field("stamn", &L::stamn),
        field("stamx", &L::stamx),
        field("stcount", &L::stcount),
        field("steng", &L::steng),
        field("stsat", &L::stsat),
        field("stcumsat", &L::stcumsat),
        field("madg", &L::madg),
        field("slp", &L::slp),
        field("slc", &L::slc),
        field("ceslm", &L::ceslm),
        field("slcounter", &L::slcounter),
        field("levelLayouts", &L::levelLayouts),
        field("cabinLayouts", &L::cabinLayouts),
        field("music", &L::music),
        field("hbed", &L::hbed),
        field("ir", &L::ir),
        field("rummagingDelay", &L::rummagingDelay),
        field("cabinDelay", &L::cabinDelay),
        field("makeamess", &L::makeamess),
        field("pickitem", &L::pickitem),
        field("makedecision", &L::makedecision),
        computed<L>("specialTask", FieldType::Text, &L::specialTask),
    });
    // clang-format on
    return t;
}

// Returns a copy, so the text does not depend on the row staying alive. A missing table, a missing
// row and an empty caption all give the same empty string, so a caller cannot tell them apart.
std::string LanguageData::captionOf(std::string_view key) {
    const Table language = Joins::table<Language>();
    if (!language) return {};
    const auto row = language->findBy(Value::object({{"name", key}})).recordAs<LanguageData>();
    return row ? row->caption : std::string();
}

// The caption lookups pass "name" to findBy as the field to match, so that string and the one
// registered here have to stay the same.
const RecordType& LanguageData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<LanguageData>("LanguageData", {
        field("name", &LanguageData::name),
        field("caption", &LanguageData::caption),
    });
    // clang-format on
    return t;
}

// effects is the one field here registered with jsonValue besides its member. The spelling
// waringID is the field's actual name, in the string and the member alike, so a change to it has
// to reach each place that uses it.
const RecordType& ManagerWarningData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<ManagerWarningData>("ManagerWarningData", {
        field("waringID", &ManagerWarningData::waringID),
        field("name", &ManagerWarningData::name),
        field("visual", &ManagerWarningData::visual),
        field("caption", &ManagerWarningData::caption),
        field("effects", &ManagerWarningData::effects, jsonValue),
    });
    // clang-format on
    return t;
}

const RecordType& AchievementData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<AchievementData>("AchievementData", {
        field("achievementId", &AchievementData::achievementId),
        field("code", &AchievementData::code),
        field("title", &AchievementData::title),
        field("description", &AchievementData::description),
        field("criteria", &AchievementData::criteria),
        field("gained", &AchievementData::gained),
        field("active", &AchievementData::active),
    });
    // clang-format on
    return t;
}

const RecordType& EmotionData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<EmotionData>("EmotionData", {
        field("emotionId", &EmotionData::emotionId),
        field("name", &EmotionData::name),
        field("aiLips", &EmotionData::aiLips),
        field("aiEyes", &EmotionData::aiEyes),
        field("aiEyeBrows", &EmotionData::aiEyeBrows),
        field("aiEyeBalls", &EmotionData::aiEyeBalls),
    });
    // clang-format on
    return t;
}

const RecordType& ProcedureData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<ProcedureData>("ProcedureData", {
        field("procedureId", &ProcedureData::procedureId),
        field("title", &ProcedureData::title),
        field("description", &ProcedureData::description),
        field("name", &ProcedureData::name),
    });
    // clang-format on
    return t;
}

const RecordType& ProcActionData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<ProcActionData>("ProcActionData", {
        field("actionID", &ProcActionData::actionID),
        field("actionDesc", &ProcActionData::actionDesc),
    });
    // clang-format on
    return t;
}

// A step shares the field name procedureId with ProcedureData, but its action key is spelt
// actionId while ProcActionData has actionID; code that pairs the two by name must use each
// record's own spelling.
const RecordType& ProcStepData::schema() {
    // clang-format off
    static const RecordType t = RecordType::of<ProcStepData>("ProcStepData", {
        field("stepID", &ProcStepData::stepID),
        field("procedureId", &ProcStepData::procedureId),
        field("actionOrder", &ProcStepData::actionOrder),
        field("actionId", &ProcStepData::actionId),
    });
    // clang-format on
    return t;
}

}  // namespace korvelo::db
