// The settings pop-up: what it shows of the game's parameters and the user
// record, that an untouched opening writes and sends nothing, that one
// slider writes all three levels, the mute switch, and the sharing switch
// sending 1 then 0 to the local gateway.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/utils/GameParams.hpp"
#include "media/sound/SoundController.hpp"
#include "online/AMFEvent.hpp"
#include "runtime/audio/Audio.hpp"
#include "screens/MenuFixture.hpp"
#include "screens/views/gui/modals/ModalSettings.hpp"

using namespace korvelo;
using korvelo::app::GameParams;
using korvelo::online::AMFEvent;
using korvelo::online::AMFServices;
using korvelo::screens::ModalSettings;
using screenstest::MenuPopUps;

namespace {

class Settings : public MenuPopUps {
protected:
    std::shared_ptr<ModalSettings> openSettings() {
        auto p = openMenu<ModalSettings>();
        run(400);
        return p;
    }
    /// A tap on a slider's track at a fraction of the knob's travel.
    void tapTrack(const ModalSettings& p, const char* slider, double fraction) {
        auto track = p.child(std::string(slider) + ".mcSliderTrack");
        ASSERT_TRUE(track);
        const double inset = ModalSettings::SLIDER_INSET;
        const double local = inset + fraction * (track->width() - 2 * inset);
        tap(track->localToGlobal({local, track->height() / 2}));
    }
    static double volumeOf(const char* channel) { return SoundController::getInstance(channel)->volume(); }
    /// The sharing choices the gateway stored, by user id.
    [[nodiscard]] rt::Value storedShares() const {
        std::ifstream in(gateway->dataDir() + "/state.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return rt::parseJsonOr(ss.str(), rt::Value::object())["share"];
    }
};

}  // namespace

TEST_F(Settings, ItShowsTheLevelsAndChoicesAsTheyStandAndOpeningAndClosingChangesNothing) {
    startGateway();
    signIn(1);
    user().setShareAchievements(true);
    GameParams::setMusicLevel(0.3);
    GameParams::setVoiceLevel(0.6);
    GameParams::setFxLevel(0.9);
    GameParams::setMute(true);
    // Channels set apart from the levels: a write of the levels would show.
    for (const char* channel : {"musics", "voices", "fx2"}) SoundController::getInstance(channel)->setVolume(0.11);

    auto settings = openSettings();
    EXPECT_DOUBLE_EQ(settings->musicSlider()->value(), 30);
    EXPECT_DOUBLE_EQ(settings->voiceSlider()->value(), 60);
    EXPECT_DOUBLE_EQ(settings->fxSlider()->value(), 90);
    EXPECT_TRUE(settings->muteButton()->selected());
    EXPECT_TRUE(settings->shareButton()->selected());
    auto share = std::dynamic_pointer_cast<rt::MovieClip>(settings->child("mcBtnShare"));
    EXPECT_EQ(share->currentFrame(), ModalSettings::SHARE_SELECTED_FRAME);
    settings->shareButton()->setDisabled(true);
    EXPECT_EQ(share->currentFrame(), ModalSettings::SHARE_DISABLED_FRAME);
    settings->shareButton()->setDisabled(false);

    tap(*settings, "mcBtnBack");
    run(400);
    EXPECT_FALSE(registered(settings));
    EXPECT_DOUBLE_EQ(GameParams::musicLevel(), 0.3);
    EXPECT_DOUBLE_EQ(GameParams::voiceLevel(), 0.6);
    EXPECT_DOUBLE_EQ(GameParams::fxLevel(), 0.9);
    EXPECT_TRUE(GameParams::mute());
    EXPECT_TRUE(user().shareAchievements());
    EXPECT_EQ(pendingCalls(), 0u) << "nothing sent";
    EXPECT_FALSE(AMFServices::newestRequest());
    for (const char* channel : {"musics", "voices", "fx2"}) EXPECT_DOUBLE_EQ(volumeOf(channel), 0.11) << channel;
}

TEST_F(Settings, MovingOneSliderWritesAllThreeLevelsAndTheirChannels) {
    auto settings = openSettings();
    // Channels moved behind the pop-up's back come back to their levels.
    SoundController::getInstance("voices")->setVolume(0.1);
    SoundController::getInstance("anounce")->setVolume(0.1);
    tapTrack(*settings, "mcSliderMusic", 0.3);
    const double music = settings->musicSlider()->value() / 100;
    EXPECT_NEAR(music, 0.3, 0.05) << "the track was tapped";
    EXPECT_DOUBLE_EQ(GameParams::musicLevel(), music);
    EXPECT_DOUBLE_EQ(volumeOf("musics"), music);
    EXPECT_DOUBLE_EQ(volumeOf("voices"), 0.75);
    EXPECT_DOUBLE_EQ(volumeOf("anounce"), 0.55);

    // Each slider in turn: all three levels follow the three sliders.
    for (const auto& [slider, fraction] : {std::pair{"mcSliderVoice", 0.2}, std::pair{"mcSliderFX", 0.9},
                                           std::pair{"mcSliderMusic", 0.0}}) {
        SCOPED_TRACE(slider);
        tapTrack(*settings, slider, fraction);
        EXPECT_DOUBLE_EQ(GameParams::musicLevel(), settings->musicSlider()->value() / 100);
        EXPECT_DOUBLE_EQ(GameParams::voiceLevel(), settings->voiceSlider()->value() / 100);
        EXPECT_DOUBLE_EQ(GameParams::fxLevel(), settings->fxSlider()->value() / 100);
        for (const char* fx : {"environmentFX", "fx1", "fx2", "anounce"})
            EXPECT_DOUBLE_EQ(volumeOf(fx), GameParams::fxLevel()) << fx;
    }
    EXPECT_NEAR(GameParams::voiceLevel(), 0.2, 0.05);
    EXPECT_NEAR(GameParams::fxLevel(), 0.9, 0.05);
    EXPECT_LT(GameParams::musicLevel(), 0.05);
}

TEST_F(Settings, TheMuteSwitchMutesAndRestoresAllSoundFromTheStart) {
    auto settings = openMenu<ModalSettings>();
    run(200);  // still sliding in: the switches answer from set-up on
    ASSERT_LT(settings->y(), 0);
    tap(*settings, "mcBtnMute");
    EXPECT_TRUE(GameParams::mute());
    EXPECT_EQ(rt::audio().masterVolume(), 0);
    run(400);
    tap(*settings, "mcBtnMute");
    EXPECT_FALSE(GameParams::mute());
    EXPECT_EQ(rt::audio().masterVolume(), 1);
}

TEST_F(Settings, TheSharingSwitchTellsTheServerOneThenZero) {
    startGateway();
    signIn(1);
    auto settings = openSettings();
    int answers = 0;
    AMFServices::addEventListener(AMFEvent::GET_SHARE_SUCCESS, [&](rt::Event&) { ++answers; });

    tap(*settings, "mcBtnShare");
    EXPECT_TRUE(user().shareAchievements());
    ASSERT_TRUE(waitFor([&] { return answers == 1; }));
    EXPECT_TRUE(storedShares()["1"].isBool() && storedShares()["1"].asBool());

    tap(*settings, "mcBtnShare");
    EXPECT_FALSE(user().shareAchievements());
    ASSERT_TRUE(waitFor([&] { return answers == 2; }));
    EXPECT_TRUE(storedShares()["1"].isBool() && !storedShares()["1"].asBool());

    // Two quick changes: both reach the server, only the newer is answered.
    tap(*settings, "mcBtnShare");
    tap(*settings, "mcBtnShare");
    EXPECT_EQ(pendingCalls(), 2u);
    ASSERT_TRUE(waitFor([] { return pendingCalls() == 0; }));
    EXPECT_EQ(answers, 3);
    EXPECT_TRUE(storedShares()["1"].isBool() && !storedShares()["1"].asBool());
    EXPECT_FALSE(user().shareAchievements());
}
