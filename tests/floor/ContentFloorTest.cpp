// The shipped store floor of the first level and its fitting-cabin area,
// built from their layouts with the content's atlases and stocked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "data/db/datas/StockRecords.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/models/layout/ContainerClasses.hpp"
#include "floor/models/layout/DoorContainer.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/models/layout/QueContainer.hpp"
#include "floor/views/layout/DisorganizedHolder.hpp"
#include "floor/views/layout/GarmentDisplay.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "runtime/Random.hpp"
#include "runtime/Trace.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/io/Files.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/SceneView.hpp"
#include "support/ContentAtlases.hpp"

using namespace korvelo;
using namespace korvelo::floor;

namespace {

// Builds scenes from the shipped content and keeps them alive for the length of a test. The
// helpers search whatever create() has added so far, so every scene must be created before they
// are called.
struct ContentFloor : testing_support::ContentTest {
    std::vector<std::shared_ptr<scene::BaseScene>> scenes;

    void SetUp() override {
        ContentTest::SetUp();
        registerContainerClasses();
        // The controller is a singleton, so racks registered by an earlier test would otherwise be
        // counted in this one.
        InventoryController::resetInstance();
    }
    void TearDown() override {
        // Scenes go first, while the controller and the base fixture's stage and store still
        // exist; the base fixture is torn down last, the reverse of SetUp().
        for (const auto& s : scenes) s->dispose();
        InventoryController::clear();
        InventoryController::resetInstance();
        ContentTest::TearDown();
    }

    void create(const std::string& sceneId) {
        for (const auto& record : content.scenes)
            if (record->sceneId == sceneId) {
                scenes.push_back(scene::BaseModel::create<scene::BaseScene>(record));
                stage->scene()->addChild(scenes.back()->view());
                return;
            }
        // Reached only when no record matches. FAIL() ends this helper, not the calling test,
        // which goes on without the scene.
        FAIL() << "no scene " << sceneId;
    }

    template <class M>
    std::vector<std::shared_ptr<M>> every() const {
        // Results follow layout order, scene by scene and then cell, column, layer and container.
        // The cast also accepts classes derived from M.
        std::vector<std::shared_ptr<M>> out;
        for (const auto& s : scenes)
            for (const auto& cell : s->cells())
                for (const auto& column : cell->columns())
                    for (const auto& layer : column->layers())
                        for (const auto& container : layer->containers())
                            if (auto m = std::dynamic_pointer_cast<M>(container)) out.push_back(m);
        return out;
    }

    std::shared_ptr<GarmentContainer> rack(const std::string& name) const {
        // Gives the first match, or null when there is none, so callers assert the result before
        // using it.
        for (const auto& r : every<GarmentContainer>())
            if (r->data() && r->data()->containerName == name) return r;
        return nullptr;
    }

    // Returns the underlying source, which is what the tests compare to tell which atlas a batch
    // draws from; null if the atlas is not in the store.
    std::shared_ptr<rt::TextureSource> atlas(const std::string& name) const {
        auto a = store->getTextureAtlas(name);
        return a ? a->texture()->source() : nullptr;
    }
};

/// Whether `n` copies are what fit along the slot: floor(length / gap)
/// sideways, one fewer than fit upwards and downwards.
bool fitsTheGrowth(const db::PlaceHolderData& slot, const db::GarmentShapeData& shape, double n) {
    // A count other than -1 is fixed by the slot; -1 means that the length decides.
    if (slot.numOfInstance != -1) return n == slot.numOfInstance;
    const std::string& g = slot.growth;
    // Length 100 with gap 30 accepts only n = 3, since 90 <= 100 < 120.
    if (g == "XP" || g == "XN") return n * shape.gapX <= slot.growthLength && slot.growthLength < (n + 1) * shape.gapX;
    // The same length and gap accept only n = 2 here, since 3 × 30 <= 100 < 4 × 30.
    if (g == "YP" || g == "YN")
        return (n + 1) * shape.gapY <= slot.growthLength && slot.growthLength < (n + 2) * shape.gapY;
    // Any other growth has no length to fill, and the count stays at -1.
    return n == -1;
}

}  // namespace

