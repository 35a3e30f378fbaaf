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

// Each name serves as the stem of an .xml and a .png file and as the key the loaded atlas is
// looked up by, so it must match its file and its heading in textures.txt exactly. Eleven names
// put 22 files in the queue.
const std::vector<std::string> kBootAtlases = {"backgrounds0",       "backgrounds1", "disorganized0", "disorganized1",
                                               "garmentContainers0", "menuIA0",      "menuNIA0",      "organized0",
                                               "containers0",        "containers1",  "managers0"};

// textures.txt: the texture names by atlas.
std::map<std::string, std::vector<std::string>> textureList() {
    // A list that cannot be opened gives an empty map rather than an error, which the size check
    // of the caller then catches. A heading with no names under it leaves no entry, since entries
    // are made only when a name is added.
    std::map<std::string, std::vector<std::string>> out;
    std::ifstream in(std::string(KORVELO_CONTENT_DIR) + "/textures.txt");
    std::string line, atlas;
    while (std::getline(in, line)) {
        if (line.rfind("# atlas ", 0) == 0) {
            // The heading mark is 8 characters long, so the name starts at index 8. In "# atlas
            // menuIA0: ..." the colon is at 15, and 15 - 8 = 7 characters give "menuIA0". With no
            // colon the count becomes huge and substr stops at the end of the line.
            atlas = line.substr(8, line.find(':') - 8);
        } else if (!line.empty() && line[0] != '#') {
            out[atlas].push_back(line);
        }
    }
    return out;
}

struct BootLoad : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the content root and the manual
    // clock are in place before the store exists and outlast it.
    rt::io::ScopedContentRoot root{KORVELO_CONTENT_DIR};
    rt::ManualTime time;
    std::shared_ptr<AssetManager> store = std::make_shared<AssetManager>(1, true);
    std::vector<double> reports;

    void SetUp() override {
        for (const auto& n : kBootAtlases) {
            // Description and page go in under one name, which is the name getTextureAtlas and
            // getBitmapData are asked for later.
            store->enqueueWithName("assets/" + n + ".xml", n);
            store->enqueueWithName("assets/" + n + ".png", n);
        }
        store->loadQueue([this](double r) { reports.push_back(r); });
        // Loading proceeds as the manual clock moves. The cap of 1000 steps turns a load that
        // never ends into a failed assertion instead of a hang.
        for (int t = 0; store->isLoading() && t < 1000; ++t) time.advance(1);
    }
    // The call is static and takes no store, so the textures of one test do not stay behind for
    // the next.
    void TearDown() override { AssetManager::disposeAllTextures(); }
};

}  // namespace

TEST_F(BootLoad, TheElevenAtlasesLoadWithOneFinalReport) {
    ASSERT_FALSE(store->isLoading());
    // The floor of 23 is one more than the 22 queued files, which demands progress file by file
    // and not just a start and an end.
    ASSERT_GE(reports.size(), 23u);
    EXPECT_EQ(reports.front(), 0);
    EXPECT_EQ(reports.back(), 1);
    // Completion must be told exactly once, as a listener acting on 1 would otherwise act twice.
    // The sorted check allows equal neighbours but no step backwards.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 1.0), 1);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));

    auto list = textureList();
    // Equal sizes matter because list[atlasName] below would quietly add an empty entry for an
    // atlas absent from the file.
    ASSERT_EQ(list.size(), kBootAtlases.size());
    std::set<std::string> seen;
    for (const auto& atlasName : kBootAtlases) {
        auto atlas = store->getTextureAtlas(atlasName);
        ASSERT_TRUE(atlas) << atlasName;
        for (const auto& name : list[atlasName]) {
            // The set spans all atlases, so a name repeated anywhere makes insert return false.
            // Unique names are what let getAtlasName give a single answer.
            EXPECT_TRUE(seen.insert(name).second) << name << " is in two atlases";
            EXPECT_TRUE(atlas->getTexture(name)) << name << " missing from " << atlasName;
            EXPECT_EQ(store->getAtlasName(name), atlasName) << name;
        }
        // Each listed name was found just above and none repeats, so equal counts mean that the
        // atlas holds no texture missing from the list.
        EXPECT_EQ(atlas->getNames().size(), list[atlasName].size()) << atlasName;
        // Pixels must be kept exactly when the atlas says it caches them, so both a lost and a
        // needless copy fail.
        EXPECT_EQ(bool(store->getBitmapData(atlasName)), atlas->cache()) << atlasName;
    }
}

