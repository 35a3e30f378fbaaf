// The sounds of the content folder, decoded by the SDL_mixer back end.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "media/sound/Medias.hpp"
#include "media/sound/Voices.hpp"
#include "media/sound/SoundClass.hpp"
#include "runtime/audio/MixerAudio.hpp"

using namespace korvelo;

namespace {

struct SoundContentTest : ::testing::Test {
    void SetUp() override {
        SoundClass::setRoot(KORVELO_CONTENT_DIR);
        try {
            mixer = std::make_shared<rt::MixerAudio>();
        } catch (const std::exception& e) {
            FAIL() << "the audio device did not open: " << e.what();
        }
        installed = std::make_unique<rt::ScopedAudio>(mixer);
    }
    void TearDown() override {
        installed.reset();
        mixer.reset();
    }
    std::shared_ptr<rt::MixerAudio> mixer;
    std::unique_ptr<rt::ScopedAudio> installed;
};

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

TEST_F(SoundContentTest, EveryEffectDecodesAtALengthThatFitsItsUse) {
    for (const auto& e : Medias::effects()) {
        SCOPED_TRACE(std::string(e.name));
        std::shared_ptr<rt::Sound> s;
        ASSERT_NO_THROW(s = e.sound->create());
        double ms = s->lengthMs();
        std::string_view file = e.sound->file();
        if (startsWith(file, "env_")) {
            EXPECT_GE(ms, 20000);  // ambience loops
            EXPECT_LE(ms, 40000);
        } else if (startsWith(file, "kasa") || startsWith(file, "TVK")) {
            EXPECT_GE(ms, 2000);  // announcements: chime and line
            EXPECT_LE(ms, 10000);
        } else {
            EXPECT_GE(ms, 50);
            EXPECT_LE(ms, 1100);
        }
    }
}

TEST_F(SoundContentTest, EveryMusicKeyGivesALoopOfTwentyToFortySeconds) {
    for (const auto& e : Medias::musicKeys()) {
        SCOPED_TRACE(std::string(e.name));
        auto s = Medias::getMusic(e.name);
        ASSERT_NE(s, nullptr);
        if (e.name == "countDown") {
            EXPECT_GE(s->lengthMs(), 5000);  // played once
            EXPECT_LE(s->lengthMs(), 15000);
        } else {
            EXPECT_GE(s->lengthMs(), 20000);
            EXPECT_LE(s->lengthMs(), 40000);
        }
    }
}

TEST_F(SoundContentTest, EverySpeakerHasEveryClipOfTheCatalogue) {
    std::vector<std::string> missing;
    for (auto speaker : Voices::SPEAKERS)
        for (auto key : Voices::clipKeys()) {
            std::string name = std::string(speaker) + std::string(key);
            if (!std::filesystem::is_regular_file(Voices::path(name))) missing.push_back(name);
        }
    EXPECT_TRUE(missing.empty()) << missing.size() << " clips missing, the first " << missing.front();

    // One line per speaker decodes, at a length a spoken line takes; the six
    // voices speak at speeds of their own.
    std::set<long> lengths;
    for (auto speaker : Voices::SPEAKERS) {
        std::string name = std::string(speaker) + "E01_A01";
        SCOPED_TRACE(name);
        std::shared_ptr<rt::Sound> s;
        ASSERT_NO_THROW(s = Voices::getSound(name));
        EXPECT_GE(s->lengthMs(), 1000);
        EXPECT_LE(s->lengthMs(), 15000);
        lengths.insert(std::lround(s->lengthMs() / 10));
    }
    EXPECT_EQ(lengths.size(), Voices::SPEAKERS.size());
}
