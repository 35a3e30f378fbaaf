// Start-up on the game's own loader and renderer: the real content folder
// loaded through the main queue and the asset store into an offscreen
// application, a content folder with a file missing, and the automatic
// sign-in against a local gateway that refuses, fails or never answers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ShellFixture.hpp"
#include "online/OnlineSettings.hpp"
#include "online/UserObject.hpp"
#include "runtime/io/Files.hpp"
#include "runtime/platform/Application.hpp"
#include "scene/components/BackgroundRotator.hpp"
#include "support/GatewayProcess.hpp"
#include "online/OnlineFixture.hpp"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

/// Runs frames on the manual clock, a few milliseconds apart, until `done`
/// holds; false when it never does.
bool runUntil(rt::ManualTime& time, const std::function<bool()>& done, int frames = 2000) {
    for (int i = 0; i < frames && !done(); ++i) {
        time.advance(4);
        rt::FrameLoop::instance().step();
    }
    return done();
}

}  // namespace

class ContentStartupTest : public ShellTest {
protected:
    void useApplication(int w, int h) {
        rt::Application::Options o;
        o.offscreen = true;
        o.width = w;
        o.height = h;
        app = rt::Application::create(o);
        stage = app->stage();
        appRenderer = std::make_shared<korvelo::app::ApplicationRenderer>(*app);
    }
    void makeContentShell() {
        Korvelo::Services s;
        s.loader = std::make_shared<korvelo::app::ContentStartupLoader>();
        s.renderer = appRenderer;
        s.root.gameController = [this](const std::shared_ptr<const rt::ClipLibrary>& clips) {
            controllerClips = clips;
            return controller;
        };
        s.root.signIn = [this](std::function<void()> answered) { answerSignIn = std::move(answered); };
        shell = Korvelo::create(stage, std::move(s));
    }
    void TearDown() override {
        ShellTest::TearDown();
        appRenderer.reset();
        app.reset();
    }

    std::unique_ptr<rt::Application> app;
    std::shared_ptr<korvelo::app::ApplicationRenderer> appRenderer;
};

// The whole content: the clip pack, the twenty data files, the sixteen
// layouts and the eleven atlases, with the preloader drawn meanwhile and
// the root fitted to the window at the end.
TEST_F(ContentStartupTest, TheGamesContentLoadsUpToTheSignIn) {
    rt::io::ScopedContentRoot root(KORVELO_CONTENT_DIR);
    useApplication(1440, 1080);
    makeContentShell();
    EXPECT_EQ(korvelo::AssetManager::getInstance()->numQueuedAssets(), 0);
    ASSERT_TRUE(runUntil(time, [&] { return shell->phase() != Korvelo::Phase::MainQueue; }));
    ASSERT_EQ(shell->phase(), Korvelo::Phase::Atlases) << "nothing of the main queue failed";
    ASSERT_TRUE(shell->clips());
    EXPECT_TRUE(shell->clips()->has("McBtnPause")) << "the clip pack is the game's";
    EXPECT_EQ(shell->root()->parent(), stage->scene());

    ASSERT_TRUE(runUntil(time, [&] { return answerSignIn != nullptr; }));
    EXPECT_EQ(shell->exitStatus(), 0);
    EXPECT_EQ(controllerClips, shell->clips());
    for (const auto& name : Korvelo::atlasNames())
        EXPECT_TRUE(korvelo::AssetManager::getInstance()->getTextureAtlas(name)) << name;
    for (const char* id : {"menu", "night", "level1", "cabinArea1", "level7", "cabinArea7a"})
        EXPECT_TRUE(korvelo::scene::SceneController::sceneData(id)) << id;
    EXPECT_GT(korvelo::db::DataBase::table("Levels")->rows()->items.size(), 0u);
    EXPECT_DOUBLE_EQ(shell->root()->scaleX(), 1.5);
    EXPECT_NEAR(shell->root()->y(), 135, 1e-9);
    // The backdrop covers the bands the fitted root leaves.
    const auto backdrop = korvelo::scene::SceneController::background()->getBounds(stage.get());
    EXPECT_LE(backdrop.x, 0);
    EXPECT_LE(backdrop.y, 0);
    EXPECT_GE(backdrop.x + backdrop.width, 1440);
    EXPECT_GE(backdrop.y + backdrop.height, 1080);

    // A resize reaches the renderer's output: the next frame has the new size.
    stage->setSize(1920, 1080);
    auto pixels = (app->renderFrame(), app->renderer().readPixels());
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width(), 1920);
    EXPECT_EQ(pixels->height(), 1080);
    EXPECT_DOUBLE_EQ(shell->root()->scaleX(), 2);
    korvelo::AssetManager::disposeAllTextures();
}

