/*
 * Drives a PointerSignalSet with simulated pointer input and records in a string which handlers
 * ran and in what order. The fixture supplies a stage and a button; input enters at the stage,
 * reaches the button as events and from there the handlers added to the set's signals. A signal
 * listens on its target only while it has handlers, and much of what is checked follows from that:
 * order against the owner's listeners, removal, and subscribing anew.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/signals/Signals.hpp"

using namespace rt;

namespace {

class SignalsTest : public ::testing::Test {
protected:
    std::shared_ptr<Stage> stage = Stage::create(400, 300);

    /// A 100 x 50 button at (10, 10) on the overlay; its children do not
    /// take the pointer.
    std::shared_ptr<Sprite> button() {
        auto s = make<Sprite>();
        s->addChild(make<Quad>(100, 50));
        // With the children out of the way the sprite itself is the target of the events, which
        // the first test compares with b.
        s->setMouseChildren(false);
        s->setPosition(10, 10);
        stage->overlay()->addChild(s);
        return s;
    }
    // The default point (20, 20) lies inside the button, which covers x 10 to 110 and y 10 to 60.
    // The tests use (300, 200) as a point off it.
    void click(double x = 20, double y = 20) {
        stage->pointerDown(0, x, y);
        stage->pointerUp(0, x, y);
    }
};

}  // namespace

TEST_F(SignalsTest, SubscribesOnFirstAddSoTheOwnersEarlierReactionRunsFirst) {
    auto b = button();
    // Creating the set adds no listener to the button. Were it to subscribe here, "signal," would
    // come before "own," in the log.
    PointerSignalSet signals(b);  // made before the owner's own listener
    std::string log;
    b->addEventListener("click", [&](Event&) { log += "own,"; });
    EXPECT_FALSE(signals.click().listening());
    signals.click().add([&](Event& e) {
        log += "signal,";
        EXPECT_EQ(e.target(), b.get());
    });
    EXPECT_TRUE(signals.click().listening());
    EXPECT_FALSE(signals.mouseDown().listening()) << "other signals stay unsubscribed";
    click();
    EXPECT_EQ(log, "own,signal,");
}

TEST_F(SignalsTest, KeyedHandlersAreAddedOnceAndOnceHandlersRunOnce) {
    auto b = button();
    PointerSignalSet signals(b);
    int keyed = 0, once = 0, plain = 0;
    // Only the address of owner matters, as one half of the key; its value is not read.
    int owner = 0;
    SignalId first = signals.click().add([&](Event&) { ++keyed; }, {&owner, "onClick"});
    // The key is already taken, so this handler is dropped and the id of the first comes back. Had
    // it been added, keyed would end at 202 and not 2.
    SignalId again = signals.click().add([&](Event&) { keyed += 100; }, {&owner, "onClick"});
    EXPECT_EQ(first, again);
    signals.click().addOnce([&](Event&) { ++once; });
    signals.click().add([&](Event&) { ++plain; });
    signals.click().add([&](Event&) { ++plain; });  // without a key: a second handler
    // One keyed, one single-use and two plain handlers. The single-use one leaves after the first
    // click, which makes it 3 at the end.
    EXPECT_EQ(signals.click().numListeners(), 4u);
    click();
    click();
    EXPECT_EQ(keyed, 2);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(plain, 4);
    EXPECT_EQ(signals.click().numListeners(), 3u);
}

TEST_F(SignalsTest, RemoveAndRemoveAllPerSignalAndPerSet) {
    auto b = button();
    PointerSignalSet signals(b);
    std::string log;
    int owner = 0;
    SignalId a = signals.click().add([&](Event&) { log += "a"; });
    signals.click().add([&](Event&) { log += "b"; }, {&owner, "b"});
    signals.mouseDown().add([&](Event&) { log += "d"; });
    signals.rollOver().add([&](Event&) { log += "r"; });
    EXPECT_TRUE(signals.click().remove(a));
    EXPECT_FALSE(signals.click().remove(a));
    click();
    // The pointer was nowhere before, so pressing at (20, 20) first rolls over the button, then
    // presses, then clicks. The handler "a" is already removed.
    EXPECT_EQ(log, "rdb");
    EXPECT_TRUE(signals.click().remove(&owner, "b"));
    EXPECT_FALSE(signals.click().listening()) << "the last handler gone, the subscription goes";
    EXPECT_FALSE(b->hasEventListener("click"));

    signals.click().add([&](Event&) { log += "c"; });
    signals.click().removeAll();
    // What is left is the mouseDown and the rollOver handler, one each.
    EXPECT_EQ(signals.numListeners(), 2u);
    signals.removeAll();
    EXPECT_EQ(signals.numListeners(), 0u);
    for (const char* type : {"click", "mouseDown", "rollOver"}) EXPECT_FALSE(b->hasEventListener(type)) << type;
    log.clear();
    // Moving off the button first makes the next click enter it again, so a rollOver handler left
    // behind would show in the log.
    stage->pointerMove(0, 300, 200);
    click();
    EXPECT_EQ(log, "");

    // Emptied signals subscribe again on a new add.
    signals.click().add([&](Event&) { log += "again"; });
    click();
    EXPECT_EQ(log, "again");
}

TEST_F(SignalsTest, PointerNotificationsReachTheirSignals) {
    auto b = button();
    PointerSignalSet signals(b);
    std::string log;
    for (const char* type : {"click", "mouseDown", "mouseUp", "mouseOver", "mouseOut", "rollOver", "rollOut"}) {
        EventSignal* s = signals.signal(type);
        ASSERT_NE(s, nullptr) << type;
        // type is captured by value because the loop variable changes; the literal it points to
        // lives for the whole program.
        s->add([&log, type](Event& e) {
            EXPECT_EQ(e.type(), type);
            log += std::string(type) + ",";
        });
    }
    EXPECT_EQ(signals.signal("touch"), nullptr);
    stage->pointerMove(0, 30, 30);
    stage->pointerDown(0, 30, 30);
    stage->pointerUp(0, 30, 30);
    stage->pointerMove(0, 300, 200);
    EXPECT_EQ(log, "rollOver,mouseOver,mouseDown,mouseUp,click,mouseOut,rollOut,");
}

TEST_F(SignalsTest, HandlersMayRemoveOthersOrDestroyTheSetWhileDispatching) {
    auto b = button();
    auto signals = std::make_unique<PointerSignalSet>(b);
    std::string log;
    // Captured by reference, since the first handler is added before the id it has to remove is
    // known.
    SignalId later = 0;
    signals->click().add([&](Event&) {
        log += "first,";
        signals->click().remove(later);
    });
    later = signals->click().add([&](Event&) { log += "removed,"; });
    signals->click().add([&](Event&) {
        log += "disposer,";
        // This destroys the set in the middle of its own dispatch. The handler touches nothing
        // afterwards, and the dispatch must end without calling the handler that follows.
        signals.reset();  // the owner disposes its button inside the click handler
    });
    signals->click().add([&](Event&) { log += "after-dispose,"; });
    click();
    EXPECT_EQ(log, "first,disposer,");
    EXPECT_FALSE(b->hasEventListener("click"));
    click();
    EXPECT_EQ(log, "first,disposer,");
}

TEST_F(SignalsTest, TargetGoneBeforeTheSet) {
    auto b = button();
    PointerSignalSet signals(b);
    int n = 0;
    signals.click().add([&](Event&) { ++n; });
    b->removeFromParent(true);
    // The last reference held here goes after the stage has let go of the button. A null target
    // shows that the set does not keep its target alive.
    b.reset();
    EXPECT_EQ(signals.target(), nullptr);
    EXPECT_FALSE(signals.click().listening());
    signals.removeAll();
    EXPECT_EQ(n, 0);
}
