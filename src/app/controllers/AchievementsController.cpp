/*
 * Decides which achievement codes a moment of play earns and records them. Each kind of event
 * picks candidate codes from its arguments, and each candidate goes through one gate that looks
 * for an ungained row, logs it and marks it gained. Star totals are computed from the level rows
 * at each call, with this play's stars merged in, so they do not depend on the rows having been
 * updated first.
 */
#include "app/controllers/AchievementsController.hpp"

#include <algorithm>
#include <memory>

#include "app/helpers/GameModel.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/engine/Values.hpp"
#include "data/db/tables/DataBase.hpp"

namespace korvelo::app {

namespace {

/// The table's rows as records of type R, in table order; none when the
/// table is not there.
template <class R>
std::vector<std::shared_ptr<R>> rowsOf(std::string_view table) {
    std::vector<std::shared_ptr<R>> out;
    const db::Table t = db::DataBase::table(table);
    if (!t) return out;
    for (const auto& row : t->rows()->items)
        if (auto r = row.recordAs<R>()) out.push_back(std::move(r));
    return out;
}

// A missing argument becomes not a number, which fails every comparison below, so no star code,
// task or welcome code is tried for it.
double argument(const std::vector<rt::Value>& args, std::size_t i) {
    return i < args.size() ? db::toNumber(args[i]) : db::toNumber(rt::Value::missing());
}

/// "lev-N-complete" for "levelN" with N from 1 to 7, else empty.
std::string levelCode(std::string_view name) {
    // Exactly one digit may follow the prefix, so "level10" and "level8" both give an empty code.
    constexpr std::string_view prefix = "level";
    if (name.size() != prefix.size() + 1 || !name.starts_with(prefix)) return {};
    const char n = name.back();
    if (n < '1' || n > '7') return {};
    return std::string("lev-") + n + "-complete";
}

/// The stored stars of every level row, this level's counting the better of
/// its stored stars and `stars`.
template <class Stored>
double starSum(std::string_view levelName, double stars, Stored stored) {
    double sum = 0;
    for (const auto& level : rowsOf<db::LevelData>("Levels")) {
        const double s = stored(*level);
        // With stored stars 3 and 4, a play of the first level worth 5 gives 5 + 4 = 9. The
        // argument order matters: std::max returns its first argument when the second is not a
        // number, so missing stars leave the stored value.
        sum += level->name == levelName ? std::max(s, stars) : s;
    }
    return sum;
}

}  // namespace

rt::Value AchievementsController::checkAchivement(int kind, const std::vector<rt::Value>& args) {
    // Every code is tried at most once per call, so none is listed twice.
    rt::Value earned = rt::Value::list();
    const auto tryCode = [&earned](const std::string& code) {
        if (!code.empty() && earnAchievement(code)) earned.asList()->items.emplace_back(code);
    };
    switch (kind) {
        case LEVEL_END: {
            // The size check also covers the read of args[0] below.
            const bool success = args.size() >= 2 && args[1].isBool() && args[1].asBool();
            if (!success) break;
            const std::string name = args[0].isText() ? args[0].asText() : std::string();
            const double s = argument(args, 2);
            tryCode(levelCode(name));
            // Only the highest level reached is tried: with 5 stars and "sat-levelstar-5" already
            // gained, the lower codes are not tried instead.
            if (s >= 5)
                tryCode("sat-levelstar-5");
            else if (s >= 4)
                tryCode("sat-levelstar-4");
            else if (s >= 3)
                tryCode("sat-levelstar-3");
            const double total = getTotalStatisfactionStar(name, s);
            // Separate tests rather than a chain, so a total of 27 tries 25, 20 and 15, and a jump
            // past several thresholds earns each one still open.
            for (int threshold : {35, 30, 25, 20, 15})
                if (total >= threshold) tryCode("sat-cumulative-" + std::to_string(threshold));
            if (total >= 35 && getTotalCleanlinessStar(name, argument(args, 3)) >= 35)
                tryCode("fullstars");
            break;
        }
        case SPECIAL_TASK: {
            const double task = argument(args, 0);
            if (task == db::LevelData::SPECIAL_TASK_LABELING)
                tryCode("task-label");
            else if (task == db::LevelData::SPECIAL_TASK_TRANSFER)
                tryCode("task-transfer");
            break;
        }
        case WELCOME: {
            const double t = argument(args, 0);
            // Up to 6 seconds gives the first code, above 6 and up to 10 the second, and anything
            // longer none.
            if (t - 3 <= 3)
                tryCode("wlcm-3sec");
            else if (t - 3 <= 7)
                tryCode("wlcm-7sec");
            break;
        }
        default:
            break;
    }
    return earned.asList()->items.empty() ? rt::Value(false) : earned;
}

// Gained rows are passed over, so a code with two rows can be earned twice, in separate calls.
// Marking the row is what stops the next call from earning it again.
bool AchievementsController::earnAchievement(std::string_view code) {
    for (const auto& row : rowsOf<db::AchievementData>("Achievements")) {
        if (row->code != code || row->gained) continue;
        GameModel::instance()->newAchievementEntry(row->achievementId);
        row->gained = true;
        return true;
    }
    return false;
}

double AchievementsController::getTotalStatisfactionStar(std::string_view levelName, double stars) {
    return starSum(levelName, stars, [](const db::LevelData& l) { return l.satisfactionStar; });
}

double AchievementsController::getTotalCleanlinessStar(std::string_view levelName, double stars) {
    return starSum(levelName, stars, [](const db::LevelData& l) { return l.cleanlinessStar; });
}

}  // namespace korvelo::app
