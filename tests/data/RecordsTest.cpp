// The content records: defaults, reshaping setters, JSON-valued fields, join
// getters, enumerations, the model-class registry and the content loader's
// rules, on small fixtures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <pugixml.hpp>

#include "data/db/datas/Setters.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/emulator/XmlEmulator.hpp"
#include "data/db/enums/Enums.hpp"
#include "data/db/tables/ContentTables.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/ModelClasses.hpp"
#include "data/db/tables/Registration.hpp"
#include "data/utils/CloneData.hpp"
#include "runtime/Trace.hpp"

using namespace korvelo::db;
using rt::Value;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(KORVELO_SOURCE_DIR) / "tests/data/fixtures";

// The tables and registered classes are reached through static DataBase calls, so one test's rows
// would show up in the next. Clearing on both sides gives each test empty tables with the content
// types registered, and leaves nothing behind for tests outside this fixture. The types are
// registered after the reset, before a test converts anything.
class Records : public testing::Test {
  protected:
    void SetUp() override {
        DataBase::reset();
        registerContentTypes();
        emptyContentTables();
    }
    void TearDown() override {
        emptyContentTables();
        DataBase::reset();
    }
    // Converts one element of XML text.
    Value convert(const std::string& xml) {
        // The document dies when this helper returns while the value lives on, so the tests also
        // rely on a converted record keeping nothing that points into the XML. EXPECT_TRUE is used
        // because a fatal ASSERT cannot stand in a function that returns a value.
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        return XmlEmulator::convertObject(doc.document_element());
    }
    // Sends XML through the table loader, where the root element's name picks the table and its
    // children become rows. A second call for the same table adds to its rows instead of replacing
    // them, which the join test uses. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    void fill(const std::string& xml) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
        DataBase::initTables({doc.document_element()});
    }
};

}  // namespace

TEST_F(Records, BlankRecordsHaveTheirDefaults) {
    EmotionData e;
    EXPECT_EQ(e.emotionId, 1);
    for (const auto* s : {&e.name, &e.aiLips, &e.aiEyes, &e.aiEyeBrows, &e.aiEyeBalls})
        EXPECT_EQ(*s, "Neutral");
    EXPECT_EQ(InteractionStepData().stepId, 1);
    EXPECT_EQ(StepOptionData().optionId, 0);
    EXPECT_TRUE(InteractionData().enabled);
    EXPECT_EQ(GarmentContainerData().containerType, "garmentContainer");
    EXPECT_EQ(DropContainerData().containerType, "garmentContainer");
    EXPECT_EQ(QueContainerData().containerType, "queContainer");
    // The default minimum is minus infinity, so both halves are checked: isinf alone would accept
    // plus infinity as well.
    EXPECT_TRUE(std::isinf(GarmentContainerData().minGarment) && GarmentContainerData().minGarment < 0);
    EXPECT_EQ(GarmentData().garmentType, "any");
    EXPECT_EQ(GarmentData().tone, 2);
    PlaceHolderData p;
    EXPECT_EQ(p.numOfInstance, -1);
    // NaN marks a number that was never given. It equals nothing, itself included, so such
    // defaults need isnan where an EXPECT_EQ would fail.
    EXPECT_TRUE(std::isnan(p.growthLength));
    EXPECT_EQ(p.placeHolderType, "Shelf");
    AssetData a;
    EXPECT_EQ(a.fps, 24);
    EXPECT_EQ(a.currentFrame, 1);
    EXPECT_TRUE(a.loop);
    LayerData l;
    EXPECT_TRUE(l.dropShadow);
    EXPECT_TRUE(l.cacheShadow);
    LayoutData d;
    EXPECT_EQ(d.x.asText(), "0");
    EXPECT_EQ(d.pivotX.asText(), "left");
    EXPECT_EQ(d.pivotY.asText(), "top");
    // Both temporaries live until the comparison is done, so two separate layouts cannot end up at
    // the same address through reuse of freed memory.
    EXPECT_NE(ContainerData().layoutData, ContainerData().layoutData) << "one LayoutData per record";
    EXPECT_TRUE(std::isnan(LevelData().ld));
    EXPECT_EQ(LevelData().levelId, 0);
}

