// The end-of-level summary: how it writes a LevelSum's numbers, when its
// record badge shows, how the column of rows is laid out with and without a
// special task, the ticks, and its three actions with the next-level button
// following `nextGame` alone.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/helpers/GameModel.hpp"
#include "app/helpers/LevelSum.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "runtime/text/TextField.hpp"
#include "screens/PopUpFixture.hpp"
#include "screens/views/gui/modals/ModalEOL.hpp"

using namespace korvelo;
using namespace korvelo::app;
using korvelo::screens::ModalEOL;
using screenstest::EventLog;
using screenstest::PopUps;

namespace {

// Summaries are filled from a LevelSum, opened through the manager, and read back by child path:
// texts, frame numbers, visibility and positions. Two builders supply a passed level with a
// special task and a failed one without, and each test changes the few fields it is about before
// opening. The record badge also depends on the running level held by the GameModel singleton,
// which the fixture sets and clears. This NaN stands for a LevelSum without a stored score.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// Level 2 (relabeling, 5 items) passed with every item done.
std::shared_ptr<LevelSum> passedWithTask() {
    auto s = std::make_shared<LevelSum>();
    s->title = "Salı";
    s->satisfactionStar = 3;
    s->cleanlinessStar = 2;
    s->customerSatisfaction = 85;
    s->storeCleanlines = 84;
    s->message =
        "Müşteri hizmetlerine, mağazanın düzenine ve temizliğine gösterdiğin özen için çok teşekkürler!";
    s->score = 1250;
    s->satisfactionBonus = 17000;
    s->customerCount = 9;
    s->interactionSatisfaction = 82;
    s->specialTask = "Etiket Değiştirme";
    s->specialTaskSummary = "5/5";
    s->specialTaskBonus = 6000;
    // The sum of the parts above: 1250 + 17000 + 6000.
    s->scoreSum = 24250;
    s->success = true;
    s->nextGame = true;
    s->tick1 = s->tick2 = s->tick3 = s->tick4 = s->tick5 = true;
    return s;
}

/// Level 1 (no special task) failed on service.
std::shared_ptr<LevelSum> failedWithoutTask() {
    // Fields not set here keep LevelSum's own defaults; only the second tick is set to met.
    auto s = std::make_shared<LevelSum>();
    s->title = "Pazartesi";
    s->cleanlinessStar = 1;
    s->customerSatisfaction = 61.2;
    s->storeCleanlines = 80.4;
    s->message = "Mağazanın düzenine ve temizliğine gösterdiğin özen için teşekkürler!";
    s->score = 840;
    s->customerCount = 7;
    s->interactionSatisfaction = 55.5;
    // This caption marks a level without a special task; the summary then hides the two rows that
    // belong to one.
    s->specialTask = "YOK";
    s->specialTaskSummary = "-";
    s->scoreSum = 840;
    s->tick2 = true;
    return s;
}

class Summary : public PopUps {
protected:
    // GameModel is a singleton and outlives the fixture, so a level left in it would reach the
    // tests that run later.
    ~Summary() override { GameModel::instance()->setLevelData(nullptr); }

    std::shared_ptr<ModalEOL> openSummary(const std::shared_ptr<LevelSum>& sum) {
        return openManagerPopUp<ModalEOL>(rt::Value(sum));
    }
    /// The running level's stored score, which the record badge falls back on.
    static void storedScore(std::int32_t score) {
        auto level = std::make_shared<db::LevelData>();
        level->score = score;
        GameModel::instance()->setLevelData(level);
    }
};

// The names are spelled as the clips are, "Specail" included, because rows are looked up by them.
// The order is the one on screen from top to bottom, which the layout check walks through.
const std::vector<std::string> kRows{"mcResults",        "mcScoreEarned",      "mcCustSatBonus",
                                     "mcCustCount",      "mcAvgCusSat",        "mcSpecialTask",
                                     "mcSpecailTaskSum", "mcSpecialTaskBonus", "mcScoreSum"};

}  // namespace

