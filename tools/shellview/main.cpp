// korvelo_shellview OUT_DIR [--play LEVELS] [WIDTHxHEIGHT...]
//
// Runs the game offscreen as the program does, against a local gateway
// started for the run with the tests' players, once per size (960x540
// unless given), and saves what a player sees:
//   preloader-<size>-<percent>.png  the preloader as its bar fills;
//   login-<size>.png                the menu with the login pop-up (nobody
//                                   is signed in at first);
//   menu-<size>.png                 the menu once signed in through it.
// With --play N the player then plays levels 1 to N in a row (the first
// size only): the level list, the brief, the shift, the summary, and the
// next level through the night, the list's locks as the gateway's records
// leave them; for each level level<k>-brief.png, level<k>-shift.png (mid-
// shift), level<k>-summary.png and night<k>.png, and a line with the
// summary's figures.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Args.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "support/GameSession.hpp"
#include "support/ScriptedPlayer.hpp"

using namespace korvelo;
using testing_support::GameSession;
using testing_support::ScriptedPlayer;

namespace {

struct Shots {
    std::filesystem::path out;
    GameSession& game;
    void operator()(const std::string& name) const { game.app().saveFrame((out / (name + ".png")).string()); }
};

/// Levels 1 to `levels` one after another from the signed-in menu.
void play(ScriptedPlayer& player, GameSession& game, const Shots& shoot, int levels) {
    auto list = player.openLevelList();
    shoot("levels");
    auto brief = player.chooseLevel(*list, 0);
    list.reset();
    for (int k = 1; k <= levels; ++k) {
        const std::string name = "level" + std::to_string(k);
        game.run(1200);
        shoot(name + "-brief");
        player.readBrief(*brief);
        brief.reset();
        const double half = app::GameModel::instance()->levelData()->ld * 60000 / 2;
        bool shot = false;
        std::vector<std::string> badges;
        auto summary = player.workTheShift(badges, [&] {
            if (!shot && app::GameClock::getInstance()->time() >= half) {
                shoot(name + "-shift");
                shot = true;
            }
        });
        game.run(1500);
        shoot(name + "-summary");
        const auto& s = summary->shown();
        std::printf("%s: %s, service %.0f%% (%d stars), tidiness %.0f%% (%d stars), score %.0f, %s, badges %zu%s\n",
                    name.c_str(), s.title.c_str(), s.satisfactionPercent, s.satisfactionStar, s.cleanlinessPercent,
                    s.cleanlinessStar, s.scoreSum, s.success ? "passed" : "not passed", badges.size(),
                    s.nextGame ? ", next day offered" : "");
        std::fflush(stdout);
        if (k == levels) break;
        if (!s.nextGame) {
            std::printf("%s: the next day is not offered; the run stops here\n", name.c_str());
            break;
        }
        player.answerSummary(*summary, "mcBtnNextLevel");
        summary.reset();
        game.run(3000);
        shoot("night" + std::to_string(k));
        brief = player.awaitBrief();
    }
}

int shoot(const std::filesystem::path& out, int w, int h, int levels) {
    rt::ManualTime time;
    testing_support::LocalBackEnd backEnd;
    GameSession game(time, w, h);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const Shots shots{out, game};
    int lastShot = -100;
    game.runUntil(
        [&] {
            if (auto pre = game.shell()->preloader(); pre && pre->progressPercent() >= lastShot + 15) {
                lastShot = static_cast<int>(pre->progressPercent());
                shots("preloader-" + size + "-" + std::to_string(lastShot));
            }
            return GameSession::popUp<screens::ModalLogin>() != nullptr ||
                   game.shell()->phase() == app::Korvelo::Phase::Stopped;
        },
        60000);
    if (!GameSession::popUp<screens::ModalLogin>()) {
        std::fprintf(stderr, "korvelo_shellview: start-up did not reach the login pop-up\n");
        return 1;
    }
    game.run(1500);
    shots("login-" + size);
    ScriptedPlayer player(game);
    player.signIn(testing_support::kAyse, testing_support::kAysePassword);
    game.run(1500);
    shots("menu-" + size);
    if (levels > 0) play(player, game, shots, levels);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    cli::Args args("korvelo_shellview", "OUT_DIR [--play LEVELS] [WIDTHxHEIGHT...]");
    std::string out;
    int levels = 0;
    std::vector<std::string> sizeArgs;
    args.option("--play", levels).positional("OUT_DIR", out).rest(sizeArgs);
    if (auto status = args.parse(argc, argv)) return *status;
    if (levels < 0 || levels > 7) return args.fail("--play takes a number of levels from 1 to 7");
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
    try {
        for (std::size_t i = 0; i < sizes.size(); ++i)
            if (int rc = shoot(out, sizes[i].first, sizes[i].second, i == 0 ? levels : 0)) return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo_shellview: %s\n", e.what());
        return 1;
    }
    return 0;
}
