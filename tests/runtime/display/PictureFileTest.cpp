// Picture files checked at load and decoded when first needed, and the
// texture sources made from them.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "runtime/Trace.hpp"
#include "runtime/display/PictureFile.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/Texture.hpp"
#include "support/PictureFiles.hpp"

using namespace rt;
using testing_support::Bytes;

namespace {

void expectSamePixels(const PixelMap& a, const PixelMap& b) {
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    EXPECT_EQ(a.bytes(), b.bytes());
}

}  // namespace

TEST(PictureFile, AGoodPngIsCheckedWithoutDecodingAndDecodesToItsPixels) {
    const PixelMap original = testing_support::patternPicture(5, 3);
    const Bytes png = testing_support::pngBytes(original);
    std::string error;
    auto picture = PictureFile::check(png, "pattern.png", &error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width(), 5);
    EXPECT_EQ(picture->height(), 3);
    EXPECT_EQ(picture->size(), png.size());
    // The same pixels as decoding the file at once, on every decode.
    auto eager = PixelMap::decode(png.data(), png.size());
    ASSERT_TRUE(eager);
    expectSamePixels(picture->decode(), *eager);
    expectSamePixels(picture->decode(), original);

    // What follows the end chunk is ignored, as decoders do.
    Bytes trailing = png;
    trailing.insert(trailing.end(), {'x', 'y', 'z'});
    EXPECT_TRUE(PictureFile::check(trailing, "trailing.png"));
}

TEST(PictureFile, ABrokenFileIsRefusedWhenChecked) {
    for (auto& c : testing_support::brokenPictures(testing_support::patternPicture())) {
        std::string error;
        EXPECT_FALSE(PictureFile::check(c.bytes, "broken.png", &error)) << c.what;
        EXPECT_NE(error.find("'broken.png' is no picture"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(PictureFile::read("/nonexistent/korvelo/missing.png", &error));
    EXPECT_EQ(error, "cannot read '/nonexistent/korvelo/missing.png'");
}

TEST(PictureFile, OneThatPassesTheCheckButDoesNotDecodeShowsTransparentAndIsTracedOnce) {
    std::string error;
    auto picture = PictureFile::check(testing_support::undecodablePng(testing_support::patternPicture(4, 2)),
                                      "inside.png", &error);
    ASSERT_TRUE(picture) << "its chunks check out: " << error;
    TraceCapture trace;
    for (int i = 0; i < 2; ++i) {
        const PixelMap pixels = picture->decode();
        expectSamePixels(pixels, PixelMap(4, 2));
    }
    ASSERT_EQ(trace.lines().size(), 1u);
    EXPECT_NE(trace.lines()[0].find("cannot decode inside.png"), std::string::npos) << trace.lines()[0];
}

TEST(PictureFile, AnotherFormatIsDecodedWhenChecked) {
    // No cheap check tells whether a BMP decodes, so checking decodes it.
    PixelMap opaque(3, 2, 0xFF204060);
    opaque.setPixel32(2, 1, 0xFFC08010);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(opaque.bytes().data(), 3, 2, 32, 12, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    const auto path = std::filesystem::temp_directory_path() / ("korvelo-picture-" + std::to_string(::getpid()) + ".bmp");
    ASSERT_EQ(SDL_SaveBMP(surface, path.string().c_str()), 0);
    SDL_FreeSurface(surface);
    auto picture = PictureFile::read(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 3);
    EXPECT_GT(picture->size(), 0u) << "the file's size, as for a PNG";
    const PixelMap pixels = picture->decode();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{2, 1}}) EXPECT_EQ(pixels.getPixel32(x, y), opaque.getPixel32(x, y));
}

// A texture source over a picture file knows its size from the header and
// decodes once: when prepared, or else when the renderer first uploads it.
TEST(PictureFile, ATextureSourceDecodesItOnceWhenPreparedOrFirstDrawn) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    const PixelMap original = testing_support::patternPicture(6, 4);
    auto picture = PictureFile::check(testing_support::pngBytes(original), "pattern.png");
    ASSERT_TRUE(picture);
    auto renderer = SdlRenderer::offscreen(16, 16);
    ASSERT_TRUE(renderer);

    struct Case {
        const char* what;
        bool prepareFirst;
    };
    for (const Case c : {Case{"prepared, then drawn", true}, Case{"drawn without being prepared", false}}) {
        SCOPED_TRACE(c.what);
        auto source = TextureSource::fromPicture(picture, 2);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->pixelWidth(), 6);
        EXPECT_DOUBLE_EQ(source->width(), 3);
        EXPECT_FALSE(source->decoded());
        EXPECT_EQ(source->pixels(), nullptr);
        if (c.prepareFirst) {
            source->prepare();
            EXPECT_TRUE(source->decoded());
            ASSERT_TRUE(source->pixels());
            expectSamePixels(*source->pixels(), original);
        }
        // Drawn at one pixel per pixel onto black: every pixel of the
        // picture blended over black.
        auto stage = Stage::create(16, 16);
        auto image = std::make_shared<Image>(Texture::fromSource(source));
        image->setScale(2);  // 3 × 2 points at 2 pixels a point
        stage->addChild(image);
        stage->render(*renderer, 0xFF000000);
        auto frame = renderer->readPixels();
        ASSERT_TRUE(frame);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const std::uint32_t p = original.getPixel32(x, y), a = p >> 24;
                const std::uint32_t shown = frame->getPixel32(x, y);
                for (int s = 0; s < 24; s += 8)
                    EXPECT_NEAR(int((shown >> s) & 0xFF), int(((p >> s) & 0xFF) * a / 255), 2) << x << "," << y;
            }
        EXPECT_TRUE(source->decoded());
        // Uploaded, it drops its pixels, and preparing again decodes nothing.
        EXPECT_EQ(source->pixels(), nullptr);
        source->prepare();
        EXPECT_EQ(source->pixels(), nullptr);
        // Lost textures come back from the file's bytes.
        auto restored = source->pixelsForUpload();
        ASSERT_TRUE(restored);
        expectSamePixels(*restored, original);
    }
}
