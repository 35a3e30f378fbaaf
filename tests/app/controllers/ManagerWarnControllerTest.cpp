// The store manager's pop-ups over a small store scene made current by a
// scene change: the figure beside each pop-up, the camera held while one is
// up, the calls held back by an interaction and replayed one at a time, the
// callbacks in pairs, and the reset after the modal manager's killAll.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/LevelFlowFixture.hpp"
#include "app/ModalFixture.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "app/controllers/ModalController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/utils/AppParams.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/RegistryFixture.hpp"
#include "scene/interfaces/IInteractionLock.hpp"

namespace {

using namespace korvelo;
using app::ManagerWarnController;
using app::ModalController;
using scene::SceneController;

// Drives the manager's pop-ups through the modal registry and a small store scene, and checks what
// a call, a close, a replay and a reset leave behind. A test raises pop-ups with call(), whose
// callbacks write to calls, moves time on with run(), and closes by restarting the pop-up's
// out-transition. The lock decides whether a call shows or waits, and the game clock whether a
// close may show the next waiting call. The scene must be current before the first call, since
// figures are read from the current view. The controllers' state is static, so tear-down has to
// clear it for the next test.
struct ManagerPopUps : scene::testing::RegistryTest {
    // Setting busy stands for a running interaction: calls made meanwhile are queued instead of
    // shown.
    std::shared_ptr<apptest::HandLock> lock = std::make_shared<apptest::HandLock>();
    std::shared_ptr<scene::BaseScene> shop;
    // Notes in the order the callbacks ran, so one comparison checks both the pairs and their
    // order.
    std::vector<std::string> calls;

    void SetUp() override {
        RegistryTest::SetUp();
        for (const char* visual : {"female_manager_warning_right", "female_manager_inform1_right"})
            store->addTexture(visual, rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(120, 260, 0xFF3060A0))));
        scene::IInteractionLock::install(lock);
        ManagerWarnController::setStage(stage);
        registerLayout(scene::testing::plainScene("store", 2, "background1", 2));
        shop = SceneController::createScene("store");
        SceneController::translateScene(shop);
        // Five seconds let the scene change finish. A failed assertion in SetUp keeps the test
        // body from running against the wrong scene.
        run(5);
        ASSERT_EQ(SceneController::currentScene(), shop);
    }
    void TearDown() override {
        ModalController::killAll();
        // The first pass leaves groups with empty slots behind; the second forgets those groups.
        ModalController::killAll();
        // killAll raises no close, so the controller still counts its destroyed pop-up as current,
        // with its figure and queue, until this reset.
        ManagerWarnController::reset();
        scene::IInteractionLock::install(nullptr);
        app::GameClock::clear();
        RegistryTest::TearDown();
    }

    /// A call whose callbacks write "<name> opened" / "<name> closed".
    void call(const std::string& name, const std::string& visual = "female_manager_warning_right") {
        // The name also travels as the pop-up's data, which is how shownData() and the queue
        // checks tell one call from another.
        ManagerWarnController::createManager(
            visual, apptest::fixtureClass<apptest::FixturePopUp>(),
            [this, name](rt::Event& e) { calls.push_back(name + " " + e.type()); },
            [this, name](rt::Event& e) { calls.push_back(name + " " + e.type()); }, rt::Value(name));
    }
    [[nodiscard]] static std::string shownData() {
        auto current = ManagerWarnController::currentModal();
        return current ? current->data().asText() : "";
    }
    /// The manager figures standing in the column the camera shows.
    [[nodiscard]] static std::vector<std::shared_ptr<scene::BaseLayer>> figureLayers() {
        std::vector<std::shared_ptr<scene::BaseLayer>> out;
        // A layer counts as a figure by its in-animation alone, so any other layer that used
        // "FlipUp" would be counted too.
        for (const auto& layer : SceneController::currentView()->layers())
            if (layer->data()->animIn == "FlipUp") out.push_back(layer);
        return out;
    }
    [[nodiscard]] static std::vector<std::string> figures() {
        std::vector<std::string> out;
        for (const auto& layer : figureLayers()) out.push_back(figureVisual(layer));
        return out;
    }
    static std::string figureVisual(const std::shared_ptr<scene::BaseLayer>& layer) {
        // Gives the source of the first asset found. Empty containers are passed over, and a layer
        // without assets gives an empty text.
        for (const auto& container : layer->containers())
            for (const auto& asset : container->assets()) return asset->data()->src;
        return "";
    }
    [[nodiscard]] bool cameraLocked() const { return shop->cameraController()->lock(); }
    /// Closes the current manager pop-up as its OK button does, and lets the
    /// figure flip down.
    void closeCurrent() {
        // One second takes the pop-up past its in-slide, so its opened callback has run before the
        // closing starts.
        run(1);
        auto current = ManagerWarnController::currentModal();
        // ASSERT leaves this helper only; the calling test goes on after a failure here.
        ASSERT_TRUE(current);
        current->transitonOut()->restart();
        // Covers the slide-out and then the figure's flip down, which begins when the pop-up has
        // closed.
        run(2);
    }
    void runClock() {
        auto clock = app::GameClock::getInstance();
        // Ten minutes, far more than a test lets pass, so the clock is still running at each
        // close.
        clock->setDuration(600000);
        clock->reset();
        clock->start();
    }
};

