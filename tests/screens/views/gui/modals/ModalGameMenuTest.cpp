// The pause menu: its five actions through taps on the stage, the mute
// toggle switching the game's mute before it reports, the toggle showing the
// mute as it stands when the menu opens, and its place at x 0 until a resize
// centres it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/Audio.hpp"
#include "screens/PopUpFixture.hpp"
#include "screens/views/gui/modals/ModalGameMenu.hpp"

using namespace korvelo;
using namespace korvelo::app;
using korvelo::screens::ModalGameMenu;
using screenstest::EventLog;
using screenstest::PopUps;

namespace {

class PauseMenu : public PopUps {
protected:
    /// Opened as the level flow opens it: group "menu", backdrop 0.5, x 0.
    std::shared_ptr<ModalGameMenu> openMenu() {
        auto m = open<ModalGameMenu>("menu");
        m->setX(0);
        return m;
    }
};

}  // namespace

TEST_F(PauseMenu, EachButtonReportsItsActionAndOnlyTheMuteToggleSwitchesTheMute) {
    struct Case {
        const char* clip;
        const char* action;
        bool mutedAfter;
    };
    // In order on one menu: the mute taps alternate the mute. The actions are
    // the level flow's words, written out.
    const std::vector<Case> cases{
        {"mcBtnPlay", "play", false},
        {"mcBtnMute", "mute", true},
        {"mcBtnSettings", "settings", true},
        {"mcBtnRestart", "restart", true},
        {"mcBtnMute", "mute", false},
        {"mcBtnExit", "exit", false},
    };
    auto menu = openMenu();
    EventLog log(*menu, {ModalEvent::TRIGGERED});
    run(400);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        log.seen.clear();
        tap(*menu, c.clip);
        EXPECT_EQ(log.seen, std::vector<std::string>{std::string("triggered:") + c.action});
        EXPECT_EQ(GameParams::mute(), c.mutedAfter);
        EXPECT_EQ(rt::audio().masterVolume(), c.mutedAfter ? 0 : 1);
        EXPECT_EQ(menu->muteButton()->selected(), c.mutedAfter);
    }
    menu->setData(rt::Value::object());
    EXPECT_TRUE(menu->data().isNull()) << "the menu takes no data";
}

TEST_F(PauseMenu, OpenedWhileMutedItShowsTheToggleSelectedAndATapUnmutesAtOnce) {
    GameParams::setMute(true);
    auto menu = openMenu();
    auto toggle = std::dynamic_pointer_cast<rt::MovieClip>(menu->child("mcBtnMute"));
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(menu->muteButton()->selected());
    EXPECT_EQ(toggle->currentLabel(), "selected");
    run(400);
    EventLog log(*menu, {ModalEvent::TRIGGERED});
    bool mutedWhenHeard = true;
    menu->addEventListener(ModalEvent::TRIGGERED, [&](rt::Event&) { mutedWhenHeard = GameParams::mute(); });
    tap(*menu, "mcBtnMute");
    EXPECT_FALSE(GameParams::mute());
    EXPECT_FALSE(mutedWhenHeard) << "the mute is switched before the action is reported";
    EXPECT_EQ(rt::audio().masterVolume(), 1);
    EXPECT_EQ(log.seen, std::vector<std::string>{"triggered:mute"});
    EXPECT_FALSE(menu->muteButton()->selected());

    // A new menu shows the mute as it stands now.
    auto next = openMenu();
    EXPECT_FALSE(next->muteButton()->selected());
}

TEST_F(PauseMenu, ItStandsAtXZeroWhenOpenedAndIsCentredLikeEveryPopUpOnAResize) {
    stage = rt::Stage::create(1200, 540);
    auto menu = open<ModalGameMenu>("menu");
    EXPECT_DOUBLE_EQ(menu->width(), 960) << "the card is centred in a 960-wide symbol";
    EXPECT_DOUBLE_EQ(menu->x(), 120) << "the manager centres it";
    menu->setX(0);
    run(400);
    EXPECT_DOUBLE_EQ(menu->x(), 0);
    stage->setSize(1600, 540);
    EXPECT_DOUBLE_EQ(menu->x(), 320);
    stage->setSize(1920, 1080);
    EXPECT_DOUBLE_EQ(menu->scaleX(), 2);
    EXPECT_DOUBLE_EQ(menu->x(), 0);
    EXPECT_DOUBLE_EQ(menu->width(), 1920);
}
