// The pop-up pattern: a pop-up's life through the modal manager, from its
// slide-in to its destruction, the reads of its transitions, taps before it
// has opened, kills, the slide on a large stage, and the departures a
// pop-up states as data. The pause menu stands for the plain pattern; a
// probe pop-up on a small pack carries the departures the game's later
// pop-ups use.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/sound/Medias.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "screens/PopUpFixture.hpp"
#include "screens/views/gui/modals/ModalGameMenu.hpp"

using namespace korvelo;
using namespace korvelo::app;
using korvelo::screens::BaseModal;
using korvelo::screens::ModalGameMenu;
using screenstest::EventLog;
using screenstest::PopUps;

namespace {

// Pop-ups are opened through ModalController on a test stage, the clock is run by hand, and the
// events each one raises are compared in order with an expected list. An EventLog is attached to
// the pop-up being watched and records what is raised from then on, so most tests attach it before
// they let any time pass. Pop-ups opened here share one group, so opening another kills the one
// before. The slide lasts 350 ms, and the run lengths are chosen around that: 340 falls short of
// it, 360 just passes it, and 400 stands for "open".
constexpr const char* MENU = "menu";

// A 400 × 200 card with two buttons, A (every tap) and B (first tap only).
std::shared_ptr<const rt::ClipLibrary> probePack() {
    // Parsed on the first call and shared by later probes. The instance names must match those
    // that initDisplayList wraps and the tests tap. The buttons stand at x 20 and x 260 and are
    // 120 wide, so they do not overlap and a tap at one's centre cannot hit the other.
    static std::shared_ptr<const rt::ClipLibrary> lib = rt::ClipLibrary::parse(R"(<clips>
  <symbol name="McProbeButton" frames="3">
    <label name="up" frame="1"/><label name="over" frame="2"/><label name="down" frame="3"/>
    <layer><key frame="1"><rect width="120" height="40" color="#FF6F59"/></key></layer>
  </symbol>
  <symbol name="McProbe">
    <layer><key frame="1">
      <rect width="400" height="200" color="#FFFFFF"/>
      <clip name="mcBtnA" symbol="McProbeButton" x="20" y="140"/>
      <clip name="mcBtnB" symbol="McProbeButton" x="260" y="140"/>
    </key></layer>
  </symbol>
</clips>)",
                                                                                 "probe.xml");
    return lib;
}

// A pop-up whose behaviour comes wholly from the Pattern it is given. Its counters are public so
// that a test holding a pointer can still read them after the pop-up has been disposed.
class ProbePopUp : public BaseModal {
public:
    explicit ProbePopUp(Pattern pattern) : BaseModal(pattern) {}
    int ticks = 0, lateRuns = 0;
    bool inputAtOpened = false;

protected:
    // The second argument of wrapButton is the action name, seen in a log as "triggered:A". The
    // timer and the delay are made through the base's ownTimer and later, which ties them to the
    // pop-up's life; both callbacks hold a bare `this`, so neither may run once the pop-up is
    // gone.
    void initDisplayList() override {
        wrapButton("mcBtnA", "A");
        wrapButton("mcBtnB", "B", Taps::First);
        auto timer = ownTimer(100);
        timer->addEventListener(rt::Timer::TIMER, [this](rt::Event&) { ++ticks; });
        timer->start();
        // Due at 1000 ms, well after the kill test ends the pop-up at 400 ms, so a lateRuns of 0
        // there means the delay was cancelled and not merely still waiting.
        later(1000, [this] { ++lateRuns; });
    }
};

// The pattern is captured by value because the factory is called after this function has returned.
ModalClass probeClass(BaseModal::Pattern pattern) {
    return ModalClass::of<ProbePopUp>([pattern] { return probePack()->createAs<ProbePopUp>("McProbe", pattern); });
}

class PopUpLife : public PopUps {
public:
    // Public because the kill table in a later test calls it through a plain PopUpLife&, which a
    // protected member would not allow from a TEST_F body.
    std::shared_ptr<ModalGameMenu> menu() { return open<ModalGameMenu>(MENU); }
protected:
    // Uses the same group as menu() with KILL_GROUP, so the two replace each other. The cast gives
    // null if the manager returns no ProbePopUp.
    std::shared_ptr<ProbePopUp> probe(BaseModal::Pattern pattern = {}, bool modal = true) {
        return std::dynamic_pointer_cast<ProbePopUp>(ModalController::createModal(
            stage, probeClass(pattern), MENU, modal, ModalController::KILL_GROUP, "", 0));
    }
};

}  // namespace