TEST_F(ManagerPopUps, IsAClassOfClassOperations) {
    EXPECT_THROW({ ManagerWarnController m; }, std::invalid_argument);
    // EXPECT_THROW looks at the type alone, so the message needs a second construction.
    try {
        ManagerWarnController m;
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "This is singleton class");
    }
}

TEST_F(ManagerPopUps, ACallShowsItsFigureAndPopUpWithTheCameraHeldUntilItClosesWithItsCallbacksInAPair) {
    call("brief", "female_manager_inform1_right");
    auto shown = ManagerWarnController::currentModal();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shownData(), "brief");
    EXPECT_FALSE(shown->guid().empty());
    const auto& group = ModalController::instances().at(app::AppParams::MODAL_WARNING);
    EXPECT_EQ(group.back(), shown);
    EXPECT_EQ(ModalController::overlays().at(app::AppParams::MODAL_WARNING).at(shown)->alpha(), 0) << "clear backdrop";
    EXPECT_TRUE(cameraLocked());
    EXPECT_EQ(figures(), std::vector<std::string>{"female_manager_inform1_right"});
    auto figure = figureLayers().at(0);
    EXPECT_EQ(figure->data()->layoutData->x.asText(), "right-=160");
    EXPECT_EQ(figure->data()->layoutData->pivotY.asText(), "bottom-=160");
    EXPECT_EQ(figure->data()->animOut, "FlipDown");
    EXPECT_EQ(animOf(figure)->state(), scene::AnimTiming::IN_PROGRESS) << "flipping up";

    // Unlocked by hand, so that the check after opening proves a fresh lock and not the one left
    // from the call.
    shop->cameraController()->setLock(false);
    run(1);
    EXPECT_EQ(calls, std::vector<std::string>{"brief modalOpened"});
    EXPECT_TRUE(cameraLocked()) << "locked again when it has opened";

    shown->transitonOut()->restart();
    // Just past the slide: late enough for the close, too early for the end of the flip down, so
    // the two stages can be told apart.
    run(apptest::FixturePopUp::SLIDE_SECONDS + 0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"brief modalOpened", "brief modalClosed"}));
    EXPECT_FALSE(ManagerWarnController::currentModal());
    EXPECT_FALSE(cameraLocked());
    EXPECT_EQ(figures().size(), 1u) << "the figure flips down first";
    EXPECT_EQ(animOf(figure)->state(), scene::AnimTiming::OUT_PROGRESS);
    run(2);
    EXPECT_TRUE(figures().empty());
    EXPECT_FALSE(figure->parent());
}

