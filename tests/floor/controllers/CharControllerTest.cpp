// The spawner: the rotation through the customer kinds, where and how a new
// customer's figure is placed, its starting values, the refusal without an
// entrance and the removal of every live customer.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "floor/StoreFixture.hpp"
#include "floor/controllers/IInteractionDispatcher.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/ContainerView.hpp"

namespace korvelo::floor {
namespace {

using testing::StoreTest;

/// Remembers what each new customer looked like when it was handed over.
struct RecordingDispatcher : IInteractionDispatcher {
    // The values are copied at the hand-over because the spawner changes them afterwards. The weak
    // pointer keeps the record from prolonging the customer's life.
    struct Seen {
        std::weak_ptr<CharAI> customer;
        double satisfaction;
        std::string voicePrefix;
        bool born;
    };
    std::vector<Seen> seen;
    void createInteraction(const std::shared_ptr<CharAI>& customer) override {
        // A running lifetime is taken as the sign that the customer has been born.
        seen.push_back({customer, customer->satisfaction(), customer->voicePrefix(), customer->lifeTimeRunning()});
    }
};

// Tests that don't call sixKinds use the kinds that StoreTest leaves registered, the first of
// which has the prefix F01_.
struct Spawner : StoreTest {
    /// Six kinds of the fake pack, as the shell registers them.
    void sixKinds() {
        // Drops the kinds registered before, so that the indices run from 0 to 5 and kindCounts
        // has six entries.
        CharController::resetInstance();
        for (const char* prefix : {"F01_", "F02_", "F03_", "M01_", "M02_", "M03_"})
            CharController::addCharResource(prefix[0] == 'F' ? "female" : "male", prefix,
                                            {fakePack("front"), fakePack("back"), fakePack("side")});
    }
    /// The kinds of `n` new customers, in spawn order.
    static std::vector<int> spawnKinds(int n) {
        std::vector<int> kinds;
        for (int i = 0; i < n; ++i) kinds.push_back(CharController::spawnCharacter()->resourceIndex());
        return kinds;
    }
};

TEST_F(Spawner, IsOneInstanceForTheRun) {
    EXPECT_EQ(CharController::instance(), CharController::instance());
    try {
        // The call to instance above guarantees that one exists, so this constructor has to throw.
        // An exception of another type would pass the catch and fail the test.
        CharController other;
        FAIL() << "a second spawner was made";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "This is singleton class");
    }
}

TEST_F(Spawner, EveryBlockOfSixSpawnsHoldsEveryKindAndTheRotationRunsOnAcrossLevels) {
    // Several seeds, because a single one could fill both blocks by a lucky order of draws.
    for (std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        rt::seedRandom(seed);
        sixKinds();
        startLevel();
        const auto kinds = spawnKinds(12);
        for (std::size_t block = 0; block < 12; block += 6) {
            // The set drops duplicates, so six entries out of six spawns mean that no kind came
            // twice in the block.
            const std::set<int> seen(kinds.begin() + static_cast<long>(block),
                                     kinds.begin() + static_cast<long>(block + 6));
            EXPECT_EQ(seen.size(), 6u) << "block at " << block;
        }
        EXPECT_EQ(CharController::instance()->kindCounts(), std::vector<int>(6, 2));

        // Eight spawns leave two kinds at 3 and four at 2; the next level's
        // first four spawns are the four kinds at 2.
        const auto first = spawnKinds(2);
        // Removes the customers but leaves the counts, which is what carries the rotation into the
        // next level.
        CharController::clear();
        startLevel();
        const auto next = spawnKinds(4);
        // If the two extra spawns were kinds 1 and 4, the counts would be 2, 3, 2, 2, 3, 2. The
        // next four spawns must then be 0, 2, 3 and 5, in any order, which brings each count to 3.
        std::set<int> expected;
        for (int k = 0; k < 6; ++k)
            if (std::find(first.begin(), first.end(), k) == first.end()) expected.insert(k);
        EXPECT_EQ(std::set<int>(next.begin(), next.end()), expected);
        EXPECT_EQ(CharController::instance()->kindCounts(), std::vector<int>(6, 3));
    }
}

TEST_F(Spawner, TheKindIsRedrawnUntilALeastSpawnedOneComesUp) {
    sixKinds();
    startLevel();
    // Kind 0 spawned once: a first draw of kind 0 is thrown away.
    {
        rt::ScriptedRandom draws({0.0 / 6});
        CharController::spawnCharacter();
    }
    // A draw times six, rounded down, is the kind: 0 and 0.5 both give kind 0, which already has a
    // count of 1 while the others have 0, so both are thrown away. 4.5 gives kind 4, which is
    // accepted.
    rt::ScriptedRandom draws({0.0 / 6, 0.5 / 6, 4.5 / 6});
    EXPECT_EQ(CharController::spawnCharacter()->resourceIndex(), 4);
}

// Three spawns leave three kinds at 1. Adding a seventh sets all seven to 0, so a kind that has
// just been used may come up again at once.
TEST_F(Spawner, AddingAKindStartsEveryCountAfresh) {
    sixKinds();
    startLevel();
    spawnKinds(3);
    CharController::addCharResource("male", "M04_", {fakePack("front"), fakePack("back"), fakePack("side")});
    EXPECT_EQ(CharController::instance()->kindCounts(), std::vector<int>(7, 0));
    EXPECT_EQ(CharController::instance()->kinds().back().voicePrefix, "M04_");
}

TEST_F(Spawner, ANewCustomerStandsOffTheEntrancesColumnAndWalksIn) {
    startLevel();
    auto dispatcher = std::make_shared<RecordingDispatcher>();
    // Has to be installed before the spawn, since the hand-over takes place inside spawnCharacter.
    CharController::setInteractionDispatcher(dispatcher);
    CharController::setLifetime(45);
    auto customer = CharController::spawnCharacter();

    auto layer = customer->charLayer();
    ASSERT_TRUE(layer);
    const auto& data = *layer->data();
    EXPECT_EQ(data.animIn, "PopUp");
    EXPECT_EQ(data.animOut, "PopDown");
    EXPECT_EQ(data.animGroup, CharController::CUSTOMER_GROUP);
    EXPECT_EQ(data.zIndex, 0);
    // The figure gets a layer of its own in the column that holds the entrance.
    EXPECT_EQ(layer->parent(), storeScene->cells()[0]->columns()[0]);
    EXPECT_EQ(layer->containers(), std::vector<std::shared_ptr<scene::BaseContainer>>{customer->charContainer()});
    EXPECT_EQ(customer->charContainer()->charResources(), CharController::instance()->kinds()[0].displayAssets);
    // It starts left of the column and walks to the entrance's centre.
    EXPECT_EQ(customer->currentPath(), nullptr);
    EXPECT_EQ(customer->destinationPaths().front(), row("entry"));
    // No frame has run since the spawn, so this is still the starting position.
    EXPECT_LT(layer->view()->x(), 0);

    EXPECT_EQ(customer->voicePrefix(), "F01_");
    EXPECT_EQ(customer->lifeTime(), 45);
    EXPECT_EQ(customer->resourceIndex(), 0);
    EXPECT_EQ(CharController::instance()->charAIs(), std::vector<std::shared_ptr<CharAI>>{customer});
    // Handed to the dispatcher once, before its values and its birth.
    ASSERT_EQ(dispatcher->seen.size(), 1u);
    EXPECT_EQ(dispatcher->seen[0].customer.lock(), customer);
    // 100 and the empty prefix are what the customer holds before the spawner sets its own values.
    // A dispatcher therefore can't read the final satisfaction or voice during createInteraction.
    EXPECT_EQ(dispatcher->seen[0].satisfaction, 100);
    EXPECT_EQ(dispatcher->seen[0].voicePrefix, "");
    EXPECT_FALSE(dispatcher->seen[0].born);
}

TEST_F(Spawner, NewCustomersWearEitherSkinWithASatisfactionOf50To99) {
    startLevel();
    std::map<std::string, int> skins;
    std::set<double> satisfactions;
    for (int i = 0; i < 60; ++i) {
        auto customer = CharController::spawnCharacter();
        ++skins[customer->skinName()];
        satisfactions.insert(customer->satisfaction());
    }
    // Checked before the lookups below, because operator[] on a map inserts a missing name and
    // would raise the size.
    EXPECT_EQ(skins.size(), 2u);
    EXPECT_GT(skins["Clothing1"], 0);
    EXPECT_GT(skins["Clothing2"], 0);
    for (double s : satisfactions) EXPECT_EQ(s, std::floor(s));
    EXPECT_GE(*satisfactions.begin(), 50);
    EXPECT_LE(*satisfactions.rbegin(), 99);
    // The ends of the range are drawn.
    // Draws per spawn: the kind, the entrance, the skin, the satisfaction.
    rt::ScriptedRandom draws({0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.999999});
    EXPECT_EQ(CharController::spawnCharacter()->satisfaction(), 50);
    EXPECT_EQ(CharController::spawnCharacter()->satisfaction(), 99);
}

// The kind is drawn and counted before the entrance is looked for, so a failed spawn still moves
// the rotation on by one. The exception leaves no customer in the list and no extra layer in the
// column.
TEST_F(Spawner, WithoutAnEntranceNothingIsMadeButTheKindCounts) {
    sixKinds();
    startLevel();
    row("entry")->layerData->isEntrance = false;
    const auto layersBefore = storeScene->cells()[0]->columns()[0]->layers().size();
    try {
        CharController::spawnCharacter();
        FAIL() << "spawned without an entrance";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "There is no entry location");
    }
    EXPECT_TRUE(CharController::instance()->charAIs().empty());
    EXPECT_EQ(storeScene->cells()[0]->columns()[0]->layers().size(), layersBefore);
    const auto& counts = CharController::instance()->kindCounts();
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 1), 1);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 0), 5);
}