// The halving sits in the setter, not in the reader: 171 is stored as 85.5 and -12 as -6, while
// zIndex has no such setter and stays -1. An empty attribute counts as 0, which halving leaves at
// 0.
TEST_F(Records, HalvingSettersHalveEveryWrite) {
    auto p = convert(R"(<PlaceHolderData x="171" y="-12" growthLength="" zIndex="-1"/>)")
                 .recordAs<PlaceHolderData>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 85.5);
    EXPECT_EQ(p->y, -6);
    EXPECT_EQ(p->growthLength, 0);
    EXPECT_EQ(p->zIndex, -1);
    // The getter returns the stored 85.5 and the setter halves it again to 42.75. Code that copies
    // such a field by get and set therefore changes it, and must write the field directly to keep
    // its value.
    p->set("x", p->get("x"));
    EXPECT_EQ(p->x, 42.75) << "writing its own value halves it once more";

    auto s = convert(R"(<GarmentShapeData pivotX="70" gapY=""/>)").recordAs<GarmentShapeData>();
    EXPECT_EQ(s->pivotX, 35);
    // An empty attribute and a missing one differ: gapY="" runs the setter and gives 0, while gapX
    // is never written and keeps its default.
    EXPECT_EQ(s->gapY, 0);
    EXPECT_TRUE(std::isnan(s->gapX)) << "no attribute keeps NaN";
    auto d = convert(R"(<DisorgPlacementData x="10" y="20" posOfPivotX="30" posOfPivotY="-40"/>)")
                 .recordAs<DisorgPlacementData>();
    EXPECT_THAT((std::vector<double>{d->x, d->y, d->posOfPivotX, d->posOfPivotY}),
                testing::ElementsAre(5, 10, 15, -20));
}

TEST_F(Records, LineBreakSetters) {
    // In these raw strings \n is two characters, a backslash and an n, just as it stands in the
    // XML. The expected texts are ordinary literals, where \n is one real line break.
    auto step =
        convert(
            R"(<InteractionStepData customerDialogue="Merhaba\nNasılsınız?\Nİyi günler" challangeQuestion="Tek satır"/>)")
            .recordAs<InteractionStepData>();
    EXPECT_EQ(step->customerDialogue, "Merhaba\nNasılsınız?\nİyi günler");
    EXPECT_EQ(step->challangeQuestion, "Tek satır");
    // The attribute holds a, two backslashes, n, b, a backslash and n. The first backslash is
    // followed by another backslash, so it stays; the second pairs with the n and becomes a break,
    // as does the pair at the end.
    auto option = convert(R"(<StepOptionData text="a\\nb\n"/>)").recordAs<StepOptionData>();
    EXPECT_EQ(option->text, "a\\\nb\n") << "only backslash-n pairs";
    auto caption = convert(R"(<LanguageData name="x" caption="bir\niki"/>)").recordAs<LanguageData>();
    EXPECT_EQ(caption->caption, "bir\\niki") << "captions stay as written";
}

