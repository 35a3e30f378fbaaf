// The end of a level and the ways out of one: badges before the summary, the
// level record sent as they begin, the summary opening past a manager
// message and past a newer badge sequence; the pause menu, and leaving for
// the menu, for the same level again and for the next one, with nothing of
// the level left running.

#include <gtest/gtest.h>

#include "app/LevelFlowFixture.hpp"
#include "app/utils/AppParams.hpp"
#include "app/utils/ModalEvent.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "scene/components/BackgroundRotator.hpp"
#include "screens/views/gui/modals/AchievementsModal.hpp"
#include "screens/views/gui/modals/ModalEOL.hpp"
#include "screens/views/gui/modals/ModalGameMenu.hpp"
#include "screens/views/gui/modals/ModalManagerDialogue.hpp"
#include "screens/views/gui/modals/ModalSettings.hpp"

namespace {

using namespace korvelo;
using app::GameClock;
using app::GameController;
using app::GameModel;
using app::ManagerWarnController;
using app::ModalController;
using app::ModalEvent;
using scene::SceneController;

// Adds to the level flow fixture what the endings need: a quiet level, a shift with a known
// result, and ways to wait for the summary and to press a pop-up's buttons.
struct LevelEnd : apptest::LevelFlow {
    // A level in which nothing comes by itself during a test: no opening customers, the first
    // regular one after 1000 s, and no special task. Call it before the level runs, since the
    // schedules are made from these values.
    static std::shared_ptr<db::LevelData> shortLevel() {
        auto level = levelRow("level1");
        level->ccao = 0;
        level->f = 1000;
        level->st = rt::Value("0");
        return level;
    }
    /// A shift that met both targets (100 %), or missed both.
    static void played(bool passed) {
        // The result is the share of the reached in the possible figure: 1000 of 1000 is 100 %,
        // and 100 of 1000 is 10 %, which misses both targets. Set this before `endGame`, which
        // judges by it.
        const auto& model = GameModel::instance();
        model->setCumulativeSatisfaction(1000);
        model->setSatisfaction(passed ? 1000 : 100);
        model->setCumulativeCleanliness(1000);
        model->setCleanliness(passed ? 1000 : 100);
    }
    // Null when nothing is open and also when another manager pop-up is, so a message in front of
    // the summary counts as no summary.
    static std::shared_ptr<screens::ModalEOL> summary() {
        return std::dynamic_pointer_cast<screens::ModalEOL>(ManagerWarnController::currentModal());
    }
    /// Runs until `done` holds (or `ms` have passed).
    template <class F>
    void runUntil(F done, double ms = 60000) {
        // Asks before the first step, so a condition that already holds costs no time. Running out
        // of time is not reported; the caller has to check the condition again.
        for (double t = 0; t < ms && !done(); t += STEP_MS) run(STEP_MS);
    }
    /// The badge codes shown from now on until the summary opens.
    std::vector<std::string> badgesUntilSummary() {
        // The list is filled inside the wait's condition, which looks once per step. A badge stays
        // open over many steps, so a code equal to the last one noted is skipped; the same code
        // after a different one would be listed again.
        std::vector<std::string> seen;
        runUntil([&] {
            for (const auto& b : openIn<screens::AchievementsModal>(app::AppParams::MODAL_ACHIEVEMENT))
                if (seen.empty() || seen.back() != b->achievementId()) seen.push_back(b->achievementId());
            return summary() != nullptr;
        });
        return seen;
    }
    // Sends the event a button press would send, on the pop-up's display where the game listens.
    static void trigger(const std::shared_ptr<app::IModal>& popUp, const char* action) {
        ModalEvent e(ModalEvent::TRIGGERED, action);
        popUp->display()->dispatchEvent(e);
    }
};

TEST_F(LevelEnd, WithoutAchievementsTheBarsLeaveTheSummaryOpensAndTheRecordGoesOut) {
    runLevel(shortLevel());
    played(false);
    game->endGame();
    EXPECT_EQ(game->status(), "ended");
    auto eol = summary();
    // No achievement is earned, so there are no badges to wait for and the summary opens within
    // the call.
    ASSERT_TRUE(eol) << "at once";
    EXPECT_TRUE(openIn<screens::AchievementsModal>(app::AppParams::MODAL_ACHIEVEMENT).empty());
    ASSERT_TRUE(game->levelRecords().lastRequest());
    // The bars leave in a transition, which needs frames to run.
    run(1000);
    EXPECT_NE(game->gaugesTop()->content()->y(), 0) << "the bars left";
    EXPECT_FALSE(eol->shown().success);
    EXPECT_EQ(eol->shown().title, GameModel::instance()->levelData()->title);
    // The failed shift also puts the manager's warning figure into the scene. It is found by its
    // entrance and by the picture of the manager drawn at the level's start; layers with another
    // entrance are ruled out before their first picture is asked for.
    auto figures = SceneController::currentView()->layers();
    EXPECT_TRUE(std::any_of(figures.begin(), figures.end(), [&](const auto& l) {
        return l->data()->animIn == "FlipUp" &&
               l->containers()[0]->assets()[0]->data()->src == game->managerViusal() + "warning_right";
    }));
}

TEST_F(LevelEnd, EarnedAchievementsShowOneAfterAnotherBeforeTheSummaryAndTheRecordListsThemFromTheFirst) {
    auto level = shortLevel();
    runLevel(level);
    played(true);
    game->endGame();
    // The record goes out before the badges have been shown, so leaving during them does not lose
    // it.
    ASSERT_TRUE(game->levelRecords().lastRequest()) << "sent while the first badge shows";
    EXPECT_FALSE(summary());
    // Read before the badges run, when all of the end's achievements are already in the log.
    const auto logged = GameModel::instance()->achievements().asList()->items.size();
    const auto seen = badgesUntilSummary();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), "lev-1-complete");
    EXPECT_EQ(seen.size(), logged) << "one badge per achievement entry of the record";
    auto eol = summary();
    ASSERT_TRUE(eol);
    EXPECT_TRUE(eol->shown().success);
    // The summary compares with the score from before this shift, so it must not show one updated
    // by the shift itself.
    EXPECT_EQ(eol->shown().storedScore, level->score) << "the stored score as the level began";
    EXPECT_EQ(eol->shown().satisfactionStar, 5);
}

