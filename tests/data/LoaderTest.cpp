// The content loader: que.xml paths stay inside the content folder, errors
// name the file and element, and a small folder loads end to end.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <pugixml.hpp>

#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/tables/ContentTables.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"

using namespace korvelo::db;
namespace fs = std::filesystem;

namespace {

// Runs the content loader against small folders and checks what it accepts, what it refuses and
// how its messages read. A test copies the mini folder into a Scratch, overwrites or removes a
// file there, and calls readQueue() or loadContent() on the copy, so the fixtures stay as they
// are. Failures arrive as exceptions, which errorOf() turns into text. Filled tables are shared by
// the process, so the tests that load end by emptying them.
const fs::path kMini = fs::path(KORVELO_SOURCE_DIR) / "tests/data/fixtures/mini";

// A scratch content folder, removed afterwards.
class Scratch {
  public:
    // The process id keeps parallel runs apart, and the counter separates several folders within
    // one run.
    Scratch()
        : dir_(fs::temp_directory_path() /
               ("korvelo-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        // A folder left by a run that ended early may carry the same name once its process id is
        // used again, and its files would mix with the copy.
        fs::remove_all(dir_);
        fs::copy(kMini, dir_, fs::copy_options::recursive);
    }
    ~Scratch() { fs::remove_all(dir_); }
    const fs::path& dir() const { return dir_; }
    // Replaces the whole file if it exists. The subfolder must be there already, since a stream
    // creates none. The temporary stream closes at the end of the statement, so the text is on
    // disk before the next call reads it.
    void write(const std::string& rel, const std::string& text) const { std::ofstream(dir_ / rel) << text; }

  private:
    static inline int counter_ = 0;
    fs::path dir_;
};

// One data row named evil and an empty layouts group. The url goes into the attribute as it is, so
// it must not contain a quote, an ampersand or an opening angle bracket.
std::string queWith(const std::string& dataUrl) {
    return R"(<?xml version="1.0"?><data><group name="datasLoader" load="true"><file name="evil" url=")" +
           dataUrl + R"("/></group><group name="layoutsLoader" load="true"/></data>)";
}

// An empty result means that nothing was thrown. A check that looks for part of a message then
// fails, while a comparison with "" asserts success.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(ContentLoader, SmallFolderLoadsEndToEnd) {
    const LoadedContent c = loadContent(kMini);
    ASSERT_EQ(c.scenes.size(), 1u);
    EXPECT_EQ(DataBase::table("Garments")->size(), 2);
    // Looked up with the id as text, which must match in the same way as a number would.
    EXPECT_TRUE(DataBase::table("Garments")->findBy(rt::Value::object({{"garmentId", "40"}})).isRecord());
    const auto& scene = *c.scenes[0];
    EXPECT_EQ(scene.sceneId, "shop");
    auto layer = scene.cells->items[0]
                     .recordAs<CellData>()
                     ->columns->items[0]
                     .recordAs<ColumnData>()
                     ->layers->items[0]
                     .recordAs<LayerData>();
    EXPECT_EQ(layer->zIndex, -1);
    EXPECT_EQ(layer->layoutData->pivotY.asText(), "bottom-=150");
    EXPECT_EQ(layer->layoutData->pivotX.asText(), "left");
    ASSERT_EQ(layer->containers->items.size(), 2u);
    // The list mixes container classes, so each entry is asked for as its own type, and a wrong
    // element-to-class mapping gives null here.
    auto rack = layer->containers->items[0].recordAs<GarmentContainerData>();
    ASSERT_TRUE(rack);
    EXPECT_EQ(rack->containerType, "garmentContainer");
    EXPECT_EQ(rack->uiparams["target"].asText(), "x");
    EXPECT_EQ(rack->assets->items.size(), 1u);
    EXPECT_EQ(rack->charPositionData->charXNs()->items.size(), 3u);
    auto till = layer->containers->items[1].recordAs<QueContainerData>();
    ASSERT_TRUE(till);
    EXPECT_EQ(till->containerType, "storeEntry") << "an attribute overrides the constructed default";
    emptyContentTables();
}

