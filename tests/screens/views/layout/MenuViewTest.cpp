// The menu scene's view against the local gateway: each button's pop-up
// opened over the menu with the camera moved back and locked, the menu as
// it was once the pop-up has closed, a chosen level started at the end of
// the zoom to 2, and the social-network button with and without the
// extension.

#include <gtest/gtest.h>

#include <typeindex>

#include "app/controllers/ModalController.hpp"
#include "app/utils/AppParams.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "media/sound/Medias.hpp"
#include "online/TvkClient.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/events/CameraEvent.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "screens/LayoutFixture.hpp"
#include "screens/MenuFixture.hpp"
#include "screens/events/WidgetEvent.hpp"
#include "screens/views/gui/modals/ModalHelp.hpp"
#include "screens/views/gui/modals/ModalLevels.hpp"
#include "screens/views/gui/modals/ModalSettings.hpp"
#include "screens/views/gui/modals/ModalStatistics.hpp"
#include "screens/views/layout/MenuView.hpp"
#include "support/FakeSocialExtension.hpp"

using namespace korvelo;
using namespace korvelo::screens;
using namespace screenstest;
using korvelo::app::ModalController;

namespace {

/// The menu's three button groups, at rest on the front plane.
std::string menuScene(int maxZoom) {
    return widgetScene(
        {widget("leftMenu", "LeftMenuUI",
                picture("btnSettings", "btnSettings") + picture("btnHelp", "btnHelp", "y=\"100\""), "x=\"24\" y=\"180\"") +
         widget("rightMenu", "RightMenuUI",
                picture("btnStatistics", "btnStatistics") + picture("btnFacebook", "btnFacebook", "y=\"100\""),
                "x=\"816\" y=\"180\"") +
         widget("middleMenu", "MiddleMenuUI", picture("btnPlay", "btnPlay"), "x=\"420\" y=\"420\"")},
        "menu", -1, maxZoom);
}

class Menu : public MenuPopUps {
protected:
    Menu() {
        startGateway();
        SoundController::registerFX(MenuView::LEVEL_SELECT_EFFECT, Medias::LevelSelect);
    }

    /// Builds the menu scene with its view, enabled as its arrival leaves it
    /// (the social extension is looked for now).
    void showMenu(int maxZoom = 2) {
        menu = scenes.show(menuScene(maxZoom), MenuView::classOf(MenuView::popUpsOf(pack())));
        menu->setEnabled(true);
        view = std::dynamic_pointer_cast<MenuView>(menu->view());
        ASSERT_TRUE(view);
        camera = menu->cameraController();
    }

    void press(const char* container, const char* asset) {
        scenes.tapOn(*WidgetScenes::pictureOf(*menu, container, asset));
    }
    void pressSocial() { press("rightMenu", "btnFacebook"); }

    /// The pop-ups open in the group "menu".
    static std::vector<std::shared_ptr<app::IModal>> open() {
        std::vector<std::shared_ptr<app::IModal>> out;
        const auto& groups = ModalController::instances();
        if (auto it = groups.find(app::AppParams::MODAL_MENU); it != groups.end())
            for (const auto& p : it->second)
                if (p) out.push_back(p);
        return out;
    }
    static std::shared_ptr<rt::MovieClip> clipOf(const std::shared_ptr<app::IModal>& p) {
        return std::dynamic_pointer_cast<rt::MovieClip>(p);
    }
    /// Closes a pop-up by its back button once it has slid in and its
    /// server answer (if any) has come.
    void back(const std::shared_ptr<app::IModal>& p) {
        frames(1);
        ASSERT_TRUE(waitFor([] { return pendingCalls() == 0; }));
        run(400);
        tap(*clipOf(p), "mcBtnBack");
        run(400);
    }
    /// The camera at rest: `zoom`, unlocked or locked.
    void expectCamera(int zoom, bool locked) {
        EXPECT_EQ(camera->zoom(), zoom);
        EXPECT_EQ(camera->lock(), locked);
    }

    rt::io::ScopedContentRoot root{KORVELO_CONTENT_DIR};
    WidgetScenes scenes{stage};
    std::shared_ptr<scene::BaseScene> menu;
    std::shared_ptr<MenuView> view;
    std::shared_ptr<scene::CameraController> camera;
};

}  // namespace

