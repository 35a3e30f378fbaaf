/*
 * Fills the shared database tables from five XML strings before each test and offers ways to put
 * racks on the stage and inspect them. The strings join by id: a picture ties a garment to a
 * shape, a slot belongs to a rack, and a placement ties a pile's slot to a shape. A test writes
 * rack elements as text, has them built into a scene, and compares what the racks show with rows
 * looked up in the tables. Tables and inventory outlive a single test, so both set-up and
 * tear-down clear them.
 */
#pragma once
// A small stock for the store floor's tests: garments, shapes, pictures,
// slots and pile placements in the data files' own form (geometry at twice
// the scene's scale, halved by the records), pictures on two atlases of
// plain colours, the two flag textures, and racks built from layout XML on
// the stage of the scene framework's fixture.
//
// Garment types in table order: tshirt, shirt, sweatshirt, pants, mannequin,
// poster. Shapes (growth / slot type → garment types):
//   XP Hanger → tshirt, shirt, sweatshirt, pants   gapX 30, pivot 20, 4
//   XN Hanger → pants                              gapX 20, pivot 10, 0
//   YN Shelf  → tshirt                             gapY 12, pivot 0, 8
//   YP Shelf  → tshirt, pictures of 49 and 50 only  gapY 12, pivot 0, 4
//   ZN Hanger → shirt;  ZN Mannequin → mannequin
//   XP Shelf  → tshirt, gapX "" (0);  XN Shelf → tshirt, no gapX (NaN)
//   D Disorganized → tshirt, shirt, pants
// Atlas A holds the tshirt, shirt and sweatshirt pictures, atlas B the
// pants, mannequin and poster pictures.
//
// Racks (containerId): 1 the five stacks of the stocking example, 2 one XP
// stack, 3 a YP stack then an XP stack, 4 an XP stack with piles of 1 and
// -1, 5 two piles sharing placeHolderId 51 (1 then -1), 6 three stacks
// listed out of zIndex order (XN, XP, XP) with a pile, 7 single slots for
// the geometry cases, never built as a rack, 8 one pile of 1 taking
// tshirts only, 9 a mannequin and a poster, 10 a ZN hanger whose shirt
// shape also has a picture of garment 50.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "data/db/datas/StockRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/events/InventoryEvent.hpp"
#include "floor/models/layout/ContainerClasses.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/views/layout/DisorganizedHolder.hpp"
#include "floor/views/layout/GarmentDisplay.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "runtime/io/Files.hpp"
#include "scene/SceneFixture.hpp"

namespace korvelo::floor::testing {

// Garments 1, 49 and 50 are all tshirts, and 2 and 6 are both shirts, so one type can offer more
// than one garment. An id is not a row position: garment 49 is the eighth row.
inline const char* kGarments = R"(<Garments>
  <GarmentData garmentId="1" garmentName="tshirt_01" garmentType="tshirt"/>
  <GarmentData garmentId="2" garmentName="shirt_01" garmentType="shirt"/>
  <GarmentData garmentId="3" garmentName="sweatshirt_01" garmentType="sweatshirt"/>
  <GarmentData garmentId="4" garmentName="pants_01" garmentType="pants"/>
  <GarmentData garmentId="5" garmentName="mannequin_01" garmentType="mannequin"/>
  <GarmentData garmentId="6" garmentName="shirt_02" garmentType="shirt"/>
  <GarmentData garmentId="7" garmentName="poster_01" garmentType="poster"/>
  <GarmentData garmentId="49" garmentName="tshirt_49" garmentType="tshirt"/>
  <GarmentData garmentId="50" garmentName="tshirt_50" garmentType="tshirt"/>
</Garments>)";