// The summary opens even when a manager message is open at the completion,
// and when a quick welcome's badge interrupts the end's badges.
TEST_F(LevelEnd, TheSummaryOpensPastAManagerMessageAndPastANewerBadgeSequence) {
    runLevel(shortLevel());
    played(false);
    // Looks the message up by name in the game's own table and hands it to the game as the floor
    // would.
    for (const auto& row : db::DataBase::table("ManagerWarnings")->rows()->items)
        if (auto w = row.recordAs<db::ManagerWarningData>(); w && w->name == "cleanlinessFail")
            floor->onFollowUp(w);
    ASSERT_TRUE(std::dynamic_pointer_cast<screens::ModalManagerDialogue>(ManagerWarnController::currentModal()));
    run(1000);
    GameClock::clear();
    game->endGame();
    // One manager pop-up shows at a time; the summary is queued behind the open message instead of
    // replacing it.
    EXPECT_FALSE(summary()) << "behind the message";
    closeManagerPopUp();
    EXPECT_TRUE(summary()) << "the message's close drains the queue";
    // Removes the first summary and what the manager still holds, so that the second half starts
    // without them.
    ModalController::killAll();
    ManagerWarnController::reset();

    runLevel(shortLevel());
    played(true);
    game->endGame();
    // Time for the first of the end's badges to open, so that the next call really interrupts a
    // running sequence.
    run(500);
    ASSERT_FALSE(openIn<screens::AchievementsModal>(app::AppParams::MODAL_ACHIEVEMENT).empty()) << (summary() ? "summary at once" : "none");
    bool welcomed = false;
    // A newer sequence takes the place of the running one. The summary hangs on the older
    // sequence's callback, so that callback has to be called even though its remaining badges are
    // dropped; otherwise the level would never end.
    game->showAchievement({"wlcm-3sec"}, [&] { welcomed = true; });
    const auto seen = badgesUntilSummary();
    EXPECT_EQ(seen, std::vector<std::string>{"wlcm-3sec"}) << "the end's sequence was superseded";
    EXPECT_TRUE(welcomed) << "the newer sequence's own callback first";
    EXPECT_TRUE(summary()) << "then the superseded one's";
}

