#pragma once
// The level flow's tests: the game controller wired on a stage with the
// game's clip pack and content tables, small hand-written layouts under the
// ids the levels name ("menu", "night", "level1", "cabinArea1", …), a store
// floor that records what the level flow asks of it, and an interaction
// lock set by hand. Time moves on the manual clock through `run`, in 50 ms
// steps that run the timers (the level clock), the tweens and the frames.
// Nothing goes out to a server: the gateway address is a closed local port.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/controllers/GameController.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "app/controllers/ModalController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "app/utils/GameParams.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/utils/GUID.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "online/OnlineFixture.hpp"
#include "media/sound/Medias.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "scene/controllers/RegistryFixture.hpp"
#include "scene/interfaces/IInteractionLock.hpp"
#include "screens/PopUpFixture.hpp"

namespace apptest {

/// The floor's answer to "is an interaction in progress", set by hand.
struct HandLock : korvelo::scene::IInteractionLock {
    bool busy = false;
    [[nodiscard]] bool interactionInProgress() const override { return busy; }
};

/// A store floor that writes down what it is asked, with the level clock's
/// time of each spawn.
struct RecordingFloor : korvelo::app::IStoreFloor {
    std::vector<std::string> calls;
    std::vector<double> spawnedAt;
    int kinds = 0;
    LevelRules rules;
    Hud hud;
    int task = 0;
    std::shared_ptr<korvelo::db::GarmentData> garment = makeGarment(12, "Shirt");
    std::shared_ptr<korvelo::db::GarmentData> other = makeGarment(31, "Pants");

    static std::shared_ptr<korvelo::db::GarmentData> makeGarment(double id, const std::string& type) {
        auto g = std::make_shared<korvelo::db::GarmentData>();
        g->garmentId = id;
        g->garmentType = type;
        return g;
    }
    void addCustomerKind(const korvelo::CharResource::Kind&) override { ++kinds; }
    void attachHud(const Hud& h) override {
        hud = h;
        calls.push_back("attachHud");
    }
    void startLevel(const LevelRules& r) override {
        rules = r;
        calls.push_back("startLevel");
    }
    void spawnCustomer() override { spawnedAt.push_back(korvelo::app::GameClock::getInstance()->time()); }
    void sendCustomersOut() override { calls.push_back("sendCustomersOut"); }
    void killAllInteractions() override { calls.push_back("killAllInteractions"); }
    void clear() override { calls.push_back("clear"); }
    void listen() override { calls.push_back("listen"); }
    void unlisten() override { calls.push_back("unlisten"); }
    std::shared_ptr<korvelo::db::GarmentData> createLabelingTask(int count) override {
        calls.push_back("createLabelingTask " + std::to_string(count));
        task = 1;
        return garment;
    }
    GarmentPair createTransferingTask(int count) override {
        calls.push_back("createTransferingTask " + std::to_string(count));
        task = 2;
        return {garment, other};
    }
    [[nodiscard]] int taskId() const override { return task; }
};

struct LevelFlow : korvelo::scene::testing::RegistryTest, testing_support::OnlineEnvironment {
    static constexpr double STEP_MS = 50;

    std::shared_ptr<HandLock> lock = std::make_shared<HandLock>();
    std::shared_ptr<RecordingFloor> floor = std::make_shared<RecordingFloor>();
    std::shared_ptr<korvelo::app::GameController> game;

