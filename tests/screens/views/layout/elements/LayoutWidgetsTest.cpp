// The layout widgets on hand-written scenes: taps turned into bubbling
// widget events, the signs silent under a locked camera, pictures taken by
// asset name, the qualified names of the layouts, the door's frames and the
// sign-out badge's greeting.

#include <gtest/gtest.h>

#include <cmath>

#include "floor/models/layout/ContainerClasses.hpp"
#include "floor/models/layout/DoorContainer.hpp"
#include "media/fonts/BitmapFonts.hpp"
#include "online/OnlineFixture.hpp"
#include "runtime/display/FrameClip.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/views/LayerView.hpp"
#include "screens/LayoutFixture.hpp"
#include "screens/PopUpFixture.hpp"
#include "screens/events/WidgetEvent.hpp"
#include "screens/views/layout/elements/DoorContainerUI.hpp"
#include "screens/views/layout/elements/LogoutBtnUI.hpp"
#include "screens/views/layout/elements/TapWidgets.hpp"

using namespace korvelo;
using namespace korvelo::screens;
using namespace screenstest;

namespace {

/// The five tapping widgets side by side, the signs' target a cabin area.
std::string tappingScene() {
    // The container and asset names here must match kButtons row for row, since the tests look
    // each picture up by that pair.
    return widgetScene({widget("leftMenu", "LeftMenuUI",
                               picture("btnSettings", "btnSettings") + picture("btnHelp", "btnHelp", "y=\"80\""),
                               "x=\"20\" y=\"20\"") +
                            widget("rightMenu", "RightMenuUI",
                                   picture("btnStatistics", "btnStatistics") +
                                       picture("btnFacebook", "btnFacebook", "y=\"80\""),
                                   "x=\"300\" y=\"20\"") +
                            widget("middleMenu", "MiddleMenuUI", picture("btnPlay", "btnPlay"), "x=\"600\" y=\"20\""),
                        widget("cabinSign", "CabinSignUI", picture("btnCabin", "btnCabin"), "x=\"20\" y=\"300\"",
                               R"(uiparams="{&quot;target&quot;:&quot;cabinArea1&quot;}")") +
                            widget("exitSign", "ExitSignUI", picture("btnExit", "btnExit"), "x=\"300\" y=\"300\"")});
}

class Widgets : public PopUps, public testing_support::OnlineEnvironment {
protected:
    rt::io::ScopedContentRoot root{KORVELO_CONTENT_DIR};
    WidgetScenes scenes{stage};
};

struct Button {
    const char* container;
    const char* asset;
    // Event type and action joined by one space. The bubbling test compares the whole text, while
    // the lock test cuts it at the space to get the type to listen for.
    const char* event;
    bool heardWhileLocked;
};

constexpr Button kButtons[] = {
    {"leftMenu", "btnSettings", "settingsClick settings", true},
    {"leftMenu", "btnHelp", "helpClick help", true},
    {"rightMenu", "btnStatistics", "statisticsClick statistics", true},
    {"rightMenu", "btnFacebook", "facebookClick facebook", true},
    {"middleMenu", "btnPlay", "playClick play", true},
    {"cabinSign", "btnCabin", "cabinClick cabinArea", false},
    {"exitSign", "btnExit", "exitClick levelArea", false},
};

}  // namespace

