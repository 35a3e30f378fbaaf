// The road through the levels on the whole game headless, against a local
// gateway that starts from records stored before: the level list opens the
// level after each one passed, and a later level is played from that list
// by a scripted player who works only its special task, acting through the
// stage's pointer alone. The task's brief, its gauge, its completion with
// the reward and the badge, the summary's task figures and its next-level
// button, and the level record the gateway stored are checked.
//
// Drawing is off once the login pop-up shows (see FullLevelTest.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/controllers/GameController.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "hud/views/gui/gauges/GaugeTask.hpp"
#include "app/WholeGameFixture.hpp"
#include "screens/views/gui/modals/AchievementsModal.hpp"
#include "screens/views/gui/modals/LevelItem.hpp"
#include "screens/views/gui/modals/ModalEOL.hpp"
#include "screens/views/gui/modals/ModalLabeling.hpp"
#include "screens/views/gui/modals/ModalLevels.hpp"
#include "screens/views/gui/modals/ModalLogin.hpp"
#include "screens/views/gui/modals/ModalTransfer.hpp"
#include "support/GameSession.hpp"
#include "support/PlayedLevel.hpp"
#include "support/ScriptedPlayer.hpp"

using namespace korvelo;
using testing_support::GameSession;
using testing_support::Played;
using testing_support::ScriptedPlayer;

namespace {

class LevelRoad : public apptest::WholeGame {
protected:
    /// The game started against a gateway holding `records`, signed in as
    /// the first test player through the login pop-up.
    void start(const std::vector<Played>& records) {
        restart(testing_support::gatewayStateOf(records));
        seeded = records.size();
        ASSERT_TRUE(session->runUntil([] { return GameSession::popUp<screens::ModalLogin>() != nullptr; }, 30000));
        session->app().setRendering(false);
        player->signIn(testing_support::kAyse, testing_support::kAysePassword);
    }

    /// The records the gateway keeps in its state file.
    [[nodiscard]] nlohmann::json storedRecords() const {
        std::ifstream in(backEnd->gateway->dataDir() + "/state.json");
        if (!in) return nlohmann::json::array();
        return nlohmann::json::parse(in).at("records");
    }
    static std::shared_ptr<db::LevelData> level(const std::string& name) {
        for (const auto& row : db::DataBase::table("Levels")->rows()->items)
            if (auto l = row.recordAs<db::LevelData>(); l && l->name == name) return l;
        return nullptr;
    }
    static int firstGainedIdOf(const std::string& code) {
        for (const auto& row : db::DataBase::table("Achievements")->rows()->items)
            if (auto a = row.recordAs<db::AchievementData>(); a && a->code == code && a->gained) return a->achievementId;
        return -1;
    }

    /// What the shift showed of its special task, frame by frame.
    struct TaskSeen {
        bool briefShown = false;
        int briefCount = 0;
        double briefEnergy = 0, briefSatisfaction = 0;
        int briefGarment = 0, briefTarget = 0;
        double activatedAt = -1;  // level time when the brief came
        bool gaugeShownWithBrief = false;
        bool otherGaugeShown = false;
        int gaugeCount = -1;   // the task gauge's count when the brief came
        int lowestCount = 99;  // the lowest count the gauge showed while it showed
        bool gaugeHiddenWhenDone = false;
        double energyBefore = 0, satisfactionBefore = 0;
        double energyAfter = 0, satisfactionAfter = 0;
        int targetStacksAtBrief = 0, targetStacksWhenDone = 0;  // stacks showing the transfer's target
    };
    /// The tidy stacks of the store showing the garment.
    static int stacksShowing(int garmentId) {
        int n = 0;
        for (const auto& rack : floor::InventoryController::instance()->containers())
            for (const auto& stack : rack->organizedHolders())
                if (stack->instanceData() && static_cast<int>(stack->instanceData()->garmentId) == garmentId) ++n;
        return n;
    }