TEST_F(PopUpLife, APopUpLivesFromItsSlideInToItsDestructionInsideItsOwnClosed) {
    auto popUp = menu();
    ASSERT_TRUE(popUp);
    EventLog log(*popUp);
    EXPECT_TRUE(popUp->isInitialised()) << "init runs when it is first on the stage";
    EXPECT_DOUBLE_EQ(popUp->y(), -popUp->height()) << "it starts a whole height above its place";
    EXPECT_FALSE(popUp->mouseEnabled());

    // The two runs sample either side of the slide's end at 350 ms: nothing at 340, "modalOpened"
    // by 360.
    run(340);
    EXPECT_TRUE(log.seen.empty());
    run(20);
    EXPECT_EQ(log.seen, std::vector<std::string>{ModalEvent::OPENED});
    EXPECT_DOUBLE_EQ(popUp->y(), 0);
    EXPECT_FALSE(popUp->runningTransition()) << "the ended tween is forgotten";
    EXPECT_TRUE(popUp->mouseEnabled());
    EXPECT_TRUE(popUp->mouseChildren());

    tap(*popUp, "mcBtnPlay");
    EXPECT_EQ(log.count("triggered:play"), 1);

    // The opener's own listener runs after the manager has destroyed the
    // pop-up, and still finds it whole enough to read and unhook.
    const std::string guid = popUp->guid();
    std::string guidInListener;
    bool detached = false, disposed = false;
    popUp->addEventListener(ModalEvent::CLOSED, [&](rt::Event& e) {
        // The pop-up is reached through the event's target and not through `popUp`, which has been
        // reset by the time this listener runs.
        auto* target = dynamic_cast<ModalGameMenu*>(e.target());
        ASSERT_TRUE(target);
        guidInListener = target->guid();
        detached = target->parent() == nullptr;
        disposed = target->disposed();
    });
    popUp->transitonOut()->restart();
    // The weak pointer is taken before the test gives up its own reference. From then on only the
    // program's references keep the pop-up alive, so an expired pointer at the end shows that they
    // have all been let go.
    std::weak_ptr<ModalGameMenu> weak = popUp;
    popUp.reset();
    run(400);
    EXPECT_EQ(log.count(ModalEvent::CLOSED), 1);
    EXPECT_EQ(guidInListener, guid);
    EXPECT_TRUE(detached);
    EXPECT_TRUE(disposed);
    EXPECT_TRUE(weak.expired()) << "nothing keeps a destroyed pop-up";
}

TEST_F(PopUpLife, AnOutTransitionReadDuringTheSlideInClosesWithoutEverOpening) {
    auto popUp = menu();
    EventLog log(*popUp);
    run(150);
    // At 150 ms the slide-in is still under way. Taking the out transition ends it, so its
    // "modalOpened" is never raised, and the pop-up jumps to y 0 before it leaves.
    popUp->transitonOut()->restart();
    EXPECT_DOUBLE_EQ(popUp->y(), 0) << "the slide-out starts from the resting place";
    run(200);
    tap(*popUp, "mcBtnPlay");  // mid slide-out: the handlers never went on
    run(300);
    EXPECT_EQ(log.seen, std::vector<std::string>{ModalEvent::CLOSED});
    EXPECT_FALSE(registered(popUp));
}