TEST_F(Records, JsonValuedFields) {
    auto c = convert(R"(<ContainerData uiparams="{&quot;target&quot;:&quot;cabinArea1&quot;}"/>)")
                 .recordAs<ContainerData>();
    EXPECT_EQ(c->uiparams["target"].asText(), "cabinArea1");
    // The setter has to parse before it assigns. Clearing the field first would lose the old
    // object when the parse throws, and the next check would fail.
    EXPECT_THROW(c->set("uiparams", Value("{broken")), std::exception);
    EXPECT_EQ(c->uiparams["target"].asText(), "cabinArea1") << "a failed parse keeps the old value";
    auto object = Value::object({{"k", 1}});
    c->set("uiparams", object);
    // asObject gives a pointer, so this compares identity: the field holds the very object passed
    // in, not an equal copy. A later change through either handle is seen by both.
    EXPECT_EQ(c->uiparams.asObject(), object.asObject()) << "a non-text value is stored as given";
    EXPECT_TRUE(convert(R"(<ContainerData uiparams=""/>)").recordAs<ContainerData>()->uiparams.isNull());

    auto w = convert(R"(<ManagerWarningData name="a" effects="{}"/>)").recordAs<ManagerWarningData>();
    // Text "{}" gives an empty object, whereas empty text gives null. Code that reads the field
    // must tell the two apart.
    EXPECT_TRUE(w->effects.isObject() && w->effects.asObject()->empty());
    EXPECT_TRUE(convert(R"(<ManagerWarningData name="a" effects=""/>)")
                    .recordAs<ManagerWarningData>()
                    ->effects.isNull());

    // JSON nested deeper than the content ever is stays out.
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); };
    // The limit is inclusive. nested(3) would be "[[[1]]]", so kMaxJsonNesting pairs of brackets
    // pass and one more pair throws.
    c->set("uiparams", Value(nested(kMaxJsonNesting)));
    EXPECT_TRUE(c->uiparams.isList()) << "as deep as a JSON field goes";
    EXPECT_THROW(c->set("uiparams", Value(nested(kMaxJsonNesting + 1))), std::exception);
    EXPECT_TRUE(c->uiparams.at(0).isList()) << "a refused text keeps the last value";
    // The list is only one level deep, with a single text made of more brackets than the limit
    // allows. A depth check that counted brackets without following the quotes would refuse it.
    c->set("uiparams", Value("[\"" + std::string(kMaxJsonNesting + 1, '[') + "\"]"));
    EXPECT_EQ(c->uiparams.at(0).asText().size(), kMaxJsonNesting + 1) << "brackets inside texts do not count";

    // stepParameters warns for text that yields nothing, once per row; the
    // empty attribute stays quiet.
    rt::TraceCapture trace;
    fill(R"(<InteractionSteps>
        <InteractionStepData stepId="1" stepParameters="null"/>
        <InteractionStepData stepId="2" stepParameters="{nope"/>
        <InteractionStepData stepId="3" stepParameters=""/>
        <InteractionStepData stepId="4" stepParameters="{&quot;type&quot;:&quot;End&quot;}"/>
    </InteractionSteps>)");
    // Rows 1 and 2 give the two warnings: "null" is valid JSON but yields nothing, and "{nope"
    // does not parse. Unlike uiparams above, a bad text here does not throw, so the row is still
    // loaded with a null field and the table ends up with all four.
    EXPECT_EQ(std::count(trace.lines().begin(), trace.lines().end(),
                         "WARNING InteractionStep: stepParameters coundn't parse"),
              2);
    auto steps = DataBase::table("InteractionSteps");
    ASSERT_EQ(steps->size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE((*steps)[i].recordAs<InteractionStepData>()->stepParameters.isNull()) << i;
    EXPECT_EQ((*steps)[3].recordAs<InteractionStepData>()->stepParameters["type"].asText(), "End");
}