// A row of que.xml that does not load stops start-up after the main queue:
// the queue traces it, the shell names it, no atlas is asked for and the
// program ends with an error status.
TEST_F(ContentStartupTest, AFileMissingFromTheContentStopsStartUp) {
    char tmpl[] = "/tmp/korvelo-shell-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    fs::copy_file(fs::path(KORVELO_CONTENT_DIR) / "preloader.xml", dir / "preloader.xml");
    fs::copy_file(fs::path(KORVELO_CONTENT_DIR) / "preloader.xml", dir / "library.xml");
    fs::create_directories(dir / "datas");
    fs::copy_file(fs::path(KORVELO_CONTENT_DIR) / "datas/language.xml", dir / "datas/language.xml");
    std::ofstream(dir / "que.xml") << R"(<?xml version="1.0" encoding="iso-8859-1"?>
<data>
  <group name="datasLoader" load="true">
    <file name="Language" url="datas/language.xml"/>
    <file name="Levels" url="datas/levels.xml"/>
  </group>
  <group name="layoutsLoader" load="true"/>
</data>)";
    {
        rt::io::ScopedContentRoot root(dir.string());
        rt::TraceCapture trace;
        useApplication(960, 540);
        makeContentShell();
        ASSERT_TRUE(runUntil(time, [&] { return shell->phase() != Korvelo::Phase::MainQueue; }));
        EXPECT_EQ(shell->phase(), Korvelo::Phase::Stopped);
        EXPECT_EQ(shell->exitStatus(), 1);
        EXPECT_TRUE(rt::FrameLoop::instance().quitting());
        EXPECT_TRUE(trace.contains("[mainQueue] skipped datas/levels.xml"));
        EXPECT_TRUE(trace.contains("Korvelo: missing datas/levels.xml"));
        EXPECT_FALSE(shell->root());
        EXPECT_TRUE(controller->calls.empty());
    }
    fs::remove_all(dir);
}

// The collected groups keep row order and say which group is missing.
TEST(ContentStartupLoader, CollectsTheGroupsAndNamesWhatIsMissing) {
    char tmpl[] = "/tmp/korvelo-queue-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    std::ofstream(dir / "a.xml") << "<A/>";
    std::ofstream(dir / "b.xml") << "<B/>";
    std::ofstream(dir / "que.xml") << R"(<data>
  <group name="datasLoader"><file name="x" url="b.xml"/><file name="x" url="a.xml"/></group>
</data>)";
    rt::FrameLoop::instance().reset();
    rt::io::FileQueue queue({.name = "mainQueue", .folder = dir});
    queue.appendQueueFile("que.xml", "Que");
    bool done = false;
    queue.onComplete = [&] { done = true; };
    queue.start();
    while (!done && queue.poll()) {
    }
    const auto content = korvelo::app::ContentStartupLoader::collect(queue);
    ASSERT_EQ(content.datas.size(), 2u);
    EXPECT_EQ(content.datas[0].url, "b.xml");
    EXPECT_EQ(content.datas[1].url, "a.xml");
    EXPECT_EQ(std::string(content.datas[1].document->document_element().name()), "A");
    EXPECT_TRUE(content.layouts.empty());
    EXPECT_EQ(content.failures, std::vector<std::string>{"que.xml: no group \"layoutsLoader\""});
    EXPECT_FALSE(content.clips);
    rt::FrameLoop::instance().reset();
    fs::remove_all(dir);
}

// Whatever the sign-in's outcome, the menu comes once it has answered:
// wrong stored credentials, a server error, and a gateway that never
// answers, which the transport's time limit ends.
TEST_F(ShellTest, EverySignInOutcomeReachesTheMenu) {
    struct Case {
        const char* mode;
        const char* user;
        const char* password;
        bool loggedIn;
    };
    const std::vector<Case> cases = {
        {"normal", testing_support::kAyse, testing_support::kAysePassword, true},
        {"normal", testing_support::kAyse, "yanlış", false},
        {"http500", testing_support::kAyse, testing_support::kAysePassword, false},
        {"noreply", testing_support::kAyse, testing_support::kAysePassword, false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        stage = rt::Stage::create(960, 540);
        loader = std::make_shared<FakeLoader>();
        renderer = std::make_shared<FakeRenderer>(stage);
        controller = std::make_shared<FakeGameController>();
        testing_support::OnlineEnvironment online;
        online.startGateway(c.mode);
        auto s = korvelo::online::OnlineSettings::get();
        s.totalTimeoutMs = 800;
        korvelo::online::OnlineSettings::set(s);
        auto& user = testing_support::OnlineEnvironment::user();
        user.setUsername(c.user);
        user.setPassword(c.password);
        user.save();

        makeShell(korvelo::app::storedCredentialsSignIn());
        startUp();
        EXPECT_EQ(controller->calls, std::vector<std::string>{"init"}) << c.mode << " " << c.password;
        ASSERT_TRUE(testing_support::pumpUntil([&] { return shell->root()->menuShown(); }, 8000))
            << c.mode << " " << c.password;
        EXPECT_EQ(controller->calls, (std::vector<std::string>{"init", "initMenu"}));
        EXPECT_EQ(user.isLoggedIn(), c.loggedIn) << c.mode << " " << c.password;
        shell->dispose();
        shell.reset();
    }
}
