/*
 * Pins down how the event dispatcher calls listeners: the walk from root to target and back, the
 * order at one object, and what happens when listeners add, remove, stop or release things while a
 * dispatch is running. The nodes form small parent chains, and listeners typically append to a log
 * or raise a counter, so the expected calls can be compared as one value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Events.hpp"

using namespace rt;

namespace {

// A minimal dispatcher with an event parent, the way display objects have one.
class Node : public EventDispatcher {
public:
    explicit Node(std::string n, std::shared_ptr<Node> parent = nullptr) : name(std::move(n)), parent_(parent) {}
    // Returns null for a root and for a parent that is gone. The pointer does not own the parent,
    // so whoever builds a chain must keep its parents alive.
    EventDispatcher* eventParent() const override { return parent_.lock().get(); }
    std::string name;
    std::weak_ptr<Node> parent_;
};

}  // namespace

TEST(Events, PhasesRunCaptureTargetBubbleInOrder) {
    auto root = std::make_shared<Node>("root");
    auto mid = std::make_shared<Node>("mid", root);
    auto leaf = std::make_shared<Node>("leaf", mid);
    std::vector<std::string> log;
    // Logs tag, phase number and current object, where 1 is capture, 2 target and 3 bubble;
    // cap:1:root is the capture listener of root on the way down.
    auto rec = [&](const std::string& tag) {
        return [&log, tag](Event& e) {
            log.push_back(tag + ":" + std::to_string(static_cast<int>(e.eventPhase())) + ":" +
                          static_cast<Node*>(e.currentTarget())->name);
        };
    };
    root->addEventListener("tap", rec("cap"), {.capture = true});
    mid->addEventListener("tap", rec("cap"), {.capture = true});
    leaf->addEventListener("tap", rec("tgt"));
    mid->addEventListener("tap", rec("bub"));
    root->addEventListener("tap", rec("bub"));

    Event e("tap", /*bubbles=*/true);
    leaf->dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"cap:1:root", "cap:1:mid", "tgt:2:leaf", "bub:3:mid", "bub:3:root"}));

    log.clear();
    // Without bubbling the way back up is left out, but the parents' capture listeners still run.
    Event quiet("tap", /*bubbles=*/false);
    leaf->dispatchEvent(quiet);
    EXPECT_EQ(log, (std::vector<std::string>{"cap:1:root", "cap:1:mid", "tgt:2:leaf"}));
}

