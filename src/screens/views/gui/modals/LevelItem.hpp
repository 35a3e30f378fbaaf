#pragma once
// One row of the level list on the symbol McLevelItem (72 high, so that with
// the list's gap of -6 one scroll step of 66 is one row): the level's title
// in txtTitleLevel and two rows of stars, mcStarsCustomer and
// mcStarsCleanliness, whose frame n + 1 shows n stars. The whole row is one
// kit button ("up", "over", "disabled"), made when the row first stands on
// the stage and disabled while the level is locked; `signal` hands out its
// signal set, whose click the list hears.
//
// The row reads its four fields from the record it is given (a `Levels`
// row, or any object with those keys): `title` ("" without one),
// `satisfactionStar` and `cleanlinessStar` (0 without, held within 0..5) and
// `locked` (true without: a record that does not say it is open is not
// open). It draws once it stands on the stage and again at each change of a
// field, and disposes itself when it leaves the stage.

#include <memory>
#include <string>

#include "kit/ui/controlers/AbstractButton.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"

namespace korvelo::screens {

class LevelItem : public rt::MovieClip {
public:
    static constexpr const char* SYMBOL = "McLevelItem";
    static constexpr int MAX_STARS = 5;

    /// A row made from the pack's symbol.
    static std::shared_ptr<LevelItem> create(const rt::ClipLibrary& pack, const rt::Value& record);
    LevelItem();

    [[nodiscard]] const rt::Value& data() const { return data_; }
    /// A record that is not null and differs from the current one takes the
    /// four fields from it and redraws; null only forgets the record.
    void setData(const rt::Value& record);

    [[nodiscard]] const std::string& title() const { return title_; }
    void setTitle(const std::string& v);
    [[nodiscard]] int satisfactionStar() const { return satisfactionStar_; }
    void setSatisfactionStar(int v);
    [[nodiscard]] int cleanlinessStar() const { return cleanlinessStar_; }
    void setCleanlinessStar(int v);
    [[nodiscard]] bool locked() const { return locked_; }
    void setLocked(bool v);

    /// The row button's signal set (null before the stage and once disposed).
    [[nodiscard]] rt::PointerSignalSet* signal() const { return button_ ? button_->signals() : nullptr; }
    [[nodiscard]] const std::shared_ptr<AbstractButton>& button() const { return button_; }

    /// Drops the record and the button, then the clip.
    void dispose() override;

private:
    void redraw();

    rt::Value data_;
    std::string title_;
    int satisfactionStar_ = 0;
    int cleanlinessStar_ = 0;
    bool locked_ = true;
    std::shared_ptr<AbstractButton> button_;
};

}  // namespace korvelo::screens