    /// A level played through to its summary by a player who works only
    /// its special task.
    struct TaskRun {
        std::shared_ptr<db::LevelData> level;
        bool open = false;          // the level's row in the list
        bool nextLocked = false;    // the row after it
        TaskSeen seen;
        std::vector<std::string> badges;
        std::shared_ptr<screens::ModalEOL> summary;
    };
    /// Level `number`, chosen from the level list, with its task of `kind`.
    TaskRun playTheTask(int number, int kind) {
        TaskRun run;
        run.level = level("level" + std::to_string(number));
        auto list = player->openLevelList();
        const auto rows = list->rows();
        const auto row = static_cast<std::size_t>(number - 1);
        run.open = row < rows.size() && !rows[row]->locked();
        run.nextLocked = row + 1 < rows.size() && rows[row + 1]->locked();
        if (!run.open || !run.level) return run;
        run.summary = playTheTask(*list, row, kind, run.seen, run.badges);
        return run;
    }
    std::shared_ptr<screens::ModalEOL> playTheTask(const screens::ModalLevels& list, std::size_t row, int kind,
                                                   TaskSeen& seen, std::vector<std::string>& badges) {
        auto brief = player->chooseLevel(list, row);
        player->readBrief(*brief);
        brief.reset();
        player->setOnlyTheTask(true);
        const auto& top = *controller().gaugesTop();
        const auto gauge = kind == 1 ? std::static_pointer_cast<GaugeTask>(top.gaugeTaskLabel())
                                     : std::static_pointer_cast<GaugeTask>(top.gaugeTaskTransfer());
        const auto other = kind == 1 ? std::static_pointer_cast<GaugeTask>(top.gaugeTaskTransfer())
                                     : std::static_pointer_cast<GaugeTask>(top.gaugeTaskLabel());
        const auto& model = *app::GameModel::instance();
        bool done = false;
        return player->workTheShift(badges, [&] {
            const auto current = app::ManagerWarnController::currentModal();
            if (!seen.briefShown) {
                auto labeling = std::dynamic_pointer_cast<screens::ModalLabeling>(current);
                auto transfer = std::dynamic_pointer_cast<screens::ModalTransfer>(current);
                const auto b = kind == 1 ? std::static_pointer_cast<screens::ModalTaskBrief>(labeling)
                                         : std::static_pointer_cast<screens::ModalTaskBrief>(transfer);
                if (b) {
                    seen.briefShown = true;
                    seen.briefCount = b->garmentCount();
                    seen.briefEnergy = b->bonusEnergy();
                    seen.briefSatisfaction = b->bonusSatisfaction();
                    seen.briefGarment = labeling ? (labeling->garmentData() ? static_cast<int>(labeling->garmentData()->garmentId) : 0)
                                                 : transfer->garmentIdFrom();
                    seen.briefTarget = transfer ? transfer->garmentIdTo() : 0;
                }
                if (seen.briefShown) {
                    seen.activatedAt = app::GameClock::getInstance()->time();
                    seen.gaugeShownWithBrief = gauge->visible();
                    seen.gaugeCount = gauge->count();
                    seen.targetStacksAtBrief = stacksShowing(seen.briefTarget);
                }
            }
            seen.otherGaugeShown = seen.otherGaugeShown || other->visible();
            if (seen.briefShown && !done) {
                if (gauge->visible()) {
                    seen.lowestCount = std::min(seen.lowestCount, gauge->count());
                    seen.energyBefore = model.energy();
                    seen.satisfactionBefore = model.satisfaction();
                } else {
                    done = true;
                    seen.gaugeHiddenWhenDone = model.taskCompleted() && model.stCount() == 0;
                    seen.energyAfter = model.energy();
                    seen.satisfactionAfter = model.satisfaction();
                    seen.targetStacksWhenDone = stacksShowing(seen.briefTarget);
                }
            }
        });
    }

