// korvelo_shellview OUT_DIR [WIDTHxHEIGHT...]
//
// Runs start-up through the document class on the content folder,
// offscreen, once per size (960x540 unless given): frames of the preloader
// while the main queue and the atlases load (preloader-<size>-<percent>.png),
// then frames of the menu scene after it was asked for (menu-<size>-<ms>.png).
// The sign-in is answered at once without a server, so nobody is signed in.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Korvelo.hpp"
#include "support/MenuSceneGame.hpp"
#include "Args.hpp"
#include "media/AssetManager.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/io/Files.hpp"
#include "runtime/platform/Application.hpp"
#include "scene/controllers/SceneController.hpp"

using namespace korvelo;

namespace {


int shoot(const std::filesystem::path& out, int w, int h) {
    rt::ManualTime time;
    rt::Application::Options options;
    options.offscreen = true;
    options.width = w;
    options.height = h;
    auto application = rt::Application::create(options);
    auto run = testing_support::startToTheMenu(*application);
    auto& controller = run.game;
    auto& shell = run.shell;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    int lastShot = -100;
    for (int i = 0; i < 200000 && !controller->shown && shell->phase() != app::Korvelo::Phase::Stopped; ++i) {
        time.advance(1);
        rt::FrameLoop::instance().step();
        if (auto pre = shell->preloader(); pre && pre->progressPercent() >= lastShot + 15) {
            lastShot = static_cast<int>(pre->progressPercent());
            application->saveFrame((out / ("preloader-" + size + "-" + std::to_string(lastShot) + ".png")).string());
        }
    }
    if (!controller->shown) {
        std::fprintf(stderr, "korvelo_shellview: start-up did not reach the menu\n");
        return 1;
    }
    const double menuAsked = rt::now();
    for (int ms : {0, 500, 1500, 3000}) {
        while (rt::now() - menuAsked < ms) {
            time.advance(1000.0 / 60);
            rt::FrameLoop::instance().step();
        }
        application->saveFrame((out / ("menu-" + size + "-" + std::to_string(ms) + ".png")).string());
    }
    shell->dispose();
    application->stage()->scene()->removeChildren(0, -1);
    scene::SceneController::resetInstance();
    AssetManager::disposeAllTextures();
    AssetManager::resetInstance();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    cli::Args args("korvelo_shellview", "OUT_DIR [WIDTHxHEIGHT...]");
    std::string out;
    std::vector<std::string> sizeArgs;
    args.positional("OUT_DIR", out).rest(sizeArgs);
    if (auto status = args.parse(argc, argv)) return *status;
    std::vector<std::pair<int, int>> sizes;
    for (const std::string& size : sizeArgs) {
        int w = 0, h = 0;
        char tail = 0;
        if (std::sscanf(size.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0)
            return args.fail("a size is WIDTHxHEIGHT in pixels, such as 1440x1080, not '" + size + "'");
        sizes.emplace_back(w, h);
    }
    if (sizes.empty()) sizes.emplace_back(960, 540);
    std::filesystem::create_directories(out);
    rt::io::ScopedContentRoot root(KORVELO_CONTENT_DIR);
    for (auto [w, h] : sizes)
        if (int rc = shoot(out, w, h)) return rc;
    return 0;
}
