// The whole game played with a desktop's mouse and keys as the executable
// gets them: SDL events on SDL's own queue, read by the application's event
// pump in each frame's input phase. A click taps like a touch (the menu's
// Play button, the first row of the level list), the wheel zooms and the
// arrow keys move the running level's camera, and Escape is the back key:
// nothing during a level, the game's end in the menu.

#include <gtest/gtest.h>

#include <SDL.h>

#include <limits>
#include <memory>
#include <vector>

#include "app/WholeGameFixture.hpp"
#include "app/controllers/GameController.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/display/Stage.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "screens/views/gui/modals/LevelItem.hpp"
#include "screens/views/gui/modals/ModalLevels.hpp"
#include "support/GameSession.hpp"
#include "support/ScriptedPlayer.hpp"

using namespace korvelo;
using testing_support::GameSession;
using testing_support::ScriptedPlayer;

namespace {

class DesktopInput : public apptest::WholeGame {
protected:
    DesktopInput() { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    /// An event on SDL's queue, for the next frame's pump.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    void moveMouseTo(rt::Point p) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(p.x);
        e.motion.y = static_cast<int>(p.y);
        push(e);
        session->frame();
    }
    /// The left button pressed in one frame and released in the next.
    void click(rt::Point p) {
        moveMouseTo(p);
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<int>(p.x);
            e.button.y = static_cast<int>(p.y);
            push(e);
            session->frame();
        }
    }
    /// One notch of the wheel, away from the player (+1) or towards (-1).
    void wheel(int notch) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notch;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        push(e);
        session->frame();
    }
    /// A key pressed and released.
    void press(SDL_Keycode key, SDL_Scancode scancode) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = scancode;
            push(e);
            session->frame();
        }
    }

    static std::shared_ptr<scene::CameraController> camera() {
        return scene::SceneController::currentScene()->cameraController();
    }
};

}  // namespace

TEST_F(DesktopInput, TheMouseAndKeysPlayTheMenuAndMoveARunningLevelsCamera) {
    auto& game = *session;
    ASSERT_TRUE(game.runUntil([] { return GameSession::popUp<screens::ModalLogin>() != nullptr; }, 30000));
    game.app().setRendering(false);  // checked, not looked at
    player->signIn(testing_support::kAyse, testing_support::kAysePassword);

    // The menu's Play button clicked: the level list; its first row clicked:
    // the level's brief.
    auto play = ScriptedPlayer::menuButton("middleMenu", "btnPlay");
    ASSERT_TRUE(play);
    click(GameSession::centreOf(*play));
    std::shared_ptr<screens::ModalLevels> list;
    ASSERT_TRUE(game.runUntil(
        [&] {
            list = GameSession::popUp<screens::ModalLevels>();
            return list && !list->rows().empty();
        },
        5000))
        << "the click reached the Play button";
    game.run(1000);
    click(GameSession::centreOf(*list->rows().front()));
    list.reset();
    auto brief = player->awaitBrief();
    player->readBrief(*brief);
    brief.reset();
    ASSERT_EQ(controller().status(), app::IGameController::RUNNING);
    ASSERT_FALSE(app::ManagerWarnController::currentModal());

    // The running level's camera: the wheel zooms in and out again, the
    // arrow keys slide to the next column and back.
    const auto cam = camera();
    ASSERT_FALSE(cam->lock());
    moveMouseTo({480, 270});
    const int zoom = cam->zoom();
    wheel(+1);
    EXPECT_EQ(cam->zoom(), zoom + 1) << "the wheel away from the player zooms in";
    game.run(1000);
    wheel(-1);
    EXPECT_EQ(cam->zoom(), zoom);
    game.run(1000);
    const int column = cam->columnIndex();
    press(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    EXPECT_EQ(cam->columnIndex(), column + 1);
    game.run(1500);
    press(SDLK_LEFT, SDL_SCANCODE_LEFT);
    EXPECT_EQ(cam->columnIndex(), column);
    game.run(1500);
    press(SDLK_UP, SDL_SCANCODE_UP);
    EXPECT_EQ(cam->zoom(), zoom + 1) << "the up key zooms in too";
    game.run(1000);

    // Escape, the desktop's back key, and a hardware back key do nothing
    // during a level; in the menu Escape ends the game.
    std::vector<int> heard;
    auto keys = rt::listen(game.stage(), rt::KeyboardEvent::KEY_DOWN,
                           [&](rt::Event& e) { heard.push_back(static_cast<rt::KeyboardEvent&>(e).keyCode); },
                           {.priority = std::numeric_limits<int>::max()});
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    press(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK);
    EXPECT_EQ(heard, (std::vector<int>{rt::Keys::BACK, rt::Keys::BACK}));
    EXPECT_FALSE(rt::FrameLoop::instance().quitting());
    EXPECT_EQ(controller().status(), app::IGameController::RUNNING);

    controller().backToMenu();
    ASSERT_TRUE(game.runUntil([] { return scene::SceneController::currentScene() == controller().menuScene(); }, 10000));
    game.run(3000);
    EXPECT_FALSE(rt::FrameLoop::instance().quitting());
    press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(rt::FrameLoop::instance().quitting()) << "Escape in the menu";
}
