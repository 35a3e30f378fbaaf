// The end-of-level summary from the model's measures and the level's
// targets, on the game's own level rows and captions, and the level that
// follows.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/LevelContent.hpp"
#include "app/helpers/LevelSummary.hpp"

using namespace korvelo::app;
using rt::Value;
namespace db = korvelo::db;

namespace {

// Checks createGameData, which turns a GameModel and a level row into a LevelSum, and then the two
// functions that find and offer the following level. The fixture owns one LevelContent and a
// pointer to the level1 row. A test writes the model through play() or directly, may change the
// row, and then calls summary(), which reads both as they stand at that moment, so inputs have to
// be set first. Within one test the cases share the same model, and what one case writes stays for
// the next until it is overwritten or reset.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A missing row gives "(no key)" instead of an empty text, so a comparison with the summary's
// caption fails and shows which key was not found.
std::string captionOf(const char* key) {
    const auto row =
        db::DataBase::table("Language")->findBy(Value::object({{"name", key}})).recordAs<db::LanguageData>();
    return row ? row->caption : "(no " + std::string(key) + ")";
}

class LevelSummaryTest : public ::testing::Test {
protected:
    /// Level 1: service target 68, tidiness target 80, no special task.
    LevelSummaryTest() : level(apptest::LevelContent::level("level1")) {}

    /// Service and tidiness in percent, as sums over a total of 100.
    void play(double service, double tidiness) {
        // With a total of 100 the sum is itself the percentage, so service 74.5 reads as 74.5 %.
        model().setCumulativeSatisfaction(100);
        model().setSatisfaction(service);
        model().setCumulativeCleanliness(100);
        model().setCleanliness(tidiness);
    }
    std::shared_ptr<LevelSum> summary() { return createGameData(model(), *level); }
    GameModel& model() { return *content.model; }

    // Declared before level on purpose: members are built in this order, so the content exists
    // when the constructor looks up level1.
    apptest::LevelContent content;
    std::shared_ptr<db::LevelData> level;
};

}  // namespace

TEST_F(LevelSummaryTest, ServiceStarsCountFifthsOfTheWayFromTheTargetAndTheBonusEveryPointAbove) {
    ASSERT_EQ(level->mcs, 68);
    struct Case {
        double service;
        int stars;
        double bonus;
    };
    // From 68 to 100 is 32 points, so a fifth is 6.4. Service 74.5 lies 6.5 above the target, just
    // past one fifth: 2 stars and 6.5 * 1000 = 6500 bonus. Reaching the target gives the first
    // star, and 100 stays at 5 although five whole fifths are passed.
    for (const Case& c : {Case{0, 0, 0}, Case{67.9, 0, 0}, Case{68, 1, 0}, Case{74.5, 2, 6500}, Case{85, 3, 17000},
                          Case{95, 5, 27000}, Case{100, 5, 32000}}) {
        play(c.service, 90);
        const auto sum = summary();
        EXPECT_DOUBLE_EQ(sum->customerSatisfaction, c.service) << c.service;
        EXPECT_EQ(sum->satisfactionStar, c.stars) << c.service;
        EXPECT_DOUBLE_EQ(sum->satisfactionBonus, c.bonus) << c.service;
        EXPECT_EQ(sum->tick1, c.service >= 68) << c.service;
    }
}

TEST_F(LevelSummaryTest, TidinessStarsFollowTheTidinessTarget) {
    ASSERT_EQ(level->mst, 80);
    struct Case {
        double tidiness;
        int stars;
    };
    // Here a fifth is (100 - 80) / 5 = 4 points, so the cases sit exactly on the steps: 84 gives 2
    // stars, 96 gives 5. Service stays at 70, two points above 68, which explains the constant
    // bonus of 2000.
    for (const Case& c : {Case{79, 0}, Case{80, 1}, Case{84, 2}, Case{88, 3}, Case{92, 4}, Case{96, 5}, Case{100, 5}}) {
        play(70, c.tidiness);
        const auto sum = summary();
        EXPECT_DOUBLE_EQ(sum->storeCleanlines, c.tidiness);
        EXPECT_EQ(sum->cleanlinessStar, c.stars) << c.tidiness;
        EXPECT_EQ(sum->tick2, c.tidiness >= 80) << c.tidiness;
        EXPECT_EQ(sum->satisfactionBonus, 2000) << "the tidiness adds no bonus";
    }
}

TEST_F(LevelSummaryTest, ATargetOfOneHundredGivesFiveStarsAtOneHundred) {
    // A target of 100 leaves no distance to divide into fifths, so a plain division by (100 -
    // target) would be by zero. The expected result is all or nothing: 5 stars at 100 and 0 at
    // 99.5.
    level->mcs = 100;
    play(100, 90);
    EXPECT_EQ(summary()->satisfactionStar, 5);
    play(99.5, 90);
    EXPECT_EQ(summary()->satisfactionStar, 0);
}

TEST_F(LevelSummaryTest, TheTargetsMetChooseTheMessageAndSuccess) {
    struct Case {
        double service, tidiness;
        const char* key;
        bool success;
    };
    // The four cases cover each pairing of target met and missed. Success needs both, so 79.9
    // tidiness spoils a service of 90.
    for (const Case& c : {Case{68, 80, "Text_EOL_Msg_SpCp", true}, Case{90, 79.9, "Text_EOL_Msg_SpCn", false},
                          Case{67.9, 100, "Text_EOL_Msg_SnCp", false}, Case{10, 10, "Text_EOL_Msg_SnPn", false}}) {
        play(c.service, c.tidiness);
        const auto sum = summary();
        EXPECT_EQ(sum->message, captionOf(c.key)) << c.key;
        EXPECT_FALSE(sum->message.empty()) << c.key;
        EXPECT_EQ(sum->success, c.success) << c.key;
    }
    // If these two captions were equal, a summary that mixed up the one-sided results would still
    // pass the loop above.
    EXPECT_NE(captionOf("Text_EOL_Msg_SpCn"), captionOf("Text_EOL_Msg_SnCp"));
}