TEST(ContentLoader, QueuePathsStayInsideTheFolder) {
    // Covers absolute paths, climbing out directly or through an existing subfolder, drive and
    // server paths, backslashes as separators, and an empty url.
    const char* refused[] = {"/etc/passwd",        "../outside.xml",        "datas/../../outside.xml", "..",
                             "C:\\windows\\x.xml", "\\\\server\\share.xml", "datas\\..\\..\\x.xml",    ""};
    for (const char* url : refused) {
        Scratch s;
        s.write("que.xml", queWith(url));
        const std::string message = errorOf([&] { (void)readQueue(s.dir()); });
        EXPECT_NE(message.find("row \"evil\""), std::string::npos) << url << " -> " << message;
        EXPECT_NE(message.find("que.xml"), std::string::npos) << message;
    }
    Scratch ok;
    // A "." step stays inside the folder, so the check has to judge where the path leads and not
    // refuse every dot.
    ok.write("que.xml", queWith("datas/./garments.xml"));
    EXPECT_EQ(readQueue(ok.dir()).datas.size(), 1u);

    // A link inside the folder that leads out of it is refused as well.
    Scratch linked;
    // The url "escape/x.xml" contains no ".." at all, so it can be refused only if links are
    // resolved before the comparison with the folder.
    fs::create_directory_symlink(fs::temp_directory_path(), linked.dir() / "escape");
    linked.write("que.xml", queWith("escape/x.xml"));
    EXPECT_NE(errorOf([&] { (void)readQueue(linked.dir()); }).find("outside the content folder"),
              std::string::npos);
}

TEST(ContentLoader, ErrorsNameTheFile) {
    {
        Scratch s;
        // Well-formed XML whose root element has no table registered for it.
        s.write("datas/language.xml",
                R"(<?xml version="1.0"?><Captions><LanguageData name="a" caption="b"/></Captions>)");
        const std::string m = errorOf([&] { (void)loadContent(s.dir()); });
        EXPECT_EQ(m, "datas/language.xml: Not Found any providers for Captions");
        // Garments is read before the language file, and an error does not undo it: after a failed
        // load the tables may be partly filled.
        EXPECT_EQ(DataBase::table("Garments")->size(), 2) << "the earlier file stays filled";
    }
    {
        Scratch s;
        s.write("layouts/shop.xml", R"(<?xml version="1.0"?>
<SceneData sceneId="shop">
  <cells>
    <CellData cellName="front">
      <columns>
        <ColumnData columnName="c0"><layers><LayerData layerName="Racks"><containers>
          <ContainerData/>
        </containers></LayerData></layers></ColumnData>
      </columns>
    </CellData>
  </cells>
</SceneData>)");
        const std::string m = errorOf([&] { (void)loadContent(s.dir()); });
        EXPECT_NE(m.find("layouts/shop.xml"), std::string::npos) << m;
        EXPECT_NE(m.find("<ContainerData>"), std::string::npos) << m;
        EXPECT_NE(m.find("layerName=\"Racks\""), std::string::npos) << m;
        EXPECT_NE(m.find("line 7"), std::string::npos) << m;
    }
    {
        Scratch s;
        s.write("layouts/shop.xml", R"(<CellData cellName="x"/>)");
        EXPECT_NE(errorOf([&] { (void)loadContent(s.dir()); }).find("is no SceneData"), std::string::npos);
        s.write("layouts/shop.xml", R"(<SceneData><cells>)");
        EXPECT_NE(errorOf([&] { (void)loadContent(s.dir()); }).find("layouts/shop.xml: XML error"),
                  std::string::npos);
        // The layout file is still the malformed one from the step above, yet the error names
        // garments.xml: data files are read before layouts.
        fs::remove(s.dir() / "datas/garments.xml");
        EXPECT_NE(errorOf([&] { (void)loadContent(s.dir()); }).find("datas/garments.xml: cannot open"),
                  std::string::npos);
    }
    emptyContentTables();
}

TEST(ContentLoader, RefusedRowsNameTheirElementAndLine) {
    const std::string head =
        "<?xml version=\"1.0\"?>\n<Garments version=\"2\">\n  <GarmentData garmentId=\"40\"/>\n";
    struct Case {
        const char* rows;
        const char* message;
    };
    for (const Case& c : {
             Case{"  <GarmentData/>\n",
                  "datas/garments.xml: empty element <GarmentData> at line 4: a record element needs "
                  "attributes or "
                  "children"},
             Case{"\n  <GarmentData></GarmentData>\n",
                  "datas/garments.xml: empty element <GarmentData> at line 5: a record element needs "
                  "attributes or "
                  "children"},
             Case{"  <LanguageData name=\"a\"/>\n",
                  "datas/garments.xml: row <LanguageData> at line 4: TypeError: a list of GarmentData cannot "
                  "take "
                  "LanguageData"},
             Case{"\n\n  loose text\n",
                  "datas/garments.xml: text between rows at line 6: TypeError: a list of GarmentData cannot "
                  "take a "
                  "text"},
         }) {
        Scratch s;
        s.write("datas/garments.xml", head + c.rows + "</Garments>\n");
        EXPECT_EQ(errorOf([&] { (void)loadContent(s.dir()); }), c.message);
        // The row in the head is kept although a later one is refused. A count of 1 in every round
        // also shows that a load starts from empty tables, as rows left from the round before
        // would add up.
        EXPECT_EQ(DataBase::table("Garments")->size(), 1) << "the rows before it are in";
    }
    emptyContentTables();
}

