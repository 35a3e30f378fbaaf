#include <gtest/gtest.h>

#include <cmath>

#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"

using namespace rt;

namespace {

std::shared_ptr<ClipLibrary> pack() {
    static auto lib = ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");
    return lib;
}

TEST(ContentPack, KitSymbolsCarryTheirLabelsAndChildren) {
    auto btn = pack()->create("McBtnPill");
    std::vector<std::string> labels;
    for (const auto& l : btn->currentLabels()) labels.push_back(l.name);
    EXPECT_EQ(labels, (std::vector<std::string>{"up", "over", "down", "selected", "selected_over", "selected_down", "disabled"}));
    // The caption keeps what code writes into it through every state.
    auto caption = btn->childAs<TextField>("txtLabel");
    ASSERT_TRUE(caption);
    caption->setText("Devam Et");
    for (int f = 1; f <= btn->totalFrames(); ++f) {
        btn->gotoAndStop(f);
        EXPECT_EQ(btn->child("txtLabel"), caption) << f;
    }
    EXPECT_EQ(caption->text(), "Devam Et");

    auto slider = pack()->create("McSlider");
    for (const char* n : {"mcSliderTrack", "mcSliderKnob", "mcSliderFill"}) EXPECT_TRUE(slider->childAs<MovieClip>(n)) << n;
    EXPECT_LT(slider->getChildIndex(slider->child("mcSliderFill").get()), slider->getChildIndex(slider->child("mcSliderKnob").get()));
    EXPECT_TRUE(slider->childAs<MovieClip>("mcSliderKnob")->hasLabel("over"));
    EXPECT_EQ(slider->child("mcSliderTrack")->width(), 320);

    auto list = pack()->create("McScrollList");
    auto panel = list->childAs<MovieClip>("mcScrollPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->numChildren(), 1);  // its background, child 0
    auto bar = list->childAs<MovieClip>("mcVScroller");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->childAs<MovieClip>("mcScrollTrack"));
    auto knob = bar->childAs<MovieClip>("mcKnob");
    ASSERT_TRUE(knob);
    EXPECT_FALSE(knob->isPlaying());
    EXPECT_EQ(knob->frameOf("over"), 2);
    EXPECT_TRUE(pack()->create("McListRow")->childAs<TextField>("txtTitle"));
}

TEST(ContentPack, ButtonStatesRenderDistinctly) {
    auto stage = Stage::create(200, 60);
    auto btn = pack()->create("McBtnPill");
    btn->setPosition(10, 4);
    stage->overlay()->addChild(btn);
    auto r = SdlRenderer::offscreen(200, 60);
    ASSERT_TRUE(r);
    auto probe = [&](int frame, int x, int y) {
        btn->gotoAndStop(frame);
        stage->render(*r, 0xFFFFFFFF);
        return r->readPixels()->getPixel32(x, y) & 0xFFFFFF;
    };
    // A body pixel left of the caption, and the same pixel 2 px lower for "down".
    EXPECT_EQ(probe(1, 10 + 20, 4 + 30), 0xFF6F59u);
    EXPECT_EQ(probe(2, 10 + 20, 4 + 30), 0xFF8A78u);
    EXPECT_EQ(probe(3, 10 + 20, 4 + 30), 0xE85E4Au);
    EXPECT_EQ(probe(4, 10 + 20, 4 + 30), 0x1F7A8Cu);
    std::uint32_t disabled = probe(7, 10 + 20, 4 + 30);
    EXPECT_NE(disabled, 0xA3A9B7u);  // half transparent over the white page
    EXPECT_GT(disabled & 0xFF, 0xC0u);
    // "down" sits 2 px lower: its bottom edge row is body colour where "up" shows the shadow.
    std::uint32_t upEdge = probe(1, 10 + 90, 4 + 49), downEdge = probe(3, 10 + 90, 4 + 49);
    EXPECT_NE(upEdge, downEdge);
    // The caption is drawn in white over the body.
    btn->gotoAndStop(1);
    stage->render(*r, 0xFFFFFFFF);
    auto px = r->readPixels();
    int white = 0;
    for (int y = 4 + 12; y < 4 + 36; ++y)
        for (int x = 10 + 60; x < 10 + 120; ++x) white += (px->getPixel32(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(white, 60);
}

// Cards and pills stand on the page with a soft shadow: graded below their
// lower edge, gone a blur's width further; a disabled pill casts none.
TEST(ContentPack, CardsAndPillsCastSoftShadows) {
    auto stage = Stage::create(700, 460);
    auto pill = pack()->create("McBtnPill");
    pill->setPosition(20, 20);
    auto off = pack()->create("McBtnPill");
    off->gotoAndStop("disabled");
    off->setPosition(20, 120);
    auto card = pack()->create("McScrollList");
    card->setPosition(220, 20);
    for (const auto& c : {pill, off, card}) stage->overlay()->addChild(c);
    auto r = SdlRenderer::offscreen(700, 460);
    ASSERT_TRUE(r);
    stage->render(*r, 0xFFFFFFFF);
    auto px = *r->readPixels();
    auto darkness = [&](int x, int y) { return 255 - int((px.getPixel32(x, y) >> 8) & 0xff); };
    struct Edge {
        const char* what;
        int x, bottom;  // a column through the middle, and the shape's lower edge on the page
    };
    for (const Edge& e : {Edge{"pill", 110, 20 + 49}, Edge{"card", 450, 20 + 380}}) {
        std::vector<int> below;
        for (int dy = 1; dy <= 8; ++dy) below.push_back(darkness(e.x, e.bottom + dy));
        EXPECT_GT(below[0], 10) << e.what;
        EXPECT_GT(below[0], below[7]) << e.what;
        int steps = 0;
        for (std::size_t i = 1; i < below.size(); ++i) {
            EXPECT_LE(below[i], below[i - 1]) << e.what;
            steps += below[i] < below[i - 1];
        }
        EXPECT_GE(steps, 4) << e.what;  // a gradient, not a hard offset copy
        EXPECT_LE(darkness(e.x, e.bottom + 30), 1) << e.what;
    }
    EXPECT_EQ(darkness(110, 120 + 52), 0);
}

}  // namespace
