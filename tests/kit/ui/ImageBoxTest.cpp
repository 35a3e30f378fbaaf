/*
 * Checks how BitmapBoxLight scales a picture, loads one by URL and passes on the outcome. The
 * fixture replaces the loader factory with one that makes a FakeLoader, so a test decides itself
 * when a load finishes or fails and no network is used. The last two tests run outside that
 * fixture, on the header reader, the URL policy and the box's refusal of an address.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/ui/components/BitmapBoxLight.hpp"
#include "runtime/Time.hpp"
#include "runtime/net/Http.hpp"

using namespace korvelo;

namespace {

// A loader the test drives by hand.
class FakeLoader : public rt::net::PictureLoader {
public:
    // The box gets its loader from the factory, so these statics are the test's only way to reach
    // it. The pointer is weak, so it does not keep a loader alive that the box has let go.
    static inline std::vector<std::string> requested;
    static inline std::weak_ptr<FakeLoader> last;
    void load(const std::string& url) override { requested.push_back(url); }
    void close() override {}
    // The picture must be stored before the event goes out, because listeners of "complete" may
    // read it straight away.
    void finish(rt::PixelMap pm) {
        content_ = std::move(pm);
        dispatch("complete");
    }
    void fail() { dispatch("ioError", rt::Value::object({{"text", "gone"}})); }
};

class ImageBox : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is static and would otherwise still hold the URLs of an earlier test.
        FakeLoader::requested.clear();
        rt::net::PictureLoader::setFactory([](rt::net::PictureLoader::Limits) {
            auto l = std::make_shared<FakeLoader>();
            FakeLoader::last = l;
            return l;
        });
    }
    // The factory is global, so the fake is withdrawn before tests outside this fixture run.
    void TearDown() override { rt::net::PictureLoader::setFactory(nullptr); }
};

std::shared_ptr<BitmapBoxLight> box(double w, double h, const char* mode) {
    return BitmapBoxLight::create(rt::Value::object({{"width", w}, {"height", h}, {"scaleMode", mode}}));
}

}  // namespace

TEST_F(ImageBox, ScaleModesForASquarePictureInAWideBox) {
    struct Case {
        const char* mode;
        double rectW, rectH, childX, childY, scale, reportedW, reportedH;
        double offsetY;
    };
    // The picture is 200 × 200 and the box 100 × 50. "fit" takes the smaller ratio, 50 / 200 =
    // 0.25, and centres the 50-wide result at x 25. "fill" takes 100 / 200 = 0.5, which makes it
    // 100 high, so it is shifted up by 25 and cut to 50.
    const Case cases[] = {
        {"fit", 50, 50, 25, 0, 0.25, 100, 50, 0},
        {"fill", 100, 50, 0, 0, 0.5, 100, 50, -25},
        {"stretch", 100, 50, 0, 0, 0.5, 100, 50, 0},
        {"staticWidth", 100, 100, 0, 0, 0.5, 100, 100, 0},
        {"staticHeight", 50, 50, 0, 0, 0.25, 50, 50, 0},
        {"ratioMin", 50, 50, 0, 0, 0.25, 50, 50, 0},
        {"ratioMax", 50, 50, 0, 0, 0.25, 50, 50, 0},
        {"noScale", 200, 200, 0, 0, 1, 200, 200, 0},
    };
    rt::PixelMap picture(200, 200, 0xFF336699);
    for (const auto& c : cases) {
        auto b = box(100, 50, c.mode);
        b->drawBitmapData(picture);
        ASSERT_TRUE(b->drawn()) << c.mode;
        EXPECT_EQ(b->drawn()->rect.width, c.rectW) << c.mode;
        EXPECT_EQ(b->drawn()->rect.height, c.rectH) << c.mode;
        EXPECT_EQ(b->imageChild()->x(), c.childX) << c.mode;
        EXPECT_EQ(b->imageChild()->y(), c.childY) << c.mode;
        // The matrix's d is the vertical scale. "stretch" scales each axis by itself, 0.5 across
        // and 50 / 200 = 0.25 down, so the table's single scale does not fit it here.
        EXPECT_EQ(b->drawn()->matrix.d, std::string(c.mode) == "stretch" ? 0.25 : c.scale) << c.mode;
        EXPECT_EQ(b->drawn()->matrix.ty, c.offsetY) << c.mode;
        EXPECT_EQ(b->width(), c.reportedW) << c.mode;
        EXPECT_EQ(b->height(), c.reportedH) << c.mode;
    }
    auto centre = box(100, 50, "center");
    centre->drawBitmapData(picture);
    // In this mode nothing is drawn, yet the box still reports the width it was given.
    EXPECT_FALSE(centre->drawn());
    EXPECT_EQ(centre->width(), 100);
}

TEST_F(ImageBox, RatioModesForAWidePicture) {
    rt::PixelMap wide(300, 100);
    auto mn = box(100, 50, "ratioMin");
    // For 300 × 100, "ratioMin" brings the width to 100, while "ratioMax" brings the height to 50
    // and lets the width run to 150, past the box. A square picture gives 50 × 50 in both modes,
    // as the table above shows.
    mn->drawBitmapData(wide);
    EXPECT_EQ(mn->drawn()->rect.width, 100);
    auto mx = box(100, 50, "ratioMax");
    mx->drawBitmapData(wide);
    EXPECT_EQ(mx->drawn()->rect.height, 50);
    EXPECT_EQ(mx->drawn()->rect.width, 150);
}

TEST_F(ImageBox, PhotoRowDefaultsAndSizeWrites) {
    auto b = BitmapBoxLight::create(rt::Value::object({{"width", 49}, {"height", 49}, {"smooth", false}}));
    EXPECT_EQ(b->scaleMode(), "noScale");
    EXPECT_TRUE(b->smooth());  // the options cannot switch smoothing off
    // With "noScale" the picture's own size wins: 50 is reported for a box of 49. Writing the
    // width later leaves the height alone.
    b->drawBitmapData(rt::PixelMap(50, 50));
    EXPECT_EQ(b->width(), 50);
    b->setWidth(80);
    EXPECT_EQ(b->height(), 50);
    EXPECT_TRUE(std::isnan(BitmapBoxLight::create()->bitmapWidth()));
}

TEST_F(ImageBox, LoadsByUrlAndForwardsEvents) {
    auto b = box(10, 10, "stretch");
    std::vector<std::string> events;
    for (const char* t : {"complete", "ioError"})
        b->addEventListener(t, [&events, t](rt::Event&) { events.push_back(t); });
    b->load();  // no URL: nothing
    EXPECT_TRUE(FakeLoader::requested.empty());
    b->load("https://cdn.example/p.png");
    ASSERT_EQ(FakeLoader::requested.size(), 1u);
    // The lock succeeds only because the box keeps its loader alive while loading.
    auto loader = FakeLoader::last.lock();
    loader->fail();
    EXPECT_FALSE(b->getRawData());  // a failure keeps what was there
    // The same loader finishes after having failed, so the box must still be listening to it after
    // an error.
    loader->finish(rt::PixelMap(20, 20, 0xFF00FF00));
    EXPECT_EQ(events, (std::vector<std::string>{"ioError", "complete"}));
    ASSERT_TRUE(b->getRawData());
    auto img = b->getImage();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->getPixel32(5, 5), 0xFF00FF00u);
}

TEST(PictureHeaders, SizesAreReadBeforeDecoding) {
    rt::ByteArray png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                         0, 0, 0x10, 0, 0, 0, 0x10, 0};
    auto s = rt::net::pictureSize(png);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->first, 4096);
    // 4096 × 4096 exceeds the default cap: refused without decoding.
    EXPECT_FALSE(rt::net::decodePicture(png, 2048 * 2048));
    // Unknown bytes give an empty result, not an exception.
    EXPECT_FALSE(rt::net::pictureSize({'n', 'o', 'p', 'e'}));
}

TEST(PictureLoading, OnlyWebAddressesAndErrorsArriveLater) {
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c : {Case{"http://photos.example/a.png", true}, Case{"https://photos.example/a.png", true},
                          Case{"file:///etc/passwd", false}, Case{"ftp://photos.example/a.png", false},
                          Case{"javascript:alert(1)", false}, Case{"http://", false}})
        EXPECT_EQ(rt::net::urlPolicyError(c.url, true).empty(), c.allowed) << c.url;

    // The hand-driven clock holds back the delayed error until advance() is called, which lets the
    // test see that load() itself raised nothing.
    rt::ManualTime time;
    auto box = BitmapBoxLight::create(rt::Value::object({{"width", 10}, {"height", 10}}));
    std::vector<std::string> events;
    for (const char* t : {"securityError", "ioError", "complete"})
        box->addEventListener(t, [&events, t](rt::Event&) { events.push_back(t); });
    box->load("file:///etc/passwd");
    EXPECT_TRUE(events.empty());  // never inside load()
    time.advance(1);
    // A refused address gives "securityError" alone, without an "ioError" beside it.
    EXPECT_EQ(events, std::vector<std::string>{"securityError"});
    EXPECT_FALSE(box->getRawData());
}
