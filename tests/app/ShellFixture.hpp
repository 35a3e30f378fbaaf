/*
 * Drives the shell's start-up one step at a time. `ShellTest` hands its fakes to
 * `Korvelo::create`, and the fakes keep the callbacks they are given, so each stage waits until
 * the test fires the next one: main queue, then atlases, then sign-in. A callback can be fired
 * only after the shell has passed it in, which makes the order of the helper calls matter. The
 * tables, the frame loop and the controllers are process-wide state, so the fixture clears them
 * around each test.
 */
#pragma once
// The start-up shell on stand-ins: a loader whose main queue and atlases
// report when the test says so, a renderer that records what the shell asks
// of it, a game controller with a settable status, and a sign-in that
// answers when the test says so. The documents are the game's own (the
// `Language` table and the night layout), so the tables and the scene
// registry are filled for real.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Korvelo.hpp"
#include "app/utils/GameParams.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "media/AssetManager.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/interfaces/IInteractionLock.hpp"
#include "scene/views/ViewClasses.hpp"

namespace apptest {

using korvelo::app::Korvelo;
using korvelo::app::MainQueueContent;
using korvelo::app::StartupDocument;

// Stores the callbacks and calls none of them itself. Until the matching load has been requested
// they are empty, and calling an empty `std::function` throws `std::bad_function_call`.
class FakeLoader final : public korvelo::app::IStartupLoader {
public:
    void loadMainQueue(std::function<void(double)> onProgress,
                       std::function<void(MainQueueContent)> onComplete) override {
        ++mainQueueStarts;
        progress = std::move(onProgress);
        complete = std::move(onComplete);
    }
    void loadAtlases(const std::vector<std::string>& names, std::function<void(double)> onProgress) override {
        // Assigned, not appended: after two requests only the second list of names is left.
        atlases = names;
        atlasProgress = std::move(onProgress);
    }

    int mainQueueStarts = 0;
    std::function<void(double)> progress;
    std::function<void(MainQueueContent)> complete;
    std::vector<std::string> atlases;
    std::function<void(double)> atlasProgress;
};

class FakeRenderer final : public korvelo::app::IShellRenderer {
public:
    explicit FakeRenderer(const std::shared_ptr<rt::Stage>& s) : stage(s) {}
    // `root` is copied before `r` is moved into the scene. `created_` is set before `rootCreated`
    // runs, so a callback that asks `created()` gets true and finds the root already on the stage.
    // The stage must still be alive, as the lock is not checked.
    void create(std::shared_ptr<rt::DisplayObjectContainer> r, std::function<void()> rootCreated) override {
        root = r;
        stage.lock()->scene()->addChild(std::move(r));
        created_ = true;
        rootCreated();
    }
    [[nodiscard]] bool created() const override { return created_; }
    void setRendering(bool on) override {
        rendering_ = on;
        // Each call is recorded, even one that changes nothing: on, on, off leaves three entries,
        // while `rendering_` holds just the last.
        switches.push_back(on);
    }
    [[nodiscard]] bool rendering() const override { return rendering_; }
    void setViewport(int w, int h) override { viewport = {w, h}; }

    // Weak, so the renderer does not keep the stage alive; the fixture owns it.
    std::weak_ptr<rt::Stage> stage;
    std::shared_ptr<rt::DisplayObjectContainer> root;
    std::vector<bool> switches;
    std::pair<int, int> viewport{0, 0};

private:
    bool created_ = false;
    bool rendering_ = true;
};

class FakeGameController final : public korvelo::app::IGameController {
public:
    void init() override { calls.push_back("init"); }
    void initMenu() override {
        calls.push_back("initMenu");
        state = MENU;
    }
    [[nodiscard]] std::string status() const override { return state; }
    [[nodiscard]] bool isPaused() const override { return paused; }
    void pauseGame() override {
        calls.push_back("pauseGame");
        paused = true;
    }

