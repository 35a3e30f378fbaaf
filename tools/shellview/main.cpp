// korvelo_shellview OUT_DIR [--play LEVELS] [--from LEVEL] [--seed S] [WIDTHxHEIGHT...]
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
// next day through the night where the summary offers it, else, once
// passed, from the level list, whose locks the gateway's records set; for
// each level level<k>-brief.png, level<k>-shift.png (mid-shift),
// level<k>-summary.png and night<k>.png, a line of the shift's measures
// every minute and one with the summary's figures. Only those frames are
// drawn, so a level takes seconds; the random source starts from S (29
// unless given) and sound plays silently on the game's clock. A level with a
// special task adds level<k>-task.png (its brief beside the manager) and
// level<k>-task-gauge.png (the shift a few seconds later, the task's gauge
// on the top bar), and a line with what became of the task.
// With --from K the gateway starts with levels 1 to K-1 passed by the
// player, so the list opens K, and the run plays levels K to N (N is
// --play, K without it).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Args.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/engine/Values.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Random.hpp"
#include "runtime/Time.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "screens/views/gui/modals/ModalLabeling.hpp"
#include "screens/views/gui/modals/ModalTransfer.hpp"
#include "support/GameSession.hpp"
#include "support/PlayedLevel.hpp"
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

/// The figures move on the skeleton clock only while frames are drawn, so
/// drawing comes on this long before a shot of the floor.
constexpr double kWarmUpMs = 1500;

/// Drawing on for `ms` of game time, a shot, drawing off again.
void shootDrawn(GameSession& game, const Shots& shoot, const std::string& name, double ms = kWarmUpMs) {
    game.app().setRendering(true);
    game.run(ms);
    shoot(name);
    game.app().setRendering(false);
}

/// The level's measures as the top bar shows them, once a minute of the shift.
void printProgress(const std::string& level, const ScriptedPlayer& player) {
    const auto& model = *app::GameModel::instance();
    const auto& w = player.work();
    std::printf("  %s %4.0f s: service %3.0f%%, tidiness %3.0f%% (now %3.0f%%), loose %d; requests %d served, %d let go; "
                "garments %d picked, %d placed\n",
                level.c_str(), app::GameClock::getInstance()->time() / 1000,
                model.satisfaction() / model.cumulativeSatisfaction() * 100,
                model.cleanliness() / model.cumulativeCleanliness() * 100, model.currentCleanliness(),
                floor::InventoryController::messCount(), w.requestsServed, w.requestsLetGo, w.garmentsPicked,
                w.garmentsPlaced);
    std::fflush(stdout);
}

/// Watches the special task through the shift: the brief's frame once it
/// has come in, the floor with the task's gauge a few seconds after the
/// brief closed, and when the last item was done.
struct TaskWatch {
    const Shots& shoot;
    GameSession& game;
    std::string name;
    double briefSince = -1, closedAt = -1;  // game time
    double briefAt = -1, doneAt = -1;       // level clock time
    bool briefShot = false, gaugeShot = false;

    void operator()() {
        const auto current = app::ManagerWarnController::currentModal();
        const bool brief = std::dynamic_pointer_cast<screens::ModalLabeling>(current) ||
                           std::dynamic_pointer_cast<screens::ModalTransfer>(current);
        const double now = app::GameClock::getInstance()->time();
        if (brief && briefSince < 0) {
            briefSince = game.elapsed();
            briefAt = now;
        }
        if (brief && !briefShot && game.elapsed() - briefSince >= 1200) {
            shoot(name + "-task");
            briefShot = true;
        }
        if (!brief && briefShot && closedAt < 0) {
            closedAt = game.elapsed();
            game.app().setRendering(true);
        }
        if (closedAt >= 0 && !gaugeShot && game.elapsed() - closedAt >= 4000) {
            shoot(name + "-task-gauge");
            game.app().setRendering(false);
            gaugeShot = true;
        }
        if (briefShot && doneAt < 0 && app::GameModel::instance()->taskCompleted()) doneAt = now;
    }
};

