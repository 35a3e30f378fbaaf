// The group transitions of scenes, cells and columns on a small scene: the
// order of the groups and of the children, who is waited for and who runs
// on its own, states, sounds, stopping and killing.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "scene/helpers/animation/AnimFixture.hpp"
#include "scene/helpers/animation/GroupTimelines.hpp"

using namespace korvelo;
using namespace korvelo::scene;
using namespace korvelo::scene::testing;

namespace {

// Builds small scenes, asks a scene, cell or column for its in or out timeline, and steps the
// manual clock to see which layers have moved by when. A test first places the camera and calls
// scene(), then builds a timeline, takes a snapshot with poses(), plays the timeline and compares
// with movedSince(). Children the camera does not see run by themselves from the build on, while
// the others wait in the returned timeline, and many expectations rest on that difference. Layer
// states decide which layers a new build takes up.
constexpr unsigned FLOORS = AnimTiming::GROUP_SCENE, OBJECTS = AnimTiming::GROUP_LAYER,
                   CHARS = AnimTiming::GROUP_CHARS;

/// A column of a floor (flips, 0.8 s), an object (pops, 0.75 s in, 1 s out),
/// a character (drops, 0.65 s) and a layer that never moves.
std::string fourLayers(const std::string& name) {
    // The mask 14 used below is 2 | 4 | 8, the bits of animGroup 0, 1 and 2. The layer "fixed"
    // shares group 1 with the object, so a mask that selects the objects reaches its group too and
    // must still leave it alone.
    return column(name, animatedLayer("floor", "FlipUp", "FlipDown", 0) + animatedLayer("object", "PopUp", "PopDown", 1) +
                            animatedLayer("chars", "DropDown", "LiftUp", 2) + animatedLayer("fixed", "none", "none", 1));
}

/// Two planes (depth 0 in front, 1 behind) of two columns each.
std::string twoByTwo() {
    // The order here gives the indexes used below: cell 0 is the front plane and cell 1 the back
    // one, each with columns 0 and 1.
    return sceneXml(cell("front", 0, fourLayers("a") + fourLayers("b")) + cell("back", 1, fourLayers("a") + fourLayers("b")));
}

/// Where a layer's view stands.
struct Pose {
    // The defaulted comparison is exact, so even the smallest step counts as a movement and a
    // frozen layer must keep precisely the same numbers. A change of anything else, such as scale,
    // goes unnoticed.
    double x, y, rotation;
    bool shown;
    bool operator==(const Pose&) const = default;
};

Pose poseOf(const BaseLayer& l) {
    auto v = l.view();
    return {v->x(), v->y(), v->rotation(), v->visible()};
}

// The helpers read `built`, the scene shown last, so after a second call to scene() they no longer
// look at the first one. The camera has to be set before scene() is called, because it is read
// only there.
struct GroupAnims : AnimTest {
    /// Where the camera of the next scene() stands.
    CameraPlace camera;

    /// A fresh scene whose camera stands at `camera`, every layer back in
    /// state "none" (the camera's zoom sent the plane it passed away).
    std::shared_ptr<BaseScene> scene(const std::string& xml = twoByTwo()) {
        auto s = fresh(xml);
        auto& real = *s->cameraController();
        // A camera move may return no animation, hence the checks. Those that exist are jumped to
        // their end, so no time passes on the clock before the test begins.
        if (auto zoom = real.zoomAnim(camera.zoomLevel, false, true)) zoom->complete(true);
        if (auto slide = real.columnAnim(camera.column)) slide->complete(true);
        EXPECT_EQ(real.zoom(), camera.zoomLevel);
        EXPECT_EQ(real.columnIndex(), camera.column);
        // This comes after the camera moves because they change layer states themselves, and a
        // layer left in some other state could be passed over by the build under test.
        animOf(s)->kill();
        return s;
    }
    std::shared_ptr<BaseLayer> named(std::size_t cell, std::size_t column, const std::string& name) const {
        for (const auto& l : built->cells().at(cell)->columns().at(column)->layers())
            if (l->data()->layerName == name) return l;
        ADD_FAILURE() << "no layer " << name;
        return nullptr;
    }
    std::string stateOf(std::size_t cell, std::size_t column, const std::string& name) const {
        return animOf(named(cell, column, name))->state();
    }

