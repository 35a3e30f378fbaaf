// The whole game headless: start-up through the document class on the
// shipped content to the menu, against a local gateway, and a scripted
// player who signs in through the login pop-up, opens the level list with
// Play, chooses the first level, reads its mission brief, works the shift
// well enough to pass it, waits for the badges and the summary, goes on to
// the next day through the night, starts it and leaves it for the menu
// through the pause menu, acting only through the stage's pointer and text
// input. The record the gateway
// stored is read back from its state file.
//
// Drawing is off once the login pop-up shows: the software renderer under
// the sanitizers costs about 35 ms a frame, and what the game looks like is
// the shell viewer's part (korvelo_shellview --play); every frame's logic
// runs as in the game.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/controllers/GameController.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "app/utils/GameParams.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/controllers/CharController.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "runtime/Random.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/display/Texture.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/views/LayerView.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "screens/views/gui/modals/LevelItem.hpp"
#include "screens/views/gui/modals/ModalLevels.hpp"
#include "screens/views/gui/modals/ModalLogin.hpp"
#include "screens/views/gui/modals/ModalEOL.hpp"
#include "app/WholeGameFixture.hpp"
#include "screens/views/gui/modals/ModalGameMenu.hpp"
#include "support/GameSession.hpp"
#include "support/ScriptedPlayer.hpp"

using namespace korvelo;
using testing_support::GameSession;
using testing_support::ScriptedPlayer;

namespace {

class FullLevel : public apptest::WholeGame {
protected:

    /// Whether nothing of the object shows on the stage.
    bool offScreen(const rt::DisplayObject& object) const {
        if (!object.visible() || !object.stage()) return true;
        const auto b = object.getBounds(nullptr);
        const auto& st = *session->stage();
        return b.x >= st.stageWidth() || b.y >= st.stageHeight() || b.x + b.width <= 0 || b.y + b.height <= 0;
    }
    /// The manager's figure beside the current pop-up, once it has flipped
    /// up, stands as a bust at the frame's right: wholly inside it across,
    /// its head inside it and reaching into its upper half, its body on to
    /// the frame's bottom.
    void expectManagerBust(const char* popUp) {
        std::shared_ptr<scene::BaseLayer> figure;
        // The figure flips up and down; the last such layer of the view (a
        // cabin area's passage flips up too, but down the other way).
        for (const auto& layer : scene::SceneController::currentView()->layers())
            if (layer->data()->animIn == "FlipUp" && layer->data()->animOut == "FlipDown") figure = layer;
        ASSERT_TRUE(figure && figure->view()) << popUp;
        const auto anim = figure->view()->animation();
        ASSERT_TRUE(session->runUntil([&] { return anim->state() == scene::AnimTiming::IN_COMPLETE; }, 3000)) << popUp;
        const auto b = figure->view()->getBounds(nullptr);
        const double w = session->stage()->stageWidth(), h = session->stage()->stageHeight();
        EXPECT_GE(b.x, w / 2) << popUp << ": at the right";
        EXPECT_LE(b.x + b.width, w) << popUp << ": cut off at the right";
        EXPECT_GE(b.y, 0) << popUp << ": the head cut off at the top";
        EXPECT_LE(b.y, h / 2) << popUp << ": too low, little more than the head shows";
        EXPECT_GE(b.y + b.height, h) << popUp << ": the body ends above the frame's bottom";
    }
    /// The picture of the clip pack's garment pictures.
    [[nodiscard]] std::shared_ptr<rt::TextureSource> garmentPictures() const {
        const auto clip = session->shell()->clips()->create("McGarmentPicture");
        for (const auto& child : clip->children())
            if (const auto image = std::dynamic_pointer_cast<rt::Image>(child)) return image->texture()->source();
        return nullptr;
    }
    /// Whether every customer figure's picture has been decoded, or none.
    static std::optional<bool> figuresPrepared() {
        std::optional<bool> all;
        for (const auto& kind : floor::CharController::instance()->kinds())
            for (const auto& record : kind.displayAssets) {
                if (all && *all != record->prepared()) return std::nullopt;
                all = record->prepared();
            }
        return all;
    }
    /// The records the gateway keeps in its state file.
    [[nodiscard]] nlohmann::json storedRecords() const {
        std::ifstream in(backEnd->gateway->dataDir() + "/state.json");
        if (!in) return nlohmann::json::array();
        return nlohmann::json::parse(in).at("records");
    }
    static std::shared_ptr<db::LevelData> level1() {
        for (const auto& row : db::DataBase::table("Levels")->rows()->items)
            if (auto l = row.recordAs<db::LevelData>(); l && l->name == "level1") return l;
        return nullptr;
    }
    /// The id of the `nth` gained row (from 0, in table order) of an
    /// achievement code: a code earned again marks its next row.
    static int gainedIdOf(const std::string& code, int nth) {
        for (const auto& row : db::DataBase::table("Achievements")->rows()->items)
            if (auto a = row.recordAs<db::AchievementData>(); a && a->code == code && a->gained && nth-- == 0)
                return a->achievementId;
        return -1;
    }

};

}  // namespace

