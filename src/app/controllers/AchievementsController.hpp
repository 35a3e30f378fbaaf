#pragma once
// Which achievements the player has just earned, at three moments of play:
//
//   kind 1  the end of a level: level name ("level" + its number), success,
//           service stars of this play, tidiness stars of this play
//   kind 2  the special task completed: its id (1 labeling, 2 transfer)
//   kind 3  a customer welcomed: the whole seconds it has spent in the store
//
// Each code earned gains the first row of that code in the `Achievements`
// table that is not gained yet and appends an achievement entry with that
// row's id to the game model's level log (which the log must hold: the level
// start sets it). A code whose rows are all gained, or that has none, is not
// earned. The answer lists the codes earned by the call, in the order they
// were tried, each once, or is the Boolean false when none was.
//
// Kind 1 tries nothing unless success is exactly the Boolean true. Then, in
// order: "lev-N-complete" for "levelN" (N 1 to 7); the highest star code the
// service stars s reach ("sat-levelstar-5", -4, -3; none below 3); every
// "sat-cumulative-T" that the service star sum reaches, from 35 down to 15;
// "fullstars" when both star sums reach 35. A star sum adds up the stored
// stars of every `Levels` row, this level's row counting the better of its
// stored stars and this play's.
//
// Kind 3: t − 3 ≤ 3 tries "wlcm-3sec", else t − 3 ≤ 7 tries "wlcm-7sec"; only
// one of the two is tried.
//
// The controller keeps nothing: what was gained lives in the tables, which
// the back end's lists refresh.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Value.hpp"

namespace korvelo::app {

class AchievementsController {
public:
    static constexpr int LEVEL_END = 1;
    static constexpr int SPECIAL_TASK = 2;
    static constexpr int WELCOME = 3;

    AchievementsController() = delete;

    /// The codes earned now (a list of texts), or false. Arguments are read
    /// by the data layer's numeric rule; missing ones read as not a number.
    static rt::Value checkAchivement(int kind, const std::vector<rt::Value>& args);

private:
    /// Gains the first ungained row of `code` and logs it; whether one was.
    static bool earnAchievement(std::string_view code);
    static double getTotalStatisfactionStar(std::string_view levelName, double stars);
    static double getTotalCleanlinessStar(std::string_view levelName, double stars);
};

}  // namespace korvelo::app
