/*
 * Draws small armatures through a stage and checks the result at three levels: the recorded draw
 * calls, the computed bounds and the pixels read back from an offscreen renderer. A skeleton, an
 * atlas and a two-coloured picture are built in memory and registered with a factory by the
 * fixture. Each test then asks the factory for a display, puts it on the scene and renders or
 * measures it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/skeleton/ArmatureDisplay.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"

using namespace rt;

namespace {

// An 8 x 4 picture: a red and a blue 4 x 4 region, drawn at 0.25 pixels per
// point, so each region is 16 x 16 points.
std::shared_ptr<Texture> picture() {
    PixelMap pm(8, 4, 0);
    pm.fillRect(0, 0, 4, 4, 0xFFFF0000);
    pm.fillRect(4, 0, 4, 4, 0xFF0000FF);
    return Texture::fromSource(TextureSource::fromPixels(std::move(pm), 0.25, true));
}

const char* kAtlas = R"({ "width": 8, "height": 4, "textureScale": 0.25, "regions": [
  { "name": "red", "x": 0, "y": 0, "width": 4, "height": 4 },
  { "name": "blue", "x": 4, "y": 0, "width": 4, "height": 4 } ] })";

// "Leaning": a red quad on a bone at (32, 32) whose y axis leans 45 degrees.
// "Pair": red at (20, 32), blue over it at (44, 32), blue in a sub-armature.
const char* kSkeleton = R"({ "armatures": [
  { "name": "Leaning", "bones": [ { "name": "b", "x": 32, "y": 32, "skew": 45 } ],
    "slots": [ { "name": "s", "bone": "b", "displays": [ { "region": "red" } ] } ] },
  { "name": "Pair", "bones": [ { "name": "root" }, { "name": "l", "parent": "root", "x": 20, "y": 32 },
                               { "name": "r", "parent": "root", "x": 44, "y": 32 } ],
    "slots": [ { "name": "left", "bone": "l", "displays": [ { "region": "red" } ] },
               { "name": "right", "bone": "r", "displays": [ { "armature": "Blue" } ] } ] },
  { "name": "Blue", "bones": [ { "name": "root" } ],
    "slots": [ { "name": "s", "bone": "root", "displays": [ { "region": "blue" } ] } ] } ] })";

// Compares the four channels one by one, alpha included, and accepts a difference of up to tol in
// each. The slack leaves room for filtering and blending in the renderer.
bool near(std::uint32_t argb, std::uint32_t want, int tol = 24) {
    for (int s = 0; s < 32; s += 8)
        if (std::abs(static_cast<int>((argb >> s) & 0xff) - static_cast<int>((want >> s) & 0xff)) > tol) return false;
    return true;
}

class ArmatureDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        // A texture scale of 0 leaves the atlas's own 0.25 in force. The expected bounds depend on
        // it: 4 pixels / 0.25 are 16 points.
        factory.addPack("Test", kSkeleton, kAtlas, 0, picture());
        stage = Stage::create(64, 64);
    }
    SkeletonFactory factory;
    std::shared_ptr<Stage> stage;
};

}  // namespace

TEST_F(ArmatureDrawing, OneBatchPerArmatureInSlotOrder) {
    auto pair = factory.buildArmatureDisplay("Pair");
    ASSERT_NE(pair, nullptr);
    stage->scene()->addChild(pair);
    RecordingRenderer rec(64, 64);
    stage->render(rec);
    const auto draws = rec.draws();
    ASSERT_EQ(draws.size(), 1u) << "the sub-armature joins its parent's batch";
    EXPECT_EQ(draws[0].kind, "triangles");
    EXPECT_EQ(draws[0].vertexCount, 8);
    // Red covers x 12 to 28 and blue 36 to 52, both y 24 to 40, so the box is 40 wide and 16 high.
    // The 8 vertices are the four corners of each quad.
    EXPECT_EQ(draws[0].bounds, (Rectangle{12, 24, 40, 16}));
    EXPECT_EQ(factory.buildArmatureDisplay("Nobody"), nullptr);
}

TEST_F(ArmatureDrawing, BoundsFollowTheFigureAndItsMirror) {
    auto pair = factory.buildArmatureDisplay("Pair");
    stage->scene()->addChild(pair);
    EXPECT_EQ(pair->getBounds(nullptr), (Rectangle{12, 24, 40, 16}));
    pair->setScaleX(-1);
    pair->setX(64);
    // Scaling by -1 and moving to 64 sends x to 64 - x, so 12 to 52 maps onto itself. That would
    // also pass if the mirror were ignored altogether, so the move to 100 follows: 100 - 52 gives
    // 48.
    EXPECT_EQ(pair->getBounds(nullptr), (Rectangle{12, 24, 40, 16})) << "mirrored about the middle of the picture";
    pair->setX(100);
    EXPECT_EQ(pair->getBounds(nullptr), (Rectangle{48, 24, 40, 16}));
}

TEST_F(ArmatureDrawing, SkewAndMirrorReachThePixels) {
    auto renderer = SdlRenderer::offscreen(64, 64);
    ASSERT_TRUE(renderer);
    auto leaning = factory.buildArmatureDisplay("Leaning");
    stage->scene()->addChild(leaning);
    stage->render(*renderer, 0xFF000000);
    auto pm = renderer->readPixels();
    ASSERT_TRUE(pm);
    EXPECT_TRUE(near(pm->getPixel32(32, 32), 0xFFFF0000));
    // Near its bottom edge (local y 7) the quad spans x 19..35 instead of 24..40.
    EXPECT_TRUE(near(pm->getPixel32(21, 36), 0xFFFF0000));
    // An upright quad would reach x 40 and cover this pixel. Leaning, it ends short of it and the
    // black clear colour shows.
    EXPECT_TRUE(near(pm->getPixel32(38, 36), 0xFF000000));
    // Taken off so that the next picture holds the pair alone.
    leaning->removeFromParent();

    auto pair = factory.buildArmatureDisplay("Pair");
    // A negative scale also reverses the winding of the triangles, so the pixel checks below would
    // notice if such triangles were dropped. Red moves from x 20 to 44 and blue from 44 to 20.
    pair->setScaleX(-1);
    pair->setX(64);
    stage->scene()->addChild(pair);
    stage->render(*renderer, 0xFF000000);
    pm = renderer->readPixels();
    ASSERT_TRUE(pm);
    EXPECT_TRUE(near(pm->getPixel32(20, 32), 0xFF0000FF)) << "blue, drawn on the right, mirrored to the left";
    EXPECT_TRUE(near(pm->getPixel32(44, 32), 0xFFFF0000));
}