    /// The task's checks common to both kinds: brief, gauge, reward, badge,
    /// summary and the stored record's special-task entry.
    void expectTaskDone(const db::LevelData& l, int kind, const TaskSeen& seen, const std::vector<std::string>& badges,
                        const screens::ModalEOL& summary, const char* badge) {
        ASSERT_TRUE(seen.briefShown) << "the task's brief never showed";
        EXPECT_EQ(seen.briefCount, l.stcount);
        EXPECT_EQ(seen.briefEnergy, l.steng);
        EXPECT_EQ(seen.briefSatisfaction, l.stsat);
        EXPECT_EQ(player->taskGarment(), seen.briefGarment) << "the player works the garment the brief names";
        const double duration = l.ld * 60000;
        EXPECT_GE(seen.activatedAt, duration * l.stamn / 100 - 500);
        EXPECT_LE(seen.activatedAt, duration * l.stamx / 100 + 500);
        EXPECT_TRUE(seen.gaugeShownWithBrief);
        EXPECT_EQ(seen.gaugeCount, l.stcount);
        EXPECT_FALSE(seen.otherGaugeShown) << "only the task's own gauge";
        EXPECT_EQ(seen.lowestCount, 1) << "the gauge counted the items down to the last one";
        EXPECT_TRUE(seen.gaugeHiddenWhenDone) << "the gauge goes when the last item is done";
        EXPECT_GE(player->work().taskItemsTaken, l.stcount);
        EXPECT_EQ(player->work().customersTapped, 0);
        // The reward: paid once, on top of what the shift took meanwhile.
        EXPECT_NEAR(seen.energyAfter, std::min(100.0, seen.energyBefore + l.steng), 2);
        EXPECT_NEAR(seen.satisfactionAfter - seen.satisfactionBefore, l.stsat, 1e-9);
        EXPECT_EQ(std::count(badges.begin(), badges.end(), badge), 1) << badge;

        const auto& shown = summary.shown();
        EXPECT_EQ(shown.specialTaskSummary, std::to_string(l.stcount) + "/" + std::to_string(l.stcount));
        EXPECT_EQ(shown.specialTaskBonus, 6000);
        EXPECT_TRUE(shown.tick4 && shown.tick5);

        nlohmann::json records;
        const int levelId = std::stoi(l.name.substr(5));
        ASSERT_TRUE(session->runUntil(
            [&] {
                records = storedRecords();
                return records.size() > seeded;
            },
            3000))
            << "the level's record on the gateway";
        ASSERT_EQ(records.size(), seeded + 1) << "one record for the level";
        EXPECT_EQ(records.back().value("levelId", 0), levelId);
        const auto& r = records.back();
        const auto tasks = r.value("specialTasks", nlohmann::json::array());
        ASSERT_EQ(tasks.size(), 1u) << tasks.dump();
        EXPECT_EQ(tasks[0].value("taskId", 0), kind);
        const auto data = tasks[0].value("data", nlohmann::json::object());
        EXPECT_EQ(data.value("taskCount", -1), l.stcount);
        EXPECT_EQ(data.value("taskCompletedCount", -1), l.stcount);
        ASSERT_TRUE(data.contains("startedTime") && data.contains("completedTime")) << data.dump();
        EXPECT_LT(data["startedTime"].get<double>(), data["completedTime"].get<double>());
        bool logged = false;
        for (const auto& a : r.value("achievements", nlohmann::json::array()))
            logged = logged || a.value("achievementId", -1) == firstGainedIdOf(badge);
        EXPECT_TRUE(logged) << "the task's achievement in the record: " << r["achievements"].dump();
        EXPECT_EQ(r["success"], shown.success);
    }

    std::size_t seeded = 0;  // the records the gateway started with
};

Played shift(int userId, int levelId, bool success, int stars) {
    Played p;
    p.userId = userId;
    p.levelId = levelId;
    p.score = success ? 12000 : 3000;
    p.satisfaction = success ? 0.8 : 0.4;
    p.cleanliness = success ? 0.85 : 0.5;
    p.satisfactionStar = stars;
    p.cleanlinessStar = success ? 1 : 0;
    p.success = success;
    return p;
}

}  // namespace

