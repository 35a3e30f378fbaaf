// The store floor viewer: builds a shipped scene the way a level does (the
// level's store and cabin scenes made by the scene registry, the stock
// cleared, the racks built and registered, every rack stocked), optionally
// lets customers make a mess and raises the flags, optionally spawns
// customers and runs the level clock, and draws one column at the camera's
// resting state for a zoom to PNG.
//
//   korvelo_floorview OUT.png [--scene ID] [--zoom Z] [--column C]
//                     [--mess N] [--flags] [--task N] [--cards] [--seed S]
//                     [--scale S] [--customers N] [--after S] [--frames K]
//                     [--every S]
//   korvelo_floorview SHEET.png --request ID [--scene ID] [--seed S]
//
//   --scene   the scene id (level1 unless given)
//   --zoom    the camera's depth (the scene's minZoom unless given)
//   --column  the column (0 unless given)
//   --mess    N rounds in which every rack of the column gets a mess (a
//             garment of its own, or one shown in the scene for a rack
//             without stacks, such as a cabin)
//   --flags   every tidy stack shows its placement flag and its special-task
//             flag, counting 1, 2, 3… in stack order
//   --task    the garment handler starts a labeling task of N items: the
//             stacks of its garment show their special-task flags and counts
//   --cards   the carried-garment queue of the bottom bar with five cards of
//             garments shown in the column, one picked up, one labeling, one
//             transferring, one folding and one placing, each job half done
//   --request plays the content's interaction ID through on the scene at
//             1920 × 1080 (see Request.hpp) and saves a sheet of its moments,
//             and every moment as SHEET-1.png, SHEET-2.png…
//   --seed    the random source's seed (1 unless given)
//   --scale   the picture at S × 960 by S × 540 (1 unless given)
//   --customers  N customers of the start-up's kinds spawned 2 s apart
//             once the level clock starts (as a level's opening), each
//             handed its welcome and maybe a request of difficulty 1 by the
//             interaction dispatcher
//   --after   seconds of level time run before the first picture (0)
//   --frames  K pictures, OUT-1.png … OUT-K.png when K > 1 (1)
//   --every   seconds of level time between pictures (2)
//
// It prints what it stocked: per rack of the shown column, its stacks with
// their garment and copies and its piles with what lies in them; and at
// each picture every customer: where it stands, where it heads, its view,
// body state and facing, what it carries, and its interactions (id, type,
// "waiting" or "done").

#include <algorithm>
#include <cstdio>
#include <string>

#include "Args.hpp"
#include "Request.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/helpers/InventoryHandler.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "floor/models/char/CharAI.hpp"
#include "floor/models/layout/ContainerClasses.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/views/layout/DisorganizedHolder.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "hud/views/gui/GaugeInventoryQue.hpp"
#include "review/Review.hpp"
#include "media/game/resource/CharResource.hpp"
#include "review/ShownScene.hpp"
#include "runtime/Random.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"

using namespace korvelo;

