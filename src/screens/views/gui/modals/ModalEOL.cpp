/*
 * Turns the sum of a finished level into display values and draws them on the end-of-level pop-up.
 * setData copies the sum into one set of shown values, and refresh draws everything from that set,
 * deriving the record badge and the task rows from it. Data may arrive before init, in which case
 * it is only stored. refresh uses the column and the next-level button without a check, so
 * initDisplayList has to run first.
 */
#include "screens/views/gui/modals/ModalEOL.hpp"

#include <cmath>

#include "app/helpers/GameModel.hpp"
#include "app/helpers/LevelSum.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "screens/views/gui/modals/PopUpTexts.hpp"

namespace korvelo::screens {

namespace {

/// The rows of the column, top to bottom.
const char* const kRows[] = {"mcResults",        "mcScoreEarned",      "mcCustSatBonus",
                             "mcCustCount",      "mcAvgCusSat",        "mcSpecialTask",
                             "mcSpecailTaskSum", "mcSpecialTaskBonus", "mcScoreSum"};

std::string whole(double v) {
    return rt::numberToText(wholePart(v));
}

}  // namespace

void ModalEOL::setData(rt::Value data) {
    auto sum = data.recordAs<app::LevelSum>();
    // Data that is not a LevelSum is ignored, and the values shown before stay.
    if (!sum) return;
    // The values are gathered in a fresh Shown and moved in as a whole, so nothing of an earlier
    // sum is left over.
    Shown s;
    s.title = sum->title;
    s.satisfactionStar = sum->satisfactionStar;
    s.cleanlinessStar = sum->cleanlinessStar;
    s.satisfactionPercent = roundHalfUp(sum->customerSatisfaction);
    s.cleanlinessPercent = roundHalfUp(sum->storeCleanlines);
    s.message = sum->message;
    s.scoreEarned = wholePart(sum->score);
    s.satisfactionBonus = wholePart(sum->satisfactionBonus);
    s.customerCount = wholePart(sum->customerCount);
    s.avgSatisfaction = wholePart(sum->interactionSatisfaction);
    s.specialTask = sum->specialTask;
    s.specialTaskSummary = sum->specialTaskSummary;
    s.specialTaskBonus = wholePart(sum->specialTaskBonus);
    s.scoreSum = wholePart(sum->scoreSum);
    s.tick1 = sum->tick1;
    s.tick2 = sum->tick2;
    s.tick3 = sum->tick3;
    s.tick4 = sum->tick4;
    s.tick5 = sum->tick5;
    s.success = sum->success;
    s.nextGame = sum->nextGame;
    s.storedScore = sum->storedScore;
    shown_ = std::move(s);
    // The button is null until init; refresh sets the same state again, which covers data that
    // came earlier.
    if (next_) next_->setDisabled(!shown_.nextGame);
    if (isInitialised()) refresh();
}

// A failed level never counts as a record. The comparison is strict: with 500 stored, a sum of 500
// is no record and 501 is one.
bool ModalEOL::newRecord() const {
    if (!shown_.success) return false;
    double stored = shown_.storedScore;
    // Comparing with NaN is false for any sum, so a stored score that is NaN is replaced by the
    // current level's score, or by 0 when the model has no level.
    if (std::isnan(stored)) {
        const auto& level = app::GameModel::instance()->levelData();
        stored = level ? level->score : 0;
    }
    return shown_.scoreSum > stored;
}

// An empty text or the caption of Capt_SpecialTask0 means there is no task. The test compares
// display text, so specialTask has to match that caption exactly to count as none.
bool ModalEOL::hasTask() const {
    return !shown_.specialTask.empty() &&
           shown_.specialTask != db::LanguageData::captionOf("Capt_SpecialTask0");
}

void ModalEOL::initDisplayList() {
    stopAll();
    wrapButton("mcBtnBackToMenu", ACTION_BACK_TO_MENU);
    wrapButton("mcBtnReplay", ACTION_REPLAY);
    next_ = wrapButton("mcBtnNextLevel", ACTION_NEXT_LEVEL);
    column_ = std::make_shared<VGroupControl>();
    for (const char* row : kRows) column_->addItem(child(row));
    column_->setX(COLUMN_X);
    // This place is provisional, as refresh sets gap and height according to whether there is a
    // task.
    column_->setY(COLUMN_Y_TASK);
    showRecordBadge(false);
}

// Only the personal part of the badge follows the record; the company part stays hidden in either
// case.
void ModalEOL::showRecordBadge(bool record) {
    auto badge = childAs<rt::MovieClip>("mcNewRecord");
    if (!badge) return;
    badge->setVisible(record);
    setShown(*badge, "mcNewRecordCompany", false);
    setShown(*badge, "mcNewRecordPersonal", record);
    if (record) badge->play();
}

void ModalEOL::refresh() {
    const Shown& s = shown_;
    setText(*this, "mcTitle.txtTitle", s.title);

    showStars(*this, "mcResults.mcSatisfactionStars", s.satisfactionStar);
    showStars(*this, "mcResults.mcCleanlinessStars", s.cleanlinessStar);
    setText(*this, "mcResults.txtCustSat", percentText(s.satisfactionPercent));
    setText(*this, "mcResults.txtCleanliness", percentText(s.cleanlinessPercent));
    setText(*this, "mcResults.txtMessage", s.message);

    setText(*this, "mcScoreEarned.txtValue", whole(s.scoreEarned));
    setText(*this, "mcCustSatBonus.txtValue", whole(s.satisfactionBonus));
    setText(*this, "mcCustCount.txtValue", whole(s.customerCount));
    setText(*this, "mcAvgCusSat.txtValue", percentText(s.avgSatisfaction));
    setText(*this, "mcScoreSum.txtValue", whole(s.scoreSum));

    showRecordBadge(newRecord());

    const bool task = hasTask();
    setText(*this, "mcSpecialTask.txtValue", s.specialTask);
    // Without a task the summary and bonus rows are blanked and hidden, but the mcSpecialTask row
    // keeps its text, so a caption saying there is none can still be read.
    setText(*this, "mcSpecailTaskSum.txtValue", task ? s.specialTaskSummary : "");
    setText(*this, "mcSpecialTaskBonus.txtValue", task ? whole(s.specialTaskBonus) : "");
    setShown(*this, "mcSpecailTaskSum", task);
    setShown(*this, "mcSpecialTaskBonus", task);

    showTick(*this, "mcResults.mcIconCheck1", s.tick1);
    showTick(*this, "mcResults.mcIconCheck2", s.tick2);
    showTick(*this, "mcAvgCusSat.mcIconCheck", s.tick3);
    // This tick and the next sit inside the two task rows, so they are seen only when there is a
    // task.
    showTick(*this, "mcSpecailTaskSum.mcIconCheck", s.tick4);
    showTick(*this, "mcSpecialTaskBonus.mcIconCheck", s.tick5);

    // The rows shown may have changed with neither the gap nor the place.
    column_->setGap(task ? GAP_TASK : GAP_NO_TASK);
    column_->setY(task ? COLUMN_Y_TASK : COLUMN_Y_NO_TASK);
    column_->invalidate();

    next_->setDisabled(!s.nextGame);
}

}  // namespace korvelo::screens
