#pragma once
// A small store for the customers' tests: two scenes registered with the
// scene registry and built on the stage, the stock of the floor fixture on
// their racks, the level clock, and one customer kind of the fake pack.
//
// "store" (two planes, one column each):
//   plane 0: the entrance "entry" (an entrance layer) at x 100; "rackA"
//            (rack 6: three hangers, a shelf of its own
//            that is never stocked, and a pile for t-shirts and pants) at x 500, spots N "side,front"
//            and P "0,back;front,side"; the cash point "cash" at x 800,
//            spots N "0" and P "front,side;back,0,front"
//   plane 1: "rackB" (rack 4: a hanger stack and two piles) at x 300, spots
//            P "side,side"; the return rack "returns" (rack 8) at x 600;
//            the waypoint "toCabins" at x 900 to "fromStore"
// "cabins" (one plane):
//            the waypoint back "fromStore" at x 100 (type "waypointend");
//            the cabins "cabin1" and "cabin2" (rack 8) behind the doors
//            "door1" and "door2", at x 400 and 700; the cabin queue
//            "queue" at x 250; the return rack "cabinReturns" (rack 8) at
//            x 950; "bench", a plain container of type "waypointend", at x 850
//
// The clock runs on the manual time; run() moves it, the timers and the
// tweens on together.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/helpers/GameClock.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/CustomerFixture.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/events/AIEvents.hpp"
#include "floor/models/char/CharAI.hpp"
#include "floor/models/layout/CharContainer.hpp"
#include "floor/models/layout/CharLayer.hpp"
#include "floor/models/layout/DoorContainer.hpp"
#include "floor/views/ui/CharDisplay.hpp"
#include "runtime/Random.hpp"
#include "runtime/Trace.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/views/LayerView.hpp"

