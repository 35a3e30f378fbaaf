/*
 * Requests the level list and turns the records given to setData() into clickable rows. Each
 * redraw throws the old rows away and builds one row per record, whose click leads to choose().
 * That stores the record and then raises the event, so the choice outlives the rows it came from.
 */
#include "screens/views/gui/modals/ModalLevels.hpp"

#include "online/AMFEvent.hpp"
#include "online/AMFServices.hpp"
#include "screens/views/gui/modals/MenuText.hpp"

namespace korvelo::screens {

namespace {
constexpr const char* kRowSlot = "levelRow";
}  // namespace

ModalLevels::ModalLevels() : ListModal(ROW_STEP, ROW_GAP), title_(languageCaption("Title_Levels")) {}

void ModalLevels::load() {
    ask(online::AMFEvent::GET_LEVELS_SUCCESS, online::AMFEvent::GET_LEVELS_FAIL,
        [] { online::AMFServices::getLevels(); });
}

void ModalLevels::setData(rt::Value records) {
    // Setting the value already held does nothing, so the rows and their click handlers are not
    // rebuilt. Before init a new value is only stored.
    if (records.same(data_)) return;
    data_ = std::move(records);
    if (isInitialised()) refresh();
}

void ModalLevels::initDisplayList() {
    ListModal::initDisplayList();
    wrapButton("mcBtnBack", "back", Taps::First, [this](rt::Event&) {
        if (auto out = transitonOut()) out->restart();
    });
}

void ModalLevels::refresh() {
    if (auto t = childAs<rt::MovieClip>("mcTitle")) writeText(*t, "txtTitle", title_);
    // The old rows go before the data is checked, so a null or non-list value leaves an empty list
    // instead of stale rows.
    list()->removeAll();
    if (!data_.isList() || !data_.asList()) return;
    std::weak_ptr<ModalLevels> weak = std::static_pointer_cast<ModalLevels>(self());
    for (const auto& record : data_.asList()->items) {
        auto row = LevelItem::create(*library(), record);
        list()->addItem(row);
        // The handler sits in the row's own click signal; a strong pointer to the row there could
        // keep the row alive through itself.
        std::weak_ptr<LevelItem> weakRow = row;
        if (auto* s = row->signal())
            s->click().add(
                [weak, weakRow](rt::Event&) {
                    auto p = weak.lock();
                    auto r = weakRow.lock();
                    if (p && r) p->choose(r);
                },
                {this, kRowSlot});
    }
}

std::vector<std::shared_ptr<LevelItem>> ModalLevels::rows() const {
    std::vector<std::shared_ptr<LevelItem>> out;
    if (!list()) return out;
    for (const auto& item : list()->items())
        if (auto row = std::dynamic_pointer_cast<LevelItem>(item)) out.push_back(row);
    return out;
}

// Stores the record before raising, so a listener that reads level() during the event already sees
// the new choice.
void ModalLevels::choose(const std::shared_ptr<LevelItem>& row) {
    // A locked row's button takes no pointer, so only open rows come here.
    level_ = row->data();
    app::ModalEvent e(app::ModalEvent::TRIGGERED, LEVEL_SELECTED, level_);
    raise(e);
}

void ModalLevels::dispose() {
    if (disposed()) return;
    data_ = {};  // `level` stays: the menu reads it on "modalClosed", after the manager disposed the list
    ListModal::dispose();
}

}  // namespace korvelo::screens
