// The bitmap fonts and figure packs of the content folder, and how they
// are handed out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "media/fonts/BitmapFonts.hpp"
#include "media/game/resource/CharPacks.hpp"
#include "media/game/resource/CharResource.hpp"
#include "runtime/Value.hpp"
#include "runtime/io/Files.hpp"
#include "runtime/text/Fonts.hpp"
#include "support/PictureFiles.hpp"

using namespace korvelo;

namespace {

std::vector<std::uint32_t> codePoints(const std::string& utf8) {
    std::vector<std::uint32_t> out;
    // The loop has no step of its own: decodeUtf8 moves i past the bytes it read, so the two bytes
    // of "ş" give one entry.
    for (std::size_t i = 0; i < utf8.size();) out.push_back(rt::decodeUtf8(utf8, i));
    return out;
}

}  // namespace

TEST(BitmapFonts, EachFontIsBuiltOnceAndRegisteredUnderItsFace) {
    rt::io::ScopedContentRoot root(KORVELO_CONTENT_DIR);
    struct Case {
        // A plain function pointer lets the three getters share one test body.
        std::shared_ptr<rt::BitmapFont> (*get)();
        std::string glyphs;
    };
    for (const Case& c : {Case{&BitmapFonts::getArialNumeric, "0123456789"},
                          Case{&BitmapFonts::getBerlinNumeric, "0123456789"},
                          Case{&BitmapFonts::getTekton, "Hoş Geldin \nĞÜŞİÖÇ ğüşıöç Zeynep 2024"}}) {
        auto font = c.get();
        ASSERT_TRUE(font);
        // Comparing pointers shows that the registry holds this very font and not an equal copy.
        EXPECT_EQ(rt::BitmapFont::get(font->name()), font);
        for (std::uint32_t cp : codePoints(c.glyphs)) {
            // A newline breaks the line when text is set and needs no glyph.
            if (cp != '\n') {
                EXPECT_TRUE(font->glyph(cp)) << font->name() << " lacks U+" << std::hex << cp;
            }
        }
        // A second request answers from the cache and registers nothing.
        rt::BitmapFont::unregisterFont(font->name());
        // With the font taken out of the registry, the getter must still return the same object
        // and the registry must stay empty for that name. A getter that built or registered again
        // would fail one of the two checks.
        EXPECT_EQ(c.get(), font);
        EXPECT_FALSE(rt::BitmapFont::get(font->name()));
        // The getter will not register the font again, so it is put back by hand for whatever
        // looks it up later in this process.
        rt::BitmapFont::registerFont(font);
    }
    // The registry is keyed by name, so two fonts sharing one could not both be found.
    EXPECT_NE(BitmapFonts::getArialNumeric()->name(), BitmapFonts::getBerlinNumeric()->name());
}

TEST(CharResource, LoadsItsThreeFilesAndReloadsOnWrite) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("korvelo-pack-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the record reads it.
    std::ofstream(dir / "s.json") << R"({"armatures":[{"name":"A"}]})";
    std::ofstream(dir / "a.json") << R"({"SubTexture":[]})";
    std::ofstream(dir / "b.json") << "{}";
    // The colour is fully opaque, so the PNG gives back exactly the same value.
    ASSERT_TRUE(rt::PixelMap(3, 2, 0xFF112233).savePng((dir / "t.png").string()));
    rt::io::ScopedContentRoot root(dir.string());

    // The file lists come in the order skeleton, picture, atlas description, and the names are
    // resolved against the scoped root.
    CharResource r("A", "back", {"s.json"}, {"t.png"}, {"a.json"});
    EXPECT_EQ(r.skeletonData(), R"({"armatures":[{"name":"A"}]})");
    ASSERT_TRUE(r.textureData());
    EXPECT_EQ(r.textureData()->width(), 3);
    EXPECT_EQ(r.textureData()->getPixel32(0, 0), 0xFF112233u);
    EXPECT_EQ(r.textureJSONData(), R"({"SubTexture":[]})");
    EXPECT_EQ(r.scale, 1);
    EXPECT_EQ(r.textureScale, 1);
    // The setter replaces what was loaded before, so the next read shows the new file.
    r.setTextureJSONData({"b.json"});
    EXPECT_EQ(r.textureJSONData(), "{}");

    try {
        CharResource missing("A", "back", {"s.json"}, {"nope.png"}, {"a.json"});
        // Reached only if the constructor did not throw, which would otherwise pass unnoticed.
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        // The message must name the file, since a pack is made of several.
        EXPECT_NE(std::string(e.what()).find("nope.png"), std::string::npos);
    }
    // The file exists here but holds JSON, so this covers content that is not a picture, as
    // opposed to a missing file.
    EXPECT_THROW(CharResource("A", "back", {"s.json"}, {"s.json"}, {"a.json"}), std::runtime_error);
    std::filesystem::remove_all(dir);
}

