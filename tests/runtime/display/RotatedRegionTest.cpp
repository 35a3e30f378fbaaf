// Regions stored rotated in an atlas: every reader of the region (alpha
// lookups, whole-image drawing, drawing a part of the picture) must agree on
// the orientation, or pictures come out turned and touches miss their shape.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/Texture.hpp"

using namespace rt;

namespace {

// A 3×2 picture with six distinct pixels; (2, 1) is transparent.
constexpr std::uint32_t kPicture[2][3] = {
    {0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
    {0xFFFFFF00, 0xFF00FFFF, 0x00000000},
};

// The picture stored turned clockwise at (1, 1) of a 4×5 atlas: the region is
// 2 wide (the picture's height) and 3 high, the picture's top-left pixel at
// the region's top-right.
std::shared_ptr<TextureAtlas> rotatedAtlas() {
    PixelMap pm(4, 5, 0xFF808080);
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 3; ++u) pm.setPixel32(1 + (2 - 1 - v), 1 + u, kPicture[v][u]);
    auto tex = Texture::fromSource(TextureSource::fromPixels(std::move(pm), 1, true));
    return std::make_shared<TextureAtlas>(
        tex, R"(<TextureAtlas imagePath="r.png"><SubTexture name="pic" x="1" y="1" width="2" height="3" rotated="true"/></TextureAtlas>)");
}

// Channel by channel within a tolerance: smoothing blends neighbours a
// little when a picture is magnified.
bool near(std::uint32_t argb, std::uint32_t want, int tol = 8) {
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int((argb >> s) & 0xff) - int((want >> s) & 0xff)) > tol) return false;
    return true;
}

}  // namespace

TEST(RotatedRegion, AlphaLookupFollowsThePictureOrientation) {
    auto atlas = rotatedAtlas();
    auto pic = atlas->getTexture("pic");
    ASSERT_TRUE(pic);
    EXPECT_DOUBLE_EQ(pic->width(), 3);
    EXPECT_DOUBLE_EQ(pic->height(), 2);
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 3; ++u)
            EXPECT_EQ(pic->alphaAt(u + 0.5, v + 0.5), int(kPicture[v][u] >> 24)) << u << "," << v;
}

TEST(RotatedRegion, DrawsUprightWholeAndInPart) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    auto renderer = SdlRenderer::offscreen(64, 32);
    ASSERT_TRUE(renderer);
    auto atlas = rotatedAtlas();
    auto pic = atlas->getTexture("pic");

    auto stage = Stage::create(64, 32);
    auto whole = make<Image>(pic);
    whole->setScale(8);  // 24×16 at (0, 0)
    stage->scene()->addChild(whole);
    // Only the right column of the picture, through a bitmap fill cut to it.
    auto part = make<Shape>();
    part->setX(32);
    part->graphics().beginBitmapFill(pic, Matrix{8, 0, 0, 8, 0, 0});
    part->graphics().drawRect(16, 0, 8, 16);
    stage->scene()->addChild(part);

    stage->render(*renderer, 0xFF000000);
    auto frame = renderer->readPixels();
    ASSERT_TRUE(frame);
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 3; ++u) {
            std::uint32_t want = kPicture[v][u] >> 24 ? kPicture[v][u] : 0xFF000000;
            EXPECT_TRUE(near(frame->getPixel32(u * 8 + 4, v * 8 + 4), want, 48)) << "whole " << u << "," << v;
        }
    EXPECT_TRUE(near(frame->getPixel32(32 + 2 * 8 + 4, 4), kPicture[0][2], 48)) << "part, top";
    EXPECT_TRUE(near(frame->getPixel32(32 + 2 * 8 + 4, 12), 0xFF000000u, 48)) << "part, transparent bottom";
    EXPECT_TRUE(near(frame->getPixel32(32 + 1 * 8 + 4, 4), 0xFF000000u)) << "outside the part";
}