    /// The poses of every layer now, to tell later which ones moved.
    std::map<const BaseLayer*, Pose> poses() const {
        // The keys are raw pointers into the current scene, so a snapshot is only good until the
        // next scene() and has to be taken again after it.
        std::map<const BaseLayer*, Pose> out;
        for (const auto& c : built->cells())
            for (const auto& col : c->columns())
                for (const auto& l : col->layers()) out[l.get()] = poseOf(*l);
        return out;
    }
    bool movedSince(const std::map<const BaseLayer*, Pose>& before, std::size_t cell, std::size_t column,
                    const std::string& name) const {
        auto l = named(cell, column, name);
        // at() throws for a layer that is not in the snapshot, so one taken from another scene
        // does not silently count as "not moved".
        return !(poseOf(*l) == before.at(l.get()));
    }
};

}  // namespace

TEST_F(GroupAnims, AllGroupsRunOneAfterAnotherInASceneAndACellAndTogetherInAColumn) {
    struct Case {
        const char* builder;
        double duration;
        // Seconds after which objects and characters begin.
        double objectsAt, charsAt;
    };
    // In sequence the objects begin at 0.8, the characters at 0.8 + 0.75 = 1.55, and the end is
    // 1.55 + 0.65 = 2.2. In a column all three begin at 0, so the longest, the floor's 0.8, is the
    // whole length.
    for (const Case& c : {Case{"scene", 2.2, 0.8, 1.55}, Case{"cell", 2.2, 0.8, 1.55}, Case{"column", 0.8, 0, 0}}) {
        SCOPED_TRACE(c.builder);
        auto s = scene();
        const std::string which = c.builder;
        std::shared_ptr<rt::Timeline> line = which == "scene" ? animOf(s)->transitionIn(14)
                                             : which == "cell" ? animOf(s->cells()[0])->transitionIn(14)
                                                               : animOf(s->cells()[0]->columns()[0])->transitionIn(14);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->name(), which + "-transitionIn");
        EXPECT_NEAR(line->duration(), c.duration, 1e-9);
        EXPECT_TRUE(line->paused()) << "the caller plays it";
        EXPECT_EQ(stateOf(0, 0, "object"), AnimTiming::IN_PROGRESS) << "states are set when the build is made";
        EXPECT_EQ(stateOf(0, 0, "fixed"), AnimTiming::TRANSITION_NONE);
        const auto start = poses();
        run(0.5);
        EXPECT_FALSE(movedSince(start, 0, 0, "floor")) << "nothing runs before it is played";

        line->play();
        const double t0 = now();
        // Runs up to t seconds after play(), measured from t0 and not from the previous stop, so
        // the checkpoints can be read as times on the timeline.
        auto at = [&](double t) { run(t0 + t - now()); };
        at(0.1);
        EXPECT_TRUE(movedSince(start, 0, 0, "floor"));
        EXPECT_EQ(movedSince(start, 0, 0, "object"), c.objectsAt == 0);
        EXPECT_EQ(movedSince(start, 0, 0, "chars"), c.charsAt == 0);
        if (c.objectsAt > 0) {
            at(c.objectsAt - 0.01);
            EXPECT_FALSE(movedSince(start, 0, 0, "object")) << "objects wait for the floors";
            at(c.objectsAt + 0.05);
            EXPECT_EQ(stateOf(0, 0, "floor"), AnimTiming::IN_COMPLETE);
            EXPECT_TRUE(movedSince(start, 0, 0, "object"));
            at(c.charsAt - 0.01);
            EXPECT_FALSE(movedSince(start, 0, 0, "chars")) << "characters wait for the objects";
            at(c.charsAt + 0.05);
            EXPECT_TRUE(movedSince(start, 0, 0, "chars"));
        }
        at(c.duration - 0.01);
        // A build sets the state of the builder it was asked of and of what lies below, not of its
        // parents: with a cell or a column built, the scene stays at "none".
        EXPECT_EQ(animOf(s)->state(), which == "scene" ? AnimTiming::IN_PROGRESS : AnimTiming::TRANSITION_NONE);
        at(c.duration + 0.01);
        for (const char* name : {"floor", "object", "chars"}) EXPECT_EQ(stateOf(0, 0, name), AnimTiming::IN_COMPLETE) << name;
        EXPECT_EQ(stateOf(0, 0, "fixed"), AnimTiming::TRANSITION_NONE);
        EXPECT_EQ(poseOf(*named(0, 0, "fixed")), start.at(named(0, 0, "fixed").get())) << "a layer without transitions stays";
        // The three builders have different types, so the branches are brought to their common
        // base before the state is read.
        const IAnimContainer& builder = which == "scene"  ? static_cast<const IAnimContainer&>(*animOf(s))
                                        : which == "cell" ? static_cast<const IAnimContainer&>(*animOf(s->cells()[0]))
                                                          : *animOf(s->cells()[0]->columns()[0]);
        EXPECT_EQ(builder.state(), AnimTiming::IN_COMPLETE);
    }
}