TEST_F(LevelEnd, ASummaryHeldBackByAnInteractionAtTheCompletionOpensWhenTheInteractionEnds) {
    runLevel(shortLevel());
    played(false);
    GameClock::clear();
    lock->busy = true;
    game->endGame();
    EXPECT_FALSE(summary()) << "held back by the interaction";
    // The one waiting entry is the summary, kept in the queue and not lost.
    EXPECT_EQ(ManagerWarnController::waringQue().size(), 1u);
    // The signal alone is not enough. When one interaction hands over to the next, the lock is
    // still held and the queue has to wait.
    floor->onInteractionEnded();
    EXPECT_FALSE(summary()) << "a hand-over keeps the lock";
    lock->busy = false;
    // With the lock free, the same signal opens the waiting summary at once.
    floor->onInteractionEnded();
    EXPECT_TRUE(summary());
}

TEST_F(LevelEnd, ThePauseMenuHoldsTheLevelUntilPlayAndSettingsBringItBack) {
    runLevel(shortLevel());
    run(3000);
    game->pauseGame();
    run(1000);
    auto menus = openIn<screens::ModalGameMenu>(app::AppParams::MODAL_MENU);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->display()->x(), 0);
    // A second pause must not stack another menu on the first, or the player would have to close
    // both.
    game->pauseGame();  // the application deactivated again
    run(1000);
    menus = openIn<screens::ModalGameMenu>(app::AppParams::MODAL_MENU);
    ASSERT_EQ(menus.size(), 1u) << "a fresh pause menu in place of the old one";
    // Taken while paused; the exact comparison below shows that no shift time passes through the
    // menu, the settings and back.
    const double held = clockTime();

    trigger(menus[0], screens::ModalGameMenu::ACTION_SETTINGS);
    run(1000);
    auto settings = openIn<screens::ModalSettings>(app::AppParams::MODAL_MENU);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_TRUE(openIn<screens::ModalGameMenu>(app::AppParams::MODAL_MENU).empty()) << "closed for the settings";
    // Closes the settings. The pause menu comes back because the game is still paused.
    settings[0]->transitonOut()->restart();
    run(1000);
    menus = openIn<screens::ModalGameMenu>(app::AppParams::MODAL_MENU);
    ASSERT_EQ(menus.size(), 1u) << "back after the settings";
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(clockTime(), held);

    // Play ends the pause in the call itself; the clock's movement and the bars' return show after
    // some frames.
    trigger(menus[0], screens::ModalGameMenu::ACTION_PLAY);
    EXPECT_FALSE(game->isPaused());
    run(2000);
    EXPECT_GT(clockTime(), held);
    EXPECT_TRUE(openIn<screens::ModalGameMenu>(app::AppParams::MODAL_MENU).empty());
    EXPECT_EQ(game->gaugesTop()->content()->y(), 0) << "bars back in";
}

TEST_F(LevelEnd, ExitLeavesNothingOfTheLevelRunningAndSendsNoRecord) {
    runLevel(shortLevel());
    run(3000);
    // A message that arrives during an interaction is queued, not opened. It is put there on
    // purpose, so that the exit has a waiting entry to drop.
    lock->busy = true;
    floor->onFollowUp(std::make_shared<db::ManagerWarningData>());
    lock->busy = false;
    game->pauseGame();
    run(1000);
    trigger(openIn<screens::ModalGameMenu>(app::AppParams::MODAL_MENU).at(0), screens::ModalGameMenu::ACTION_EXIT);
    EXPECT_EQ(game->status(), "menu");
    EXPECT_FALSE(game->isPaused());
    // A level that is left unfinished is not reported.
    EXPECT_FALSE(game->levelRecords().lastRequest());
    EXPECT_TRUE(ManagerWarnController::waringQue().empty());
    // A group may keep empty places after its pop-ups are gone, so null entries count as closed.
    EXPECT_TRUE(ModalController::instances().empty() ||
                std::all_of(ModalController::instances().begin(), ModalController::instances().end(),
                            [](const auto& g) { return std::all_of(g.second.begin(), g.second.end(), [](const auto& p) { return !p; }); }));
    EXPECT_EQ(GameClock::getInstance()->state(), "");
    EXPECT_TRUE(GameClock::getInstance()->schedulesOf(app::ScheduleCallback::bind<&GameController::onHeartBeat>(game)).empty());
    // The floor stops listening and is cleared last, so nothing from the garments can reach a
    // level that is gone.
    EXPECT_NE(std::find(floor->calls.begin(), floor->calls.end(), "unlisten"), floor->calls.end());
    EXPECT_EQ(floor->calls.back(), "clear");
    // The level's scenes are let go once the menu has arrived, as the change still shows the old
    // one. The menu and night scenes outlast the levels.
    run(6000);
    EXPECT_EQ(SceneController::currentScene(), game->menuScene());
    EXPECT_FALSE(SceneController::getScene("level1")) << "the level's scenes released";
    EXPECT_TRUE(SceneController::getScene("night"));
}

