#pragma once
// The level list on the symbol McModalLevels: the server's level list,
// asked for each time the pop-up's in-transition starts, one LevelItem per
// `Levels` row in table order, in the list of ListModal (rows overlapping by
// 6, scrolled a row of 66 at a time) with its waiting indicator, the title
// mcTitle.txtTitle and the back button mcBtnBack.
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

#include "screens/views/gui/modals/LevelItem.hpp"
#include "screens/views/gui/modals/ListModal.hpp"

namespace korvelo::screens {

class ModalLevels : public ListModal {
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

    void dispose() override;

protected:
    void initDisplayList() override;
    void refresh() override;
    void load() override;

private:
    void choose(const std::shared_ptr<LevelItem>& row);

    std::string title_;
    rt::Value data_;
    rt::Value level_;
};

}  // namespace korvelo::screens
