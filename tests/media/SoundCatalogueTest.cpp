/*
 * Checks how names lead to sounds: music keys, effect names and voice clips are resolved against a
 * fake audio back end that knows only the paths defined for it. The fixture defines the effect and
 * music files up front, while voice clips are defined by the test that needs them. Effects go
 * through a registry that registerEffects must fill before registeredFX is asked. The sound root
 * is shared static state, so a test that changes it saves the old value and puts it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "SoundFixture.hpp"
#include "media/sound/Medias.hpp"
#include "media/sound/SoundController.hpp"
#include "media/sound/Voices.hpp"

using namespace korvelo;

namespace {

// The definitions are made in the constructor, which runs before the test body, so registration
// and music lookups find their files. Effects last 600 ms and music 30000 ms.
struct SoundCatalogueTest : korvelo::testing::SoundFixture {
    SoundCatalogueTest() {
        // The catalogue's logic is tested on defined files, whatever the
        // content folder holds.
        for (const auto& e : Medias::effects()) fake->define(e.sound->path(), 600);
        for (const auto& e : Medias::musicKeys()) fake->define(e.sound->path(), 30000);
    }
};

// Sound names begin with the root folder, which differs between machines, so only their ends are
// compared. A path shorter than n comes back whole, which avoids an underflow in size() - n.
std::string tail(const std::string& path, std::size_t n) { return path.size() < n ? path : path.substr(path.size() - n); }

}  // namespace

TEST_F(SoundCatalogueTest, MusicByKeyIsANewSampleOfThePieceOrNothing) {
    struct Case {
        const char* key;
        const char* file;  // null: no music
    };
    // Keys need not resemble their file, as "menu" shows, and they are matched with case: "level3"
    // is known, "Level3" is not.
    const std::vector<Case> cases{
        {"level3", "musics/level3.ogg"},
        {"menu", "musics/opening_scene_full.ogg"},
        {"startGame", "musics/start_game.ogg"},
        {"countDown", "musics/announce_countdown.ogg"},
        {"level7", "musics/level7.ogg"},
        {"Level3", nullptr},
        {"MENU", nullptr},
        {"level8", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto music = Medias::getMusic(c.key);
        if (!c.file) {
            EXPECT_EQ(music, nullptr);
            continue;
        }
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(tail(music->name(), std::string(c.file).size()), c.file);
    }
    // Two requests must give two objects, so that stopping or fading one playback cannot affect
    // another.
    EXPECT_NE(Medias::getMusic("level1"), Medias::getMusic("level1"));
}

TEST_F(SoundCatalogueTest, TheEffectRegistryHoldsEveryNameTheGameFires) {
    Medias::registerEffects();
    struct Case {
        const char* name;
        const char* file;  // null: not registered
    };
    // Several names may share a file, such as SlideRightIn and SlideLeftIn, and a name may differ
    // from its file, as Eat4 plays eat3.ogg.
    const std::vector<Case> cases{
        {"Eat4", "sounds/eat3.ogg"},          {"Eat3", "sounds/eat3.ogg"},
        {"SlideRightIn", "sounds/slideIn.ogg"}, {"SlideLeftIn", "sounds/slideIn.ogg"},
        {"FlipUpCC", "sounds/gears.ogg"},     {"GateAlarm", "sounds/alarm_3.ogg"},
        {"Kasa2Avaible", "sounds/kasa2_musait.ogg"},
        {"CabinDoorClose", nullptr},          {"CabinDoorOpen", nullptr},
        {"ZoomChange", nullptr},              {"SlideRightOut", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sample = SoundController::registeredFX(c.name);
        if (!c.file) {
            EXPECT_EQ(sample, nullptr);
            continue;
        }
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(tail(sample->name(), std::string(c.file).size()), c.file);
    }
    // Each name has a sample of its own.
    EXPECT_NE(SoundController::registeredFX("Eat3"), SoundController::registeredFX("Eat4"));

    std::set<std::string> names;
    for (const auto& e : Medias::effectNames()) names.insert(std::string(e.name));
    // A set drops duplicates, so equal sizes mean that no name is listed twice.
    EXPECT_EQ(names.size(), Medias::effectNames().size());
    for (const auto& n : names) EXPECT_NE(SoundController::registeredFX(n), nullptr) << n;
}

TEST_F(SoundCatalogueTest, AnEffectThatDoesNotLoadLeavesOnlyItsOwnNamesSilent) {
    auto saved = SoundClass::root();
    // The root changes before the paths are defined below, because path() depends on it.
    // Registration then looks for the same paths, and no real file can stand in for the one left
    // out.
    SoundClass::setRoot("/nonexistent-sound-root");
    auto partial = std::make_shared<rt::FakeAudio>();
    for (const auto& e : Medias::effects())
        if (e.sound != &Medias::SlideIn) partial->define(e.sound->path(), 600);
    {
        // The inner block limits the partial back end to the registration; the fixture's own is
        // current again afterwards.
        rt::ScopedAudio scoped(partial);
        Medias::registerEffects();
    }
    SoundClass::setRoot(saved);

    // One file is left out but two names use it, so both must be unregistered, even if an earlier
    // test had filled them.
    EXPECT_EQ(SoundController::registeredFX("SlideRightIn"), nullptr);
    EXPECT_EQ(SoundController::registeredFX("SlideLeftIn"), nullptr);
    EXPECT_NE(SoundController::registeredFX("Eat3"), nullptr);
    EXPECT_NE(SoundController::registeredFX("PosterOpen"), nullptr);
    EXPECT_TRUE(traces.contains("SlideRightIn error on loading effect"));
}

TEST_F(SoundCatalogueTest, VoiceClipsByFullNameOnly) {
    const auto keys = Voices::clipKeys();
    EXPECT_EQ(keys.front(), "E01_A01");
    EXPECT_EQ(keys.back(), "eKASAsIADE01");
    EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), keys.size());

    struct Case {
        const char* name;
        bool inCatalogue;
    };
    // The refused names each break one rule: no speaker, an unknown speaker, wrong case, no key,
    // or no underscore after the speaker.
    const std::vector<Case> cases{
        {"M03_E09_A25", true}, {"F01_E01_A01", true},  {"F02_eKASAsIADE01", true},
        {"E09_A25", false},    {"X01_E09_A25", false}, {"F04_E01_A01", false},
        {"F01_e01_a01", false}, {"F01_", false},       {"F01E01_A01", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Voices::contains(c.name), c.inCatalogue);
        if (c.inCatalogue) {
            // Being in the catalogue is not enough to get a sound: the file must exist too, so it
            // is defined first.
            fake->define(Voices::path(c.name), 1200);
            EXPECT_NE(Voices::getSound(c.name), nullptr);
        } else {
            // An unknown name throws here, unlike an unknown music key, which gives null.
            EXPECT_THROW(Voices::getSound(c.name), std::out_of_range);
        }
    }
    // The 26 characters cover the folder as well, which is named after the speaker part of the
    // clip: "F01" for "F01_E01_A01".
    EXPECT_EQ(tail(Voices::path("F01_E01_A01"), 26), "voices/F01/F01_E01_A01.ogg");
}

TEST_F(SoundCatalogueTest, AMissingVoiceClipIsReportedAndTheGameGoesOn) {
    fake->define(Voices::path("F01_E01_A01"), 2000);
    // Speaker and key are joined into the full clip name, so the speaker is passed with its
    // underscore.
    auto line = Voices::speak("F01_", "E01_A01");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(fake->playing("voices")->sound()->name(), Voices::path("F01_E01_A01"));

    // A key outside the catalogue and a catalogue clip whose file is gone.
    EXPECT_EQ(Voices::speak("F01_", "E99_A99"), nullptr);
    EXPECT_TRUE(traces.contains("F01_E99_A99 error on playing sound"));
    auto saved = SoundClass::root();
    // This clip was never defined in the fake, and the changed root keeps a real file from being
    // found in its place.
    SoundClass::setRoot("/nonexistent-sound-root");
    EXPECT_EQ(Voices::speak("M02_", "E04_A01"), nullptr);
    SoundClass::setRoot(saved);
    EXPECT_TRUE(traces.contains("M02_E04_A01 error on playing sound"));

    // The line that was playing goes on and ends as usual.
    EXPECT_EQ(SoundController::getInstance(Voices::CHANNEL)->current(), line);
    bool completed = false;
    line->addEventListener(AdvencedSound::COMPLETED, [&](rt::Event&) { completed = true; });
    // The clip was defined as 2000 ms long, so this advance carries it just to its end.
    time.advance(2000, 100);
    EXPECT_TRUE(completed);
}
