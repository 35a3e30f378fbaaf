/*
 * Builds small display trees and checks parent links, bounds, hit testing, pointer events and the
 * enterFrame broadcast. Objects carry names: hit tests compare the name of what the stage finds at
 * a point, and event tests have listeners append to a log whose exact order is then compared.
 * Tests that need a stage create their own at 960 × 540, with content in its scene or in the
 * overlay above it. Several tests build state step by step, so clearing a log or resetting a
 * property between checks is part of the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"

using namespace rt;

namespace {

// The name must be set here, before listeners are attached, because some of them copy it when they
// are registered.
std::shared_ptr<Quad> box(const std::string& name, double x, double y, double w, double h) {
    auto q = make<Quad>(w, h);
    q->name = name;
    q->setPosition(x, y);
    return q;
}

// Turns a null result into the text "null", so a failed lookup shows up as a readable mismatch
// instead of a crash. A hit test that meets no object is expected to give "stage", not "null".
std::string nameOf(const std::shared_ptr<DisplayObject>& o) { return o ? o->name : "null"; }

}  // namespace

TEST(DisplayTree, AddRemoveEventsAndReaddingMovesToTop) {
    auto stage = Stage::create(960, 540);
    auto parent = make<DisplayObjectContainer>();
    std::vector<std::string> log;
    auto a = box("a", 0, 0, 10, 10), b = box("b", 0, 0, 10, 10);
    for (auto& sp : {a, b}) {
        DisplayObject* o = sp.get();  // listeners must not own their target
        // The target check keeps out an "added" event that belongs to some other object and merely
        // passes through this one.
        o->addEventListener("added", [&, o](Event& e) {
            if (e.target() == o) log.push_back("added:" + o->name);
        });
        o->addEventListener("addedToStage", [&, o](Event&) { log.push_back("onStage:" + o->name); });
        o->addEventListener("removedFromStage", [&, o](Event&) { log.push_back("offStage:" + o->name); });
    }
    parent->addChild(a);
    parent->addChild(b);
    EXPECT_EQ(log, (std::vector<std::string>{"added:a", "added:b"}));  // not on stage yet
    log.clear();
    // The children joined the parent while it was off the stage, so its own joining has to tell
    // each of them, in child order.
    stage->scene()->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"onStage:a", "onStage:b"}));
    log.clear();
    parent->addChild(a);  // re-adding moves to the top, no events
    EXPECT_EQ(parent->getChildIndex(a.get()), 1);
    EXPECT_TRUE(log.empty());
    // The order is now b, a. Index 5 lies past the end, so b goes to the last slot, index 1,
    // giving a, b. Reading is stricter than adding: index 7 below gives null and is not clamped.
    parent->addChildAt(b, 5);  // clamped
    EXPECT_EQ(parent->getChildAt(1), b);
    EXPECT_EQ(parent->getChildAt(7), nullptr);
    EXPECT_EQ(parent->getChildByName("a"), a);
    parent->removeChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"offStage:a"}));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->stage(), nullptr);
    EXPECT_EQ(b->stage(), stage.get());
}

// A child must not own its parent, nor keep a raw pointer to it. The block holds the only outside
// reference to the parent, so the parent dies at the closing brace while the child lives on and
// must report no parent.
TEST(DisplayTree, ParentLinkDoesNotDangle) {
    auto child = box("c", 0, 0, 1, 1);
    {
        auto parent = make<DisplayObjectContainer>();
        parent->addChild(child);
        EXPECT_EQ(child->parent(), parent);
    }
    EXPECT_EQ(child->parent(), nullptr);
}

TEST(DisplayTree, BoundsThroughScaleRotationAndPivot) {
    auto root = make<DisplayObjectContainer>();
    auto holder = make<DisplayObjectContainer>();
    holder->setPosition(100, 50);
    holder->setScale(2);
    root->addChild(holder);
    auto q = box("q", 10, 0, 20, 10);
    holder->addChild(q);
    // The holder's scale applies to the child's offset as well as its size: x is 100 + 2 × 10 =
    // 120, and the 20 × 10 box becomes 40 × 20.
    Rectangle b = q->getBounds(root.get());
    EXPECT_DOUBLE_EQ(b.x, 120);
    EXPECT_DOUBLE_EQ(b.y, 50);
    EXPECT_DOUBLE_EQ(b.width, 40);
    EXPECT_DOUBLE_EQ(b.height, 20);
    EXPECT_DOUBLE_EQ(q->width(), 20);  // in the parent's space

    // The pivot is the local point that lands on the object's position and stays put under
    // rotation. Around it the box spans x -10..10 and y -5..5; a quarter turn swaps the spans, and
    // the position (10, 0) moves them to x 5..15 and y -10..10.
    q->setPivotX(10);
    q->setPivotY(5);
    q->setRotation(std::numbers::pi / 2);
    b = q->getBounds(holder.get());
    EXPECT_NEAR(b.x, 5, 1e-9);
    EXPECT_NEAR(b.y, -10, 1e-9);
    EXPECT_NEAR(b.width, 10, 1e-9);
    EXPECT_NEAR(b.height, 20, 1e-9);

    // The pivot itself is unaffected by the turn, so it lands on (10, 0) in the holder and on (100
    // + 2 × 10, 50) in the root. The way back must undo pivot, rotation and both scales.
    Point g = q->localToGlobal({10, 5});
    EXPECT_NEAR(g.x, 120, 1e-9);
    EXPECT_NEAR(g.y, 50, 1e-9);
    Point l = q->globalToLocal(g);
    EXPECT_NEAR(l.x, 10, 1e-9);
    EXPECT_NEAR(l.y, 5, 1e-9);
}

TEST(DisplayTree, WritingWidthRescales) {
    auto parent = make<DisplayObjectContainer>();
    auto q = box("q", 0, 0, 50, 20);
    parent->addChild(q);
    q->setWidth(100);
    EXPECT_DOUBLE_EQ(q->scaleX(), 2);
    // At scale -2 the box measures 100, so asking for 25 needs a quarter of that scale, -0.5. The
    // sign survives because the width itself is a positive extent.
    q->setScaleX(-2);
    q->setWidth(25);
    EXPECT_DOUBLE_EQ(q->scaleX(), -0.5);  // mirroring kept
    EXPECT_DOUBLE_EQ(q->width(), 25);
    auto empty = make<DisplayObjectContainer>();
    empty->setWidth(10);  // nothing to scale: no NaN
    // An empty container measures zero, so a plain 10 / 0 would give infinity; isfinite rejects
    // that as well as NaN.
    EXPECT_TRUE(std::isfinite(empty->scaleX()));
}

TEST(HitTest, NestedScaledRotatedClippedAndUntouchable) {
    auto stage = Stage::create(960, 540);
    auto panel = make<DisplayObjectContainer>();
    panel->name = "panel";
    panel->setPosition(100, 100);
    panel->setScale(2);
    stage->scene()->addChild(panel);
    auto q = box("q", 0, 0, 50, 50);  // covers 100..200 on stage
    panel->addChild(q);

    struct Case {
        double x, y;
        const char* expect;
    };
    // The points 99 and 201 lie just outside the box's span of 100..200, and the stage itself is
    // the answer when nothing else is hit.
    for (const Case& c : {Case{150, 150, "q"}, Case{99, 150, "stage"}, Case{201, 150, "stage"}})
        EXPECT_EQ(nameOf(stage->hitTestStage(c.x, c.y)), c.expect) << c.x << "," << c.y;

    // The clip rectangle is in the panel's own coordinates: 100 + 2 × 25 = 150. The point (160,
    // 160) is still within q, so only the clip can turn it away.
    panel->setClipRect(Rectangle{0, 0, 25, 25});  // stage 100..150
    EXPECT_EQ(nameOf(stage->hitTestStage(140, 140)), "q");
    EXPECT_EQ(nameOf(stage->hitTestStage(160, 160)), "stage");
    panel->setClipRect(std::nullopt);

    auto rotated = box("rot", 0, 0, 100, 10);
    rotated->setPosition(500, 100);
    // The turn takes local (x, y) to stage (500 - y, 100 + x), so the probe (495, 150) is local
    // (50, 5), the middle of the bar.
    rotated->setRotation(std::numbers::pi / 2);  // occupies x 490..500, y 100..200
    stage->scene()->addChild(rotated);
    EXPECT_EQ(nameOf(stage->hitTestStage(495, 150)), "rot");
    EXPECT_EQ(nameOf(stage->hitTestStage(505, 150)), "stage");

    // Each switch is put back before the next is tried, so every miss has one cause.
    q->setTouchable(false);
    EXPECT_EQ(nameOf(stage->hitTestStage(150, 150)), "stage");
    q->setTouchable(true);
    q->setVisible(false);
    EXPECT_EQ(nameOf(stage->hitTestStage(150, 150)), "stage");
    q->setVisible(true);

    // mouseChildren off: the container takes its children's hits.
    panel->setMouseChildren(false);
    EXPECT_EQ(nameOf(stage->hitTestStage(150, 150)), "panel");
    // mouseEnabled off on the container itself: its children still hit.
    panel->setMouseChildren(true);
    panel->setMouseEnabled(false);
    EXPECT_EQ(nameOf(stage->hitTestStage(150, 150)), "q");
}

TEST(HitTest, OverlayFirstAndNonInteractiveShapesPassToParent) {
    auto stage = Stage::create(960, 540);
    stage->scene()->addChild(box("scene", 0, 0, 960, 540));
    auto button = make<Sprite>();
    button->name = "button";
    auto art = make<Shape>();
    art->graphics().beginFill(0xff0000);
    art->graphics().drawRect(0, 0, 100, 40);
    button->addChild(art);
    stage->overlay()->addChild(button);
    // The scene's box covers this point too, so the answer shows both rules: the overlay is
    // searched before the scene, and the art's hit is credited to the sprite holding it.
    EXPECT_EQ(nameOf(stage->hitTestStage(50, 20)), "button");
    EXPECT_EQ(nameOf(stage->hitTestStage(500, 300)), "scene");
    // A transparent rectangle still catches the pointer.
    auto veil = box("veil", 0, 0, 960, 540);
    veil->setAlpha(0);
    stage->overlay()->addChild(veil);
    EXPECT_EQ(nameOf(stage->hitTestStage(500, 300)), "veil");
}

TEST(HitTest, OverrideReplacesShape) {
    auto stage = Stage::create(960, 540);
    auto q = box("q", 0, 0, 100, 100);
    // The function replaces the box's own outline: x = 75 is inside the 100 wide box and still
    // misses.
    q->setHitTestOverride([](Point p) { return p.x < 50; });
    stage->scene()->addChild(q);
    EXPECT_EQ(nameOf(stage->hitTestStage(25, 50)), "q");
    EXPECT_EQ(nameOf(stage->hitTestStage(75, 50)), "stage");
}

TEST(Pointer, ClickNeedsDownAndUpOnSameObject) {
    auto stage = Stage::create(960, 540);
    auto a = box("a", 0, 0, 100, 100), b = box("b", 200, 0, 100, 100);
    stage->scene()->addChild(a);
    stage->scene()->addChild(b);
    std::vector<std::string> log;
    // The listeners copy the name rather than the shared pointer; capturing the pointer would make
    // each object keep itself alive.
    for (auto& o : {a, b})
        for (const char* t : {"mouseDown", "mouseUp", "click"})
            o->addEventListener(t, [&log, n = o->name, t](Event&) { log.push_back(n + ":" + t); });
    stage->pointerDown(0, 50, 50);
    stage->pointerUp(0, 50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"a:mouseDown", "a:mouseUp", "a:click"}));
    log.clear();
    stage->pointerDown(0, 50, 50);
    // The press began on a and ends over b. The release is reported where it happens, and neither
    // object gets a click.
    stage->pointerMove(0, 250, 50);
    stage->pointerUp(0, 250, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"a:mouseDown", "b:mouseUp"}));
}

TEST(Pointer, OverOutAndRollEventsAlongTheAncestors) {
    auto stage = Stage::create(960, 540);
    auto group = make<DisplayObjectContainer>();
    group->name = "group";
    stage->scene()->addChild(group);
    auto a = box("a", 0, 0, 100, 100), b = box("b", 100, 0, 100, 100);
    group->addChild(a);
    group->addChild(b);
    std::vector<std::string> log;
    for (auto o : std::vector<std::shared_ptr<DisplayObject>>{group, a, b})
        for (const char* t : {"mouseOver", "mouseOut", "rollOver", "rollOut"})
            o->addEventListener(t, [&log, n = o->name, t](Event& e) {
                // Over and out events also reach the group from its children, so they are logged
                // only at their target. Roll events are logged wherever they are heard, since each
                // ancestor entered or left gets its own.
                if (e.currentTarget() == e.target() || std::string(t).rfind("roll", 0) == 0)
                    log.push_back(n + ":" + t);
            });
    stage->pointerMove(0, 50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"group:rollOver", "a:rollOver", "a:mouseOver"}));
    log.clear();
    stage->pointerMove(0, 150, 50);  // within the group: no roll on it
    EXPECT_EQ(log, (std::vector<std::string>{"a:mouseOut", "a:rollOut", "b:rollOver", "b:mouseOver"}));
    log.clear();
    // Leaving runs in the reverse order of entering: the target's out comes first, then the rolls
    // from the innermost object to the group.
    stage->pointerMove(0, 500, 500);
    EXPECT_EQ(log, (std::vector<std::string>{"b:mouseOut", "b:rollOut", "group:rollOut"}));
}

TEST(Pointer, WheelTouchPhasesAndStageHearsEverything) {
    auto stage = Stage::create(960, 540);
    auto a = box("a", 0, 0, 100, 100);
    stage->scene()->addChild(a);
    int wheel = 0;
    a->addEventListener("mouseWheel", [&](Event& e) { wheel += static_cast<MouseEvent&>(e).delta; });
    std::vector<std::string> phases;
    a->addEventListener("touch", [&](Event& e) {
        auto& t = static_cast<TouchEvent&>(e);
        // The names are picked by the phase's numeric value, so their order must match that of the
        // enum.
        static const char* names[] = {"began", "moved", "stationary", "ended", "hover"};
        phases.push_back(names[static_cast<int>(t.phase)]);
    });
    int stageUps = 0;
    stage->addEventListener("mouseUp", [&](Event&) { ++stageUps; });
    // This move has two uses: it produces the "hover" phase, and it puts the pointer over a, which
    // matters because wheel() takes no position.
    stage->pointerMove(0, 10, 10);
    stage->wheel(-3);
    EXPECT_EQ(wheel, -3);
    stage->pointerDown(1, 10, 10, true);
    stage->pointerMove(1, 400, 10, true);  // moved phase goes to the origin even off it
    stage->pointerUp(1, 400, 10, true);
    EXPECT_EQ(phases, (std::vector<std::string>{"hover", "began", "moved", "ended"}));
    EXPECT_EQ(stageUps, 1);  // released over nothing: the stage hears it
}

TEST(Pointer, TargetRemovedDuringItsOwnEventStaysSafe) {
    auto stage = Stage::create(960, 540);
    auto a = box("a", 0, 0, 100, 100);
    stage->overlay()->addChild(a);
    bool clicked = false;
    // The lambda drops the test's own reference while the event is still being delivered, so the
    // stage must hold the target itself until dispatch is over.
    a->addEventListener("mouseDown", [&](Event&) {
        a->removeFromParent(true);
        a.reset();
    });
    a->addEventListener("click", [&](Event&) { clicked = true; });
    stage->pointerDown(0, 50, 50);
    stage->pointerUp(0, 50, 50);
    EXPECT_FALSE(clicked);
}

TEST(EnterFrame, ReachesListenersOnAndOffStage) {
    auto stage = Stage::create(960, 540);
    int onStage = 0, offStage = 0;
    auto a = box("a", 0, 0, 1, 1), b = box("b", 0, 0, 1, 1);
    stage->scene()->addChild(a);
    a->addEventListener("enterFrame", [&](Event&) { ++onStage; });
    b->addEventListener("enterFrame", [&](Event&) { ++offStage; });
    stage->enterFrame();
    // The frame broadcast must not keep its listeners alive: b is gone before the second frame, so
    // its count stays at 1.
    b.reset();
    stage->enterFrame();
    EXPECT_EQ(onStage, 2);
    EXPECT_EQ(offStage, 1);
}

TEST(HitTest, MasksAreNeitherDrawnNorHit) {
    auto stage = Stage::create(960, 540);
    auto under = box("under", 0, 0, 100, 100);
    stage->scene()->addChild(under);
    auto masked = box("masked", 200, 0, 100, 100);
    stage->scene()->addChild(masked);
    auto cover = make<Sprite>();
    cover->name = "cover";
    cover->graphics().beginFill(0);
    cover->graphics().drawRect(0, 0, 100, 100);
    stage->scene()->addChild(cover);
    EXPECT_EQ(nameOf(stage->hitTestStage(50, 50)), "cover");
    // The cover stays a child of the scene and keeps its place above the box, yet serving as a
    // mask takes it out of the search.
    masked->setMask(cover);
    EXPECT_EQ(nameOf(stage->hitTestStage(50, 50)), "under");
}