TEST_F(PopUpLife, OfTwoReadsOnlyTheSecondTransitionRunsItsEndActions) {
    struct Case {
        const char* name;
        bool firstIn, secondIn;
        std::vector<std::string> events;
    };
    // Every list begins with the "modalOpened" of the first 400 ms; the second entry comes from
    // the transition read last. For "out, in" that is another "modalOpened", and the pop-up does
    // not close.
    const std::vector<Case> cases{
        {"in, in", true, true, {ModalEvent::OPENED, ModalEvent::OPENED}},
        {"out, out", false, false, {ModalEvent::OPENED, ModalEvent::CLOSED}},
        {"in, out", true, false, {ModalEvent::OPENED, ModalEvent::CLOSED}},
        {"out, in", false, true, {ModalEvent::OPENED, ModalEvent::OPENED}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto popUp = menu();
        EventLog log(*popUp);
        run(400);  // open
        auto first = c.firstIn ? popUp->transitonIn() : popUp->transitonOut();
        auto second = c.secondIn ? popUp->transitonIn() : popUp->transitonOut();
        first->restart();  // killed by the second read: nothing runs
        second->restart();
        // The second transition needs 350 ms: at 200 the log still holds only the first opening,
        // at 600 the end event has been added.
        run(200);
        EXPECT_EQ(log.seen.size(), 1u) << "the second tween has not ended yet";
        run(400);
        EXPECT_EQ(log.seen, c.events);
        // After the cases that closed, no pop-up of this test is left, so killAll must also accept
        // being called with nothing to kill.
        ModalController::killAll();
        ModalController::killAll();
    }
}

TEST_F(PopUpLife, ATapBeforeTheSlideInEndsReportsNothing) {
    // The probe takes input during its slide, but its handlers are not on yet.
    auto popUp = probe();
    EventLog log(*popUp);
    run(100);
    tap(*popUp, "mcBtnA");
    EXPECT_TRUE(log.seen.empty());
    run(300);
    tap(*popUp, "mcBtnA");
    // A single "triggered:A" for two taps: the early one is dropped, not kept until the handlers
    // go on.
    EXPECT_EQ(log.seen, (std::vector<std::string>{ModalEvent::OPENED, "triggered:A"}));

    // The pause menu takes no input until it has opened, so a tap on its mute
    // toggle during the slide cannot flip the toggle without the mute.
    auto paused = menu();
    EventLog menuLog(*paused);
    run(100);
    tap(*paused, "mcBtnMute");
    // Toggle and game setting are checked together because they must not drift apart: either both
    // change or neither does.
    EXPECT_FALSE(paused->muteButton()->selected());
    EXPECT_FALSE(GameParams::mute());
    EXPECT_TRUE(menuLog.seen.empty());
}

TEST_F(PopUpLife, AKilledPopUpRaisesNoClosedAndLetsGoOfItsButtonsTimersAndDelays) {
    // Each way to kill is a function of the fixture, so that the same checks run after both.
    const std::vector<std::pair<const char*, std::function<void(PopUpLife&)>>> kills{
        {"another pop-up in its group", [](PopUpLife& t) { t.menu(); }},
        {"every pop-up at once", [](PopUpLife&) { ModalController::killAll(); }},
    };
    for (const auto& [how, kill] : kills) {
        SCOPED_TRACE(how);
        auto popUp = probe();
        EventLog log(*popUp);
        run(400);
        const int ticks = popUp->ticks;
        ASSERT_GT(ticks, 0) << "its timer runs while it is open";
        // Read before the kill, since afterwards the pop-up has no children left to look up by
        // name. The later tap goes to this remembered point.
        const rt::Point a = centreOf(*popUp, "mcBtnA");
        kill(*this);
        EXPECT_FALSE(registered(popUp));
        EXPECT_TRUE(popUp->disposed());
        EXPECT_EQ(popUp->parent(), nullptr);
        EXPECT_EQ(popUp->numChildren(), 0);
        // Long enough for about twenty more ticks of the 100 ms timer and for the 1000 ms delay to
        // fall due, had either survived.
        run(2000);
        EXPECT_EQ(popUp->ticks, ticks) << "its timer stopped";
        EXPECT_EQ(popUp->lateRuns, 0) << "its delay was cancelled";
        tap(a);
        EXPECT_EQ(log.seen, std::vector<std::string>{ModalEvent::OPENED});
        ModalController::killAll();
        ModalController::killAll();
    }
}

TEST_F(PopUpLife, TheSlideCoversTheFittedHeightFromItsFirstFrameOnALargeStage) {
    // The stage is replaced before the pop-up is opened, because the fit is worked out for the
    // stage it opens on. The scale of 2 makes the slide distance 1080, not the unscaled 540.
    stage = rt::Stage::create(1920, 1080);
    auto popUp = menu();
    ASSERT_DOUBLE_EQ(popUp->scaleY(), 2);
    const double h = popUp->height();
    ASSERT_DOUBLE_EQ(h, 1080);
    frame();  // a frame drawn at the instant it was made
    EXPECT_LE(popUp->y() + h, 0) << "wholly above the stage before it moves";
    run(FRAME_MS);
    EXPECT_NEAR(popUp->y(), -h * (1 - screenstest::quadOut(FRAME_MS / 350)), 0.5);
    // Brings the clock to 175 ms, half of the slide. With the usual quadratic ease-out
    // quadOut(0.5) is 0.75, so a quarter of the height is left and y is near -270.
    run(175 - FRAME_MS);
    EXPECT_NEAR(popUp->y(), -h * (1 - screenstest::quadOut(0.5)), 0.5);
}

TEST_F(PopUpLife, DeparturesFromThePatternAreData) {
    struct Case {
        const char* name;
        BaseModal::Pattern pattern;
        double openedAt;       // ms after creation
        bool inputAtOpened;    // input on when "modalOpened" is heard
        bool buttonsAct;       // taps report once open
        bool rawTriggerSeen;   // "triggered" reaches an ancestor with nobody listening on the pop-up
        bool killedHeard;      // "modalKilled" at disposal
    };
    // The opening time is the 350 ms slide plus the event delay, so 500 gives 850. Fields a case
    // does not name keep the pattern's defaults.
    const std::vector<Case> cases{
        {"the pattern", {}, 350, true, true, false, false},
        {"delayed events", {.eventDelayMs = 500}, 850, true, true, false, false},
        {"opened before input", {.handlers = false, .openedBeforeInput = true}, 350, false, false, false, false},
        {"always raised, killed raised", {.alwaysRaise = true, .raisesKilled = true}, 350, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto popUp = probe(c.pattern);
        popUp->setMouseEnabled(false);  // so that the moment input comes on shows
        popUp->setMouseChildren(false);
        // A negative value means "not heard yet", which the check 20 ms before the due time relies
        // on.
        double openedAt = -1;
        bool inputAtOpened = false;
        const double start = rt::now();
        popUp->addEventListener(ModalEvent::OPENED, [&](rt::Event&) {
            openedAt = rt::now() - start;
            inputAtOpened = popUp->mouseEnabled();
        });
        int raw = 0;
        // A capturing listener on an ancestor sees an event on its way down to the pop-up, without
        // adding a listener to the pop-up itself.
        stage->overlay()->addEventListener(
            ModalEvent::TRIGGERED, [&raw](rt::Event&) { ++raw; }, {.capture = true});
        run(c.openedAt - 20);
        EXPECT_LT(openedAt, 0);
        run(40);
        EXPECT_NEAR(openedAt, c.openedAt, 2 * FRAME_MS);
        EXPECT_EQ(inputAtOpened, c.inputAtOpened);
        // Input is on by now in every case; a case with `openedBeforeInput` differs only in what
        // the listener saw at the moment of the event.
        EXPECT_TRUE(popUp->mouseEnabled());

        tap(*popUp, "mcBtnA");
        EXPECT_EQ(raw, c.rawTriggerSeen ? 1 : 0);
        // Attached only after the first tap: a listener on the pop-up would itself cause
        // "triggered" to be raised, and the raw count would no longer tell whether the pattern
        // raises it unasked.
        EventLog log(*popUp, {ModalEvent::TRIGGERED, ModalEvent::KILLED});
        tap(*popUp, "mcBtnA");
        EXPECT_EQ(log.count("triggered:A"), c.buttonsAct ? 1 : 0);

        ModalController::killAll();
        EXPECT_EQ(log.count(ModalEvent::KILLED), c.killedHeard ? 1 : 0);
        // The overlay outlives this pass of the loop, while its listener refers to the local
        // `raw`, so the listener must come off before the pass ends.
        stage->overlay()->removeAllEventListeners(ModalEvent::TRIGGERED);
        ModalController::killAll();
    }
}

TEST_F(PopUpLife, AClosedDepartureWaitsItsDelayAfterTheSlideOut) {
    auto popUp = probe({.eventDelayMs = 500});
    EventLog log(*popUp);
    run(900);
    popUp->transitonOut()->restart();
    // The close is due 350 + 500 = 850 ms after the restart. At 830 the event is still pending,
    // and the 40 ms that follow carry the clock past it.
    run(350 + 480);
    EXPECT_EQ(log.seen, std::vector<std::string>{ModalEvent::OPENED});
    EXPECT_TRUE(popUp->eventPending());
    EXPECT_FALSE(popUp->mouseEnabled()) << "input goes off when the slide ends";
    run(40);
    EXPECT_EQ(log.seen, (std::vector<std::string>{ModalEvent::OPENED, ModalEvent::CLOSED}));
    EXPECT_FALSE(registered(popUp));
}

TEST_F(PopUpLife, ButtonsActOnEveryTapOrOnTheirFirstOnly) {
    auto popUp = probe();
    EventLog log(*popUp, {ModalEvent::TRIGGERED});
    run(400);
    for (int i = 0; i < 3; ++i) {
        tap(*popUp, "mcBtnA");
        tap(*popUp, "mcBtnB");
    }
    EXPECT_EQ(log.count("triggered:A"), 3);
    EXPECT_EQ(log.count("triggered:B"), 1);
}

TEST_F(PopUpLife, APatternSoundPlaysWhenItsTransitionIsMade) {
    // Registered before the probe is made, because opening it makes the in transition and so plays
    // the first sound at once.
    SoundController::registerFX("DropDown", Medias::DropDown);
    SoundController::registerFX("LiftUp", Medias::LiftUp);
    auto popUp = probe({.inSound = "DropDown", .outSound = "LiftUp"});
    // Counts the starts whose sound name contains the given text, over everything the fake audio
    // has recorded so far.
    auto started = [this](const std::string& file) {
        int n = 0;
        for (const auto& s : fake->starts())
            if (s.sound.find(file) != std::string::npos) ++n;
        return n;
    };
    EXPECT_EQ(started("dropDown"), 1);
    run(400);
    EXPECT_EQ(started("liftUp"), 0);
    (void)popUp->transitonOut();
    // Reading the out transition was enough to start the sound; it was never restarted and no time
    // has passed.
    EXPECT_EQ(started("liftUp"), 1);
}