TEST(ContentLoader, DataAndLayoutFilesMustBeUtf8) {
    const fs::path encodings = fs::path(KORVELO_SOURCE_DIR) / "tests/data/fixtures/encodings";
    auto place = [&](const Scratch& s, const char* fixture, const char* into) {
        // Without the overwrite option the copy fails when the folder already has a file of that
        // name.
        fs::copy_file(encodings / fixture, s.dir() / into, fs::copy_options::overwrite_existing);
    };
    struct Refused {
        const char* fixture;
        const char* into;
        const char* message;
    };
    // A file is refused either for the encoding its declaration names or for the first byte that
    // cannot be UTF-8: 0xFD and 0xF6 do not occur in UTF-8, and 0x93 is valid only after a lead
    // byte.
    for (const Refused& c : {
             Refused{"language-iso-8859-9.xml", "datas/language.xml",
                     "datas/language.xml: byte 0xFD at line 3 is not UTF-8 text"},
             Refused{"language-iso-8859-9-declared.xml", "datas/language.xml",
                     "datas/language.xml: the XML declaration at line 1 names the encoding \"ISO-8859-9\""},
             Refused{"language-cp1254.xml", "datas/language.xml",
                     "datas/language.xml: byte 0x93 at line 3 is not UTF-8 text"},
             Refused{"language-cp1254-declared.xml", "datas/language.xml",
                     "datas/language.xml: the XML declaration at line 1 names the encoding \"windows-1254\""},
             Refused{"shop-iso-8859-9.xml", "layouts/shop.xml",
                     "layouts/shop.xml: byte 0xF6 at line 4 is not UTF-8 text"},
         }) {
        Scratch s;
        place(s, c.fixture, c.into);
        EXPECT_THAT(errorOf([&] { (void)loadContent(s.dir()); }), testing::StartsWith(c.message))
            << c.fixture;
    }

    // Byte-order marks stay accepted, UTF-16 is read as such; the queue file
    // itself keeps its iso-8859-1 declaration.
    for (const char* fixture :
         {"language-utf8-bom.xml", "language-utf16le-bom.xml", "language-utf16be-bom.xml"}) {
        Scratch s;
        place(s, fixture, "datas/language.xml");
        // Stops here when the load failed, because the rows read below would not be there.
        ASSERT_EQ(errorOf([&] { (void)loadContent(s.dir()); }), "") << fixture;
        const auto& language = *DataBase::table("Language");
        ASSERT_EQ(language.size(), 3) << fixture;
        // All three encodings must give the same text, so UTF-16 is converted on reading and a
        // byte-order mark does not end up in the data.
        EXPECT_EQ(language[0].recordAs<LanguageData>()->caption, "Yardım") << fixture;
        EXPECT_EQ(language[1].recordAs<LanguageData>()->caption, "Müşteri memnuniyeti ve düzen") << fixture;
    }
    emptyContentTables();
}

TEST(ContentLoader, NotesSayFileAndLine) {
    Scratch s;
    s.write("que.xml", R"(<?xml version="1.0" encoding="iso-8859-1"?>
<data>
  <group name="datasLoader" load="true">
    <file name="garments" url="datas/garments.xml"/>
    <file name="language" url="datas/language.xml"/>
    <file name="again" url="datas/./garments.xml"/>
  </group>
  <group name="layoutsLoader" load="true">
    <file name="shop" url="layouts/shop.xml"/>
  </group>
</data>)");
    s.write("datas/garments.xml", R"(<?xml version="1.0"?>
<Garments>
  <GarmentData garmentId="40"/>
  <GarmentData garmentId="41" colour="red"/>
</Garments>)");
    s.write("layouts/shop.xml", R"(<?xml version="1.0"?>
<SceneData sceneId="shop">
  <cells>
    <CellData cellName="front" phiIndex="zero"/>
  </cells>
</SceneData>)");
    // Passing a list collects the notes. They report oddities that do not stop the load, unlike
    // the errors above.
    std::vector<ContentNote> notes;
    (void)loadContent(s.dir(), &notes);
    std::vector<std::string> got;
    for (const auto& n : notes) got.push_back(n.file + ":" + std::to_string(n.line) + ": " + n.message);
    // ElementsAre fixes the order as well: the queue file first, then the data files as listed,
    // then the layout. The garments note appears twice because that file is read twice.
    EXPECT_THAT(got,
                testing::ElementsAre(
                    "que.xml:6: lists datas/./garments.xml again (first at line 4): it is read twice",
                    "datas/garments.xml:4: attribute colour reaches no field of GarmentData and is skipped",
                    "datas/./garments.xml:4: attribute colour reaches no field of GarmentData and is skipped",
                    "layouts/shop.xml:4: attribute phiIndex=\"zero\" is no number: it reads 0"));
    // Two rows read twice make 4, so repeated rows are added and not merged by id.
    EXPECT_EQ(DataBase::table("Garments")->size(), 4) << "a file listed twice is read twice";
    emptyContentTables();
}