TEST_F(Menu, EachButtonOpensItsPopUpWithTheCameraBackAndLockedAndTheMenuIsAsBeforeOnceItCloses) {
    signIn(1);
    showMenu();
    EXPECT_TRUE(traces.contains("MenuView Created"));
    struct Case {
        const char* container;
        const char* asset;
        std::type_index popUp;
    };
    const Case cases[] = {
        {"leftMenu", "btnSettings", typeid(ModalSettings)},
        {"leftMenu", "btnHelp", typeid(ModalHelp)},
        {"rightMenu", "btnStatistics", typeid(ModalStatistics)},
        {"middleMenu", "btnPlay", typeid(ModalLevels)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset);
        press(c.container, c.asset);
        const auto shown = open();
        ASSERT_EQ(shown.size(), 1u);
        const auto& popUp = shown[0];
        EXPECT_EQ(std::type_index(typeid(*popUp)), c.popUp);
        expectCamera(-1, true);  // the zoom was asked before the lock
        const auto& backdrops = ModalController::overlays().at(app::AppParams::MODAL_MENU);
        ASSERT_TRUE(backdrops.contains(popUp)) << "modal";
        EXPECT_DOUBLE_EQ(backdrops.at(popUp)->alpha(), 0);
        EventLog log(*clipOf(popUp));

        // Its invisible backdrop catches the touches meant for the menu.
        run(600);
        for (const Case& other : cases) press(other.container, other.asset);
        EXPECT_EQ(open(), shown);

        back(popUp);
        EXPECT_EQ(log.seen, (std::vector<std::string>{"modalOpened", "modalClosed"}));
        EXPECT_TRUE(open().empty());
        expectCamera(0, false);
        EXPECT_TRUE(menu->enabled());
        run(600);
    }
    EXPECT_TRUE(scenes.flow->calls.empty());

    // Any other action of the menu's events does nothing.
    WidgetEvent odd(WidgetEvent::PLAY_CLICK, "shop", menu->findContainer("middleMenu")->view(), nullptr);
    menu->findContainer("middleMenu")->view()->dispatchEvent(odd);
    EXPECT_TRUE(open().empty());
    expectCamera(0, false);
}

TEST_F(Menu, AChosenLevelSlidesTheListOutAndStartsWhenTheZoomToTwoEndsOrAtOnceWithoutOne) {
    signIn(1);
    // With a deepest plane of 0 the camera is already there: no zoom.
    for (const int maxZoom : {2, 0}) {
        SCOPED_TRACE(maxZoom);
        scenes.flow->calls.clear(), scenes.flow->at.clear(), scenes.flow->levels.clear();
        fake->clearStarts();
        showMenu(maxZoom);
        // The zooms that end (the one to 0 is brought to its end by the one
        // to 2 that replaces it).
        std::vector<double> zoomsEnded;
        camera->addEventListener(scene::CameraEvent::ZOOM_CHANGED, [&](rt::Event&) { zoomsEnded.push_back(rt::now()); });
        press("middleMenu", "btnPlay");
        auto list = std::dynamic_pointer_cast<ModalLevels>(open().at(0));
        ASSERT_TRUE(list);
        frames(1);  // the list is asked for as it starts to slide in
        ASSERT_TRUE(waitFor([&] { return !list->loading(); }));
        run(400);
        EventLog log(*list);
        auto rows = list->rows();
        ASSERT_FALSE(rows.empty());

        tap(*rows[0], "txtTitleLevel");
        ASSERT_EQ(startsOn("fx2").size(), 1u);
        const auto& sound = fake->starts().back();
        EXPECT_EQ(sound.channel, "fx2");
        EXPECT_NE(sound.sound.find("level_select"), std::string::npos) << sound.sound;
        EXPECT_FALSE(menu->enabled()) << "the menu hears and takes no more touches";
        EXPECT_FALSE(menu->view()->touchable());
        EXPECT_EQ(log.count("modalClosed"), 0);
        run(400);
        ASSERT_EQ(log.count("modalClosed"), 1);
        const double closedAt = log.at.back();
        expectCamera(maxZoom, false);
        EXPECT_TRUE(open().empty());

        run(1500);
        ASSERT_EQ(scenes.flow->calls.size(), 1u);
        ASSERT_FALSE(zoomsEnded.empty());
        if (maxZoom == 2) {
            EXPECT_GE(zoomsEnded.back() - closedAt, scene::CameraController::ZOOM_SECONDS * 1000 - 1e-6);
            EXPECT_EQ(scenes.flow->at[0], zoomsEnded.back()) << "at the zoom's end, not before";
        } else {
            EXPECT_EQ(scenes.flow->at[0], closedAt) << "at once";
            EXPECT_GT(zoomsEnded.back(), closedAt) << "while the zoom back to 0 runs on";
        }
        const auto chosen = db::DataBase::table("Levels")->rows()->items.at(0).recordAs<db::LevelData>();
        EXPECT_EQ(scenes.flow->levels[0], chosen) << "the table's own row";
        EXPECT_EQ(scenes.flow->calls[0], "newGame " + std::to_string(chosen->levelId));

        // Its buttons are heard again only when the menu is enabled again.
        camera->zoomAnim(0, true, true);
        run(1500);
        auto left = menu->findContainer("leftMenu")->view();
        WidgetEvent settings(WidgetEvent::SETTINGS_CLICK, WidgetEvent::SETTINGS, left, nullptr);
        left->dispatchEvent(settings);
        EXPECT_TRUE(open().empty());
        menu->setEnabled(true);
        press("leftMenu", "btnSettings");
        ASSERT_EQ(open().size(), 1u);
        back(open()[0]);
        menu->dispose();
    }
}