TEST_F(Records, FlagsAndNumbersFromTheirWords) {
    struct Case {
        const char* xml;
        bool night;
    };
    for (const Case& c : {Case{R"(<SceneData sceneId="n" nightEffect="true"/>)", true},
                          Case{R"(<SceneData sceneId="n" nightEffect="1"/>)", true},
                          Case{R"(<SceneData sceneId="n" nightEffect="yes"/>)", false}}) {
        auto s = convert(c.xml).recordAs<SceneData>();
        // The type is checked before the value because nightEffect can hold any value. The word
        // must have become a real Boolean, not remained the text "true" or "1".
        ASSERT_TRUE(s->nightEffect.isBool()) << c.xml;
        EXPECT_EQ(s->nightEffect.asBool(), c.night) << c.xml;
    }
    auto step = convert(R"(<InteractionStepData miniGameTiming="ShowBeforeOptions" customerEmotionId=""/>)")
                    .recordAs<InteractionStepData>();
    // A word in a floating-point field reads NaN, while the empty text for customerEmotionId reads
    // 0, so only the first can be recognised later as not a number.
    EXPECT_TRUE(std::isnan(step->miniGameTiming));
    EXPECT_EQ(step->customerEmotionId, 0);
    auto o =
        convert(R"(<OptionCriteriaData operand="&lt;" criteriaValue="65"/>)").recordAs<OptionCriteriaData>();
    EXPECT_EQ(o->operand, "<");
    auto layout = convert(R"(<LayoutData pivotY="bottom-=150" orgin="2"/>)").recordAs<LayoutData>();
    EXPECT_EQ(layout->pivotY.asText(), "bottom-=150");
    EXPECT_EQ(layout->orgin, 2);
}

// A slot pairs with a shape when both placeHolderType and growth are equal. Slot 7 (Hanger, XP)
// gets shapes 1 and 3 although their garment types differ, and slot 9 (Any, none) gets shape 2.
// "Any" is compared like any other word and is no wildcard.
TEST_F(Records, JoinGettersScanInTableOrder) {
    fill(R"(<GarmentShapes>
        <GarmentShapeData shapeId="1" growth="XP" placeHolderType="Hanger" garmentType="shirt"/>
        <GarmentShapeData shapeId="2" growth="none" placeHolderType="Any"/>
        <GarmentShapeData shapeId="3" growth="XP" placeHolderType="Hanger" garmentType="pants"/>
    </GarmentShapes>)");
    fill(R"(<PlaceHolders>
        <PlaceHolderData placeHolderId="7" containerId="4" placeHolderType="Hanger" growth="XP"/>
        <PlaceHolderData placeHolderId="8" containerId="4" placeHolderType="Shelf" growth="none"/>
        <PlaceHolderData placeHolderId="9" containerId="5" placeHolderType="Any" growth="none"/>
    </PlaceHolders>)");
    fill(R"(<GarmentInstances>
        <GarmentInstanceData instanceId="1" garmentId="40" shapeId="3"/>
        <GarmentInstanceData instanceId="2" garmentId="40"/>
    </GarmentInstances>)");
    fill(R"(<Garments><GarmentData garmentId="40" garmentType="pants"/></Garments>)");

    // Reads the field by name through the base record, so one helper serves shapes and slots
    // alike. The ids keep the list's order, which makes the comparisons below check table order
    // too.
    auto ids = [](const std::shared_ptr<rt::List>& l, const char* field) {
        std::vector<double> out;
        for (const auto& v : l->items) out.push_back(v.recordAs<DataRecord>()->get(field).asNumber());
        return out;
    };
    auto slots = DataBase::table("PlaceHolders");
    auto hanger = (*slots)[0].recordAs<PlaceHolderData>();
    EXPECT_EQ(ids(hanger->garmentShapes(), "shapeId"), (std::vector<double>{1, 3}));
    EXPECT_EQ(ids((*slots)[1].recordAs<PlaceHolderData>()->garmentShapes(), "shapeId"),
              (std::vector<double>{}))
        << "a Shelf slot does not pair with the Any shape";
    EXPECT_EQ(ids((*slots)[2].recordAs<PlaceHolderData>()->garmentShapes(), "shapeId"),
              (std::vector<double>{2}));
    // No container rows were loaded, so the join for containerId 4 finds nothing and gives an
    // empty pointer. Callers must test a single-record join before using it.
    EXPECT_FALSE(hanger->garmentContainer());

    auto instances = DataBase::table("GarmentInstances");
    auto withShape = (*instances)[0].recordAs<GarmentInstanceData>();
    ASSERT_TRUE(withShape->garmentShape());
    EXPECT_EQ(withShape->garmentShape()->garmentType, "pants");
    EXPECT_EQ(withShape->garment()->garmentType, "pants");
    EXPECT_FALSE((*instances)[1].recordAs<GarmentInstanceData>()->garmentShape())
        << "NaN shapeId matches nothing";
    // Join getters can also be reached by name through get, where a missing partner shows as a
    // null value, not as an empty record.
    EXPECT_TRUE(withShape->get("garmentShape").isRecord());
    EXPECT_TRUE((*instances)[1].recordAs<GarmentInstanceData>()->get("garmentShape").isNull());

    // Nothing is cached: a row added later is found by the next read.
    GarmentContainerData rack;
    // This container is in no table. The join needs only its containerId and the PlaceHolders
    // rows, so it works for a record made by hand. Slot 9 stays out because it belongs to
    // container 5.
    rack.containerId = 4;
    EXPECT_EQ(ids(rack.placeHolders(), "placeHolderId"), (std::vector<double>{7, 8}));
    fill(R"(<PlaceHolders><PlaceHolderData placeHolderId="10" containerId="4"/></PlaceHolders>)");
    EXPECT_EQ(ids(rack.placeHolders(), "placeHolderId"), (std::vector<double>{7, 8, 10}));
}

