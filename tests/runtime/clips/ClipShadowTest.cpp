// Soft drop shadows of pack shapes: the attributes, their errors, and what
// they draw.

#include <gtest/gtest.h>

#include <SDL.h>

#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"

using namespace rt;

namespace {

// Both keys of Card describe the same rectangle and differ only in shadowY, 6 against 2, so a
// change between frames can come only from the shadow. Flat has no shadow attributes, and Arrow
// sets a zero shadow with just a sideways offset.
const char* kPack = R"(<clips>
  <symbol name="Card" frames="2">
    <layer>
      <key frame="1"><rect name="bg" width="100" height="40" radius="8" color="#FFFFFF" shadow="8" shadowY="6" shadowColor="#102030" shadowAlpha="0.6"/></key>
      <key frame="2"><rect name="bg" width="100" height="40" radius="8" color="#FFFFFF" shadow="8" shadowY="2" shadowColor="#102030" shadowAlpha="0.6"/></key>
    </layer>
  </symbol>
  <symbol name="Flat">
    <layer><key frame="1"><rect width="100" height="40" radius="8" color="#FFFFFF"/></key></layer>
  </symbol>
  <symbol name="Arrow">
    <layer><key frame="1"><poly points="0,0 40,20 0,40" color="#FF6F59" shadow="0" shadowX="5"/></key></layer>
  </symbol>
</clips>)";

std::shared_ptr<ClipLibrary> pack() {
    // The pack is parsed on the first call, and both tests then share that one library.
    static auto lib = ClipLibrary::parse(kPack, "shadows.xml");
    return lib;
}

}  // namespace

TEST(ClipShadow, AttributesDefaultsAndErrors) {
    const auto& card = pack()->symbol("Card")->layers[0].keys[0].items[0];
    // An assert rather than an expect, because the next line dereferences the optional shadow.
    ASSERT_TRUE(card.shadow);
    EXPECT_EQ(*card.shadow, (DropShadow{8, 0, 6, 0x102030, 0.6}));
    EXPECT_FALSE(pack()->symbol("Flat")->layers[0].keys[0].items[0].shadow);
    const auto& arrow = pack()->symbol("Arrow")->layers[0].keys[0].items[0];
    ASSERT_TRUE(arrow.shadow);
    // A shadow of 0 still counts as present. Attributes left out take defaults: shadowY 0, colour
    // 0x2B2D42 and alpha 0.3.
    EXPECT_EQ(*arrow.shadow, (DropShadow{0, 5, 0, 0x2B2D42, 0.3}));

    struct Case {
        const char* attributes;
        const char* message;
    };
    const Case cases[] = {
        {R"(shadowY="4")", "shadowY needs shadow"},
        {R"(shadow="-2")", "shadow must be from 0 to 256"},
        {R"(shadow="soft")", "shadow=\"soft\" is not a number"},
        {R"(shadow="4" shadowColor="grey")", "shadowColor=\"grey\" is not a colour"},
        {R"(shadow="4" shadowX="5000")", "within 1024"},
        {R"(shadow="4" shadowBlur="2")", "unknown attribute shadowBlur"},
    };
    for (const auto& c : cases) {
        std::string xml = std::string("<clips>\n<symbol name=\"A\">\n<layer><key>\n<ellipse width=\"10\" height=\"10\" color=\"#FFFFFF\" ") +
                          c.attributes + "/></key></layer></symbol></clips>";
        try {
            ClipLibrary::parse(xml, "broken.xml");
            // This failure is not fatal, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.attributes;
        } catch (const ClipError& e) {
            EXPECT_EQ(e.line(), 4) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ClipShadow, DrawsASoftShadowOutsideTheBoundsAndChangesWithTheKey) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    auto stage = Stage::create(240, 100);
    auto card = pack()->create("Card");
    // Holds the two-frame clip on its first key, whose shadow the first picture measures.
    card->stop();
    card->setPosition(10, 20);
    auto flat = pack()->create("Flat");
    flat->setPosition(130, 20);
    stage->overlay()->addChild(card);
    stage->overlay()->addChild(flat);
    // The shadow neither grows the clip nor takes hits.
    EXPECT_EQ(card->getBounds(card.get()), (Rectangle{0, 0, 100, 40}));
    EXPECT_EQ(stage->hitTest({60, 55}), card);
    // The card ends at y = 20 + 40 = 60, so y = 63 lies in the drawn shadow but outside the shape.
    EXPECT_NE(stage->hitTest({60, 63}), card);

    auto r = SdlRenderer::offscreen(240, 100);
    auto frame = [&] {
        stage->render(*r, 0xFFFFFFFF);
        return *r->readPixels();
    };
    // Reads bits 8 to 15, the green channel: white gives 0. The shadow's green is 0x20, so at
    // alpha 0.6 darkness peaks near (255 - 32) * 0.6, about 134.
    auto darkness = [](std::uint32_t px) { return 255 - int((px >> 8) & 0xff); };
    auto pm = frame();
    // Under the card's middle: dark just below its edge, fading further down.
    EXPECT_GT(darkness(pm.getPixel32(60, 62)), 60);
    EXPECT_GT(darkness(pm.getPixel32(60, 62)), darkness(pm.getPixel32(60, 66)));
    EXPECT_GT(darkness(pm.getPixel32(60, 66)), darkness(pm.getPixel32(60, 70)));
    // The shadow's own lower edge is at 20 + 40 + 6 = 66, so y = 75 is 9 pixels past it, just
    // beyond the softness of 8.
    EXPECT_LT(darkness(pm.getPixel32(60, 75)), 3);
    EXPECT_EQ(darkness(pm.getPixel32(60, 40)), 0);  // the card itself is white
    EXPECT_EQ(darkness(pm.getPixel32(180, 62)), 0);  // the flat card casts none

    // The next key moves the shadow up: a new shape, drawn closer.
    auto before = card->child("bg");
    card->gotoAndStop(2);
    EXPECT_NE(card->child("bg"), before);
    auto raised = frame();
    // With shadowY 2 the shadow's edge rises from 66 to 62, so y = 66 moves from the edge into the
    // fading part.
    EXPECT_LT(darkness(raised.getPixel32(60, 66)), darkness(pm.getPixel32(60, 66)));
}
