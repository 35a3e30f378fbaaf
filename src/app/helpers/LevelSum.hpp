#pragma once
// The end-of-level summary that the summary pop-up shows: built once when
// the level clock completes (createGameData) and handed to the pop-up as its
// data (a record value: `rt::Value(sum)`, read back with
// `recordAs<LevelSum>()`). Percentages are 0..100; unset fields keep their
// type's empty value.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "runtime/Value.hpp"

namespace korvelo::app {

class LevelSum final : public rt::Record {
public:
    [[nodiscard]] std::string_view typeName() const override { return "LevelSum"; }

    /// Service-level stars, 0..5.
    std::int32_t satisfactionStar = 0;
    /// Tidiness stars, 0..5.
    std::int32_t cleanlinessStar = 0;
    /// Tidiness in percent.
    double storeCleanlines = 0;
    /// Service level in percent, at least 0.
    double customerSatisfaction = 0;
    double score = 0;
    /// Customer requests started in the level.
    std::int32_t customerCount = 0;
    /// The service level of the answers given in interactions, in percent.
    double interactionSatisfaction = 0;
    double satisfactionBonus = 0;
    /// The day's name.
    std::string title;
    /// The caption of the level's special task.
    std::string specialTask;
    /// "done/count", or "-" without a special task.
    std::string specialTaskSummary;
    double specialTaskBonus = 0;
    /// Both targets met.
    bool success = false;
    /// Whether the summary offers the next level (set when it opens).
    bool nextGame = false;
    /// The store manager's closing message.
    std::string message;
    /// satisfactionBonus + score + specialTaskBonus.
    double scoreSum = 0;
    /// Service target met.
    bool tick1 = false;
    /// Tidiness target met.
    bool tick2 = false;
    /// Interaction satisfaction at or above the service target.
    bool tick3 = false;
    /// Every special-task item done.
    bool tick4 = false;
    /// The same as tick4.
    bool tick5 = false;

    /// The level's stored score as it stood when the level began, which the
    /// summary's record badge compares `scoreSum` with: the level list that
    /// a save answer fetches may already hold this very result by the time
    /// the summary opens. Not a number when nobody took it; the summary then
    /// reads the running level's stored score as it stands.
    double storedScore = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace korvelo::app