// Four customers live under a maximum of 3, so code that needs a ceiling can't rely on this value.
TEST_F(Spawner, MaxCountIsStoredAndDoesNotLimitSpawning) {
    startLevel();
    CharController::instance()->setMaxCount(3);
    spawnKinds(4);
    EXPECT_EQ(CharController::instance()->maxCount(), 3);
    EXPECT_EQ(CharController::instance()->charAIs().size(), 4u);
}

TEST_F(Spawner, ClearRemovesEveryLiveCustomerAndKeepsTheKinds) {
    sixKinds();
    startLevel();
    // These shared pointers keep the customers alive past clear, so that their final state can be
    // read.
    std::vector<std::shared_ptr<CharAI>> customers;
    for (int i = 0; i < 5; ++i) customers.push_back(CharController::spawnCharacter());
    // Three seconds of walking, so that clear meets customers in motion and not only fresh ones.
    run(3000);
    const auto counts = CharController::instance()->kindCounts();
    CharController::clear();
    EXPECT_TRUE(CharController::instance()->charAIs().empty());
    for (const auto& customer : customers) {
        EXPECT_TRUE(customer->killed());
        EXPECT_FALSE(customer->charLayer());
        EXPECT_FALSE(customer->lifeTimeRunning());
    }
    // Only the customers' layers must be gone; the column's other layers may stay.
    for (const auto& layer : storeScene->cells()[0]->columns()[0]->layers())
        EXPECT_FALSE(std::dynamic_pointer_cast<CharLayer>(layer));
    EXPECT_EQ(CharController::instance()->kinds().size(), 6u);
    // Equal to the counts taken before clear, the property that the rotation across levels depends
    // on.
    EXPECT_EQ(CharController::instance()->kindCounts(), counts);
    run(60000);  // nothing left to drive
    EXPECT_TRUE(CharController::instance()->charAIs().empty());
}

}  // namespace
}  // namespace korvelo::floor
