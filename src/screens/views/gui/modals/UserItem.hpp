#pragma once
// One leaderboard row on the symbol McUserItem (143 high, so that with the
// list's gap of -6 one scroll step of 137 is one row), made with its place
// in the list (from 0) and one score-list entry {isMe, satisfaction,
// cleanliness, nameSurname, score, currentXP, fbPhoto}.
//
// Drawn once it stands on the stage and again whenever its place is set:
// frame 4 for the player's own row, else frame 1; mcUserRank.txtValue the
// place + 1; txtCustSatPercent and txtCleanlinessPercent "%" and the whole
// percent of the fractions; txtName; txtScore the whole score;
// mcXPcount.txtValue the whole hundreds of the experience. The photo is a
// 49 x 49 image box put into mcUserPhoto one below its frame mcPhotoStroke;
// it loads `fbPhoto` when that is not empty and differs from the address it
// already loaded. The box fetches only http and https addresses, within its
// size and time limits; any other address or a failed load leaves it empty.
// The row disposes itself when it leaves the stage.

#include <memory>
#include <string>

#include "kit/ui/components/BitmapBoxLight.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"

namespace korvelo::screens {

class UserItem : public rt::MovieClip {
public:
    static constexpr const char* SYMBOL = "McUserItem";
    static constexpr int FRAME_OTHER = 1;
    static constexpr int FRAME_OWN = 4;
    static constexpr double PHOTO_SIZE = 49;

    static std::shared_ptr<UserItem> create(const rt::ClipLibrary& pack, int position, const rt::Value& entry);
    UserItem(int position, rt::Value entry);

    [[nodiscard]] const rt::Value& data() const { return data_; }
    [[nodiscard]] int rank() const { return rank_; }
    /// The place in the list (from 0); redraws.
    void setRank(int position);

    /// The photo box (null until the row was first drawn).
    [[nodiscard]] const std::shared_ptr<BitmapBoxLight>& photo() const { return photo_; }
    /// The address the photo box was last asked to load ("" for none).
    [[nodiscard]] const std::string& photoUrl() const { return photoUrl_; }

    void dispose() override;

private:
    void redraw();
    void placePhoto();

    rt::Value data_;
    int rank_ = 0;
    std::shared_ptr<BitmapBoxLight> photo_;
    std::string photoUrl_;
};

}  // namespace korvelo::screens