TEST_F(BootLoad, EveryPictureTheLayoutsAndDataNameResolves) {
    std::set<std::string> names = {"background0", "background1", "background2", "background3",
                                   "cashpoint_insideDesk", "background-cashpoint", "progressbar_area",
                                   "progressbar_bg", "exclamation", "placementFlag", "specialTaskFlag"};
    // Two prefixes and three suffixes add six names, such as "female_manager_warning_right".
    for (const char* who : {"female_manager_", "male_manager_"})
        for (const char* visual : {"inform1_right", "warning_right", "approve_right"})
            names.insert(std::string(who) + visual);
    std::set<std::string> alphaTested;
    for (const auto& file : rt::io::listDirectory("layouts")) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(rt::io::resolve("layouts/" + file).c_str())) << file;
        for (auto a : doc.select_nodes("//AssetData")) {
            std::stringstream src(a.node().attribute("src").as_string());
            // One src may hold several pictures: "a,b" adds a and b. Parts are not trimmed, so a
            // space after a comma would become part of the name. A node without src adds nothing.
            for (std::string part; std::getline(src, part, ',');) {
                names.insert(part);
                // Only these pictures need their pixels after loading, so they are also gathered
                // in a set of their own for the last loop.
                if (std::string(a.node().attribute("type").as_string()) == "alphaImage") alphaTested.insert(part);
            }
        }
    }
    pugi::xml_document instances;
    ASSERT_TRUE(instances.load_file(rt::io::resolve("datas/garmentinstances.xml").c_str()));
    for (auto row : instances.document_element().children()) names.insert(row.attribute("garmentAssetFile").as_string());
    // A non-fatal check lets one run report all the names that do not resolve.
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
        // The map must have the width and height of the texture as it is drawn, so that one pair
        // of coordinates addresses both, also where the page stores the picture turned.
        const rt::PixelMap* map = image->alphaMap();
        ASSERT_TRUE(map) << name;
        EXPECT_EQ(map->width(), int(texture->width())) << name;
        EXPECT_EQ(map->height(), int(texture->height())) << name;
        int opaque = 0, clear = 0;
        // Steps of 7 in both directions test about one pixel in 49, which keeps the run short.
        for (int y = 0; y < map->height(); y += 7)
            for (int x = 0; x < map->width(); x += 7) {
                int a = int(map->getPixel32(x, y) >> 24);
                // The half added to each coordinate aims at the middle of the pixel, so rounding
                // cannot land on a neighbour. Comparing exact alpha values also exposes a map that
                // is turned or mirrored.
                ASSERT_EQ(a, texture->alphaAt(x + 0.5, y + 0.5)) << name << " at " << x << "," << y;
                bool hit = image->hitTest(rt::Point{x + 0.5, y + 0.5}, true) != nullptr;
                // Any alpha above zero counts as a hit, so 1 is hit and 0 is not.
                EXPECT_EQ(hit, a > 0) << name << " at " << x << "," << y;
                (a ? opaque : clear)++;
            }
        // Both kinds of pixel must occur, or a hit test with one constant answer could pass.
        EXPECT_GT(opaque, 0) << name;
        EXPECT_GT(clear, 0) << name;
        // The flag adds 1 or 0. The check after the loop then proves that the turned case was
        // really exercised.
        rotatedChecked += texture->rotated();
    }
    EXPECT_GT(rotatedChecked, 0) << "no stored rotated fixture among the samples";
}