TEST_F(GroupAnims, TheGroupOrderFollowsTheTimingsGroupReverse) {
    struct Case {
        bool in;
        std::optional<AnimTiming> timing;
        const char* first;
        const char* second;
    };
    // An empty timing lets the direction choose the default. A timing passed in is taken as it is,
    // and with groupReverse false the highest bit goes first, even for an in-transition; setting
    // it to true puts the lowest bit first.
    const std::vector<Case> cases{
        {false, std::nullopt, "chars", "object"},     // the default out timing: highest bit first
        {false, AnimTiming(), "chars", "object"},     // a caller's timing, unreversed
        {true, AnimTiming(), "chars", "object"},      // also for in
        {true, std::nullopt, "object", "chars"},      // the default in timing: lowest bit first
        {false, AnimTiming().groupReverse(true), "object", "chars"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in ? "in, " : "out, ") + c.first + " first");
        auto s = scene();
        // An out-transition needs layers that are in, so they are brought there first without
        // spending any time.
        if (!c.in) animOf(s)->transitionIn(14)->complete(true);
        auto line = c.in ? animOf(s)->transitionIn(OBJECTS | CHARS, c.timing)
                         : animOf(s)->transitionOut(OBJECTS | CHARS, c.timing);
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->duration(), c.in ? 0.75 + 0.65 : 1 + 0.65, 1e-9);
        const auto start = poses();
        line->play();
        // 0.3 s is shorter than any group that can come first here, the shortest being the
        // characters' 0.65, so the second group cannot have begun yet.
        run(0.3);
        EXPECT_TRUE(movedSince(start, 1, 0, c.first));
        EXPECT_FALSE(movedSince(start, 1, 0, c.second));
        EXPECT_FALSE(movedSince(start, 1, 0, "floor")) << "not in the mask";
        run(line->duration());
        EXPECT_EQ(stateOf(1, 0, c.second), c.in ? AnimTiming::IN_COMPLETE : AnimTiming::OUT_COMPLETE);
        EXPECT_EQ(animOf(s)->state(), c.in ? AnimTiming::IN_COMPLETE : AnimTiming::OUT_COMPLETE);
    }
}

TEST_F(GroupAnims, OneBitGivesTheGroupsOwnTimelineAndNothingToMoveGivesNothing) {
    auto s = scene();
    auto anim = animOf(s);
    // With a single bit there is no outer timeline around the groups: the name shows that the
    // group's own one is returned, with the bit's value 4 at its end.
    auto line = anim->transitionIn(OBJECTS);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->name(), "scene-transitionIn-subGroup:$group4");
    EXPECT_NEAR(line->duration(), 0.75, 1e-9);
    EXPECT_EQ(anim->state(), AnimTiming::IN_PROGRESS);
    line->play();
    run(0.8);
    EXPECT_EQ(anim->state(), AnimTiming::IN_COMPLETE);
    EXPECT_EQ(animOf(s->cells()[1])->state(), AnimTiming::IN_COMPLETE);
    EXPECT_EQ(animOf(s->cells()[1]->columns()[1])->state(), AnimTiming::IN_COMPLETE)
        << "a column beside the camera reaches its end on its own";

    EXPECT_EQ(anim->transitionIn(OBJECTS), nullptr) << "every object is in";
    // An invented state makes any write visible, since no build would set this one.
    anim->setState("written");
    EXPECT_EQ(anim->transitionIn(0), nullptr);
    EXPECT_EQ(anim->state(), "written") << "a mask of no bit leaves the state";
    // The mask 17 has no bit in common with 14.
    EXPECT_EQ(anim->transitionIn(1 | 16), nullptr) << "bits that are no group select nothing";
    EXPECT_EQ(anim->transitionOut(0), nullptr);
}

