#pragma once
// The level list on the symbol McModalLevels: the server's level list,
// asked for each time the pop-up's in-transition starts, one LevelItem per
// `Levels` row in table order, in a kit scroll panel over mcScrollPanel with
// the scrollbar over mcVScroller (rows overlapping by 6, scrolled a row of
// 66 at a time), the waiting indicator mcProgress while the list is asked
// for, the title mcTitle.txtTitle and the back button mcBtnBack.
//
// A tap on an open row sets `level` to that row's record and raises
// "triggered" with the action LEVEL_SELECTED and the record as data; the
// list does not close itself (the menu slides it out and starts the level
// once it has closed). The back button's first tap after the slide-in
// slides it out with `level` still null.
//
// The list hears the facade's level events by type from the start of each
// request to its answer (so an answer to a request made elsewhere meanwhile
// fills it too), and no longer once disposed. A failure leaves the list
// empty; nothing is retried.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/controlers/ScrollableControl.hpp"
#include "screens/views/gui/modals/BaseModal.hpp"
#include "screens/views/gui/modals/LevelItem.hpp"

namespace korvelo::screens {

class ModalLevels : public BaseModal {
public:
    static constexpr const char* SYMBOL = "McModalLevels";
    static constexpr const char* LEVEL_SELECTED = "LEVEL_SELECTED";
    static constexpr double ROW_GAP = -6;
    static constexpr double ROW_STEP = 66;

    ModalLevels();

    /// The records shown (a list of `Levels` rows), or null.
    [[nodiscard]] rt::Value data() const override { return data_; }
    /// A value other than the current one redraws the list.
    void setData(rt::Value records) override;
    /// The record of the row tapped last, or null.
    [[nodiscard]] const rt::Value& level() const { return level_; }

    /// The rows shown, in order.
    [[nodiscard]] std::vector<std::shared_ptr<LevelItem>> rows() const;
    [[nodiscard]] const std::shared_ptr<ScrollableControl>& list() const { return list_; }
    /// True while the list is asked for.
    [[nodiscard]] bool loading() const { return loading_; }

    void dispose() override;

protected:
    void initDisplayList() override;
    void refresh() override;
    std::shared_ptr<rt::Animation> makeIn() override;

private:
    void load();
    void onAnswer(rt::Event& e, bool success);
    void stopHearing();
    void showLoading();
    void choose(const std::shared_ptr<LevelItem>& row);

    std::string title_;
    rt::Value data_;
    rt::Value level_;
    bool loading_ = false;
    std::shared_ptr<ScrollableControl> list_;
};

}  // namespace korvelo::screens
