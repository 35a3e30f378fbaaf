/*
 * Fills one list row from its entry, driven by the stage: arriving there draws the row, leaving
 * disposes it. setRank goes through the same redraw, which rewrites all the fields from data_ and
 * ends in placePhoto. That step builds the image box once and remembers the last address, so
 * repeated redraws do not load the same photo again.
 */
#include "screens/views/gui/modals/UserItem.hpp"

#include <algorithm>
#include <cmath>

#include "kit/ui/utils/ImageScaleMode.hpp"
#include "online/ServerValues.hpp"
#include "screens/views/gui/modals/MenuText.hpp"

namespace korvelo::screens {

namespace {

std::string wholeText(double v) { return rt::numberToText(std::trunc(v)); }

}  // namespace

std::shared_ptr<UserItem> UserItem::create(const rt::ClipLibrary& pack, int position, const rt::Value& entry) {
    auto row = pack.createAs<UserItem>(SYMBOL, position, entry);
    row->cacheAsBitmap = true;
    return row;
}

UserItem::UserItem(int position, rt::Value entry) : data_(std::move(entry)), rank_(position) {
    addEventListener("addedToStage", [this](rt::Event& e) {
        // Only an event raised on the row itself counts; one whose target is another object must
        // not redraw the row or, below, dispose it.
        if (e.target() == this) redraw();
    });
    addEventListener("removedFromStage", [this](rt::Event& e) {
        if (e.target() == this) dispose();
    });
}

void UserItem::setRank(int position) {
    rank_ = position;
    redraw();
}

void UserItem::redraw() {
    // A rank set off the stage is only stored; the redraw on arrival shows it.
    if (disposed() || !stage()) return;
    gotoAndStop(data_["isMe"].truthy() ? FRAME_OWN : FRAME_OTHER);
    if (auto badge = childAs<rt::MovieClip>("mcUserRank")) writeText(*badge, "txtValue", std::to_string(rank_ + 1));
    writeText(*this, "txtCustSatPercent", percentText(wholePercent(online::numberOr(data_["satisfaction"], 0))));
    writeText(*this, "txtCleanlinessPercent", percentText(wholePercent(online::numberOr(data_["cleanliness"], 0))));
    writeText(*this, "txtName", online::textOr(data_["nameSurname"], ""));
    writeText(*this, "txtScore", wholeText(online::numberOr(data_["score"], 0)));
    const double xp = online::numberOr(data_["currentXP"], 0);
    // The part below a hundred is taken off before dividing: 1250 gives (1250 - 50) / 100 = 12.
    if (auto count = childAs<rt::MovieClip>("mcXPcount"))
        writeText(*count, "txtValue", wholeText((xp - std::fmod(xp, 100)) / 100));
    placePhoto();
}

void UserItem::placePhoto() {
    auto holder = childAs<rt::MovieClip>("mcUserPhoto");
    if (!holder) return;
    if (!photo_) {
        photo_ = BitmapBoxLight::create(rt::Value::object(
            {{"width", PHOTO_SIZE}, {"height", PHOTO_SIZE}, {"scaleMode", ImageScaleMode::FILL}}));
        const int frameIndex = holder->getChildIndex(holder->child("mcPhotoStroke").get());
        // The max holds the index at 0 when the stroke is the lowest child, where subtracting 1
        // would give -1.
        holder->addChildAt(photo_, std::max(0, frameIndex - 1));
    }
    const rt::Value& address = data_["fbPhoto"];
    const std::string url = address.isText() ? address.asText() : std::string();
    if (url.empty() || url == photoUrl_) return;
    // Remembered before the load, so an address that fails is not tried again by later redraws.
    photoUrl_ = url;
    photo_->load(url);
}

void UserItem::dispose() {
    if (disposed()) return;
    photo_.reset();
    data_ = {};
    rt::MovieClip::dispose();
}

}  // namespace korvelo::screens
