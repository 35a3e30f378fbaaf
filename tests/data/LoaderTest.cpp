// The content loader: que.xml paths stay inside the content folder, errors
// name the file and element, and a small folder loads end to end.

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

const fs::path kMini = fs::path(KORVELO_SOURCE_DIR) / "tests/data/fixtures/mini";

// A scratch content folder, removed afterwards.
class Scratch {
  public:
    Scratch()
        : dir_(fs::temp_directory_path() /
               ("korvelo-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        fs::remove_all(dir_);
        fs::copy(kMini, dir_, fs::copy_options::recursive);
    }
    ~Scratch() { fs::remove_all(dir_); }
    const fs::path& dir() const { return dir_; }
    void write(const std::string& rel, const std::string& text) const { std::ofstream(dir_ / rel) << text; }

  private:
    static inline int counter_ = 0;
    fs::path dir_;
};

std::string queWith(const std::string& dataUrl) {
    return R"(<?xml version="1.0"?><data><group name="datasLoader" load="true"><file name="evil" url=")" +
           dataUrl + R"("/></group><group name="layoutsLoader" load="true"/></data>)";
}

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
    ok.write("que.xml", queWith("datas/./garments.xml"));
    EXPECT_EQ(readQueue(ok.dir()).datas.size(), 1u);

    // A link inside the folder that leads out of it is refused as well.
    Scratch linked;
    fs::create_directory_symlink(fs::temp_directory_path(), linked.dir() / "escape");
    linked.write("que.xml", queWith("escape/x.xml"));
    EXPECT_NE(errorOf([&] { (void)readQueue(linked.dir()); }).find("outside the content folder"),
              std::string::npos);
}

TEST(ContentLoader, ErrorsNameTheFile) {
    {
        Scratch s;
        s.write("datas/language.xml",
                R"(<?xml version="1.0"?><Captions><LanguageData name="a" caption="b"/></Captions>)");
        const std::string m = errorOf([&] { (void)loadContent(s.dir()); });
        EXPECT_EQ(m, "datas/language.xml: Not Found any providers for Captions");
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
        fs::remove(s.dir() / "datas/garments.xml");
        EXPECT_NE(errorOf([&] { (void)loadContent(s.dir()); }).find("datas/garments.xml: cannot open"),
                  std::string::npos);
    }
    emptyContentTables();
}