TEST_F(GroupAnims, PlanesInFrontOfTheCameraAreLeftOutOrRunWithoutBeingWaitedFor) {
    camera.zoomLevel = 1;
    auto s = scene();
    // The last argument is the first plane to take part, so 1 skips cell 0 altogether and its
    // layers keep their state.
    auto line = animOf(s)->transitionIn(OBJECTS, std::nullopt, 1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(stateOf(0, 0, "object"), AnimTiming::TRANSITION_NONE) << "the front plane is left out";
    EXPECT_EQ(stateOf(1, 0, "object"), AnimTiming::IN_PROGRESS);
    line->complete(true);

    s = scene();
    line = animOf(s)->transitionIn(OBJECTS);
    ASSERT_NE(line, nullptr);
    auto start = poses();
    // The line has not been played yet, so whatever moves here was started by the build itself.
    run(0.3);
    EXPECT_TRUE(movedSince(start, 0, 0, "object")) << "the front plane runs at once, on its own";
    EXPECT_FALSE(movedSince(start, 1, 0, "object")) << "the back plane waits to be played";
    // This brings the front plane to 0.8 s, past the 0.75 of its objects, while the scene still
    // waits for the back plane.
    run(0.5);
    EXPECT_EQ(animOf(s->cells()[0])->state(), AnimTiming::IN_COMPLETE);
    EXPECT_EQ(animOf(s)->state(), AnimTiming::IN_PROGRESS);
    line->play();
    run(0.76);
    EXPECT_EQ(animOf(s)->state(), AnimTiming::IN_COMPLETE) << "only the back plane was waited for";
}

TEST_F(GroupAnims, ABuildWhoseMovingChildrenAreAllOutOfSightReturnsNothingWhileTheyRun) {
    // Level 2 lies beyond both planes, depths 0 and 1, so no child is left that the returned
    // timeline could wait for.
    camera.zoomLevel = 2;
    auto s = scene();
    // A null result does not mean that nothing happens: the layers have been started and the
    // scene's state is in progress. A caller must not take it as a sign that all is finished.
    EXPECT_EQ(animOf(s)->transitionIn(OBJECTS), nullptr);
    EXPECT_EQ(animOf(s)->state(), AnimTiming::IN_PROGRESS);
    auto start = poses();
    run(0.3);
    EXPECT_TRUE(movedSince(start, 0, 0, "object"));
    EXPECT_TRUE(movedSince(start, 1, 1, "object"));
    run(0.5);
    EXPECT_EQ(stateOf(1, 1, "object"), AnimTiming::IN_COMPLETE);

    // A cell whose column in front has nothing left to move.
    camera.zoomLevel = 0;
    camera.column = 1;
    s = scene();
    // Finishing the objects of the column the camera looks at leaves only column 0 for the cell's
    // build, and that one is out of sight.
    animOf(s->cells()[0]->columns()[1])->transitionIn(OBJECTS)->complete(true);
    EXPECT_EQ(animOf(s->cells()[0])->transitionIn(OBJECTS), nullptr);
    start = poses();
    run(0.3);
    EXPECT_TRUE(movedSince(start, 0, 0, "object")) << "the column beside the camera runs";
}

TEST_F(GroupAnims, ALayerShownOrHiddenAtOnceWaitsForItsGroupsTurn) {
    // A back wall that has no movement: it is shown or hidden in no time,
    // when its group's timeline reaches it, not when the build is made.
    const std::string xml = sceneXml(
        cell("front", 0, column("a", animatedLayer("floor", "FlipUp", "FlipDown", 0) + animatedLayer("object", "PopUp", "PopDown", 1))) +
        cell("back", 1, column("a", animatedLayer("wall", "emptyIn", "emptyOut", 0) + animatedLayer("sign", "emptyIn", "emptyOut", 1))));
    auto s = scene(xml);
    auto anim = animOf(s);
    anim->transitionOut(14)->complete(true);
    // Killing resets the states to "none" but does not show the layers again, so the wall starts
    // this part hidden, as the assertion below confirms.
    anim->kill();
    auto wall = named(1, 0, "wall"), sign = named(1, 0, "sign");
    ASSERT_FALSE(wall->view()->visible());

    auto line = anim->transitionIn(FLOORS | OBJECTS);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(animOf(wall)->state(), AnimTiming::IN_PROGRESS);
    run(0.3);
    EXPECT_FALSE(wall->view()->visible()) << "built, not yet played";
    line->play();
    run(0.01);
    EXPECT_TRUE(wall->view()->visible()) << "the floors' turn";
    EXPECT_EQ(animOf(wall)->state(), AnimTiming::IN_COMPLETE);
    EXPECT_FALSE(sign->view()->visible()) << "the objects wait for the floors";
    // The floors' turn lasts 0.8 s because of the front plane's floor, although the wall itself
    // needs no time. The clock now stands at 0.81, just after the objects' turn has begun.
    run(0.8);
    EXPECT_TRUE(sign->view()->visible());
    EXPECT_EQ(animOf(sign)->state(), AnimTiming::IN_COMPLETE);

    // A build of nothing but such layers is kept: it has no length, yet it
    // acts where it is placed, and jumped to its end it acts at once.
    for (const bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "jumped" : "placed");
        auto out = animOf(s->cells()[1])->transitionOut(OBJECTS);
        ASSERT_NE(out, nullptr);
        // Zero length must not be mistaken for an empty build: the timeline still carries the
        // hiding of the sign, so it may not be dropped.
        EXPECT_DOUBLE_EQ(out->duration(), 0);
        EXPECT_TRUE(sign->view()->visible());
        if (jump) {
            out->complete(true);
        } else {
            auto holder = rt::Timeline::create({.paused = true});
            // A build comes back paused, so it goes through GroupTimelines::start before it is
            // placed at 0.5 s in the holder. The two runs of 0.3 s then stop at 0.3, before its
            // place, and at 0.6, after it.
            GroupTimelines::start(*out);
            holder->insert(out, 0.5);
            holder->play();
            run(0.3);
            EXPECT_TRUE(sign->view()->visible()) << "before its place";
            run(0.3);
        }
        EXPECT_FALSE(sign->view()->visible());
        EXPECT_EQ(animOf(sign)->state(), AnimTiming::OUT_COMPLETE);
        // Brings the sign back in, so the second pass also starts from a visible layer that can go
        // out.
        animOf(s->cells()[1])->transitionIn(OBJECTS)->complete(true);
        ASSERT_TRUE(sign->view()->visible());
    }
}

