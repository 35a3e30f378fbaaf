// The achievement rules on the game's own tables: which codes each moment
// earns, which rows become gained and what the level log receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LevelContent.hpp"
#include "app/controllers/AchievementsController.hpp"

using korvelo::app::AchievementsController;
using rt::Value;
namespace db = korvelo::db;

namespace {

using Codes = std::vector<std::string>;

/// The codes of an answer; a `false` answer reads as {"false"}, so that
/// it never passes for an empty list.
Codes codesOf(const Value& answer) {
    if (answer.isBool() && !answer.asBool()) return {"false"};
    Codes out;
    // An answer of another kind, `true` included, becomes an entry that carries its debug text, so
    // a failed comparison prints what came back.
    if (!answer.isList()) return {"not a list: " + answer.debugString()};
    for (const auto& c : answer.asList()->items) out.push_back(c.isText() ? c.asText() : c.debugString());
    return out;
}
const Codes kNone{"false"};

class AchievementsControllerTest : public ::testing::Test {
protected:
    // `success` stays a Value so that a test can pass a number, a text or nothing in its place.
    // Leaving out the tidiness stars keeps that sum low and the full-stars code out of reach.
    static Codes levelEnd(const char* name, Value success, int serviceStars, int tidinessStars = 0) {
        return codesOf(
            AchievementsController::checkAchivement(AchievementsController::LEVEL_END,
                                                    {Value(name), success, serviceStars, tidinessStars}));
    }
    static Codes welcome(double seconds) {
        return codesOf(AchievementsController::checkAchivement(AchievementsController::WELCOME, {seconds}));
    }
    static Codes task(Value id) {
        return codesOf(AchievementsController::checkAchivement(AchievementsController::SPECIAL_TASK, {id}));
    }
    /// Stored stars of the named levels, as the server's level list leaves
    /// them (the others keep 0).
    static void storedStars(const std::vector<std::pair<const char*, int>>& service, int tidiness = 0) {
        // Writes straight into the level rows. A level not named keeps what an earlier call gave
        // it, so a second call in the same test adds to the first unless `content` is refilled
        // between them.
        for (const auto& [name, stars] : service) {
            apptest::LevelContent::level(name)->satisfactionStar = stars;
            apptest::LevelContent::level(name)->cleanlinessStar = tidiness;
        }
    }
    /// The ids of the gained rows, in table order.
    static std::vector<int> gained() {
        // Table order hides the order of earning; a test that cares about the order reads `logged`
        // instead.
        std::vector<int> out;
        for (const auto& row : db::DataBase::table("Achievements")->rows()->items)
            if (auto a = row.recordAs<db::AchievementData>(); a->gained) out.push_back(a->achievementId);
        return out;
    }
    /// The achievement ids the level log received, in order.
    std::vector<int> logged() const {
        std::vector<int> out;
        for (const auto& e : content.model->achievements().asList()->items)
            out.push_back(static_cast<int>(e["achievementId"].asNumber()));
        return out;
    }

    // Built anew for each test. A test that loops over cases calls `refill` before each one, since
    // a code gained in one case would not be earned again in the next.
    apptest::LevelContent content;
};

}  // namespace

TEST_F(AchievementsControllerTest, AFirstPassEarnsTheLevelTheHighestStarCodeAndTheSumsReached) {
    // With this play's 4 stars the sum is 16, which passes 15 but not 20. Of the star codes the
    // play earns just the one for 4, not the one for 3 as well.
    storedStars({{"level1", 5}, {"level2", 4}, {"level4", 3}});  // 12 beside level3
    // Set before the level end because the log entries take their time from the model.
    content.model->setGameTime(125000);
    EXPECT_EQ(levelEnd("level3", true, 4), (Codes{"lev-3-complete", "sat-levelstar-4", "sat-cumulative-15"}));
    EXPECT_EQ(gained(), (std::vector<int>{3, 9, 11}));
    EXPECT_EQ(logged(), (std::vector<int>{3, 9, 11}));
    for (const auto& e : content.model->achievements().asList()->items) EXPECT_EQ(e["time"].asNumber(), 125000);
}