// The picture is read and checked when the record is made, so a broken
// file fails there as a missing one does; its pixels are decoded once, on
// the first read or when prepared, and the record keeps them.
TEST(CharResource, ItsPictureIsCheckedWhenMadeAndDecodedOnceWhenFirstRead) {
    auto dir = std::filesystem::temp_directory_path() / ("korvelo-pack-picture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "s.json") << R"({"armatures":[{"name":"A"}]})";
    std::ofstream(dir / "a.json") << R"({"SubTexture":[]})";
    rt::io::ScopedContentRoot root(dir.string());

    for (const auto& c : testing_support::brokenPictures(testing_support::patternPicture())) {
        // Each case overwrites the same file, so the expected message stays the same and only the
        // kind of damage varies.
        testing_support::writeBytes(dir / "t.png", c.bytes);
        try {
            CharResource broken("A", "back", {"s.json"}, {"t.png"}, {"a.json"});
            ADD_FAILURE() << c.what << ": made";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("character pack: 't.png' is no picture"), std::string::npos)
                << c.what << ": " << e.what();
        }
    }

    // The two pictures differ in size, 15 pixels against 8, so their bytes cannot be equal by
    // chance.
    const rt::PixelMap first = testing_support::patternPicture(5, 3), second = testing_support::patternPicture(2, 4);
    testing_support::writeBytes(dir / "t.png", testing_support::pngBytes(first));
    testing_support::writeBytes(dir / "u.png", testing_support::pngBytes(second));
    CharResource r("A", "back", {"s.json"}, {"t.png"}, {"a.json"});
    // Making the record checks the picture but must not decode it yet.
    EXPECT_FALSE(r.prepared());
    // What was loaded is what the record keeps: the file changing later
    // does not change the picture.
    testing_support::writeBytes(dir / "t.png", testing_support::pngBytes(second));
    // Decoding comes after the file was overwritten, so getting the first picture's bytes proves
    // that prepare works from data held in memory.
    r.prepare();
    EXPECT_TRUE(r.prepared());
    const auto pixels = r.textureData();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->bytes(), first.bytes());
    // The same pointer on a second read shows that the decoded pixels are kept and shared.
    EXPECT_EQ(r.textureData(), pixels) << "decoded once";

    r.setTextureData({"u.png"});
    // A new picture must drop the decoded state, or the record would go on giving out the old
    // pixels.
    EXPECT_FALSE(r.prepared());
    ASSERT_TRUE(r.textureData());
    EXPECT_EQ(r.textureData()->bytes(), second.bytes()) << "decoded on the first read";
    std::filesystem::remove_all(dir);
}

TEST(CharResource, TheStartupKindsCarryEveryPackOfTheContent) {
    rt::io::ScopedContentRoot root(KORVELO_CONTENT_DIR);
    auto kinds = CharResource::startupKinds();
    ASSERT_EQ(kinds.size(), 6u);
    const char* prefixes[] = {"F01_", "F02_", "F03_", "M01_", "M02_", "M03_"};
    const char* views[] = {"front", "back", "side"};
    const char* titles[] = {"Front", "Back", "Side"};
    for (int k = 0; k < 6; ++k) {
        const auto& kind = kinds[static_cast<std::size_t>(k)];
        // The kinds come in a fixed order, three female and then three male, and the index
        // arithmetic below relies on it.
        std::string gender = k < 3 ? "female" : "male";
        EXPECT_EQ(kind.gender, gender);
        EXPECT_EQ(kind.voicePrefix, prefixes[k]);
        ASSERT_EQ(kind.records.size(), 3u);
        for (int v = 0; v < 3; ++v) {
            const auto& r = *kind.records[static_cast<std::size_t>(v)];
            // The number restarts for the second gender: k = 4 and v = 2 give 4 % 3 + 1 = 2 and so
            // "Character_Side_Anim_Male_2".
            std::string expected = std::string("Character_") + titles[v] + "_Anim_" + (k < 3 ? "Female_" : "Male_") +
                                   std::to_string(k % 3 + 1);
            EXPECT_EQ(r.name, expected);
            EXPECT_EQ(r.viewState, views[v]);
            // Only the front view, v = 0, has scales of its own: 2 for the figure and 0.75 for its
            // texture. The back and side views keep 1 for both.
            EXPECT_EQ(r.scale, v == 0 ? 2 : 1) << r.name;
            EXPECT_EQ(r.textureScale, v == 0 ? 0.75 : 1) << r.name;
            // The record's name is an armature of its own skeleton, and its
            // picture is there.
            auto skeleton = rt::parseJson(r.skeletonData());
            bool found = false;
            for (const auto& a : skeleton["armatures"].asList()->items) found = found || a["name"].asText() == r.name;
            EXPECT_TRUE(found) << r.name;
            EXPECT_FALSE(r.textureData()->empty());
            EXPECT_FALSE(rt::parseJson(r.textureJSONData()).isMissing());
        }
    }
    // The scale can also be read from the class without a record, and must agree with the values
    // checked above.
    EXPECT_EQ(FemaleFront_1::scale, 2);
    EXPECT_EQ(MaleSide_3::scale, 1);
}
