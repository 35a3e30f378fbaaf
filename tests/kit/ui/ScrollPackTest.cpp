// The scroll list of the game's own pack: a panel and its bar over the
// pack's list card, driven through the stage and drawn offscreen.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "kit/ui/controlers/ScrollableControl.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/tween/Tween.hpp"

using namespace korvelo;

TEST(ScrollPack, ListCardScrollsItsRowsInsideTheViewport) {
    rt::FrameLoop::instance().reset();
    rt::ManualTime time;
    auto lib = rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");
    auto stage = rt::Stage::create(640, 480);
    rt::ScopedHook frames(rt::FramePhase::EnterFrame, [&](double, double) { stage->enterFrame(); });
    rt::FrameLoop::instance().step();
    auto card = lib->create("McScrollList");
    card->setPosition(90, 40);
    stage->overlay()->addChild(card);

    auto bar = VScrollerControl::create(card->child("mcVScroller"));
    bar->setSnapInterval(50);
    auto panel = ScrollableControl::create(card->child("mcScrollPanel"), bar);
    panel->setVgap(-6);
    const char* days[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar", "Bayram"};
    for (const char* d : days) {
        auto r = lib->create("McListRow");
        if (auto t = std::dynamic_pointer_cast<rt::TextField>(r->child("txtTitle"))) t->setText(d);
        panel->addItem(r);
    }
    // The bar stands about 5 below the viewport's top: its track is shorter by that at both ends.
    auto mask = panel->containerMask();
    double barTop = bar->getBounds(mask.get()).y;
    EXPECT_NEAR(barTop, 5, 1);
    EXPECT_DOUBLE_EQ(bar->scrollTrack()->height(), mask->height() - 2 * barTop);
    EXPECT_TRUE(bar->skinClip()->visible());
    double range = bar->trackRect()->height;
    double overflow = panel->container()->height() - mask->height();
    ASSERT_GT(overflow, 0);

    // Drag the knob a third of the way down; it snaps to whole 50-pixel steps of the list.
    auto knob = bar->knob();
    rt::Point grab = knob->localToGlobal({7, 20});
    stage->pointerMove(0, grab.x, grab.y);
    stage->pointerDown(0, grab.x, grab.y);
    stage->pointerMove(0, grab.x, grab.y + range / 3);
    for (int i = 0; i < 40; ++i) {
        time.clock().advance(10);
        rt::FrameLoop::instance().step();
    }
    stage->pointerUp(0, grab.x, grab.y + range / 3);
    for (int i = 0; i < 30; ++i) {  // the content trails the dragged knob, then settles
        time.clock().advance(10);
        rt::FrameLoop::instance().step();
    }
    double step = 50 / overflow * range;
    EXPECT_NEAR(knob->y() / step, std::floor(knob->y() / step + 0.5), 1e-9);
    EXPECT_GT(knob->y(), 0);
    EXPECT_NEAR(panel->container()->y(), bar->targetY() - knob->y() / range * overflow, 1e-9);

    SDL_InitSubSystem(SDL_INIT_EVENTS);
    auto r = rt::SdlRenderer::offscreen(640, 480);
    ASSERT_TRUE(r);
    stage->render(*r, 0xFFF7F1E8);
    auto pm = r->readPixels();
    ASSERT_TRUE(pm);
    if (const char* out = std::getenv("KORVELO_SNAPSHOT_DIR")) pm->savePng(std::string(out) + "/kit-scroll-list.png");
    // Rows scrolled above the viewport are cut at its top edge: the title bar stays teal.
    auto teal = pm->getPixel32(90 + 230, 40 + 40);
    EXPECT_LT((teal >> 16) & 0xff, 0x60) << std::hex << teal;
    // Inside the viewport a white row card shows.
    auto inside = pm->getPixel32(90 + 16 + 200, 40 + 66 + 150);
    EXPECT_GT((inside >> 16) & 0xff, 0xE0) << std::hex << inside;

    panel->dispose();
    rt::Tween::killAll();
    rt::FrameLoop::instance().reset();
}
