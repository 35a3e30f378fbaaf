// The whole game headless: start-up through the document class on the
// shipped content to the menu, against a local gateway, and a scripted
// player who signs in through the login pop-up, opens the level list with
// Play, chooses the first level, reads its mission brief, works the shift,
// waits for the badges and the summary and goes back to the menu, acting
// only through the stage's pointer and text input. The record the gateway
// stored is read back from its state file.
//
// The shift runs with drawing off: the software renderer under the
// sanitizers costs about 35 ms a frame, and what a shift looks like is the
// viewers' part; every frame's logic runs as in the game.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/controllers/GameController.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "app/utils/GameParams.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "online/OnlineFixture.hpp"
#include "online/UserObject.hpp"
#include "runtime/Random.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "screens/views/gui/modals/AchievementsModal.hpp"
#include "screens/views/gui/modals/LevelItem.hpp"
#include "screens/views/gui/modals/ModalLevels.hpp"
#include "screens/views/gui/modals/ModalLogin.hpp"
#include "screens/views/gui/modals/ModalMissionBrief.hpp"
#include "screens/views/gui/modals/ModalEOL.hpp"
#include "support/GameSession.hpp"

using namespace korvelo;
using testing_support::GameSession;

namespace {

class FullLevel : public ::testing::Test, public testing_support::OnlineEnvironment {
protected:
    FullLevel() {
        rt::FrameLoop::instance().reset();
        rt::seedRandom(29);
        startGateway();
        session = std::make_unique<GameSession>(time);
    }
    ~FullLevel() override {
        session.reset();
        rt::FrameLoop::instance().reset();
    }

    /// The picture of a menu button, as the menu scene shows it.
    static std::shared_ptr<rt::DisplayObject> menuButton(const char* container, const char* asset) {
        auto menu = scene::SceneController::currentScene();
        if (!menu) return nullptr;
        auto c = menu->findContainer(container);
        if (!c) return nullptr;
        for (const auto& [key, object] : c->getSpriteObjects())
            if (object.data && object.data->assetName == asset) return object.image;
        return nullptr;
    }
    static std::shared_ptr<rt::TextField> loginField(const screens::ModalLogin& login, const char* box) {
        return login.childAs<rt::TextField>(std::string("mcControls.") + box + ".txtInput");
    }
    /// The clip of a pop-up at `path`, shown and on the stage.
    static std::shared_ptr<rt::DisplayObject> shownChild(const rt::MovieClip& popUp, const std::string& path) {
        auto c = popUp.child(path);
        return c && c->visible() && c->stage() ? c : nullptr;
    }

    /// The login pop-up over the menu, filled in and sent; signed in.
    void signIn() {
        auto& game = *session;
        std::shared_ptr<screens::ModalLogin> login;
        ASSERT_TRUE(game.runUntil([&] { return (login = GameSession::popUp<screens::ModalLogin>()) != nullptr; }, 30000))
            << "no login pop-up over the menu";
        EXPECT_EQ(game.shell()->exitStatus(), 0);
        EXPECT_EQ(controller().status(), app::IGameController::MENU);
        EXPECT_FALSE(user().isLoggedIn());
        game.run(1000);
        game.typeInto(*loginField(*login, "mcUsername"), testing_support::kAyse);
        game.typeInto(*loginField(*login, "mcPassword"), testing_support::kAysePassword);
        game.tap(*login->child("mcControls.mcBtnSend"));
        ASSERT_TRUE(game.runUntil([&] { return user().isLoggedIn(); }, 5000));
        EXPECT_EQ(user().userId(), 1);
        ASSERT_TRUE(game.runUntil([&] { return !GameSession::popUp<screens::ModalLogin>(); }, 3000))
            << "the login pop-up closes once signed in";
        game.run(1000);
    }

    /// Play, then the level list's row `index`; the brief once it is there.
    std::shared_ptr<screens::ModalMissionBrief> chooseLevel(std::size_t index, bool open) {
        auto& game = *session;
        auto play = menuButton("middleMenu", "btnPlay");
        EXPECT_TRUE(play);
        if (!play) return nullptr;
        game.tap(*play);
        std::shared_ptr<screens::ModalLevels> levels;
        EXPECT_TRUE(game.runUntil(
            [&] {
                levels = GameSession::popUp<screens::ModalLevels>();
                return levels && !levels->rows().empty();
            },
            5000));
        if (!levels) return nullptr;
        game.run(1000);
        const auto rows = levels->rows();
        EXPECT_EQ(rows.size(), 7u);
        if (rows.size() <= index) return nullptr;
        EXPECT_EQ(!rows[index]->locked(), open);
        // The list slides out, the camera zooms in, the level starts and its
        // brief comes beside the manager.
        game.tap(*rows[index]);
        levels.reset();
        std::shared_ptr<screens::ModalMissionBrief> brief;
        EXPECT_TRUE(game.runUntil(
            [&] {
                brief = std::dynamic_pointer_cast<screens::ModalMissionBrief>(app::ManagerWarnController::currentModal());
                return brief != nullptr;
            },
            15000))
            << "no mission brief";
        EXPECT_FALSE(GameSession::popUp<screens::ModalLevels>());
        return brief;
    }

