/*
 * Checks which points of an image take a touch when its picture has transparent pixels. A helper
 * fills a store with a small atlas and, on request, the atlas pixels; an image made from one of
 * its regions then has an alpha map, and hits() queries its hit test at a local point. Without a
 * map, or when the query is not for touch, the image's rectangle decides. The tests go through
 * plain, rotated and scaled regions, then rebinding, disposal and an object lying behind the
 * image.
 */
#include <gtest/gtest.h>

#include "media/AlphaImage.hpp"
#include "runtime/display/Stage.hpp"

using namespace korvelo;

namespace {

constexpr std::uint32_t O = 0xFF2B2D42;  // opaque
constexpr std::uint32_t T = 0x00000000;  // transparent
// The faintest pixel that is not fully transparent. It must still take a touch, which puts the
// limit between alpha 0 and 1.
constexpr std::uint32_t F = 0x01FFFFFF;  // alpha 1

// A 6×4 atlas picture:
//   "plain" at (0, 0), 2×2:      O T / F O
//   "rot" at (2, 0), 2 wide × 3 high, stored rotated: the 3×2 picture
//         O O T / O F O  (its top-left pixel at the region's top-right)
rt::PixelMap atlasPixels() {
    // Pixels outside the two regions stay opaque grey, so a map read from the wrong place is
    // likely to show opaque where T is expected.
    rt::PixelMap pm(6, 4, 0xFF808080);
    const std::uint32_t plain[2][2] = {{O, T}, {F, O}};
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 2; ++u) pm.setPixel32(u, v, plain[v][u]);
    const std::uint32_t rot[2][3] = {{O, O, T}, {O, F, O}};
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 3; ++u) pm.setPixel32(2 + (2 - 1 - v), u, rot[v][u]);
    return pm;
}

const char* kAtlasXml = R"(<TextureAtlas imagePath="fixtures.png" cache="true">
  <SubTexture name="plain" x="0" y="0" width="2" height="2"/>
  <SubTexture name="rot" x="2" y="0" width="2" height="3" rotated="true"/>
</TextureAtlas>)";

// A store holding the atlas "fixtures", with or without its cached pixels.
std::shared_ptr<AssetManager> storeWithAtlas(bool cached) {
    auto store = std::make_shared<AssetManager>();
    auto picture = rt::Texture::fromSource(rt::TextureSource::fromPixels(atlasPixels(), 1, true));
    store->addTexture("fixtures", picture);
    store->addTextureAtlas("fixtures", std::make_shared<rt::TextureAtlas>(picture, kAtlasXml));
    // The pixels go in under the atlas's own name, which ties the two together. Leaving them out
    // gives the case where no alpha map can be built.
    if (cached) store->addBitmapData("fixtures", std::make_shared<rt::PixelMap>(atlasPixels()));
    return store;
}

bool hits(AlphaImage& image, double x, double y, bool forTouch = true) {
    return image.hitTest(rt::Point{x, y}, forTouch) != nullptr;
}

}  // namespace

TEST(AlphaImage, TouchesOnTransparentPixelsPassThrough) {
    auto store = storeWithAtlas(true);
    auto image = rt::make<AlphaImage>("plain", *store);
    ASSERT_TRUE(image->alphaMap());
    struct Case {
        double x, y;
        bool hit;
    };
    // One pixel is one unit here: (0.9, 1.99) falls in pixel (0, 1), the one with alpha 1, and
    // (1.5, 0.2) in the transparent (1, 0). The last two points lie outside the 2 by 2 bounds.
    for (const Case& c : {Case{0.5, 0.5, true}, Case{1.5, 0.2, false}, Case{0.9, 1.99, true}, Case{1.5, 1.5, true},
                          Case{2.5, 0.5, false}, Case{-0.5, 0.5, false}})
        EXPECT_EQ(hits(*image, c.x, c.y), c.hit) << c.x << "," << c.y;
    // Not for touch, the rectangle decides.
    EXPECT_TRUE(hits(*image, 1.5, 0.2, false));
    EXPECT_FALSE(hits(*image, 2.5, 0.5, false));
}

TEST(AlphaImage, RotatedRegionsAreTurnedBackIntoThePictureOrientation) {
    auto store = storeWithAtlas(true);
    auto image = rt::make<AlphaImage>("rot", *store);
    const rt::PixelMap* map = image->alphaMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->width(), 3);  // the region's height
    EXPECT_EQ(map->height(), 2);  // the region's width
    // The region's top-right pixel is the map's top-left one.
    EXPECT_EQ(map->getPixel32(0, 0), atlasPixels().getPixel32(3, 0));
    // Every map pixel agrees with what the texture draws there.
    auto texture = store->getTexture("rot");
    // Adding 0.5 samples the texture at pixel centres, away from edges where a neighbour could be
    // picked.
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 3; ++u)
            EXPECT_EQ(int(map->getPixel32(u, v) >> 24), texture->alphaAt(u + 0.5, v + 0.5)) << u << "," << v;
    EXPECT_FALSE(hits(*image, 2.5, 0.5));
    EXPECT_TRUE(hits(*image, 1.5, 1.5));  // alpha 1
    EXPECT_TRUE(hits(*image, 2.5, 1.5));
}