TEST_F(ContentFloor, TheFirstLevelAndItsCabinsStockEveryRackFromItsSlotRows) {
    // Starts before the scenes are created, so messages from building as well as from stocking are
    // caught.
    rt::TraceCapture trace;
    InventoryController::clear();
    create("level1");
    create("cabinArea1");
    // Seeded right before stocking, so the garments chosen do not depend on how many draws the
    // building used.
    rt::seedRandom(19);
    InventoryController::prepareContainers();
    // The streamed part is evaluated only on failure, when there is at least one line, so front()
    // is not called on an empty list.
    EXPECT_TRUE(trace.lines().empty()) << trace.lines().front();

    const auto racks = every<GarmentContainer>();
    ASSERT_GE(racks.size(), 10u);
    // Equal counts show that the racks registered themselves without duplicates or omissions.
    EXPECT_EQ(InventoryController::instance()->containers().size(), racks.size());
    const auto& types = InventoryController::instance()->garmentTypes();
    // The order matters as well as the contents: the rotation checked below steps through this
    // list by index.
    EXPECT_EQ(types, (std::vector<std::string>{"tshirt", "shirt", "sweatshirt", "pants", "mannequin"}));

    for (const auto& r : racks) {
        const std::string& name = r->data()->containerName;
        SCOPED_TRACE(name);
        const auto rows = scene::recordsOf<db::PlaceHolderData>(r->rackData()->placeHolders());
        // Slot rows split into two groups: "Disorganized" rows become piles, and all others become
        // organized stacks.
        const auto piles = std::count_if(rows.begin(), rows.end(),
                                         [](const auto& row) { return row->placeHolderType == "Disorganized"; });
        EXPECT_EQ(r->organizedHolders().size(), rows.size() - piles);
        EXPECT_EQ(r->disorganizedHolders().size(), static_cast<std::size_t>(piles));
        EXPECT_FALSE(rows.empty()) << "every rack of the first level has slots";

        // Starts before index 0 and anew for each rack, so a rack's first stack may take the first
        // type.
        int cursor = -1;
        std::set<const rt::TextureSource*> sources;
        for (const auto& stack : r->organizedHolders()) {
            const auto& slot = *stack->data();
            SCOPED_TRACE(slot.placeHolderName);
            ASSERT_TRUE(stack->instanceData()) << "every slot of the content has a garment to show";
            const auto shape = stack->instanceData()->garmentShape();
            ASSERT_TRUE(shape);
            EXPECT_EQ(shape->growth, slot.growth);
            EXPECT_EQ(shape->placeHolderType, slot.placeHolderType);
            EXPECT_TRUE(fitsTheGrowth(slot, *shape, stack->numInstances())) << stack->numInstances();
            // The count can be -1, which must draw nothing, hence the lower limit of 0.
            EXPECT_EQ(stack->quadBatch()->numQuads(), std::max(0.0, stack->numInstances()));
            const double id = stack->instanceData()->garmentId;
            EXPECT_NE(id, 49);
            EXPECT_NE(id, 50);

            // The stack took the first type after the previous stack's for
            // which its slot has a shape.
            std::set<std::string> offered;
            // Garment types for which this slot has at least one shape; the rotation passes over
            // the others.
            for (const auto& s : scene::recordsOf<db::GarmentShapeData>(slot.garmentShapes())) offered.insert(s->garmentType);
            int next = cursor;
            // Steps at least once and wraps at the end. From tshirt at index 0, a slot offering
            // tshirt and pants skips shirt and sweatshirt and takes pants at index 3. A type
            // repeats only when the slot offers no other. The loop ends only if the slot offers a
            // type from the list.
            do next = (next + 1) % static_cast<int>(types.size());
            while (!offered.count(types[static_cast<std::size_t>(next)]));
            EXPECT_EQ(stack->instanceData()->garment()->garmentType, types[static_cast<std::size_t>(next)]);
            cursor = next;
            // A set keeps each source once, so its size is the number of different atlases the
            // rack draws from.
            sources.insert(stack->quadBatch()->texture()->source().get());
        }
        // Stacks that share an atlas share a batch, so a rack has exactly one batch per source.
        EXPECT_EQ(r->batches().size(), sources.size());
    }
    // Stocking fills only the organized stacks; the piles start empty.
    EXPECT_EQ(InventoryController::messCount(), 0);

    // The table at the front shows folded shelves and a mannequin: two atlases.
    auto table = rack("tableFront1");
    ASSERT_TRUE(table);
    std::set<std::string> kinds;
    for (const auto& stack : table->organizedHolders()) kinds.insert(stack->data()->placeHolderType);
    EXPECT_EQ(kinds, (std::set<std::string>{"Shelf", "Mannequin"}));
    const auto batches = table->batches();
    ASSERT_EQ(batches.size(), 2u);
    // The position in the list is checked too, so the order in which the batches are made counts.
    EXPECT_EQ(batches[0]->texture()->source(), atlas("organized0"));
    EXPECT_EQ(batches[1]->texture()->source(), atlas("garmentContainers0"));

    // The centre rack: hangers growing both ways and piles of 3 and of any number.
    auto centre = rack("centerRack1");
    ASSERT_TRUE(centre);
    std::vector<std::string> growths;
    for (const auto& stack : centre->organizedHolders()) growths.push_back(stack->data()->growth);
    EXPECT_EQ(growths, (std::vector<std::string>{"XP", "XN"}));
    std::vector<double> limits;
    for (const auto& pile : centre->disorganizedHolders()) limits.push_back(pile->data()->numOfInstance);
    EXPECT_EQ(limits, (std::vector<double>{3, -1}));

    // The fitting cabins: drop racks with piles of 1 and of any number.
    int cabins = 0;
    for (const auto& r : every<DropContainer>()) {
        // Other drop containers may turn up in the scenes, so only those of the cabin type are
        // counted.
        if (r->data()->containerType != "cabinContainer") continue;
        ++cabins;
        // The vector still holds the centre rack's limits, or those of the previous cabin.
        limits.clear();
        for (const auto& pile : r->disorganizedHolders()) limits.push_back(pile->data()->numOfInstance);
        EXPECT_EQ(limits, (std::vector<double>{1, -1})) << r->data()->containerName;
    }
    EXPECT_EQ(cabins, 3);
    EXPECT_EQ(every<DoorContainer>().size(), 3u);
    EXPECT_FALSE(every<QueContainer>().empty());
}

