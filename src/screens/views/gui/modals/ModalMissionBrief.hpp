#pragma once
// The mission brief on the symbol McModalMissionBrief, the first pop-up of a
// level. Page 1 (`mcPage1`) states the level's targets in four rows and the
// player's stored result on this level in the record panel `mcOverview`;
// its OK button turns to page 2 (`mcPage2`), which holds the player for a
// six-second countdown in `txtCounter` before its OK button can be pressed.
// That button slides the brief out; the level starts when it has closed.
//
// Data: the level's `LevelData` (a record value). It raises no "triggered"
// action; each OK button acts on its first tap only. The countdown is a
// runtime timer (1000 ms, 6 repeats) that no pause holds, stopped when the
// brief is disposed.

#include <cstdint>
#include <memory>
#include <string>

#include "screens/views/gui/modals/BaseModal.hpp"

namespace korvelo::screens {

class ModalMissionBrief : public BaseModal {
public:
    static constexpr const char* SYMBOL = "McModalMissionBrief";
    /// Seconds of page 2's countdown, one tick each.
    static constexpr int COUNTDOWN = 6;
    static constexpr double COUNTDOWN_TICK_MS = 1000;

    ModalMissionBrief() : BaseModal(Pattern{}) {}

    /// Takes a LevelData and sets, in this order, satisfaction, cleanliness,
    /// customerCount, specialTask, cleanlinesStar, satisfactionStar,
    /// prevSatisfaction, prevCleanliness, score and title. Anything else is
    /// ignored.
    void setData(rt::Value data) override;

    // Display values; each write refreshes once init has run.
    [[nodiscard]] const std::string& title() const { return title_; }
    void setTitle(std::string v) { assign(title_, std::move(v)); }
    /// Service-level target in percent (`mcs`).
    [[nodiscard]] double satisfaction() const { return satisfaction_; }
    void setSatisfaction(double v) { assign(satisfaction_, v); }
    /// Tidiness target in percent (`mst`).
    [[nodiscard]] double cleanliness() const { return cleanliness_; }
    void setCleanliness(double v) { assign(cleanliness_, v); }
    /// Expected customers (`ecc`).
    [[nodiscard]] std::int32_t customerCount() const { return customerCount_; }
    void setCustomerCount(std::int32_t v) { assign(customerCount_, v); }
    /// The special task's caption.
    [[nodiscard]] const std::string& specialTask() const { return specialTask_; }
    void setSpecialTask(std::string v) { assign(specialTask_, std::move(v)); }
    /// The stored service ratio as a percentage (0 without a stored result).
    [[nodiscard]] double prevSatisfaction() const { return prevSatisfaction_; }
    void setPrevSatisfaction(double v) { assign(prevSatisfaction_, v); }
    /// The stored tidiness ratio as a percentage.
    [[nodiscard]] double prevCleanliness() const { return prevCleanliness_; }
    void setPrevCleanliness(double v) { assign(prevCleanliness_, v); }
    [[nodiscard]] std::int32_t satisfactionStar() const { return satisfactionStar_; }
    void setSatisfactionStar(std::int32_t v) { assign(satisfactionStar_, v); }
    [[nodiscard]] std::int32_t cleanlinesStar() const { return cleanlinesStar_; }
    void setCleanlinesStar(std::int32_t v) { assign(cleanlinesStar_, v); }
    /// The stored score; a fraction is cut toward zero.
    [[nodiscard]] std::int32_t score() const { return score_; }
    void setScore(double v);

    /// The countdown timer (null before init).
    [[nodiscard]] const std::shared_ptr<rt::Timer>& countdown() const { return countdown_; }

protected:
    void initDisplayList() override;
    void refresh() override;

private:
    void turnPage();
    void onTick();
    void onCountdownEnd();
    void close();

    std::string title_;
    double satisfaction_ = 0;
    double cleanliness_ = 0;
    std::int32_t customerCount_ = 0;
    std::string specialTask_;
    double prevSatisfaction_ = 0;
    double prevCleanliness_ = 0;
    std::int32_t satisfactionStar_ = 0;
    std::int32_t cleanlinesStar_ = 0;
    std::int32_t score_ = 0;

    std::shared_ptr<rt::Timer> countdown_;
    std::shared_ptr<AbstractButton> okPage2_;
};

}  // namespace korvelo::screens
