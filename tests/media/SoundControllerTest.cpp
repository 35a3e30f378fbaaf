/*
 * Drives the sound channels and single sounds against a fake audio back end on a hand-moved clock,
 * so every end, loop and fade falls on an exact millisecond. A test starts sounds by registered
 * name through a channel or builds one directly, attaches an event log, moves the clock, and then
 * compares the logged events, the start offsets the fake recorded and the volume of its playback.
 * A log hears only what happens after it is attached, so sounds started first show no playing
 * event for that start. Channels and registrations are shared through static calls, which is why
 * the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "SoundFixture.hpp"
#include "media/sound/SoundController.hpp"
#include "runtime/tween/Tween.hpp"

using namespace korvelo;
using korvelo::testing::EventLog;

namespace {

constexpr SoundClass kBlip{"sounds", "test_blip.ogg"};    // 1 s
constexpr SoundClass kSong{"sounds", "test_song.ogg"};    // 8 s
// Has a length in the fake but no registered name, so tests reach it through create() and not
// through fx() or play() by name.
constexpr SoundClass kShort{"sounds", "test_short.ogg"};  // 300 ms

// The base fixture installs the fake and resets the controller before this body runs, so the two
// names are registered on an empty registry and against the fake.
struct SoundControllerTest : korvelo::testing::SoundFixture {
    SoundControllerTest() {
        fake->define(kBlip.path(), 1000);
        fake->define(kSong.path(), 8000);
        fake->define(kShort.path(), 300);
        SoundController::registerFX("Blip", kBlip);
        SoundController::registerFX("Song", kSong);
    }
};

}  // namespace

// A count of n from 0 up gives n + 1 plays. The first lasts 8000 minus the start offset and each
// replay the full 8000, so a start at 1500 with one replay ends after 6500 + 8000 = 14500 ms.
TEST_F(SoundControllerTest, LoopCountsDecideHowOftenAndFromWhereASoundReplays) {
    struct Case {
        double start;
        int loop;
        std::vector<double> starts;
        double endsAfter;
    };
    const std::vector<Case> cases{
        {0, 0, {0}, 8000},
        {0, 2, {0, 0, 0}, 24000},
        {1500, 1, {1500, 0}, 14500},  // replays start at 0, not at the first start
        {0, -4, {0}, 8000},           // negative counts other than -1 play once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("loop " + std::to_string(c.loop) + " from " + std::to_string(c.start));
        // The cases share the channel name "t", so starts left from the case before would be
        // counted again.
        fake->clearStarts();
        auto sound = std::make_shared<AdvencedSound>(SoundController::registeredFX("Song"), 1.0, "t");
        EventLog log(sound);
        sound->play(c.start, c.loop);
        // Stops one millisecond short of the expected end; the single millisecond further down
        // then has to bring the completion, which pins the end exactly.
        time.advance(c.endsAfter - 1, 250);
        EXPECT_EQ(log[AdvencedSound::COMPLETED], 0);
        EXPECT_TRUE(sound->isPlaying());
        time.advance(1);
        EXPECT_EQ(log[AdvencedSound::COMPLETED], 1);
        EXPECT_FALSE(sound->isPlaying());
        EXPECT_EQ(startsOn("t"), c.starts);
        EXPECT_EQ(log[AdvencedSound::PLAYING], 1);  // replays are silent
        EXPECT_DOUBLE_EQ(sound->position(), 0);
        EXPECT_TRUE(traces.contains("completed"));
    }
}

// An effect that takes over the channel disposes the running one without any event, while a
// channel's own play() raises STOPPED on the sound it replaces.
TEST_F(SoundControllerTest, EffectsLoopOnTheirChannelAndANewEffectCutsTheOldWithoutStopped) {
    SoundController::fx("Blip", 2);
    // Three plays of 1000 ms are over at 3000; the remaining 2000 ms would show a fourth start if
    // the count were off by one.
    time.advance(5000, 100);
    EXPECT_EQ(startsOn("fx"), (std::vector<double>{0, 0, 0}));

    fake->clearStarts();
    SoundController::fx("Blip", -1);
    auto endless = SoundController::getInstance("fx")->current();
    EventLog log(endless);
    // Starts fall at 0, 1000 and so on up to 10000, which makes 11; the odd 500 ms keeps the check
    // away from a loop boundary.
    time.advance(10500, 100);
    EXPECT_EQ(startsOn("fx").size(), 11u);
    EXPECT_TRUE(endless->isPlaying());

    SoundController::fx("Song");
    EXPECT_EQ(log[AdvencedSound::STOPPED], 0);
    EXPECT_EQ(log[AdvencedSound::COMPLETED], 0);
    EXPECT_TRUE(endless->isDisposed());
    EXPECT_EQ(fake->playing("fx")->sound()->name(), kSong.path());
}

TEST_F(SoundControllerTest, PlayStopsThePreviousSoundUnlessToldNotTo) {
    auto channel = SoundController::getInstance("musics");
    auto first = channel->play("Song");
    EventLog log(first);
    auto second = channel->play("Blip");
    EXPECT_EQ(log[AdvencedSound::STOPPED], 1);
    EXPECT_TRUE(first->isDisposed());
    EXPECT_EQ(channel->current(), second);
    EXPECT_TRUE(traces.contains("play sound Blip"));

    // An unregistered effect name plays nothing and leaves the channel alone.
    SoundController::fx("ZoomChange", 0, "musics");
    EXPECT_EQ(channel->current(), second);
    EXPECT_TRUE(second->isPlaying());
}

TEST_F(SoundControllerTest, PauseAtThreeSecondsAndResumeGoesOnFromThere) {
    auto sound = SoundController::getInstance("voices")->play("Song");
    EventLog log(sound);
    time.advance(3000, 100);
    sound->pause();
    EXPECT_TRUE(sound->isPaused());
    EXPECT_DOUBLE_EQ(sound->position(), 3000);
    // A paused sound has no running playback whose level could be read, so the result is empty and
    // not a zero volume.
    EXPECT_EQ(sound->soundTransform(), std::nullopt);
    // Far longer than the 5000 ms still to play, so a pause that let the sample run on would
    // complete here.
    time.advance(20000, 500);
    EXPECT_DOUBLE_EQ(sound->position(), 3000);
    EXPECT_EQ(log[AdvencedSound::COMPLETED], 0);

    sound->toggle();  // resumes
    // Resuming begins a new playback at the stored offset, which is why the fake records a second
    // start.
    EXPECT_EQ(startsOn("voices"), (std::vector<double>{0, 3000}));
    EXPECT_EQ(log[AdvencedSound::PAUSED], 1);
    EXPECT_EQ(log[AdvencedSound::PLAYING], 1);  // the log joined after play()
    time.advance(4999, 100);
    EXPECT_DOUBLE_EQ(sound->position(), 7999);
    time.advance(1);
    EXPECT_EQ(log[AdvencedSound::COMPLETED], 1);

    // A finished sound neither pauses nor resumes.
    sound->toggle();
    sound->pause();
    EXPECT_EQ(log[AdvencedSound::PAUSED], 1);
    EXPECT_EQ(log[AdvencedSound::PLAYING], 1);
}

// A running sound is held between 0 and 500 ms before its end: 10000 on the 8000 ms sample becomes
// 7500. For the 300 ms sample that upper bound would be -200, so 0 wins and a seek to 250 restarts
// from the top. An idle sound keeps the raw value, since nothing is restarted.
TEST_F(SoundControllerTest, SeekClampsARunningSoundAndOnlyStoresOnAnIdleOne) {
    struct Case {
        const char* what;
        const SoundClass* sample;
        bool running;
        double to;
        double expected;  // the restart offset, or the stored position when idle
    };
    const std::vector<Case> cases{
        {"inside", &kSong, true, 3000, 3000},
        {"past the end", &kSong, true, 10000, 7500},
        {"before the start", &kSong, true, -200, 0},
        {"short sample", &kShort, true, 250, 0},
        {"idle", &kSong, false, 10000, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake->clearStarts();
        auto sound = std::make_shared<AdvencedSound>(c.sample->create(), 1.0, "seek");
        EventLog log(sound);
        if (c.running) sound->play(0, 0);
        sound->seek(c.to);
        EXPECT_DOUBLE_EQ(sound->position(), c.expected);
        if (c.running) {
            EXPECT_EQ(startsOn("seek"), (std::vector<double>{0, c.expected}));
            EXPECT_TRUE(sound->isPlaying());
            EXPECT_EQ(log[AdvencedSound::PLAYING], 1);  // the restart is silent
        } else {
            EXPECT_TRUE(startsOn("seek").empty());
            EXPECT_FALSE(sound->isPlaying());
        }
    }
}

TEST_F(SoundControllerTest, StopOnAnIdleSoundStillRaisesStoppedAndToggleDoesNothing) {
    auto sound = std::make_shared<AdvencedSound>(kBlip.create());
    EventLog log(sound);
    sound->stop();
    EXPECT_EQ(log[AdvencedSound::STOPPED], 1);
    // The sound is neither playing nor paused, so toggle has nothing to pause and nothing to
    // resume; it does not act as a first play().
    sound->toggle();
    EXPECT_EQ(log[AdvencedSound::PLAYING], 0);
    EXPECT_TRUE(fake->starts().empty());

    // Stopped at 500 of 1000 ms, the sound would have completed 500 ms later; the long advance
    // below shows that stop() cancelled that ending.
    sound->play(400, 0);
    time.advance(100);
    sound->stop();
    EXPECT_EQ(log[AdvencedSound::STOPPED], 2);
    EXPECT_DOUBLE_EQ(sound->position(), 0);
    time.advance(5000, 100);
    EXPECT_EQ(log[AdvencedSound::COMPLETED], 0);
}

TEST_F(SoundControllerTest, VolumeTimesMasterReachesTheCurrentSoundAtOnce) {
    auto channel = SoundController::getInstance("musics");
    channel->setVolume(0.55);
    auto sound = channel->play("Song", -1);
    EXPECT_DOUBLE_EQ(fake->playing("musics")->volume(), 0.55);

    // Every value a fade writes takes effect at once.
    for (double m : {0.9, 0.5}) {
        channel->setMaster(m);
        // The level is the product of both factors: 0.55 × 0.9 = 0.495, then 0.55 × 0.5 = 0.275.
        EXPECT_DOUBLE_EQ(*sound->soundTransform(), 0.55 * m);
        EXPECT_DOUBLE_EQ(fake->playing("musics")->volume(), 0.55 * m);
    }
    // Mute works by writing master, 0 for on and 1 for off, so switching it off discards a ducked
    // value instead of restoring it.
    channel->setMute(false);  // after a ducking to 0.5
    EXPECT_DOUBLE_EQ(channel->master(), 1);
    channel->setMute(true);
    EXPECT_DOUBLE_EQ(channel->master(), 0);
    EXPECT_DOUBLE_EQ(fake->playing("musics")->volume(), 0);

    // The next sound starts at the channel's level.
    channel->setMute(false);
    channel->play("Blip");
    EXPECT_DOUBLE_EQ(fake->playing("musics")->volume(), 0.55);

    // The mixer's own volume sits below every channel.
    rt::audio().setMasterVolume(0);
    // The playback's own figure stays at 0.55 because the mixer's volume is kept apart and not
    // multiplied into it.
    EXPECT_DOUBLE_EQ(fake->playing("musics")->volume(), 0.55);
    EXPECT_DOUBLE_EQ(rt::audio().masterVolume(), 0);
}

TEST_F(SoundControllerTest, TheEffectsLevelReachesEffectsFiredByName) {
    // Set before any effect is fired, so the level has to be held by the channels and picked up by
    // sounds started later.
    applyEffectsLevel(0.3);
    SoundController::fx("Blip");
    EXPECT_DOUBLE_EQ(fake->playing("fx")->volume(), 0.3);
    SoundController::fx("Song", -1, "environmentFX");
    EXPECT_DOUBLE_EQ(fake->playing("environmentFX")->volume(), 0.3);
    for (const char* name : {"fx1", "fx2", "anounce"})
        EXPECT_DOUBLE_EQ(SoundController::getInstance(name)->volume(), 0.3) << name;
    EXPECT_DOUBLE_EQ(SoundController::getInstance("musics")->volume(), 1);
    EXPECT_DOUBLE_EQ(SoundController::getInstance("voices")->volume(), 1);
}

// The previous sound is stopped and disposed before the new sample is checked, so a failed play()
// leaves the channel silent but still pointing at the disposed sound.
TEST_F(SoundControllerTest, PlayingNothingReleasesThePreviousSoundWhichStaysInert) {
    auto channel = SoundController::getInstance("musics");
    auto previous = channel->play("Song");
    EventLog log(previous);
    try {
        channel->play("NoSuchEffect");
        FAIL() << "expected an invalid argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "sample should be  class or instance of Sound ");
    }
    EXPECT_EQ(log[AdvencedSound::STOPPED], 1);
    EXPECT_EQ(channel->current(), previous);
    EXPECT_TRUE(previous->isDisposed());
    EXPECT_EQ(previous->sound(), nullptr);

    fake->clearStarts();
    // The channel's current sound is the disposed one, so a volume change still reaches it and
    // must do nothing there.
    channel->setVolume(0.2);
    previous->resume();
    previous->play();
    previous->seek(100);
    previous->stop();
    previous->setSoundTransform(0.7);
    EXPECT_TRUE(fake->starts().empty());
    EXPECT_EQ(fake->playing("musics"), nullptr);
    EXPECT_EQ(log[AdvencedSound::STOPPED], 1);
    EXPECT_EQ(log[AdvencedSound::PLAYING], 0);

    EXPECT_THROW(channel->play(std::shared_ptr<rt::Sound>{}), std::invalid_argument);
    EXPECT_THROW(AdvencedSound(nullptr), std::invalid_argument);
}

TEST_F(SoundControllerTest, ChannelsAreMadeOnlyThroughGetInstance) {
    auto a = SoundController::getInstance("musics");
    EXPECT_EQ(SoundController::getInstance("musics"), a);
    EXPECT_NE(SoundController::getInstance("voices"), a);
    EXPECT_EQ(a->channelName(), "musics");
    EXPECT_EQ(a->current(), nullptr);
    try {
        SoundController direct("musics");
        FAIL() << "expected a refusal";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Singleton class use getInstance() method");
    }
}

TEST_F(SoundControllerTest, ARegisteredEffectIsCreatedOnceAndShared) {
    // Read after the fixture registered the names, so the sample already exists and five plays
    // must add no decode.
    int decodes = fake->decodes();
    // Five different channels, because effects on a single channel would cut one another and leave
    // no two sounds to compare.
    for (int i = 0; i < 5; ++i) SoundController::fx("Blip", 0, "fx" + std::to_string(i));
    EXPECT_EQ(fake->decodes(), decodes);
    EXPECT_EQ(SoundController::getInstance("fx0")->current()->sound(),
              SoundController::getInstance("fx4")->current()->sound());

    // A later registration of a name replaces the earlier one.
    SoundController::registerFX("Blip", kSong);
    EXPECT_EQ(SoundController::registeredFX("Blip")->name(), kSong.path());
}

TEST_F(SoundControllerTest, TweeningMasterFadesTheCurrentSoundStepByStep) {
    // The tween engine is a shared instance that the fixture does not reset, so the test clears it
    // here and again at its end to keep tweens from leaking between tests.
    rt::TweenEngine::instance().reset();
    auto music = SoundController::getInstance("musics");
    music->setVolume(0.55);
    music->play("Song", -1);
    // The ducking while a customer's request runs: to 0.5 over 2 s, linear.
    rt::Tween::to(music, 2, {{"master", 0.5}}, {.ease = rt::Ease::linear()});
    // Sets the clock to an absolute time and runs one engine update, so every sampled value
    // belongs to a known moment.
    auto at = [&](double ms) {
        time.clock().set(ms);
        rt::TweenEngine::instance().update();
    };
    at(0);
    at(1000);
    // Halfway from 1 to 0.5 on a linear ease.
    EXPECT_NEAR(music->master(), 0.75, 1e-9);
    EXPECT_NEAR(fake->playing("musics")->volume(), 0.55 * 0.75, 1e-9);
    at(2000);
    EXPECT_DOUBLE_EQ(music->master(), 0.5);
    EXPECT_DOUBLE_EQ(fake->playing("musics")->volume(), 0.55 * 0.5);

    // Back to 1 from wherever it stands, replacing the tween before.
    rt::Tween::to(music, 2, {{"master", 1}}, {.ease = rt::Ease::linear()});
    // The clock has not moved, so this update starts the second tween at 2000 with master at 0.5;
    // at 3000 it is halfway to 1, again 0.75.
    at(2000);
    at(3000);
    EXPECT_NEAR(music->master(), 0.75, 1e-9);
    at(4000);
    EXPECT_DOUBLE_EQ(fake->playing("musics")->volume(), 0.55);
    rt::TweenEngine::instance().reset();
}