TEST_F(ContentFloor, CustomersMessUpTheShippedRacks) {
    InventoryController::clear();
    create("level1");
    create("cabinArea1");
    rt::seedRandom(23);
    InventoryController::prepareContainers();
    int dropped = 0;
    for (int round = 0; round < 3; ++round)
        for (const auto& r : every<GarmentContainer>()) {
            // makeAMess() may leave the rack as it was, so the count before and after tells
            // whether something was dropped.
            const int before = InventoryController::messCount();
            InventoryController::makeAMess(r);
            if (InventoryController::messCount() > before) {
                ++dropped;
                // The garment lies on this rack and is one the rack shows.
                bool shown = false;
                // Goes through all piles of the rack, garments from earlier rounds included, and
                // is satisfied once one of them is also on an organized stack.
                for (const auto& pile : r->disorganizedHolders())
                    for (const auto& g : pile->garmentDisplays())
                        shown = shown || r->hasOrganized(g->instanceData()->garmentId);
                EXPECT_TRUE(shown) << r->data()->containerName;
            }
        }
    // Without a lower limit the test would also pass if nothing were ever dropped.
    EXPECT_GT(dropped, 10);
    EXPECT_EQ(InventoryController::disorgItemCount(), InventoryController::messCount());
    // dropped counts the calls that raised the mess, not the garments, so equality means that each
    // such call added exactly one.
    EXPECT_EQ(InventoryController::messCount(), dropped);
}