TEST_F(Menu, TheListClosedByItsBackButtonStartsNothing) {
    signIn(1);
    showMenu();
    press("middleMenu", "btnPlay");
    auto list = std::dynamic_pointer_cast<ModalLevels>(open().at(0));
    back(list);
    expectCamera(0, false);
    run(1000);
    EXPECT_TRUE(scenes.flow->calls.empty());
    EXPECT_TRUE(menu->enabled());
}

TEST_F(Menu, WithoutTheSocialExtensionTheSocialButtonDoesNothing) {
    signIn(1);
    showMenu();
    pressSocial();
    EXPECT_TRUE(open().empty());
    expectCamera(0, false);
    EXPECT_EQ(pendingCalls(), 0u);
}

TEST_F(Menu, TheSocialButtonLinksTheAccountAndShowsStatisticsOrStartsTheLoginWhoseSuccessDoesTheSame) {
    testing_support::SocialExtensionGuard provider;
    auto ext = testing_support::installSocialExtension();
    signIn(1);  // Ayşe, not linked yet
    showMenu();
    auto linked = [&] {
        rt::Value answer;
        online::TvkClient(online::NetConnectionSingleton::getNetConnection())
            .Login(testing_support::kAyse, testing_support::kAysePassword)
            ->setResultHandler([&](const rt::Value& v) { answer = v; });
        EXPECT_TRUE(waitFor([&] { return !answer.isNull(); }));
        return answer["fbLoginRequired"].asNumber() == 0;
    };

    // Not logged in: the login starts and nothing opens; a cancelled or
    // failed login changes nothing.
    pressSocial();
    EXPECT_EQ(ext->calls.back(), std::string("authenticate ") + online::FacebookANE::READ_PERMISSIONS);
    EXPECT_TRUE(open().empty());
    expectCamera(0, false);
    ext->dispatch(online::SocialExtension::LOGIN_CANCELLED);
    ext->dispatch(online::SocialExtension::LOGIN_FAILED);
    EXPECT_TRUE(open().empty());
    EXPECT_EQ(pendingCalls(), 0u);
    EXPECT_FALSE(linked());

    // The login succeeds while the settings are open: the account is linked
    // and the statistics replace the settings at once, the camera staying
    // back and locked until they close.
    press("leftMenu", "btnSettings");
    auto settings = open().at(0);
    EventLog settingsLog(*clipOf(settings));
    run(600);
    ext->authenticated = true;
    ext->dispatch(online::SocialExtension::LOGGED_IN);
    auto shown = open();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ModalStatistics>(shown[0]));
    EXPECT_EQ(settingsLog.count("modalClosed"), 0) << "destroyed without its slide-out";
    EXPECT_TRUE(clipOf(settings)->disposed());
    expectCamera(-1, true);
    back(shown[0]);
    expectCamera(0, false);
    EXPECT_TRUE(linked());

    // Logged in already: linked again and the statistics open at once.
    pressSocial();
    ASSERT_EQ(open().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ModalStatistics>(open()[0]));
    expectCamera(-1, true);
    back(open()[0]);

    for (const auto& line : traces.lines()) EXPECT_EQ(line.find(ext->token), std::string::npos) << line;
}