namespace {

struct Options {
    std::string out, sceneId = "level1";
    int zoom = -1000, column = 0, mess = 0, seed = 1, customers = 0, frames = 1, task = 0, request = 0;
    bool flags = false, cards = false;
    double scale = 1, after = 0, every = 2;
};

constexpr double kFrameMs = 1000.0 / 30;

/// The scenes of the level a scene belongs to (its store and its cabins),
/// or the scene alone.
std::vector<std::string> levelScenes(const std::string& sceneId) {
    if (auto levels = db::DataBase::table("Levels"))
        for (const auto& item : *levels)
            if (auto level = item.recordAs<db::LevelData>();
                level && (level->levelLayouts == sceneId || level->cabinLayouts == sceneId))
                return {level->levelLayouts, level->cabinLayouts};
    return {sceneId};
}

/// Runs the frame loop and the figures' clock for `seconds`.
void runFor(review::Session& session, double seconds) {
    for (double ms = 0; ms < seconds * 1000; ms += kFrameMs) {
        session.advance(1, kFrameMs);
        rt::WorldClock::shared().advance(kFrameMs);
    }
}

void describe(const floor::CharAI& c) {
    const auto& queue = c.destinationPaths();
    std::printf("  %s%-2d at %-18s to %-18s %-5s %-26s %2d%s%s%s\n", c.voicePrefix().c_str(), c.resourceIndex(),
                c.currentPath() ? c.currentPath()->containerName.c_str() : "-",
                queue.empty() ? "-" : queue.back()->containerName.c_str(), c.displayState().c_str(),
                c.animState().c_str(), c.displayDirection(), c.hasItem() ? " garment" : "", c.hasBag() ? " bag" : "",
                c.marked4Exit() ? " leaving" : "");
    for (const auto& i : {c.primaryInteraction(), c.secondaryInteraction()})
        if (i)
            std::printf("      interaction %d %s%s%s\n", i->interactionId(), i->type().c_str(),
                        i->isActive() ? " waiting" : "", i->isCompleted() ? " done" : "");
}

std::string framePath(const std::string& out, int k, int frames) {
    if (frames == 1) return out;
    const auto dot = out.rfind('.');
    const std::string stem = dot == std::string::npos ? out : out.substr(0, dot);
    return stem + "-" + std::to_string(k) + (dot == std::string::npos ? "" : out.substr(dot));
}

/// The racks of one column of every cell, front cell first.
std::vector<std::shared_ptr<floor::GarmentContainer>> racksOf(const scene::BaseScene& s, int column) {
    std::vector<std::shared_ptr<floor::GarmentContainer>> out;
    for (const auto& cell : s.cells())
        for (const auto& col : cell->columns())
            if (col->data()->index == column)
                for (const auto& layer : col->layers())
                    for (const auto& container : layer->containers())
                        if (auto rack = std::dynamic_pointer_cast<floor::GarmentContainer>(container)) out.push_back(rack);
    return out;
}

/// The garments the racks show, each once, in rack and stack order.
std::vector<std::shared_ptr<db::GarmentData>> garmentsShown(
    const std::vector<std::shared_ptr<floor::GarmentContainer>>& racks) {
    std::vector<std::shared_ptr<db::GarmentData>> out;
    for (const auto& rack : racks)
        for (const auto& stack : rack->organizedHolders()) {
            auto g = stack->instanceData() ? stack->instanceData()->garment() : nullptr;
            if (!g || g->garmentType == "mannequin" || g->garmentType == "poster") continue;
            if (std::none_of(out.begin(), out.end(), [&](const auto& o) { return o->garmentId == g->garmentId; }))
                out.push_back(std::move(g));
        }
    return out;
}

/// Five cards, each in another state, their jobs half done after 0.5 s.
void fillQueue(GaugeInventoryQue& que, const std::vector<std::shared_ptr<db::GarmentData>>& shown) {
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& g = shown[i % shown.size()];
        auto card = que.addQue(static_cast<int>(g->garmentId), g->garmentType, 1, 1, 1);
        switch (i) {
            case 1: card->labeling(); break;
            case 2: card->transfering(static_cast<int>(shown[(i + 1) % shown.size()]->garmentId)); break;
            case 3: card->fold(); break;
            case 4:
                card->setState(GaugeInventoryItem::STATE_FOLDED);
                card->place();
                break;
            default: break;
        }
    }
}

void describe(const floor::GarmentContainer& rack) {
    std::printf("%s (containerId %g)\n", rack.data()->containerName.c_str(), rack.rackData()->containerId);
    for (const auto& stack : rack.organizedHolders()) {
        const auto& picture = stack->instanceData();
        std::printf("  stack %-28s %s %-2s %s × %g\n", stack->data()->placeHolderName.c_str(),
                    stack->data()->placeHolderType.c_str(), stack->data()->growth.c_str(),
                    picture ? picture->garmentAssetFile.c_str() : "(empty)", stack->numInstances());
    }
    for (const auto& pile : rack.disorganizedHolders())
        std::printf("  pile  %-28s holds %d of %g\n", pile->data()->placeHolderName.c_str(), pile->numInstances(),
                    pile->data()->numOfInstance);
}