// An empty gapX and a missing one are different inputs: shape 13 has the attribute without text,
// shape 14 lacks it. Keep that difference when editing. The four XP Hanger shapes share gap and
// pivot, so their geometry is the same whichever garment type is shown.
inline const char* kShapes = R"(<GarmentShapes>
  <GarmentShapeData shapeId="1" shapeName="t_xp" growth="XP" placeHolderType="Hanger" garmentType="tshirt" pivotX="20" pivotY="4" gapX="30" gapY=""/>
  <GarmentShapeData shapeId="2" shapeName="s_xp" growth="XP" placeHolderType="Hanger" garmentType="shirt" pivotX="20" pivotY="4" gapX="30" gapY=""/>
  <GarmentShapeData shapeId="3" shapeName="sw_xp" growth="XP" placeHolderType="Hanger" garmentType="sweatshirt" pivotX="20" pivotY="4" gapX="30" gapY=""/>
  <GarmentShapeData shapeId="4" shapeName="p_xp" growth="XP" placeHolderType="Hanger" garmentType="pants" pivotX="20" pivotY="4" gapX="30" gapY=""/>
  <GarmentShapeData shapeId="5" shapeName="p_xn" growth="XN" placeHolderType="Hanger" garmentType="pants" pivotX="10" pivotY="0" gapX="20" gapY=""/>
  <GarmentShapeData shapeId="6" shapeName="t_yn" growth="YN" placeHolderType="Shelf" garmentType="tshirt" pivotX="0" pivotY="8" gapX="" gapY="12"/>
  <GarmentShapeData shapeId="7" shapeName="t_yp" growth="YP" placeHolderType="Shelf" garmentType="tshirt" pivotX="0" pivotY="4" gapX="" gapY="12"/>
  <GarmentShapeData shapeId="8" shapeName="mq" growth="ZN" placeHolderType="Mannequin" garmentType="mannequin" pivotX="0" pivotY="0"/>
  <GarmentShapeData shapeId="9" shapeName="s_z" growth="ZN" placeHolderType="Hanger" garmentType="shirt" pivotX="0" pivotY="0"/>
  <GarmentShapeData shapeId="10" shapeName="t_d" growth="D" placeHolderType="Disorganized" garmentType="tshirt" pivotX="20" pivotY="10"/>
  <GarmentShapeData shapeId="11" shapeName="s_d" growth="D" placeHolderType="Disorganized" garmentType="shirt" pivotX="20" pivotY="10"/>
  <GarmentShapeData shapeId="12" shapeName="p_d" growth="D" placeHolderType="Disorganized" garmentType="pants" pivotX="20" pivotY="10"/>
  <GarmentShapeData shapeId="13" shapeName="t_gap0" growth="XP" placeHolderType="Shelf" garmentType="tshirt" pivotX="0" pivotY="0" gapX="" gapY=""/>
  <GarmentShapeData shapeId="14" shapeName="t_gapNaN" growth="XN" placeHolderType="Shelf" garmentType="tshirt" pivotX="0" pivotY="0"/>
  <GarmentShapeData shapeId="15" shapeName="poster" growth="ZN" placeHolderType="Poster" garmentType="poster" pivotX="0" pivotY="0"/>
</GarmentShapes>)";

// Each garmentAssetFile must match a name in pictureSpecs(), because the texture is stored under
// that name; a new row here needs an entry there. Row 19 crosses types: garment 50 is a tshirt,
// but its picture uses shape 9, whose type is shirt.
inline const char* kInstances = R"(<GarmentInstances>
  <GarmentInstanceData instanceId="1" garmentId="1" shapeId="1" garmentAssetFile="A_t_xp"/>
  <GarmentInstanceData instanceId="2" garmentId="2" shapeId="2" garmentAssetFile="A_s_xp"/>
  <GarmentInstanceData instanceId="3" garmentId="6" shapeId="2" garmentAssetFile="A_s6_xp"/>
  <GarmentInstanceData instanceId="4" garmentId="3" shapeId="3" garmentAssetFile="A_sw_xp"/>
  <GarmentInstanceData instanceId="5" garmentId="4" shapeId="4" garmentAssetFile="B_p_xp"/>
  <GarmentInstanceData instanceId="6" garmentId="4" shapeId="5" garmentAssetFile="B_p_xn"/>
  <GarmentInstanceData instanceId="7" garmentId="1" shapeId="6" garmentAssetFile="A_t_yn"/>
  <GarmentInstanceData instanceId="8" garmentId="49" shapeId="7" garmentAssetFile="A_49_yp"/>
  <GarmentInstanceData instanceId="9" garmentId="50" shapeId="7" garmentAssetFile="A_50_yp"/>
  <GarmentInstanceData instanceId="10" garmentId="5" shapeId="8" garmentAssetFile="B_mq"/>
  <GarmentInstanceData instanceId="11" garmentId="2" shapeId="9" garmentAssetFile="A_s_z"/>
  <GarmentInstanceData instanceId="12" garmentId="1" shapeId="10" garmentAssetFile="A_t_d"/>
  <GarmentInstanceData instanceId="13" garmentId="2" shapeId="11" garmentAssetFile="A_s_d"/>
  <GarmentInstanceData instanceId="14" garmentId="6" shapeId="11" garmentAssetFile="A_s6_d"/>
  <GarmentInstanceData instanceId="15" garmentId="4" shapeId="12" garmentAssetFile="B_p_d"/>
  <GarmentInstanceData instanceId="16" garmentId="1" shapeId="13" garmentAssetFile="A_t_g0"/>
  <GarmentInstanceData instanceId="17" garmentId="1" shapeId="14" garmentAssetFile="A_t_gn"/>
  <GarmentInstanceData instanceId="18" garmentId="7" shapeId="15" garmentAssetFile="B_poster"/>
  <GarmentInstanceData instanceId="19" garmentId="50" shapeId="9" garmentAssetFile="A_50_z"/>