// stopPropagation lets the other listeners of the same object finish, so b still runs and root
// does not; stopImmediatePropagation cuts off b as well.
TEST(Events, StopPropagationFinishesCurrentObjectImmediateDoesNot) {
    auto root = std::make_shared<Node>("root");
    auto leaf = std::make_shared<Node>("leaf", root);
    std::vector<std::string> log;
    leaf->addEventListener("x", [&](Event& e) { log.push_back("a"); e.stopPropagation(); });
    leaf->addEventListener("x", [&](Event&) { log.push_back("b"); });
    root->addEventListener("x", [&](Event&) { log.push_back("root"); });
    leaf->dispatch("x", {}, true);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

    log.clear();
    auto leaf2 = std::make_shared<Node>("leaf2", root);
    leaf2->addEventListener("x", [&](Event& e) { log.push_back("a"); e.stopImmediatePropagation(); });
    leaf2->addEventListener("x", [&](Event&) { log.push_back("b"); });
    leaf2->dispatch("x", {}, true);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST(Events, PrioritiesThenRegistrationOrder) {
    auto n = std::make_shared<Node>("n");
    std::string log;
    n->addEventListener("e", [&](Event&) { log += "1"; });
    n->addEventListener("e", [&](Event&) { log += "2"; }, {.priority = 5});
    n->addEventListener("e", [&](Event&) { log += "3"; });
    n->addEventListener("e", [&](Event&) { log += "4"; }, {.priority = 5});
    n->dispatch("e");
    // Priority 5 goes before the default, and equal priorities keep the order of registration: 2,
    // 4, then 1, 3.
    EXPECT_EQ(log, "2413");
}

TEST(Events, OwnerKeyDeduplicatesAndUnknownRemovalIsHarmless) {
    auto n = std::make_shared<Node>("n");
    int calls = 0;
    int owner = 0;
    ListenerId a = n->addEventListener("e", [&](Event&) { ++calls; }, {.owner = &owner, .slot = "onE"});
    ListenerId b = n->addEventListener("e", [&](Event&) { ++calls; }, {.owner = &owner, .slot = "onE"});
    EXPECT_EQ(a, b);
    // Another phase or slot is another registration.
    n->addEventListener("e", [&](Event&) { ++calls; }, {.owner = &owner, .slot = "other"});
    n->dispatch("e");
    // One call for the slot onE, registered twice under one id, and one for the slot other.
    EXPECT_EQ(calls, 2);
    n->removeEventListener(987654);
    n->removeEventListener("e", &owner, "missing");
    n->removeListenersOf(&owner);
    EXPECT_FALSE(n->hasEventListener("e"));
}

TEST(Events, MutationDuringDispatchTakesEffectAfterIt) {
    auto n = std::make_shared<Node>("n");
    std::string log;
    ListenerId second = 0;
    n->addEventListener("e", [&](Event&) {
        log += "a";
        n->addEventListener("e", [&](Event&) { log += "new"; });
        n->removeEventListener(second);
    });
    second = n->addEventListener("e", [&](Event&) { log += "b"; });
    n->dispatch("e");
    EXPECT_EQ(log, "ab");  // the snapshot still holds b, not "new"
    log.clear();
    n->dispatch("e");
    EXPECT_EQ(log, "anew");  // b is gone; the listener added now waits for the next dispatch
}

TEST(Events, OnceListenersRunOnceEvenWhenReentered) {
    auto n = std::make_shared<Node>("n");
    int calls = 0;
    // The inner dispatch would call this listener again without end unless it were retired before
    // it is called, not after.
    n->once("e", [&](Event&) {
        ++calls;
        n->dispatch("e");
    });
    n->dispatch("e");
    n->dispatch("e");
    EXPECT_EQ(calls, 1);
}

TEST(Events, TargetSurvivesBeingReleasedByItsOwnListener) {
    auto holder = std::make_shared<Node>("popup");
    std::weak_ptr<Node> weak = holder;
    bool after = false;
    // holder is captured by reference: a copy of the shared pointer inside the node's own listener
    // would keep the node alive for good.
    holder->addEventListener("modalClosed", [&](Event& e) {
        holder.reset();  // the last outside reference goes
        EXPECT_FALSE(weak.expired());
        EXPECT_EQ(static_cast<Node*>(e.target())->name, "popup");
    });
    holder->addEventListener("modalClosed", [&](Event&) { after = true; });
    std::shared_ptr<Node> local = holder;
    holder->dispatch("modalClosed");
    EXPECT_TRUE(after);
    local.reset();
    // Fails if the finished dispatch still held a reference to its target.
    EXPECT_TRUE(weak.expired());
}

TEST(Events, GuardedListenerDropsWhenOwnerIsGone) {
    auto n = std::make_shared<Node>("n");
    int calls = 0;
    auto owner = std::make_shared<int>(1);
    n->addEventListener("e", [&](Event&) { ++calls; }, {.guard = owner});
    n->dispatch("e");
    // The guard does not keep the owner alive. Once the owner is gone, the listener is neither
    // called nor reported.
    owner.reset();
    n->dispatch("e");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(n->hasEventListener("e"));
}

// willTrigger counts listeners on the parents too, hasEventListener those of the object itself.
TEST(Events, WillTriggerLooksUpTheParents) {
    auto root = std::make_shared<Node>("root");
    auto leaf = std::make_shared<Node>("leaf", root);
    EXPECT_FALSE(leaf->willTrigger("e"));
    root->addEventListener("e", [](Event&) {});
    EXPECT_TRUE(leaf->willTrigger("e"));
    EXPECT_FALSE(leaf->hasEventListener("e"));
}

// dispatchEvent returns false when the default was prevented; on an event that is not cancelable
// preventDefault has no effect.
TEST(Events, PreventDefaultOnlyForCancelable) {
    auto n = std::make_shared<Node>("n");
    n->addEventListener("k", [](Event& e) { e.preventDefault(); });
    Event c("k", false, true);
    EXPECT_FALSE(n->dispatchEvent(c));
    Event nc("k", false, false);
    EXPECT_TRUE(n->dispatchEvent(nc));
}
