/*
 * Holds the state of one list row and copies it onto the row's clips. Setters and setData only
 * store values and then call redraw, which does nothing while the row is off the stage, so values
 * written early first appear at addedToStage. That same event makes the button, and
 * removedFromStage disposes the row, so a row taken off the stage cannot be put back and a new one
 * has to be created.
 */
#include "screens/views/gui/modals/LevelItem.hpp"

#include <algorithm>

#include "online/ServerValues.hpp"
#include "screens/views/gui/modals/MenuText.hpp"
#include "screens/views/gui/modals/RecordFields.hpp"

namespace korvelo::screens {

std::shared_ptr<LevelItem> LevelItem::create(const rt::ClipLibrary& pack, const rt::Value& record) {
    auto row = pack.createAs<LevelItem>(SYMBOL);
    row->cacheAsBitmap = true;
    row->setData(record);
    return row;
}

LevelItem::LevelItem() {
    addEventListener("addedToStage", [this](rt::Event& e) {
        // An event whose target is another object is ignored, so only the row's own arrival makes
        // the button.
        if (e.target() != this) return;
        // Made on the stage, where the row is disposed on leaving, so that
        // the button (which holds the clip) never outlives it.
        if (!button_) button_ = AbstractButton::create(self(), "level");
        redraw();
    });
    addEventListener("removedFromStage", [this](rt::Event& e) {
        if (e.target() == this) dispose();
    });
}

void LevelItem::setData(const rt::Value& record) {
    // Null leaves title, stars and lock as they were, and nothing is redrawn.
    if (record.isNullish()) {
        data_ = {};
        return;
    }
    // Handing in the same record again does not undo changes made through the setters since.
    if (record.same(data_)) return;
    data_ = record;
    const rt::Value title = fieldOf(record, "title");
    title_ = title.isNullish() ? std::string() : online::textOr(title, "");
    // A value of 7 becomes 5, while -1 or a missing field becomes 0.
    auto stars = [&](const char* key) { return std::clamp(online::int32Or(fieldOf(record, key), 0), 0, MAX_STARS); };
    satisfactionStar_ = stars("satisfactionStar");
    cleanlinessStar_ = stars("cleanlinessStar");
    const rt::Value locked = fieldOf(record, "locked");
    locked_ = locked.isNullish() || locked.truthy();
    redraw();
}

void LevelItem::setTitle(const std::string& v) {
    if (v == title_) return;
    title_ = v;
    redraw();
}

void LevelItem::setSatisfactionStar(int v) {
    if (v == satisfactionStar_) return;
    satisfactionStar_ = v;
    redraw();
}

void LevelItem::setCleanlinessStar(int v) {
    if (v == cleanlinessStar_) return;
    cleanlinessStar_ = v;
    redraw();
}

void LevelItem::setLocked(bool v) {
    if (v == locked_) return;
    locked_ = v;
    redraw();
}

void LevelItem::redraw() {
    if (disposed() || !stage()) return;
    // The setters store stars unclamped, so the range is enforced again here: 9 is kept as 9 but
    // shows frame 6.
    if (auto s = childAs<rt::MovieClip>("mcStarsCustomer")) s->gotoAndStop(std::clamp(satisfactionStar_, 0, MAX_STARS) + 1);
    if (auto s = childAs<rt::MovieClip>("mcStarsCleanliness"))
        s->gotoAndStop(std::clamp(cleanlinessStar_, 0, MAX_STARS) + 1);
    writeText(*this, "txtTitleLevel", title_);
    if (button_) button_->setDisabled(locked_);
}

void LevelItem::dispose() {
    if (disposed()) return;
    data_ = {};
    if (button_) button_->dispose();
    button_.reset();
    rt::MovieClip::dispose();
}

}  // namespace korvelo::screens