TEST_F(Records, InteractionJoins) {
    fill(
        R"(<InteractionSteps><InteractionStepData stepId="5"/><InteractionStepData stepId="6"/></InteractionSteps>)");
    fill(R"(<StepOptions>
        <StepOptionData optionId="51" stepId="5" nextStepId="6" hasCriteria="TRUE"/>
        <StepOptionData optionId="52" stepId="5" hasCriteria="FALSE"/>
    </StepOptions>)");
    fill(
        R"(<OptionCriterias><OptionCriteriaData optionCriteriaId="1" optionId="51" nextStepId="5"/></OptionCriterias>)");
    fill(
        R"(<Interactions><InteractionData interactionId="1" stepId="5"/><InteractionData interactionId="2" stepId="99"/></Interactions>)");
    auto interactions = DataBase::table("Interactions");
    // Follows the chain from interaction 1 to step 5, to options 51 and 52, and from option 51 on
    // to step 6 and to its criterion, which leads back to step 5. Steps may thus form a loop, and
    // code that walks them must not expect an end.
    auto first = (*interactions)[0].recordAs<InteractionData>()->firstStep();
    ASSERT_TRUE(first);
    auto options = first->stepOptions();
    ASSERT_EQ(options->items.size(), 2u);
    auto o51 = options->items[0].recordAs<StepOptionData>();
    EXPECT_TRUE(o51->hasCriteria);
    EXPECT_FALSE(options->items[1].recordAs<StepOptionData>()->hasCriteria);
    EXPECT_EQ(o51->nextStep()->stepId, 6);
    EXPECT_FALSE(options->items[1].recordAs<StepOptionData>()->nextStep()) << "nextStepId 0";
    ASSERT_EQ(o51->optionCriterias()->items.size(), 1u);
    EXPECT_EQ(o51->optionCriterias()->items[0].recordAs<OptionCriteriaData>()->nextStep()->stepId, 5);
    // Step 99 does not exist. A dangling id gives an empty pointer and no error.
    EXPECT_FALSE((*interactions)[1].recordAs<InteractionData>()->firstStep());
    auto lonely = DataBase::table("InteractionSteps");
    // A join that yields many rows returns an empty list when none match, never a null pointer, so
    // callers can loop over it directly.
    EXPECT_TRUE((*lonely)[1].recordAs<InteractionStepData>()->stepOptions()->items.empty());
}

