// The SDL_mixer back end against a real (under CTest: the dummy) audio
// device. These tests take real time, a few hundred milliseconds each.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/audio/MixerAudio.hpp"
#include "support/MixerDevice.hpp"
#include "support/Wav.hpp"

using namespace rt;
using testing_support::writeWav;

namespace {

// Opens the device before each test and closes it afterwards, so no playback carries over. Tests
// wait through runFramesUntil, because end notices are handed out by the frame loop and would not
// arrive while the test merely slept.
struct MixerAudioTest : ::testing::Test {
    testing_support::MixerDevice device;
    void SetUp() override { device.open(); }
    void TearDown() override { device.close(); }
    // Runs frames until `done` or `ms` of wall time passed.
    template <class F>
    static void runFramesUntil(F done, double ms) {
        // A deadline in wall time lets a notice that never comes fail the test instead of hanging
        // it.
        double until = now() + ms;
        while (!done() && now() < until) {
            FrameLoop::instance().step();
            // Gives up the processor between frames rather than spinning while the sound plays.
            SDL_Delay(2);
        }
    }
};

}  // namespace

TEST_F(MixerAudioTest, TheEndNoticeArrivesOnTheMainThroughTheFrameLoop) {
    auto path = writeWav("korvelo-mixer-end.wav", 120);
    auto s = loadSound(path.string());
    EXPECT_NEAR(s->lengthMs(), 120, 1);

    const auto mainThread = std::this_thread::get_id();
    // Records the thread of each notice, so the one list proves both how many came and where they
    // ran.
    std::vector<std::thread::id> notices;
    auto ch = s->play(0, 0.5, "fx");
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { notices.push_back(std::this_thread::get_id()); });

    runFramesUntil([&] { return !notices.empty(); }, 3000);
    ASSERT_EQ(notices.size(), 1u) << "no end notice within 3 s";
    EXPECT_EQ(notices[0], mainThread);
    EXPECT_FALSE(ch->isPlaying());
    EXPECT_DOUBLE_EQ(ch->position(), s->lengthMs());

    // Nothing more arrives afterwards.
    runFramesUntil([] { return false; }, 100);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(MixerAudioTest, StoppedAndCutPlaybacksRaiseNoNotice) {
    auto path = writeWav("korvelo-mixer-stop.wav", 150);
    auto s = loadSound(path.string());
    int ends = 0;
    auto count = [&](Event&) { ++ends; };

    auto stopped = s->play(0, 1, "voices");
    stopped->addEventListener(SoundChannel::SOUND_COMPLETE, count);
    auto cut = s->play(0, 1, "musics");
    cut->addEventListener(SoundChannel::SOUND_COMPLETE, count);
    // Runs a frame with both sounds under way before one is stopped and the other replaced.
    FrameLoop::instance().step();
    stopped->stop();
    auto replacing = s->play(0, 1, "musics");  // cuts `cut`
    EXPECT_FALSE(cut->isPlaying());

    int replacingEnds = 0;
    replacing->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++replacingEnds; });
    // All three playbacks last 150 ms and the replacement started last, so by its end the notices
    // of the other two would have been due as well.
    runFramesUntil([&] { return replacingEnds > 0; }, 3000);
    EXPECT_EQ(replacingEnds, 1);
    EXPECT_EQ(ends, 0);
}

TEST_F(MixerAudioTest, APausedPlaybackHoldsItsPositionAndEndsLater) {
    auto path = writeWav("korvelo-mixer-pause.wav", 200);
    auto s = loadSound(path.string());
    bool ended = false;
    // Starts at 100 of 200 ms, leaving 100 ms to play.
    auto ch = s->play(100, 1, "fx");
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ended = true; });
    ch->pause();
    // Read after the pause rather than assumed to be 100, since a real device may have played a
    // little already.
    double held = ch->position();
    runFramesUntil([] { return false; }, 300);  // longer than what was left
    EXPECT_FALSE(ended);
    EXPECT_DOUBLE_EQ(ch->position(), held);
    ch->resume();
    runFramesUntil([&] { return ended; }, 3000);
    EXPECT_TRUE(ended);
}

