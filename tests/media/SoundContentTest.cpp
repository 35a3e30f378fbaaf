// The sounds of the content folder, decoded by the SDL_mixer back end.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "media/sound/Medias.hpp"
#include "media/sound/Voices.hpp"
#include "media/sound/SoundClass.hpp"
#include "support/MixerDevice.hpp"

using namespace korvelo;

namespace {

struct SoundContentTest : ::testing::Test {
    testing_support::MixerDevice device;
    void SetUp() override {
        SoundClass::setRoot(KORVELO_CONTENT_DIR);
        device.open();
    }
    void TearDown() override { device.close(); }
};

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

/// A piece decoded by the mixer into the device's 16-bit frames, one
/// vector of samples per channel.
std::vector<std::vector<double>> decodeChannels(const std::string& path) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    EXPECT_EQ(format, AUDIO_S16SYS);
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        ADD_FAILURE() << path << ": " << Mix_GetError();
        return {};
    }
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    const std::size_t frames = chunk->alen / sizeof(std::int16_t) / static_cast<std::size_t>(channels);
    std::vector<std::vector<double>> out(static_cast<std::size_t>(channels), std::vector<double>(frames));
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < out.size(); ++c) out[c][f] = samples[f * out.size() + c];
    Mix_FreeChunk(chunk);
    return out;
}

double rms(const std::vector<double>& v, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += v[i] * v[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

/// The `q` quantile of the sample-to-sample steps (counted, as steps of
/// 16-bit samples are whole numbers below 65536).
double stepQuantile(const std::vector<double>& v, double q) {
    std::vector<std::size_t> counts(65536);
    for (std::size_t i = 0; i + 1 < v.size(); ++i) ++counts[static_cast<std::size_t>(std::abs(v[i + 1] - v[i]))];
    const auto wanted = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::size_t seen = 0;
    for (std::size_t step = 0; step < counts.size(); ++step)
        if ((seen += counts[step]) > wanted) return static_cast<double>(step);
    return 65535;
}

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

// A looping piece runs from its end into its start: the last 100 ms are as
// loud as the first (within a factor 1.5, where a piece that fades out
// before its loop point dips five times and more), and the step from the
// last sample to the first is one the music makes anyway, not a click.
TEST_F(SoundContentTest, EveryLoopingPieceRunsFromItsEndIntoItsStart) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    const auto window = static_cast<std::size_t>(rate / 10);
    for (const auto& e : Medias::musicKeys()) {
        if (e.name == "countDown") continue;  // played once
        SCOPED_TRACE(std::string(e.name));
        const auto pcm = decodeChannels(e.sound->path());
        ASSERT_FALSE(pcm.empty());
        double first = 0, last = 0;
        for (const auto& ch : pcm) {
            ASSERT_GT(ch.size(), 2 * window);
            first += rms(ch, 0, window);
            last += rms(ch, ch.size() - window, ch.size());
        }
        EXPECT_LT(first / last, 1.5) << "the last 100 ms are quieter than the first";
        EXPECT_LT(last / first, 1.5) << "the first 100 ms are quieter than the last";
        for (std::size_t c = 0; c < pcm.size(); ++c) {
            const auto& ch = pcm[c];
            EXPECT_LE(std::abs(ch.front() - ch.back()), stepQuantile(ch, 0.99))
                << "channel " << c << " jumps from " << ch.back() << " to " << ch.front() << " at the loop point";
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
