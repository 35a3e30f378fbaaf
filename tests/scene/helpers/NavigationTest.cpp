// Character navigation on small layouts: single steps (walks, plane and
// column swaps) and routes through planes, columns, pass-throughs and
// waypoints, on the manual clock and the real tween engine.

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Random.hpp"
#include "scene/controllers/RegistryFixture.hpp"
#include "scene/events/NavigationEvent.hpp"
#include "scene/helpers/ModelFactory.hpp"
#include "scene/helpers/PathFinder.hpp"

namespace korvelo::scene::testing {
namespace {

/// A column with a floor and one layer per (name, layer x) spot: a crate
/// container (100 × 200) at x 500 of its layer, or a waypoint there.
std::string spots(const std::string& columnName, const std::vector<std::string>& layers) {
    // The floor is added whatever the list holds, so a column given no spots, such as those at the
    // front of "narrow", still has one layer.
    std::string out = animatedLayer(columnName + "Floor", "FlipUpCC", "FlipDown", 0, "wide");
    for (const auto& l : layers) out += l;
    return column(columnName, out);
}

// The layer's x and the container's x of 500 are kept apart on purpose of measurement: a walk ends
// at the container's centre, 500 + 100 / 2 = 550 on a layer at 0, while a teleport lands at the
// layer's x, 60 for "landing2".
std::string spot(const std::string& name, const std::string& attributes = "", const std::string& layerX = "0") {
    return layer(name + "Layer",
                 container(name, picture("crate"), R"(<LayoutData x="500" y="400"/>)", attributes),
                 R"(animIn="PopUp" animOut="PopDown" animGroup="1")",
                 "<LayoutData x=\"" + layerX + "\" y=\"0\"/>");
}

// The second argument names the scene the waypoint leads to, and the third lists, separated by
// commas, the containers in that scene where a walker may arrive.
std::string gate(const std::string& name, const std::string& to, const std::string& ends) {
    return layer(name + "Layer", waypoint(name, to, ends), R"(animIn="PopUp" animOut="PopDown" animGroup="1")");
}

/// "shop": four planes of three columns, spot<p>_<c> in each, the waypoint
/// "toBack" in plane 0, column 0. "back": two planes of two columns, the
/// landings where walkers from the shop arrive (on layers at x 40 and 60),
/// the waypoint "toShop", the door "door1" with "cabin1" and "cabin2" behind
/// it one plane deeper, and "bench" in front of it. "island": reached by
/// no waypoint. "narrow": a plane of two columns in front of a plane of one.
void registerLayouts() {
    std::string shop;
    for (int p = 0; p < 4; ++p) {
        std::string columns;
        for (int c = 0; c < 3; ++c) {
            const std::string at = std::to_string(p) + "_" + std::to_string(c);
            std::vector<std::string> layers{spot("spot" + at)};
            // One gate in the whole shop means a route to another scene has to come through plane
            // 0, column 0 first, wherever the walker starts.
            if (p == 0 && c == 0) layers.push_back(gate("toBack", "back", "landing,landing2"));
            columns += spots("shopColumn" + at, layers);
        }
        shop += cell("shopCell" + std::to_string(p), p, columns);
    }
    RegistryTest::registerLayout(layout("shop", shop, "background1", 0, 3));
    // Both cabins name "door1" as their pass-through, so one entry serves two destinations. "lost"
    // names "ghost", which no layout here contains, to give a route that can't be resolved.
    const std::string back =
        cell("backFront", 0,
             spots("backColumn0_0", {spot("landing", "", "40"), gate("toShop", "shop", "spot0_0"), spot("bench")}) +
                 spots("backColumn0_1", {spot("landing2", "", "60"), spot("door1")})) +
        cell("backCabins", 1,
             spots("backColumn1_0", {spot("den")}) +
                 spots("backColumn1_1", {spot("cabin1", R"(passThrough="door1")"),
                                         spot("cabin2", R"(passThrough="door1")"),
                                         spot("lost", R"(passThrough="ghost")")}));
    RegistryTest::registerLayout(layout("back", back, "background2", 0, 1));
    RegistryTest::registerLayout(layout("island", cell("islandCell", 0, spots("islandColumn", {spot("palm")}))));
    // "entry": gates on a layer that slides out to the left and back in.
    RegistryTest::registerLayout(layout(
        "entry", cell("entryCell", 0,
                      spots("entryColumn", {layer("gatesLayer",
                                                  container("gates", picture("crate"), R"(<LayoutData x="500" y="400"/>)"),
                                                  R"(animIn="SlideLeftIn" animOut="SlideLeftOut" animGroup="1")")}))));
    // Column 1 exists at the front but not behind it, so a walker in column 1 has no place to go
    // when it changes plane.
    RegistryTest::registerLayout(layout(
        "narrow", cell("narrowFront", 0, spots("narrow0_0", {}) + spots("narrow0_1", {})) +
                      cell("narrowBack", 1, spots("narrow1_0", {spot("far")}))));
}

/// One notice as the walker's navigator sent it.
struct Notice {
    // The type is the event's kind and the action its detail, which may be empty. The other fields
    // are a snapshot of the walker at the moment of sending, since it may have moved on by the
    // time a test looks.
    std::string type, action;
    double at;
    // -1 stands for a walker that is in no cell or column; x is NaN in the matching case of no
    // layer or view.
    int cell, column;
    double x;
    std::string current;
};

/// A path finder that logs every notice it sends (through the operation a
/// subclass overrides) and lets the tests reach its protected steps.
class LoggingFinder : public PathFinder {
public:
    using PathFinder::PathFinder;
    using PathFinder::teleport;
    std::vector<Notice> log;
    // Supplied by the fixture. Left unset, notices are stamped 0.
    std::function<double()> clock;