TEST_F(Records, CharPositionsSplitUntrimmed) {
    CharPositionData c;
    // Only the comma separates, so "0,front;side,false" gives three entries and the semicolon
    // stays inside the second.
    c.charXPositionN = "0,front;side,false";
    auto n = c.charXNs();
    ASSERT_EQ(n->items.size(), 3u);
    EXPECT_EQ(n->items[1].asText(), "front;side");
    // Splitting an empty text still yields one entry, so the size of the list cannot tell whether
    // any positions were given. Blanks after a comma are kept as well: "-1, +1" has " +1" as its
    // second entry.
    auto empty = c.charZs();
    ASSERT_EQ(empty->items.size(), 1u) << "one empty entry";
    EXPECT_EQ(empty->items[0].asText(), "");
    c.charZPosition = "-1, +1";
    EXPECT_EQ(c.charZs()->items[1].asText(), " +1");
}

TEST_F(Records, SpecialTaskCaption) {
    // The level is made while Language is still empty and must see the captions afterwards.
    // Loading therefore has to add rows to the existing table; putting a new table in its place
    // would leave the level with the old, empty one.
    auto level = std::make_shared<LevelData>();  // takes Language before its rows arrive
    fill(R"(<Language>
        <LanguageData name="Capt_SpecialTask0" caption="YOK"/>
        <LanguageData name="Capt_SpecialTask1" caption="Etiket Değiştirme"/>
        <LanguageData name="Capt_SpecialTask2" caption="Ürün Transferi"/>
    </Language>)");
    struct Case {
        Value st;
        const char* caption;
    };
    // The task number may be null, text or a number: null gives the same caption as "0", and text
    // "1" and number 2 both find their rows. "3" has no row and gives an empty text.
    const Case cases[] = {
        {Value(), "YOK"}, {"0", "YOK"}, {"1", "Etiket Değiştirme"}, {2, "Ürün Transferi"}, {"3", ""}};
    for (const auto& c : cases) {
        level->st = c.st;
        EXPECT_EQ(level->specialTask(), c.caption) << c.st.debugString();
    }
}

// Lookup ignores case and matches the constant's name, so "WhItE" gives 5 but "red" misses. An
// unknown colour falls back to 0 and an unknown tone to 2, which is also the default tone of a
// GarmentData.
TEST_F(Records, Enumerations) {
    EXPECT_EQ(GARMENT_COLOR::getColor("white"), 5);
    EXPECT_EQ(GARMENT_COLOR::getColor("WhItE"), 5);
    EXPECT_EQ(GARMENT_COLOR::getColor("red"), 0) << "the file's name for 2 is no constant name";
    EXPECT_EQ(GARMENT_COLOR::getColor("dark_red"), 2);
    EXPECT_EQ(GARMENT_COLOR::getColor(""), 0);
    EXPECT_EQ(GARMENT_COLOR::getTone("light"), 1);
    EXPECT_EQ(GARMENT_COLOR::getTone("nothing"), 2);
    EXPECT_EQ(GARMENT_COLOR::COLOURS().back(), 5);
    EXPECT_EQ(GARMENT_COLOR::COLOURS().size(), 13u);
}

TEST_F(Records, ModelClassesFollowTheRecordType) {
    // Being local to this test, Model gives ModelClasses a registry of its own, so these factories
    // cannot clash with ones defined elsewhere.
    struct Model {
        std::string built;
    };
    using Models = ModelClasses<Model, std::string>;
    Models::define("ContainerData", [](const std::shared_ptr<ContainerData>& r, std::string view) {
        return std::make_shared<Model>(Model{"plain " + r->containerName + " " + view});
    });
    Models::define("GarmentContainerData", [](const std::shared_ptr<ContainerData>& r, std::string) {
        return std::make_shared<Model>(Model{"garment " + r->modelClass()});
    });
    auto waypoint = std::make_shared<WaypointData>();
    waypoint->containerName = "passage";
    // WaypointData has no factory of its own and falls back to the one for its base,
    // ContainerData. DropContainerData finds the nearer GarmentContainerData factory first, yet
    // modelClass still names the concrete type.
    EXPECT_EQ(Models::construct(waypoint, "v")->built, "plain passage v");
    EXPECT_EQ(Models::construct(std::make_shared<DropContainerData>(), "")->built, "garment DropContainer");
    EXPECT_EQ(std::make_shared<DoorContainerData>()->get("modelClass").asText(), "DoorContainer");
    EXPECT_EQ(std::make_shared<QueContainerData>()->modelClass(), "QueContainer");
    EXPECT_FALSE(ModelClasses<int>::construct(waypoint)) << "no factory registered";
}

