// The frame clip of the scene tree: frames from 1, playback on the frame
// loop's Animation phase while the clip is on the stage.

#include <gtest/gtest.h>

#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/display/FrameClip.hpp"
#include "runtime/display/Stage.hpp"

using namespace rt;

namespace {

struct FrameClipTest : ::testing::Test {
    ManualTime time;
    std::shared_ptr<Stage> stage = Stage::create(200, 100);
    std::vector<std::shared_ptr<Texture>> frames;

    void SetUp() override {
        FrameLoop::instance().reset();
        FrameLoop::instance().step();  // the first frame only sets the loop's clock
        for (int w : {10, 20, 30}) frames.push_back(Texture::fromSource(TextureSource::fromPixels(PixelMap(w, 5))));
    }
    void TearDown() override {
        stage->dispose();
        FrameLoop::instance().reset();
    }
    /// Runs frames of `ms` each.
    void run(int count, double ms = 50) {
        for (int i = 0; i < count; ++i) {
            time.clock().advance(ms);
            FrameLoop::instance().step();
        }
    }
    std::shared_ptr<FrameClip> clip(double fps = 10) {
        auto c = make<FrameClip>(frames, fps);
        c->play();
        return c;
    }
};

}  // namespace

TEST_F(FrameClipTest, PlaysOnlyWhileOnTheStage) {
    auto c = clip();
    run(4);
    EXPECT_EQ(c->currentFrame(), 1) << "off the stage the clip holds";
    EXPECT_FALSE(c->onClock());

    stage->scene()->addChild(c);
    EXPECT_TRUE(c->onClock());
    run(2);  // 100 ms at 10 fps
    EXPECT_EQ(c->currentFrame(), 2);
    EXPECT_EQ(c->texture(), frames[1]);
    EXPECT_DOUBLE_EQ(c->width(), 20);
    run(3);  // 250 ms in all: two and a half frames
    EXPECT_EQ(c->currentFrame(), 3);
    run(1);  // looping: back to the first
    EXPECT_EQ(c->currentFrame(), 1);

    c->removeFromParent();
    EXPECT_FALSE(c->onClock());
    run(6);
    EXPECT_EQ(c->currentFrame(), 1);

    // Inside a container that joins the stage later, it joins with it.
    auto holder = make<Sprite>();
    holder->addChild(c);
    stage->scene()->addChild(holder);
    run(2);
    EXPECT_EQ(c->currentFrame(), 2);
    c->dispose();
    run(4);
    EXPECT_EQ(c->currentFrame(), 2) << "a disposed clip leaves the clock";
}

TEST_F(FrameClipTest, LoopingStoppingAndTheFrameNumber) {
    auto once = clip(20);
    once->loop = false;
    auto held = clip(20);
    held->stop();
    auto slow = clip(0);
    for (const auto& c : {once, held, slow}) stage->scene()->addChild(c);
    run(10);  // 500 ms: ten frames' worth at 20 fps
    EXPECT_EQ(once->currentFrame(), 3);
    EXPECT_FALSE(once->isPlaying()) << "a clip that does not loop stops on its last frame";
    EXPECT_EQ(held->currentFrame(), 1);
    EXPECT_EQ(slow->currentFrame(), 1) << "no rate, no frames";

    struct Case {
        int asked, shown;
    };
    for (Case k : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{9, 3}, Case{-4, 1}}) {
        held->setCurrentFrame(k.asked);
        EXPECT_EQ(held->currentFrame(), k.shown) << k.asked;
        EXPECT_EQ(held->texture(), frames[static_cast<std::size_t>(k.shown - 1)]) << k.asked;
    }

    // A frame without a texture shows nothing; an empty clip is an empty picture.
    auto gaps = make<FrameClip>(std::vector<std::shared_ptr<Texture>>{frames[0], nullptr});
    gaps->setCurrentFrame(2);
    EXPECT_FALSE(gaps->texture());
    EXPECT_DOUBLE_EQ(gaps->width(), 0);
    auto none = make<FrameClip>(std::vector<std::shared_ptr<Texture>>{});
    none->play();
    stage->scene()->addChild(none);
    run(3);
    EXPECT_EQ(none->currentFrame(), 1);
    EXPECT_EQ(none->totalFrames(), 0);
}
