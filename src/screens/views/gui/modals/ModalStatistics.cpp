/*
 * Requests a player's figures and a list from the server and draws them under three tabs. load
 * chooses the request from the selected tab and hands it to ask; an answer given to setData is
 * split into fields, and refresh writes the header boxes and has fillList rebuild the rows. A
 * change of tab leads back to load. The tabs and their group are built in initDisplayList, which
 * has to come before initSignals, as that hooks the handler only to an existing group.
 */
#include "screens/views/gui/modals/ModalStatistics.hpp"

#include <algorithm>
#include <cmath>

#include "app/utils/GameParams.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "online/AMFEvent.hpp"
#include "online/AMFServices.hpp"
#include "online/ServerValues.hpp"
#include "online/UserObject.hpp"
#include "runtime/text/TextField.hpp"
#include "screens/views/gui/modals/AchievementItem.hpp"
#include "screens/views/gui/modals/MenuText.hpp"
#include "screens/views/gui/modals/UserItem.hpp"

namespace korvelo::screens {

namespace {

// Together with the owner, this names the listener on the group, so removeSignals and dispose can
// take off the one initSignals added.
constexpr const char* kTabSlot = "statisticsTabs";
// Same order as the Tab enum: selectedTab and tab turn an index into a Tab and back by a plain
// cast.
constexpr const char* kTabClips[] = {"mcBtnAchievement", "mcBtnLeaderboard", "mcBtnFriends"};

/// The title of the `Levels` row at a position, or "" when none is there.
std::string levelTitle(const rt::Value& position) {
    auto table = db::DataBase::table("Levels");
    if (!position.isNumber() || !table || !table->rows()) return {};
    const double n = position.asNumber();
    const auto& rows = table->rows()->items;
    // With 10 rows, 9 is accepted while 10, -1 and 2.5 give no title. NaN stops at the first test,
    // being unequal even to itself, so it never reaches the cast to an index.
    if (n != std::trunc(n) || n < 0 || n >= static_cast<double>(rows.size())) return {};
    auto row = rows[static_cast<std::size_t>(n)].recordAs<db::LevelData>();
    return row ? row->title : std::string();
}

}  // namespace

ModalStatistics::ModalStatistics() : ListModal(ROW_STEP, ROW_GAP), title_(languageCaption("Title_Statistics")) {}

std::string ModalStatistics::rankName(double currentXP) {
    const auto& names = app::GameParams::instance().XP_NAMES();
    // With no names, size() - 1 below would wrap round to a huge unsigned number.
    if (names.empty()) return {};
    const double step = std::isfinite(currentXP) ? std::trunc(currentXP / XP_PER_RANK) : 0;
    const auto last = static_cast<double>(names.size() - 1);
    // 2500 points give step 2, the third name; 9000 gives 9, held to 3. A list of two names lowers
    // the cap to 1, and a negative total ends at 0.
    return names[static_cast<std::size_t>(std::clamp(step, 0.0, std::min(3.0, last)))];
}

// --- set-up -----------------------------------------------------------------------------

void ModalStatistics::initDisplayList() {
    ListModal::initDisplayList();
    wrapButton("mcBtnBack", "back", Taps::First, [this](rt::Event&) {
        if (auto out = transitonOut()) out->restart();
    });
    group_ = RadioGroup::create(TAB_GROUP);
    group_->setAllowNoSelection(false);
    for (const char* clipName : kTabClips) {
        auto toggle = ToggleButton::create(child(clipName), clipName);
        group_->addItem(toggle);
        tabs_.push_back(toggle);
    }
    // Chosen before initSignals attaches onTabChanged, so this first selection sends no request of
    // its own.
    group_->setSelectedItem(tabs_[0]);
    // Decided once for the whole opening.
    tabs_[2]->setDisabled(online::UserObject::instance()->fbLoginRequired());

    // Off while the slide-in runs; its end turns input on.
    if (runningTransition()) enableInput(false);
}

void ModalStatistics::initSignals() {
    ListModal::initSignals();
    if (group_)
        group_->addEventListener(ItemEvent::SELECTED_ITEM_CHANGED, [this](rt::Event& e) { onTabChanged(e); },
                                 {.owner = this, .slot = kTabSlot});
}

void ModalStatistics::removeSignals() {
    ListModal::removeSignals();
    if (group_) group_->removeEventListener(ItemEvent::SELECTED_ITEM_CHANGED, this, kTabSlot);
}

// --- tabs and loading ---------------------------------------------------------------------

ModalStatistics::Tab ModalStatistics::selectedTab() const {
    auto chosen = group_ ? group_->selectedItem() : nullptr;
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i] == chosen) return static_cast<Tab>(i);
    // Reached when there is no group or no matching tab, as before set-up and after dispose, so
    // callers get a valid Tab in those states too.
    return Tab::Achievements;
}

std::shared_ptr<ToggleButton> ModalStatistics::tab(Tab which) const {
    const auto i = static_cast<std::size_t>(which);
    return i < tabs_.size() ? tabs_[i] : nullptr;
}

void ModalStatistics::onTabChanged(rt::Event& e) {
    // An event of another type, or an item that is not a toggle, changes neither the drawing order
    // nor the list.
    auto* item = dynamic_cast<ItemEvent*>(&e);
    auto chosen = item ? item->itemAs<ToggleButton>() : nullptr;
    if (!chosen) return;
    // Drawn above the other tabs.
    if (auto front = getChildAt(numChildren() - 1); front && front != chosen->host())
        swapChildren(chosen->host(), front);
    load();
}