namespace {

// The garment pictures of the committed atlases, cut out of their pages.
struct GarmentPictures {
    std::map<std::string, rt::PixelMap> byName;

    GarmentPictures() {
        for (const char* atlasName : {"organized0", "disorganized0", "disorganized1"}) {
            const std::string base = std::string(KORVELO_CONTENT_DIR) + "/assets/" + atlasName;
            auto page = rt::PixelMap::load(base + ".png");
            pugi::xml_document doc;
            // A page or description that cannot be read is skipped without a message, so users of
            // this type must check that they got the pictures they need.
            if (!page || !doc.load_file((base + ".xml").c_str())) continue;
            for (auto t : doc.document_element().children("SubTexture")) {
                if (t.attribute("rotated").as_bool()) continue;  // garments are stored upright
                rt::PixelMap pm(t.attribute("width").as_int(), t.attribute("height").as_int());
                pm.copyPixels(*page, t.attribute("x").as_int(), t.attribute("y").as_int(), pm.width(), pm.height(), 0, 0);
                // emplace keeps the first picture if a name comes up again in a later atlas.
                byName.emplace(t.attribute("name").as_string(), std::move(pm));
            }
        }
    }
};

// Pixels hold alpha in their top byte, so 0x80112233 gives 128.
int alpha(const rt::PixelMap& pm, int x, int y) { return int(pm.getPixel32(x, y) >> 24); }

}  // namespace

TEST(GarmentPicturesTest, NothingIsCutAtTheEdgeOfItsCell) {
    GarmentPictures g;
    // Without a minimum count the loop below would pass on an empty map.
    ASSERT_GT(g.byName.size(), 200u);
    for (const auto& [name, pm] : g.byName) {
        int touching = 0;
        // A column counts once if its top or bottom pixel is drawn at all. A corner pixel is
        // counted here and again in the row loop, which does no harm as the sum must be 0.
        for (int x = 0; x < pm.width(); ++x) touching += alpha(pm, x, 0) > 0 || alpha(pm, x, pm.height() - 1) > 0;
        for (int y = 0; y < pm.height(); ++y) touching += alpha(pm, 0, y) > 0 || alpha(pm, pm.width() - 1, y) > 0;
        EXPECT_EQ(touching, 0) << name << ": the drawing runs into the edge of its cell";
    }
}

TEST(GarmentPicturesTest, FoldedTypesTellApartByOutline) {
    // Colour aside, the four folded types differ in shape: compare what
    // each covers (alpha over half) with every other type.
    GarmentPictures g;
    const char* types[] = {"tshirt", "shirt", "sweatshirt", "pants"};
    std::vector<const rt::PixelMap*> folded;
    for (const char* t : types) {
        auto it = g.byName.find(std::string(t) + "_01_OFY_01");
        ASSERT_NE(it, g.byName.end()) << t;
        // The pointers stay valid because g outlives them and a std::map does not move its
        // elements.
        folded.push_back(&it->second);
    }
    // Starting j after i compares each pair once: four types make six pairs.
    for (std::size_t i = 0; i < folded.size(); ++i)
        for (std::size_t j = i + 1; j < folded.size(); ++j) {
            const rt::PixelMap &a = *folded[i], &b = *folded[j];
            ASSERT_EQ(a.width(), b.width());
            ASSERT_EQ(a.height(), b.height());
            int both = 0, either = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    // Half-transparent edges and soft shadows are left out: 128 counts as covered,
                    // 127 does not.
                    const bool pa = alpha(a, x, y) > 127, pb = alpha(b, x, y) > 127;
                    both += pa && pb;
                    either += pa || pb;
                }
            ASSERT_GT(either, 0);
            // The measure is shared area over joint area. With 600 pixels in both and 1000 in
            // either it is 0.6 and passes; 850 of 1000 gives 0.85 and fails. The check before it
            // rules out a division by zero.
            EXPECT_LT(double(both) / either, 0.85) << types[i] << " and " << types[j] << " share one outline";
        }
}
