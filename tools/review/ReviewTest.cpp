// The shared review set-up: a session on the real content folder and the
// contact sheet.

#include <gtest/gtest.h>

#include <filesystem>

#include "review/Review.hpp"
#include "runtime/display/Shapes.hpp"

using namespace korvelo;

namespace {

std::filesystem::path scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / "korvelo_review_test";
    std::filesystem::create_directories(dir);
    return dir / name;
}

}  // namespace

TEST(ReviewSession, LoadsTheContentAndTheBootAtlasesAndDrawsFromThem) {
    review::Session s({.width = 320, .height = 180, .clearColor = 0xFF000000});
    ASSERT_EQ(s.content().scenes.size(), 16u);
    ASSERT_TRUE(s.sceneRecord("level7"));
    EXPECT_FALSE(s.sceneRecord("level8"));
    for (const auto& atlas : review::bootAtlases()) EXPECT_TRUE(s.assets().getTextureAtlas(atlas)) << atlas;

    // A texture of the store drawn on the stage shows up in the frame.
    auto floor = rt::make<rt::Image>(s.assets().getTexture("floorStore"));
    ASSERT_TRUE(floor->texture());
    floor->setScale(320 / floor->width());
    s.stage()->scene()->addChild(floor);
    rt::PixelMap px = s.frame();
    ASSERT_EQ(px.width(), 320);
    ASSERT_EQ(px.height(), 180);
    int lit = 0;
    for (int x = 0; x < 320; x += 8) lit += (px.getPixel32(x, static_cast<int>(floor->height() / 2)) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 30);

    // The manual clock moves by whole frames.
    const double before = rt::now();
    s.advance(3, 20);
    EXPECT_DOUBLE_EQ(rt::now() - before, 60);
}

TEST(ReviewSheet, LaysFramesOutInRowsWithRoomForCaptions) {
    review::Sheet sheet(2, 0.5);
    EXPECT_FALSE(sheet.save(scratch("empty.png").string()));
    const std::uint32_t colours[] = {0xFFCC3333, 0xFF33CC33, 0xFF3333CC};
    for (auto c : colours) sheet.add(rt::PixelMap(100, 60, c), "frame");
    ASSERT_TRUE(sheet.save(scratch("sheet.png").string(), "title"));
    auto px = rt::PixelMap::load(scratch("sheet.png").string());
    ASSERT_TRUE(px);
    // Two columns of 50 wide frames, two rows of 30 high ones, each with its
    // caption line, under a title.
    EXPECT_EQ(px->width(), 16 + 2 * (50 + 16));
    const int firstRow = 16 + 34, secondRow = firstRow + 30 + 22 + 16;
    EXPECT_EQ(px->height(), secondRow + 30 + 22 + 16);
    EXPECT_EQ(px->getPixel32(16 + 25, firstRow + 15), colours[0]);
    EXPECT_EQ(px->getPixel32(16 + 66 + 25, firstRow + 15), colours[1]);
    EXPECT_EQ(px->getPixel32(16 + 25, secondRow + 15), colours[2]);
    EXPECT_EQ(px->getPixel32(16 + 66 + 25, secondRow + 15), 0xFFEDEFF3u);

    // A new row starts on request, and not twice for an empty one.
    review::Sheet rows(4, 1);
    rows.add(rt::PixelMap(10, 10, colours[0]), "a");
    rows.newRow();
    rows.newRow();
    rows.add(rt::PixelMap(10, 10, colours[1]), "b");
    ASSERT_TRUE(rows.save(scratch("rows.png").string()));
    auto r = rt::PixelMap::load(scratch("rows.png").string());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width(), 16 + 10 + 16);
    EXPECT_EQ(r->height(), 16 + 2 * (10 + 22 + 16));
}

TEST(ReviewCompare, FramesMatchWithinAPixelOrCountWhatDiffers) {
    // A dark square on a light ground, moved by 0, 1 and 3 pixels.
    auto square = [](int offset, std::uint32_t ink) {
        rt::PixelMap p(40, 30, 0xFFF0F0F0);
        p.fillRect(10 + offset, 8, 12, 10, ink);
        return p;
    };
    const rt::PixelMap base = square(0, 0xFF203040);
    EXPECT_EQ(review::pixelsApart(base, base), 0u);
    EXPECT_EQ(review::pixelsApart(base, square(1, 0xFF203040)), 0u) << "one pixel beside counts as matching";
    EXPECT_EQ(review::pixelsApart(base, square(0, 0xFF283848)), 0u) << "within the tolerance";
    // Moved by 3: in each frame two columns of ink find only ground beside
    // them (10 rows), and two columns of ground only ink, but for the top
    // and bottom rows, which find ground above or below (8 rows).
    EXPECT_EQ(review::pixelsApart(base, square(3, 0xFF203040)), 2u * (2 * 10 + 2 * 8));
    EXPECT_EQ(review::pixelsApart(base, square(0, 0xFF2060A0)), 2u * 12 * 10) << "another colour";
    EXPECT_EQ(review::pixelsApart(base, rt::PixelMap(41, 30)), 41u * 30) << "another size";
}
