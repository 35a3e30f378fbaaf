/*
 * Shows a level's targets and stored result on one page, then holds the player on a second page
 * for a countdown. setData passes a level record through the setters into fields, and refresh
 * writes those fields into the clip's texts. From there control runs one way: turnPage swaps the
 * pages, locks the second OK button and starts the timer, onTick rewrites the counter,
 * onCountdownEnd unlocks the button and close restarts the out-transition. initDisplayList has to
 * run first, since it creates the timer and the button these steps use.
 */
#include "screens/views/gui/modals/ModalMissionBrief.hpp"

#include <cmath>

#include "data/db/datas/GameRecords.hpp"
#include "data/db/engine/Values.hpp"
#include "runtime/text/TextField.hpp"
#include "screens/views/gui/modals/PopUpTexts.hpp"

namespace korvelo::screens {

namespace {

/// A stored ratio (0..1) as a percentage; none stored yet counts as 0.
double storedPercent(double ratio) {
    // NaN and infinity both become 0, while a stored 0.5 becomes 50.
    return std::isfinite(ratio) ? ratio * 100 : 0.0;
}

}  // namespace

void ModalMissionBrief::setData(rt::Value data) {
    auto level = data.recordAs<db::LevelData>();
    if (!level) return;
    setSatisfaction(level->mcs);
    setCleanliness(level->mst);
    setCustomerCount(db::toInt32(wholePart(level->ecc)));
    setSpecialTask(level->specialTask());
    setCleanlinesStar(level->cleanlinessStar);
    setSatisfactionStar(level->satisfactionStar);
    // These two are ratios and need scaling; mcs and mst above are percentages already and go in
    // as they are.
    setPrevSatisfaction(storedPercent(level->satisfaction));
    setPrevCleanliness(storedPercent(level->cleanliness));
    setScore(level->score);
    setTitle(level->title);
}

void ModalMissionBrief::setScore(double v) {
    assign(score_, db::toInt32(wholePart(v)));
}

void ModalMissionBrief::initDisplayList() {
    countdown_ = ownTimer(COUNTDOWN_TICK_MS, COUNTDOWN);
    countdown_->addEventListener(rt::Timer::TIMER, [this](rt::Event&) { onTick(); });
    countdown_->addEventListener(rt::Timer::TIMER_COMPLETE, [this](rt::Event&) { onCountdownEnd(); });
    wrapButton("mcPage1.mcBtnOk", "", Taps::First, [this](rt::Event&) { turnPage(); });
    // Kept in a member, unlike page 1's button, because turnPage and onCountdownEnd switch its
    // disabled state.
    okPage2_ = wrapButton("mcPage2.mcBtnOk", "", Taps::First, [this](rt::Event&) { close(); });
    setShown(*this, "mcPage1", true);
    setShown(*this, "mcPage2", false);
    if (auto field = childAs<rt::TextField>("mcTitle.txtTitle")) field->selectable = false;
}

void ModalMissionBrief::refresh() {
    setText(*this, "mcTitle.txtTitle", title_);
    setText(*this, "mcPage1.mcSatisfaction.txtValue", percentText(satisfaction_));
    setText(*this, "mcPage1.mcCleanlines.txtValue", percentText(cleanliness_));
    setText(*this, "mcPage1.mcCustomerCount.txtValue", rt::numberToText(customerCount_));
    setText(*this, "mcPage1.mcSpecialTask.txtValue", specialTask_);
    // A ratio such as 0.876 gives 87.6, so the stored results are rounded here, to 88; the targets
    // above are printed as held.
    setText(*this, "mcPage1.mcOverview.txtCustSat", percentText(roundHalfUp(prevSatisfaction_)));
    setText(*this, "mcPage1.mcOverview.txtCleanlines", percentText(roundHalfUp(prevCleanliness_)));
    showStars(*this, "mcPage1.mcOverview.mcSatisfactionStars", satisfactionStar_);
    showStars(*this, "mcPage1.mcOverview.mcCleanlinesStars", cleanlinesStar_);
    setText(*this, "mcPage1.mcOverview.txtScore", rt::numberToText(score_));
}

void ModalMissionBrief::turnPage() {
    setShown(*this, "mcPage1", false);
    setShown(*this, "mcPage2", true);
    // The first tick comes a full second after the start, so the opening 6 has to be written here.
    setText(*this, "mcPage2.txtCounter", rt::numberToText(COUNTDOWN));
    setShown(*this, "mcPage2.txtCounter", true);
    okPage2_->setDisabled(true);
    countdown_->start();
}

// Works from the ticks already done: the first shows 6 - 1 = 5, the fifth shows 1.
void ModalMissionBrief::onTick() {
    // The sixth tick's text is never seen: the end empties the counter.
    setText(*this, "mcPage2.txtCounter", rt::numberToText(COUNTDOWN - countdown_->currentCount()));
}

void ModalMissionBrief::onCountdownEnd() {
    setText(*this, "mcPage2.txtCounter", "");
    setShown(*this, "mcPage2.txtCounter", false);
    okPage2_->setDisabled(false);
}

void ModalMissionBrief::close() {
    transitonOut()->restart();
}

}  // namespace korvelo::screens