TEST_F(Records, RegistrationCoversEveryTableRecordType) {
    // Fixed counts make a forgotten registration fail here; adding a table or record type means
    // raising them. There are more record types than tables because some records only occur inside
    // others, such as CellData within a scene's cells.
    EXPECT_EQ(contentTableTypes().size(), 21u);
    EXPECT_EQ(contentRecordTypes().size(), 33u);
    // Every table is registered under its name, and the reader can create
    // the rows its typed row list takes.
    for (const auto& t : contentTableTypes()) {
        auto table = DataBase::table(t.shortName);
        ASSERT_TRUE(table) << t.shortName;
        EXPECT_TRUE(DataBase::dataClass(table->rows()->elementType)) << t.shortName;
    }
}

TEST_F(Records, DeepCopyOfAnAnswerOption) {
    auto option = convert(R"(<StepOptionData optionId="1" text="{charAI.price} TL\nteşekkürler"
        parameters="{&quot;garmentType&quot;:&quot;==pants&quot;}" effects="{&quot;score&quot;:5}"/>)")
                      .recordAs<StepOptionData>();
    auto garment = std::make_shared<GarmentData>();
    garment->garmentId = 40;
    // A record is placed inside the option by hand to see how far the copy goes. The garment must
    // come back as a separate object that is still a GarmentData with id 40; sharing it would let
    // a change to the copy reach the original.
    option->lastResults = Value(garment);
    auto copy = korvelo::utils::cloneData(Value(option)).recordAs<StepOptionData>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text, option->text);
    EXPECT_NE(copy->parameters.asObject(), option->parameters.asObject());
    EXPECT_TRUE(copy->effects.deepEquals(option->effects));
    auto copiedGarment = copy->lastResults.recordAs<GarmentData>();
    ASSERT_TRUE(copiedGarment);
    EXPECT_NE(copiedGarment, garment);
    EXPECT_EQ(copiedGarment->garmentId, 40);
    copy->text = "changed";
    EXPECT_NE(option->text, "changed");
}

