// The mission brief: what page 1 shows of a level's row (targets, task
// caption, stored result), and the way through page 2's countdown to the
// slide-out, with taps through the stage on the manual clock.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "runtime/text/TextField.hpp"
#include "screens/PopUpFixture.hpp"
#include "screens/views/gui/modals/ModalMissionBrief.hpp"

using namespace korvelo;
using namespace korvelo::app;
using korvelo::screens::ModalMissionBrief;
using screenstest::EventLog;
using screenstest::PopUps;

namespace {

// Stands for a ratio with no value; page 1 must show it as %0, just like no stored result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// A copy of a row of the game's Levels table, to change at will.
std::shared_ptr<db::LevelData> levelRow(int index) {
    // A null row is reported here but not caught, and the copy below would crash on it.
    auto row = db::DataBase::table("Levels")->rows()->items.at(index).recordAs<db::LevelData>();
    EXPECT_TRUE(row);
    // The table hands out shared records, so a change made to the row itself would reach later
    // tests that read the same level.
    return std::make_shared<db::LevelData>(*row);
}

class Brief : public PopUps {
protected:
    std::shared_ptr<ModalMissionBrief> openBrief(const std::shared_ptr<db::LevelData>& level) {
        return openManagerPopUp<ModalMissionBrief>(rt::Value(level));
    }
};

}  // namespace