TEST_F(GroupAnims, StaggeredCellsBeginOneAfterAnotherFromTheFrontOrFromTheBack) {
    std::string cells;
    for (int p = 0; p < 4; ++p)
        cells += cell("plane" + std::to_string(p), p, column("a", animatedLayer("object", "PopUp", "PopDown", 1)));
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "back first" : "front first");
        auto s = scene(sceneXml(cells));
        auto line = animOf(s)->transitionIn(OBJECTS, AnimTiming().cellsStagger(0.15).cellsReverse(reversed));
        ASSERT_NE(line, nullptr);
        // Three gaps of 0.15 lie between four planes, and the last plane then needs its full 0.75,
        // which makes 1.2 s. The planes overlap, as the stagger shifts their beginnings only.
        EXPECT_NEAR(line->duration(), 0.45 + 0.75, 1e-9);
        const auto start = poses();
        line->play();
        const double t0 = now();
        for (int k = 0; k < 4; ++k) {
            // Reversed, the k-th to begin is counted from the back, so k = 0 is plane 3 and k = 3
            // is plane 0.
            const std::size_t plane = reversed ? 3 - k : k;
            SCOPED_TRACE("plane " + std::to_string(plane));
            // The first plane begins with play() itself, so there is no earlier moment to look at.
            // The others are checked 5 ms either side of their start, for k = 2 at 0.295 and
            // 0.305.
            if (k > 0) {
                run(t0 + 0.15 * k - 0.005 - now());
                EXPECT_FALSE(movedSince(start, plane, 0, "object"));
            }
            run(t0 + 0.15 * k + 0.005 - now());
            EXPECT_TRUE(movedSince(start, plane, 0, "object"));
        }
    }
}