    [[nodiscard]] const std::shared_ptr<db::NavPathData>& remembered() const { return lastPassThrough; }
    // Gives the action where there is one and the type otherwise, so a single list can mix
    // "walked" or "cellSwapped" with "onCompleted" and "onTeleported".
    [[nodiscard]] std::vector<std::string> types() const {
        std::vector<std::string> out;
        for (const auto& n : log) out.push_back(n.action.empty() ? n.type : n.action);
        return out;
    }

protected:
    void sendEvent(NavigationEvent& event) override {
        // Each link from layer to column to cell is checked, because a layer can be without a
        // parent and a finder without a layer.
        auto l = layer();
        auto column = l ? l->parent() : nullptr;
        auto cell = column ? column->parent() : nullptr;
        log.push_back({event.type(), event.action, clock ? clock() : 0, cell ? cell->data()->index : -1,
                       column ? column->data()->index : -1, l && l->view() ? l->view()->x() : NAN,
                       currentPath() ? currentPath()->containerName : ""});
        // The snapshot is taken before the event is passed on, so the log shows the state before
        // any listener reacts to it.
        PathFinder::sendEvent(event);
    }
};

struct Navigation : RegistryTest {
    std::shared_ptr<BaseLayer> walker;
    std::shared_ptr<LoggingFinder> finder;

    void SetUp() override {
        RegistryTest::SetUp();
        // This registers layouts, not scenes. Rows come into being when a scene is created, so a
        // test must open each scene whose containers it looks up.
        registerLayouts();
    }
    void TearDown() override {
        // The finder is killed before its layer is disposed of, so no running step can reach a
        // released layer. The base teardown comes last. Both pointers may be null, as a test need
        // not have placed a walker.
        if (finder) finder->kill();
        finder.reset();
        if (walker) walker->dispose();
        walker.reset();
        RegistryTest::TearDown();
    }

    /// The scene of an id, created and played in, so its layers are fully in.
    std::shared_ptr<BaseScene> open(const std::string& id) {
        auto scene = SceneController::createScene(id);
        scene->view()->setHidden(false);
        // The entry line is jumped to its end instead of being played, so opening a scene costs 10
        // ms of clock time. showScene returns null when nothing in the scene moves, hence the
        // check.
        if (auto line = SceneController::showScene(scene)) line->complete(true);
        run(0.01);
        return scene;
    }