</GarmentInstances>)";

// A slot is sized by growthLength with numOfInstance -1, or by a count: slot 31 has an empty
// length and count 3, slot 75 no length and count 4, and slot 74 neither a length nor a positive
// count. Row order matters too. In rack 6, pile 64 and stack 61 share zIndex 0, and id 51 occurs
// twice, so a search by id stops at the row with count 1.
inline const char* kPlaceHolders = R"(<PlaceHolders>
  <PlaceHolderData placeHolderId="11" containerId="1" placeHolderType="Hanger" growth="XP" growthLength="200" numOfInstance="-1" x="40" y="20" zIndex="0"/>
  <PlaceHolderData placeHolderId="12" containerId="1" placeHolderType="Hanger" growth="XP" growthLength="200" numOfInstance="-1" x="240" y="20" zIndex="1"/>
  <PlaceHolderData placeHolderId="13" containerId="1" placeHolderType="Hanger" growth="XP" growthLength="200" numOfInstance="-1" x="440" y="20" zIndex="2"/>
  <PlaceHolderData placeHolderId="14" containerId="1" placeHolderType="Hanger" growth="XN" growthLength="80" numOfInstance="-1" x="640" y="20" zIndex="3"/>
  <PlaceHolderData placeHolderId="15" containerId="1" placeHolderType="Shelf" growth="YN" growthLength="120" numOfInstance="-1" x="40" y="300" zIndex="4"/>
  <PlaceHolderData placeHolderId="21" containerId="2" placeHolderType="Hanger" growth="XP" growthLength="200" numOfInstance="-1" x="40" y="20" zIndex="0"/>
  <PlaceHolderData placeHolderId="31" containerId="3" placeHolderType="Shelf" growth="YP" growthLength="" numOfInstance="3" x="40" y="300" zIndex="0"/>
  <PlaceHolderData placeHolderId="32" containerId="3" placeHolderType="Hanger" growth="XP" growthLength="200" numOfInstance="-1" x="40" y="20" zIndex="1"/>
  <PlaceHolderData placeHolderId="41" containerId="4" placeHolderType="Hanger" growth="XP" growthLength="200" numOfInstance="-1" x="40" y="20" zIndex="0"/>
  <PlaceHolderData placeHolderId="42" containerId="4" placeHolderType="Disorganized" growth="D" numOfInstance="1" x="100" y="300" zIndex="1"/>
  <PlaceHolderData placeHolderId="43" containerId="4" placeHolderType="Disorganized" growth="D" numOfInstance="-1" x="300" y="300" zIndex="2"/>
  <PlaceHolderData placeHolderId="51" containerId="5" placeHolderType="Disorganized" growth="D" numOfInstance="1" x="100" y="300" zIndex="0"/>
  <PlaceHolderData placeHolderId="51" containerId="5" placeHolderType="Disorganized" growth="D" numOfInstance="-1" x="300" y="300" zIndex="1"/>
  <PlaceHolderData placeHolderId="62" containerId="6" placeHolderType="Hanger" growth="XN" growthLength="80" numOfInstance="-1" x="400" y="20" zIndex="1"/>
  <PlaceHolderData placeHolderId="64" containerId="6" placeHolderType="Disorganized" growth="D" numOfInstance="-1" x="100" y="300" zIndex="0"/>
  <PlaceHolderData placeHolderId="61" containerId="6" placeHolderType="Hanger" growth="XP" growthLength="200" numOfInstance="-1" x="40" y="20" zIndex="0"/>
  <PlaceHolderData placeHolderId="63" containerId="6" placeHolderType="Hanger" growth="XP" growthLength="200" numOfInstance="-1" x="600" y="20" zIndex="2"/>
  <PlaceHolderData placeHolderId="81" containerId="8" placeHolderType="Disorganized" growth="D" numOfInstance="1" x="100" y="300" zIndex="0"/>
  <PlaceHolderData placeHolderId="91" containerId="9" placeHolderType="Mannequin" growth="ZN" numOfInstance="1" x="100" y="400" zIndex="0"/>
  <PlaceHolderData placeHolderId="92" containerId="9" placeHolderType="Poster" growth="ZN" numOfInstance="1" x="300" y="400" zIndex="1"/>
  <PlaceHolderData placeHolderId="101" containerId="10" placeHolderType="Hanger" growth="ZN" numOfInstance="3" x="100" y="40" zIndex="0"/>
  <PlaceHolderData placeHolderId="71" containerId="7" placeHolderType="Hanger" growth="XP" growthLength="200" numOfInstance="-1"/>
  <PlaceHolderData placeHolderId="72" containerId="7" placeHolderType="Shelf" growth="YN" growthLength="120" numOfInstance="-1"/>
  <PlaceHolderData placeHolderId="73" containerId="7" placeHolderType="Hanger" growth="ZN" numOfInstance="3"/>
  <PlaceHolderData placeHolderId="74" containerId="7" placeHolderType="Hanger" growth="ZN" numOfInstance="-1"/>
  <PlaceHolderData placeHolderId="75" containerId="7" placeHolderType="Hanger" growth="XN" numOfInstance="4"/>
  <PlaceHolderData placeHolderId="76" containerId="7" placeHolderType="Shelf" growth="YP" numOfInstance="3"/>
  <PlaceHolderData placeHolderId="77" containerId="7" placeHolderType="Shelf" growth="XP" growthLength="100" numOfInstance="-1"/>
  <PlaceHolderData placeHolderId="78" containerId="7" placeHolderType="Shelf" growth="XN" growthLength="100" numOfInstance="-1"/>
