/*
 * Checks drawing in two ways. The pixel tests draw into an offscreen SDL renderer, read the frame
 * back and compare colours, either within a tolerance or exactly against a reference drawn by
 * other means. The recording tests pass the stage to a renderer that logs draw calls, and check
 * their number, vertex count and bounds. Textures come from pictures painted in memory, often cut
 * into regions by a small atlas description, so the colour expected at each probe can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/Texture.hpp"

using namespace rt;

namespace {

// A 4×2 atlas picture: left half red, right half blue; a 2×2 green block
// stored rotated at (4, 0) in a second column.
std::shared_ptr<Texture> testAtlasTexture() {
    // The map starts fully clear. Red and blue each take 2 × 2 of the top rows, and green takes a
    // region 2 wide and 4 high from x = 4, matching the regions in the XML below.
    PixelMap pm(8, 4, 0);
    pm.fillRect(0, 0, 2, 2, 0xFFFF0000);
    pm.fillRect(2, 0, 2, 2, 0xFF0000FF);
    pm.fillRect(4, 0, 2, 4, 0xFF00FF00);
    return Texture::fromSource(TextureSource::fromPixels(std::move(pm), 1, true));
}

// The blue entry is trimmed: its 2 × 2 pixels belong in a 4 × 4 frame, and the offsets of -1 put
// them at (1, 1) in it. The green entry is stored turned, so its 2 × 4 region is shown as 4 × 2.
// The texture is handed to the atlas directly, so the image path is only read back as text.
const char* kAtlasXml = R"(<TextureAtlas imagePath="test.png" cache="true">
  <SubTexture name="red" x="0" y="0" width="2" height="2"/>
  <SubTexture name="blue" x="2" y="0" width="2" height="2" frameX="-1" frameY="-1" frameWidth="4" frameHeight="4"/>
  <SubTexture name="green_rot" x="4" y="0" width="2" height="4" rotated="true"/>
</TextureAtlas>)";

// Compares alpha, red, green and blue one byte at a time, so an error in one channel cannot be
// hidden by another. With the default tolerance 0x4C matches 0x54, which is 8 away, but not 0x55.
bool near(std::uint32_t argb, std::uint32_t want, int tol = 8) {
    for (int s = 0; s < 32; s += 8) {
        int a = (argb >> s) & 0xff, b = (want >> s) & 0xff;
        if (std::abs(a - b) > tol) return false;
    }
    return true;
}

// Renderer and stage have the same size, so a stage coordinate is also a pixel coordinate in the
// tests that use this fixture.
class Offscreen : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        renderer = SdlRenderer::offscreen(64, 64);
        ASSERT_TRUE(renderer);
        stage = Stage::create(64, 64);
    }
    // Draws the whole stage over opaque black, so a pixel nothing has painted reads 0xFF000000.
    // When reading back fails, the expectation records it and an empty map is returned instead of
    // dereferencing null.
    PixelMap frame() {
        stage->render(*renderer, 0xFF000000);
        auto pm = renderer->readPixels();
        EXPECT_TRUE(pm);
        return pm ? *pm : PixelMap();
    }
    // Members are destroyed in reverse order, so the stage is released before the renderer that
    // drew it.
    std::unique_ptr<SdlRenderer> renderer;
    std::shared_ptr<Stage> stage;
};

}  // namespace

TEST(Atlas, ParsesRegionsFramesAndRotation) {
    TextureAtlas atlas(testAtlasTexture(), kAtlasXml);
    EXPECT_EQ(atlas.imagePath(), "test.png");
    EXPECT_TRUE(atlas.cache());
    auto blue = atlas.getTexture("blue");
    ASSERT_TRUE(blue);
    EXPECT_DOUBLE_EQ(blue->width(), 4);  // the frame's size
    // The content starts at 1 because the frame offset is stored negated: frameX is -1.
    EXPECT_DOUBLE_EQ(blue->contentRect().x, 1);
    auto rot = atlas.getTexture("green_rot");
    ASSERT_TRUE(rot);
    EXPECT_DOUBLE_EQ(rot->width(), 4);  // stored 2 wide, shown 4 wide
    EXPECT_DOUBLE_EQ(rot->height(), 2);
    EXPECT_EQ(atlas.getNames("g"), std::vector<std::string>{"green_rot"});
    EXPECT_EQ(atlas.getTexture("missing"), nullptr);
    // Trimmed pixels are transparent; content keeps its alpha.
    EXPECT_EQ(blue->alphaAt(0.5, 0.5), 0);
    // The content fills 1..3 of the frame on both axes, so (1.5, 1.5) falls on it while (0.5, 0.5)
    // falls in the trimmed border.
    EXPECT_EQ(blue->alphaAt(1.5, 1.5), 255);
    // This point exists only in the shown orientation: x = 3.5 would be outside the stored width
    // of 2, so the lookup has to turn the point back first.
    EXPECT_EQ(rot->alphaAt(3.5, 1.5), 255);
    // Disposing a sub-texture never frees the atlas picture.
    blue->dispose();
    // The regions share one source with the atlas, so disposing of one must leave the picture
    // usable by the others.
    EXPECT_FALSE(atlas.texture()->source()->disposed());
    EXPECT_THROW(TextureAtlas(testAtlasTexture(), "<nope"), std::runtime_error);
}

TEST_F(Offscreen, ImagesRotatedSubTexturesClipAndOverlayPixels) {
    TextureAtlas atlas(testAtlasTexture(), kAtlasXml);
    auto red = make<Image>(atlas.getTexture("red"));
    red->setScale(8);  // 16×16 at (0, 0)
    stage->scene()->addChild(red);

    auto rot = make<Image>(atlas.getTexture("green_rot"));
    rot->setScale(4);  // 16×8 at (20, 0)
    rot->setX(20);
    stage->scene()->addChild(rot);

    auto clipped = make<DisplayObjectContainer>();
    // The clip is in the container's coordinates and moves with it, covering y 40..48 on the
    // stage. The 20 × 20 quad reaches past it to the right and below, and one probe is taken on
    // each of those sides.
    clipped->setClipRect(Rectangle{0, 0, 8, 8});
    clipped->setPosition(0, 40);
    auto big = make<Quad>(20, 20, 0xFFFFFF);
    clipped->addChild(big);
    stage->scene()->addChild(clipped);

    // The overlay's quad is added before the scene's one at the same place, so yellow on top can
    // come only from the layer order and not from the order of adding.
    auto over = make<Quad>(10, 10, 0xFFFF00);
    over->setPosition(40, 40);
    stage->overlay()->addChild(over);
    auto under = make<Quad>(10, 10, 0x00FFFF);
    under->setPosition(40, 40);
    stage->scene()->addChild(under);  // drawn first, covered by the overlay

    PixelMap pm = frame();
    EXPECT_TRUE(near(pm.getPixel32(8, 8), 0xFFFF0000));
    EXPECT_TRUE(near(pm.getPixel32(28, 4), 0xFF00FF00));
    EXPECT_TRUE(near(pm.getPixel32(4, 44), 0xFFFFFFFF));
    EXPECT_TRUE(near(pm.getPixel32(12, 44), 0xFF000000));  // clipped away
    EXPECT_TRUE(near(pm.getPixel32(4, 52), 0xFF000000));
    EXPECT_TRUE(near(pm.getPixel32(45, 45), 0xFFFFFF00));
}

TEST_F(Offscreen, AlphaBrightnessSaturationAndMasks) {
    auto q = make<Quad>(16, 16, 0xFF0000);
    // Half of 255 over black gives about 128, which is 0x80.
    q->setAlpha(0.5);
    stage->scene()->addChild(q);
    auto grey = make<Quad>(16, 16, 0xFF0000);
    grey->setX(20);
    // Without saturation a colour becomes its luminance. Red weighs about 0.299, so 255 turns into
    // 76, or 0x4C, in all three channels.
    grey->colorFilter().saturation = 0;
    stage->scene()->addChild(grey);
    auto dark = make<Quad>(16, 16, 0xFFFFFF);
    dark->setX(40);
    dark->colorFilter().brightness = 0.5;
    stage->scene()->addChild(dark);

    auto masked = make<Quad>(16, 16, 0x00FF00);
    masked->setY(40);
    // The mask is black and half as wide as the green quad. Its area decides what shows, not its
    // colour: green remains at x 0..8 and the backdrop at x 8..16.
    auto maskShape = make<Quad>(8, 16, 0);
    maskShape->setY(40);
    stage->scene()->addChild(maskShape);
    masked->setMask(maskShape);
    stage->scene()->addChild(masked);

    PixelMap pm = frame();
    EXPECT_TRUE(near(pm.getPixel32(8, 8), 0xFF800000, 10));
    std::uint32_t g = pm.getPixel32(28, 8);
    EXPECT_TRUE(near(g, 0xFF4C4C4C, 10)) << std::hex << g;
    EXPECT_TRUE(near(pm.getPixel32(48, 8), 0xFF808080, 10));
    EXPECT_TRUE(near(pm.getPixel32(4, 48), 0xFF00FF00));
    EXPECT_TRUE(near(pm.getPixel32(12, 48), 0xFF000000));  // outside the mask, and the mask is not drawn
}

TEST(SoftwareRenderer, ALargePictureOfALargeAtlasTurnedALittleIsDrawn) {
    // A 900 × 420 region of a 2240 × 2450 atlas, turned 3°, on a 960 × 540
    // frame: one such triangle overflows the software rasteriser's
    // arithmetic.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    auto renderer = SdlRenderer::offscreen(960, 540);
    ASSERT_TRUE(renderer);
    auto stage = Stage::create(960, 540);
    // The atlas is black outside the green region, so reading from the wrong part of it would show
    // up at the green probes.
    PixelMap pm(2240, 2450, 0xFF000000);
    pm.fillRect(900, 1680, 900, 420, 0xFF20A040);
    auto atlas = Texture::fromSource(TextureSource::fromPixels(std::move(pm)));
    auto picture = make<Image>(Texture::sub(atlas, Rectangle{900, 1680, 900, 420}));
    // The pivot is the region's centre, so the turned picture is centred on (480, 290).
    picture->setPivotX(450);
    picture->setPivotY(210);
    picture->setPosition(480, 290);
    picture->setRotation(3 * std::numbers::pi / 180);
    stage->scene()->addChild(picture);
    stage->render(*renderer, 0xFF000000);
    auto frame = renderer->readPixels();
    ASSERT_TRUE(frame);
    // The centre and three points towards the edges are probed, so a lost triangle shows up. For
    // example (480, 110) is 180 above the centre, within the picture's half height of 210 even
    // after the small turn.
    for (auto [x, y] : {std::pair{480, 290}, {100, 200}, {860, 380}, {480, 110}})
        EXPECT_TRUE(near(frame->getPixel32(x, y), 0xFF20A040)) << x << ", " << y << std::hex << " " << frame->getPixel32(x, y);
    EXPECT_TRUE(near(frame->getPixel32(20, 20), 0xFF000000));
}

TEST(SoftwareRenderer, TranslucentFillsBlendAsSdlsOwnFillDoes) {
    // A background whose colours and alphas vary from pixel to pixel, with
    // fully clear and fully opaque ones among them.
    constexpr int W = 24, H = 14;
    PixelMap back(W, H);
    // The index (x + 3y) % 7 runs through all seven alphas along a row and shifts by three on the
    // next, so a fill meets each kind of backdrop pixel.
    const std::uint32_t alphas[] = {0, 1, 77, 128, 200, 254, 255};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            back.setPixel32(x, y, alphas[(x + 3 * y) % 7] << 24 | (x * 11 & 255) << 16 | (y * 19 & 255) << 8 | (x * y * 7 & 255));
    struct Case {
        Tint colour;
        BlendMode blend;
        Rectangle rect;
        std::optional<SDL_Rect> clip;
    };
    // The cases cover rectangles with fractional edges, ones reaching past the frame, one smaller
    // than a pixel, and clips inside and beyond the frame. The alpha of 0.004 rounds to 1 of 255,
    // the faintest fill that is not zero. The last rectangle lies wholly outside its clip, so the
    // backdrop must come through unchanged.
    const Case cases[] = {
        {{1, 0, 0, 0.12f}, BlendMode::Normal, {0, 0, W, H}, std::nullopt},
        {{1, 1, 1, 0.5f}, BlendMode::Normal, {1.7, 2.2, 10.6, 5.5}, std::nullopt},
        {{0.12f, 0.8f, 0.35f, 0.9f}, BlendMode::Normal, {-3, -2, 40, 8}, std::nullopt},
        {{0.5f, 0.25f, 1, 0.004f}, BlendMode::Normal, {3, 3, 0.4f, 0.3f}, std::nullopt},
        {{0, 0, 0, 0.6f}, BlendMode::Normal, {0, 0, W, H}, SDL_Rect{2, 1, 7, 5}},
        {{0.8f, 0.4f, 0.2f, 0.6f}, BlendMode::Add, {2, 0, 30, 20}, std::nullopt},
        {{1, 1, 1, 0.95f}, BlendMode::Add, {0, 0, W, H}, SDL_Rect{5, 4, 30, 30}},
        {{0.3f, 0.3f, 0.3f, 0.5f}, BlendMode::Normal, {20, 10, 9, 9}, SDL_Rect{0, 0, 12, 8}},
    };
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    const auto backdrop = TextureSource::fromPixels(back, 1, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << c.colour.r << " " << c.colour.g << " " << c.colour.b << " alpha "
                                        << c.colour.a << " blend " << int(c.blend) << " at " << c.rect.x << ", " << c.rect.y);
        auto ours = SdlRenderer::offscreen(W, H);
        ASSERT_TRUE(ours);
        ours->beginFrame(0);
        // Blending is off, so the backdrop's bytes, alpha included, replace the cleared frame and
        // both renderers start from the same pixels. The clip is set only afterwards, as it would
        // otherwise cut the backdrop too.
        ours->drawImage(*backdrop, {0, 0, W, H}, false, {0, 0, W, H}, Matrix{}, Tint{}, BlendMode::None, false);
        if (c.clip) ours->setClip(Rectangle{double(c.clip->x), double(c.clip->y), double(c.clip->w), double(c.clip->h)});
        ours->fillRect(c.rect, Matrix{}, c.colour, c.blend);
        ours->endFrame();
        const auto got = ours->readPixels();
        ASSERT_TRUE(got);

        // The same fill through SDL's software renderer on its own surface.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface);
        // Rows are copied one by one because a surface's pitch may be larger than its width in
        // bytes, while the pixel map's rows follow each other without a gap.
        for (int y = 0; y < H; ++y)
            std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch, back.bytes().data() + y * W * 4, W * 4);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(sdl);
        if (c.clip) SDL_RenderSetClipRect(sdl, &*c.clip);
        SDL_SetRenderDrawBlendMode(sdl, c.blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        // Rounds to the nearest byte instead of cutting off: 0.12 gives 30.6 and so 31. The
        // reference needs the exact colour, as the comparison allows no tolerance.
        const auto to8 = [](float f) { return static_cast<Uint8>(std::lround(f * 255)); };
        SDL_SetRenderDrawColor(sdl, to8(c.colour.r), to8(c.colour.g), to8(c.colour.b), to8(c.colour.a));
        const SDL_FRect d{float(c.rect.x), float(c.rect.y), float(c.rect.width), float(c.rect.height)};
        SDL_RenderFillRectF(sdl, &d);
        // SDL may queue draw commands. The surface is read directly below, so without the flush it
        // could still hold the bare backdrop.
        SDL_RenderFlush(sdl);
        int differing = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // All four bytes of a pixel are compared at once. Both sides store them in the
                // same order, so the integers match only if every channel does.
                std::uint32_t want;
                std::memcpy(&want, static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
                std::uint32_t have;
                std::memcpy(&have, got->bytes().data() + (y * W + x) * 4, 4);
                // The counter rises for each differing pixel, but only the first three are written
                // out, which keeps a broad failure readable.
                if (have != want && ++differing <= 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << std::hex << ": " << have << " where SDL gives " << want;
            }
        EXPECT_EQ(differing, 0);
        // The renderer draws into the surface, so it has to go first.
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
}

// A large picture goes to a software renderer a region at a time while it is
// drawn upright or mirrored, and whole once those regions cover half of it.
// Whichever way, a draw of a region, opaque or not, looks as the draw of a
// picture holding only that region does.
TEST(SoftwareRenderer, ALargePicturesRegionsDrawAsPicturesOfTheirOwn) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    constexpr int W = 1100, H = 1000;
    // Red and green repeat every 256 pixels, so blue also encodes which 256 block a pixel is in,
    // plus a small ripple; a region read from a wrong offset then gives different colours. Blue
    // reaches at most 4 × 40 + 3 × 9 + 6 = 193 and stays within its byte. The lower left part is
    // half transparent, to bring blending in.
    PixelMap big(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            big.setPixel32(x, y, (y >= 560 && x < 500 ? 0x80000000u : 0xFF000000u) | (x & 255) << 16 | (y & 255) << 8 |
                                     ((x >> 8) * 40 + (y >> 8) * 9 + x * y % 7));
    const auto atlas = TextureSource::fromPixels(big);
    // The restorer holds its own copy of the picture and can supply it again after the renderer
    // has lost its textures.
    atlas->setRestorer([big] { return std::optional<PixelMap>(big); });
    struct Case {
        Rectangle region;
        bool rotated;
        Matrix m;
        bool lostFirst = false;  // the renderer loses its textures before the draw
    };
    // The order matters, because one renderer goes through all the cases and keeps what earlier
    // ones left in it. The first region is drawn again scaled, and then a part of it. The 1100 ×
    // 600 region is 60 % of the picture and so passes the half; the cases after it draw from the
    // whole. Textures are dropped once before that point and once after it.
    const Case cases[] = {
        {{100, 50, 300, 40}, false, Matrix{1, 0, 0, 1, 10, 10}},
        {{700, 600, 200, 120}, false, Matrix{-1, 0, 0, -1, 300, 200}},  // mirrored both ways
        {{100, 50, 300, 40}, false, Matrix{2, 0, 0, 2, 5, 20}},        // the first region again, scaled
        {{120, 60, 100, 20}, false, Matrix{1, 0, 0, 1, 30, 40}},       // inside the first one
        {{500, 100, 80, 160}, true, Matrix{1, 0, 0, 1, 40, 30}, true},  // stored turned
        {{90, 500, 300, 100}, false, Matrix{-1.5, 0, 0, 1, 400, 60}},  // mirrored, stretched, part translucent
        {{600, 200, 250, 90}, false, Matrix{std::cos(std::numbers::pi), std::sin(std::numbers::pi),
                                            -std::sin(std::numbers::pi), std::cos(std::numbers::pi), 300, 120}},  // a half turn
        {{0, 0, 1100, 600}, false, Matrix{0.25, 0, 0, 0.25, 0, 0}},    // past half of the picture
        {{100, 50, 300, 40}, false, Matrix{1, 0, 0, 1, 10, 10}},       // from the whole picture now
        {{300, 300, 200, 100}, false, Matrix{0.9, 0.1, -0.1, 0.9, 100, 50}},
        {{100, 50, 300, 40}, false, Matrix{1, 0, 0, 1, 10, 10}, true},  // whole again, from the restorer
    };
    auto renderer = SdlRenderer::offscreen(320, 240);
    ASSERT_TRUE(renderer);
    const auto draw = [](SdlRenderer& r, const TextureSource& source, const Rectangle& src, const Case& c) {
        r.beginFrame(0xFF000000);
        // A region stored turned is shown with its sides swapped, so the 80 × 160 one is drawn
        // into 160 × 80.
        const Rectangle dst{0, 0, c.rotated ? src.height : src.width, c.rotated ? src.width : src.height};
        r.drawImage(source, src, c.rotated, dst, c.m, Tint{}, BlendMode::Normal, false);
        r.endFrame();
        return *r.readPixels();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "region " << c.region.x << ", " << c.region.y << " " << c.region.width << "x"
                                        << c.region.height);
        if (c.lostFirst) renderer->restoreTextures();
        // The reference picture holds the region's pixels and nothing else, so its draw cannot
        // pick up anything from the neighbouring parts of the atlas.
        PixelMap cut(int(c.region.width), int(c.region.height));
        cut.copyPixels(big, int(c.region.x), int(c.region.y), cut.width(), cut.height(), 0, 0);
        const auto own = TextureSource::fromPixels(std::move(cut));
        // The reference renderer is new for each case and has no earlier textures, unlike the one
        // under test.
        auto reference = SdlRenderer::offscreen(320, 240);
        const PixelMap want = draw(*reference, *own, {0, 0, c.region.width, c.region.height}, c);
        const PixelMap got = draw(*renderer, *atlas, c.region, c);
        int differing = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                if (got.getPixel32(x, y) != want.getPixel32(x, y) && ++differing <= 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << std::hex << ": " << got.getPixel32(x, y)
                                  << " where the region's own picture gives " << want.getPixel32(x, y);
        // No tolerance is allowed: how the pixels reached the renderer must not change the result
        // by even one step of a channel.
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(Offscreen, TexturesComeBackAfterTheRendererLosesThem) {
    auto tex = Texture::fromSource(TextureSource::fromPixels(PixelMap(4, 4, 0xFF00FF00)));
    auto img = make<Image>(tex);
    img->setScale(4);
    stage->scene()->addChild(img);
    EXPECT_TRUE(near(frame().getPixel32(8, 8), 0xFF00FF00));
    // The first frame made the renderer upload the texture; this drops it. No restorer is set
    // here, so the second frame relies on what the source itself can still provide.
    renderer->restoreTextures();
    EXPECT_TRUE(near(frame().getPixel32(8, 8), 0xFF00FF00));
}

// The quads are 2 wide and placed 2 apart, so 50 of them span 0..100, with four vertices each
// making 200. A batch draws from one source, which is why a texture of another source is refused;
// the vertex count also shows that the refusal added nothing.
TEST(Recording, QuadBatchIsOneDrawCallAndRefusesOtherSources) {
    RecordingRenderer rec(200, 200);
    auto stage = Stage::create(200, 200);
    auto tex = testAtlasTexture();
    TextureAtlas atlas(tex, kAtlasXml);
    auto batch = make<QuadBatch>();
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(batch->addTexture(atlas.getTexture("red"), Matrix::translation(i * 2, 0)));
    auto other = Texture::fromSource(TextureSource::fromPixels(PixelMap(2, 2, 0xFFFFFFFF)));
    EXPECT_FALSE(batch->addTexture(other, {}));
    stage->scene()->addChild(batch);
    stage->render(rec);
    auto draws = rec.draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, "triangles");
    EXPECT_EQ(draws[0].vertexCount, 200);
    EXPECT_DOUBLE_EQ(draws[0].bounds.width, 100);
}

TEST(Recording, QuadBatchTakesAnotherBatchOfItsSourceMoved) {
    RecordingRenderer rec(200, 200);
    auto stage = Stage::create(200, 200);
    TextureAtlas atlas(testAtlasTexture(), kAtlasXml);
    QuadBatch part;
    part.addTexture(atlas.getTexture("red"), {});
    part.addTexture(atlas.getTexture("blue"), Matrix::translation(10, 0), 0.5);
    auto merged = make<QuadBatch>();
    EXPECT_TRUE(merged->addTexture(atlas.getTexture("red"), Matrix::translation(0, 50)));
    // The quad's own placement is applied first and this matrix second. Blue's content begins at x
    // = 10 + 1 = 11 in the part, and 2 × 11 + 100 gives 122.
    EXPECT_TRUE(merged->addQuadBatch(part, Matrix{2, 0, 0, 2, 100, 20}));
    EXPECT_EQ(merged->numQuads(), 3);
    EXPECT_EQ(merged->texture(), atlas.getTexture("red"));

    QuadBatch elsewhere;
    elsewhere.addTexture(Texture::fromSource(TextureSource::fromPixels(PixelMap(2, 2, 0xFFFFFFFF))), {});
    EXPECT_FALSE(merged->addQuadBatch(elsewhere, {}));
    // An empty batch has no source that could clash, so it is accepted and adds nothing. The count
    // of 3 covers this and the refusal above.
    EXPECT_TRUE(merged->addQuadBatch(QuadBatch(), {}));
    EXPECT_EQ(merged->numQuads(), 3);

    stage->scene()->addChild(merged);
    stage->render(rec);
    auto draws = rec.draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexCount, 12);
    // red at (0, 50) 2×2; the part's red at (100, 20) 4×4 and its blue content
    // (1, 1)–(3, 3) of a 4×4 frame at (10, 0) → (122, 22)–(126, 26).
    EXPECT_DOUBLE_EQ(draws[0].bounds.x, 0);
    // The top edge comes from the moved part at y = 20, the bottom edge from the first red quad,
    // which ends at 50 + 2 = 52.
    EXPECT_DOUBLE_EQ(draws[0].bounds.y, 20);
    EXPECT_NEAR(draws[0].bounds.right(), 126, 1e-6);
    EXPECT_NEAR(draws[0].bounds.bottom(), 52, 1e-6);
}

TEST_F(Offscreen, RotatedRegionsShowUprightAsImagesAndInBatches) {
    // Stored turned clockwise: a 4 × 8 picture in an 8 × 4 region, its
    // top-left 2 × 2 block at the region's top-right, its bottom-right block
    // at the bottom-left.
    PixelMap pm(8, 4, 0xFF00FF00);
    // A shown pixel (x, y) is stored at (7 - y, x). The shown top-left (0, 0) is therefore found
    // at (7, 0), in the red block, and the shown bottom-right (3, 7) at (0, 3), in the blue one.
    pm.fillRect(6, 0, 2, 2, 0xFFFF0000);
    pm.fillRect(0, 2, 2, 2, 0xFF0000FF);
    auto source = Texture::fromSource(TextureSource::fromPixels(std::move(pm), 1, true));
    // The region is given as stored, 8 × 4, and the last argument marks it as turned, so the
    // texture reports 4 × 8.
    auto picture = Texture::sub(source, {0, 0, 8, 4}, std::nullopt, true);
    ASSERT_DOUBLE_EQ(picture->width(), 4);
    ASSERT_DOUBLE_EQ(picture->height(), 8);

    auto image = make<Image>(picture);
    image->setScale(4);
    stage->scene()->addChild(image);
    // One quad alone, and one among others (the software renderer treats an
    // upright pair of triangles as a rectangle copy).
    for (double left : {24.0, 44.0}) {
        auto batch = make<QuadBatch>();
        batch->addTexture(picture, Matrix{4, 0, 0, 4, left, 0});
        // Only the batch at 44 gets a second quad. It starts at y = 40, below the first one's
        // height of 32, so it stays clear of the probes.
        if (left > 30) batch->addTexture(picture, Matrix{1, 0, 0, 1, left, 40});
        stage->scene()->addChild(batch);
    }

    PixelMap out = frame();
    // The offsets stand for the image, the single quad and the quad in company. Each block is 8 ×
    // 8 pixels after scaling, and the probes sit in the middle of the four corners. The two green
    // corners matter as well: a mirrored picture would show red or blue there.
    for (int left : {0, 24, 44}) {
        SCOPED_TRACE(left);
        EXPECT_TRUE(near(out.getPixel32(left + 4, 4), 0xFFFF0000));
        EXPECT_TRUE(near(out.getPixel32(left + 12, 28), 0xFF0000FF));
        EXPECT_TRUE(near(out.getPixel32(left + 12, 4), 0xFF00FF00));
        EXPECT_TRUE(near(out.getPixel32(left + 4, 28), 0xFF00FF00));
    }
}
