// The scene backdrop: its two faces, the half turns between them, the
// pictures it releases, and how it covers a window the root does not fill.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "scene/controllers/RegistryFixture.hpp"

namespace korvelo::scene::testing {
namespace {

using Backdrop = RegistryTest;

// Checks the backdrop as a canvas with two faces, one upright and one upside down below it, where
// half a turn brings the other face into view. Each nextBackground call puts its picture on the
// face that is out of sight and returns the timeline of the turn, and the state flips between 0
// and 1. Time moves only through run(), so the tests can look at a turn before, during and after
// its 1.35 s. Faces are measured both in the backdrop's own space and on the stage, and the last
// tests change the store's scale factor and the window size.
void expectRect(const rt::Rectangle& r, double x, double y, double w, double h, const char* what) {
    EXPECT_NEAR(r.x, x, 1e-6) << what;
    EXPECT_NEAR(r.y, y, 1e-6) << what;
    EXPECT_NEAR(r.width, w, 1e-6) << what;
    EXPECT_NEAR(r.height, h, 1e-6) << what;
}

/// The angle folded into [0, 2π).
double turned(double radians) {
    // The inner fmod keeps the sign of its input, so a full turn is added before folding again:
    // -π/2 becomes 3π/2, and 5π/2 becomes π/2.
    const double full = 2 * std::numbers::pi;
    return std::fmod(std::fmod(radians, full) + full, full);
}

TEST_F(Backdrop, ItsFacesFillTheGridsMaximumSizeAboveAndUpsideDownBelowTheSeam) {
    auto backdrop = SceneController::background();
    ASSERT_TRUE(backdrop->stage());
    EXPECT_EQ(backdrop->topFace()->texture(), store->getTexture("background0"));
    EXPECT_EQ(backdrop->bottomFace()->texture(), store->getTexture("background1"));
    expectRect(backdrop->topFace()->getBounds(backdrop.get()), 0, 0, 1110, 650, "top");
    expectRect(backdrop->bottomFace()->getBounds(backdrop.get()), 0, 650, 1110, 650, "bottom");
    // Negative on both axes equals a half turn, so this face reads upright once the canvas has
    // turned by π. The factor 2 brings a picture 555 units wide to 1110.
    EXPECT_DOUBLE_EQ(backdrop->bottomFace()->scaleX(), -2);
    EXPECT_DOUBLE_EQ(backdrop->bottomFace()->scaleY(), -2);
    // The root at the design size: the top face fills the frame from y -100.
    expectRect(backdrop->topFace()->getBounds(stage.get()), 0, -100, 1110, 650, "on the stage");
    EXPECT_EQ(backdrop->state(), 0);
}

TEST_F(Backdrop, TwoTurnsEndAtAFullTurnWithTheSecondPictureOnTheTopFace) {
    auto backdrop = SceneController::background();
    auto first = backdrop->nextBackground("background2");
    EXPECT_EQ(backdrop->bottomFace()->texture(), store->getTexture("background2"));
    EXPECT_DOUBLE_EQ(first->duration(), 1.35);
    EXPECT_EQ(backdrop->state(), 1);
    // A little more than the turn's 1.35 s, so it has surely ended.
    run(1.4);
    EXPECT_NEAR(turned(backdrop->canvas()->rotation()), std::numbers::pi, 1e-9);
    expectRect(backdrop->bottomFace()->getBounds(stage.get()), 0, -100, 1110, 650, "the bottom face shows");

    backdrop->nextBackground("background3");
    // The turn before left the bottom face in view, so this picture goes to the top face while the
    // bottom one keeps background2.
    EXPECT_EQ(backdrop->topFace()->texture(), store->getTexture("background3"));
    EXPECT_EQ(backdrop->bottomFace()->texture(), store->getTexture("background2"));
    run(0.5);
    // With half a turn taken off, the remainder is how far the second turn has gone on past π.
    EXPECT_GT(turned(backdrop->canvas()->rotation() - std::numbers::pi), 0.1) << "turning on";
    run(1);
    // A full turn may end a rounding error below 2π, which would fold to about 6.283 instead of 0.
    // Adding 1e-3 first moves the value away from that edge.
    EXPECT_NEAR(turned(backdrop->canvas()->rotation() + 1e-3), 1e-3, 1e-9) << "a full turn";
    expectRect(backdrop->topFace()->getBounds(stage.get()), 0, -100, 1110, 650, "the top face shows");
    EXPECT_EQ(backdrop->state(), 0);
}

TEST_F(Backdrop, ATurnStartedDuringAnotherStopsItAndStartsFromItsFace) {
    auto backdrop = SceneController::background();
    auto first = backdrop->nextBackground("background1");
    run(0.3);
    auto second = backdrop->nextBackground("background2");
    EXPECT_TRUE(first->killed());
    // Checked before time moves again: the second call itself sets the canvas to the first turn's
    // end angle.
    EXPECT_NEAR(turned(backdrop->canvas()->rotation()), std::numbers::pi, 1e-9) << "set to half a turn";
    run(1.4);
    EXPECT_NEAR(turned(backdrop->canvas()->rotation() + 1e-3), 1e-3, 1e-9);
}

TEST_F(Backdrop, APictureGivenIsSizedAsItIsAndReleasedWhenItsFaceTakesAnother) {
    auto backdrop = SceneController::background();
    backdrop->nextBackground(rt::PixelMap(300, 200, 0xFF00FF00));
    auto made = backdrop->bottomFace()->texture();
    ASSERT_TRUE(made);
    // The picture is stretched on each axis by itself to fill the face: 1110 / 300 = 3.7 across
    // and 650 / 200 = 3.25 down.
    EXPECT_DOUBLE_EQ(backdrop->bottomFace()->scaleX(), -1110.0 / 300);
    EXPECT_DOUBLE_EQ(backdrop->bottomFace()->scaleY(), -650.0 / 200);
    run(1.4);
    backdrop->nextBackground("background2");
    run(1.4);
    // background2 went to the top face, so the bottom face still holds the given picture, though
    // it is out of view.
    EXPECT_FALSE(made->source()->disposed()) << "its face keeps it";
    backdrop->nextBackground("background3");
    // Released as soon as the bottom face takes background3, without waiting for the turn to end.
    EXPECT_TRUE(made->source()->disposed());
    // A store texture is the store's: taken off a face, it lives on.
    backdrop->nextBackground("background0");
    EXPECT_FALSE(store->getTexture("background2")->source()->disposed());
}

TEST_F(Backdrop, TheStoresScaleFactorSizesItsTextures) {
    // The controller is dropped first, so that the backdrop is made anew with the scale factor and
    // the texture set below.
    SceneController::resetInstance();
    store->setScaleFactor(2);
    // 1110 by 650 pixels at 2 pixels a unit count as 555 by 325 units, so a face scale of 2 fills
    // 1110 by 650.
    store->addTexture("background0", rt::Texture::fromSource(rt::TextureSource::fromPixels(
                                         rt::PixelMap(1110, 650, 0xFF404040), 2)));
    SceneController::setDisplayRoot(stage->scene());
    auto backdrop = SceneController::background();
    EXPECT_DOUBLE_EQ(backdrop->topFace()->scaleX(), 2);
    expectRect(backdrop->topFace()->getBounds(backdrop.get()), 0, 0, 1110, 650, "top");
}

TEST_F(Backdrop, ItCoversAWindowTheRootLeavesBareAndRestsAgainAtTheDesignSize) {
    auto root = stage->scene();
    // The shell letterboxes the root on every resize.
    stage->addEventListener("resize", [&](rt::Event&) {
        const auto fit = rt::letterbox(stage->stageWidth(), stage->stageHeight());
        root->setScale(fit.scale);
        root->setPosition(fit.offsetX, fit.offsetY);
    });
    auto backdrop = SceneController::background();
    struct Window {
        int width, height;
    };
    // The first two windows are wider in shape than 960 by 540 and leave bare sides, the third is
    // taller and leaves bare bands. The design size has to stay last, because the resting values
    // are checked after the loop.
    for (const Window w : {Window{1920, 800}, Window{2560, 1080}, Window{800, 1200}, Window{960, 540}}) {
        stage->setSize(w.width, w.height);
        const rt::Rectangle covered = backdrop->getBounds(stage.get());
        EXPECT_LE(covered.x, 0) << w.width << "x" << w.height;
        EXPECT_LE(covered.y, 0) << w.width << "x" << w.height;
        EXPECT_GE(covered.right(), w.width) << w.width << "x" << w.height;
        EXPECT_GE(covered.bottom(), w.height) << w.width << "x" << w.height;
        // A touch in a bare corner of the window lands on the backdrop.
        auto hit = stage->hitTestStage(1, w.height - 1);
        bool onBackdrop = false;
        // The hit may be a child of the backdrop, so its parents are searched too. No hit at all
        // leaves the flag false.
        for (auto* o = hit.get(); o; o = o->parent().get()) onBackdrop = onBackdrop || o == backdrop.get();
        EXPECT_TRUE(onBackdrop) << w.width << "x" << w.height;
    }
    EXPECT_DOUBLE_EQ(backdrop->scaleX(), 1);
    EXPECT_DOUBLE_EQ(backdrop->x(), 0);
    EXPECT_DOUBLE_EQ(backdrop->y(), -100);
}

}  // namespace
}  // namespace korvelo::scene::testing
