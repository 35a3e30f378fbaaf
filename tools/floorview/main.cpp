// The store floor viewer: builds a shipped scene the way a level does (the
// stock cleared, the scene's racks built and registered, every rack
// stocked), optionally lets customers make a mess and raises the flags, and
// draws one column at the camera's resting state for a zoom to PNG.
//
//   korvelo_floorview OUT.png [--scene ID] [--zoom Z] [--column C]
//                     [--mess N] [--flags] [--seed S] [--scale S]
//
//   --scene   the scene id (level1 unless given)
//   --zoom    the camera's depth (the scene's minZoom unless given)
//   --column  the column (0 unless given)
//   --mess    N rounds in which every rack of the column gets a mess (a
//             garment of its own, or one shown in the scene for a rack
//             without stacks, such as a cabin)
//   --flags   every tidy stack shows its placement flag and its special-task
//             flag, counting 1, 2, 3… in stack order
//   --seed    the random source's seed (1 unless given)
//   --scale   the picture at S × 960 by S × 540 (1 unless given)
//
// It prints what it stocked: per rack of the shown column, its stacks with
// their garment and copies and its piles with what lies in them.

#include <cstdio>
#include <string>

#include "Args.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/models/layout/ContainerClasses.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/views/layout/DisorganizedHolder.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "review/Review.hpp"
#include "review/ShownScene.hpp"
#include "runtime/Random.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"

using namespace korvelo;

namespace {

struct Options {
    std::string out, sceneId = "level1";
    int zoom = -1000, column = 0, mess = 0, seed = 1;
    bool flags = false;
    double scale = 1;
};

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
    review::ShownScene shown(session, record, root);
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
    shown.rest(zoom, o.column);
    session.advance(1);
    for (const auto& rack : racks) describe(*rack);
    std::printf("mess %d\n", floor::InventoryController::messCount());
    if (!session.saveFrame(o.out)) {
        std::fprintf(stderr, "could not write %s\n", o.out.c_str());
        return 1;
    }
    std::printf("saved %s\n", o.out.c_str());
    floor::InventoryController::clear();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    cli::Args args("korvelo_floorview",
                   "OUT.png [--scene ID] [--zoom Z] [--column C] [--mess N] [--flags] [--seed S] [--scale S]");
    args.option("--scene", o.sceneId)
        .option("--zoom", o.zoom)
        .option("--column", o.column)
        .option("--mess", o.mess)
        .flag("--flags", o.flags)
        .option("--seed", o.seed)
        .option("--scale", o.scale);
    args.positional("OUT.png", o.out);
    if (auto status = args.parse(argc, argv)) return *status;
    if (o.mess < 0) return args.fail("--mess takes a number of rounds, 0 or more");
    if (!(o.scale > 0) || o.scale > 4) return args.fail("--scale takes a factor above 0, at most 4");
    try {
        return run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo_floorview: %s\n", e.what());
        return 1;
    }
}
