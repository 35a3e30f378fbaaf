#pragma once
// The end-of-level summary on the symbol McModalEOL. The results panel
// `mcResults` (stars, percentages and ticks of service and tidiness, the
// manager's closing message) and eight score rows stand in one column; the
// record badge `mcNewRecord` shows over the card when the level was passed
// with a better total; three buttons report the player's choice as
// "triggered" actions.
//
// Data: the level's `LevelSum` (a record value). Whole numbers show their
// whole part, cut toward zero; the two percentages are rounded, halves up.
// A level without a special task (its caption is that of
// "Capt_SpecialTask0", or empty) hides the task's summary and bonus rows and
// spreads the other rows out. "NEXT_LEVEL" is disabled exactly when the
// summary does not offer the next level (`nextGame`).
//
// The level flow never plays its out-transition: each action leads it to
// destroy every pop-up at once.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "kit/ui/controlers/GroupControl.hpp"
#include "screens/views/gui/modals/BaseModal.hpp"

namespace korvelo::screens {

class ModalEOL : public BaseModal {
public:
    static constexpr const char* SYMBOL = "McModalEOL";
    static constexpr const char* ACTION_BACK_TO_MENU = "BACK_TO_MENU";
    static constexpr const char* ACTION_REPLAY = "REPLAY";
    static constexpr const char* ACTION_NEXT_LEVEL = "NEXT_LEVEL";
    /// Where the column of rows stands, and its gaps with and without a task.
    static constexpr double COLUMN_X = 35;
    static constexpr double COLUMN_Y_TASK = 70;
    static constexpr double COLUMN_Y_NO_TASK = 85;
    static constexpr double GAP_TASK = 1;
    static constexpr double GAP_NO_TASK = 7;

    /// What the summary shows, as the data setter takes it from the LevelSum.
    struct Shown {
        std::string title;
        std::int32_t satisfactionStar = 0;
        std::int32_t cleanlinessStar = 0;
        double satisfactionPercent = 0;
        double cleanlinessPercent = 0;
        std::string message;
        double scoreEarned = 0;
        double satisfactionBonus = 0;
        double customerCount = 0;
        double avgSatisfaction = 0;
        std::string specialTask;
        std::string specialTaskSummary;
        double specialTaskBonus = 0;
        double scoreSum = 0;
        bool success = false;
        bool nextGame = false;
        bool tick1 = true, tick2 = true, tick3 = true, tick4 = true, tick5 = true;
        /// The score the record badge compares `scoreSum` with; not a number
        /// reads the running level's stored score.
        double storedScore = std::numeric_limits<double>::quiet_NaN();
    };

    ModalEOL() : BaseModal(Pattern{}) {}

    /// Takes a LevelSum: every display value, the ticks, success and
    /// nextGame, then the next-level button's state, then a refresh.
    /// Anything else is ignored.
    void setData(rt::Value data) override;

    [[nodiscard]] const Shown& shown() const { return shown_; }
    /// Whether the record badge shows: a passed level whose total beats the
    /// stored score.
    [[nodiscard]] bool newRecord() const;
    /// The kit buttons (null before init).
    [[nodiscard]] const std::shared_ptr<AbstractButton>& nextLevelButton() const { return next_; }
    /// The column of the nine rows.
    [[nodiscard]] const std::shared_ptr<VGroupControl>& column() const { return column_; }

protected:
    void initDisplayList() override;
    void refresh() override;

private:
    [[nodiscard]] bool hasTask() const;
    void showRecordBadge(bool record);

    Shown shown_;
    std::shared_ptr<AbstractButton> next_;
    std::shared_ptr<VGroupControl> column_;
};

}  // namespace korvelo::screens