    /// OK on page 1; page 2 counts 6 s before its OK answers; the shift runs.
    void readBrief(const std::shared_ptr<screens::ModalMissionBrief>& brief) {
        auto& game = *session;
        game.run(1000);
        auto ok1 = shownChild(*brief, "mcPage1.mcBtnOk");
        ASSERT_TRUE(ok1);
        game.tap(*ok1);
        game.run(500);
        auto ok2 = shownChild(*brief, "mcPage2.mcBtnOk");
        ASSERT_TRUE(ok2);
        game.tap(*ok2);
        game.run(500);
        EXPECT_EQ(app::ManagerWarnController::currentModal(), brief) << "OK waits for the countdown";
        game.run(6000);
        game.tap(*ok2);
        ASSERT_TRUE(game.runUntil([&] { return controller().status() == app::IGameController::RUNNING; }, 3000));
        EXPECT_FALSE(app::ManagerWarnController::currentModal());
    }

    /// Runs the shift until the summary opens, noting the badges shown on
    /// the way (their codes, in order).
    std::shared_ptr<screens::ModalEOL> workTheShift(std::vector<std::string>& badges) {
        auto& game = *session;
        std::set<const void*> seen;
        std::shared_ptr<screens::ModalEOL> summary;
        // The manager's messages and task briefs hold the clock until their
        // OK: read for a while, then OK.
        std::shared_ptr<app::IModal> message;
        double messageSince = 0;
        const double limit = (level1()->ld * 60 + 60) * 1000 + 5 * 60000;
        game.app().setRendering(false);
        EXPECT_TRUE(game.runUntil(
            [&] {
                for (const auto& badge : GameSession::popUps<screens::AchievementsModal>())
                    if (seen.insert(badge.get()).second) badges.push_back(badge->achievementId());
                const auto current = app::ManagerWarnController::currentModal();
                summary = std::dynamic_pointer_cast<screens::ModalEOL>(current);
                if (summary) return true;
                if (current != message) {
                    message = current;
                    messageSince = game.elapsed();
                } else if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(message);
                           clip && game.elapsed() - messageSince >= 2000) {
                    if (auto ok = shownChild(*clip, "mcBtnOk")) game.tap(*ok);
                    messageSince = game.elapsed();
                }
                return false;
            },
            limit))
            << "no summary; the level clock reads " << app::GameClock::getInstance()->time() << " ms, state "
            << app::GameClock::getInstance()->state();
        game.app().setRendering(true);
        return summary;
    }

    /// Whether nothing of the object shows on the stage.
    bool offScreen(const rt::DisplayObject& object) const {
        if (!object.visible() || !object.stage()) return true;
        const auto b = object.getBounds(nullptr);
        const auto& st = *session->stage();
        return b.x >= st.stageWidth() || b.y >= st.stageHeight() || b.x + b.width <= 0 || b.y + b.height <= 0;
    }

    /// The records the gateway keeps in its state file.
    [[nodiscard]] nlohmann::json storedRecords() const {
        std::ifstream in(gateway->dataDir() + "/state.json");
        if (!in) return nlohmann::json::array();
        return nlohmann::json::parse(in).at("records");
    }

    static app::GameController& controller() { return *app::GameController::instance(); }
    static std::shared_ptr<db::LevelData> level1() {
        for (const auto& row : db::DataBase::table("Levels")->rows()->items)
            if (auto l = row.recordAs<db::LevelData>(); l && l->name == "level1") return l;
        return nullptr;
    }
    /// The id of the gained row of an achievement code.
    static int gainedIdOf(const std::string& code) {
        for (const auto& row : db::DataBase::table("Achievements")->rows()->items)
            if (auto a = row.recordAs<db::AchievementData>(); a && a->code == code && a->gained) return a->achievementId;
        return -1;
    }

    rt::ManualTime time;
    std::shared_ptr<rt::FakeAudio> audio = std::make_shared<rt::FakeAudio>();
    rt::ScopedAudio scopedAudio{audio};
    std::unique_ptr<GameSession> session;
};

}  // namespace