    void SetUp() override {
        RegistryTest::SetUp();
        screenstest::loadTables();
        // The tables are loaded once a run: every achievement ungained again.
        for (const auto& row : korvelo::db::DataBase::table("Achievements")->rows()->items)
            if (auto a = row.recordAs<korvelo::db::AchievementData>()) a->gained = false;
        korvelo::app::GameParams::reset();
        korvelo::online::OnlineSettings closed;
        closed.gatewayUrl = "http://127.0.0.1:9/gateway";
        closed.webHostUrl = "http://127.0.0.1:9/";
        korvelo::online::OnlineSettings::set(closed);
        korvelo::online::NetConnectionSingleton::reset();
        rt::ClipClock::install();
        for (const auto& music : korvelo::Medias::musicKeys()) audio->define(music.sound->path(), 120000);
        for (const char* prefix : {"female_manager_", "male_manager_"})
            for (const char* visual : {"inform1_right", "warning_right", "approve_right"})
                store->addTexture(std::string(prefix) + visual,
                                  rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(120, 260, 0xFF3060A0))));
        registerLayouts();
        korvelo::scene::IInteractionLock::install(lock);
        startGame();
    }
    /// The scenes of the levels: small hand layouts under the ids the
    /// levels name.
    virtual void registerLayouts() {
        using korvelo::scene::testing::plainScene;
        registerLayout(plainScene("menu", 2, "background0"));
        registerLayout(plainScene("night", 1, "background3"));
        registerLayout(withAmbience(plainScene("level1", 3, "background1", 2), "level"));
        registerLayout(withAmbience(plainScene("cabinArea1", 1, "background2"), "cabin"));
    }
    /// The controller wired on the stage and the game's pack with the
    /// recording floor, and its init.
    virtual void startGame() {
        korvelo::app::ManagerWarnController::setStage(stage);
        game = korvelo::app::GameController::instance();
        game->init({stage, screenstest::pack(), {}, {}, {}, floor});
    }
    void TearDown() override {
        korvelo::app::ModalController::killAll();
        korvelo::app::ModalController::killAll();
        korvelo::app::ManagerWarnController::reset();
        korvelo::app::GameController::resetInstance();
        korvelo::app::GameClock::clear();
        korvelo::scene::IInteractionLock::install(nullptr);
        korvelo::floor::InventoryController::clear();
        const auto& model = korvelo::app::GameModel::instance();
        model->removeAllEventListeners();
        model->reset();
        model->setLevelData(nullptr);
        rt::Tween::resumeAll();
        rt::clearAllTimers();
        korvelo::app::GameParams::reset();
        RegistryTest::TearDown();
    }
    /// A layout with its scene's ambience.
    static std::string withAmbience(std::string xml, const std::string& fx) {
        xml.insert(xml.find(' '), " environmentFX=\"" + fx + "\"");
        return xml;
    }

    /// Moves the clock on by `ms` in 50 ms steps.
    void run(double ms) {
        for (double left = ms; left > 1e-9; left -= STEP_MS) {
            const double step = std::min(STEP_MS, left);
            time.advance(step, step);
            rt::TweenEngine::instance().update();
            rt::FrameLoop::instance().step();
        }
    }
    /// A copy of a level row of the game's data, to change for a case.
    static std::shared_ptr<korvelo::db::LevelData> levelRow(const std::string& name) {
        for (const auto& row : korvelo::db::DataBase::table("Levels")->rows()->items)
            if (auto l = row.recordAs<korvelo::db::LevelData>(); l && l->name == name)
                return std::make_shared<korvelo::db::LevelData>(*l);
        ADD_FAILURE() << "no level " << name;
        return nullptr;
    }
    /// newGame, then the scene change and the zoom played until the brief.
    void startLevel(const std::shared_ptr<korvelo::db::LevelData>& level) {
        game->newGame(level);
        run(6000);
    }
    /// The manager pop-up closed as its OK does, once it has opened.
    void closeManagerPopUp() {
        auto current = korvelo::app::ManagerWarnController::currentModal();
        ASSERT_TRUE(current);
        run(1000);
        current->transitonOut()->restart();
        run(1000);
    }
    /// A level started and its brief closed: the clock runs from 0.
    void runLevel(const std::shared_ptr<korvelo::db::LevelData>& level) {
        startLevel(level);
        closeManagerPopUp();
    }
    [[nodiscard]] static double clockTime() { return korvelo::app::GameClock::getInstance()->time(); }
    /// Runs until the level clock reads `ms`; a clock held longer than a
    /// minute past that (a pop-up waiting for its OK) fails the test.
    void runClockTo(double ms) {
        const double steps = (ms - clockTime()) / STEP_MS + 60000 / STEP_MS;
        for (double step = 0; clockTime() < ms; ++step) {
            if (step > steps) {
                ADD_FAILURE() << "the level clock stays at " << clockTime() << " ms, short of " << ms;
                return;
            }
            run(STEP_MS);
        }
    }
    /// The pop-ups open in a group by class, oldest first.
    template <class T>
    static std::vector<std::shared_ptr<T>> openIn(const std::string& group) {
        std::vector<std::shared_ptr<T>> out;
        auto it = korvelo::app::ModalController::instances().find(group);
        if (it == korvelo::app::ModalController::instances().end()) return out;
        for (const auto& p : it->second)
            if (auto t = std::dynamic_pointer_cast<T>(p)) out.push_back(t);
        return out;
    }
    [[nodiscard]] std::vector<std::string> tracesWith(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& line : traces.lines())
            if (line.find(part) != std::string::npos) out.push_back(line);
        return out;
    }
};

}  // namespace apptest
