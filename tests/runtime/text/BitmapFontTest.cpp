/*
 * Builds a bitmap font from a TrueType file at run time, parses the generated description back and
 * checks it from glyph metrics down to rendered pixels. The generator's XML and page picture
 * become one BitmapFont, which is registered under a name. BitmapText finds its font by that name,
 * so the text tests call font() first, even where they ignore its result. The registry and the
 * font held in font() are shared by the tests, and an extra name registered along the way is
 * removed again.
 */
#include <gtest/gtest.h>

#include <set>

#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/BitmapFont.hpp"
#include "runtime/text/BitmapFontWriter.hpp"

using namespace rt;

namespace {

// Returns a fresh value, so a test can change one setting and keep the rest equal. The character
// list matters: ş and e occur twice, the space is left out although its glyph is expected later,
// and x is left out so that a missing glyph can be tested.
BitmapFontSpec spec() {
    BitmapFontSpec s;
    s.ttfPath = std::string(KORVELO_CONTENT_DIR) + "/fonts/NotoSans-Bold.ttf";
    s.face = "TestSans";
    s.size = 28;
    s.chars = "HoşGeldinAyşeğĞİıüÜçÇöÖ0123456789";
    s.pageFile = "test.png";
    return s;
}

// The static is built on the first call, which also registers the font. Later calls return the
// same pointer, so comparing it with the registry's entry is a test of identity.
std::shared_ptr<BitmapFont> font() {
    static std::shared_ptr<BitmapFont> f = [] {
        auto gen = generateBitmapFont(spec());
        // The page's pixels are moved into the texture here; only gen.xml may be read from gen
        // afterwards.
        auto tex = Texture::fromSource(TextureSource::fromPixels(std::move(gen.page)));
        auto bf = std::make_shared<BitmapFont>(gen.xml, std::vector<std::shared_ptr<Texture>>{tex});
        BitmapFont::registerFont(bf);
        return bf;
    }();
    return f;
}

TEST(BitmapFont, GeneratedFontsParseWithEveryGlyphAndAreReproducible) {
    auto f = font();
    EXPECT_EQ(f->name(), "TestSans");
    EXPECT_EQ(f->size(), 28);
    EXPECT_GT(f->lineHeight(), 28);
    EXPECT_GT(f->baseline(), 0);
    for (std::uint32_t cp : {0x11Fu, 0x11Eu, 0x130u, 0x131u, 0x15Fu, 0xE7u, 0xC7u, 0xFCu, 0x30u, 0x20u}) {
        const auto* g = f->glyph(cp);
        ASSERT_NE(g, nullptr) << std::hex << cp;
        EXPECT_GT(g->xAdvance, 0) << std::hex << cp;
    }
    // İ carries its dot: its glyph stands taller than I's would (it starts higher than H).
    EXPECT_LT(f->glyph(0x130)->yOffset, f->glyph('H')->yOffset - 2);
    // A character that was not asked for gives null, not a substitute glyph.
    EXPECT_EQ(f->glyph('x'), nullptr);
    EXPECT_EQ(BitmapFont::get("TestSans"), f);
    // Two separate runs from equal settings must agree in the XML and, further down, in the page's
    // bytes.
    auto a = generateBitmapFont(spec()), b = generateBitmapFont(spec());
    EXPECT_EQ(a.xml, b.xml);
    // A line height asked for replaces the face's and moves no glyph.
    auto tall = spec();
    tall.lineHeight = 52;
    auto t = generateBitmapFont(tall);
    BitmapFont taller(t.xml, {Texture::fromSource(TextureSource::fromPixels(std::move(t.page)))});
    EXPECT_EQ(taller.lineHeight(), 52);
    EXPECT_EQ(taller.baseline(), f->baseline());
    EXPECT_EQ(taller.glyph(0x15F)->yOffset, f->glyph(0x15F)->yOffset);
    EXPECT_EQ(a.page.bytes(), b.page.bytes());
    // Glyph boxes do not overlap in the page.
    std::set<std::pair<int, int>> used;
    // Claims the pixels of H, o, ş, 0 and 9 one by one; insert().second turns false when a pixel
    // is already taken. The ranges are half open, so a box at x 10 with width 5 takes 10 to 14 and
    // a neighbour may start at 15.
    for (std::uint32_t cp : {0x48u, 0x6Fu, 0x15Fu, 0x30u, 0x39u}) {
        const auto* g = f->glyph(cp);
        for (int y = int(g->y); y < int(g->y + g->height); ++y)
            for (int x = int(g->x); x < int(g->x + g->width); ++x) EXPECT_TRUE(used.insert({x, y}).second);
    }
}

TEST(BitmapFont, BrokenDescriptionsAreRefused) {
    auto tex = Texture::fromSource(TextureSource::fromPixels(PixelMap(4, 4)));
    std::vector<std::shared_ptr<Texture>> pages{tex};
    // In order: nothing inside, no info, no line height, a glyph on page 3 when one page is given,
    // and text that is not XML.
    for (const char* xml : {"<font/>", "<font><common lineHeight='10'/></font>", "<font><info size='10'/><common/></font>",
                            "<font><info face='A' size='10'/><common lineHeight='10'/><chars><char id='65' page='3'/></chars></font>",
                            "not xml <"}) {
        EXPECT_THROW(BitmapFont(xml, pages), std::runtime_error) << xml;
    }
}

TEST(BitmapText, AlignsInItsBox) {
    font();
    struct Case {
        HAlign h;
        VAlign v;
    };
    for (auto c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Center}, Case{HAlign::Right, VAlign::Bottom}}) {
        BitmapText t(300, 200, "Hoş Geldin", "TestSans", 28, 0x000000);
        t.setHAlign(c.h);
        t.setVAlign(c.v);
        Rectangle r = t.textBounds();
        ASSERT_FALSE(r.isEmpty());
        double left = r.x, right = 300 - r.right();
        // left and right are the gaps beside the text, so their sum is the free width. With a text
        // 140 wide in the box of 300, the free width is 160 and the expected left gap is 0, 80 or
        // 160.
        double expectLeft = c.h == HAlign::Left ? 0 : c.h == HAlign::Right ? left + right : (left + right) / 2;
        EXPECT_NEAR(left, expectLeft, 4);
        // Vertical placement is by line boxes: top leaves the line's own top space, bottom leaves its descent.
        double lineTop = c.v == VAlign::Top ? 0 : c.v == VAlign::Bottom ? 200 - font()->lineHeight() : (200 - font()->lineHeight()) / 2;
        EXPECT_GE(r.y, lineTop);
        EXPECT_LE(r.bottom(), lineTop + font()->lineHeight());
    }
}

