#pragma once
// The statistics pop-up on the symbol McModalStatistics: the player's
// figures from the server in six header boxes (mcScore, mcCurrentLevel,
// mcXP, mcCustSat, mcCleanliness, mcRank, each with txtTitle and txtData;
// the rank box only for a rank other than 0), and three tabs (mcBtnAchievement,
// mcBtnLeaderboard, mcBtnFriends, the clip's topmost children, in the radio
// group "statisticsTab", which never allows an empty selection) over the
// list of ListModal (rows overlapping by 6, scrolled a row of 137 at a
// time): the player's achievements (AchievementItem) or the leaderboard of
// all players or of the player's social-network friends (UserItem); the
// title mcTitle.txtTitle and the back button mcBtnBack.
//
// The server is asked when the in-transition starts and after each change
// of tab (heard from "modalOpened" on: the chosen tab comes to the front,
// the list empties and the indicator shows); the answer of either kind
// fills the header and the list, a failure leaves the list empty and the
// header as it was. The achievements tab is selected at set-up; the friends
// tab stays disabled for the whole opening when the account had no
// social-network link at set-up. The pop-up takes no input until it has
// opened, so that a tab cannot show selected without its list being asked
// for. The back button's first tap after the slide-in slides it out. It
// raises no "triggered"; the data given at creation is ignored.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/controlers/RadioGroup.hpp"
#include "screens/views/gui/modals/ListModal.hpp"

namespace korvelo::screens {

class ModalStatistics : public ListModal {
public:
    static constexpr const char* SYMBOL = "McModalStatistics";
    static constexpr const char* TAB_GROUP = "statisticsTab";
    static constexpr double ROW_GAP = -6;
    static constexpr double ROW_STEP = 137;
    /// Experience points per rank name here (the action durations step by 2500).
    static constexpr double XP_PER_RANK = 1000;

    enum class Tab { Achievements, Leaderboard, Friends };

    ModalStatistics();

    /// The last answer object.
    [[nodiscard]] rt::Value data() const override { return data_; }
    /// A value other than the current one, when not null, fills the fields
    /// below from it and redraws.
    void setData(rt::Value answer) override;

    [[nodiscard]] int score() const { return score_; }
    void setScore(int v);
    [[nodiscard]] const std::optional<std::string>& currentLevel() const { return currentLevel_; }
    void setCurrentLevel(std::optional<std::string> v);
    [[nodiscard]] const std::optional<std::string>& xp() const { return xp_; }
    void setXp(std::optional<std::string> v);
    [[nodiscard]] int satisfaction() const { return satisfaction_; }
    void setSatisfaction(int v);
    [[nodiscard]] int cleanliness() const { return cleanliness_; }
    void setCleanliness(int v);
    [[nodiscard]] int rank() const { return rank_; }
    void setRank(int v);
    [[nodiscard]] const rt::Value& achievements() const { return achievements_; }
    void setAchievements(rt::Value v);
    [[nodiscard]] const rt::Value& leaderboard() const { return leaderboard_; }
    void setLeaderboard(rt::Value v);

    /// The rank name of an experience total: XP_NAMES at trunc(xp / 1000)
    /// held within 0..3.
    [[nodiscard]] static std::string rankName(double currentXP);

    [[nodiscard]] Tab selectedTab() const;
    [[nodiscard]] std::shared_ptr<ToggleButton> tab(Tab which) const;

    void dispose() override;

protected:
    void initDisplayList() override;
    void refresh() override;
    void initSignals() override;
    void removeSignals() override;
    void load() override;

private:
    void onTabChanged(rt::Event& e);
    void fillList();
    void writeBox(const char* box, const char* captionKey, const std::string& value);
    /// Each field's setter: the value, then a redraw once set up.
    template <class T>
    void update(T& field, T value) {
        field = std::move(value);
        if (isInitialised()) refresh();
    }

    std::string title_;
    rt::Value data_;
    int score_ = 0, satisfaction_ = 0, cleanliness_ = 0, rank_ = 0;
    std::optional<std::string> currentLevel_, xp_;
    rt::Value achievements_, leaderboard_;
    std::vector<std::shared_ptr<ToggleButton>> tabs_;
    std::shared_ptr<RadioGroup> group_;
};

}  // namespace korvelo::screens