TEST_F(LevelEnd, ReplayGoesThroughTheNightAndStartsTheSameLevelAgain) {
    auto level = shortLevel();
    runLevel(level);
    played(false);
    game->endGame();
    run(1000);
    trigger(summary(), screens::ModalEOL::ACTION_REPLAY);
    EXPECT_FALSE(ManagerWarnController::currentModal());
    // A moment is enough for the night to become the current scene, though its change is still
    // running.
    run(100);
    EXPECT_EQ(SceneController::currentScene(), game->nightScene());
    // At night 2 s after the change, then the backdrop's turn to
    // "background0", then the level again.
    const int atNight = SceneController::background()->state();
    // -1 means not seen yet. Both times are noted in one loop to measure the gap between the turn
    // and the start.
    double turnAt = -1, startAt = -1;
    // Starts at 100 for the time already run. The noted time is the beginning of the step in which
    // the change was seen, so it can be early by up to one step.
    for (double t = 100; t < 20000 && startAt < 0; t += STEP_MS) {
        run(STEP_MS);
        if (turnAt < 0 && SceneController::background()->state() != atNight) turnAt = t;
        if (game->status() == "newGame") startAt = t;
    }
    ASSERT_GT(turnAt, 0);
    ASSERT_GT(startAt, turnAt);
    EXPECT_GE(turnAt, 2000 + 2000) << "the night's change, then 2 s";
    // The level starts when the turn is complete. The rotator's duration is in seconds, and one
    // step of tolerance covers the sampling.
    EXPECT_NEAR(startAt - turnAt, scene::BackgroundRotator::DURATION * 1000, STEP_MS + 1);
    EXPECT_EQ(GameModel::instance()->levelData(), level) << "the same record";
}

TEST_F(LevelEnd, NextLevelAfterTheLastRowStartsTheFirstAsTheNightBrightensFromDark) {
    // The last row borrows the first level's scenes, so it can run without scene records of its
    // own; what counts here is its place in the table.
    auto last = levelRow("level7");
    last->levelLayouts = "level1";
    last->cabinLayouts = "cabinArea1";
    runLevel(last);
    played(true);
    game->endGame();
    runUntil([&] { return summary() != nullptr; });
    run(1000);
    EXPECT_TRUE(summary()->shown().nextGame) << "the first row is open";
    trigger(summary(), screens::ModalEOL::ACTION_NEXT_LEVEL);
    const auto& night = game->nightScene()->view();
    ASSERT_TRUE(night->filter());
    // The filter follows v: saturation is 1 - 0.85 v and brightness 1 - 0.45 v. At v = 1 that
    // gives 0.15 and 0.55, set before the night is seen.
    EXPECT_NEAR(night->filter()->saturation, 0.15, 1e-9);
    EXPECT_NEAR(night->filter()->brightness, 0.55, 1e-9);
    // The night scene comes in dark; then v runs from 1 to 0 over 2 s.
    double from = -1;
    // Finds the step in which the brightening begins. The limit of 0.16 lies just above the dark
    // value, so standing still at 0.15 does not count.
    for (double t = 0; t < 20000 && from < 0; t += STEP_MS) {
        run(STEP_MS);
        if (night->filter()->saturation > 0.16) from = t;
    }
    ASSERT_GE(from, 0);
    EXPECT_EQ(SceneController::currentScene(), game->nightScene());
    // The loop has already run one step of the brightening, so this brings it to 1 s of its 2. At
    // v = 0.5 the values are 0.575 and 0.775.
    run(1000 - STEP_MS);
    EXPECT_NEAR(night->filter()->saturation, 1 - 0.85 * 0.5, 0.02) << "halfway";
    EXPECT_NEAR(night->filter()->brightness, 1 - 0.45 * 0.5, 0.02);
    runUntil([&] { return game->status() == "newGame"; }, 20000);
    EXPECT_NEAR(night->filter()->saturation, 1, 1e-9);
    EXPECT_NEAR(night->filter()->brightness, 1, 1e-9);
    // After the last row the search for the next level goes round to the first.
    EXPECT_EQ(GameModel::instance()->levelData()->name, "level1");
}

}  // namespace
