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
#include "app/GameShutdown.hpp"
#include "online/RunSummary.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/audio/Audio.hpp"
#include "runtime/platform/Application.hpp"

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
        services.root.gameController = app::gameControllerMaker(application->stage());
        auto shell = app::Korvelo::create(application->stage(), std::move(services));
        rt::FrameLoop::instance().run(60);

        const int status = shell->exitStatus();
        app::shutDownGame(shell, application->stage());
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo: %s\n", e.what());
        return 1;
    }
}
