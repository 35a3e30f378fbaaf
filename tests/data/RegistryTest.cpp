/*
 * Checks how the registry of tables is filled from XML and how single elements turn into values.
 * Documents parsed by the fixture go as root nodes to DataBase::initTables, and the rows are read
 * back through DataBase::table. Other tests skip the tables and call XmlEmulator::convertObject,
 * so the conversion rules show by themselves. The registry is shared by the whole program, so the
 * fixture resets it, registers table classes and record types and empties the tables before each
 * test body. Nodes point into documents that the fixture owns, and stay usable only while it
 * lives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "TestRecords.hpp"
#include "data/db/emulator/XmlEmulator.hpp"
#include "data/db/engine/Errors.hpp"
#include "data/db/tables/DataBase.hpp"

using namespace korvelo::db;
using rt::Value;
using testrec::Garment;
using testrec::Holder;
using testrec::Spot;

namespace {

// Three table classes but four record types are registered: CornerSpot has no table of its own, as
// its rows go into Spots beside plain Spot rows.
class Registry : public testing::Test {
  protected:
    void SetUp() override {
        DataBase::reset();
        DataBase::registerTableClasses(
            {testrec::Garments::tableType(), testrec::Spots::tableType(), testrec::Holders::tableType()});
        DataBase::registerDataClasses(
            {&Garment::schema(), &Spot::schema(), &testrec::CornerSpot::schema(), &Holder::schema()});
        // The tests count rows from zero and read them by fixed index, so a row left in one of
        // these tables would shift their results.
        for (const char* name : {"Garments", "Spots", "Holders"}) DataBase::table(name)->empty();
    }
    void TearDown() override { DataBase::reset(); }

    // Parses documents kept alive for the test's length and gives their roots.
    std::vector<pugi::xml_node> parse(std::initializer_list<const char*> texts) {
        std::vector<pugi::xml_node> roots;
        for (const char* t : texts) {
            docs_.emplace_back(std::make_unique<pugi::xml_document>());
            // The check is an EXPECT because ASSERT macros return without a value and cannot stand
            // in a function that returns a vector. After a text that does not parse, the function
            // therefore goes on and still adds a root, which may be an empty node.
            EXPECT_TRUE(docs_.back()->load_string(t)) << t;
            roots.push_back(docs_.back()->document_element());
        }
        return roots;
    }
    // Converts one element without storing a row. Depending on the element the result is a record,
    // a plain object, a list or a text, so callers look at its kind or ask for the record type
    // they expect.
    Value convert(const char* xml) { return XmlEmulator::convertObject(parse({xml}).front()); }

    // A pugi::xml_node is only a handle into its document and does not own it. Documents are added
    // here and not removed during a test, so roots from an earlier parse call stay valid, and the
    // unique_ptr keeps each document at its address when the vector grows.
    std::vector<std::unique_ptr<pugi::xml_document>> docs_;
};

// Callers use the result without checking it, so index i must hold a Garment row.
std::shared_ptr<Garment> garmentAt(int i) {
    return (*DataBase::table("Garments"))[i].recordAs<Garment>();
}

}  // namespace

TEST_F(Registry, TablesByExactNameAndRunTimeTables) {
    auto garments = DataBase::table("Garments");
    ASSERT_TRUE(garments);
    // Lookup by table name is case-sensitive and takes the bare name. hasType wants the prefixed
    // name instead, __table_ for a table and __data_ for a record type, so a table's name under
    // the record prefix is not found.
    EXPECT_FALSE(DataBase::table("garments"));
    EXPECT_FALSE(DataBase::table("__table_Garments"));
    EXPECT_TRUE(DataBase::hasType("__table_Garments"));
    EXPECT_TRUE(DataBase::hasType("__data_CornerSpot"));
    EXPECT_FALSE(DataBase::hasType("__data_Garments"));
    // Asking to create a table that exists gives back the same object, so its rows are not lost.
    EXPECT_EQ(DataBase::createTable("Garments"), garments);

    // No class is registered under this name, so the table comes into being at run time. The
    // pushed 1 tells it apart from a fresh table in the checks that follow.
    auto nav = DataBase::createTable("containers");
    nav->push(1);
    EXPECT_EQ(DataBase::createTable("containers"), nav);
    EXPECT_EQ(DataBase::table("containers")->size(), 1);
    // Dropping a name that has no table is allowed and does nothing.
    DataBase::dropTable("nothing");
    DataBase::dropTable("containers");
    EXPECT_FALSE(DataBase::table("containers"));
    EXPECT_EQ(nav->size(), 1) << "dropping does not empty";
    // The name is free again after the drop, so this is a new table without rows and not the one
    // that nav still holds.
    EXPECT_EQ(DataBase::createTable("containers")->size(), 0);
}

TEST_F(Registry, ContentTablesAreSingletonsOfTheirRecordType) {
    try {
        testrec::Garments stray(nullptr);
        // Reached only when the constructor did not throw, so a silent success counts as a
        // failure. The other try blocks in these tests work the same way.
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "This is singleton class!");
    }
    // The row check follows derivation: an unrelated record is refused, while a CornerSpot passes
    // as a Spot.
    EXPECT_THROW(DataBase::table("Spots")->push(std::make_shared<Garment>()), TypeError);
    EXPECT_NO_THROW(DataBase::table("Spots")->push(std::make_shared<testrec::CornerSpot>()));
}

TEST_F(Registry, FillStopsAtUnknownRootAfterEarlierFiles) {
    auto roots =
        parse({R"(<Garments version="4"><Garment garmentId="1"/><Garment garmentId="2"/></Garments>)",
               R"(<Coats><Coat id="1"/></Coats>)", R"(<Spots><Spot x="4"/></Spots>)"});
    try {
        // Roots are handled in the order given and nothing is rolled back. Garments receives its
        // two rows, Coats throws because no table goes by that name, and Spots is not reached.
        DataBase::initTables(roots);
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "Not Found any providers for Coats");
    }
    EXPECT_EQ(DataBase::table("Garments")->size(), 2);
    EXPECT_EQ(DataBase::table("Spots")->size(), 0) << "files after the bad one are not read";
}

TEST_F(Registry, FillAppendsAndRefusesForeignRows) {
    DataBase::initTables(parse({R"(<Garments><Garment garmentId="1"/></Garments>)"}));
    // The second call adds behind the row of the first, so garmentId 1 stays at index 0 and 2
    // lands at index 1. An empty table element is accepted and adds no row.
    DataBase::initTables(parse({R"(<Garments><Garment garmentId="2"/></Garments>)", "<Spots/>"}));
    EXPECT_EQ(garmentAt(0)->garmentId, 1);
    EXPECT_EQ(garmentAt(1)->garmentId, 2);
    EXPECT_EQ(DataBase::table("Spots")->size(), 0);

    // Rows of a derived record type take their place among the table's own.
    DataBase::initTables(
        parse({R"(<Spots><Spot x="2"/><CornerSpot x="3" corner="1"/><Spot x="4"/></Spots>)"}));
    auto spots = DataBase::table("Spots");
    ASSERT_EQ(spots->size(), 3);
    EXPECT_EQ((*spots)[1].recordAs<testrec::CornerSpot>()->corner, 1);
    EXPECT_EQ((*spots)[2].recordAs<Spot>()->x, 2) << "halved in its setter";
    spots->empty();

    // Four ways to be refused: a record of an unrelated type, a bare Spot element that converts to
    // an empty text, loose text between rows, and an unregistered name that gives a plain object.
    for (const char* bad :
         {R"(<Spots><Garment garmentId="1"/></Spots>)", R"(<Spots><Spot x="2"/><Spot/></Spots>)",
          R"(<Spots><Spot x="2"/>loose text</Spots>)", R"(<Spots><Unknown a="1"/></Spots>)"}) {
        EXPECT_THROW(DataBase::initTables(parse({bad})), TypeError) << bad;
    }
}

namespace {

// A row with every declared property it can read, records and lists
// followed into, for comparing rows read on two ways.
std::string described(const Value& v) {
    // Items go through this same function, so records inside a list are spelled out as well.
    if (v.isList()) {
        std::string out = "[";
        for (const auto& item : v.asList()->items) out += described(item) + ",";
        return out + "]";
    }
    // A Value can also carry a record object that is not a DataRecord. The cast then gives null
    // and the value is written as JSON like a plain one.
    const auto* record = v.isRecord() ? dynamic_cast<const DataRecord*>(v.asRecord().get()) : nullptr;
    if (!record) return rt::toJson(v);
    // The type name goes in front, so a CornerSpot read as a Spot by mistake would differ even if
    // their shared properties agree.
    std::string out = std::string(record->typeName()) + "{";
    for (const auto& f : record->recordType().fields())
        if (f.readable()) out += f.name + ":" + described(f.read(*record)) + ",";
    return out + "}";
}

}  // namespace

TEST_F(Registry, FilledRowsAreTheRowsTheReaderConverts) {
    // Rows that take every way through the reader: derived types, comments
    // and CDATA between rows, children before attributes, attributes in a
    // changing order and unknown ones, JSON, Booleans and wrapping numbers.
    const char* files[] = {
        R"(<Spots version="2"><Spot x="2" label="a"/><!-- a comment --><CornerSpot corner="1" x="3"/>
             <Spot label="b" y="9" x="4"/><CornerSpot x="5"/></Spots>)",
        R"(<Garments><Garment garmentId="1" garmentName="Keten gömlek, uzun kollu" enabled="TRUE" note="yes"
               tags="{&quot;a&quot;:[1,{&quot;b&quot;:null}]}"/>
             <Garment stock="4294967297" price=".5" garmentId="2" colour="red" tags="{broken"/>
             <Garment><garmentName><![CDATA[Kot & ceket]]></garmentName><Price>12.5</Price></Garment>
             <Garment garmentId="3" garmentName="" stock="-7.9" enabled="N"/></Garments>)",
        R"(<Holders><Holder holderName="h"><Spot x="2"/><spots><Spot x="1"/><CornerSpot x="3" corner="2"/></spots>
             </Holder><Holder holderName="only"/><Holder><cells><Spot y="4"/></cells></Holder></Holders>)",
    };
    for (const char* file : files) {
        // The vector that parse returns is gone after this statement, but the copied node stays
        // valid because docs_ keeps the document.
        const pugi::xml_node root = parse({file}).front();
        // The rows converted here are the reference. The same root then goes through initTables,
        // and both results are compared as text.
        const Value read = XmlEmulator::convertArray(XmlEmulator::childNodes(root));
        std::vector<std::string> expected;
        for (const auto& row : read.asList()->items) expected.push_back(described(row));

        // Read into the empty table, then once more after the rows it holds.
        const auto table = DataBase::table(root.name());
        // With the four rows of the Spots file, the second fill must bring the size to 8, and
        // expected[i] is compared with index (2 - 1) * 4 + i, that is 4 to 7.
        for (std::size_t fill = 1; fill <= 2; ++fill) {
            DataBase::initTables({root});
            ASSERT_EQ(static_cast<std::size_t>(table->size()), fill * expected.size()) << file;
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(described((*table)[static_cast<long long>((fill - 1) * expected.size() + i)]),
                          expected[i])
                    << "row " << i << " of fill " << fill << " in " << file;
        }
    }
}

TEST_F(Registry, AReadKeepsTheTablesRowListAndWhatItHeld) {
    auto spots = DataBase::table("Spots");
    // Taken before the read, so the checks below can tell whether rows were added to this very
    // list or a new list was put in its place.
    const auto list = spots->rows();
    DataBase::initTables(parse({R"(<Spots><Spot x="2"/><Spot x="4"/></Spots>)"}));
    EXPECT_EQ(spots->rows(), list) << "whoever holds the row list sees the rows";
    EXPECT_EQ(list->items.size(), 2u);
    EXPECT_THROW(spots->push(std::make_shared<Garment>()), TypeError) << "the list stays typed";

    // A refused row keeps the rows before it; a row that fails to convert
    // keeps the whole file out.
    EXPECT_THROW(
        DataBase::initTables(parse({R"(<Spots><Spot x="6"/><Garment garmentId="1"/><Spot x="8"/></Spots>)"})),
        TypeError);
    // Two rows from the first read and one from the refused file make three. The x of 6 is stored
    // as 3, and the Spot behind the Garment is not added.
    ASSERT_EQ(spots->size(), 3);
    EXPECT_EQ((*spots)[2].recordAs<Spot>()->x, 3);
    // Here the failure comes while the second Holder is being converted, as a text cannot go into
    // its spot member. Even the good Holder before it does not arrive.
    auto holders = DataBase::table("Holders");
    EXPECT_THROW(DataBase::initTables(parse(
                     {R"(<Holders><Holder holderName="a"/><Holder><Spot>text</Spot></Holder></Holders>)"})),
                 TypeError);
    EXPECT_EQ(holders->size(), 0);
}

TEST_F(Registry, AttributeConversionRules) {
    DataBase::initTables(parse({R"(<Garments>
        <Garment garmentId="40" garmentName="slim" stock="4.5" price=".1" colour="red" tags="{&quot;a&quot;:[1,2]}"/>
        <Garment garmentId="null" stock="null" price="" tags="" />
        <Garment garmentId="" tags="{broken" note="true"/>
    </Garments>)"}));
    auto g0 = garmentAt(0), g1 = garmentAt(1), g2 = garmentAt(2);
    EXPECT_EQ(g0->garmentId, 40);
    // stock keeps no fraction, so 4.5 becomes 4.
    EXPECT_EQ(g0->stock, 4);
    EXPECT_DOUBLE_EQ(g0->price, 0.1);
    EXPECT_EQ(rt::toJson(g0->tags), R"({"a":[1,2]})");
    // The word null is not a number: garmentId can hold NaN and does, while stock ends at 0. An
    // empty text gives 0 instead, as price here and garmentId in the third row show.
    EXPECT_TRUE(std::isnan(g1->garmentId));
    EXPECT_EQ(g1->stock, 0);
    EXPECT_EQ(g1->price, 0);
    EXPECT_TRUE(g1->tags.isObject() && g1->tags.asObject()->empty()) << "empty JSON keeps the default";
    EXPECT_EQ(g2->garmentId, 0);
    EXPECT_TRUE(g2->tags.isObject() && g2->tags.asObject()->empty()) << "broken JSON keeps the default";
    EXPECT_TRUE(g2->note.isBool() && g2->note.asBool())
        << "a member of any value holding a Boolean takes the rule";
}

TEST_F(Registry, BooleanWords) {
    struct Case {
        const char* word;
        bool value;
    };
    // Y, TRUE and true count in exactly this case. Beyond them a text is true when it reads as the
    // number 1, which lets in 1.0, 01 and a 1 between spaces, but not 2 or 11.
    const Case cases[] = {{"Y", true},  {"TRUE", true}, {"true", true},  {"1", true},    {"1.0", true},
                          {"01", true}, {" 1 ", true},  {"True", false}, {"y", false},   {"FALSE", false},
                          {"N", false}, {"0", false},   {"", false},     {"yes", false}, {"2", false},
                          {"false", false}, {"0.0", false}, {"11", false}};
    for (const auto& c : cases) {
        // Even the empty word leaves an attribute on the element, so a Garment comes back and not
        // an empty text. The temporary string lives until convert returns, and load_string makes
        // its own copy.
        auto g = convert((std::string(R"(<Garment enabled=")") + c.word + R"("/>)").c_str());
        EXPECT_EQ(g.recordAs<Garment>()->enabled, c.value) << '"' << c.word << '"';
    }
}

TEST_F(Registry, ElementConversionRules) {
    // A text child ends the element: attributes and earlier children are dropped.
    EXPECT_EQ(convert(R"(<Garment garmentId="3">4</Garment>)").asText(), "4");
    EXPECT_EQ(convert(R"(<Garment><Spot x="2"/>late text</Garment>)").asText(), "late text");
    EXPECT_EQ(convert("<Garment/>").asText(), "") << "no child, no attribute";
    EXPECT_EQ(convert("<Garment><!-- only a comment --></Garment>").asText(), "");

    // Children before attributes; names with a lower-case first letter.
    Value h = convert(R"(<Holder holderName="attr"><HolderName>child</HolderName>
        <Spot x="10" label="one"/><Spot x="20" label="two"/>
        <spots><Spot x="2"/><CornerSpot x="4" corner="3"/></spots>
        <spots/>
        <cells><Spot x="6"/></cells><cells><Spot x="8"/></cells>
        <unknown a="1"/></Holder>)");
    auto holder = h.recordAs<Holder>();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->holderName, "attr");
    EXPECT_EQ(holder->spot->label, "two") << "a second child replaces the first";
    EXPECT_EQ(holder->spot->x, 10) << "setter halves";
    // The empty spots element after the filled one neither clears nor replaces the list, so both
    // items remain.
    ASSERT_EQ(holder->spots->items.size(), 2u);
    EXPECT_EQ(holder->spots->items[1].recordAs<testrec::CornerSpot>()->corner, 3);
    EXPECT_EQ(holder->cells->items.size(), 2u) << "two list elements append in order";

    // Plain objects and lists for unregistered names.
    Value o = convert(R"(<Options a="1"><Inner b="2"/><containers><Spot x="2"/></containers></Options>)");
    ASSERT_TRUE(o.isObject());
    EXPECT_EQ(o["a"].asText(), "1");
    EXPECT_EQ(o["inner"]["b"].asText(), "2");
    // containers becomes a list even with a single child, while Inner, which has only an
    // attribute, becomes an object.
    EXPECT_EQ(o["containers"].asList()->items.size(), 1u);
}

TEST_F(Registry, ChildrenThatMembersCannotTakeFail) {
    struct Case {
        const char* xml;
        bool fails;
    };
    const Case cases[] = {
        {"<Holder><Spot>text</Spot></Holder>", true},                         // a text into a record member
        {R"(<Holder><spot><Garment garmentId="1"/></spot></Holder>)", true},  // a plain object into it
        {R"(<Holder><Spots><Garment garmentId="1"/></Spots></Holder>)",
         true},                                                        // a foreign item into a typed list
        {"<Holder><SpotCount>3</SpotCount></Holder>", true},           // a read-only member
        {R"(<Holder><Garment garmentId="1"/></Holder>)", false},       // no such member: dropped
        {R"(<Holder><Spot x="oops" label="kept"/></Holder>)", false},  // a bad attribute is skipped
    };
    for (const auto& c : cases) {
        // Only a TypeError counts as a refusal. Another exception leaves the loop and fails the
        // test.
        bool threw = false;
        try {
            (void)convert(c.xml);
        } catch (const TypeError&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.fails) << c.xml;
    }
}

TEST_F(Registry, DeepNestingReportsAnError) {
    std::string xml;
    // The text is well formed, so the error must come from the conversion and not from the parser.
    // Elements nested this deep must end in a DataError instead of exhausting the stack.
    for (int i = 0; i < 5000; ++i) xml += "<a>";
    for (int i = 0; i < 5000; ++i) xml += "</a>";
    EXPECT_THROW((void)convert(xml.c_str()), DataError);
}