TEST_F(GroupAnims, LayersInOrOnTheirWayAreLeftAloneUntilTheBuilderIsKilled) {
    auto s = scene();
    auto anim = animOf(s);
    auto line = anim->transitionIn(OBJECTS);
    line->play();
    run(0.3);
    const Pose halfWay = poseOf(*named(1, 0, "object"));
    // Rebuilt with kill on: the running build stops, its layers freeze on
    // their way in and the new build passes them over.
    EXPECT_EQ(anim->transitionIn(OBJECTS), nullptr);
    EXPECT_TRUE(line->killed());
    run(1);
    EXPECT_EQ(poseOf(*named(1, 0, "object")), halfWay);
    EXPECT_EQ(stateOf(1, 0, "object"), AnimTiming::IN_PROGRESS);
    EXPECT_EQ(stateOf(0, 1, "object"), AnimTiming::IN_PROGRESS) << "the columns beside the camera too";

    // An out-build takes them; going out, they are left alone by another.
    auto out = anim->transitionOut(OBJECTS);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(anim->transitionOut(OBJECTS), nullptr);

    anim->kill();
    EXPECT_EQ(stateOf(1, 0, "object"), AnimTiming::TRANSITION_NONE);
    EXPECT_EQ(animOf(s->cells()[1])->state(), AnimTiming::TRANSITION_NONE);
    EXPECT_EQ(anim->state(), AnimTiming::TRANSITION_NONE);
    EXPECT_NE(anim->transitionIn(OBJECTS), nullptr) << "a clean start";
}

TEST_F(GroupAnims, KillingObjectsAndCharactersOfAColumnLeavesItsFloors) {
    auto s = scene();
    auto column = animOf(s->cells()[0]->columns()[0]);
    auto line = column->transitionIn(14);
    line->play();
    // Groups in a column run together, so by 0.2 s all three layers are under way and stopping two
    // of them can be told apart from their not having begun.
    run(0.2);
    const Pose object = poseOf(*named(0, 0, "object")), chars = poseOf(*named(0, 0, "chars"));
    column->killGroup(OBJECTS | CHARS);
    EXPECT_EQ(column->state(), AnimTiming::IN_PROGRESS);
    run(1);
    EXPECT_EQ(poseOf(*named(0, 0, "object")), object);
    EXPECT_EQ(poseOf(*named(0, 0, "chars")), chars);
    // killGroup() stops the movement but keeps the layer's state, unlike kill(), which sets it
    // back to "none".
    EXPECT_EQ(stateOf(0, 0, "object"), AnimTiming::IN_PROGRESS);
    EXPECT_EQ(stateOf(0, 0, "floor"), AnimTiming::IN_COMPLETE) << "the floors ran to their end";

    // In one direction only.
    s = scene();
    column = animOf(s->cells()[0]->columns()[0]);
    column->transitionIn(OBJECTS)->play();
    run(0.1);
    // The two flags choose the directions, in and then out. With in switched off, the running
    // in-transition goes on to its end.
    column->killGroup(OBJECTS, false, true);
    run(1);
    EXPECT_EQ(stateOf(0, 0, "object"), AnimTiming::IN_COMPLETE);
}

TEST_F(GroupAnims, AReplacedTimelineNeverUnregistersTheOneThatReplacedIt) {
    auto s = scene();
    auto anim = animOf(s);
    // The back plane first; then, with kill off, the front plane under the
    // same bit while the first still runs.
    auto first = anim->transitionIn(OBJECTS, std::nullopt, 1);
    first->play();
    run(0.3);
    // Plane 0 is allowed again, but the back plane's objects are already on their way, so only the
    // front plane is left for this build. The false keeps the first timeline running.
    auto second = anim->transitionIn(OBJECTS, std::nullopt, 0, false);
    ASSERT_NE(second, nullptr);
    second->play();
    // The first has now run 0.8 s of its 0.75 and ended, the second only 0.5, so the first one's
    // end falls while the second is registered.
    run(0.5);
    ASSERT_EQ(stateOf(1, 0, "object"), AnimTiming::IN_COMPLETE) << "the first has ended";
    ASSERT_EQ(stateOf(0, 0, "object"), AnimTiming::IN_PROGRESS);

    // The second is still the registered one: a rebuild stops it.
    const Pose halfWay = poseOf(*named(0, 0, "object"));
    // The rebuild can only stop a timeline it still finds under the bit. Had the first one's end
    // cleared that entry, the front object would keep moving and its pose would differ below.
    EXPECT_EQ(anim->transitionIn(OBJECTS), nullptr);
    run(0.5);
    EXPECT_EQ(poseOf(*named(0, 0, "object")), halfWay);
    EXPECT_EQ(stateOf(0, 0, "object"), AnimTiming::IN_PROGRESS);
}

