#include "screens/views/gui/modals/ModalLevels.hpp"

#include "online/AMFEvent.hpp"
#include "online/AMFServices.hpp"
#include "runtime/Trace.hpp"
#include "screens/views/gui/modals/MenuText.hpp"

namespace korvelo::screens {

namespace {
constexpr const char* kSlot = "levelList";
constexpr const char* kRowSlot = "levelRow";
}  // namespace

ModalLevels::ModalLevels() : BaseModal(Pattern{}), title_(languageCaption("Title_Levels")) {}

std::shared_ptr<rt::Animation> ModalLevels::makeIn() {
    auto in = BaseModal::makeIn();
    // The list is asked for when the slide starts, not when it ends.
    std::weak_ptr<ModalLevels> weak = std::static_pointer_cast<ModalLevels>(self());
    in->setOnStart([weak] {
        if (auto p = weak.lock()) p->load();
    });
    return in;
}

void ModalLevels::load() {
    if (disposed()) return;
    std::weak_ptr<ModalLevels> weak = std::static_pointer_cast<ModalLevels>(self());
    auto hear = [&](const char* type, bool success) {
        online::AMFServices::addEventListener(
            type,
            [weak, success](rt::Event& e) {
                if (auto p = weak.lock()) p->onAnswer(e, success);
            },
            {.owner = this, .slot = kSlot});
    };
    hear(online::AMFEvent::GET_LEVELS_SUCCESS, true);
    hear(online::AMFEvent::GET_LEVELS_FAIL, false);
    online::AMFServices::getLevels();
    loading_ = true;
    showLoading();
}

void ModalLevels::showLoading() {
    if (!isInitialised()) return;  // set-up shows it
    if (auto p = child("mcProgress")) p->setVisible(loading_);
    if (loading_ && list_) list_->removeAll();
}

void ModalLevels::stopHearing() {
    online::AMFServices::removeEventListener(online::AMFEvent::GET_LEVELS_SUCCESS, this, kSlot);
    online::AMFServices::removeEventListener(online::AMFEvent::GET_LEVELS_FAIL, this, kSlot);
}

void ModalLevels::onAnswer(rt::Event& e, bool success) {
    stopHearing();
    loading_ = false;
    if (success) setData(e.data);
    showLoading();
}

void ModalLevels::setData(rt::Value records) {
    if (records.same(data_)) return;
    data_ = std::move(records);
    if (isInitialised()) refresh();
}

void ModalLevels::initDisplayList() {
    wrapButton("mcBtnBack", "back", Taps::First, [this](rt::Event&) {
        if (auto out = transitonOut()) out->restart();
    });
    // The pop-up measures as its symbol is drawn: the rows beyond the
    // list's mask neither lengthen the slide nor move the centring.
    setBoundsOverride(getBounds(this));
    auto bar = VScrollerControl::create(child("mcVScroller"));
    bar->setSnapInterval(ROW_STEP);
    list_ = ScrollableControl::create(child("mcScrollPanel"), bar);
    list_->setVgap(ROW_GAP);
    if (auto p = child("mcProgress")) p->setVisible(loading_);
}

void ModalLevels::refresh() {
    if (auto t = childAs<rt::MovieClip>("mcTitle")) writeText(*t, "txtTitle", title_);
    list_->removeAll();
    if (!data_.isList() || !data_.asList()) return;
    std::weak_ptr<ModalLevels> weak = std::static_pointer_cast<ModalLevels>(self());
    for (const auto& record : data_.asList()->items) {
        auto row = LevelItem::create(*library(), record);
        list_->addItem(row);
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
    if (!list_) return out;
    for (const auto& item : list_->items())
        if (auto row = std::dynamic_pointer_cast<LevelItem>(item)) out.push_back(row);
    return out;
}

void ModalLevels::choose(const std::shared_ptr<LevelItem>& row) {
    // A locked row's button takes no pointer, so only open rows come here.
    level_ = row->data();
    app::ModalEvent e(app::ModalEvent::TRIGGERED, LEVEL_SELECTED, level_);
    raise(e);
}

void ModalLevels::dispose() {
    if (disposed()) return;
    stopHearing();
    if (list_) list_->dispose();
    list_.reset();
    data_ = {};
    BaseModal::dispose();
}

}  // namespace korvelo::screens