namespace korvelo::floor::testing {

inline std::string at(double x) {
    return "<LayoutData x=\"" + std::to_string(static_cast<int>(x)) + "\" y=\"bottom\" pivotX=\"center\" pivotY=\"bottom\"/>";
}

inline std::string spots(const std::string& zs, const std::string& n, const std::string& p) {
    return "<CharPositionData charZPosition=\"" + zs + "\" charXPositionN=\"" + n + "\" charXPositionP=\"" + p + "\"/>";
}

/// A container element of any record type.
inline std::string place(const std::string& element, const std::string& name, const std::string& type, double x,
                         const std::string& attributes = "", const std::string& inside = "") {
    return "<" + element + " containerName=\"" + name + "\" containerType=\"" + type + "\" " + attributes +
           "><assets><AssetData src=\"frameA\" type=\"image\"/></assets>" + inside + at(x) + "</" + element + ">";
}

inline std::string storeLayout() {
    using namespace scene::testing;
    const std::string plane0 = column(
        "store0", layer("floor0", container("floorA", picture("wide")), "zIndex=\"2000\" animGroup=\"0\"") +
                      layer("entrance", place("ContainerData", "entry", "storeEntry", 100),
                            "zIndex=\"1\" isEntrance=\"true\" animGroup=\"1\"") +
                      layer("racks0",
                            place("GarmentContainerData", "rackA", "garmentContainer", 500,
                                  "containerId=\"6\" placeHolderScale=\"1\"",
                                  spots("-1,+1", "side,front", "0,back;front,side")) +
                                place("QueContainerData", "cash", "queContainer", 800, "",
                                      spots("+1", "0", "front,side;back,0,front")),
                            "zIndex=\"5\" animGroup=\"1\""));
    const std::string plane1 = column(
        "store1", layer("floor1", container("floorB", picture("wide")), "zIndex=\"2000\" animGroup=\"0\"") +
                      layer("racks1",
                            place("GarmentContainerData", "rackB", "garmentContainer", 300,
                                  "containerId=\"4\" placeHolderScale=\"1\"", spots("+1", "0", "side,side")) +
                                place("DropContainerData", "returns", "dropContainer", 600,
                                      "containerId=\"8\" placeHolderScale=\"1\"") +
                                "<WaypointData containerName=\"toCabins\" containerType=\"waypoint\"><assets>" +
                                picture("frameA") +
                                "</assets><TeleportData sceneId=\"cabins\" containers=\"fromStore\"/>" + at(900) +
                                "</WaypointData>",
                            "zIndex=\"5\" animGroup=\"1\""));
    return "<SceneData sceneId=\"store\" minZoom=\"0\" maxZoom=\"1\" background=\"background1\"><cells>" +
           cell("storeCell0", 0, plane0) + cell("storeCell1", 1, plane1) + "</cells></SceneData>";
}

inline std::string cabinLayout() {
    using namespace scene::testing;
    const std::string cabin = "containerId=\"8\" placeHolderScale=\"1\" passThrough=\"";
    const std::string plane = column(
        "cabins0",
        layer("floorC", container("floorC0", picture("wide")), "zIndex=\"2000\" animGroup=\"0\"") +
            layer("passage",
                  "<WaypointData containerName=\"fromStore\" containerType=\"waypointend\"><assets>" +
                      picture("frameA") + "</assets><TeleportData sceneId=\"store\" cellIndex=\"1\" containers=\"toCabins\"/>" +
                      at(100) + "</WaypointData>",
                  "zIndex=\"8\" animGroup=\"1\"") +
            layer("seats",
                  place("ContainerData", "queue", "cabinQue", 250) +
                      place("DropContainerData", "cabinReturns", "dropContainer", 950,
                            "containerId=\"8\" placeHolderScale=\"1\"") +
                      place("ContainerData", "bench", "waypointend", 850),
                  "zIndex=\"6\" animGroup=\"1\"") +
            layer("cabinRoom",
                  place("DropContainerData", "cabin1", "cabinContainer", 400, cabin + "door1\"") +
                      place("DropContainerData", "cabin2", "cabinContainer", 700, cabin + "door2\""),
                  "zIndex=\"4\" animGroup=\"1\"") +
            layer("doors",
                  place("DoorContainerData", "door1", "", 400) + place("DoorContainerData", "door2", "", 700),
                  "zIndex=\"3\" animGroup=\"1\""));
    return "<SceneData sceneId=\"cabins\" minZoom=\"0\" maxZoom=\"0\" background=\"background0\"><cells>" +
           cell("cabinCell0", 0, plane) + "</cells></SceneData>";
}

/// Records a customer's movement events while alive.
struct Moves {
    struct Move {
        std::string type, row;
    };
    explicit Moves(const std::shared_ptr<CharAI>& customer) : target(customer) {
        for (const char* type : {AIEvents::VISITING, AIEvents::VISITED, AIEvents::LEFT, AIEvents::ENTERING_STORE,
                                 AIEvents::EXITING_STORE})
            ids.push_back(customer->addEventListener(type, [this](rt::Event& e) {
                const auto& event = static_cast<AIEvents&>(e);
                moves.push_back({event.type(), event.row ? event.row->containerName : "(none)"});
            }));
    }
    ~Moves() {
        if (auto customer = target.lock())
            for (auto id : ids) customer->removeEventListener(id);
    }
    Moves(const Moves&) = delete;
    Moves& operator=(const Moves&) = delete;
    /// The rows of the events of one type, in order.
    [[nodiscard]] std::vector<std::string> of(const std::string& type) const {
        std::vector<std::string> out;
        for (const auto& m : moves)
            if (m.type == type) out.push_back(m.row);
        return out;
    }
    std::weak_ptr<CharAI> target;
    std::vector<rt::ListenerId> ids;
    std::vector<Move> moves;
};

struct StoreTest : CustomerTest {
    std::shared_ptr<app::GameClock> clock;
    std::shared_ptr<scene::BaseScene> storeScene, cabinScene;
    rt::TraceCapture traces;