TEST_F(Summary, ItWritesWholePartsAndRoundedPercentages) {
    auto sum = passedWithTask();
    sum->customerSatisfaction = 67.5;
    sum->storeCleanlines = 84.49;
    sum->interactionSatisfaction = 72.9;
    // The total is written as given and not added up again: the parts as shown make 1250 + 17000 +
    // 800 = 19050, while the total row shows 19051.
    sum->score = 1250.99;
    sum->satisfactionBonus = 17000.5;
    sum->specialTaskBonus = 800.999;
    sum->scoreSum = 19051.5;
    auto m = openSummary(sum);
    EXPECT_EQ(textOf(*m, "mcTitle.txtTitle"), "Salı");
    EXPECT_EQ(textOf(*m, "mcResults.txtCustSat"), "%68") << "halves round up";
    EXPECT_EQ(textOf(*m, "mcResults.txtCleanliness"), "%84");
    EXPECT_EQ(textOf(*m, "mcResults.txtMessage"), sum->message);
    // The star clips stand one frame beyond their count, leaving frame 1 for no stars: 3 stars
    // give frame 4, 2 give frame 3.
    EXPECT_EQ(frameOf(*m, "mcResults.mcSatisfactionStars"), 4);
    EXPECT_EQ(frameOf(*m, "mcResults.mcCleanlinessStars"), 3);
    EXPECT_EQ(textOf(*m, "mcScoreEarned.txtValue"), "1250") << "fractions are cut, never rounded up";
    EXPECT_EQ(textOf(*m, "mcCustSatBonus.txtValue"), "17000");
    EXPECT_EQ(textOf(*m, "mcCustCount.txtValue"), "9");
    // Unlike the two percentages above, this one is cut: 72.9 gives 72, where rounding would give
    // 73.
    EXPECT_EQ(textOf(*m, "mcAvgCusSat.txtValue"), "%72");
    EXPECT_EQ(textOf(*m, "mcSpecialTask.txtValue"), "Etiket Değiştirme");
    EXPECT_EQ(textOf(*m, "mcSpecailTaskSum.txtValue"), "5/5");
    EXPECT_EQ(textOf(*m, "mcSpecialTaskBonus.txtValue"), "800");
    EXPECT_EQ(textOf(*m, "mcScoreSum.txtValue"), "19051");
    EXPECT_TRUE(m->data().isNull());

    m->setData(rt::Value("not a summary"));
    EXPECT_EQ(textOf(*m, "mcTitle.txtTitle"), "Salı") << "other data is ignored";
}