</PlaceHolders>)";

// A pile has a position only for the shapes listed with its id: tshirt alone for 51 and 81, tshirt
// and pants for 64, tshirt and shirt for 42 and 43. In pile 42 both rows name the same spot, while
// in pile 43 they lie 80 apart in x.
inline const char* kPlacements = R"(<DisorgPlacements>
  <DisorgPlacementData placementId="1" placeHolderId="42" shapeId="10" posOfPivotX="20" posOfPivotY="-10"/>
  <DisorgPlacementData placementId="2" placeHolderId="42" shapeId="11" posOfPivotX="20" posOfPivotY="-10"/>
  <DisorgPlacementData placementId="3" placeHolderId="43" shapeId="10" posOfPivotX="-40" posOfPivotY="-6"/>
  <DisorgPlacementData placementId="4" placeHolderId="43" shapeId="11" posOfPivotX="40" posOfPivotY="-6"/>
  <DisorgPlacementData placementId="5" placeHolderId="51" shapeId="10" posOfPivotX="0" posOfPivotY="0"/>
  <DisorgPlacementData placementId="6" placeHolderId="64" shapeId="10" posOfPivotX="0" posOfPivotY="0"/>
  <DisorgPlacementData placementId="7" placeHolderId="64" shapeId="12" posOfPivotX="0" posOfPivotY="0"/>
  <DisorgPlacementData placementId="8" placeHolderId="81" shapeId="10" posOfPivotX="0" posOfPivotY="0"/>
</DisorgPlacements>)";