TEST_F(LevelRoad, TheLevelListOpensTheLevelAfterEachOneThePlayerPassed) {
    struct Case {
        const char* what;
        std::vector<Played> records;
        std::size_t open;                  // rows open from the top
        std::vector<int> satisfactionStars;  // the best stars shown per row
    };
    std::vector<Case> cases = {
        {"two passed, the third played and failed twice",
         {shift(1, 1, true, 2), shift(1, 2, true, 1), shift(1, 3, false, 0), shift(1, 2, false, 0),
          shift(1, 3, false, 0)},
         3,
         {2, 1, 0, 0, 0, 0, 0}},
        {"six passed, the best of two stars shown",
         {shift(1, 1, true, 1), shift(1, 1, true, 3), shift(1, 2, true, 2), shift(1, 3, true, 1), shift(1, 4, true, 1),
          shift(1, 5, true, 4), shift(1, 6, true, 5)},
         7,
         {3, 2, 1, 1, 4, 5, 0}},
        {"only the other player passed anything", {shift(2, 1, true, 3), shift(2, 2, true, 3)}, 1, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.records);
        if (HasFatalFailure()) return;
        auto list = player->openLevelList();
        const auto rows = list->rows();
        ASSERT_EQ(rows.size(), 7u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->locked(), i >= c.open) << "row " << i + 1;
            EXPECT_EQ(rows[i]->satisfactionStar(), c.satisfactionStars[i]) << "row " << i + 1;
        }
        // A locked row takes no tap: the list stays and no level starts.
        if (c.open < rows.size()) {
            session->tap(*rows[c.open]);
            session->run(1500);
            EXPECT_EQ(controller().status(), app::IGameController::MENU);
            EXPECT_TRUE(GameSession::popUp<screens::ModalLevels>());
        }
        list.reset();
    }
}

// Level 2 from the list of a player who passed level 1: the labeling task
// done through its flags, and a summary whose next day follows the success
// alone, the third level being locked.
TEST_F(LevelRoad, TheSecondLevelsLabelingTaskIsDoneThroughItsFlagsAndRecorded) {
    start(testing_support::passedLevels(1));
    const auto run = playTheTask(2, 1);
    ASSERT_TRUE(run.open && run.nextLocked);
    ASSERT_TRUE(run.summary);
    expectTaskDone(*run.level, 1, run.seen, run.badges, *run.summary, "task-label");
    const auto& shown = run.summary->shown();
    EXPECT_EQ(shown.title, "Salı");
    EXPECT_EQ(shown.nextGame, shown.success) << "the third day was locked";
    EXPECT_EQ(run.summary->nextLevelButton()->disabled(), !shown.nextGame);
}

// Level 3 of a player who passed levels 1 to 3: the transfer task, the
// emptied stacks showing the garment that took the first one's place, and
// the next day offered whatever the result, the fourth level being open.
TEST_F(LevelRoad, TheThirdLevelsTransferTaskIsDoneAndTheNextDayIsOfferedWhenItIsOpen) {
    start(testing_support::passedLevels(3));
    const auto run = playTheTask(3, 2);
    ASSERT_TRUE(run.open && !run.nextLocked);
    ASSERT_TRUE(run.summary);
    expectTaskDone(*run.level, 2, run.seen, run.badges, *run.summary, "task-transfer");
    EXPECT_NE(run.seen.briefTarget, 0);
    EXPECT_NE(run.seen.briefTarget, run.seen.briefGarment);
    EXPECT_GT(run.seen.targetStacksWhenDone, run.seen.targetStacksAtBrief) << "emptied stacks show the target garment";
    EXPECT_TRUE(run.summary->shown().nextGame);
    EXPECT_FALSE(run.summary->nextLevelButton()->disabled());
}