// Leaderboard and Friends share one request and one pair of answer events; only the flag passed to
// getScoreList tells them apart, true for Friends.
void ModalStatistics::load() {
    const Tab which = selectedTab();
    if (which == Tab::Achievements)
        ask(online::AMFEvent::GET_ACHIEVEMENTS_SUCCESS, online::AMFEvent::GET_ACHIEVEMENTS_FAIL,
            [] { online::AMFServices::getAchievements(); });
    else
        ask(online::AMFEvent::GET_SCORELIST_SUCCESS, online::AMFEvent::GET_SCORELIST_FAIL,
            [friends = which == Tab::Friends] { online::AMFServices::getScoreList(friends); });
}

// --- data ---------------------------------------------------------------------------------

void ModalStatistics::setData(rt::Value answer) {
    if (answer.same(data_)) return;
    data_ = std::move(answer);
    // data_ is already replaced at this point: a null answer is remembered, but the figures and
    // lists keep their values and nothing is redrawn.
    if (!data_.isObject() || !data_.asObject()) return;
    const auto& fields = *data_.asObject();
    // An answer without one of these keys leaves that list as an earlier answer set it.
    if (fields.has("ScoreList")) leaderboard_ = data_["ScoreList"];
    if (fields.has("Achievements")) achievements_ = data_["Achievements"];
    const rt::Value& stats = data_["UserStats"];
    // The figures change as a block. With UserStats present, a number it lacks falls back to 0
    // instead of keeping its old value; without it, all six stay.
    if (stats.isObject() && stats.asObject()) {
        cleanliness_ = wholePercent(online::numberOr(stats["cleanlinessPercent"], 0));
        satisfaction_ = wholePercent(online::numberOr(stats["satisfactionPercent"], 0));
        currentLevel_ = levelTitle(stats["currentLevel"]);
        xp_ = rankName(online::numberOr(stats["currentXP"], 0));
        score_ = online::int32Or(stats["score"], 0);
        rank_ = online::int32Or(stats["rank"], 0);
    }
    // The fields above are assigned directly, not through the setters, so a whole answer costs one
    // redraw.
    if (isInitialised()) refresh();
}

// Once set up, each of these setters runs a full refresh, which also rebuilds the list rows.
void ModalStatistics::setScore(int v) { update(score_, v); }
void ModalStatistics::setCurrentLevel(std::optional<std::string> v) { update(currentLevel_, std::move(v)); }
void ModalStatistics::setXp(std::optional<std::string> v) { update(xp_, std::move(v)); }
void ModalStatistics::setSatisfaction(int v) { update(satisfaction_, v); }
void ModalStatistics::setCleanliness(int v) { update(cleanliness_, v); }
void ModalStatistics::setRank(int v) { update(rank_, v); }
void ModalStatistics::setAchievements(rt::Value v) { update(achievements_, std::move(v)); }
void ModalStatistics::setLeaderboard(rt::Value v) { update(leaderboard_, std::move(v)); }

// --- drawing ------------------------------------------------------------------------------

void ModalStatistics::writeBox(const char* box, const char* captionKey, const std::string& value) {
    auto clip = childAs<rt::MovieClip>(box);
    if (!clip) return;
    for (const char* field : {"txtTitle", "txtData"})
        if (auto f = clip->childAs<rt::TextField>(field)) f->selectable = false;
    writeText(*clip, "txtTitle", languageCaption(captionKey));
    writeText(*clip, "txtData", value);
}

void ModalStatistics::refresh() {
    if (auto t = childAs<rt::MovieClip>("mcTitle")) {
        writeText(*t, "txtTitle", title_);
        if (auto f = t->childAs<rt::TextField>("txtTitle")) f->selectable = false;
    }
    writeBox("mcScore", "Capt_Score", std::to_string(score_));
    writeBox("mcCurrentLevel", "Capt_CurrentLevel", currentLevel_.value_or(""));
    writeBox("mcXP", "Capt_XP", xp_.value_or(""));
    writeBox("mcCustSat", "Capt_CustSat", percentText(satisfaction_));
    writeBox("mcCleanliness", "Capt_Cleanliness", percentText(cleanliness_));
    writeBox("mcRank", "Capt_Rank", std::to_string(rank_));
    // 0 is also the starting value, so the box stays hidden until a rank has been set.
    if (auto box = child("mcRank")) box->setVisible(rank_ != 0);
    fillList();
}

void ModalStatistics::fillList() {
    // Emptied before the type check below, so a tab whose list has not arrived shows no rows left
    // over from the previous one.
    list()->removeAll();
    const bool achievementsTab = selectedTab() == Tab::Achievements;
    const rt::Value& entries = achievementsTab ? achievements_ : leaderboard_;
    if (!entries.isList() || !entries.asList()) return;
    int position = 0;
    for (const auto& entry : entries.asList()->items) {
        if (achievementsTab) {
            // An id that names no row of the table shows nothing.
            if (auto row = AchievementItem::create(*library(), entry)) list()->addItem(row);
        } else {
            // Positions start at 0 and follow the order of the answer; no sorting is done here.
            list()->addItem(UserItem::create(*library(), position++, entry));
        }
    }
}

// --- disposal -----------------------------------------------------------------------------

void ModalStatistics::dispose() {
    if (disposed()) return;
    if (group_) {
        // The handler captures this pop-up, so it must be off the group before the pop-up goes,
        // even if removeSignals has not run.
        group_->removeEventListener(ItemEvent::SELECTED_ITEM_CHANGED, this, kTabSlot);
        RadioGroup::killRadioGroup(group_);
    }
    group_.reset();
    for (auto& t : tabs_) t->dispose();
    tabs_.clear();
    ListModal::dispose();
}

}  // namespace korvelo::screens