/// The picture sizes (points) and the atlas each lies on.
struct PictureSpec {
    const char* name;
    // 'A' selects atlasA; any other letter selects atlasB.
    char atlas;
    int width, height;
};
// The order decides where each picture sits, because set-up lays the entries side by side: A_t_xp
// starts at x 0, A_s_xp at 40 and A_s6_xp at 80. An entry inserted in the middle moves all later
// ones.
inline const std::vector<PictureSpec>& pictureSpecs() {
    static const std::vector<PictureSpec> specs = {
        {"A_t_xp", 'A', 40, 60},  {"A_s_xp", 'A', 40, 60},  {"A_s6_xp", 'A', 40, 60}, {"A_sw_xp", 'A', 40, 60},
        {"B_p_xp", 'B', 40, 80},  {"B_p_xn", 'B', 50, 80},  {"A_t_yn", 'A', 60, 20},  {"A_49_yp", 'A', 60, 40},
        {"A_50_yp", 'A', 60, 40}, {"B_mq", 'B', 60, 200},   {"A_s_z", 'A', 70, 90},   {"A_t_d", 'A', 40, 20},
        {"A_s_d", 'A', 40, 20},   {"A_s6_d", 'A', 40, 20},  {"B_p_d", 'B', 40, 20},   {"A_t_g0", 'A', 30, 30},
        {"A_t_gn", 'A', 30, 30},  {"B_poster", 'B', 80, 120}, {"A_50_z", 'A', 70, 90},
    };
    return specs;
}

/// The tables above, the pictures, the flags and the store's container classes.
struct FloorTest : scene::testing::SceneTest {
    // A member rather than a local of SetUp, so it is held from before SetUp until after TearDown.
    // GoogleTest makes a new fixture object for each test.
    rt::io::ScopedContentRoot root{KORVELO_CONTENT_DIR};
    std::shared_ptr<rt::Texture> atlasA, atlasB;

    // Record types are registered before the tables are filled with records of those types. The
    // ASSERT inside returns from this function only, so a derived SetUp that called it carries on
    // after a failure; GoogleTest then skips the test body but still runs TearDown.
    void SetUp() override {
        SceneTest::SetUp();
        db::registerContentTypes();
        // Drops rows left by an earlier test, so that ids looked up later are those of the strings
        // above.
        db::emptyContentTables();
        // The documents own the parsed trees and an xml_node is only a handle into one, so docs
        // must stay alive until initTables has read the roots. Its size must match the number of
        // sources, since one counter indexes both.
        std::vector<pugi::xml_document> docs(5);
        const char* sources[] = {kGarments, kShapes, kInstances, kPlaceHolders, kPlacements};
        std::vector<pugi::xml_node> roots;
        for (std::size_t i = 0; i < docs.size(); ++i) {
            ASSERT_TRUE(docs[i].load_string(sources[i]));
            roots.push_back(docs[i].document_element());
        }
        db::DataBase::initTables(roots);

        atlasA = rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(512, 512, 0xFFCC4444)));
        atlasB = rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(512, 512, 0xFF4444CC)));
        double x = 0;
        for (const auto& p : pictureSpecs()) {
            // Each picture is a region of a shared atlas rather than an image of its own, so
            // pictures with the same letter have one source texture in common.
            store->addTexture(p.name, rt::Texture::sub(p.atlas == 'A' ? atlasA : atlasB, {x, 0, double(p.width), double(p.height)}));
            x += p.width;
        }
        store->addTexture("placementFlag",
                          rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(36, 46, 0xFF22AA22))));
        store->addTexture("specialTaskFlag",
                          rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(46, 56, 0xFFAA2222))));
        // The controller is reached through static calls, so its state could otherwise carry over
        // from an earlier test. This must come before a StockEvents is created, because that
        // registers with the instance current at the time.
        InventoryController::resetInstance();
        InventoryController::clear();
        // Needed before build() shows a scene: a rack names its class only through its XML
        // element, GarmentContainerData by default.
        registerContainerClasses();
    }
    // The inventory goes first, while scene and tables still exist. The tables go last, so that
    // racks being taken down can still refer to filled tables.
    void TearDown() override {
        InventoryController::clear();
        InventoryController::resetInstance();
        SceneTest::TearDown();
        db::emptyContentTables();
    }

    /// A rack element of layout XML.
    static std::string rack(const std::string& name, int containerId, const std::string& extra = "",
                            const std::string& element = "GarmentContainerData", int orgin = 0) {
        // The extra text is pasted among the attributes as it stands, so it must be complete
        // attribute text, and neither it nor the name is escaped. The element name serves both the
        // opening and the closing tag. Results can be joined to put several racks into one layer.
        return "<" + element + " containerName=\"" + name + "\" containerId=\"" + std::to_string(containerId) +
               "\" placeHolderScale=\"1\" " + extra + "><LayoutData x=\"0\" y=\"0\" orgin=\"" +
               std::to_string(orgin) + "\"/></" + element + ">";
    }

    /// Builds a scene of one cell (depth `phiIndex`) whose single layer
    /// holds `containers`, and returns its containers.
    std::vector<std::shared_ptr<scene::BaseContainer>> build(const std::string& containers, int phiIndex = 0) {
        using namespace scene::testing;
        // Lets a test build more than once. Containers returned by an earlier call belong to a
        // disposed scene from here on.
        if (built) built->dispose();
        show(sceneXml(cell("cell", phiIndex, column("column", layer("racks", containers)))));
        return layerAt(0, 0, 0)->containers();
    }
    /// The first rack of the shown scene named `name`.
    std::shared_ptr<GarmentContainer> rackNamed(const std::string& name) const {
        // The cast gives null both when the search finds nothing and when the name belongs to a
        // container of another class. A scene must have been built first, since built is
        // dereferenced here.
        return std::dynamic_pointer_cast<GarmentContainer>(built->findContainer(name));
    }

    // Scans from the start and returns the first match, or null for an unknown id. Id 51 therefore
    // gives the row with numOfInstance 1, not its twin. Comparing with == works because the ids
    // are whole numbers, which a double holds exactly.
    static std::shared_ptr<db::PlaceHolderData> slot(double placeHolderId) {
        for (const auto& row : *db::DataBase::table("PlaceHolders"))
            if (auto r = row.recordAs<db::PlaceHolderData>(); r && r->placeHolderId == placeHolderId) return r;
        return nullptr;
    }
    // Takes the instanceId, which is neither the garment's nor the shape's id: picture(3) is
    // garment 6 on shape 2.
    static std::shared_ptr<db::GarmentInstanceData> picture(double instanceId) {
        for (const auto& row : *db::DataBase::table("GarmentInstances"))
            if (auto r = row.recordAs<db::GarmentInstanceData>(); r && r->instanceId == instanceId) return r;
        return nullptr;
    }
    // Takes the garmentId, so garment(50) is the ninth row and garment(8) is null.
    static std::shared_ptr<db::GarmentData> garment(double garmentId) {
        for (const auto& row : *db::DataBase::table("Garments"))
            if (auto r = row.recordAs<db::GarmentData>(); r && r->garmentId == garmentId) return r;
        return nullptr;
    }

    /// Stage point of a point in a display object's space.
    static rt::Point onStage(const rt::DisplayObject& object, double x, double y) { return object.localToGlobal({x, y}); }
};