TEST_F(FullLevel, TheFirstLevelFromTheLoginThroughItsShiftToTheSummaryItsRecordAndBackToTheMenu) {
    auto& game = *session;
    // Start-up to the menu: nobody is stored, so the sign-in is refused and
    // the menu's arrival opens the login pop-up.
    signIn();
    auto brief = chooseLevel(0, true);
    ASSERT_TRUE(brief);
    EXPECT_EQ(controller().status(), app::IGameController::NEW_GAME);
    EXPECT_EQ(scene::SceneController::currentScene(), scene::SceneController::getScene("level1"));
    readBrief(brief);
    brief.reset();

    std::vector<std::string> badges;
    auto summary = workTheShift(badges);
    ASSERT_TRUE(summary);
    EXPECT_EQ(controller().status(), app::IGameController::ENDED);
    const auto& shown = summary->shown();
    EXPECT_EQ(shown.title, "Pazartesi");

    // The record is sent as the badges begin; its answer fetches the
    // level list again.
    nlohmann::json records;
    ASSERT_TRUE(game.runUntil([&] { return (records = storedRecords()).size() == 1; }, 3000))
        << "one level record on the gateway";
    const auto& r = records[0];
    for (const char* field :
         {"userId", "version", "levelId", "clientTimezone", "appAgent", "startDate", "endDate", "gameDuration", "smile",
          "score", "gainedXP", "cleanliness", "cumulativeCleanliness", "cleanlinessStar", "satisfaction",
          "cumulativeSatisfaction", "satisfactionStar", "interactions", "timeline", "achievements", "specialTasks",
          "miniGames", "success"})
        EXPECT_TRUE(r.contains(field)) << field;
    EXPECT_EQ(r.size(), 23u + 1) << "the 23 fields and the time the gateway received them";
    EXPECT_EQ(r["userId"], 1);
    EXPECT_EQ(r["version"], "1.1.0");
    EXPECT_EQ(r["levelId"], 1);
    EXPECT_EQ(r["gameDuration"], "4");
    EXPECT_EQ(r["clientTimezone"], "-180");
    EXPECT_EQ(r["success"], shown.success);
    EXPECT_EQ(r["satisfactionStar"], shown.satisfactionStar);
    EXPECT_EQ(r["cleanlinessStar"], shown.cleanlinessStar);
    EXPECT_EQ(std::trunc(r["score"].get<double>()), shown.scoreSum) << "the summary shows the whole part";
    EXPECT_LT(std::stod(r["startDate"].get<std::string>()), std::stod(r["endDate"].get<std::string>()));

    // One timeline entry per heartbeat: every 10 s of the level's time,
    // through its duration and the overtime.
    const double beat = app::GameParams::instance().beatFreq;
    const auto& timeline = r["timeline"];
    const double shift = (level1()->ld * 60 * 1000) + app::GameController::EXTENDED_TIME;
    EXPECT_EQ(timeline.size(), static_cast<std::size_t>(std::floor(shift / beat)));
    for (std::size_t i = 0; i < timeline.size(); ++i)
        EXPECT_NEAR(timeline[i]["time"].get<double>(), beat * static_cast<double>(i + 1), 500) << "beat " << i;

    // The badges shown are the record's achievement entries, in order.
    const auto& achievements = r["achievements"];
    ASSERT_EQ(achievements.size(), badges.size());
    for (std::size_t i = 0; i < badges.size(); ++i)
        EXPECT_EQ(achievements[i]["achievementId"], gainedIdOf(badges[i])) << badges[i];

    // Back to the menu leaves nothing of the level running.
    game.run(1000);
    auto back = shownChild(*summary, "mcBtnBackToMenu");
    ASSERT_TRUE(back);
    game.tap(*back);
    summary.reset();
    game.run(6000);
    EXPECT_EQ(controller().status(), app::IGameController::MENU);
    EXPECT_FALSE(controller().isPaused());
    EXPECT_EQ(scene::SceneController::currentScene(), controller().menuScene());
    EXPECT_FALSE(scene::SceneController::getScene("level1")) << "the level's scenes released";
    EXPECT_FALSE(scene::SceneController::getScene("cabinArea1"));
    EXPECT_EQ(app::GameClock::getInstance()->state(), "");
    EXPECT_TRUE(app::GameClock::getInstance()
                    ->schedulesOf(app::ScheduleCallback::bind<&app::GameController::onHeartBeat>(
                        app::GameController::instance()))
                    .empty());
    EXPECT_FALSE(app::ManagerWarnController::currentModal());
    EXPECT_TRUE(app::ManagerWarnController::waringQue().empty());
    EXPECT_TRUE(GameSession::popUps<screens::ModalEOL>().empty());
    EXPECT_TRUE(offScreen(*controller().gaugesTop())) << "the HUD bars are off the screen";
    EXPECT_TRUE(offScreen(*controller().gaugesBottom()));
    game.run(5000);
    EXPECT_EQ(storedRecords().size(), 1u) << "nothing more is sent";
}