int run(const Options& o) {
    const int width = static_cast<int>(960 * o.scale), height = static_cast<int>(540 * o.scale);
    review::Session session({.width = width, .height = height});
    auto record = session.sceneRecord(o.sceneId);
    if (!record) {
        std::fprintf(stderr, "korvelo_floorview: no scene '%s'\n", o.sceneId.c_str());
        return 1;
    }
    const int zoom = o.zoom == -1000 ? record->minZoom : o.zoom;
    if (zoom < record->minZoom || zoom > record->maxZoom) {
        std::fprintf(stderr, "korvelo_floorview: %s zooms from %d to %d\n", o.sceneId.c_str(), record->minZoom,
                     record->maxZoom);
        return 1;
    }

    floor::registerContainerClasses();
    floor::InventoryController::clear();
    auto root = rt::make<rt::Sprite>();
    root->setScale(o.scale);
    session.stage()->scene()->addChild(root);
    // The level's scenes through the registry, which writes the navigation
    // rows the customers walk by; the other scene stays built, hidden.
    db::DataBase::dropTable("containers");
    scene::SceneController::setDisplayRoot(root);
    for (const auto& scene : session.content().scenes) scene::SceneController::addSceneData(scene);
    std::shared_ptr<scene::BaseScene> shownScene;
    for (const auto& id : levelScenes(o.sceneId)) {
        auto made = scene::SceneController::createScene(id);
        if (id == o.sceneId) shownScene = made;
    }
    if (!shownScene) {
        std::fprintf(stderr, "korvelo_floorview: the scene registry made no scene '%s'\n", o.sceneId.c_str());
        return 1;
    }
    review::ShownScene shown(session, shownScene, root);
    if (o.column < 0 || o.column >= shown.columns()) {
        std::fprintf(stderr, "korvelo_floorview: %s has columns 0 to %d\n", o.sceneId.c_str(), shown.columns() - 1);
        return 1;
    }
    rt::seedRandom(static_cast<std::uint64_t>(o.seed));
    floor::InventoryController::prepareContainers();
    const auto racks = racksOf(shown.scene(), o.column);
    // Customers mess up the racks they rummage at, and leave what they carry
    // in cabins and on racks without stacks.
    for (int round = 0; round < o.mess; ++round)
        for (const auto& rack : racks)
            if (rack->organizedHolders().empty())
                floor::InventoryController::dropGarment(rack, floor::InventoryController::pickGarmentInStore());
            else
                floor::InventoryController::makeAMess(rack);
    if (o.flags) {
        int count = 0;
        for (const auto& rack : racks)
            for (const auto& stack : rack->organizedHolders()) {
                stack->setPlacementFlag(true);
                stack->setSpecialTaskFlag(true);
                stack->setTaskCount(++count);
            }
    }
    if (o.customers > 0) {
        floor::CharController::resetInstance();
        for (const auto& kind : CharResource::startupKinds())
            floor::CharController::addCharResource(kind.gender, kind.voicePrefix, kind.records);
        auto clock = app::GameClock::getInstance();
        clock->setDuration(4 * 60000);
        clock->reset();
        floor::CharController::setLifetime(90);
        app::GameModel::instance()->setInteractions(rt::Value::list());
        floor::InteractionsController::clear();
        const auto& dispatcher = floor::InteractionsController::instance();
        dispatcher->setMinDifficulty(1);
        dispatcher->setMaxDifficulty(1);
        dispatcher->setInteractionRate(1);
        floor::InteractionsController::install();
        const auto spawn = app::ScheduleCallback::of<&floor::CharController::spawnCharacter>();
        for (int i = 0; i < o.customers; ++i) clock->createSchedule("charSpawn", 2000.0 * i + 500, spawn);
        clock->start();
    }
    auto que = std::make_shared<GaugeInventoryQue>(session.clips());
    que->setPosition(10 * o.scale, (540 - GaugeInventoryItem::HEIGHT - 10) * o.scale);
    que->setScale(o.scale);
    session.stage()->overlay()->addChild(que);
    auto handler = floor::InventoryHandler::create(que);
    if (o.task > 0) {
        app::GameModel::instance()->setSpecialTasks(rt::Value::list());
        if (auto garment = handler->createLabelingTask(o.task))
            std::printf("labeling task: %d of %s\n", o.task, garment->garmentName.c_str());
        else
            std::printf("labeling task: no garment shown\n");
    }
    shown.rest(zoom, o.column);
    if (o.cards) {
        const auto garments = garmentsShown(racks);
        if (garments.empty()) {
            std::fprintf(stderr, "korvelo_floorview: the column shows no garment for the cards\n");
            return 1;
        }
        fillQueue(*que, garments);
        session.advance(30);  // half of each 1 s job
    }
    session.advance(1);
    runFor(session, o.after);
    for (const auto& rack : racks) describe(*rack);
    for (int k = 1; k <= o.frames; ++k) {
        if (k > 1) runFor(session, o.every);
        shown.rest(zoom, o.column);
        session.advance(1);
        const std::string path = framePath(o.out, k, o.frames);
        if (o.customers > 0) {
            std::printf("at %.1f s:\n", app::GameClock::getInstance()->time() / 1000);
            for (const auto& customer : floor::CharController::instance()->charAIs()) describe(*customer);
        }
        if (!session.saveFrame(path)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
        std::printf("saved %s\n", path.c_str());
    }
    std::printf("mess %d\n", floor::InventoryController::messCount());
    que->clear();
    floor::CharController::resetInstance();
    floor::InteractionsController::clear();
    app::GameClock::clear();
    scene::SceneController::resetInstance();
    floor::InventoryController::clear();
    rt::SkeletonFactory::shared().clear();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    cli::Args args("korvelo_floorview",
                   "OUT.png [--scene ID] [--zoom Z] [--column C] [--mess N] [--flags] [--task N] [--cards] [--seed S] "
                   "[--scale S] [--customers N] [--after S] [--frames K] [--every S] | SHEET.png --request ID [--scene ID] "
                   "[--seed S]");
    args.option("--scene", o.sceneId)
        .option("--zoom", o.zoom)
        .option("--column", o.column)
        .option("--mess", o.mess)
        .flag("--flags", o.flags)
        .option("--task", o.task)
        .flag("--cards", o.cards)
        .option("--request", o.request)
        .option("--seed", o.seed)
        .option("--scale", o.scale)
        .option("--customers", o.customers)
        .option("--after", o.after)
        .option("--frames", o.frames)
        .option("--every", o.every);
    args.positional("OUT.png", o.out);
    if (auto status = args.parse(argc, argv)) return *status;
    if (o.mess < 0) return args.fail("--mess takes a number of rounds, 0 or more");
    if (!(o.scale > 0) || o.scale > 4) return args.fail("--scale takes a factor above 0, at most 4");
    if (o.customers < 0) return args.fail("--customers takes a number of customers, 0 or more");
    if (!(o.after >= 0) || !(o.every > 0)) return args.fail("--after takes 0 or more seconds, --every more than 0");
    if (o.frames < 1) return args.fail("--frames takes 1 or more");
    try {
        if (o.request > 0) return floorview::playRequest(o.sceneId, o.request, o.seed, o.out);
        return run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo_floorview: %s\n", e.what());
        return 1;
    }
}
