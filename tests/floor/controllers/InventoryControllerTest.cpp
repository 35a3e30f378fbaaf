// The stock: stocking the racks, garments taken and dropped, the mess count.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "floor/FloorFixture.hpp"
#include "runtime/Random.hpp"

using namespace korvelo;
using namespace korvelo::floor;
using namespace korvelo::floor::testing;

namespace {

std::vector<std::string> typesShown(const GarmentContainer& rack) {
    std::vector<std::string> types;
    for (const auto& stack : rack.organizedHolders()) types.push_back(typeShown(*stack));
    return types;
}

}  // namespace

TEST_F(FloorTest, TheStockIsOneInstanceWithTheGarmentTypesInTableOrder) {
    EXPECT_EQ(InventoryController::instance(), InventoryController::instance());
    try {
        InventoryController direct;
        FAIL() << "constructed directly";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "This is singleton class");
    }
    EXPECT_EQ(InventoryController::instance()->garmentTypes(),
              (std::vector<std::string>{"tshirt", "shirt", "sweatshirt", "pants", "mannequin", "poster"}));
}

TEST_F(FloorTest, RacksRegisterOnceInOrderAndClearingForgetsThemAndTheMess) {
    build(rack("a", 2) + rack("b", 3));
    auto a = rackNamed("a"), b = rackNamed("b");
    InventoryController::clear();
    InventoryController::registerContainer(b);
    InventoryController::registerContainer(a);
    InventoryController::registerContainer(b);
    EXPECT_EQ(InventoryController::instance()->containers(), (std::vector{b, a}));
    InventoryController::setMessCount(4);
    EXPECT_EQ(InventoryController::messCount(), 4);
    InventoryController::clear();
    EXPECT_TRUE(InventoryController::instance()->containers().empty());
    EXPECT_EQ(InventoryController::messCount(), 0);
}

TEST_F(FloorTest, EachRackCyclesThroughTheTypesItHasShapesFor) {
    build(rack("five", 1) + rack("second", 2) + rack("withHidden", 3));
    rt::seedRandom(11);
    InventoryController::prepareContainers();
    // The fifth stack passes over mannequin and poster back to tshirt.
    EXPECT_EQ(typesShown(*rackNamed("five")),
              (std::vector<std::string>{"tshirt", "shirt", "sweatshirt", "pants", "tshirt"}));
    // A second rack starts afresh.
    EXPECT_EQ(typesShown(*rackNamed("second")), (std::vector<std::string>{"tshirt"}));
    // A stack whose only pictures are garments 49 and 50 stays empty, but the
    // cursor has moved on to its type.
    EXPECT_EQ(typesShown(*rackNamed("withHidden")), (std::vector<std::string>{"", "shirt"}));
    for (const auto& rack : InventoryController::instance()->containers()) {
        EXPECT_FALSE(rack->batches().empty());
        for (const auto& stack : rack->organizedHolders())
            if (stack->instanceData()) {
                EXPECT_NE(stack->quadBatch()->numQuads(), 0);
            }
    }
    EXPECT_EQ(InventoryController::messCount(), 0);
}

TEST_F(FloorTest, GarmentsFortyNineAndFiftyAreNeverPutOnDisplay) {
    // The shirt shape of this hanger has a picture of shirt_01 and one of
    // garment 50; the last of the draw would be garment 50.
    build(rack("hanger", 10));
    rt::ScriptedRandom r({0.99});
    InventoryController::prepareContainers();
    const auto& shown = rackNamed("hanger")->organizedHolders()[0]->instanceData();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->garmentId, 2);
}

TEST_F(FloorTest, ACustomerTakesTheGarmentOfOneRandomStackWithoutASecondTry) {
    build(rack("hidden", 3) + rack("piles", 5));
    rt::seedRandom(2);
    InventoryController::prepareContainers();
    auto hidden = rackNamed("hidden");
    ASSERT_FALSE(hidden->organizedHolders()[0]->instanceData());
    {
        rt::ScriptedRandom r({0.0});
        EXPECT_EQ(InventoryController::pickGarment(*hidden), nullptr);
    }
    {
        rt::ScriptedRandom r({0.9});
        auto taken = InventoryController::pickGarment(*hidden);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->garmentType, "shirt");
    }
    EXPECT_TRUE(hidden->organizedHolders()[1]->instanceData());  // taking leaves the stack as it was
    EXPECT_EQ(InventoryController::pickGarment(*rackNamed("piles")), nullptr);
}