TEST_F(Widgets, EachPictureTapRaisesItsEventThatBubblesUpToTheSceneView) {
    auto s = scenes.show(tappingScene());
    std::vector<std::string> events;
    std::vector<std::shared_ptr<scene::ContainerView>> uis;
    std::vector<std::shared_ptr<rt::DisplayObject>> items;
    std::vector<bool> bubbled;
    // The listeners sit on the scene's view and not on the widgets, so an event that did not
    // bubble would never be recorded.
    for (const char* type : {WidgetEvent::SETTINGS_CLICK, WidgetEvent::HELP_CLICK, WidgetEvent::STATISTICS_CLICK,
                             WidgetEvent::FACEBOOK_CLICK, WidgetEvent::PLAY_CLICK, WidgetEvent::CABIN_CLICK,
                             WidgetEvent::EXIT_CLICK})
        s->view()->addEventListener(type, [&](rt::Event& e) {
            // A failed ASSERT here leaves the lambda, not the test. The vectors then stay empty
            // and the ASSERT_EQ on events below ends the test.
            auto* w = dynamic_cast<WidgetEvent*>(&e);
            ASSERT_TRUE(w) << e.type();
            events.push_back(e.type() + " " + w->action);
            uis.push_back(w->ui);
            items.push_back(w->item);
            bubbled.push_back(e.eventPhase() == rt::EventPhase::Bubbling && e.bubbles());
        });

    for (const Button& b : kButtons) {
        SCOPED_TRACE(b.asset);
        events.clear(), uis.clear(), items.clear(), bubbled.clear();
        auto picture = WidgetScenes::pictureOf(*s, b.container, b.asset);
        ASSERT_TRUE(picture);
        scenes.tapOn(*picture);
        // Exactly one event per tap, so a widget that also answers for its neighbour's picture
        // fails too. It is an ASSERT because the lines below index the vectors at 0.
        ASSERT_EQ(events, std::vector<std::string>{b.event});
        EXPECT_EQ(uis[0], s->findContainer(b.container)->view());
        EXPECT_EQ(items[0], picture);
        EXPECT_TRUE(bubbled[0]);
    }
}

