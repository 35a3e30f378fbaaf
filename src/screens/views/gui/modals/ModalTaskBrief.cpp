/*
 * Holds the steps shared by briefs built on this class: a subclass calls prepare once at init,
 * then drawTitle and drawRows when it refreshes. prepare fills typeSets_, which typeSet reads by
 * index, so it must run before an icon is drawn.
 */
#include "screens/views/gui/modals/ModalTaskBrief.hpp"

#include "data/db/datas/GameRecords.hpp"
#include "runtime/Value.hpp"
#include "screens/views/gui/modals/PopUpTexts.hpp"

namespace korvelo::screens {

// Only the ASCII letters A to Z change; other bytes pass through untouched, whatever the locale.
std::string garmentTypeKey(std::string_view type) {
    std::string key(type);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

ModalTaskBrief::ModalTaskBrief(std::string_view titleKey)
    : BaseModal(Pattern{}), title_(db::LanguageData::captionOf(titleKey)) {}

void ModalTaskBrief::prepare(std::initializer_list<const char*> typeSets) {
    stopAll();
    wrapButton("mcBtnOk", "", Taps::Every, [this](rt::Event&) { transitonOut()->restart(); });
    // Each path adds an entry even when no clip is found there, so the later indices do not shift.
    for (const char* path : typeSets) typeSets_.emplace_back(childAs<rt::MovieClip>(path));
}

void ModalTaskBrief::drawTitle() {
    setText(*this, "mcTitle.txtTitle", title_);
}

void ModalTaskBrief::drawRows() {
    setText(*this, "mcBonusEnergy.txtValue", bonusText(bonusEnergy_));
    setText(*this, "mcBonusSatisfaction.txtValue", bonusText(bonusSatisfaction_));
    setText(*this, "mcTaskCount.txtValue", rt::numberToText(garmentCount_));
}

void ModalTaskBrief::dispose() {
    typeSets_.clear();
    BaseModal::dispose();
}

}  // namespace korvelo::screens