    void SetUp() override {
        CustomerTest::SetUp();
        rt::seedRandom(std::getenv("STORE_SEED") ? std::strtoull(std::getenv("STORE_SEED"), nullptr, 10) : 1);
        for (int i = 0; i < 2; ++i)
            store->addTexture("background" + std::to_string(i),
                              rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(64, 36, 0xFF203040u))));
        auto shelf = std::make_shared<db::PlaceHolderData>();
        shelf->placeHolderId = 65;
        shelf->containerId = 6;
        shelf->placeHolderType = "Shelf";
        shelf->growth = "YP";
        shelf->numOfInstance = 3;
        shelf->x = 200;
        shelf->y = 300;
        shelf->zIndex = 3;
        db::DataBase::table("PlaceHolders")->push(rt::Value(shelf));
        db::DataBase::dropTable("containers");
        scene::SceneController::setDisplayRoot(stage->scene());
        scene::SceneController::addSceneData(scene::testing::sceneRecord(storeLayout()));
        scene::SceneController::addSceneData(scene::testing::sceneRecord(cabinLayout()));
        storeScene = scene::SceneController::createScene("store");
        cabinScene = scene::SceneController::createScene("cabins");
        InventoryController::prepareContainers();
        auto forty = std::make_shared<db::GarmentData>();
        forty->garmentId = 40;
        forty->garmentName = "pants_40";
        forty->garmentType = "pants";
        db::DataBase::table("Garments")->push(rt::Value(forty));
        clock = app::GameClock::getInstance();
        clock->reset();
        CharController::resetInstance();
        CharController::addCharResource("female", "F01_", {fakePack("front"), fakePack("back"), fakePack("side")});
        CharController::setLifetime(60);
    }
    void TearDown() override {
        CharController::resetInstance();
        app::GameClock::clear();
        scene::SceneController::resetInstance();
        db::DataBase::dropTable("containers");
        CustomerTest::TearDown();
    }

    /// Starts the level clock for `durationMs` of level time.
    void startLevel(double durationMs = 600000) {
        clock->setDuration(durationMs);
        clock->reset();
        clock->start();
    }
    /// Moves time on by `ms`: the timers (level clock) and the tweens.
    void run(double ms, double stepMs = 50) {
        for (double done = 0; done < ms; done += stepMs) {
            time.clock().advance(std::min(stepMs, ms - done));
            rt::runDueTimers();
            rt::TweenEngine::instance().update();
        }
    }
    /// Runs until `done` holds, at most `ms`; whether it came.
    template <class Done>
    bool runUntil(Done done, double ms = 120000, double stepMs = 50) {
        for (double spent = 0; spent < ms; spent += stepMs) {
            if (done()) return true;
            run(stepMs, stepMs);
        }
        return done();
    }

    static std::shared_ptr<db::NavPathData> row(const std::string& name) {
        if (auto table = db::DataBase::table("containers"))
            for (const auto& item : *table)
                if (auto r = item.recordAs<db::NavPathData>(); r && r->containerName == name) return r;
        return nullptr;
    }
    static std::shared_ptr<DoorContainer> door(const std::string& name) {
        return std::dynamic_pointer_cast<DoorContainer>(scene::SceneController::findContainer(name));
    }
    static std::shared_ptr<GarmentContainer> rackOf(const std::string& name) {
        return std::dynamic_pointer_cast<GarmentContainer>(scene::SceneController::findContainer(name));
    }
    /// The name of the row a customer stands at, or "".
    static std::string at(const CharAI& customer) {
        return customer.currentPath() ? customer.currentPath()->containerName : std::string();
    }
    /// A customer spawned at the entrance and walked in (standing there,
    /// before its first decision takes it on).
    std::shared_ptr<CharAI> spawn() { return CharController::spawnCharacter(); }
    /// Whether the customer stands still at `name`, its route done.
    static bool arrivedAt(const CharAI& customer, const std::string& name) {
        return at(customer) == name && !customer.busy();
    }
    static bool alive(const std::shared_ptr<CharAI>& customer) { return !customer->killed(); }
};

}  // namespace korvelo::floor::testing
