#pragma once
// The end-of-level rules of the summary: the summary record of the level just
// played, and the level that follows it.
//
// With p the service level, max(0, satisfaction / cumulativeSatisfaction ×
// 100), and q the tidiness, cleanliness / cumulativeCleanliness × 100:
//   stars    0 below the target t (`mcs` for p, `mst` for q), else
//            min(5, 1 + floor((p − t) / ((100 − t) / 5))): reaching the
//            target gives 1, each fifth of the way on to 100 one more
//   bonus    (p − mcs) × 1000 from the target on, else 0
//   task     "-" and 0 without a special task (`st` 0); else "done/stcount"
//            and done / stcount × 1000, plus 5000 once every item is done
//   message  the caption of "Text_EOL_Msg_SpCp" (both targets met, the
//            level passed), "…SpCn" (service only), "…SnCp" (tidiness only)
//            or "…SnPn" (neither)
//   ticks    service met, tidiness met, interaction satisfaction ≥ mcs, and
//            twice: a special task whose items are all done
// `interactionSatisfaction` is 0 when no request was started or its ratio is
// not a number. `nextGame` is left false: it is decided when the summary
// opens, from the next level's row as it stands then (offersNextGame).

#include <memory>
#include <string_view>

#include "app/helpers/GameModel.hpp"
#include "app/helpers/LevelSum.hpp"
#include "data/db/datas/GameRecords.hpp"

namespace korvelo::app {

/// The summary of the level `level` from the model's measures as they stand.
[[nodiscard]] std::shared_ptr<LevelSum> createGameData(const GameModel& model, const db::LevelData& level);

/// The row after the level "levelN": the row at position N mod (number of
/// rows) of `Levels`, so the first after the last. Null for a name without a
/// number or an empty table.
[[nodiscard]] std::shared_ptr<db::LevelData> nextLevelRow(std::string_view levelName);

/// Whether the summary offers `next`: it is open or the level was passed,
/// and it is one of the seven levels (`levelId` below 7). False without a row.
[[nodiscard]] bool offersNextGame(const db::LevelData* next, bool success);

}  // namespace korvelo::app
