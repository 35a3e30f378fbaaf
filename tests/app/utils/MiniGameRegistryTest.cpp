// The table of mini-games by step id: lookup by the exact id, a later entry
// replacing an earlier one, and the order the ids were first entered.

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "app/ModalFixture.hpp"
#include "app/utils/MiniGameRegistry.hpp"

using korvelo::app::MiniGameRegistry;

namespace {

// Checks that the registry finds a pop-up class by its exact step id and can create it. Its table
// is static, so the fixture clears it before and after a test to keep entries from leaking between
// tests.
struct Registry : ::testing::Test {
    Registry() { MiniGameRegistry::clear(); }
    ~Registry() override { MiniGameRegistry::clear(); }
};

}  // namespace

TEST_F(Registry, AnIdFindsThePopUpClassLastEnteredForItAndNothingElse) {
    MiniGameRegistry::add("MiniGame_DiğerMagazaStokArama", apptest::fixtureClass<apptest::FixturePopUp>());
    MiniGameRegistry::add("MiniGame_Procedure", apptest::fixtureClass<apptest::FixturePopUp>());
    MiniGameRegistry::add("MiniGame_DiğerMagazaStokArama", apptest::fixtureClass<apptest::FixtureSubPopUp>());

    auto found = MiniGameRegistry::find("MiniGame_DiğerMagazaStokArama");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->type(), std::type_index(typeid(apptest::FixtureSubPopUp))) << "the later entry replaces";
    auto made = found->create();
    EXPECT_TRUE(dynamic_cast<apptest::FixtureSubPopUp*>(made.get()));
    // Near misses: g for ğ, lower case, empty and a trailing space. The lookup neither folds nor
    // trims.
    for (const char* other : {"MiniGame_DigerMagazaStokArama", "minigame_procedure", "", "MiniGame_Procedure "})
        EXPECT_FALSE(MiniGameRegistry::find(other)) << "'" << other << "'";
    // Three adds leave two ids, and the replaced one keeps its first place.
    EXPECT_EQ(MiniGameRegistry::ids(),
              (std::vector<std::string>{"MiniGame_DiğerMagazaStokArama", "MiniGame_Procedure"}));
    MiniGameRegistry::clear();
    EXPECT_FALSE(MiniGameRegistry::find("MiniGame_Procedure"));
}
