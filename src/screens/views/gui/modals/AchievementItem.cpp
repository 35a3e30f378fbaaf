/*
 * Turns a server entry into a table row and shows that row on a clip. The row is looked up and
 * checked before the clip is made; drawing waits for the stage, and leaving the stage disposes the
 * item, so an item serves for one showing only.
 */
#include "screens/views/gui/modals/AchievementItem.hpp"

#include <cmath>

#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "runtime/Trace.hpp"
#include "screens/views/gui/modals/MenuText.hpp"

namespace korvelo::screens {

rt::Value AchievementItem::rowOf(const rt::Value& entry) {
    const rt::Value& id = entry["achievementId"];
    auto table = db::DataBase::table("Achievements");
    if (!id.isNumber() || !table || !table->rows()) return {};
    const double n = id.asNumber();
    const auto& rows = table->rows()->items;
    // Ids count from 1 and must be whole: with 20 rows, 1 gives index 0 and 20 gives index 19,
    // while 0, 21 and 2.5 give an empty value. Testing before the cast keeps it within range.
    if (n != std::trunc(n) || n < 1 || n > static_cast<double>(rows.size())) return {};
    return rows[static_cast<std::size_t>(n) - 1];
}

std::shared_ptr<AchievementItem> AchievementItem::create(const rt::ClipLibrary& pack, const rt::Value& entry) {
    rt::Value row = rowOf(entry);
    // Also catches the empty value from rowOf, so the caller must expect null.
    if (!row.recordAs<db::AchievementData>()) return nullptr;
    auto item = pack.createAs<AchievementItem>(SYMBOL, row);
    item->cacheAsBitmap = true;
    return item;
}

AchievementItem::AchievementItem(rt::Value row) : data_(std::move(row)) {
    addEventListener("addedToStage", [this](rt::Event& e) {
        // Reacts only when the item itself is the event's target.
        if (e.target() == this) redraw();
    });
    addEventListener("removedFromStage", [this](rt::Event& e) {
        if (e.target() == this) dispose();
    });
}

void AchievementItem::redraw() {
    auto row = data_.recordAs<db::AchievementData>();
    if (disposed() || !row) return;
    gotoAndStop(row->gained ? "up" : "disabled");
    if (auto icon = childAs<rt::MovieClip>("mcIconPlaceholder")) {
        if (icon->hasLabel(row->code)) {
            icon->gotoAndStop(row->code);
        } else {
            // An unknown code shows the first frame and leaves a trace, so a missing picture does
            // not stop the texts from being written.
            icon->gotoAndStop(1);
            rt::trace("AchievementItem: no icon for", row->code);
        }
    }
    writeText(*this, "txtTitle", row->title);
    writeText(*this, "txtDescription", row->description);
}

void AchievementItem::dispose() {
    if (disposed()) return;
    // With the row gone, data() is empty from here on.
    data_ = {};
    rt::MovieClip::dispose();
}

}  // namespace korvelo::screens