TEST_F(MixerAudioTest, MasterVolumeAndUndecodableFiles) {
    device.mixer->setMasterVolume(0);
    EXPECT_DOUBLE_EQ(device.mixer->masterVolume(), 0);
    device.mixer->setMasterVolume(1);
    EXPECT_DOUBLE_EQ(device.mixer->masterVolume(), 1);

    auto bogus = std::filesystem::temp_directory_path() / "korvelo-not-a-sound.ogg";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load. The .ogg name must not be enough to pass.
    std::ofstream(bogus) << "not a sound";
    EXPECT_THROW(loadSound(bogus.string()), std::runtime_error);
    EXPECT_THROW(loadSound("/no/such/file.ogg"), std::runtime_error);
    EXPECT_NE(MixerAudio::decoders().find("OGG"), std::string::npos) << MixerAudio::decoders();
}

TEST_F(MixerAudioTest, AFileIsDecodedWhenFirstNeededAndOneThatNoLongerDecodesPlaysAsSilence) {
    // Loading checks the file; decoding waits for the first length or
    // playback, so what it decodes is the file as it is then.
    auto longer = writeWav("korvelo-mixer-lazy.wav", 80);
    auto s = loadSound(longer.string());
    // Same path, twice the length. Reading 160 next shows that the load above had not decoded the
    // first version.
    writeWav("korvelo-mixer-lazy.wav", 160);
    EXPECT_NEAR(s->lengthMs(), 160, 1);
    EXPECT_NEAR(loadSound(longer.string())->lengthMs(), 160, 1) << "samples of one file share its data";

    auto broken = writeWav("korvelo-mixer-broken.wav", 100);
    auto gone = loadSound(broken.string());
    // The file passed the check at load and breaks only now, before anything has asked for its
    // data.
    std::ofstream(broken, std::ios::trunc) << "not a sound any more";
    TraceCapture traces;
    // The first need for the data meets the broken file. The result is a length of 0 and one trace
    // line, not an exception.
    EXPECT_DOUBLE_EQ(gone->lengthMs(), 0);
    ASSERT_EQ(traces.lines().size(), 1u);
    EXPECT_NE(traces.lines()[0].find("audio: cannot decode " + broken.string()), std::string::npos) << traces.lines()[0];
    bool ended = false;
    // A silent playback must still raise its end notice, or code waiting for the sound would wait
    // forever.
    auto ch = gone->play(0, 1, "fx");
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ended = true; });
    runFramesUntil([&] { return ended; }, 1000);
    EXPECT_TRUE(ended);
    EXPECT_EQ(traces.lines().size(), 1u) << "the failure is traced once";
}

TEST_F(MixerAudioTest, APreparedSampleIsDecodedThenAndPlaysWhatItWasThen) {
    auto file = writeWav("korvelo-mixer-prepared.wav", 80);
    auto s = loadSound(file.string());
    s->prepare();
    // Changed after the decoding, so unlike in the test before, the new length of 160 must not
    // show.
    writeWav("korvelo-mixer-prepared.wav", 160);
    EXPECT_NEAR(s->lengthMs(), 80, 1) << "decoded when prepared, not when first asked";
}

TEST_F(MixerAudioTest, BytesInMemoryDecodeAsTheirFileWouldAndOthersThrow) {
    auto bytes = testing_support::wavBytes(120);
    auto s = decodeSound(bytes, "sounds/in-memory.mp3");  // the content tells the format, not the name
    EXPECT_NEAR(s->lengthMs(), 120, 1);
    EXPECT_EQ(s->name(), "sounds/in-memory.mp3");
    // Emptied while the sample lives, and the length is asked again to show that it does not
    // depend on the caller's buffer.
    bytes.clear();  // the sample keeps no reference to the bytes
    EXPECT_NEAR(s->lengthMs(), 120, 1);

    const std::string text = "not a sound";
    EXPECT_THROW(decodeSound(std::vector<std::uint8_t>(text.begin(), text.end()), "x.mp3"), std::runtime_error);
    EXPECT_THROW(decodeSound({}, "x.mp3"), std::runtime_error);
}

TEST_F(MixerAudioTest, ALoopingPlaybackEndsOnlyAfterItsLastPass) {
    auto s = decodeSound(testing_support::wavBytes(100), "loop");
    bool ended = false;
    // Each pass runs from 40 to 100 ms of the sample, 180 ms in total.
    auto ch = s->play(40, 1, "fx", 3);  // three passes of 60 ms
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ended = true; });
    const Uint32 started = SDL_GetTicks();
    runFramesUntil([&] { return ended; }, 3000);
    ASSERT_TRUE(ended);
    // Thirty milliseconds of slack under the expected 180 allow for timing on a real device, while
    // an end after two passes, at about 120 ms, would still fail.
    EXPECT_GE(SDL_GetTicks() - started, 150u) << "ended before three passes of 60 ms";
}