TEST_F(Records, ReaderNotesWhatItPassesOverWithoutAWord) {
    // Only the messages leave the lambda. A note also holds its XML element, which belongs to the
    // local document and must not be used once that is gone.
    auto notesOf = [](const std::string& xml) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        ReadNotes notes;
        (void)XmlEmulator::convertObject(doc.document_element(), &notes);
        std::vector<std::string> messages;
        for (const auto& n : notes) messages.push_back(n.message);
        return messages;
    };
    using testing::ElementsAre;
    using testing::IsEmpty;
    // Read as written: nothing to tell.
    EXPECT_THAT(notesOf(R"(<GarmentData garmentId="" price="null" tone="7" garmentName="a"/>)"), IsEmpty());
    EXPECT_THAT(notesOf(R"(<StepOptionData effects="" parameters="{}" hasCriteria="FALSE"/>)"), IsEmpty());
    EXPECT_THAT(notesOf(R"(<LevelData name="l"><ld>4</ld><cefao>null</cefao><ceslm>.1</ceslm></LevelData>)"),
                IsEmpty());
    // The accepted words are matched exactly: "TRUE" and "true" pass, but "True" and the small "y"
    // are noted further down and read false.
    for (const char* word : {"Y", "TRUE", "true", "1", "1.0", "0", "false", "FALSE", "N", ""})
        EXPECT_THAT(notesOf("<AchievementData active=\"" + std::string(word) + "\"/>"), IsEmpty()) << word;

    EXPECT_THAT(notesOf(R"(<GarmentData garmentId="40" colour="red"/>)"),
                ElementsAre("attribute colour reaches no field of GarmentData and is skipped"));
    EXPECT_THAT(notesOf(R"(<GarmentData price="19,95"/>)"),
                ElementsAre("attribute price=\"19,95\" is no number: it reads NaN"));
    // What a bad number becomes depends on the field: the floating-point price above reads NaN,
    // while a whole-number field, which has no NaN, reads 0.
    EXPECT_THAT(notesOf(R"(<AchievementData achievementId="abc"/>)"),
                ElementsAre("attribute achievementId=\"abc\" is no number: it reads 0"));
    // The number wraps around modulo 2^32: 3000000000 - 4294967296 = -1294967296.
    EXPECT_THAT(
        notesOf(R"(<AchievementData achievementId="3000000000"/>)"),
        ElementsAre("attribute achievementId=\"3000000000\" does not fit a 32-bit whole number: it reads "
                    "-1294967296"));
    for (const char* word : {"True", "yes", "y", "2"})
        EXPECT_THAT(
            notesOf("<AchievementData active=\"" + std::string(word) + "\"/>"),
            ElementsAre("attribute active=\"" + std::string(word) + "\" is no Boolean word: it reads false"));
    EXPECT_THAT(notesOf(R"(<SceneData nightEffect="yes"/>)"),
                ElementsAre("attribute nightEffect=\"yes\" is no Boolean word: it reads false"))
        << "a member of any value that holds a Boolean";
    // A text its field refuses does not stop the read. The attribute is skipped with a note and
    // the rest of the record is still converted.
    EXPECT_THAT(notesOf(R"(<StepOptionData effects="{broken"/>)"),
                ElementsAre("attribute effects=\"{broken\" is refused by its field and skipped"));
    // Child elements fill fields just as attributes do and get the same checks. The notes come in
    // document order, which ElementsAre requires.
    EXPECT_THAT(notesOf(R"(<LevelData name="l"><ld>4,5</ld><zz>1</zz></LevelData>)"),
                ElementsAre("<ld>4,5</ld> is no number: it reads NaN",
                            "child <zz> reaches no field of LevelData and is dropped"));
    EXPECT_THAT(notesOf(R"(<ContainerData containerName="a"><assets note="x"/></ContainerData>)"),
                ElementsAre("attributes of <assets> are not read: a list keeps no named texts"));
    EXPECT_THAT(notesOf(R"(<SceneData sceneId="a">4</SceneData>)"),
                ElementsAre("attributes of <SceneData> are not read: its text is its value"));
    // An element is read either as its text or as its children. Here the text comes last and wins,
    // so the cells read before it are lost, which the note reports.
    EXPECT_THAT(notesOf(R"(<SceneData><cells><CellData cellName="c"/></cells>text</SceneData>)"),
                ElementsAre("child elements of <SceneData> before its text are not kept"));

    // The notes say where: the element, its record type and the name concerned.
    pugi::xml_document doc;
    ASSERT_TRUE(
        doc.load_string(R"(<Garments><GarmentData garmentId="1"/><GarmentData colour="red"/></Garments>)"));
    ReadNotes notes;
    DataBase::initTables({doc.document_element()}, &notes);
    ASSERT_EQ(notes.size(), 1u);
    // The note refers to the node itself, here the second garment, so the document has to outlive
    // the notes. The first garment adds none, which is why the count is one.
    EXPECT_EQ(notes[0].element, doc.document_element().last_child());
    EXPECT_EQ(notes[0].record, "GarmentData");
    EXPECT_EQ(notes[0].name, "colour");
}
