#pragma once
// A game controller for start-up runs that need only the menu: the menu scene
// built from its record and played in over the backdrop, as the level flow's
// menu does, with the status "menu" and never paused.

#include <string>

#include "app/interfaces/IGameController.hpp"
#include "scene/controllers/SceneController.hpp"

namespace testing_support {

class MenuSceneGame final : public korvelo::app::IGameController {
public:
    void init() override {}
    void initMenu() override {
        using korvelo::scene::SceneController;
        if (auto menu = SceneController::createScene("menu")) SceneController::showScene(menu);
        shown = true;
    }
    [[nodiscard]] std::string status() const override { return MENU; }
    [[nodiscard]] bool isPaused() const override { return false; }
    void pauseGame() override {}

    bool shown = false;
};

}  // namespace testing_support