TEST_F(FloorTest, MessLandsInPilesWithRoomAndCountsOnlyWhatLanded) {
    build(rack("rack", 4) + rack("single", 8));
    auto rack4 = rackNamed("rack");
    auto single = rackNamed("single");
    rt::ScriptedRandom r({0.0});
    InventoryController::prepareContainers();
    StockEvents mess(InventoryEvent::MESS_CREATED);
    const auto& piles = rack4->disorganizedHolders();

    InventoryController::makeAMess(rack4);  // tshirt_01 into the pile of 1
    InventoryController::makeAMess(rack4);  // that pile is full: into the other
    EXPECT_EQ(piles[0]->numInstances(), 1);
    EXPECT_EQ(piles[1]->numInstances(), 1);
    InventoryController::dropGarment(rack4, garment(6));
    ASSERT_EQ(mess.events.size(), 3u);
    EXPECT_EQ(mess.events[0].mess.instanceData, picture(12));
    EXPECT_EQ(mess.events[0].mess.container, rack4);
    EXPECT_EQ(mess.events[2].mess.instanceData, picture(14));
    EXPECT_EQ(InventoryController::messCount(), 3);
    EXPECT_EQ(InventoryController::disorgItemCount(), 3);
    EXPECT_EQ(InventoryController::disorgItemCount(1), 2);
    EXPECT_EQ(InventoryController::disorgItemCount(6), 1);
    EXPECT_EQ(InventoryController::disorgItemCount(4), 0);

    // A pile of 1 that is full takes nothing: no picture, no event, no count.
    InventoryController::dropGarment(single, garment(1));
    InventoryController::dropGarment(single, garment(1));
    EXPECT_EQ(single->disorganizedHolders()[0]->numInstances(), 1);
    EXPECT_EQ(mess.events.size(), 4u);
    EXPECT_EQ(InventoryController::messCount(), 4);
    // Once its garment is picked up, it takes one again.
    single->disorganizedHolders()[0]->garmentDisplays()[0]->removeFromParent(true);
    InventoryController::setMessCount(InventoryController::messCount() - 1);
    InventoryController::dropGarment(single, garment(1));
    EXPECT_EQ(single->disorganizedHolders()[0]->numInstances(), 1);
    EXPECT_EQ(InventoryController::messCount(), 4);

    // No garment, or no placement for any picture of it: nothing happens.
    InventoryController::dropGarment(rack4, nullptr);
    InventoryController::dropGarment(single, garment(2));  // the pile takes tshirts only
    InventoryController::dropGarment(rack4, garment(4));   // no pants placement on this rack
    EXPECT_EQ(mess.events.size(), 5u);
    EXPECT_EQ(InventoryController::messCount(), 4);
    EXPECT_EQ(InventoryController::disorgItemCount(), 4);
}

TEST_F(FloorTest, PilesSharingAnIdEachKeepWhatTheyOffered) {
    build(rack("twins", 5));
    auto twins = rackNamed("twins");
    const auto& piles = twins->disorganizedHolders();
    ASSERT_EQ(piles.size(), 2u);
    ASSERT_EQ(piles[0]->data()->placeHolderId, piles[1]->data()->placeHolderId);
    StockEvents mess(InventoryEvent::MESS_CREATED);
    rt::ScriptedRandom r({0.0});
    InventoryController::dropGarment(twins, garment(1));  // first pile, now full
    InventoryController::dropGarment(twins, garment(1));  // only the second offers room
    InventoryController::dropGarment(twins, garment(1));
    EXPECT_EQ(piles[0]->numInstances(), 1);
    EXPECT_EQ(piles[1]->numInstances(), 2);
    EXPECT_EQ(mess.events.size(), 3u);
    EXPECT_EQ(InventoryController::messCount(), 3);
}

TEST_F(FloorTest, StoreGarmentsForATaskAreDistinctAndNeverMannequinsOrPosters) {
    build(rack("dummies", 9));
    rt::seedRandom(5);
    InventoryController::prepareContainers();
    auto dummies = rackNamed("dummies");
    EXPECT_EQ(typesShown(*dummies), (std::vector<std::string>{"mannequin", "poster"}));
    EXPECT_EQ(InventoryController::pickGarmentInStore(), nullptr);

    build(rack("five", 1) + rack("second", 2) + rack("dummies", 9));
    InventoryController::clear();
    rt::seedRandom(5);
    for (const char* name : {"five", "second", "dummies"}) InventoryController::registerContainer(rackNamed(name));
    InventoryController::prepareContainers();
    // In rack and stack order, each once: tshirt_01, a shirt, sweatshirt_01, pants_01.
    const auto shirt = rackNamed("five")->organizedHolders()[1]->instanceData()->garmentId;
    const std::vector<double> expected{1, shirt, 3, 4};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        rt::ScriptedRandom r({(i + 0.5) / expected.size()});
        auto g = InventoryController::pickGarmentInStore();
        ASSERT_TRUE(g);
        EXPECT_EQ(g->garmentId, expected[i]);
    }
}
