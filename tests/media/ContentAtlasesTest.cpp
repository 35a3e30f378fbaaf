// The atlases of the content folder, loaded the way the boot loads them.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "media/AlphaImage.hpp"
#include "media/AssetManager.hpp"
#include "runtime/Time.hpp"
#include "runtime/io/Files.hpp"

using namespace korvelo;

namespace {

const std::vector<std::string> kBootAtlases = {"backgrounds0",       "backgrounds1", "disorganized0", "disorganized1",
                                               "garmentContainers0", "menuIA0",      "menuNIA0",      "organized0",
                                               "containers0",        "containers1",  "managers0"};

// textures.txt: the texture names by atlas.
std::map<std::string, std::vector<std::string>> textureList() {
    std::map<std::string, std::vector<std::string>> out;
    std::ifstream in(std::string(KORVELO_CONTENT_DIR) + "/textures.txt");
    std::string line, atlas;
    while (std::getline(in, line)) {
        if (line.rfind("# atlas ", 0) == 0) {
            atlas = line.substr(8, line.find(':') - 8);
        } else if (!line.empty() && line[0] != '#') {
            out[atlas].push_back(line);
        }
    }
    return out;
}

struct BootLoad : ::testing::Test {
    rt::io::ScopedContentRoot root{KORVELO_CONTENT_DIR};
    rt::ManualTime time;
    std::shared_ptr<AssetManager> store = std::make_shared<AssetManager>(1, true);
    std::vector<double> reports;

    void SetUp() override {
        for (const auto& n : kBootAtlases) {
            store->enqueueWithName("assets/" + n + ".xml", n);
            store->enqueueWithName("assets/" + n + ".png", n);
        }
        store->loadQueue([this](double r) { reports.push_back(r); });
        for (int t = 0; store->isLoading() && t < 1000; ++t) time.advance(1);
    }
    void TearDown() override { AssetManager::disposeAllTextures(); }
};

}  // namespace

TEST_F(BootLoad, TheElevenAtlasesLoadWithOneFinalReport) {
    ASSERT_FALSE(store->isLoading());
    ASSERT_GE(reports.size(), 23u);
    EXPECT_EQ(reports.front(), 0);
    EXPECT_EQ(reports.back(), 1);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 1.0), 1);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));

    auto list = textureList();
    ASSERT_EQ(list.size(), kBootAtlases.size());
    std::set<std::string> seen;
    for (const auto& atlasName : kBootAtlases) {
        auto atlas = store->getTextureAtlas(atlasName);
        ASSERT_TRUE(atlas) << atlasName;
        for (const auto& name : list[atlasName]) {
            EXPECT_TRUE(seen.insert(name).second) << name << " is in two atlases";
            EXPECT_TRUE(atlas->getTexture(name)) << name << " missing from " << atlasName;
            EXPECT_EQ(store->getAtlasName(name), atlasName) << name;
        }
        EXPECT_EQ(atlas->getNames().size(), list[atlasName].size()) << atlasName;
        EXPECT_EQ(bool(store->getBitmapData(atlasName)), atlas->cache()) << atlasName;
    }
}

TEST_F(BootLoad, EveryPictureTheLayoutsAndDataNameResolves) {
    std::set<std::string> names = {"background0", "background1", "background2", "background3",
                                   "cashpoint_insideDesk", "background-cashpoint", "progressbar_area",
                                   "progressbar_bg", "exclamation", "placementFlag", "specialTaskFlag"};
    for (const char* who : {"female_manager_", "male_manager_"})
        for (const char* visual : {"inform1_right", "warning_right", "approve_right"})
            names.insert(std::string(who) + visual);
    std::set<std::string> alphaTested;
    for (const auto& file : rt::io::listDirectory("layouts")) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(rt::io::resolve("layouts/" + file).c_str())) << file;
        for (auto a : doc.select_nodes("//AssetData")) {
            std::stringstream src(a.node().attribute("src").as_string());
            for (std::string part; std::getline(src, part, ',');) {
                names.insert(part);
                if (std::string(a.node().attribute("type").as_string()) == "alphaImage") alphaTested.insert(part);
            }
        }
    }
    pugi::xml_document instances;
    ASSERT_TRUE(instances.load_file(rt::io::resolve("datas/garmentinstances.xml").c_str()));
    for (auto row : instances.document_element().children()) names.insert(row.attribute("garmentAssetFile").as_string());
    for (const auto& n : names) EXPECT_TRUE(store->getTexture(n)) << n;
    // Pictures tested by alpha come from atlases that keep their pixels.
    for (const auto& n : alphaTested) {
        auto atlas = store->getAtlasName(n);
        ASSERT_TRUE(atlas) << n;
        EXPECT_TRUE(store->getBitmapData(*atlas)) << n << " in " << *atlas;
    }
}

TEST_F(BootLoad, AlphaMapsOfStoredRotatedFixturesMatchTheirPictures) {
    int rotatedChecked = 0;
    for (const char* name : {"mannequinStand", "shelfTower", "centerRack", "plant", "cabinChair"}) {
        auto texture = store->getTexture(name);
        ASSERT_TRUE(texture) << name;
        auto image = rt::make<AlphaImage>(name, *store);
        const rt::PixelMap* map = image->alphaMap();
        ASSERT_TRUE(map) << name;
        EXPECT_EQ(map->width(), int(texture->width())) << name;
        EXPECT_EQ(map->height(), int(texture->height())) << name;
        int opaque = 0, clear = 0;
        for (int y = 0; y < map->height(); y += 7)
            for (int x = 0; x < map->width(); x += 7) {
                int a = int(map->getPixel32(x, y) >> 24);
                ASSERT_EQ(a, texture->alphaAt(x + 0.5, y + 0.5)) << name << " at " << x << "," << y;
                bool hit = image->hitTest(rt::Point{x + 0.5, y + 0.5}, true) != nullptr;
                EXPECT_EQ(hit, a > 0) << name << " at " << x << "," << y;
                (a ? opaque : clear)++;
            }
        EXPECT_GT(opaque, 0) << name;
        EXPECT_GT(clear, 0) << name;
        rotatedChecked += texture->rotated();
    }
    EXPECT_GT(rotatedChecked, 0) << "no stored rotated fixture among the samples";
}
