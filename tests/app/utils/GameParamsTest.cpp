// The game parameters: rank names from the language table, the stored sound
// levels reaching their channels, the mute below them, and the experience
// functions.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/utils/GameParams.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"
#include "media/SoundFixture.hpp"

using namespace korvelo;
using namespace korvelo::app;
namespace db = korvelo::db;

namespace {

/// The channels the effects level reaches.
const std::vector<std::string> kEffectChannels{"environmentFX", "fx1", "fx2", "anounce", "fx"};

// Gives each test a sound mixer from SoundFixture, fresh parameters and a filled Language table.
// The base is constructed first and destroyed last, so the mixer side is there while the
// parameters are reset.
class GameParamsTest : public korvelo::testing::SoundFixture {
protected:
    // The parameters are one shared instance, so an earlier one is dropped here and the test
    // itself decides when the new one is made. The table has to be filled by then, because making
    // them without it throws.
    GameParamsTest() {
        GameParams::reset();
        fillLanguage();
    }
    ~GameParamsTest() override {
        GameParams::reset();
        db::emptyContentTables();
        db::DataBase::reset();
    }
    /// The Language table from the game's own language file.
    static void fillLanguage() {
        // Resetting and emptying first lets a test call this a second time and start again from no
        // rows.
        db::DataBase::reset();
        db::registerContentTypes();
        db::emptyContentTables();
        pugi::xml_document language;
        // ASSERT_TRUE returns from the enclosing function and so needs one that returns void,
        // which a constructor is not. A failure leaves this helper and not the constructor.
        ASSERT_TRUE(language.load_file(KORVELO_CONTENT_DIR "/datas/language.xml"));
        db::DataBase::initTables({language.document_element()});
    }
    static double volume(const std::string& channel) { return SoundController::getInstance(channel)->volume(); }
};

}  // namespace

TEST_F(GameParamsTest, TheStoredLevelsReachTheChannelsWhenTheParametersAreMade) {
    for (const auto& c : kEffectChannels) EXPECT_EQ(volume(c), 1) << c << " before";
    // The first call makes the parameters and applies the stored levels as a side effect; before
    // it each effects channel is at 1.
    GameParams& params = GameParams::instance();
    EXPECT_EQ(&GameParams::instance(), &params);
    EXPECT_EQ(volume("musics"), 0.55);
    EXPECT_EQ(volume("voices"), 0.75);
    for (const auto& c : kEffectChannels) EXPECT_EQ(volume(c), 0.55) << c;
    EXPECT_EQ(GameParams::musicLevel(), 0.55);
    EXPECT_EQ(GameParams::voiceLevel(), 0.75);
    EXPECT_EQ(GameParams::fxLevel(), 0.55);
    EXPECT_FALSE(GameParams::mute());
    EXPECT_EQ(params.XP_NAMES(), (std::vector<std::string>{"GAYRETLİ", "ÇALIŞKAN", "USTA", "ÜSTAD"}));
}

TEST_F(GameParamsTest, EachLevelSetsItsOwnChannels) {
    // No instance() call comes before the setters, so the stored 0.55 and 0.75 must not come back
    // over the levels written here.
    GameParams::setMusicLevel(0.2);
    GameParams::setVoiceLevel(0.4);
    GameParams::setFxLevel(0);
    EXPECT_EQ(volume("musics"), 0.2);
    EXPECT_EQ(volume("voices"), 0.4);
    for (const auto& c : kEffectChannels) EXPECT_EQ(volume(c), 0) << c << ": effects played by name go silent too";
    EXPECT_EQ(GameParams::fxLevel(), 0);
}

TEST_F(GameParamsTest, MuteSilencesTheMixerBelowTheChannelsAndUnmuteBringsEachBack) {
    GameParams::instance();
    GameParams::setMute(true);
    EXPECT_EQ(fake->masterVolume(), 0);
    // Mute acts on the master volume while the channels keep their own. The 0.3 written now is
    // therefore what the music channel has after unmuting.
    GameParams::setMusicLevel(0.3);
    EXPECT_EQ(fake->masterVolume(), 0) << "a level written while muted stays silent";
    EXPECT_TRUE(GameParams::mute());
    GameParams::setMute(false);
    EXPECT_EQ(fake->masterVolume(), 1);
    EXPECT_EQ(volume("musics"), 0.3);
    EXPECT_EQ(volume("voices"), 0.75);
    EXPECT_EQ(volume("anounce"), 0.55);
}

TEST_F(GameParamsTest, ExperienceRanksAndTheirMultipliers) {
    struct Case {
        double xp;
        int rank;
        double multiplier;
    };
    // A rank spans 2500 points: 2499.99 is still rank 0 and 2500 is rank 1. The rank is held
    // between 0 and 3, so 1e6 stays at 3 and negative experience at 0.
    const std::vector<Case> cases{
        {0, 0, 1},      {2499.99, 0, 1}, {2500, 1, 0.9},  {4999, 1, 0.9}, {5000, 2, 0.7},
        {7500, 3, 0.5}, {1e6, 3, 0.5},   {-5, 0, 1},      {-1e6, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameParams::calcXPIndex(c.xp), c.rank) << c.xp;
        EXPECT_EQ(GameParams::experienceMultiplier(c.xp), c.multiplier) << c.xp;
        EXPECT_EQ(GameParams::lowEnergyMultiplier(c.xp), 3) << c.xp;
    }
    // NaN has no int value and fails every ordered comparison, so it needs a defined answer: the
    // lowest rank.
    EXPECT_EQ(GameParams::calcXPIndex(std::numeric_limits<double>::quiet_NaN()), 0);
    const auto& names = GameParams::instance().XP_NAMES();
    // The rank doubles as index into the names: 6000 / 2500 is 2.4, so rank 2, the third name.
    EXPECT_EQ(names.at(static_cast<std::size_t>(GameParams::calcXPIndex(6000))), "USTA");
}

TEST_F(GameParamsTest, GarmentTypesHaveTheirTablesAndOtherTypesNone) {
    GameParams& params = GameParams::instance();
    struct Case {
        const char* type;
        double foldDuration;
    };
    for (const auto& c : {Case{"pants", 1}, Case{"tshirt", 1.5}, Case{"shirt", 2}, Case{"sweatshirt", 1.5}}) {
        const GarmentActions* a = params.actions(c.type);
        ASSERT_NE(a, nullptr) << c.type;
        EXPECT_EQ(a->foldDuration, c.foldDuration) << c.type;
    }
    EXPECT_EQ(params.actions("mannequin"), nullptr);
    EXPECT_EQ(params.actions("any"), nullptr);
    // Written through the member and read through actions(), which must return a pointer to that
    // member and not to a copy.
    params.shirt.foldDuration = 3;
    EXPECT_EQ(params.actions("shirt")->foldDuration, 3) << "the named table is the one the index reaches";
}

TEST_F(GameParamsTest, MakingThemBeforeTheLanguageTableIsFilledIsRefused) {
    db::emptyContentTables();
    EXPECT_THROW(GameParams::instance(), std::logic_error);
    EXPECT_EQ(volume("musics"), 1) << "nothing was made, nothing applied";
    // The refused attempt must leave no half-made instance behind, so the same call succeeds once
    // the rows are there.
    fillLanguage();
    EXPECT_EQ(GameParams::instance().XP_NAMES().size(), 4u);
    EXPECT_EQ(volume("musics"), 0.55);
}
