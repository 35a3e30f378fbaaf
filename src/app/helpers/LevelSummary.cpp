/*
 * Works out the result of a finished level and which level comes after it. `createGameData`
 * reduces the measures to two percentages, service and tidiness, and derives stars, bonus, success
 * and message from comparing them with the level's targets. It leaves the model unchanged, so it
 * must run before a reset clears the measures. The other two functions find the following row and
 * decide whether to offer it.
 */
#include "app/helpers/LevelSummary.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "data/db/engine/Values.hpp"
#include "data/db/tables/DataBase.hpp"

namespace korvelo::app {

namespace {

/// Stars for `percent` against `target`: 1 at the target, one more for each
/// fifth of the way from the target to 100, at most 5.
std::int32_t stars(double percent, double target) {
    // Written as a negated comparison so that a percentage that is not a number also earns no
    // stars. For 80 against a target of 60, each fifth is 8 wide, 20 / 8 rounds down to 2, and the
    // result is 3 stars. At 100 the formula reaches 6, which the cap brings to 5.
    if (!(percent >= target)) return 0;
    // With the target at 100 the band is empty and 100 % still gives 5:
    // std::min keeps its first argument when the other is not a number.
    return db::toInt32(std::min(5.0, 1 + std::floor((percent - target) / ((100 - target) / 5))));
}

}  // namespace

std::shared_ptr<LevelSum> createGameData(const GameModel& model, const db::LevelData& level) {
    auto sum = std::make_shared<LevelSum>();
    // With both sums still 0 the ratio is not a number; `std::max` then keeps its first argument,
    // so the service level is 0.
    const double p = std::max(0.0, model.satisfaction() / model.cumulativeSatisfaction() * 100);
    const double q = model.cleanliness() / model.cumulativeCleanliness() * 100;
    const bool serviceMet = p >= level.mcs;
    const bool tidinessMet = q >= level.mst;

    sum->customerSatisfaction = p;
    sum->satisfactionStar = stars(p, level.mcs);
    // Each percentage point above the target is worth 1000: 80 against 70 gives 10000.
    sum->satisfactionBonus = serviceMet ? (p - level.mcs) * 1000 : 0;
    sum->storeCleanlines = q;
    sum->cleanlinessStar = stars(q, level.mst);
    sum->score = model.score();
    sum->customerCount = db::toInt32(model.interactionCount());
    if (model.interactionCount() != 0) {
        const double ratio = model.interactionSat() / model.interactionCumulativeSat() * 100;
        sum->interactionSatisfaction = std::isnan(ratio) ? 0 : std::max(0.0, ratio);
    }
    sum->title = level.title;
    sum->specialTask = level.specialTask();

    const bool hasTask = !level.st.isNullish() && db::toNumber(level.st) != 0;
    // `stCount` holds the items still left. It is 0 without a task as well, so `hasTask` has to be
    // part of the test.
    const bool taskDone = hasTask && model.stCount() == 0;
    if (hasTask) {
        const double done = level.stcount - model.stCount();
        sum->specialTaskSummary = rt::numberToText(done) + "/" + std::to_string(level.stcount);
        // With 4 items and 1 left, done is 3: the text reads "3/4" and the bonus is 750. With none
        // left it is 1000 + 5000 = 6000.
        sum->specialTaskBonus = done / level.stcount * 1000 + (taskDone ? 5000 : 0);
    } else {
        sum->specialTaskSummary = std::string(1, '-');
    }

    sum->success = serviceMet && tidinessMet;
    sum->message = db::LanguageData::captionOf(serviceMet && tidinessMet ? "Text_EOL_Msg_SpCp"
                                               : serviceMet              ? "Text_EOL_Msg_SpCn"
                                               : tidinessMet             ? "Text_EOL_Msg_SnCp"
                                                                         : "Text_EOL_Msg_SnPn");
    sum->scoreSum = sum->satisfactionBonus + sum->score + sum->specialTaskBonus;
    sum->tick1 = serviceMet;
    sum->tick2 = tidinessMet;
    // Uses the service target, but on the answers given in interactions alone.
    sum->tick3 = sum->interactionSatisfaction >= level.mcs;
    sum->tick4 = taskDone;
    sum->tick5 = taskDone;
    return sum;
}

std::shared_ptr<db::LevelData> nextLevelRow(std::string_view levelName) {
    constexpr std::string_view prefix = "level";
    // The bare word "level" is refused here, as there are no digits to read.
    if (!levelName.starts_with(prefix) || levelName.size() == prefix.size()) return nullptr;
    const std::string_view digits = levelName.substr(prefix.size());
    unsigned long n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The whole rest of the name must be a number that fits: "level3b" stops early and an
    // oversized number reports an error, and both give null.
    if (error != std::errc() || end != digits.data() + digits.size()) return nullptr;
    const db::Table levels = db::DataBase::table("Levels");
    // Also keeps the modulo below from dividing by zero.
    if (!levels || levels->length() == 0) return nullptr;
    // Names count from 1 and rows from 0, so N is already the index of the following row: "level3"
    // gives index 3, the fourth row. With seven rows "level7" gives index 0.
    return levels->rows()->items.at(n % levels->length()).recordAs<db::LevelData>();
}

bool offersNextGame(const db::LevelData* next, bool success) {
    // The null test comes first because the other terms dereference `next`. An unlocked level is
    // offered even after a failure, a locked one only after success.
    return next && (!next->locked || success) && next->levelId < 7;
}

}  // namespace korvelo::app
