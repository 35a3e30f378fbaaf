// korvelo: the game. A resizable 960 × 540 window, SDL_mixer sound, the
// content folder it was built with, the back end of content/online.json
// (overridden by an online.json in the user's data folder and by
// KORVELO_GATEWAY_URL and KORVELO_WEB_HOST_URL), and start-up through the
// document class up to the menu. The exit status is 0, or 1 when start-up
// stopped on missing content.

#include <cstdio>
#include <exception>
#include <memory>

#include "app/Korvelo.hpp"
#include "app/controllers/GameController.hpp"
#include "media/AssetManager.hpp"
#include "online/RunSummary.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/audio/Audio.hpp"
#include "runtime/platform/Application.hpp"
#include "scene/controllers/SceneController.hpp"

using namespace korvelo;

int main() {
    try {
        rt::Application::Options options;
        options.title = "Korvelo";
        options.width = 960;
        options.height = 540;
        options.resizable = true;
        auto application = rt::Application::create(options);
        // The mixer opens now, so that a machine without sound says so first.
        rt::audio();
        std::printf("korvelo: %s\nkorvelo: %s\n", application->describe().c_str(), online::runSummary().c_str());
        std::fflush(stdout);

        auto renderer = std::make_shared<app::ApplicationRenderer>(*application);
        app::Korvelo::Services services;
        services.loader = std::make_shared<app::ContentStartupLoader>();
        services.renderer = renderer;
        std::weak_ptr<rt::Stage> stage = application->stage();
        services.root.gameController = [stage](const std::shared_ptr<const rt::ClipLibrary>& clips) {
            const auto& controller = app::GameController::instance();
            app::GameController::Setup setup;
            setup.stage = stage.lock();
            setup.pack = clips;
            controller->configure(std::move(setup));
            return controller;
        };
        auto shell = app::Korvelo::create(application->stage(), std::move(services));
        rt::FrameLoop::instance().run(60);

        const int status = shell->exitStatus();
        shell->dispose();
        shell.reset();
        app::GameController::resetInstance();
        scene::SceneController::resetInstance();
        application->stage()->removeChildren(0, -1);
        renderer.reset();
        AssetManager::disposeAllTextures();
        AssetManager::resetInstance();
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo: %s\n", e.what());
        return 1;
    }
}