TEST_F(FullLevel, TheFirstLevelFromTheLoginThroughItsShiftToTheSummaryItsRecordTheNightAndTheNextDayThenBackToTheMenu) {
    auto& game = *session;
    auto& user = testing_support::LocalBackEnd::user();
    // Start-up to the menu: nobody is stored, so the sign-in is refused and
    // the menu's arrival opens the login pop-up.
    ASSERT_TRUE(game.runUntil([] { return GameSession::popUp<screens::ModalLogin>() != nullptr; }, 30000));
    EXPECT_EQ(game.shell()->exitStatus(), 0);
    EXPECT_EQ(controller().status(), app::IGameController::MENU);
    EXPECT_FALSE(user.isLoggedIn());
    // The menu shows neither the customers' figures nor the garment
    // pictures: they wait undecoded.
    const auto garments = garmentPictures();
    ASSERT_TRUE(garments);
    EXPECT_FALSE(garments->decoded());
    EXPECT_EQ(figuresPrepared(), false);
    // What follows is checked, not looked at: drawing off (see the top).
    game.app().setRendering(false);
    player->signIn(testing_support::kAyse, testing_support::kAysePassword);
    EXPECT_EQ(user.userId(), 1);

    // A new player has only the first level open.
    auto list = player->openLevelList();
    const auto rows = list->rows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_FALSE(rows[0]->locked());
    EXPECT_TRUE(rows[1]->locked());
    auto brief = player->chooseLevel(*list, 0);
    list.reset();
    EXPECT_FALSE(GameSession::popUp<screens::ModalLevels>());
    EXPECT_EQ(controller().status(), app::IGameController::NEW_GAME);
    EXPECT_EQ(scene::SceneController::currentScene(), scene::SceneController::getScene("level1"));
    // Nothing is drawn now, so only the level's start decoded them, ahead
    // of the frames that show them.
    EXPECT_TRUE(garments->decoded());
    EXPECT_EQ(figuresPrepared(), true);
    expectManagerBust("brief");
    player->readBrief(*brief);
    EXPECT_FALSE(app::ManagerWarnController::currentModal());
    brief.reset();

    std::vector<std::string> badges;
    auto summary = player->workTheShift(badges);
    ASSERT_TRUE(summary);
    EXPECT_EQ(controller().status(), app::IGameController::ENDED);
    expectManagerBust("summary");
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

    // The interactions the player answered, each with its answered steps:
    // an option of the step it answered.
    const auto& work = player->work();
    EXPECT_GT(work.customersTapped, 0);
    EXPECT_GT(work.garmentsPicked, 0);
    ASSERT_GT(work.answers, 0) << "no request was answered";
    std::size_t steps = 0;
    for (const auto& entry : r["interactions"]) {
        EXPECT_TRUE(entry.contains("interactionId") && entry.contains("time")) << entry.dump();
        if (!entry["steps"].is_array()) continue;
        for (const auto& step : entry["steps"]) {
            ++steps;
            auto option = db::DataBase::table("StepOptions")
                              ->findBy(rt::Value::object({{"optionId", step["optionId"].get<int>()}}))
                              .recordAs<db::StepOptionData>();
            ASSERT_TRUE(option) << step.dump();
            EXPECT_EQ(option->stepId, step["stepId"].get<int>()) << step.dump();
        }
    }
    EXPECT_EQ(steps, static_cast<std::size_t>(work.answers)) << "one logged step per answer";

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
    std::map<std::string, int> earned;
    for (std::size_t i = 0; i < badges.size(); ++i)
        EXPECT_EQ(achievements[i]["achievementId"], gainedIdOf(badges[i], earned[badges[i]]++)) << badges[i];

    // A good shift passes the day, and the summary offers the next one:
    // through the night to the second day's brief, whose shift starts.
    EXPECT_TRUE(shown.success) << "service " << shown.satisfactionPercent << " %, tidiness " << shown.cleanlinessPercent
                               << " %";
    EXPECT_GE(shown.satisfactionStar, 1);
    EXPECT_GE(shown.cleanlinessStar, 1);
    ASSERT_TRUE(shown.nextGame) << "the next day offered";
    player->answerSummary(*summary, "mcBtnNextLevel");
    summary.reset();
    ASSERT_TRUE(game.runUntil([] { return scene::SceneController::currentScene() == controller().nightScene(); }, 5000))
        << "the night between the days";
    EXPECT_TRUE(GameSession::popUps<screens::ModalEOL>().empty());
    auto nextBrief = player->awaitBrief();
    EXPECT_EQ(app::GameModel::instance()->levelData()->name, "level2");
    EXPECT_EQ(controller().status(), app::IGameController::NEW_GAME);
    EXPECT_EQ(scene::SceneController::currentScene(), scene::SceneController::getScene("level2"));
    EXPECT_FALSE(scene::SceneController::getScene("level1")) << "the first day's scenes released in the night";
    EXPECT_FALSE(scene::SceneController::getScene("cabinArea1"));
    player->readBrief(*nextBrief);
    nextBrief.reset();

    // Leaving the second day through the pause menu leaves nothing of it
    // running.
    game.run(2000);
    game.tap(*controller().gaugesTop()->btnPause()->host());
    std::shared_ptr<screens::ModalGameMenu> pauseMenu;
    ASSERT_TRUE(game.runUntil([&] { return (pauseMenu = GameSession::popUp<screens::ModalGameMenu>()) != nullptr; }, 3000));
    EXPECT_TRUE(controller().isPaused());
    game.run(1000);
    auto exit = ScriptedPlayer::shownChild(*pauseMenu, "mcBtnExit");
    ASSERT_TRUE(exit) << "the pause menu's exit";
    game.tap(*exit);
    exit.reset();
    pauseMenu.reset();
    game.run(6000);
    EXPECT_EQ(controller().status(), app::IGameController::MENU);
    EXPECT_FALSE(controller().isPaused());
    EXPECT_EQ(scene::SceneController::currentScene(), controller().menuScene());
    EXPECT_FALSE(scene::SceneController::getScene("level2")) << "the level's scenes released";
    EXPECT_FALSE(scene::SceneController::getScene("cabinArea2"));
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
    EXPECT_EQ(storedRecords().size(), 1u) << "nothing is sent for a day left unfinished";
}