TEST_F(AchievementsControllerTest, NothingIsTriedUnlessSuccessIsExactlyTrue) {
    storedStars({{"level1", 5}, {"level2", 5}, {"level4", 5}});
    // The number 1 and the text "true" would pass a loose truth test. The 15 stored stars and the
    // full play mean that a check let through would earn several codes at once.
    for (const Value& success : {Value(false), Value(1), Value("true"), Value()}) {
        EXPECT_EQ(levelEnd("level3", success, 5, 5), kNone) << success.debugString();
    }
    EXPECT_EQ(codesOf(AchievementsController::checkAchivement(AchievementsController::LEVEL_END, {"level3"})), kNone)
        << "without a success argument";
    EXPECT_TRUE(gained().empty());
    EXPECT_TRUE(logged().empty());
}

TEST_F(AchievementsControllerTest, AReplayEarnsOnlySumsNewlyReached) {
    storedStars({{"level1", 5}, {"level2", 4}, {"level4", 3}});
    // 12 stored and 4 played make 16, so the 15 sum is already gained before the replay.
    ASSERT_EQ(levelEnd("level3", true, 4).size(), 3u);
    // The server's level list now holds this pass, and level 5 was played.
    storedStars({{"level1", 5}, {"level2", 4}, {"level3", 4}, {"level4", 3}, {"level5", 5}});  // 21
    // Level 3 counts once, at the better of 4 and 4, so the sum stays 21. Adding the play on top
    // would give 25 and earn a further code. The level, star and 15 codes are gained already and
    // stay out.
    EXPECT_EQ(levelEnd("level3", true, 4), (Codes{"sat-cumulative-20"}));
    EXPECT_EQ(levelEnd("level3", true, 4), kNone);
    EXPECT_EQ(logged(), (std::vector<int>{3, 9, 11, 12}));
}

TEST_F(AchievementsControllerTest, ThisLevelCountsTheBetterOfItsStoredStarsAndThisPlay) {
    // The sum uses the better of the two numbers, while the star code follows this play alone.
    // Stored 5 and played 3 give 10 + 5 = 15 with the code for 3 stars; stored 4 and played 4 give
    // 14 and no sum.
    struct Case {
        const char* name;
        int stored, played;
        Codes earned;
    };
    // The other levels hold 10 stars; 15 is reached only when this level
    // counts 5.
    for (const Case& c : {Case{"a worse play keeps the stored stars", 5, 3,
                               {"lev-2-complete", "sat-levelstar-3", "sat-cumulative-15"}},
                          Case{"a better play counts its own", 1, 5,
                               {"lev-2-complete", "sat-levelstar-5", "sat-cumulative-15"}},
                          Case{"below 3 stars no star code", 5, 2, {"lev-2-complete", "sat-cumulative-15"}},
                          Case{"neither reaches", 4, 4, {"lev-2-complete", "sat-levelstar-4"}}}) {
        content.refill();
        storedStars({{"level1", 5}, {"level2", c.stored}, {"level6", 5}});
        EXPECT_EQ(levelEnd("level2", true, c.played), c.earned) << c.name;
    }
}

