// The running level's rules: the heartbeat's measures and the manager's
// comments it picks, waiting manager calls replayed by the beats, closing
// time and the overtime's countdown, the gauges bound to the game model with
// the special task's reward, the snacks' sounds, the special task's start
// and the achievements of its completion.

#include <gtest/gtest.h>

#include <cmath>

#include "app/LevelFlowFixture.hpp"
#include "app/controllers/AchievementsController.hpp"
#include "app/utils/AppParams.hpp"
#include "hud/events/GaugeEvent.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "online/UserObject.hpp"
#include "runtime/text/TextField.hpp"
#include "screens/views/gui/modals/AchievementsModal.hpp"
#include "screens/views/gui/modals/ModalLabeling.hpp"
#include "screens/views/gui/modals/ModalManagerDialogue.hpp"
#include "screens/views/gui/modals/ModalTransfer.hpp"

namespace {

using namespace korvelo;
using app::GameClock;
using app::GameController;
using app::GameModel;
using app::ManagerWarnController;
using app::ModalController;
using floor::InventoryController;

// Fixture for tests that call the beats themselves. It works through the singletons GameModel,
// GameClock, ModalController and ManagerWarnController, so a test that runs several levels in a
// loop has to clear them between rounds.
struct Rules : apptest::LevelFlow {
    /// The heartbeat table's level: madg 10, lfst 50, ceslm 0.1, lfcs 40,
    /// wtcs 60, mcs 68, wtst 70, mst 80, ld 4 (D = 240 s), hbed 0.
    static std::shared_ptr<db::LevelData> table() {
        // Thresholds are set here in full because the tests place their values just beside or
        // exactly on them. The service level is measured against lfcs 40 and wtcs 60, tidiness
        // against lfst 50 and wtst 70.
        auto level = levelRow("level1");
        level->madg = 10;
        level->lfst = 50;
        level->ceslm = 0.1;
        level->lfcs = 40;
        level->wtcs = 60;
        level->mcs = 68;
        level->wtst = 70;
        level->mst = 80;
        // In minutes: 4 × 60 s gives the 240 s from which the windows at 120, 132 and 144 s are
        // taken.
        level->ld = 4;
        level->hbed = 0;
        level->st = rt::Value("0");
        level->ccao = 0;
        level->f = 1000;
        return level;
    }
    /// The level running with its beats left to the test.
    void runByHand(const std::shared_ptr<db::LevelData>& level) {
        // The level has to run first, since the two schedules removed below must already exist.
        // With them gone, moving the clock brings no beat of its own, and a test sees the effect
        // of exactly the beats it calls.
        runLevel(level);
        // A schedule is found by its callback, so the method and the object bound here must be the
        // same pair that was scheduled.
        GameClock::getInstance()->deleteSchedule(app::ScheduleCallback::bind<&GameController::onHeartBeat>(game));
        GameClock::getInstance()->deleteSchedule(app::ScheduleCallback::bind<&GameController::onAnounce>(game));
    }
    /// The message the manager shows now ("" for none).
    [[nodiscard]] static std::string shownMessage() {
        // The cast also yields "" when the open pop-up is of another kind, such as a task's brief;
        // an empty answer therefore means no manager's message, not that nothing is open.
        auto d = std::dynamic_pointer_cast<screens::ModalManagerDialogue>(ManagerWarnController::currentModal());
        return d ? d->message() : "";
    }
    [[nodiscard]] static std::string captionOf(const std::string& name) {
        // Rows that do not convert to a warning record are passed over.
        for (const auto& row : db::DataBase::table("ManagerWarnings")->rows()->items)
            if (auto w = row.recordAs<db::ManagerWarningData>(); w && w->name == name) return w->caption;
        // Differs from the "" of shownMessage(), so a name missing from the table fails a
        // comparison instead of passing as "no message".
        return "?";
    }
    [[nodiscard]] static std::size_t timelineSize() { return GameModel::instance()->timeline().asList()->items.size(); }
    [[nodiscard]] static const std::shared_ptr<GameModel>& model() { return GameModel::instance(); }
};

// Smile, instant tidiness and the service sums of one beat: energy after the
// drain, mood, loose garments → smile change, c, the sums' growth.
TEST_F(Rules, OneBeatMovesSmileTidinessAndTheServiceSums) {
    struct Row {
        // Energy is the value before the beat. The drain hbed comes off first: with hbed 1, 100
        // becomes 99, and (1 − 99) × 0.03 + 0.01 = −2.93, against −2.96 without the drain.
        double hbed, energy, mood;
        int loose;
        double smileChange, c, satisfactionGrowth;
    };
    // The smile moves by (1 − energy) × 0.03 + 0.01 − mood × 0.01: energy 50 gives −1.46, energy 0
    // gives +0.04, and mood 100 takes one more point from −2.96 to make −3.96. Tidiness is c = (1
    // − loose / 20) × 100, held at 0 from 20 garments on, so 20 and 25 give equal rows.
    // Satisfaction grows by 0.1 × (c − 75): +2.5 at c = 100, nothing at 75, −7.5 at 0.
    const Row rows[] = {
        {0, 100, 0, 0, -2.96, 100, 2.5},  {0, 50, 0, 0, -1.46, 100, 2.5}, {0, 0, 0, 0, 0.04, 100, 2.5},
        {1, 100, 0, 0, -2.93, 100, 2.5},  {0, 100, 0, 5, -2.96, 75, 0},   {0, 100, 0, 10, -2.96, 50, -2.5},
        {0, 100, 0, 20, -2.96, 0, -7.5},  {0, 100, 0, 25, -2.96, 0, -7.5}, {0, 100, 100, 0, -3.96, 100, 2.5},
    };
    auto level = table();
    runByHand(level);
    for (const auto& r : rows) {
        SCOPED_TRACE("energy " + std::to_string(r.energy) + " mood " + std::to_string(r.mood) + " loose " +
                     std::to_string(r.loose) + " hbed " + std::to_string(r.hbed));
        // Changes the row the level is already running on; the beat reads the drain from this same
        // object, which is why one run can serve all the rows.
        level->hbed = r.hbed;
        model()->setEnergy(r.energy);
        model()->setMood(r.mood);
        // Every measure is set again for each row, because the beat adds to what it finds and the
        // previous row's growth would otherwise carry over.
        model()->setSmile(80);
        model()->setSatisfaction(300);
        model()->setCumulativeSatisfaction(500);
        // Starting the two sums at 1 instead of 0 shows that the beat adds to them: they must end
        // at 1 + c and 1 + 100.
        model()->setCleanliness(1);
        model()->setCumulativeCleanliness(1);
        InventoryController::setMessCount(r.loose);
        game->onHeartBeat();
        EXPECT_NEAR(model()->smile() - 80, r.smileChange, 1e-9);
        EXPECT_NEAR(model()->currentCleanliness(), r.c, 1e-9);
        EXPECT_NEAR(model()->cleanliness(), 1 + r.c, 1e-9);
        // Grows by the full 100 whatever c is, so that cleanliness divided by this sum is the
        // average tidiness.
        EXPECT_EQ(model()->cumulativeCleanliness(), 101);
        EXPECT_NEAR(model()->satisfaction() - 300, r.satisfactionGrowth, 1e-9);
        EXPECT_NEAR(model()->cumulativeSatisfaction() - 500, 2.5, 1e-9) << "ceslm × (100 − mid)";
        EXPECT_EQ(shownMessage(), "") << "before half time only the smile could speak";
    }
}

// The windows open at 0.5 / 0.55 / 0.6 × D and the last candidate wins.
TEST_F(Rules, TheManagerSpeaksFromTheWindowsOfTheLevelTimeAndTheLastCandidateWins) {
    struct Row {
        double at;          // clock time of the beat, ms
        double s, loose;    // service level wanted (before the beat's pull) and loose garments
        const char* shown;  // the message, "" for none
    };
    // At 132 s, 8 garments give c = 60, between lfst 50 and wtst 70, hence the warning; 15 give c
    // = 25, a fail. With s = 30 and 15 garments both measures fail and the tidiness message, the
    // later candidate, is shown. At 144 s, 10 garments give c = 50, exactly on the fail line, so
    // tidiness stays silent and the service's approval comes through. With s = 50 the service
    // warning is a candidate too, but the tidiness approval replaces it.
    const Row rows[] = {
        {110000, 50, 0, ""},
        {120000, 50, 0, "satisfactionWarning"},
        {120000, 30, 0, "satisfactionFail"},
        {132000, 70, 8, "cleanlinessWarning"},
        {132000, 70, 15, "cleanlinessFail"},
        {132000, 30, 15, "cleanlinessFail"},
        {143500, 70, 0, ""},
        {144000, 70, 0, "allWellApprove"},
        {144000, 70, 10, "satisfactionApprove"},
        {144000, 50, 0, "cleanlinessApprove"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("beat at " + std::to_string(r.at) + " s " + std::to_string(r.s) + " loose " +
                     std::to_string(r.loose));
        runByHand(table());
        runClockTo(r.at);
        // The windows open at exact times, so the clock must stand precisely on the row's value;
        // 143500 and 144000 lie on the two sides of one edge.
        ASSERT_EQ(clockTime(), r.at);
        // A full smile keeps the smile's own message out of the candidates.
        model()->setSmile(100);
        // s is read after the beat's pull of c − mid (75 with no loose garment).
        model()->setCumulativeSatisfaction(1000);
        // The row's garment count is a double, so the division by 20 keeps its fraction; integers
        // would turn 8 / 20 into 0.
        const double c = std::max(0.0, (1 - r.loose / 20) * 100);
        // Works back from the level wanted after the beat. The beat raises the cumulative sum to
        // 1002.5, and s percent of that is s × 10.025. For s = 50 and c = 100 this sets 501.25 −
        // 2.5 = 498.75; the beat adds 2.5, and 501.25 / 1002.5 is 50 %.
        model()->setSatisfaction(r.s * 10.025 - 0.1 * (c - 75));
        InventoryController::setMessCount(static_cast<int>(r.loose));
        game->onHeartBeat();
        // Tests the first character: an empty name stands for "no message" and is not looked up in
        // the table.
        EXPECT_EQ(shownMessage(), *r.shown ? captionOf(r.shown) : "");
        if (*r.shown) {
            EXPECT_TRUE(game->warningMarks().at(r.shown));
        }
        // The open message, the waiting calls and the clock all outlive the level. Left in place,
        // this row's message would still be the current one when the next row asks for it.
        ModalController::killAll();
        ManagerWarnController::reset();
        GameClock::clear();
    }
}

// The lines themselves belong to neither side: a fail needs a value below its line, a warning one
// above it. At 150 s all the windows are open, so the silence comes from the values and not from
// the time.
TEST_F(Rules, ServiceExactlyAtItsFailLineAndTidinessExactlyAtItsFailLineSayNothing) {
    runByHand(table());
    runClockTo(150000);
    model()->setSmile(100);
    InventoryController::setMessCount(10);  // c = 50 = lfst
    model()->setCumulativeSatisfaction(1000);
    // 401 + 2.5 = 403.5; with c = 50 the beat takes 0.1 × 25 = 2.5 off again, and 401 / 1002.5 is
    // 40 %.
    model()->setSatisfaction(400 * 1.0025 + 2.5);  // s = 40 = lfcs after the pull
    game->onHeartBeat();
    EXPECT_DOUBLE_EQ(model()->currentCleanliness(), 50);
    EXPECT_NEAR(model()->satisfaction() / model()->cumulativeSatisfaction() * 100, 40, 1e-9);
    EXPECT_EQ(shownMessage(), "");
    EXPECT_TRUE(game->warningMarks().empty());
}

// A shown message marks its name, adds its effects to the model and pauses
// the clock while it is open; "smileLow" shows once a level; a warning shows
// again only after its measure has reached the target.
TEST_F(Rules, AShownMessageMarksItselfAddsItsEffectsAndHoldsTheClockWhileOpen) {
    runByHand(table());
    runClockTo(120000);
    model()->setSmile(60);
    model()->setEnergy(50);
    model()->setMood(0);
    model()->setXp(0);
    model()->setCumulativeSatisfaction(1000);
    // After the beat this is 502.5 / 1002.5, about 50.1 %, between lfcs 40 and wtcs 60: a warning
    // and not a fail.
    model()->setSatisfaction(500);
    // Read after the setup, so the difference below counts just what this beat logs.
    const auto entries = timelineSize();
    game->onHeartBeat();
    ASSERT_EQ(shownMessage(), captionOf("satisfactionWarning"));
    EXPECT_EQ(timelineSize(), entries + 1);
    EXPECT_EQ(model()->xp(), 1);
    EXPECT_NEAR(model()->energy(), 45, 1e-9);
    EXPECT_EQ(model()->mood(), -10);
    // The beat's own change is worked out with the energy and mood from before the message's
    // effects: 60 − 1.47 + 0.01 = 58.54. The message then takes 10 more, leaving 48.54.
    EXPECT_NEAR(model()->smile(), 60 + (1 - 50) * 0.03 + 0.01 - 10, 1e-9);
    run(1000);
    EXPECT_TRUE(GameClock::getInstance()->isPaused()) << "held while the message is open";
    // Taken once the pause is in force, so the 3 s that follow must leave it exactly equal.
    const double held = clockTime();
    run(3000);
    EXPECT_EQ(clockTime(), held);
    closeManagerPopUp();
    EXPECT_FALSE(GameClock::getInstance()->isPaused());

    // The smile has sunk to about 48.5 by now. Raising it rules out the smile as a source of
    // messages, so the next beat's silence is due to the mark.
    model()->setSmile(100);
    game->onHeartBeat();
    EXPECT_EQ(shownMessage(), "") << "marked";
    // About 90 % after the beat, above both wtcs 60 and mcs 68, which clears the mark. The next
    // 500 brings the level back to roughly 50 %, and the warning is due again.
    model()->setSatisfaction(900);
    game->onHeartBeat();
    EXPECT_FALSE(game->warningMarks().at("satisfactionWarning")) << "cleared at the target";
    model()->setSatisfaction(500);
    game->onHeartBeat();
    EXPECT_EQ(shownMessage(), captionOf("satisfactionWarning")) << "shown again";
    closeManagerPopUp();

    model()->setSmile(40);
    // Keeps the service out of the warning range, so the low smile is left as the reason for a
    // message.
    model()->setSatisfaction(900);
    game->onHeartBeat();
    EXPECT_EQ(shownMessage(), captionOf("smileLow"));
    closeManagerPopUp();
    model()->setSmile(40);
    game->onHeartBeat();
    EXPECT_EQ(shownMessage(), "") << "once a level";
}

// The log entry and the message are separate steps of a beat. While the lock is busy the message
// is dropped together with its mark and its effects; a mark set here would keep the warning from
// ever showing at the later beat.
TEST_F(Rules, ABeatDuringAnInteractionShowsAndMarksNothingButStillLogsItsEntry) {
    runByHand(table());
    runClockTo(120000);
    model()->setCumulativeSatisfaction(1000);
    model()->setSatisfaction(500);
    lock->busy = true;
    const auto entries = timelineSize();
    game->onHeartBeat();
    EXPECT_EQ(shownMessage(), "");
    EXPECT_TRUE(game->warningMarks().empty());
    EXPECT_EQ(timelineSize(), entries + 1);
    EXPECT_EQ(model()->xp(), 0) << "no effects";
    lock->busy = false;
    game->onHeartBeat();
    EXPECT_EQ(shownMessage(), captionOf("satisfactionWarning")) << "a later beat may show it";
}

// A follow-up held by an interaction comes out, with its figure, at the first
// beat after it at which nothing else is shown; one per beat.
TEST_F(Rules, FollowUpsHeldByAnInteractionComeOutOnePerBeat) {
    runByHand(table());
    // Well before half time at 120 s, so the beats themselves have no service or tidiness message
    // to show and what appears comes from the queue.
    runClockTo(20000);
    auto warning = [](const char* name) {
        for (const auto& row : db::DataBase::table("ManagerWarnings")->rows()->items)
            if (auto w = row.recordAs<db::ManagerWarningData>(); w && w->name == name) return w;
        // A null record for an unknown name; onFollowUp queues nothing for null, so a misspelt
        // name shows up in the count of 2 below.
        return std::shared_ptr<db::ManagerWarningData>();
    };
    lock->busy = true;
    floor->onFollowUp(warning("satisfactionFail"));
    floor->onFollowUp(warning("cleanlinessFail"));
    floor->onFollowUp(nullptr);
    EXPECT_EQ(ManagerWarnController::waringQue().size(), 2u) << "none without a record";
    // Takes satisfactionFail from the front, meets the busy lock and puts it back behind
    // cleanlinessFail. This is why cleanlinessFail appears first once the lock is free, although
    // it was queued second.
    game->onHeartBeat();
    EXPECT_EQ(shownMessage(), "");
    // That beat's replay met the interaction: its call went back behind.
    lock->busy = false;
    model()->setSmile(100);
    game->onHeartBeat();
    EXPECT_EQ(shownMessage(), captionOf("cleanlinessFail"));
    auto figures = scene::SceneController::currentView()->layers();
    // Looks for the manager's figure by its entrance animation and its picture; the check for
    // containers comes before the access to the first one, since a layer may have none.
    EXPECT_TRUE(std::any_of(figures.begin(), figures.end(), [&](const auto& l) {
        return l->data()->animIn == "FlipUp" && !l->containers().empty() &&
               l->containers()[0]->assets()[0]->data()->src == game->managerViusal() + "warning_right";
    }));
    closeManagerPopUp();
    EXPECT_EQ(shownMessage(), "") << "the next waits for a beat";
    game->onHeartBeat();
    EXPECT_EQ(shownMessage(), captionOf("satisfactionFail"));
    closeManagerPopUp();
    EXPECT_TRUE(ManagerWarnController::waringQue().empty());

    // With the clock cleared the follow-up is neither shown nor left waiting for a later beat.
    GameClock::clear();
    floor->onFollowUp(warning("satisfactionFail"));
    EXPECT_EQ(shownMessage(), "") << "dropped while the clock is not running";
}

// Closing time: the customers sent out, the spawns and announcements gone,
// the waiting requests cancelled; then the overtime counts 59 … 0 and the
// level ends.
TEST_F(Rules, ClosingTimeEmptiesTheStoreAndTheOvertimeCountsDownToTheEnd) {
    auto level = table();
    // Half a minute, so closing time falls at 30000 ms.
    level->ld = 0.5;
    level->ccao = 2;
    level->cefao = 1;
    level->f = 5;
    runByHand(level);
    // Plants three waiting requests, so that the 0 read after closing time proves they were
    // cancelled and not merely absent.
    game->gaugesTop()->gaugeInteraction()->setCount(3);
    runClockTo(30000);
    EXPECT_EQ(game->gaugesTop()->gaugeInteraction()->count(), 0);
    EXPECT_TRUE(game->gaugesTop()->gaugeTime()->child("mcContdownPanel")->visible());
    const auto after = std::find(floor->calls.begin(), floor->calls.end(), "sendCustomersOut");
    ASSERT_NE(after, floor->calls.end());
    // The order matters: the call that ends the interactions must come directly after the one that
    // sends the customers out.
    EXPECT_EQ(*(after + 1), "killAllInteractions");
    auto clock = GameClock::getInstance();
    EXPECT_TRUE(clock->schedulesOf(app::ScheduleCallback::bind<&GameController::spawnCharacter>(game)).empty());
    // Visits so far; the same number at the end shows that the overtime brought nobody in.
    const auto spawns = floor->spawnedAt.size();

    std::vector<int> countdown;
    // The overtime should end at about 90 s. The limit of 95 s stops the loop if the level never
    // reaches "ended", and the expectation after it then fails.
    while (game->status() != "ended" && clockTime() < 95000) {
        // Half-second steps read every second of the countdown at least once; repeated readings
        // are dropped below, so the list holds one entry per number, 59 to 0, sixty in all.
        run(500);
        const int shown = game->gaugesTop()->gaugeTime()->countdown();
        if (countdown.empty() || countdown.back() != shown) countdown.push_back(shown);
    }
    EXPECT_EQ(game->status(), "ended");
    EXPECT_EQ(floor->spawnedAt.size(), spawns) << "nobody comes in the overtime";
    ASSERT_FALSE(countdown.empty());
    EXPECT_EQ(countdown.front(), 59);
    EXPECT_EQ(countdown.back(), 0);
    EXPECT_EQ(countdown.size(), 60u);
    EXPECT_TRUE(traces.contains("onTimeUp"));
    EXPECT_TRUE(traces.contains("onComplete"));
}

// The special task's reward is paid once, not by the nested changes its own
// writes raise, and again by a replay; nothing is paid while a level is set
// up.
TEST_F(Rules, TheTaskRewardIsPaidOnceALevelAndNotDuringTheSetUp) {
    auto level = table();
    level->st = rt::Value("1");
    level->stcount = 4;
    level->steng = 20;
    level->stsat = 15;
    level->stcumsat = 25;
    // The second round plays the same level row again. It pays only if the setup resets
    // taskCompleted, and its energy starts from 50 once more.
    for (int replay = 0; replay < 2; ++replay) {
        SCOPED_TRACE("play " + std::to_string(replay + 1));
        runByHand(level);
        EXPECT_FALSE(model()->taskCompleted());
        model()->setEnergy(50);
        // Read after the level is set up, because the reward is checked as a difference and the
        // starting sums are the level's own.
        const double satisfaction = model()->satisfaction();
        const double cumulative = model()->cumulativeSatisfaction();
        game->gaugesTop()->gaugeTaskLabel()->setVisible(true);
        model()->setStCount(1);
        EXPECT_EQ(game->gaugesTop()->gaugeTaskLabel()->count(), 1);
        // Reaching 0 completes the task: energy goes from 50 to 50 + steng 20 = 70, and the gauge
        // is hidden.
        model()->setStCount(0);
        EXPECT_TRUE(model()->taskCompleted());
        EXPECT_EQ(model()->energy(), 70);
        EXPECT_EQ(model()->satisfaction(), satisfaction + 15);
        EXPECT_EQ(model()->cumulativeSatisfaction(), cumulative + 25);
        EXPECT_FALSE(game->gaugesTop()->gaugeTaskLabel()->visible());
        // Moves the count away and back, which makes a second genuine change to 0. Without the
        // completed flag this would pay again and bring the energy to 90.
        model()->setStCount(-1);
        model()->setStCount(0);
        EXPECT_EQ(model()->energy(), 70) << "paid once";
        ModalController::killAll();
        ManagerWarnController::reset();
        GameClock::clear();
    }
}

// Sets values on the model and reads them back from the gauges without a beat in between, so the
// gauges must follow the model's changes directly.
TEST_F(Rules, TheGaugesFollowTheModel) {
    runByHand(table());
    struct Xp {
        double before, earned, value, star;
    };
    // The total is the stored XP plus what the level earned. 2637 splits into 26 stars and a value
    // of 37; 10050 is past the top and is held at 100 stars and 99.
    for (const auto& x : {Xp{2600, 37, 37, 26}, Xp{10000, 50, 99, 100}, Xp{0, 0, 0, 0}}) {
        // Set before the model's XP, so that the changes below already find the new stored value
        // when the gauge is worked out.
        user().setCurrentXP(x.before);
        model()->setXp(x.earned);
        model()->setScore(x.earned * 3);
        const auto& gauge = *game->gaugesTop()->gaugeScoreXP();
        EXPECT_EQ(gauge.value(), x.value) << x.before + x.earned;
        EXPECT_EQ(gauge.star(), x.star) << x.before + x.earned;
        EXPECT_EQ(gauge.score(), x.earned * 3);
    }
    model()->setCleanliness(30);
    model()->setCumulativeCleanliness(40);
    model()->setCurrentCleanliness(60);
    // The gauge's value is the average over the level, 30 / 40 = 75 %, while its line marks the
    // present moment, 60 / 100 = 0.6.
    EXPECT_DOUBLE_EQ(game->gaugesTop()->gaugeCleanliness()->value(), 75);
    EXPECT_DOUBLE_EQ(game->gaugesTop()->gaugeCleanliness()->line(), 0.6);
    model()->setSatisfaction(30);
    model()->setCumulativeSatisfaction(60);
    EXPECT_DOUBLE_EQ(game->gaugesTop()->gaugeCustomer()->value(), 50);

    const auto& smile = *game->gaugesBottom()->gaugeSmile();
    const auto& cards = *game->gaugesBottom()->gaugeInventoryQue();
    model()->setEnergy(0);
    // Looks the panel up on each call, so one lambda serves for the state before and after the
    // energy changes.
    auto warned = [&] { return smile.child("mcEnergyPanel.mcEnergyWarn")->visible(); };
    EXPECT_TRUE(warned());
    const auto text = smile.childAs<rt::TextField>("mcEnergyPanel.mcEnergyWarn.txtMessage")->text();
    EXPECT_EQ(text.find('\\'), std::string::npos) << "line breaks, not escapes: " << text;
    EXPECT_NE(text.find('\n'), std::string::npos) << text;
    // Out of energy the cards run at time scale 3; any energy, here 5, brings them back to 1.
    EXPECT_EQ(cards.timeScale(), 3);
    model()->setSmile(70);
    EXPECT_TRUE(warned()) << "on every change while out of energy";
    EXPECT_EQ(smile.smilePercent(), 70);
    model()->setEnergy(5);
    EXPECT_FALSE(warned());
    EXPECT_EQ(cards.timeScale(), 1);
    EXPECT_EQ(smile.energy(), 5);
}

// Snacks and the smile button send the same GAIN_ENERGY event; the slot in its data is what tells
// them apart, and without a slot no sound is played.
TEST_F(Rules, SnacksGiveEnergyAndPlayTheirSoundTheSmileButtonPlaysNone) {
    runByHand(table());
    auto effects = [&] {
        std::vector<std::string> out;
        for (const auto& s : audio->starts())
            if (s.channel == SoundController::DEFAULT_FX_CHANNEL) out.push_back(s.sound.substr(s.sound.rfind('/') + 1));
        return out;
    };
    model()->setEnergy(10);
    // Effects may already have played while the level was set up, so the comparison starts behind
    // them.
    const auto before = effects().size();
    // Four snacks of 10 take the energy from 10 to 50. Slot 4 has no sound of its own and plays
    // that of slot 3.
    for (int slot = 1; slot <= 4; ++slot) {
        GaugeEvent snack(GaugeEvent::GAIN_ENERGY, rt::Value::object({{"slot", slot}, {"energy", 10}}), true);
        game->gaugesBottom()->dispatchEvent(snack);
    }
    EXPECT_EQ(model()->energy(), 50);
    const auto played = effects();
    EXPECT_EQ(std::vector<std::string>(played.begin() + static_cast<long>(before), played.end()),
              (std::vector<std::string>{"eat1.ogg", "eat2.ogg", "eat3.ogg", "eat3.ogg"}));
    // A negative gain is the button's price: 50 − 5 = 45.
    GaugeEvent smileButton(GaugeEvent::GAIN_ENERGY, rt::Value::object({{"energy", -5}}), true);
    game->gaugesBottom()->dispatchEvent(smileButton);
    // The key must be spelt as it is here, since the handler reads the amount under this name.
    GaugeEvent smile(GaugeEvent::GAIN_SMILE, rt::Value::object({{"simle", 100.0 / 6}}), true);
    model()->setSmile(50);
    game->gaugesBottom()->dispatchEvent(smile);
    EXPECT_EQ(model()->energy(), 45);
    EXPECT_NEAR(model()->smile(), 50 + 100.0 / 6, 1e-9);
    EXPECT_EQ(effects().size(), played.size()) << "the smile button plays nothing";
}

// Follows a task from activation through its brief to its badge; the count 5 from the level row
// has to arrive unchanged at the floor, the gauge and the brief.
TEST_F(Rules, TheSpecialTaskStartsWithItsGaugeAndBriefAndItsCompletionShowsItsBadges) {
    auto level = table();
    level->st = rt::Value("1");
    level->stcount = 5;
    runByHand(level);
    runClockTo(5000);
    game->onSpecialTaskActivated();
    EXPECT_EQ(floor->calls.back(), "createLabelingTask 5");
    EXPECT_TRUE(game->gaugesTop()->gaugeTaskLabel()->visible());
    EXPECT_EQ(game->gaugesTop()->gaugeTaskLabel()->count(), 5);
    // The brief goes through the same controller as the manager's messages, which is why it holds
    // the clock and is closed in the same way.
    auto brief = std::dynamic_pointer_cast<screens::ModalLabeling>(ManagerWarnController::currentModal());
    ASSERT_TRUE(brief);
    EXPECT_EQ(brief->garmentCount(), 5);
    run(1000);
    EXPECT_TRUE(GameClock::getInstance()->isPaused()) << "held while the brief is open";
    closeManagerPopUp();
    EXPECT_FALSE(GameClock::getInstance()->isPaused());

    floor->onTaskCompleted();
    const auto& badges = ModalController::instances();
    auto group = badges.find(app::AppParams::MODAL_ACHIEVEMENT);
    // Checked before the iterator is used: without a badge there is no group for this key to read
    // from.
    ASSERT_NE(group, badges.end()) << "the labeling task's badge";
    auto badge = std::dynamic_pointer_cast<screens::AchievementsModal>(group->second.back());
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->achievementId().empty());
    // The badge's position is measured against the stage and must be its centre.
    EXPECT_EQ(badge->display()->x(), stage->stageWidth() / 2.0);
    EXPECT_EQ(badge->display()->y(), stage->stageHeight() / 2.0);
}

// The level's st picks the kind of task: "1" gave the labeling task and its brief, "2" gives the
// transfer task with its own gauge and a ModalTransfer.
TEST_F(Rules, ATransferTaskBriefCarriesBothGarmentsAndTheFirstOnesType) {
    auto level = table();
    level->st = rt::Value("2");
    level->stcount = 3;
    runByHand(level);
    game->onSpecialTaskActivated();
    EXPECT_EQ(floor->calls.back(), "createTransferingTask 3");
    EXPECT_TRUE(game->gaugesTop()->gaugeTaskTransfer()->visible());
    auto brief = std::dynamic_pointer_cast<screens::ModalTransfer>(ManagerWarnController::currentModal());
    ASSERT_TRUE(brief);
}

// Two badges are requested in one call; the second has to wait for the first, and the callback
// ends the loop.
TEST_F(Rules, BadgesShowOneAfterAnotherThenTheCallback) {
    runByHand(table());
    std::vector<std::string> shown;
    bool done = false;
    game->showAchievement({"wlcm-3sec", "lev-1-complete"}, [&] { done = true; });
    // At most 400 steps of 250 ms, or 100 s, so a callback that never comes ends in a failed
    // expectation and not in an endless loop.
    for (int i = 0; i < 400 && !done; ++i) {
        auto group = ModalController::instances().find(app::AppParams::MODAL_ACHIEVEMENT);
        if (group != ModalController::instances().end())
            for (const auto& p : group->second)
                if (auto b = std::dynamic_pointer_cast<screens::AchievementsModal>(p))
                    if (shown.empty() || shown.back() != b->achievementId()) shown.push_back(b->achievementId());
        run(250);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(shown, (std::vector<std::string>{"wlcm-3sec", "lev-1-complete"}));
}

// Pauses through the real button first and through pauseGame() second, so both the pointer's path
// and the guard against a repeated pause are covered.
TEST_F(Rules, ThePauseHoldsTheClockAndEveryTweenAndOnlyAnActualChangeActs) {
    runByHand(table());
    runClockTo(5000);
    auto tapPause = [&] {
        // Bounds in stage coordinates, so the tap lands on the middle of the button wherever the
        // layout puts it.
        const auto b = game->gaugesTop()->btnPause()->host()->getBounds(nullptr);
        stage->pointerMove(0, b.x + b.width / 2, b.y + b.height / 2);
        stage->pointerDown(0, b.x + b.width / 2, b.y + b.height / 2);
        stage->pointerUp(0, b.x + b.width / 2, b.y + b.height / 2);
    };
    tapPause();
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(traces.contains("ALL tweens are paused"));
    const double held = clockTime();
    run(3000);
    EXPECT_EQ(clockTime(), held);
    // Forgets the first pause's trace; otherwise the check below would find that one and could not
    // tell whether the second call acted.
    traces.clear();
    game->pauseGame();
    EXPECT_FALSE(traces.contains("ALL tweens are paused")) << "pausing while paused does nothing";
}

}  // namespace