    std::vector<std::string> calls;
    // Empty until `initMenu` sets it to MENU; `init` leaves it alone. A test may also assign it
    // directly.
    std::string state;
    bool paused = false;
};

// A file that can't be opened gives an empty string, which then shows up as a failed parse in
// `document`.
inline std::string contentText(const std::string& relative) {
    std::ifstream in(std::string(KORVELO_CONTENT_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

/// A document as the main queue gives it.
inline StartupDocument document(const std::string& url, const std::string& text) {
    // The parser works on its own copy of the text, so the tree does not depend on `text`. A parse
    // error is reported with the url, but the test goes on with what was returned.
    auto doc = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(doc->load_buffer(text.data(), text.size())) << url;
    return {url, text, doc};
}

inline std::shared_ptr<const rt::ClipLibrary> preloaderPack() {
    // Loaded once and shared by the tests of the process.
    static auto pack = rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/preloader.xml");
    return pack;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::FrameLoop::instance().reset();
        korvelo::db::DataBase::reset();
        korvelo::db::emptyContentTables();
    }

    void TearDown() override {
        // The shell goes first, while the stage and controllers it was built on still exist. It is
        // null when a test never called `makeShell`.
        if (shell) shell->dispose();
        shell.reset();
        // What start-up installed for the run.
        korvelo::scene::IInteractionLock::install(nullptr);
        korvelo::floor::CharController::setInteractionDispatcher({});
        // Cleared before the stage is disposed, so the controller is not left pointing at a dead
        // one.
        korvelo::floor::InteractionsController::setStage(nullptr);
        korvelo::floor::InteractionsController::clear();
        stage->dispose();
        korvelo::scene::SceneController::resetInstance();
        korvelo::scene::ViewClasses::clear();
        korvelo::app::GameParams::reset();
        korvelo::db::emptyContentTables();
        korvelo::db::DataBase::reset();
        korvelo::AssetManager::resetInstance();
        rt::WorldClock::shared().clear();
        rt::FrameLoop::instance().reset();
    }

    /// The shell on the stage, with `signIn` as the sign-in (one that
    /// answers when the test calls `answerSignIn` unless given).
    void makeShell(korvelo::app::SignIn signIn = {}) {
        Korvelo::Services s;
        s.loader = loader;
        s.renderer = renderer;
        s.preloaderPack = preloaderPack();
        s.root.gameController = [this](const std::shared_ptr<const rt::ClipLibrary>& clips) {
            controllerClips = clips;
            return controller;
        };
        // Without a given sign-in, the answer is only stored, and start-up waits until the test
        // calls `answerSignIn`.
        s.root.signIn = signIn ? std::move(signIn) : [this](std::function<void()> answered) {
            answerSignIn = std::move(answered);
        };
        shell = Korvelo::create(stage, std::move(s));
    }

    /// The main queue's documents: the `Language` table and the night layout.
    static MainQueueContent gameDocuments() {
        MainQueueContent c;
        c.clips = preloaderPack();
        c.datas.push_back(document("datas/language.xml", contentText("datas/language.xml")));
        c.layouts.push_back(document("layouts/nightlayout.xml", contentText("layouts/nightlayout.xml")));
        return c;
    }

    // The default argument is evaluated at each call, so every completion gets freshly parsed
    // documents.
    void completeMainQueue(MainQueueContent content = gameDocuments()) {
        loader->progress(1);
        loader->complete(std::move(content));
    }
    void loadAtlases() { loader->atlasProgress(1); }
    /// Start-up up to the sign-in's answer.
    void startUp() {
        completeMainQueue();
        loadAtlases();
    }
    /// Start-up up to the menu.
    void reachMenu() {
        startUp();
        // Stops here if the sign-in was never asked for. A fatal failure leaves only this helper,
        // so the calling test continues unless it checks for it.
        ASSERT_TRUE(answerSignIn);
        answerSignIn();
    }

    rt::ManualTime time;
    std::shared_ptr<rt::FakeAudio> audio = std::make_shared<rt::FakeAudio>();
    rt::ScopedAudio scopedAudio{audio};
    // Members are initialised in the order declared: the stage has to stay above the renderer,
    // which takes it, just as `audio` precedes `scopedAudio`.
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(960, 540);
    std::shared_ptr<FakeLoader> loader = std::make_shared<FakeLoader>();
    std::shared_ptr<FakeRenderer> renderer = std::make_shared<FakeRenderer>(stage);
    std::shared_ptr<FakeGameController> controller = std::make_shared<FakeGameController>();
    std::shared_ptr<const rt::ClipLibrary> controllerClips;
    std::function<void()> answerSignIn;
    std::shared_ptr<Korvelo> shell;
};

}  // namespace apptest