TEST_F(Widgets, ATapIsATouchThatStaysWithinThirtyPixelsOfWhereItBegan) {
    auto s = scenes.show(tappingScene());
    int taps = 0;
    s->view()->addEventListener(WidgetEvent::PLAY_CLICK, [&](rt::Event&) { ++taps; });
    auto play = WidgetScenes::pictureOf(*s, "middleMenu", "btnPlay");
    struct Case {
        double dx, dy;
        bool tap;
    };
    // The limit is on the straight distance, not on each axis: 22 and 22 are both under 30, but
    // the square root of 484 + 484 is about 31.1, so that touch is no tap. The moves of 29 and 31
    // bracket the limit; exactly 30 is left untested.
    for (const Case& c : {Case{0, 0, true}, Case{29, 0, true}, Case{0, -29, true}, Case{31, 0, false},
                          Case{22, 22, false}, Case{-40, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        taps = 0;
        scenes.tapOn(*play, c.dx, c.dy);
        EXPECT_EQ(taps, c.tap ? 1 : 0);
    }
    // A touch that begins beside the picture and ends on it is no tap either.
    const rt::Point p = WidgetScenes::centreOf(*play);
    taps = 0;
    stage->pointerDown(0, p.x, p.y + 200);
    stage->pointerUp(0, p.x, p.y);
    EXPECT_EQ(taps, 0);
}

TEST_F(Widgets, TheSignsAreSilentWhileTheirSceneCameraIsLockedTheMenuGroupsAnswer) {
    auto s = scenes.show(tappingScene());
    std::vector<std::string> events;
    for (const Button& b : kButtons) {
        std::string type(b.event);
        // "settingsClick settings" is cut at index 13, leaving "settingsClick". The seven types
        // are distinct, so each tap is counted by one listener.
        s->view()->addEventListener(type.substr(0, type.find(' ')), [&](rt::Event& e) { events.push_back(e.type()); });
    }
    auto& camera = *s->cameraController();
    // Locked comes first, so the second pass also shows that the signs answer again once the
    // camera is unlocked.
    for (bool locked : {true, false}) {
        camera.setLock(locked);
        for (const Button& b : kButtons) {
            SCOPED_TRACE(std::string(b.asset) + (locked ? " locked" : " unlocked"));
            events.clear();
            scenes.tapOn(*WidgetScenes::pictureOf(*s, b.container, b.asset));
            // The condition groups as "not locked, or heard while locked": btnCabin expects 0 in
            // the first pass and 1 in the second, btnPlay expects 1 in both.
            EXPECT_EQ(events.size(), !locked || b.heardWhileLocked ? 1u : 0u);
        }
    }
}

TEST_F(Widgets, PicturesAreTakenByTheirAssetNameAndAMissingOneLeavesItsControlAbsent) {
    // The first picture shows the settings texture without naming its asset;
    // the second is named "btnHelp" whatever its texture.
    auto s = scenes.show(widgetScene(
        {widget("leftMenu", "LeftMenuUI",
                R"(<AssetData src="btnSettings" type="image" export="0"/>)" + picture("btnHelp", "btnPlay", "y=\"80\""),
                "x=\"20\" y=\"20\"") +
         widget("middleMenu", "MiddleMenuUI", picture("decoration", "btnPlay"), "x=\"600\" y=\"20\"")}));
    std::vector<std::string> events;
    for (const char* type : {WidgetEvent::SETTINGS_CLICK, WidgetEvent::HELP_CLICK, WidgetEvent::PLAY_CLICK})
        s->view()->addEventListener(type, [&](rt::Event& e) { events.push_back(e.type()); });

    auto left = WidgetScenes::viewOf<LeftMenuUI>(*s, "leftMenu");
    auto middle = WidgetScenes::viewOf<MiddleMenuUI>(*s, "middleMenu");
    ASSERT_TRUE(left && middle);
    // Of the two pictures in the left menu only the one named btnHelp is claimed, and it keeps
    // that role although it shows the btnPlay texture.
    ASSERT_EQ(left->taken().size(), 1u);
    EXPECT_EQ(left->taken()[0], WidgetScenes::pictureOf(*s, "leftMenu", "btnHelp"));
    EXPECT_TRUE(middle->taken().empty());

    // Taps go to the unclaimed pictures as well. Three pictures are tapped and the single help
    // event has to be the whole result.
    for (const auto& [key, object] : s->findContainer("leftMenu")->getSpriteObjects()) scenes.tapOn(*object.image);
    for (const auto& [key, object] : s->findContainer("middleMenu")->getSpriteObjects()) scenes.tapOn(*object.image);
    EXPECT_EQ(events, std::vector<std::string>{WidgetEvent::HELP_CLICK});
}

TEST_F(Widgets, TheLayoutsQualifiedNamesBuildTheSevenWidgetsTheTwoSignsWithTheirParams) {
    // The scene is built from class names, so the container classes have to be registered before
    // it; the door below checks that DoorContainerData became a DoorContainer.
    floor::registerContainerClasses();
    traces.clear();
    auto s = scenes.show(widgetScene(
        {widget("leftMenu", "LeftMenuUI", "", "x=\"0\" y=\"0\"") + widget("rightMenu", "RightMenuUI", "", "x=\"0\" y=\"0\"") +
             widget("middleMenu", "MiddleMenuUI", "", "x=\"0\" y=\"0\"") +
             widget("logoutBadge", "LogoutBtnUI", "", "x=\"0\" y=\"0\"", R"(uiparams="{&quot;tone&quot;:2}")"),
         widget("cabinSign", "CabinSignUI", "", "x=\"0\" y=\"0\"", R"(uiparams="{&quot;target&quot;:&quot;cabinArea2&quot;}")") +
             widget("bareSign", "CabinSignUI", "", "x=\"0\" y=\"0\"") + widget("exitSign", "ExitSignUI", "", "x=\"0\" y=\"0\"") +
             widget("door", "DoorContainerUI", "", "x=\"0\" y=\"0\"", "", "DoorContainerData") +
             widget("other", "NoSuchUI", "", "x=\"0\" y=\"0\"")}));

    EXPECT_TRUE(WidgetScenes::viewOf<LeftMenuUI>(*s, "leftMenu"));
    EXPECT_TRUE(WidgetScenes::viewOf<RightMenuUI>(*s, "rightMenu"));
    EXPECT_TRUE(WidgetScenes::viewOf<MiddleMenuUI>(*s, "middleMenu"));
    EXPECT_TRUE(WidgetScenes::viewOf<ExitSignUI>(*s, "exitSign"));
    auto badge = WidgetScenes::viewOf<LogoutBtnUI>(*s, "logoutBadge");
    ASSERT_TRUE(badge && badge->params());
    EXPECT_EQ(badge->params()->get("tone").asNumber(), 2);
    auto sign = WidgetScenes::viewOf<CabinSignUI>(*s, "cabinSign");
    ASSERT_TRUE(sign && sign->params());
    EXPECT_EQ(sign->params()->get("target").asText(), "cabinArea2");
    auto bare = WidgetScenes::viewOf<CabinSignUI>(*s, "bareSign");
    ASSERT_TRUE(bare);
    // A sign without uiparams has a null params pointer, not an empty object, so code that reads
    // them must test the pointer first.
    EXPECT_FALSE(bare->params());
    auto door = s->findContainer("door");
    EXPECT_TRUE(std::dynamic_pointer_cast<floor::DoorContainer>(door));
    EXPECT_TRUE(std::dynamic_pointer_cast<DoorContainerUI>(door->view()));
    // NoSuchUI still yields a container with a view; what it lacks is the LayoutWidget base, so
    // the layout loads in spite of an unknown name.
    auto other = s->findContainer("other")->view();
    EXPECT_FALSE(std::dynamic_pointer_cast<LayoutWidget>(other)) << "an unknown class keeps the plain view";

    for (const char* line : {"LeftMenuUI created", "RightMenuUI created", "MiddleMenuUI created", "ExitSignUI created"})
        EXPECT_EQ(std::count(traces.lines().begin(), traces.lines().end(), line), 1) << line;
}

TEST_F(Widgets, TheDoorShowsItsFrameAndTakesTouchesOnlyWhenClosed) {
    floor::registerContainerClasses();
    // Kept in a variable because the second half builds another door from it. The clip is stopped,
    // so frame changes come from the door and not from playback.
    const std::string xml = widgetScene({widget(
        "cabinDoor", "DoorContainerUI",
        R"(<AssetData assetName="btnCabinDoor" src="doorOpen,doorClosed" type="movieClip" export="0" currentFrame="2" isPlaying="false"/>)",
        "x=\"100\" y=\"100\"", "", "DoorContainerData")});
    auto s = scenes.show(xml);
    auto model = std::dynamic_pointer_cast<floor::DoorContainer>(s->findContainer("cabinDoor"));
    auto door = WidgetScenes::viewOf<DoorContainerUI>(*s, "cabinDoor");
    ASSERT_TRUE(model && door && door->door());
    // A door counts as open before it is ever set, while its picture still shows the layout's
    // currentFrame. State and picture are tied together from the first setDoorOpen().
    EXPECT_TRUE(door->doorOpen());
    EXPECT_EQ(door->door()->currentFrame(), 2) << "the layout's frame until the door is first set";

    int events = 0;
    auto count = [&](rt::Event&) { ++events; };
    // Two widget events and two plain event names share one counter. The taps made in each step
    // below would add to it, and it is checked for 0 after the last change.
    for (const char* type : {WidgetEvent::CABIN_CLICK, WidgetEvent::EXIT_CLICK, "change", "triggered"})
        s->view()->addEventListener(type, count);

    struct Step {
        bool open;
        int frame;
    };
    for (const Step& step : {Step{false, DoorContainerUI::CLOSED_FRAME}, Step{true, DoorContainerUI::OPEN_FRAME},
                             Step{false, DoorContainerUI::CLOSED_FRAME}}) {
        SCOPED_TRACE(step.open ? "open" : "closed");
        door->setDoorOpen(step.open);
        EXPECT_EQ(door->doorOpen(), step.open);
        EXPECT_EQ(door->door()->currentFrame(), step.frame);
        EXPECT_EQ(door->touchable(), !step.open);
        scenes.tapOn(*door->door());
    }
    // The cabin's door model drives it: a customer inside locks the door.
    model->setLocked(false);
    // Locked is the reverse of open, so setLocked(false) must show the open frame. The loop above
    // left the door closed, so this check sees a real change made through the model.
    EXPECT_EQ(door->door()->currentFrame(), DoorContainerUI::OPEN_FRAME);
    EXPECT_FALSE(door->touchable());
    model->setLocked(true);
    EXPECT_EQ(door->door()->currentFrame(), DoorContainerUI::CLOSED_FRAME);
    EXPECT_TRUE(door->touchable());
    EXPECT_EQ(events, 0) << "the door raises nothing";

    // Set before its view reaches the stage, the door shows it at set-up.
    auto later = scenes.build(sceneRecord(xml));
    auto laterDoor = WidgetScenes::viewOf<DoorContainerUI>(*later, "cabinDoor");
    laterDoor->setDoorOpen(true);
    // The scene is built but not yet on the stage, so setDoorOpen() had no clip to move; the
    // widget has to keep the state until the view is added.
    EXPECT_FALSE(laterDoor->door());
    stage->scene()->addChild(later->view());
    ASSERT_TRUE(laterDoor->door());
    EXPECT_EQ(laterDoor->door()->currentFrame(), DoorContainerUI::OPEN_FRAME);
}

TEST_F(Widgets, TheBadgeGreetsWhoeverSignsInReplayingItsLayerAndSignsOutAtATouch) {
    auto s = scenes.show(widgetScene({widget("logoutBadge", "LogoutBtnUI", picture("btnLogout", "btnLogout"),
                                             "x=\"700\" y=\"16\"")}));
    auto badge = WidgetScenes::viewOf<LogoutBtnUI>(*s, "logoutBadge");
    ASSERT_TRUE(badge && badge->greeting());
    const auto& greeting = *badge->greeting();
    EXPECT_TRUE(badge->hidden());
    EXPECT_EQ(greeting.text(), "");
    EXPECT_EQ(greeting.fontName(), BitmapFonts::getTekton()->name());
    EXPECT_EQ(greeting.fontSize(), 14);
    EXPECT_EQ(greeting.boxWidth(), 156);
    EXPECT_EQ(greeting.boxHeight(), 78);
    EXPECT_EQ(greeting.leading(), -10);
    EXPECT_EQ(greeting.hAlign(), rt::HAlign::Center);
    EXPECT_EQ(greeting.vAlign(), rt::VAlign::Center);

    // The animation belongs to the layer that holds the badge, so its state and position are read
    // from there and not from the badge.
    auto layer = s->findContainer("logoutBadge")->parent();
    auto& anim = *layer->view()->animation();
    // Taken before the sign-in, which moves the layer to the start of its drop.
    const double restY = layer->view()->y();

    // The sign-in of the login pop-up: one "change" per field; each replays
    // the layer's drop from its start.
    user().setIsLoggedIn(true);
    // No name has been set at this first change, so the greeting ends after its line break until
    // setName() fills it in.
    EXPECT_FALSE(badge->hidden());
    EXPECT_EQ(greeting.text(), "Hoş Geldin \n");
    EXPECT_EQ(anim.state(), scene::AnimTiming::IN_PROGRESS);
    const double startY = anim.animY();
    // y grows downwards, so a smaller start value means the layer drops in from above.
    EXPECT_LT(startY, restY);
    run(1000);
    EXPECT_EQ(anim.state(), scene::AnimTiming::IN_COMPLETE);
    EXPECT_DOUBLE_EQ(anim.animY(), restY);
    user().setUserId(7);
    // The drop had finished at restY, so being back at startY proves a restart and not a
    // continuation.
    EXPECT_DOUBLE_EQ(anim.animY(), startY) << "the in-transition starts again";
    // Lets the layer move on from startY; otherwise the next check could not tell a replay from a
    // layer that had stood still.
    run(300);
    user().setName("Ayşe Yılmaz");
    EXPECT_DOUBLE_EQ(anim.animY(), startY);
    EXPECT_EQ(greeting.text(), "Hoş Geldin \nAyşe Yılmaz");
    EXPECT_FALSE(greeting.layout().empty()) << "the face draws the Turkish letters";
    run(1000);

    // A touch that begins on the badge signs out before it ends.
    const rt::Point p = WidgetScenes::centreOf(*WidgetScenes::pictureOf(*s, "logoutBadge", "btnLogout"));
    stage->pointerDown(0, p.x, p.y);
    // Checked between press and release, since a sign-out that waited for the release would also
    // pass a check made after it.
    EXPECT_FALSE(user().isLoggedIn());
    EXPECT_EQ(user().userId(), -1);
    EXPECT_EQ(greeting.text(), "");
    // The out-transition has begun while the finger is still down; the text is cleared at once and
    // does not wait for it to finish.
    EXPECT_EQ(anim.state(), scene::AnimTiming::OUT_PROGRESS);
    stage->pointerUp(0, p.x, p.y);
    run(1000);
    EXPECT_EQ(anim.state(), scene::AnimTiming::OUT_COMPLETE);

    // Disposed, it hears the record no more.
    EXPECT_TRUE(user().hasEventListener(online::UserObject::CHANGE));
    // The user record outlives the scene, so a listener left behind would still be called for a
    // disposed badge. No other listener may be on the record here, or the check after the dispose
    // would fail.
    s->dispose();
    EXPECT_FALSE(user().hasEventListener(online::UserObject::CHANGE));
}