// A follow-up held back by an interaction comes out at the first heartbeat
// after it, with its figure only then; one replay may run into a new
// interaction and go back behind the others.
TEST_F(ManagerPopUps, CallsHeldByAnInteractionComeOutOnePerReplayAndGoBackBehindWhileOneRuns) {
    runClock();
    lock->busy = true;
    call("followUp");
    call("warning");
    EXPECT_FALSE(ManagerWarnController::currentModal());
    EXPECT_TRUE(figures().empty());
    EXPECT_FALSE(cameraLocked());
    ASSERT_EQ(ManagerWarnController::waringQue().size(), 2u);

    // The replay takes followUp from the front, meets the busy lock and puts it back at the end:
    // followUp, warning becomes warning, followUp.
    ManagerWarnController::checkWarning();
    ASSERT_EQ(ManagerWarnController::waringQue().size(), 2u) << "still in an interaction";
    EXPECT_EQ(ManagerWarnController::waringQue().front().data.asText(), "warning");
    EXPECT_EQ(ManagerWarnController::waringQue().back().data.asText(), "followUp") << "back behind the others";

    lock->busy = false;
    ManagerWarnController::checkWarning();
    EXPECT_EQ(shownData(), "warning");
    EXPECT_EQ(figures().size(), 1u);
    ManagerWarnController::checkWarning();
    EXPECT_EQ(shownData(), "warning") << "one at a time";
    EXPECT_EQ(ManagerWarnController::waringQue().size(), 1u);
    // Goes in behind followUp, which settles the order of the two replays below.
    call("approval");
    EXPECT_EQ(ManagerWarnController::waringQue().size(), 2u) << "queued while one is current";

    closeCurrent();
    EXPECT_FALSE(ManagerWarnController::currentModal()) << "the running clock leaves replays to the heartbeat";
    ManagerWarnController::checkWarning();
    EXPECT_EQ(shownData(), "followUp");
    closeCurrent();
    ManagerWarnController::checkWarning();
    EXPECT_EQ(shownData(), "approval");
    closeCurrent();
    // Replay order, not call order: followUp was called first but lost its place to warning in the
    // failed replay.
    EXPECT_EQ(calls, (std::vector<std::string>{"warning modalOpened", "warning modalClosed", "followUp modalOpened",
                                               "followUp modalClosed", "approval modalOpened", "approval modalClosed"}));
    EXPECT_TRUE(figures().empty());
}

// The brief and the summary come when no heartbeat can replay a queue: a
// call shows at once while older calls wait, and with the clock not
// running the next waiting call follows a closing pop-up.
TEST_F(ManagerPopUps, ACallShowsAtOnceWhileOlderOnesWaitAndWithoutARunningClockTheQueueDrainsAsPopUpsClose) {
    lock->busy = true;
    call("missed request");
    lock->busy = false;
    // The lock is free and nothing is current, so this call does not line up behind the older one.
    call("summary");
    EXPECT_EQ(shownData(), "summary");
    EXPECT_EQ(ManagerWarnController::waringQue().size(), 1u);
    closeCurrent();
    EXPECT_EQ(shownData(), "missed request") << "drained at the close";
    closeCurrent();
    EXPECT_FALSE(ManagerWarnController::currentModal());
    EXPECT_TRUE(ManagerWarnController::waringQue().empty());
}

TEST_F(ManagerPopUps, TheResetAfterKillAllForgetsTheDestroyedPopUpItsFigureAndTheQueue) {
    call("message");
    lock->busy = true;
    call("held");
    lock->busy = false;
    ModalController::killAll();
    // With the lock free, what queues this call is the destroyed pop-up, which still counts as
    // current.
    call("queued behind the destroyed one");
    EXPECT_EQ(ManagerWarnController::waringQue().size(), 2u) << "killAll raises no close";

    ManagerWarnController::reset();
    EXPECT_FALSE(ManagerWarnController::currentModal());
    EXPECT_TRUE(ManagerWarnController::waringQue().empty());
    EXPECT_FALSE(cameraLocked());
    EXPECT_TRUE(figures().empty());
    // No time has passed since the first call, so its pop-up never finished opening, and neither
    // killAll nor the reset reports for it.
    EXPECT_TRUE(calls.empty()) << "no callback";

    call("next level's brief");
    EXPECT_EQ(shownData(), "next level's brief");
    run(1);
    closeCurrent();
    EXPECT_EQ(calls, (std::vector<std::string>{"next level's brief modalOpened", "next level's brief modalClosed"}));
}

TEST_F(ManagerPopUps, AResetWhileAFigureFlipsDownTakesItAwayAtOnce) {
    call("message");
    run(1);
    ManagerWarnController::currentModal()->transitonOut()->restart();
    // Stops between the close and the end of the flip down, when the figure is all that is left to
    // remove.
    run(apptest::FixturePopUp::SLIDE_SECONDS + 0.02);
    ASSERT_EQ(figures().size(), 1u);
    ManagerWarnController::reset();
    EXPECT_TRUE(figures().empty());
    // Long enough for the interrupted flip to have ended; nothing of it may bring the figure back.
    run(2);
    EXPECT_TRUE(figures().empty());
}

}  // namespace
