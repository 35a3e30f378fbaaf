// The achievement badge: its 175 frames on the clip clock and its two scale
// tweens, an achievement code without an avatar, three badges shown one
// after another as the level flow shows them, and a badge during a pause.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screens/PopUpFixture.hpp"
#include "screens/views/gui/modals/AchievementsModal.hpp"

using namespace korvelo;
using namespace korvelo::app;
using korvelo::screens::AchievementsModal;
using screenstest::EventLog;
using screenstest::PopUps;

namespace {

// The pack plays at 30 frames a second, the display at 60: the timeline
// reaches frame n at display frame 2n (frame 1's own script takes the
// clock's first step).
constexpr int LAST_FRAME_AT = 2 * AchievementsModal::LAST_FRAME;
constexpr double LAST_FRAME_MS = LAST_FRAME_AT * 1000.0 / 60;

class Badge : public PopUps {
protected:
    /// Opened as the level flow opens it: group "achievement", backdrop 0.5,
    /// its origin at the stage's centre, then the code.
    std::shared_ptr<AchievementsModal> openBadge(const std::string& code) {
        auto b = open<AchievementsModal>("achievement");
        b->setPosition(stage->stageWidth() / 2.0, stage->stageHeight() / 2.0);
        b->setAchievementId(code);
        return b;
    }
    static std::shared_ptr<rt::MovieClip> avatar(const AchievementsModal& b) {
        return b.childAs<rt::MovieClip>("mcAvatar");
    }
};

}  // namespace

TEST_F(Badge, ItGrowsFromItsFitScaleToTwoPlaysItsFramesThenShrinksToOneAndCloses) {
    struct Case {
        int width, height;
        double fit;
    };
    for (const auto& c : {Case{960, 540, 1}, Case{1440, 810, 1.5}}) {
        SCOPED_TRACE(c.width);
        stage = rt::Stage::create(c.width, c.height);
        auto b = openBadge("lev-3-complete");
        EventLog log(*b);
        EXPECT_DOUBLE_EQ(b->scaleX(), c.fit);
        EXPECT_EQ(avatar(*b)->currentLabel(), "lev-3-complete");
        EXPECT_FALSE(avatar(*b)->isPlaying());
        frames(16);
        EXPECT_NEAR(b->scaleX(), c.fit + (2 - c.fit) * screenstest::quadOut(16 * FRAME_MS / 550), 0.005)
            << "the grow reads its start at its first step, after the manager's fit";
        EXPECT_DOUBLE_EQ(b->scaleY(), b->scaleX());
        frames(18);
        EXPECT_EQ(log.seen, std::vector<std::string>{ModalEvent::OPENED});
        EXPECT_DOUBLE_EQ(b->scaleX(), 2);
        EXPECT_TRUE(b->isPlaying());

        frames(LAST_FRAME_AT - 34 - 1);
        EXPECT_EQ(b->currentFrame(), AchievementsModal::LAST_FRAME - 1);
        EXPECT_DOUBLE_EQ(b->scaleX(), 2);
        frames(1);
        EXPECT_EQ(b->currentFrame(), AchievementsModal::LAST_FRAME);
        EXPECT_FALSE(b->isPlaying()) << "its last frame stops it";
        ASSERT_TRUE(b->runningTransition()) << "and starts its shrink at once";
        frames(10);
        EXPECT_NEAR(b->scaleX(), 2 - screenstest::quadOut(10 * FRAME_MS / 350), 0.005);
        frames(9);
        EXPECT_EQ(log.seen, std::vector<std::string>{ModalEvent::OPENED});
        frames(3);  // 0.35 s, give or take the frame it ends on
        EXPECT_EQ(log.seen, (std::vector<std::string>{ModalEvent::OPENED, ModalEvent::CLOSED}));
        EXPECT_DOUBLE_EQ(b->scaleX(), 1);
        EXPECT_FALSE(registered(b));
    }
}

TEST_F(Badge, ACodeWithoutAnAvatarShowsTheFirstFrameWritesATraceAndStillCloses) {
    auto b = openBadge("lev-1-complete");
    EXPECT_EQ(avatar(*b)->currentFrame(), 2);
    b->setAchievementId("kod-yok");
    EXPECT_EQ(avatar(*b)->currentFrame(), 1);
    EXPECT_TRUE(traces.contains("kod-yok"));
    EventLog log(*b);
    run(LAST_FRAME_MS + 400);
    EXPECT_EQ(log.seen, (std::vector<std::string>{ModalEvent::OPENED, ModalEvent::CLOSED}));
}

TEST_F(Badge, ThreeCodesShowThreeBadgesEachOpenedWhenThePreviousHasClosed) {
    const std::vector<std::string> codes{"wlcm-3sec", "task-label", "fullstars"};
    std::vector<std::pair<std::string, double>> shown;
    bool done = false;
    int live = 0, mostLive = 0;
    std::function<void(std::size_t)> show = [&](std::size_t i) {
        if (i == codes.size()) {
            done = true;
            return;
        }
        auto b = openBadge(codes[i]);
        shown.emplace_back(avatar(*b)->currentLabel(), rt::now());
        mostLive = std::max(mostLive, ++live);
        b->addEventListener(ModalEvent::CLOSED, [&, i](rt::Event&) {
            --live;
            show(i + 1);
        });
    };
    show(0);
    run(3 * (LAST_FRAME_MS + 350) - 100);
    EXPECT_FALSE(done);
    run(200);
    EXPECT_TRUE(done);
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shown[i].first, codes[i]);
        EXPECT_NEAR(shown[i].second, static_cast<double>(i) * (LAST_FRAME_MS + 350), 3 * FRAME_MS);
    }
    EXPECT_EQ(mostLive, 1);
}

TEST_F(Badge, ABadgeDuringAPauseStillEndsItsAnimationAndShrinks) {
    struct Case {
        const char* when;
        double pauseAt;  // ms after opening; negative: before
        std::vector<std::string> events;
    };
    const std::vector<Case> cases{
        // Made after the pause began, its tweens run.
        {"opened in a pause", -1, {ModalEvent::OPENED, ModalEvent::CLOSED}},
        // The grow is held, the frames go on; the shrink made at the last
        // frame drops the held grow and runs.
        {"a pause during its grow", 200, {ModalEvent::CLOSED}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.pauseAt < 0) rt::Tween::pauseAll();
        auto b = openBadge("sat-levelstar-4");
        EventLog log(*b);
        if (c.pauseAt >= 0) {
            run(c.pauseAt);
            rt::Tween::pauseAll();
        }
        run(LAST_FRAME_MS + 400 - std::max(c.pauseAt, 0.0));
        EXPECT_EQ(log.seen, c.events);
        EXPECT_FALSE(registered(b));
        rt::Tween::resumeAll();
    }
}

TEST_F(Badge, AKilledBadgeRaisesItsKilledEventAndNothingMore) {
    auto b = openBadge("task-transfer");
    EventLog log(*b, {ModalEvent::OPENED, ModalEvent::CLOSED, ModalEvent::KILLED, AchievementsModal::COMPLETE});
    run(1000);
    ModalController::killAll();
    run(LAST_FRAME_MS);
    EXPECT_EQ(log.seen, (std::vector<std::string>{ModalEvent::OPENED, ModalEvent::KILLED}));
}
