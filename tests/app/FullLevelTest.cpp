// The whole game headless: start-up through the document class on the
// shipped content to the menu, against a local gateway, and a scripted
// player who signs in through the login pop-up, opens the level list with
// Play, chooses the first level and reads its mission brief, acting only
// through the stage's pointer and text input.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/controllers/GameController.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "app/helpers/GameClock.hpp"
#include "online/OnlineFixture.hpp"
#include "online/UserObject.hpp"
#include "runtime/Random.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "screens/views/gui/modals/LevelItem.hpp"
#include "screens/views/gui/modals/ModalLevels.hpp"
#include "screens/views/gui/modals/ModalLogin.hpp"
#include "screens/views/gui/modals/ModalMissionBrief.hpp"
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

    rt::ManualTime time;
    std::shared_ptr<rt::FakeAudio> audio = std::make_shared<rt::FakeAudio>();
    rt::ScopedAudio scopedAudio{audio};
    std::unique_ptr<GameSession> session;
};

}  // namespace

TEST_F(FullLevel, FromStartUpThroughTheLoginAndTheLevelListToTheFirstLevelsBrief) {
    auto& game = *session;
    // Start-up to the menu: nobody is stored, so the sign-in is refused
    // and the menu's arrival opens the login pop-up.
    std::shared_ptr<screens::ModalLogin> login;
    ASSERT_TRUE(game.runUntil([&] { return (login = GameSession::popUp<screens::ModalLogin>()) != nullptr; }, 30000))
        << "no login pop-up over the menu";
    EXPECT_EQ(game.shell()->exitStatus(), 0);
    EXPECT_EQ(app::GameController::instance()->status(), app::IGameController::MENU);
    EXPECT_FALSE(user().isLoggedIn());
    game.run(1000);

    game.typeInto(*loginField(*login, "mcUsername"), testing_support::kAyse);
    game.typeInto(*loginField(*login, "mcPassword"), testing_support::kAysePassword);
    game.tap(*login->child("mcControls.mcBtnSend"));
    ASSERT_TRUE(game.runUntil([&] { return user().isLoggedIn(); }, 5000));
    EXPECT_EQ(user().userId(), 1);
    ASSERT_TRUE(game.runUntil([&] { return !GameSession::popUp<screens::ModalLogin>(); }, 3000))
        << "the login pop-up closes once signed in";
    login.reset();
    game.run(1000);

    // Play opens the level list with the gateway's levels.
    auto play = menuButton("middleMenu", "btnPlay");
    ASSERT_TRUE(play);
    game.tap(*play);
    std::shared_ptr<screens::ModalLevels> levels;
    ASSERT_TRUE(game.runUntil(
        [&] {
            levels = GameSession::popUp<screens::ModalLevels>();
            return levels && !levels->rows().empty();
        },
        5000));
    game.run(1000);
    const auto rows = levels->rows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_FALSE(rows[0]->locked());
    EXPECT_TRUE(rows[1]->locked()) << "a new player has only the first level open";

    // The first level: the list slides out, the camera zooms in, the level
    // starts and its brief comes beside the manager.
    game.tap(*rows[0]);
    levels.reset();
    std::shared_ptr<screens::ModalMissionBrief> brief;
    ASSERT_TRUE(game.runUntil(
        [&] {
            brief = std::dynamic_pointer_cast<screens::ModalMissionBrief>(app::ManagerWarnController::currentModal());
            return brief != nullptr;
        },
        15000))
        << "no mission brief";
    EXPECT_EQ(app::GameController::instance()->status(), app::IGameController::NEW_GAME);
    ASSERT_TRUE(scene::SceneController::currentScene());
    EXPECT_EQ(scene::SceneController::currentScene(), scene::SceneController::getScene("level1"));
    EXPECT_FALSE(GameSession::popUp<screens::ModalLevels>());
    game.run(1000);

    // OK on page 1; page 2 counts 6 s before its OK answers.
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
    ASSERT_TRUE(game.runUntil([&] { return app::GameController::instance()->status() == app::IGameController::RUNNING; },
                              3000));
    EXPECT_FALSE(app::ManagerWarnController::currentModal());
    game.run(2000);
    EXPECT_GT(app::GameClock::getInstance()->time(), 1000) << "the level clock runs";
}