TEST_F(Summary, TheRecordBadgeShowsForAPassedLevelThatBeatsTheScoreStoredAtItsStart) {
    struct Case {
        const char* what;
        bool success;
        double scoreSum;
        double snapshot;      // LevelSum::storedScore
        std::int32_t stored;  // the running level's score as it stands
        bool badge;
    };
    // A record needs a passed level and a total strictly above the score to beat, which is the
    // snapshot if there is one and the running level's score if not. With snapshot 20000 and
    // stored 24250, a total of 24250 is a record; with no snapshot the same total only equals the
    // stored score and is none. Comparing with NaN is always false, so the "better total" case
    // passes only if the fallback is really taken.
    const std::vector<Case> cases{
        {"passed, better than before", true, 24250, 20000, 20000, true},
        {"passed, the same total", true, 24250, 24250, 24250, false},
        {"passed, worse", true, 24250, 30000, 30000, false},
        {"failed with a better total", false, 24250, 20000, 20000, false},
        {"the level list already holds this result: the snapshot decides", true, 24250, 20000, 24250, true},
        {"no snapshot: the stored score as it stands", true, 24250, kNaN, 24250, false},
        {"no snapshot, a better total", true, 24250, kNaN, 1000, true},
        {"a first result", true, 840, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the summary opens, since the badge is already decided when openSummary
        // returns.
        storedScore(c.stored);
        auto sum = passedWithTask();
        sum->success = c.success;
        sum->scoreSum = c.scoreSum;
        sum->storedScore = c.snapshot;
        auto m = openSummary(sum);
        auto badge = m->childAs<rt::MovieClip>("mcNewRecord");
        ASSERT_TRUE(badge);
        EXPECT_EQ(m->newRecord(), c.badge);
        EXPECT_EQ(badge->visible(), c.badge);
        EXPECT_EQ(shown(*m, "mcNewRecord.mcNewRecordPersonal"), c.badge);
        EXPECT_FALSE(shown(*m, "mcNewRecord.mcNewRecordCompany"));
        EXPECT_EQ(badge->isPlaying(), c.badge) << "the badge's animation plays only when it shows";
        // The frame must move if the badge shows and stay put if it does not, so one comparison
        // covers both.
        const int before = badge->currentFrame();
        frames(10);
        EXPECT_EQ(badge->currentFrame() != before, c.badge);
        if (c.badge) {
            EXPECT_TRUE(shown(*m, "mcNewRecord.mcNewRecordPersonal")) << "the ribbon stays as it plays";
        }
        ModalController::killAll();
    }
}

TEST_F(Summary, WithoutASpecialTaskItsTwoRowsHideAndTheOthersSpreadOut) {
    struct Case {
        const char* what;
        // A function and not a ready LevelSum, so that each case gets a fresh one to alter.
        std::function<std::shared_ptr<LevelSum>()> make;
        bool task;
    };
    const std::vector<Case> cases{
        {"a task", passedWithTask, true},
        {"the no-task caption", failedWithoutTask, false},
        {"an empty caption",
         [] {
             auto s = failedWithoutTask();
             s->specialTask = "";
             return s;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sum = c.make();
        // Missed ticks stand on frame 2. Set this way, the check on the hidden rows shows that
        // their ticks were written and not just left on their first frame.
        sum->tick4 = sum->tick5 = false;
        auto m = openSummary(sum);
        // The caption row itself stays and shows its text as given, even an empty one.
        EXPECT_EQ(textOf(*m, "mcSpecialTask.txtValue"), sum->specialTask);
        EXPECT_EQ(shown(*m, "mcSpecailTaskSum"), c.task);
        EXPECT_EQ(shown(*m, "mcSpecialTaskBonus"), c.task);
        if (!c.task) {
            EXPECT_EQ(textOf(*m, "mcSpecailTaskSum.txtValue"), "");
            EXPECT_EQ(textOf(*m, "mcSpecialTaskBonus.txtValue"), "");
        }
        // Hidden or not, the task rows' ticks are set.
        EXPECT_EQ(frameOf(*m, "mcSpecailTaskSum.mcIconCheck"), 2);
        EXPECT_EQ(frameOf(*m, "mcSpecialTaskBonus.mcIconCheck"), 2);

        // The visible rows stand one under the other from the column's top,
        // the gap between them; every row, hidden ones too, centred on the
        // widest visible row from x 35.
        const double top = c.task ? ModalEOL::COLUMN_Y_TASK : ModalEOL::COLUMN_Y_NO_TASK;
        const double gap = c.task ? ModalEOL::GAP_TASK : ModalEOL::GAP_NO_TASK;
        double y = top, widest = 0;
        for (const auto& name : kRows) {
            auto row = m->child(name);
            ASSERT_TRUE(row) << name;
            // A hidden row takes no height and no gap, so the next visible row moves up into its
            // place.
            if (!row->visible()) continue;
            EXPECT_NEAR(row->y(), y, 1e-9) << name;
            y += row->height() + gap;
            widest = std::max(widest, row->width());
        }
        // A second pass, because the widest visible row is known only after the first. That row
        // stands at x 35, and a row 100 narrower stands at 85.
        for (const auto& name : kRows) {
            auto row = m->child(name);
            EXPECT_NEAR(row->x(), 35 + (widest - row->width()) / 2, 1e-9) << name;
        }
        auto buttons = m->child("mcBtnReplay");
        // The walk adds a gap after the last row too, so it is taken off again to get the column's
        // lower edge.
        EXPECT_LT(y - gap, buttons->y()) << "the column ends above the buttons";
        ModalController::killAll();
    }
}

TEST_F(Summary, EachTickShowsMetOrMissed) {
    auto sum = passedWithTask();
    const std::vector<std::string> ticks{"mcResults.mcIconCheck1", "mcResults.mcIconCheck2",
                                         "mcAvgCusSat.mcIconCheck", "mcSpecailTaskSum.mcIconCheck",
                                         "mcSpecialTaskBonus.mcIconCheck"};
    // Pointers to the five flags in the same order as the clip paths above, so one index names a
    // flag and its tick.
    bool LevelSum::*fields[] = {&LevelSum::tick1, &LevelSum::tick2, &LevelSum::tick3, &LevelSum::tick4,
                                &LevelSum::tick5};
    auto m = openSummary(sum);
    for (std::size_t missed = 0; missed < ticks.size(); ++missed) {
        SCOPED_TRACE(ticks[missed]);
        for (auto f : fields) (*sum).*f = true;
        (*sum).*fields[missed] = false;
        // The same LevelSum, changed in place, is handed over again, so the summary must redraw
        // even when the object is one it has already been given.
        m->setData(rt::Value(sum));
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_EQ(frameOf(*m, ticks[i]), i == missed ? 2 : 1) << i;
    }
}

TEST_F(Summary, NextLevelFollowsNextGameAloneAndEveryTapOfAnEnabledButtonIsReported) {
    struct Case {
        bool success;
        bool nextGame;
    };
    // All four combinations, so that neither flag can stand in for the other. Failed with
    // `nextGame` set must still enable the button, and passed without it must not.
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message() << "success " << c.success << ", nextGame " << c.nextGame);
        auto sum = c.success ? passedWithTask() : failedWithoutTask();
        // Overrides what the builder chose, so that `success` and `nextGame` vary independently.
        sum->nextGame = c.nextGame;
        auto m = openSummary(sum);
        EventLog log(*m, {ModalEvent::TRIGGERED});
        auto next = m->childAs<rt::MovieClip>("mcBtnNextLevel");
        EXPECT_EQ(m->nextLevelButton()->disabled(), !c.nextGame);
        EXPECT_EQ(next->currentLabel(), c.nextGame ? "up" : "disabled");
        tap(*m, "mcBtnNextLevel");
        EXPECT_TRUE(log.seen.empty()) << "no action before it has opened";
        run(400);
        // Replay is tapped twice and must be reported twice, which a button acting on its first
        // tap only would not do. The next-level tap is made in each case and adds an entry only
        // when the button is enabled.
        for (const char* button : {"mcBtnNextLevel", "mcBtnBackToMenu", "mcBtnReplay", "mcBtnReplay"})
            tap(*m, button);
        std::vector<std::string> expected;
        if (c.nextGame) expected.push_back("triggered:NEXT_LEVEL");
        expected.insert(expected.end(), {"triggered:BACK_TO_MENU", "triggered:REPLAY", "triggered:REPLAY"});
        EXPECT_EQ(log.seen, expected);
        ModalController::killAll();
    }
}