    /// A character layer (group 8, "PopUp"/"PopDown", centred on its x) at
    /// `x` of a column, fully in, with a logging path finder.
    void place(const std::shared_ptr<BaseScene>& scene, int cell, int column, double x) {
        auto picture = ModelFactory::createAsset({rt::Object{{"src", "frameA"}}});
        walker = ModelFactory::createLayer(
            {.x = x, .pivotX = "center", .animIn = "PopUp", .animOut = "PopDown", .animGroup = 2},
            ModelFactory::createContainer({}, picture));
        walker->data()->layerName = "walker";
        // at() throws for a plane or column that doesn't exist, so a wrong index in a test shows
        // up at once.
        scene->cells().at(cell)->columns().at(column)->addLayer(walker, false);
        finder = std::make_shared<LoggingFinder>(walker);
        // The clock captures the fixture, which is fine as long as the finder doesn't outlive it;
        // the teardown drops the fixture's pointer first.
        finder->clock = [this] { return now(); };
        // Timings in the tests count from a walker that is fully in. A failure here leaves just
        // this helper, and the calling test runs on.
        ASSERT_EQ(walker->view()->animation()->state(), AnimTiming::IN_COMPLETE);
    }

    // The parent chain runs from layer to column to cell, so this needs a walker that is in a
    // column.
    [[nodiscard]] int walkerCell() const { return walker->parent()->parent()->data()->index; }
    [[nodiscard]] int walkerColumn() const { return walker->parent()->data()->index; }
    [[nodiscard]] double walkerX() const { return walker->view()->x(); }
    // Lists the containers at which walks ended. Walks to a column's edge don't appear, because
    // they are reported as column swaps.
    [[nodiscard]] std::vector<std::string> reached() const {
        std::vector<std::string> out;
        for (const auto& n : finder->log)
            if (n.action == NavigationEvent::WALKED) out.push_back(n.current);
        return out;
    }
};

TEST_F(Navigation, AWalkTakesDistanceOverSpeedAndEvenAWalkOfNothingIsReported) {
    auto shop = open("shop");
    place(shop, 0, 0, 100);
    // Any value but 0 would do: the walk is expected to reset it, and a starting 0 would hide
    // that.
    walker->data()->zIndex = 7;
    const double start = now();
    // From 100 to 370 is 270 units, which at the default 135 units a second takes 2 s. The second
    // coordinate, 999, has no effect on the duration.
    auto walk = finder->walkTo({370, 999});
    ASSERT_TRUE(walk);
    EXPECT_EQ(walker->data()->zIndex, 0);
    EXPECT_NEAR(walk->duration(), 2, 1e-9);
    run(1);
    // Half way through the time the walker is at 100 + 135 = 235, which an eased walk would
    // generally miss.
    EXPECT_NEAR(walkerX(), 235, 1) << "linear";
    run(1.01);
    ASSERT_EQ(finder->types(), std::vector<std::string>{"walked"});
    EXPECT_NEAR(finder->log[0].at - start, 2, 0.02);
    EXPECT_DOUBLE_EQ(walkerX(), 370);
    EXPECT_DOUBLE_EQ(walker->view()->coordinate()->absoluteX(), 370);

    // Half the speed, twice the time; no distance, no time.
    EXPECT_NEAR(finder->walkTo({100}, 67.5)->duration(), 4, 1e-9);
    // The slow walk towards 100 hasn't advanced yet, so the walker still stands at 370 and this
    // walk covers no distance. It reports on the next advance, and the walk it replaced stays
    // silent, which leaves two notices in all.
    finder->walkTo({370});
    run(0.001);
    EXPECT_EQ(finder->types(), (std::vector<std::string>{"walked", "walked"})) << "the stopped walk raises nothing";
}

TEST_F(Navigation, ACellSwapMovesToTheSamePositionElsewhereAndTellsThreeQuartersOfASecondLater) {
    auto shop = open("shop");
    place(shop, 0, 2, 300);
    // The shop's planes run from 0 to 3, so 9 ends at 3. The column is kept.
    finder->swapCell(9);
    EXPECT_EQ(walkerCell(), 3) << "clamped to the planes";
    EXPECT_EQ(walkerColumn(), 2);
    EXPECT_EQ(walker->view()->animation()->state(), AnimTiming::IN_PROGRESS) << "comes in: the column shows";
    // 0.74 s and then 0.02 s more put the two checks on either side of the 0.75 s at which the
    // notice is due.
    run(0.74);
    EXPECT_TRUE(finder->log.empty());
    run(0.02);
    EXPECT_EQ(finder->types(), std::vector<std::string>{"cellSwapped"});

    // A column change enters at the near edge, unanimated, and tells at once.
    finder->swapColumn(0);
    EXPECT_EQ(walkerColumn(), 0);
    // Coming from column 2 to a lower one, the walker enters at the right edge, 1110. Going on
    // from 0 to 1 it enters at the left edge, 0.
    EXPECT_DOUBLE_EQ(walkerX(), 1110);
    EXPECT_EQ(walker->view()->animation()->state(), AnimTiming::IN_COMPLETE);
    finder->swapColumn(1);
    EXPECT_DOUBLE_EQ(walkerX(), 0);
    EXPECT_EQ(finder->types(), (std::vector<std::string>{"cellSwapped", "columnSwapped", "columnSwapped"}));
}

TEST_F(Navigation, APlaneAtATimeEachWithTheOutTransitionAQuarterSecondTheSwapAndItsNotice) {
    auto shop = open("shop");
    place(shop, 3, 1, 300);
    const double start = now();
    std::vector<std::pair<double, int>> swaps;
    finder->followPath(rowOf("spot0_1"));
    EXPECT_TRUE(finder->busy());
    int lastCell = walkerCell();
    // Ends after 1000 steps of 10 ms, so a route that gets stuck fails the checks below after 10 s
    // instead of looping for ever.
    for (int i = 0; i < 1000 && finder->busy(); ++i) {
        run(0.01);
        // The assignment inside the call both stores the new plane and updates lastCell, so each
        // change is recorded once.
        if (walkerCell() != lastCell) swaps.emplace_back(now() - start, lastCell = walkerCell());
    }
    // Each step: out 1 s, 0.25 s, the swap, its notice 0.75 s later, and
    // the next step's out-transition from there.
    ASSERT_EQ(swaps.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(swaps[k].second, 2 - static_cast<int>(k));
        // One step lasts 1 + 0.25 + 0.75 = 2 s, which puts the swaps at 1.25, 3.25 and 5.25 s.
        EXPECT_NEAR(swaps[k].first, 1.25 + 2.0 * static_cast<double>(k), 0.03) << k;
    }
    // Start and destination share column 1, so no column swap occurs, and a single walk follows
    // the last change of plane.
    std::vector<std::string> expected{"cellSwapped", "cellSwapped", "cellSwapped", "walked", "onCompleted"};
    EXPECT_EQ(finder->types(), expected);
    EXPECT_NEAR(finder->log[0].at - start, 2.0, 0.03);
    EXPECT_EQ(finder->currentPath(), rowOf("spot0_1"));
    EXPECT_EQ(finder->log.back().current, "spot0_1") << "currentPath is the destination when completed";
    EXPECT_NEAR(walkerX(), 550, 1) << "the container's centre";
    EXPECT_TRUE(finder->destinationPaths().empty());
}

TEST_F(Navigation, APauseOfAllTweensHoldsTheStepsAndTheirNotices) {
    auto shop = open("shop");
    place(shop, 1, 0, 300);
    finder->followPath(rowOf("spot0_0"));
    // The swap happens at 1.25 s and its notice is due at 2.0 s, so at 1.3 s the notice is pending
    // with 0.7 s to go.
    run(1.3);
    ASSERT_EQ(walkerCell(), 0);
    rt::Tween::pauseAll();
    run(5);
    EXPECT_TRUE(finder->log.empty());
    rt::Tween::resumeAll();
    // Time spent paused doesn't count: 1.3 + 0.6 = 1.9 s is still short of 2.0, and the 0.2 s
    // after it passes the mark. A notice on a separate timer would have come during the pause.
    run(0.6);
    EXPECT_TRUE(finder->log.empty());
    run(0.2);
    EXPECT_EQ(finder->types(), std::vector<std::string>{"cellSwapped"});
}

TEST_F(Navigation, AnotherColumnIsAWalkToTheEdgeAndASwapPerColumn) {
    auto shop = open("shop");
    // From 840 to the right edge at 1110 is 270 units, exactly 2 s at 135 units a second.
    place(shop, 0, 0, 840);
    const double start = now();
    finder->followPath(rowOf("spot0_2"));
    run(20);
    ASSERT_EQ(finder->types(), (std::vector<std::string>{"columnSwapped", "columnSwapped", "walked", "onCompleted"}));
    // 270 units to the edge, a whole column, then 550 units in.
    EXPECT_NEAR(finder->log[0].at - start, 2, 0.02);
    EXPECT_EQ(finder->log[0].column, 1);
    EXPECT_DOUBLE_EQ(finder->log[0].x, 0);
    // A full column takes 1110 / 135, about 8.2 s, and the last 550 units about 4.1 s, so the
    // route ends near 14.3 s, well within the 20 s played.
    EXPECT_NEAR(finder->log[1].at - start, 2 + 1110 / 135.0, 0.03);
    EXPECT_EQ(finder->log[1].column, 2);
    EXPECT_DOUBLE_EQ(finder->log[1].x, 0);
    EXPECT_NEAR(finder->log[2].at - start, 2 + (1110 + 550) / 135.0, 0.03);
    EXPECT_NEAR(finder->log[2].x, 550, 1);
    EXPECT_FALSE(finder->busy());
}

TEST_F(Navigation, APassThroughIsEnteredFirstLeftByWalkingBackAndKeptForItsOtherDestinations) {
    auto back = open("back");
    place(back, 0, 0, 100);
    // The cabin lies behind the door, one plane deeper in the next column. The walker changes
    // column, walks to the door, changes plane there and walks on to the cabin, so two walks are
    // reported.
    finder->followPath(rowOf("cabin1"));
    run(30);
    EXPECT_EQ(reached(), (std::vector<std::string>{"door1", "cabin1"}));
    // The door stays remembered after arrival. It tells the next route that the walker is behind
    // it.
    EXPECT_EQ(finder->remembered(), rowOf("door1"));
    EXPECT_FALSE(finder->busy());

    finder->log.clear();
    // cabin2 has the same pass-through as the one remembered, so the walker goes straight there
    // and the door isn't visited again.
    finder->followPath(rowOf("cabin2"));
    run(30);
    EXPECT_EQ(reached(), std::vector<std::string>{"cabin2"}) << "behind the same door";

    finder->log.clear();
    // The bench has no pass-through, so the walker must first leave by the door. Reaching it
    // clears the remembered row, and the door becomes the previous path.
    finder->followPath(rowOf("bench"));
    run(60);
    EXPECT_EQ(reached(), (std::vector<std::string>{"door1", "bench"}));
    EXPECT_FALSE(finder->remembered());
    EXPECT_EQ(finder->previousPath(), rowOf("door1"));
    EXPECT_EQ(finder->types().back(), "onCompleted");
}

TEST_F(Navigation, AWalkToAContainerWhoseLayerSlidesAwayOrInEndsWhereTheContainerStandsAtRest) {
    auto entry = open("entry");
    // The animation belongs to the layer that holds the container, so the container's own position
    // on that layer doesn't change while the layer slides.
    auto gates = entry->findContainer("gates")->parent()->view()->animation();
    // The walk's end with the layer in place, then with the layer sent away
    // (the camera passing its plane), then half way back in.
    std::vector<double> ends;
    for (const char* moment : {"in place", "sent away", "coming in"}) {
        SCOPED_TRACE(moment);
        place(entry, 0, 0, 100);
        // The transition may return no line, so it is checked before being completed.
        if (std::string(moment) == "sent away") {
            if (auto out = gates->transitonOut()) out->complete(true);
        } else if (std::string(moment) == "coming in") {
            auto in = gates->transitionIn();
            ASSERT_TRUE(in);
            // Half way in, the layer is visibly out of place, so a walk aimed at the container's
            // momentary position would end somewhere else.
            in->seek(in->duration() / 2);
        }
        finder->followPath(rowOf("gates"));
        run(20);
        ASSERT_EQ(reached(), std::vector<std::string>{"gates"});
        ends.push_back(walkerX());
        // The finder goes before its layer, as in the teardown. Then the gates layer is brought
        // fully back in, so each round starts from the same state.
        finder->kill();
        walker->dispose();
        if (auto in = gates->transitionIn()) in->complete(true);
    }
    EXPECT_NEAR(ends[0], 550, 1) << "the middle of the 100-wide container at x 500";
    // The rest position is the target in each case, so the ends must agree exactly and not just to
    // within a unit.
    EXPECT_DOUBLE_EQ(ends[1], ends[0]);
    EXPECT_DOUBLE_EQ(ends[2], ends[0]);
}

TEST_F(Navigation, AWaypointTakesTheWalkerToTheLayerXOfARandomEndContainer) {
    auto shop = open("shop");
    // The bench's row and the landing containers exist only once this scene is created, so it is
    // opened before the route starts.
    auto back = open("back");
    place(shop, 0, 1, 300);
    // One scripted value serves both draws: 0.7 of one waypoint gives index 0, and 0.7 of two
    // ends, 1.4, gives index 1, "landing2".
    rt::ScriptedRandom picks({0.7});  // of one waypoint the one, of two ends the second
    finder->followPath(rowOf("bench"));
    // Steps until the teleport is the latest notice, so the checks see the walker on arrival,
    // before it walks on. The empty check must come first, as back() needs an entry, and the clock
    // limit ends a route that gets stuck.
    while (finder->log.empty() || finder->log.back().type != NavigationEvent::ON_TELEPORTED) {
        ASSERT_LT(now(), 60);
        run(0.01);
    }
    EXPECT_EQ(reached(), std::vector<std::string>{"toBack"});
    // Two parents up from the container, past its layer, is the column, which the walker must now
    // share with the landing.
    EXPECT_EQ(walker->parent(), back->findContainer("landing2")->parent()->parent());
    // This is the x of the landing's layer, not the container's centre at 560, and the pinned
    // coordinate has to agree with it.
    EXPECT_DOUBLE_EQ(walkerX(), 60);
    EXPECT_DOUBLE_EQ(walker->view()->coordinate()->absoluteX(), 60);
    // No path is current at the moment of arrival; the waypoint has already moved to previousPath.
    EXPECT_EQ(finder->log.back().current, "");
    EXPECT_EQ(finder->previousPath(), rowOf("toBack"));
    EXPECT_FALSE(finder->remembered()) << "no row lies behind the waypoint";
    // The landing is in column 1 and the bench in column 0, so the remaining route still includes
    // a column change.
    run(30);
    EXPECT_EQ(finder->types().back(), "onCompleted");
    EXPECT_EQ(finder->currentPath(), rowOf("bench"));
    EXPECT_EQ(walker->parent(), back->findContainer("bench")->parent()->parent());
}

TEST_F(Navigation, AWaypointThatARowLiesBehindIsRememberedAsThePassThrough) {
    // The gate has the same name as the one in "back", which this test doesn't open, so there is
    // one row of that name. "stall" names the gate as its pass-through, and that is what makes the
    // difference from the previous test.
    registerLayout(layout("hall", cell("hallCell", 0,
                                       spots("hallColumn", {spot("stall", R"(passThrough="toShop")"),
                                                            gate("toShop", "shop", "spot0_0")}))));
    auto shop = open("shop");
    open("hall");
    place(shop, 0, 0, 550);
    auto gateRow = rowOf("toShop");
    // Calls the protected step directly, which the logging subclass makes public, so no walk or
    // route comes before the teleport.
    finder->teleport(gateRow);
    run(1.3);
    EXPECT_EQ(finder->remembered(), gateRow);
    EXPECT_EQ(finder->types(), std::vector<std::string>{"onTeleported"});
}

TEST_F(Navigation, WhatCannotBeReachedMakesNoStepAndKeepsTheWalkerBusyUntilStopped) {
    // Opened so that "palm" has a row. The route then fails for want of a waypoint and not for
    // want of a destination.
    open("island");
    struct Case {
        const char* scene;
        const char* destination;
        const char* trace;
    };
    // A scene no waypoint leads to; a pass-through without a row.
    for (const Case c : {Case{"shop", "palm", "leads to island"}, Case{"back", "lost", "ghost"}}) {
        place(open(c.scene), 0, 0, 300);
        // Cleared after the scene is opened and the walker placed, so the text found below comes
        // from the route.
        traces.clear();
        finder->followPath(rowOf(c.destination));
        run(10);
        EXPECT_TRUE(finder->log.empty()) << c.destination;
        EXPECT_EQ(walkerCell(), 0);
        EXPECT_TRUE(finder->busy());
        // The destination stays in the queue while the finder is busy. It doesn't give up by
        // itself: stop() is what empties the queue and frees the walker.
        EXPECT_EQ(finder->destinationPaths().front(), rowOf(c.destination));
        EXPECT_TRUE(traces.contains(c.trace)) << c.destination;
        finder->stop();
        EXPECT_FALSE(finder->busy());
        EXPECT_TRUE(finder->destinationPaths().empty());
    }
}

TEST_F(Navigation, APlaneWithoutTheWalkersColumnIsNoStep) {
    auto narrow = open("narrow");
    // "far" is in column 0 of the deeper plane and the walker in column 1. A change of plane keeps
    // the column and comes before any change of column, so the route asks for a column 1 that
    // plane 1 doesn't have.
    place(narrow, 0, 1, 300);
    traces.clear();
    finder->followPath(rowOf("far"));
    run(5);
    EXPECT_EQ(walkerCell(), 0);
    EXPECT_TRUE(finder->log.empty());
    EXPECT_TRUE(finder->busy());
    EXPECT_TRUE(traces.contains("no column 1"));
}

TEST_F(Navigation, StopLeavesTheWalkerWhereItIsAndLetsANoticeUnderWayComeWithoutFurtherSteps) {
    auto shop = open("shop");
    place(shop, 0, 0, 100);
    finder->followPath(rowOf("spot0_0"));
    run(30);
    ASSERT_EQ(finder->currentPath(), rowOf("spot0_0"));
    finder->log.clear();

    finder->followPath(rowOf("spot0_2"));
    run(1);
    const double x = walkerX();
    // One second at 135 units takes the walker from 550 to about 685, so 560 is a safe sign that
    // the walk was under way when it is stopped.
    EXPECT_GT(x, 560);
    finder->stop();
    run(5);
    EXPECT_DOUBLE_EQ(walkerX(), x);
    EXPECT_EQ(finder->previousPath(), rowOf("spot0_0"));
    // The abandoned destination doesn't become the current path, which still names the last
    // container actually reached.
    EXPECT_EQ(finder->currentPath(), rowOf("spot0_0"));
    EXPECT_TRUE(finder->log.empty());

    finder->followPath(rowOf("spot1_0"));
    // Stops between the swap at 1.25 s and its notice at 2.0 s. The notice still comes, but the
    // walk that would follow it doesn't start.
    run(1.3);
    ASSERT_EQ(walkerCell(), 1);
    finder->stop();
    run(5);
    EXPECT_EQ(finder->types(), std::vector<std::string>{"cellSwapped"}) << "the notice comes, nothing follows";
    EXPECT_FALSE(finder->busy());
}

TEST_F(Navigation, KillCancelsTheSwapNoticeAndTheTeleportUnderWay) {
    auto shop = open("shop");
    open("back");
    place(shop, 0, 0, 550);
    // Puts two things under way at once, the swap's delayed notice and a teleport, so that one
    // kill has to cancel both.
    finder->swapCell(1);
    finder->teleport(rowOf("toBack"));
    // Read after the swap, so it is the column on plane 1 that the walker must still be in when
    // the teleport would have taken place.
    auto column = walker->parent();
    finder->kill();
    EXPECT_FALSE(finder->layer());
    EXPECT_FALSE(finder->currentPath());
    run(3);
    EXPECT_TRUE(finder->log.empty());
    EXPECT_EQ(walker->parent(), column) << "the teleport did not move it";

    // Nor does anything touch a layer released right after the kill.
    place(shop, 0, 0, 550);
    finder->followPath(rowOf("spot2_0"));
    // Half a second falls within the 1 s out-transition of the first step. The swap then adds a
    // pending notice, and the kill must clear both before the layer is disposed of.
    run(0.5);
    finder->swapCell(1);
    finder->kill();
    walker->dispose();
    // Drops the fixture's pointer too, so that a tween still running would be working on a
    // released layer during the 3 s that follow.
    walker.reset();
    run(3);
    EXPECT_TRUE(finder->log.empty());
}

}  // namespace
}  // namespace korvelo::scene::testing