TEST_F(GroupAnims, EachLayerIsHeardWhenItsOwnTweenStarts) {
    auto s = scene(sceneXml(cell("c", 0,
                                 column("a", animatedLayer("floor", "FlipUpCC", "FlipDown", 0) +
                                                 animatedLayer("object", "PopUp", "PopDown", 1) +
                                                 animatedLayer("chars", "SlideLeftIn", "SlideLeftOut", 2)))));
    auto heard = [&](double seconds) {
        std::vector<std::pair<double, std::string>> out;
        const double t0 = now();
        // Counting from the effects already played keeps the sounds of the in-transition out of
        // the second measurement.
        std::size_t seen = effectsPlayed().size();
        while (now() < t0 + seconds) {
            run(0.01);
            const auto played = effectsPlayed();
            // A sound is noted at the end of the 10 ms step in which it began, so a start at 0.8
            // is written down as 0.81. The tolerance below allows about one step.
            for (; seen < played.size(); ++seen) out.emplace_back(now() - t0, played[seen]);
        }
        return out;
    };
    auto in = animOf(s)->transitionIn(14);
    EXPECT_TRUE(effectsPlayed().empty()) << "nothing is heard at the build";
    in->play();
    auto sounds = heard(2.0);
    ASSERT_EQ(sounds.size(), 3u);
    const std::vector<std::pair<double, std::string>> wanted{{0.01, "gears.ogg"}, {0.81, "popUp.ogg"}, {1.56, "slideIn.ogg"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(sounds[i].first, wanted[i].first, 0.0101);
        EXPECT_EQ(sounds[i].second, wanted[i].second);
    }

    auto out = animOf(s)->transitionOut(14);
    out->play();
    sounds = heard(2.5);
    // Out runs the other way round: the characters slide away first, in about 0.35 s, then the
    // object for 1 s and last the floor. The first sound is therefore the object's.
    ASSERT_EQ(sounds.size(), 2u) << "a slide-out has no sound";
    EXPECT_NEAR(sounds[0].first, 0.36, 0.0101);
    EXPECT_EQ(sounds[0].second, "popDown.ogg");
    EXPECT_NEAR(sounds[1].first, 1.36, 0.0101);
    EXPECT_EQ(sounds[1].second, "flipDown.ogg");
    for (const char* name : {"floor", "object", "chars"}) EXPECT_EQ(stateOf(0, 0, name), AnimTiming::OUT_COMPLETE) << name;
}

TEST_F(GroupAnims, KillingOrDisposingASceneStopsEverythingItsBuildsStarted) {
    for (bool dispose : {false, true}) {
        SCOPED_TRACE(dispose ? "dispose" : "kill");
        auto s = scene();
        auto line = animOf(s)->transitionIn(14);
        line->play();
        run(0.3);
        // Makes sure that tweens are running at this point, otherwise the empty engine at the end
        // would show nothing.
        ASSERT_GT(rt::TweenEngine::instance().size(), 0u);
        if (dispose) {
            s->dispose();
        } else {
            // Column 1 is beside the camera and so not part of the played line; stopping the line
            // alone would leave it moving.
            const Pose floor = poseOf(*named(0, 1, "floor"));
            animOf(s)->kill();
            run(1);
            EXPECT_EQ(poseOf(*named(0, 1, "floor")), floor) << "a column running on its own stopped too";
            EXPECT_EQ(stateOf(0, 1, "chars"), AnimTiming::TRANSITION_NONE);
            EXPECT_EQ(animOf(s->cells()[0]->columns()[1])->state(), AnimTiming::TRANSITION_NONE);
            EXPECT_EQ(animOf(s)->state(), AnimTiming::TRANSITION_NONE) << "and the played timeline does not end it";
        }
        // The engine must be empty at once, with no further update, and that covers the played
        // timeline as well as the ones started on their own.
        EXPECT_EQ(rt::TweenEngine::instance().size(), 0u);
    }
}