TEST(BitmapText, WrapsScalesAndSpacesLines) {
    font();
    // Collects the distinct tops of the capitals H, A and G, one per line. H and G on one line
    // fold into one entry because they share a top; small letters would add tops of their own.
    auto lineTops = [](const BitmapText& t) {
        std::set<double> tops;
        for (const auto& q : t.layout())
            if (q.id == 'H' || q.id == 'A' || q.id == 'G') tops.insert(q.rect.y);
        return std::vector<double>(tops.begin(), tops.end());
    };
    // Explicit break, as the sign-out badge greets: "Hoş Geldin \n" + name.
    BitmapText badge(300, 200, "Hoş Geldin \nAyşe", "TestSans", 28);
    auto tops = lineTops(badge);
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_NEAR(tops[1] - tops[0], font()->lineHeight(), 1e-9);
    // Leading is added to the distance between lines, so a negative value draws them together.
    badge.setLeading(-10);
    tops = lineTops(badge);
    EXPECT_NEAR(tops[1] - tops[0], font()->lineHeight() - 10, 1e-9);
    // Half size: half the width and pitch.
    BitmapText big(1000, 100, "HoşGeldin", "TestSans", 28), small(1000, 100, "HoşGeldin", "TestSans", 14);
    EXPECT_NEAR(small.textBounds().width * 2, big.textBounds().width, 1.5);
    // A box narrower than the words wraps between them; no glyph leaves the box sideways.
    BitmapText narrow(120, 300, "Hoş Geldin Ayşe", "TestSans", 28);
    narrow.setHAlign(HAlign::Left);
    // The three words begin with H, G and A, so three tops mean one word per line.
    EXPECT_EQ(lineTops(narrow).size(), 3u);
    for (const auto& q : narrow.layout()) EXPECT_LE(q.rect.right(), 120.5);
    // A text in a font not registered yet draws nothing until it is.
    BitmapText later(100, 50, "12", "LaterFont");
    EXPECT_TRUE(later.layout().empty());
    // Registers the same font under a second name. The text object made earlier finds it without
    // being touched, so the name is looked up at layout, not in the constructor.
    BitmapFont::registerFont(font(), "LaterFont");
    EXPECT_EQ(later.layout().size(), 2u);
    BitmapFont::unregisterFont("LaterFont");
}

TEST(BitmapText, RendersInItsColour) {
    font();
    auto stage = Stage::create(200, 80);
    auto t = make<BitmapText>(200, 80, "99", "TestSans", 32, 0xFFFFFF);
    // Replaces the white given to the constructor; if it had no effect, the pixels would count as
    // other below.
    t->setColor(0xFF6F59);
    stage->scene()->addChild(t);
    auto r = SdlRenderer::offscreen(200, 80);
    ASSERT_TRUE(r);
    stage->render(*r, 0xFF000000);
    auto px = r->readPixels();
    ASSERT_TRUE(px);
    int coral = 0, other = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x) {
            std::uint32_t p = px->getPixel32(x, y) & 0xFFFFFF;
            if (p == 0) continue;
            // Scaling green and blue by 255 / red undoes the darkening of smooth edges. A half-lit
            // pixel of 128, 55, 44 gives 109 and 87, close to 0x6F (111) and 0x59 (89). Pixels
            // with red of 40 or less are left out, since rounding distorts their ratios.
            int r8 = p >> 16, g8 = (p >> 8) & 0xff, b8 = p & 0xff;
            // Every lit pixel is a darker or full step of the coral.
            if (r8 > 40 && std::abs(g8 * 255 / std::max(1, r8) - 0x6F) < 24 && std::abs(b8 * 255 / std::max(1, r8) - 0x59) < 24) ++coral;
            else if (r8 > 40) ++other;
        }
    EXPECT_GT(coral, 100);
    EXPECT_LT(other, coral / 10);
    // The glyphs sit in the box's middle.
    int minX = 200, maxX = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            if ((px->getPixel32(x, y) & 0xFFFFFF) > 0x404040) minX = std::min(minX, x), maxX = std::max(maxX, x);
    // Compares the left margin with the right one: ink from column 80 to 119 leaves 80 on both
    // sides.
    EXPECT_NEAR(minX, 200 - 1 - maxX, 4);
}

}  // namespace
