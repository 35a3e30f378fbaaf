/*
 * Checks the fake audio back end, whose playbacks advance with a manual clock instead of a device.
 * The fixture installs the fake, so loadSound and decodeSound reach it just as direct calls on it
 * do. A test makes a sample, plays it, counts its end notices and moves the clock to exact
 * milliseconds around the expected end. End notices come from timer runs, so none can arrive until
 * the clock advances or the due timers are run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/Time.hpp"
#include "runtime/audio/FakeAudio.hpp"

using namespace rt;

namespace {

struct FakeAudioTest : ::testing::Test {
    // Members are destroyed in reverse order, so the installation ends before the fake and the
    // clock go.
    ManualTime time;
    std::shared_ptr<FakeAudio> fake = std::make_shared<FakeAudio>();
    ScopedAudio installed{fake};

    // Counts the end notices of a playback.
    static std::shared_ptr<int> countEnds(const std::shared_ptr<SoundChannel>& ch) {
        // Shared with the listener, so the counter stays valid however long the channel keeps it.
        auto ends = std::make_shared<int>(0);
        ch->addEventListener(SoundChannel::SOUND_COMPLETE, [ends](Event&) { ++*ends; });
        return ends;
    }
};

}  // namespace

TEST_F(FakeAudioTest, PositionFollowsTheClockAndHoldsWhilePaused) {
    auto s = fake->make("tone", 5000);
    auto ch = s->play(1000, 0.5, "music");
    auto ends = countEnds(ch);
    // From 1000, 1500 ms of playing reach 2500. The other 2500 ms are played after the pause, as
    // 2499 and then 1.
    time.advance(1500);
    EXPECT_DOUBLE_EQ(ch->position(), 2500);

    ch->pause();
    time.advance(10000);  // a long pause neither moves the position nor ends it
    EXPECT_DOUBLE_EQ(ch->position(), 2500);
    EXPECT_TRUE(ch->isPaused());
    EXPECT_EQ(*ends, 0);

    ch->resume();
    time.advance(2499);
    EXPECT_DOUBLE_EQ(ch->position(), 4999);
    EXPECT_EQ(*ends, 0);
    time.advance(1);
    EXPECT_EQ(*ends, 1);
    EXPECT_FALSE(ch->isPlaying());
    EXPECT_DOUBLE_EQ(ch->position(), 5000);
    time.advance(10000);
    EXPECT_EQ(*ends, 1);
}

TEST_F(FakeAudioTest, StoppedPlaybacksRaiseNothingAndKeepTheirPosition) {
    auto s = fake->make("tone", 1000);
    auto ch = s->play();
    auto ends = countEnds(ch);
    time.advance(400);
    ch->stop();
    time.advance(5000);
    EXPECT_EQ(*ends, 0);
    EXPECT_DOUBLE_EQ(ch->position(), 400);
    EXPECT_EQ(fake->playing(""), nullptr);
}

TEST_F(FakeAudioTest, StartAtOrPastTheEndCompletesOnTheNextTimerRunNotInsidePlay) {
    auto s = fake->make("blip", 300);
    auto ch = s->play(900, 1, "fx");
    EXPECT_DOUBLE_EQ(ch->position(), 300);  // clamped to the length
    auto ends = countEnds(ch);
    EXPECT_EQ(*ends, 0);
    // Runs what is due without moving the clock. The delay gives a caller time to add its listener
    // after play returns.
    runDueTimers();
    EXPECT_EQ(*ends, 1);
}

TEST_F(FakeAudioTest, OneChannelNamePlaysOneSoundAtATime) {
    auto a = fake->make("a", 1000);
    auto b = fake->make("b", 1000);
    auto first = a->play(0, 1, "voices");
    auto firstEnds = countEnds(first);
    auto other = b->play(0, 1, "musics");
    auto second = b->play(0, 1, "voices");  // cuts the first, silently
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(other->isPlaying());
    EXPECT_EQ(fake->playing("voices"), second);

    // Sounds without a channel name never cut each other.
    auto x = a->play();
    auto y = a->play();
    EXPECT_TRUE(x->isPlaying());
    EXPECT_TRUE(y->isPlaying());

    // Long past the 1000 ms at which the first sound would have ended, so a late notice would
    // show.
    time.advance(2000);
    EXPECT_EQ(*firstEnds, 0);
}

TEST_F(FakeAudioTest, VolumesAreClampedAndTheMasterIsSeparate) {
    auto s = fake->make("tone", 1000);
    auto ch = s->play(0, 1.7, "fx");
    EXPECT_DOUBLE_EQ(ch->volume(), 1);
    ch->setVolume(-0.2);
    EXPECT_DOUBLE_EQ(ch->volume(), 0);
    fake->setMasterVolume(0);
    EXPECT_DOUBLE_EQ(fake->masterVolume(), 0);
    // The channel takes and reports its own volume even while the master is at 0.
    ch->setVolume(0.4);
    EXPECT_DOUBLE_EQ(ch->volume(), 0.4);
}

TEST_F(FakeAudioTest, FilesDecodeOnceWhileAnySampleOfThemLives) {
    fake->define("sounds/a.ogg", 250);
    auto one = loadSound("sounds/a.ogg");
    auto two = loadSound("sounds/a.ogg");
    EXPECT_NE(one, two);  // distinct samples over the same data
    EXPECT_DOUBLE_EQ(two->lengthMs(), 250);
    EXPECT_EQ(fake->decodes(), 1);
    // Both samples must go before the decoded data does; the next load then has to decode again.
    one.reset();
    two.reset();
    loadSound("sounds/a.ogg");
    EXPECT_EQ(fake->decodes(), 2);

    EXPECT_THROW(loadSound("no/such/file.ogg"), std::runtime_error);
}

TEST_F(FakeAudioTest, LoopsReplayThePartFromTheStartOffsetAndEndAfterTheLastPass) {
    struct Case {
        double startMs;
        int loops;
        int passes;
    };
    // A 1000 ms sample started at 400: each pass plays 600 ms.
    for (const Case& c : {Case{400, 0, 1}, Case{400, 1, 1}, Case{400, -3, 1}, Case{400, 3, 3}}) {
        SCOPED_TRACE(c.loops);
        auto s = fake->make("loop", 1000);
        auto ch = s->play(c.startMs, 1, "fx", c.loops);
        auto ends = countEnds(ch);
        EXPECT_EQ(ch->passes(), c.passes);
        EXPECT_EQ(fake->starts().back().passes, c.passes);

        time.advance(500);
        EXPECT_DOUBLE_EQ(ch->position(), 900);
        if (c.passes > 1) {
            // 700 ms played are one pass of 600 and 100 more, so the position is 400 + 100.
            time.advance(200);  // 100 ms into the second pass, back from 400
            EXPECT_DOUBLE_EQ(ch->position(), 500);
            ch->pause();
            time.advance(5000);
            EXPECT_DOUBLE_EQ(ch->position(), 500);
            ch->resume();
            // Three passes last 1800 ms. With 700 played, 1099 more stop one millisecond before
            // the end.
            time.advance(600 * c.passes - 700 - 1);
            EXPECT_EQ(*ends, 0);
            EXPECT_TRUE(ch->isPlaying());
            time.advance(1);
        } else {
            time.advance(100);
        }
        EXPECT_EQ(*ends, 1);
        // After the last pass the position rests at the sample's end and does not jump back to
        // 400.
        EXPECT_DOUBLE_EQ(ch->position(), 1000);
        time.advance(5000);
        EXPECT_EQ(*ends, 1);
    }
}

TEST_F(FakeAudioTest, BytesDecodeToTheLengthDefinedForTheirName) {
    fake->define("sounds/a.mp3", 420);
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_DOUBLE_EQ(decodeSound(bytes, "sounds/a.mp3")->lengthMs(), 420);
    // A name with no defined length gets 1000 ms in the fake.
    EXPECT_DOUBLE_EQ(decodeSound(bytes, "elsewhere")->lengthMs(), 1000);
    EXPECT_EQ(decodeSound(bytes, "elsewhere")->name(), "elsewhere");
    // Empty input is refused even though the name has a length defined.
    EXPECT_THROW(decodeSound({}, "sounds/a.mp3"), std::runtime_error);
}