/// Records the stock's events of one type while alive.
struct StockEvents {
    // Records from construction on, so it must exist before the action under test. The handler
    // stores a copy of each event, which stays readable after the dispatch ends. The static_cast
    // is unchecked: the type given must be one dispatched as an InventoryEvent.
    explicit StockEvents(const char* type) {
        id = InventoryController::instance()->addEventListener(
            type, [this](rt::Event& e) { events.push_back(static_cast<InventoryEvent&>(e)); });
    }
    // Asks for instance() again, so the recorder must go before the controller is reset, or the id
    // would be handed to another instance. A local in a test body meets this, because it is
    // destroyed before TearDown runs.
    ~StockEvents() { InventoryController::instance()->removeEventListener(id); }
    // The listener captures this, so a copy would record nothing itself, and its destructor would
    // remove the original's listener.
    StockEvents(const StockEvents&) = delete;
    StockEvents& operator=(const StockEvents&) = delete;
    std::vector<InventoryEvent> events;
    rt::ListenerId id = 0;
};

/// The garment type a stack shows, or "" when it is empty.
inline std::string typeShown(const OrganizedHolder& stack) {
    // Follows the stack to its picture and the picture to its garment; a missing link at either
    // step gives the empty string. The type is the garment's, not the shape's: with picture 19 on
    // show the answer is tshirt, although shape 9 is a shirt shape.
    auto picture = stack.instanceData();
    auto g = picture ? picture->garment() : nullptr;
    return g ? g->garmentType : "";
}

}  // namespace korvelo::floor::testing