TEST_F(AchievementsControllerTest, FullStarsNeedBothSumsAtThirtyFiveAndSumsComeHighestFirst) {
    // Six levels at 5 hold 30 of both kinds. A play of 5 and 4 brings service to 35 but tidiness
    // to 34, so the full-stars code waits for the second play, with 5 and 5.
    storedStars({{"level1", 5}, {"level2", 5}, {"level3", 5}, {"level4", 5}, {"level5", 5}, {"level6", 5}}, 5);
    EXPECT_EQ(levelEnd("level7", true, 5, 4),
              (Codes{"lev-7-complete", "sat-levelstar-5", "sat-cumulative-35", "sat-cumulative-30",
                     "sat-cumulative-25", "sat-cumulative-20", "sat-cumulative-15"}));
    EXPECT_EQ(levelEnd("level7", true, 5, 5), (Codes{"fullstars"}));
    // The log keeps the order of earning: the level (7), its stars (10), the sums from 35 down to
    // 15 (15 to 11), then full stars (16).
    EXPECT_EQ(logged(), (std::vector<int>{7, 10, 15, 14, 13, 12, 11, 16}));
}

TEST_F(AchievementsControllerTest, ANameOutsideTheSevenLevelsEarnsNoLevelCode) {
    // "level0" and "level8" lie just outside the range, "level" has no number, and "level31" must
    // not be taken for level 3.
    for (const char* name : {"level0", "level8", "level", "level31", "tutorial"}) {
        content.refill();
        // The stored 15 reach the first sum by themselves, whether or not the unknown level's play
        // is counted.
        storedStars({{"level1", 5}, {"level2", 5}, {"level3", 5}});
        EXPECT_EQ(levelEnd(name, true, 3), (Codes{"sat-levelstar-3", "sat-cumulative-15"})) << name;
    }
}

TEST_F(AchievementsControllerTest, EachTaskEarnsItsCodeOnceAndOtherIdsNothing) {
    EXPECT_EQ(task(3), kNone);
    EXPECT_EQ(task(0), kNone);
    EXPECT_EQ(task(1), (Codes{"task-label"}));
    EXPECT_EQ(task(1), kNone) << "a second labeling task earns nothing while the code stays gained";
    EXPECT_EQ(task(2), (Codes{"task-transfer"}));
    EXPECT_EQ(logged(), (std::vector<int>{17, 18}));

    content.refill();
    // A row marked gained from outside blocks the code just as one earned here does, and nothing
    // is logged for it.
    apptest::LevelContent::achievement("task-label")->gained = true;  // by the back end's list
    EXPECT_EQ(task(1), kNone);
    EXPECT_TRUE(logged().empty());
}

TEST_F(AchievementsControllerTest, AWelcomeTriesOneCodeByTheSecondsInTheStore) {
    struct Case {
        // The cases sit on the edges: 6 still earns the quick code, 7 to 10 the slower one, and 11
        // nothing. Row 0 stands for no gained row.
        double seconds;
        Codes earned;
        int row;
    };
    for (const Case& c : {Case{0, {"wlcm-3sec"}, 19}, Case{6, {"wlcm-3sec"}, 19}, Case{7, {"wlcm-7sec"}, 21},
                          Case{10, {"wlcm-7sec"}, 21}, Case{11, kNone, 0}}) {
        content.refill();
        EXPECT_EQ(welcome(c.seconds), c.earned) << c.seconds << " s";
        EXPECT_EQ(gained(), c.row ? std::vector<int>{c.row} : std::vector<int>{}) << c.seconds << " s";
    }
}

TEST_F(AchievementsControllerTest, TheTwoQuickWelcomeRowsAreEarnedOneAfterTheOtherThenNever) {
    // Rows 19 and 20 share one code, so the same answer comes twice, each time gaining the next
    // free row. The third quick welcome finds both taken.
    EXPECT_EQ(welcome(2), (Codes{"wlcm-3sec"}));
    EXPECT_EQ(welcome(5), (Codes{"wlcm-3sec"}));
    EXPECT_EQ(welcome(1), kNone) << "the slower code is not tried for a quick welcome";
    EXPECT_EQ(gained(), (std::vector<int>{19, 20}));
    EXPECT_EQ(logged(), (std::vector<int>{19, 20}));
    // The slower code was untouched by the quick welcomes and can still be earned.
    EXPECT_EQ(welcome(8), (Codes{"wlcm-7sec"}));
}
