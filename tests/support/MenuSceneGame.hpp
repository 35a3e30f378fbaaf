#pragma once
// A game controller for start-up runs that need only the menu: the menu scene
// built from its record and played in over the backdrop, as the level flow's
// menu does, with the status "menu" and never paused; and start-up through
// the document class on an application with it, the real loader and
// renderer, and a sign-in answered at once without a server.

#include <functional>
#include <memory>
#include <string>

#include "app/Korvelo.hpp"
#include "app/interfaces/IGameController.hpp"
#include "runtime/platform/Application.hpp"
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

struct MenuStartup {
    std::shared_ptr<MenuSceneGame> game = std::make_shared<MenuSceneGame>();
    std::shared_ptr<korvelo::app::ApplicationRenderer> renderer;
    std::shared_ptr<korvelo::app::Korvelo> shell;
};

/// Starts the document class on `app`; the frame loop then runs start-up.
inline MenuStartup startToTheMenu(rt::Application& app) {
    namespace kapp = korvelo::app;
    MenuStartup run;
    run.renderer = std::make_shared<kapp::ApplicationRenderer>(app);
    kapp::Korvelo::Services services;
    services.loader = std::make_shared<kapp::ContentStartupLoader>();
    services.renderer = run.renderer;
    services.root.gameController = [game = run.game](const auto&) { return game; };
    services.root.signIn = [](std::function<void()> answered) { answered(); };
    run.shell = kapp::Korvelo::create(app.stage(), std::move(services));
    return run;
}

}  // namespace testing_support