TEST_F(LevelSummaryTest, TheSpecialTaskCountsItsItemsAndPaysFiveThousandMoreWhenDone) {
    struct Case {
        int task;
        double left;  // the model's items still to do
        const char* text;
        double bonus;
        bool done;
    };
    // The model counts down: 5 left of 25 means 20 done, at 40 each 800. With none left it is 25 *
    // 40 + 5000 = 6000. Task 0 shows "-" and pays nothing whatever the count, even at 0 left.
    for (const Case& c : {Case{1, 5, "20/25", 800, false}, Case{1, 0, "25/25", 6000, true},
                          Case{2, 25, "0/25", 0, false}, Case{0, 0, "-", 0, false}, Case{0, 5, "-", 0, false}}) {
        level->st = Value(c.task);
        level->stcount = 25;
        play(70, 90);
        model().setStCount(c.left);
        const auto sum = summary();
        const std::string label = std::to_string(c.task) + " with " + std::to_string(c.left) + " left";
        EXPECT_EQ(sum->specialTaskSummary, c.text) << label;
        EXPECT_DOUBLE_EQ(sum->specialTaskBonus, c.bonus) << label;
        EXPECT_EQ(sum->tick4, c.done) << label;
        EXPECT_EQ(sum->tick5, c.done) << label;
        EXPECT_EQ(sum->specialTask, captionOf(("Capt_SpecialTask" + std::to_string(c.task)).c_str())) << label;
    }
    // The count of 25 and the model's measures remain from the last case. The row's st may hold a
    // number or a text, and both must select the same task.
    level->st = Value("1");  // as the data file's text
    model().setStCount(0);
    EXPECT_EQ(summary()->specialTaskSummary, "25/25");
}

TEST_F(LevelSummaryTest, InteractionSatisfactionIsZeroWithoutRequestsOrARatio) {
    struct Case {
        double requests, sat, total;  // total NaN: never written since the reset
        double percent;
        bool tick3;
    };
    // 30 of 40 gives 75 %. No requests gives 0 even with a usable ratio of 50 to 100, and an
    // unwritten total must give 0 rather than let NaN through.
    for (const Case& c : {Case{0, 50, 100, 0, false}, Case{3, 30, 40, 75, true}, Case{3, 60, 100, 60, false},
                          Case{3, 0, kNaN, 0, false}}) {
        // Without the reset the last case would still see the total of 100 written by the case
        // before it.
        model().reset();
        play(70, 90);
        model().setInteractionCount(c.requests);
        model().setInteractionSat(c.sat);
        if (!std::isnan(c.total)) model().setInteractionCumulativeSat(c.total);
        const auto sum = summary();
        EXPECT_EQ(sum->interactionSatisfaction, c.percent) << c.requests << " requests, " << c.sat;
        EXPECT_EQ(sum->tick3, c.tick3) << c.requests << " requests, " << c.sat;
        EXPECT_EQ(sum->customerCount, static_cast<int>(c.requests));
    }
}

TEST_F(LevelSummaryTest, TheScoreSumAddsTheBonusesToTheScoreAndTheRecordTravelsAsAValue) {
    level->st = Value(1);
    level->stcount = 25;
    play(100, 90);
    model().setScore(1500);
    model().setStCount(0);
    const auto sum = summary();
    EXPECT_EQ(sum->score, 1500);
    // 32 points above the target give 32000, the score adds 1500 and the finished task 6000,
    // together 39500.
    EXPECT_DOUBLE_EQ(sum->scoreSum, 32000 + 1500 + 6000);
    EXPECT_EQ(sum->title, level->title);
    EXPECT_FALSE(sum->title.empty());
    EXPECT_FALSE(sum->nextGame) << "decided when the summary opens";
    // Shared pointers compare by address, so the Value has to hand back the very same record, not
    // an equal copy.
    EXPECT_EQ(Value(sum).recordAs<LevelSum>(), sum);
}

TEST(NextLevelTest, TheRowAfterALevelWrapsToTheFirstAndOffersFollowLockedAndSuccess) {
    apptest::LevelContent content;
    const auto rows = db::DataBase::table("Levels")->rows()->items;
    // Each id becomes the row's position, so level1 has 0 and level7 has 6.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].recordAs<db::LevelData>()->levelId = static_cast<int>(i);
    EXPECT_EQ(nextLevelRow("level1"), apptest::LevelContent::level("level2"));
    EXPECT_EQ(nextLevelRow("level7"), apptest::LevelContent::level("level1"));
    for (const char* name : {"level", "levelx", "level1a", "menu", ""}) EXPECT_EQ(nextLevelRow(name), nullptr) << name;

    struct Case {
        bool locked, success;
        int levelId;
        bool offered;
    };
    db::LevelData next;
    // A level is offered when it is unlocked or the last one succeeded, and its id is below 7. Id
    // 6 passes, while 7 is refused even after a success.
    for (const Case& c : {Case{false, false, 1, true}, Case{true, false, 1, false}, Case{true, true, 1, true},
                          Case{false, true, 7, false}, Case{false, false, 6, true}}) {
        next.locked = c.locked;
        next.levelId = c.levelId;
        EXPECT_EQ(offersNextGame(&next, c.success), c.offered)
            << "locked " << c.locked << ", success " << c.success << ", id " << c.levelId;
    }
    EXPECT_FALSE(offersNextGame(nullptr, true));
}