TEST(AlphaImage, InvisibleOrUntouchableImagesTakeNoTouch) {
    auto store = storeWithAtlas(true);
    auto image = rt::make<AlphaImage>("plain", *store);
    // The point (0.5, 0.5) is opaque, so a miss comes from the flag. Visibility is restored before
    // touch is turned off, so each flag is tested alone.
    image->setVisible(false);
    EXPECT_FALSE(hits(*image, 0.5, 0.5));
    image->setVisible(true);
    image->setTouchable(false);
    EXPECT_FALSE(hits(*image, 0.5, 0.5));
}

TEST(AlphaImage, WithoutCachedPixelsOrForAWholeTextureTheRectangleDecides) {
    auto uncached = storeWithAtlas(false);
    auto a = rt::make<AlphaImage>("plain", *uncached);
    EXPECT_FALSE(a->alphaMap());
    EXPECT_TRUE(hits(*a, 1.5, 0.2));

    auto store = storeWithAtlas(true);
    // The name now stands for both a whole texture and an atlas region, and the missing map shows
    // that the whole texture is used. Its pixels are all transparent, so the hit can come only
    // from the rectangle.
    store->addTexture("plain", rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(2, 2, T))));
    auto b = rt::make<AlphaImage>("plain", *store);
    EXPECT_FALSE(b->alphaMap());
    EXPECT_TRUE(hits(*b, 1.5, 0.2));
}

TEST(AlphaImage, ScaledAtlasesGiveAMapAtPointSize) {
    auto store = std::make_shared<AssetManager>();
    rt::PixelMap pm(4, 4, 0xFF000000);
    pm.fillRect(2, 0, 2, 2, T);  // the top-right point is transparent
    // At scale 2 the 4 by 4 pixels make 2 by 2 points, and the region is given in points. The
    // cleared block of four pixels is therefore the single point (1, 0), and the map is 2 wide,
    // not 4.
    auto picture = rt::Texture::fromSource(rt::TextureSource::fromPixels(pm, 2));
    store->addTexture("hd", picture);
    store->addTextureAtlas("hd", std::make_shared<rt::TextureAtlas>(
                                     picture, R"(<TextureAtlas imagePath="hd.png"><SubTexture name="s" x="0" y="0" width="2" height="2"/></TextureAtlas>)"));
    store->addBitmapData("hd", std::make_shared<rt::PixelMap>(pm));
    auto image = rt::make<AlphaImage>("s", *store);
    ASSERT_TRUE(image->alphaMap());
    EXPECT_EQ(image->alphaMap()->width(), 2);
    EXPECT_FALSE(hits(*image, 1.5, 0.5));
    EXPECT_TRUE(hits(*image, 0.5, 1.5));
}

TEST(AlphaImage, RebindingAndDisposalLeaveTheStoresPixelsAlone) {
    auto store = storeWithAtlas(true);
    auto image = rt::make<AlphaImage>("plain", *store);
    image->setTexture("rot", *store);
    EXPECT_EQ(image->textureName(), "rot");
    EXPECT_EQ(image->atlasName(), "fixtures");
    // Width 3 belongs to the turned "rot" picture, so the map changed along with the texture.
    EXPECT_EQ(image->alphaMap()->width(), 3);

    image->dispose();
    // Disposal drops the image's map but not the store's pixels, from which another image can
    // still get a working map.
    EXPECT_FALSE(image->alphaMap());
    ASSERT_TRUE(store->getBitmapData("fixtures"));
    EXPECT_EQ(store->getBitmapData("fixtures")->width(), 6);
    auto other = rt::make<AlphaImage>("plain", *store);
    EXPECT_FALSE(hits(*other, 1.5, 0.2));
}

TEST(AlphaImage, ThePointerPassesThroughToWhatLiesBehind) {
    auto stage = rt::Stage::create(100, 100);
    auto back = rt::make<rt::Quad>(100, 100);
    back->name = "back";
    stage->scene()->addChild(back);
    auto store = storeWithAtlas(true);
    auto image = rt::make<AlphaImage>("plain", *store);
    image->name = "image";
    // At this scale stage point (5, 5) is local (0.5, 0.5), an opaque pixel, and (15, 5) is (1.5,
    // 0.5), the transparent one, so the search goes on to the quad behind.
    image->setScale(10);
    stage->scene()->addChild(image);
    EXPECT_EQ(stage->hitTestStage(5, 5)->name, "image");
    EXPECT_EQ(stage->hitTestStage(15, 5)->name, "back");
}
