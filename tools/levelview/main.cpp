// The level flow viewer: starts a level of the game's data through the game
// controller wired as the game runs it (makeGame: the real store floor), as
// the menu does, and saves what the player sees on the way:
//
//   korvelo_levelview OUT_DIR [--level NAME] [--message NAME] [--size WxH] [--seed S] [--shift S]
//
//   brief.png    the first store scene in, the mission brief beside the
//                store manager's figure
//   running.png  the brief closed: the HUD bars in, the clock running
//   shift.png    S seconds of the shift later: the customers that came in
//                shopping among the stocked racks, the HUD's gauges moved
//   message.png  a manager's message (the ManagerWarnings row NAME,
//                "cleanlinessWarning" unless given) beside the figure
//   sheet.png    the four together
//
//   --level  the Levels row (level1 unless given)
//   --size   the stage size (1920x1080 unless given)
//   --seed   the random source's seed (1 unless given)
//   --shift  seconds of the shift before shift.png (60 unless given)

#include <cstdio>
#include <string>

#include "Args.hpp"
#include "app/GameShutdown.hpp"
#include "app/GameWiring.hpp"
#include "app/controllers/GameController.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "review/Review.hpp"
#include "runtime/Random.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "scene/controllers/SceneController.hpp"
#include "screens/views/gui/modals/BaseModal.hpp"
#include "screens/views/gui/modals/ModalManagerDialogue.hpp"
#include "screens/views/layout/elements/LayoutWidgets.hpp"

using namespace korvelo;

namespace {

struct Options {
    std::string out, level = "level1", message = "cleanlinessWarning", size = "1920x1080";
    int seed = 1;
    int shift = 60;
};

template <class Row>
std::shared_ptr<Row> rowNamed(const char* table, const std::string& name) {
    auto t = db::DataBase::table(table);
    if (!t) return nullptr;
    for (const auto& v : t->rows()->items)
        if (auto r = v.recordAs<Row>(); r && r->name == name) return r;
    return nullptr;
}

int run(const Options& o) {
    int width = 0, height = 0;
    if (std::sscanf(o.size.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "korvelo_levelview: --size takes WxH, not '%s'\n", o.size.c_str());
        return 2;
    }
    rt::seedRandom(static_cast<unsigned>(o.seed));
    review::Session session({.width = width, .height = height});
    const auto& stage = session.stage();
    // Whatever the run made is taken apart before the session goes.
    struct ShutDown {
        std::shared_ptr<rt::Stage> stage;
        ~ShutDown() {
            std::shared_ptr<app::Korvelo> noShell;
            app::shutDownGame(noShell, stage);
        }
    } shutDown{stage};

    // The scene root as the shell scales it: the 960 × 540 design space
    // fitted into the stage and centred.
    auto root = std::make_shared<rt::Sprite>();
    const double k = std::min(width / 960.0, height / 540.0);
    root->setScale(k);
    root->setPosition((width - 960 * k) / 2, (height - 540 * k) / 2);
    stage->scene()->addChild(root);
    scene::SceneController::setDisplayRoot(root);
    for (const auto& record : session.content().scenes) scene::SceneController::addSceneData(record);
    screens::registerLayoutWidgets();

    // As start-up does: every spawned customer gets its interactions.
    floor::InteractionsController::install();
    floor::InteractionsController::setStage(stage);
    auto game = app::makeGame(stage, session.clips());
    game->init();
    auto level = rowNamed<db::LevelData>("Levels", o.level);
    auto message = rowNamed<db::ManagerWarningData>("ManagerWarnings", o.message);
    if (!level || !message) {
        std::fprintf(stderr, "korvelo_levelview: no level '%s' or no message '%s'\n", o.level.c_str(),
                     o.message.c_str());
        return 1;
    }

    review::Sheet sheet(2, 0.5);
    auto shoot = [&](const char* file, const std::string& caption) {
        auto frame = session.frame();
        if (!frame.savePng(o.out + "/" + file)) std::fprintf(stderr, "korvelo_levelview: cannot write %s\n", file);
        sheet.add(std::move(frame), caption);
    };

    game->newGame(level);
    for (int i = 0; i < 600 && !app::ManagerWarnController::currentModal(); ++i) session.advance();
    if (!app::ManagerWarnController::currentModal()) {
        std::fprintf(stderr, "korvelo_levelview: the brief did not open\n");
        return 1;
    }
    session.advance(90);
    shoot("brief.png", "mission brief beside the manager");

    app::ManagerWarnController::currentModal()->transitonOut()->restart();
    session.advance(120);
    shoot("running.png", "brief closed: the HUD in");

    // The shift on, in frames of 50 ms.
    session.advance(o.shift * 20, 50);
    const auto customers = floor::CharController::instance()->charAIs().size();
    shoot("shift.png", std::to_string(o.shift) + " s into the shift: " + std::to_string(customers) + " customers");

    app::ManagerWarnController::createManager(game->managerViusal() + message->visual,
                                              screens::BaseModal::classOf<screens::ModalManagerDialogue>(session.clips()),
                                              {}, {}, rt::Value(message));
    session.advance(90);
    shoot("message.png", "manager's message: " + o.message);
    if (!sheet.save(o.out + "/sheet.png", "level flow: " + o.level)) return 1;
    std::printf("%s: %s with %s, %zu customers after %d s\n", o.out.c_str(), o.level.c_str(),
                game->managerViusal().c_str(), customers, o.shift);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    cli::Args args("korvelo_levelview", "OUT_DIR [--level NAME] [--message NAME] [--size WxH] [--seed S] [--shift S]");
    args.positional("OUT_DIR", o.out).option("--level", o.level).option("--message", o.message).option("--size", o.size)
        .option("--seed", o.seed).option("--shift", o.shift);
    if (auto code = args.parse(argc, argv)) return *code;
    try {
        return run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo_levelview: %s\n", e.what());
        return 1;
    }
}