TEST_F(Brief, PageOneShowsTheTargetsTheTaskAndTheStoredResult) {
    struct Case {
        const char* what;
        // Applied to a fresh copy of the first level before the brief opens, so each case states
        // only what differs from that row.
        std::function<void(db::LevelData&)> change;
        const char* service;
        const char* tidiness;
        const char* customers;
        const char* task;
        const char* storedService;
        const char* storedTidiness;
        // The star clips are one frame ahead of the star count: frame 1 is no stars, 3 stars stand
        // at frame 4 and 5 stars at frame 6.
        int serviceStarsFrame;
        int tidinessStarsFrame;
        const char* score;
    };
    // Stored results are ratios shown as whole percents: 0.625 gives 62.5 and so %63, and 0.8449
    // gives %84. 0.145 times 100 comes out as 14.499999999999998 in a double, which plain rounding
    // would take to 14, yet %15 is expected. Targets are already percents and are not rounded, so
    // 72.5 stays %72.5. The task caption depends on st: 1 and 2 have a text of their own, 3 gives
    // an empty one, and the unchanged row shows "YOK".
    const std::vector<Case> cases{
        {"level 1 as the file gives it: no stored result", [](db::LevelData&) {}, "%68", "%80", "8", "YOK",
         "%0", "%0", 1, 1, "0"},
        {"a row the server never filled", [](db::LevelData& l) { l.satisfaction = l.cleanliness = kNaN; },
         "%68", "%80", "8", "YOK", "%0", "%0", 1, 1, "0"},
        {"a stored result; halves round up",
         [](db::LevelData& l) {
             l.satisfaction = 0.625;
             l.cleanliness = 0.8449;
             l.satisfactionStar = 3;
             l.cleanlinessStar = 5;
             l.score = 24250;
         },
         "%68", "%80", "8", "YOK", "%63", "%84", 4, 6, "24250"},
        {"a ratio whose product falls just short of the half",
         [](db::LevelData& l) { l.satisfaction = 0.145; }, "%68", "%80", "8", "YOK", "%15", "%0", 1, 1, "0"},
        {"targets with fractions keep them",
         [](db::LevelData& l) {
             l.mcs = 72.5;
             l.mst = 80.25;
         },
         "%72.5", "%80.25", "8", "YOK", "%0", "%0", 1, 1, "0"},
        {"relabeling", [](db::LevelData& l) { l.st = 1; }, "%68", "%80", "8", "Etiket Değiştirme", "%0", "%0",
         1, 1, "0"},
        {"transfer", [](db::LevelData& l) { l.st = 2; }, "%68", "%80", "8", "Ürün Transferi", "%0", "%0", 1,
         1, "0"},
        {"another task kind shows an empty row", [](db::LevelData& l) { l.st = 3; }, "%68", "%80", "8", "",
         "%0", "%0", 1, 1, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto level = levelRow(0);
        // The change has to come before the opening, as the brief draws from the row when it is
        // given it.
        c.change(*level);
        auto b = openBrief(level);
        EXPECT_EQ(textOf(*b, "mcTitle.txtTitle"), "Pazartesi");
        EXPECT_EQ(textOf(*b, "mcPage1.mcSatisfaction.txtValue"), c.service);
        EXPECT_EQ(textOf(*b, "mcPage1.mcCleanlines.txtValue"), c.tidiness);
        EXPECT_EQ(textOf(*b, "mcPage1.mcCustomerCount.txtValue"), c.customers);
        EXPECT_EQ(textOf(*b, "mcPage1.mcSpecialTask.txtValue"), c.task);
        EXPECT_EQ(textOf(*b, "mcPage1.mcOverview.txtCustSat"), c.storedService);
        EXPECT_EQ(textOf(*b, "mcPage1.mcOverview.txtCleanlines"), c.storedTidiness);
        EXPECT_EQ(frameOf(*b, "mcPage1.mcOverview.mcSatisfactionStars"), c.serviceStarsFrame);
        EXPECT_EQ(frameOf(*b, "mcPage1.mcOverview.mcCleanlinesStars"), c.tidinessStarsFrame);
        EXPECT_EQ(textOf(*b, "mcPage1.mcOverview.txtScore"), c.score);
        EXPECT_TRUE(shown(*b, "mcPage1"));
        EXPECT_FALSE(shown(*b, "mcPage2"));
        // As with the manager's message, the level passed in is used up by the drawing and data()
        // stays null.
        EXPECT_TRUE(b->data().isNull());
        ModalController::killAll();
    }
}

TEST_F(Brief, EachWriteOfADisplayValueIsDrawnAndAScoreIsCutTowardZero) {
    auto b = openBrief(levelRow(0));
    b->setScore(1999.9);
    EXPECT_EQ(textOf(*b, "mcPage1.mcOverview.txtScore"), "1999");
    b->setPrevCleanliness(99.5);
    EXPECT_EQ(textOf(*b, "mcPage1.mcOverview.txtCleanlines"), "%100");
    b->setCustomerCount(24);
    EXPECT_EQ(textOf(*b, "mcPage1.mcCustomerCount.txtValue"), "24");
    b->setTitle("Pazar");
    EXPECT_EQ(textOf(*b, "mcTitle.txtTitle"), "Pazar");
    // A value that is not a level record must leave the page alone, so the title set just before
    // is what the check looks for.
    b->setData(rt::Value("not a level"));
    EXPECT_EQ(textOf(*b, "mcTitle.txtTitle"), "Pazar") << "other data is ignored";
}

TEST_F(Brief, PageTwoHoldsThePlayerForSixSecondsThenItsOkSlidesTheBriefOutOnce) {
    auto b = openBrief(levelRow(0));
    EventLog log(*b);
    run(400);
    ASSERT_EQ(log.seen, std::vector<std::string>{ModalEvent::OPENED});

    // Page 1 waits for its OK as long as it takes.
    run(60000);
    EXPECT_TRUE(shown(*b, "mcPage1"));
    tap(*b, "mcPage1.mcBtnOk");
    EXPECT_FALSE(shown(*b, "mcPage1"));
    EXPECT_TRUE(shown(*b, "mcPage2"));
    EXPECT_TRUE(shown(*b, "mcPage2.txtCounter"));
    // The clip is kept so its label can be read before and after the countdown: "disabled" while
    // it runs, "up" once the button can be used.
    auto ok = b->childAs<rt::MovieClip>("mcPage2.mcBtnOk");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->currentLabel(), "disabled");

    // In the middle of each second: what the counter shows, and a tap on
    // the disabled OK, which does nothing.
    std::vector<std::string> counted;
    // Half a second of offset puts every sample between two ticks: the counter is read at 0.5 s,
    // 1.5 s and so on up to 5.5 s, where it shows 1. Without it a sample would fall on a tick and
    // depend on which comes first.
    run(500);
    for (int second = 0; second < ModalMissionBrief::COUNTDOWN; ++second) {
        counted.push_back(textOf(*b, "mcPage2.txtCounter"));
        tap(*b, "mcPage2.mcBtnOk");
        run(1000);
    }
    EXPECT_EQ(counted, (std::vector<std::string>{"6", "5", "4", "3", "2", "1"}));
    // Asked after six taps, one in each second: a slide-out begun by the last of them would still
    // be running or have logged CLOSED below.
    EXPECT_FALSE(b->runningTransition()) << "no tap during the countdown closed it";

    // 6.5 s after page 1's OK.
    EXPECT_FALSE(shown(*b, "mcPage2.txtCounter"));
    // The counter is emptied as well as hidden, so no last number is left in the field.
    EXPECT_EQ(textOf(*b, "mcPage2.txtCounter"), "");
    EXPECT_EQ(ok->currentLabel(), "up");
    EXPECT_EQ(log.seen.size(), 1u);

    tap(*b, "mcPage2.mcBtnOk");
    const double closing = rt::now();
    run(200);
    const double yMidway = b->y();
    // A negative y shows that the brief has left its resting place, so the next tap does fall
    // within the slide-out.
    EXPECT_LT(yMidway, 0);
    tap(*b, "mcPage2.mcBtnOk");  // a second tap during the slide-out does nothing
    EXPECT_DOUBLE_EQ(b->y(), yMidway);
    run(400);
    EXPECT_EQ(log.seen, (std::vector<std::string>{ModalEvent::OPENED, ModalEvent::CLOSED}));
    // Measured from the first tap: a slide-out started afresh by the second one would end about
    // 200 ms later and fail here.
    EXPECT_NEAR(log.at[1] - closing, 350, FRAME_MS + 1);
    EXPECT_FALSE(registered(b));
}

TEST_F(Brief, DestroyedMidCountdownItsTimerStopsWithIt) {
    auto b = openBrief(levelRow(0));
    run(400);
    tap(*b, "mcPage1.mcBtnOk");
    // Two and a half seconds give two full ticks, and stopping halfway to the third keeps the
    // count clear of a tick's edge.
    run(2500);
    // This shared pointer keeps the timer alive after the brief is gone, so its state can still be
    // read.
    auto timer = b->countdown();
    ASSERT_TRUE(timer && timer->running());
    EXPECT_EQ(timer->currentCount(), 2);
    ModalController::killAll();
    EXPECT_FALSE(timer->running());
    // A listener left on the timer could call into the destroyed brief, so it must be removed as
    // well as the timer stopped.
    EXPECT_FALSE(timer->hasEventListener(rt::Timer::TIMER));
    // Long enough for the rest of the countdown; a timer still running would move the count past
    // 2.
    run(5000);
    EXPECT_EQ(timer->currentCount(), 2);
}