/// Levels `first` to `last` one after another from the signed-in menu: the
/// next day from the summary (through the night) where it is offered, else,
/// once passed, through the menu's level list, which the gateway's records
/// have opened.
void play(ScriptedPlayer& player, GameSession& game, const Shots& shoot, int first, int last) {
    game.app().setRendering(false);
    auto list = player.openLevelList();
    shoot("levels");
    auto brief = player.chooseLevel(*list, static_cast<std::size_t>(first - 1));
    list.reset();
    for (int k = first; k <= last; ++k) {
        const std::string name = "level" + std::to_string(k);
        game.run(1200);
        shoot(name + "-brief");
        player.readBrief(*brief);
        brief.reset();
        const auto& level = *app::GameModel::instance()->levelData();
        const double half = level.ld * 60000 / 2;
        bool warming = false, shot = false;
        double nextMinute = 60000;
        TaskWatch task{shoot, game, name};
        const int taskBefore = player.work().taskItemsTaken;
        std::vector<std::string> badges;
        auto summary = player.workTheShift(badges, [&] {
            task();
            const double t = app::GameClock::getInstance()->time();
            if (!warming && t >= half - kWarmUpMs) {
                game.app().setRendering(true);
                warming = true;
            }
            if (!shot && t >= half) {
                shoot(name + "-shift");
                game.app().setRendering(false);
                shot = true;
            }
            if (t >= nextMinute) {
                printProgress(name, player);
                nextMinute += 60000;
            }
        });
        game.run(1500);
        shoot(name + "-summary");
        const auto& s = summary->shown();
        std::printf("%s: %s, service %.0f%% (%d stars), tidiness %.0f%% (%d stars), score %.0f, %s, badges %zu%s\n",
                    name.c_str(), s.title.c_str(), s.satisfactionPercent, s.satisfactionStar, s.cleanlinessPercent,
                    s.cleanlinessStar, s.scoreSum, s.success ? "passed" : "not passed", badges.size(),
                    s.nextGame ? ", next day offered" : "");
        if (const double st = db::toNumber(level.st); st == 1 || st == 2) {
            std::printf("%s: %s task %s, %d items taken, brief at %.0f s of the clock", name.c_str(),
                        st == 1 ? "labeling" : "transfer", s.specialTaskSummary.c_str(),
                        player.work().taskItemsTaken - taskBefore, task.briefAt / 1000);
            if (task.doneAt >= 0) std::printf(", done at %.0f s", task.doneAt / 1000);
            std::printf("\n");
        }
        std::fflush(stdout);
        if (k == last) break;
        if (s.nextGame) {
            player.answerSummary(*summary, "mcBtnNextLevel");
            summary.reset();
            shootDrawn(game, shoot, "night" + std::to_string(k), 3000);
            brief = player.awaitBrief();
        } else if (s.success) {
            std::printf("%s: the summary offers no next day; level %d from the level list\n", name.c_str(), k + 1);
            player.answerSummary(*summary, "mcBtnBackToMenu");
            summary.reset();
            game.run(6000);
            list = player.openLevelList();
            shoot("levels-after-" + name);
            const auto rows = list->rows();
            if (rows.size() <= static_cast<std::size_t>(k) || rows[static_cast<std::size_t>(k)]->locked()) {
                std::printf("level%d is locked in the list; the run stops here\n", k + 1);
                break;
            }
            brief = player.chooseLevel(*list, static_cast<std::size_t>(k));
            list.reset();
        } else {
            std::printf("%s: not passed, the next day stays locked; the run stops here\n", name.c_str());
            break;
        }
    }
}

int shoot(const std::filesystem::path& out, int w, int h, int first, int levels) {
    rt::ManualTime time;
    // Sound plays on the manual clock too: a device would play a voice line
    // in real time while the frames run far faster, and a dialogue waits for
    // its line to end.
    rt::ScopedAudio silent{std::make_shared<rt::FakeAudio>()};
    testing_support::LocalBackEnd backEnd(testing_support::gatewayUsersFile(),
                                          first > 1 ? testing_support::gatewayStateOf(testing_support::passedLevels(first - 1))
                                                    : std::string());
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
    if (levels > 0) play(player, game, shots, first, levels);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    cli::Args args("korvelo_shellview", "OUT_DIR [--play LEVELS] [--from LEVEL] [--seed S] [WIDTHxHEIGHT...]");
    std::string out;
    int levels = 0;
    int first = 1;
    int seed = 29;
    std::vector<std::string> sizeArgs;
    args.option("--play", levels).option("--from", first).option("--seed", seed).positional("OUT_DIR", out).rest(sizeArgs);
    if (auto status = args.parse(argc, argv)) return *status;
    if (levels < 0 || levels > 7) return args.fail("--play takes a number of levels from 1 to 7");
    if (first < 1 || first > 7) return args.fail("--from takes a level from 1 to 7");
    if (first > 1 && levels == 0) levels = first;
    if (levels > 0 && levels < first) return args.fail("--play names the last level to play, not before --from");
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
    rt::seedRandom(static_cast<std::uint64_t>(seed));
    try {
        for (std::size_t i = 0; i < sizes.size(); ++i)
            if (int rc = shoot(out, sizes[i].first, sizes[i].second, first, i == 0 ? levels : 0)) return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo_shellview: %s\n", e.what());
        return 1;
    }
    return 0;
}
