// The level record: its 23 arguments built from a played level, and its
// sending to the local gateway, which checks and stores what it receives.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/LevelContent.hpp"
#include "app/controllers/AchievementsController.hpp"
#include "app/helpers/LevelRecord.hpp"
#include "app/helpers/LevelSummary.hpp"
#include "online/AMFServices.hpp"
#include "online/OnlineFixture.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/platform/Device.hpp"

using namespace korvelo::app;
using korvelo::online::AMFEvent;
using korvelo::online::AMFServices;
using korvelo::online::LevelRecordArgs;
using rt::Value;
namespace db = korvelo::db;

namespace {

// Builds a finished level by hand, turns it into LevelRecordArgs and follows these to a gateway
// and back. PlayedLevel writes the measures and log entries, then derives the summary and the
// achievements; the first tests check its arguments field by field. The sender tests start a
// gateway in some mode, send, pump until an answer shows, and judge by the trace lines, the
// records in the gateway's state file and the number of level-list answers. The clock and device
// strings are process-wide, so a PlayedLevel must stay alive while its arguments are built.
constexpr double kStart = 1.7e12;

/// A played level 3 (targets 70 and 78; its row at position 2 of the
/// server's list, 4.5 minutes): service 30 of 40, tidiness 45 of 50, a
/// labeling task half done, one answered request, two heartbeats, a mini-game, and the end of
/// level's achievements already logged.
class PlayedLevel {
public:
    PlayedLevel() {
        // The clock goes in first, because the start date below is read from it.
        rt::setClock(clock);
        rt::setDeviceStrings(rt::DeviceStrings{"Korvelo Labs", "Linux 6.1.0", "Linux SDL 2.26.5"});
        level = apptest::LevelContent::level("level3");
        // Positions count from 0 and the record's level number from 1, so position 2 is sent as
        // level 3.
        level->levelId = 2;
        level->ld = 4.5;
        level->st = Value(1);
        // The total of six against the count of 3 set below makes the half-done task, worth 3 / 6
        // * 1000 = 500 points in the score.
        level->stcount = 6;
        GameModel& m = *content.model;
        m.setLevelData(level);
        // Has to be read before the clock advances, or the start date would no longer be kStart.
        m.setStartDate(rt::epochMs());
        m.setCumulativeSatisfaction(40);
        m.setSatisfaction(30);
        m.setCumulativeCleanliness(50);
        m.setCleanliness(45);
        m.setSmile(85);
        // The model rounds xp up on writing, so 231 is what the record carries.
        m.setXp(230.5);
        m.setScore(2400);
        m.setStCount(3);
        m.setInteractionCount(1);
        clock->advance(60000);
        // The game time does not follow the clock here and is set by hand; the entries below all
        // take 60000 from it.
        m.setGameTime(60000);
        Value entry = m.newInteractionEntry(2, 14);
        entry.asObject()->set("steps", Value::list({Value::object({{"stepId", 3}, {"optionId", 7}, {"xp", 5}})}));
        m.newTimelineEntry();
        m.newTimelineEntry();
        m.newSpecialTaskEntry(1).asObject()->set("taskCount", 6);
        m.newMiniGameEntry(1).asObject()->set("result", Value::object({{"trials", 2}}));
        // Together with the first minute this puts the clock 300000 ms after the start, which the
        // record reports as its end date.
        clock->advance(240000);
        // The summary is computed from the measures as they are now, so it comes after the last
        // write to them.
        sum = createGameData(m, *level);
        // Needs the summary's success and stars, so it runs after createGameData. The returned
        // list is kept so that a test can compare its length with the model's log.
        achievements = AchievementsController::checkAchivement(
            AchievementsController::LEVEL_END,
            {Value(level->name), sum->success, sum->satisfactionStar, sum->cleanlinessStar});
    }
    // Removes both process-wide settings, so that later tests do not run on this level's clock or
    // device strings.
    ~PlayedLevel() {
        rt::setDeviceStrings(std::nullopt);
        rt::setClock(nullptr);
    }
    // A copy's destructor would take the clock and device strings away from the original while it
    // still needs them.
    PlayedLevel(const PlayedLevel&) = delete;
    PlayedLevel& operator=(const PlayedLevel&) = delete;

    // Built anew on each call from the current state, so a changed level row or clock shows in the
    // next result. The log lists inside are shared with the model.
    [[nodiscard]] LevelRecordArgs args(std::int32_t userId = 1) const {
        return levelRecordArgs(*content.model, *level, *sum, userId);
    }

    apptest::LevelContent content;
    std::shared_ptr<rt::ManualClock> clock = std::make_shared<rt::ManualClock>(kStart, -180);
    std::shared_ptr<db::LevelData> level;
    std::shared_ptr<LevelSum> sum;
    Value achievements;
};

}  // namespace

TEST(LevelRecordArgsTest, TheArgumentsComeFromTheModelTheSummaryTheLevelAndTheUser) {
    PlayedLevel played;
    // The expected score and stars below rest on these two targets, so a change in the level
    // content stops the test here instead of failing further down.
    ASSERT_EQ(played.level->mcs, 70);
    ASSERT_EQ(played.level->mst, 78);
    ASSERT_TRUE(played.sum->success);
    ASSERT_TRUE(played.achievements.isList()) << played.achievements.debugString();
    const LevelRecordArgs r = played.args(42);
    const GameModel& m = *played.content.model;
    EXPECT_EQ(r.userId, 42);
    EXPECT_EQ(r.version, "1.1.0");
    EXPECT_EQ(r.levelId, 3);
    EXPECT_EQ(r.clientTimezone, "-180");
    EXPECT_EQ(r.appAgent, "{manufacturer:'Korvelo Labs',os:'Linux 6.1.0',version:'Linux SDL 2.26.5'}");
    EXPECT_EQ(r.startDate, "1700000000000");
    EXPECT_EQ(r.endDate, "1700000300000") << "the time of sending";
    EXPECT_EQ(r.gameDuration, "4.5");
    EXPECT_EQ(r.smile, 85);
    EXPECT_EQ(r.score, played.sum->scoreSum);
    // Satisfaction 30 of 40 is 75 percent, 5 above the target of 70, which gives 5000 points; with
    // 500 for the task and the 2400 scored, the sum is 7900.
    EXPECT_DOUBLE_EQ(r.score, 2400 + (75 - 70) * 1000 + 3.0 / 6 * 1000);
    EXPECT_EQ(r.gainedXP, 231);
    EXPECT_DOUBLE_EQ(r.cleanliness, 0.9);
    EXPECT_EQ(r.cumulativeCleanliness, 50);
    EXPECT_EQ(r.cleanlinessStar, played.sum->cleanlinessStar);
    EXPECT_EQ(r.cleanlinessStar, 3);
    EXPECT_DOUBLE_EQ(r.satisfaction, 0.75);
    EXPECT_EQ(r.cumulativeSatisfaction, 40);
    // 75 percent reaches the first target, 70, but not the second, 78.
    EXPECT_EQ(r.satisfactionStar, 1);
    EXPECT_TRUE(r.success);
    // The log lists as they stand, not copies.
    EXPECT_TRUE(r.interactions.same(m.interactions()));
    EXPECT_TRUE(r.timeline.same(m.timeline()));
    EXPECT_TRUE(r.achievements.same(m.achievements()));
    EXPECT_TRUE(r.specialTasks.same(m.specialTasks()));
    EXPECT_TRUE(r.miniGames.same(m.miniGames()));
    // Equal lengths show that the log holds just the achievements found at the end of the level.
    EXPECT_EQ(r.achievements.asList()->items.size(), played.achievements.asList()->items.size());
}

TEST(LevelRecordArgsTest, TheLevelPositionTheZoneAndTheDurationAsText) {
    PlayedLevel played;
    struct Case {
        int tzMinutes;
        const char* zone;
        int levelId;
        double levelNumber;
        double ld;
        const char* duration;
    };
    // Whole durations carry no decimal point (4 gives "4"), zone offsets keep a minus but get no
    // plus, and the level number is the position plus one.
    for (const Case& c : {Case{-180, "-180", 0, 1, 4, "4"}, Case{0, "0", 6, 7, 5, "5"},
                          Case{300, "300", 3, 4, 6.25, "6.25"}, Case{-330, "-330", 1, 2, 0.5, "0.5"}}) {
        // Only the zone differs from the clock that PlayedLevel installed; its destructor removes
        // this one too.
        rt::setClock(std::make_shared<rt::ManualClock>(kStart, c.tzMinutes));
        played.level->levelId = c.levelId;
        played.level->ld = c.ld;
        const LevelRecordArgs r = played.args();
        EXPECT_EQ(r.clientTimezone, c.zone);
        EXPECT_EQ(r.levelId, c.levelNumber);
        EXPECT_EQ(r.gameDuration, c.duration);
    }
}

namespace {

class LevelRecordSenderTest : public testing_support::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        played = std::make_unique<PlayedLevel>();
        // Clears what an earlier test may have left before this fixture's own listeners are added.
        AMFServices::reset();
        AMFServices::addEventListener(AMFEvent::GET_LEVELS_SUCCESS, [this](rt::Event&) { ++levelLists; });
        // Failed fetches count as well, so a count of 0 means that no answer to a level-list
        // request came in at all, good or bad.
        AMFServices::addEventListener(AMFEvent::GET_LEVELS_FAIL, [this](rt::Event&) { ++levelLists; });
        // The gateway accepts records of user 1; user 99 serves below as one it does not know.
        user().setUserId(1);
    }
    void TearDown() override {
        // The services go first, because the listeners added in SetUp capture this fixture.
        AMFServices::reset();
        played.reset();
        OnlineTest::TearDown();
    }

    // Reads the state file afresh on each call. If it is absent, cannot be parsed or has no list
    // of records, the result is an empty list, so callers can count the items without a check.
    Value storedRecords() const {
        std::ifstream in(gateway->dataDir() + "/state.json");
        std::stringstream ss;
        ss << in.rdbuf();
        const Value state = rt::parseJsonOr(ss.str(), Value::missing());
        return state["records"].isList() ? state["records"] : Value::list();
    }
    static long count(const rt::TraceCapture& trace, const std::string& line) {
        // rfind with position 0 matches only at the start of a line, so a trace line may carry
        // more text after the given one.
        return std::count_if(trace.lines().begin(), trace.lines().end(),
                             [&](const std::string& l) { return l.rfind(line, 0) == 0; });
    }

    std::unique_ptr<PlayedLevel> played;
    int levelLists = 0;
};

}  // namespace

TEST_F(LevelRecordSenderTest, TheGatewayStoresTheTwentyThreeArgumentsAndTheLevelListIsFetchedAgain) {
    startGateway();
    // The capture starts before the sender exists, so none of its lines are missed.
    rt::TraceCapture trace;
    LevelRecordSender sender;
    sender.send(played->args(user().userId()));
    // The list is requested only after the record was answered, so its arrival means that both
    // exchanges are over and the state file can be read.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return levelLists > 0; })) << "the level list after the record";
    EXPECT_EQ(count(trace, LevelRecordSender::SAVED), 1);
    EXPECT_EQ(count(trace, LevelRecordSender::SAVE_FAILED), 0);

    const Value records = storedRecords();
    ASSERT_EQ(records.asList()->items.size(), 1u);
    const Value r = records.at(0);
    EXPECT_EQ(r["userId"].asNumber(), 1);
    EXPECT_EQ(r["version"].asText(), "1.1.0");
    EXPECT_EQ(r["levelId"].asNumber(), 3);
    EXPECT_EQ(r["clientTimezone"].asText(), "-180");
    EXPECT_EQ(r["appAgent"].asText(), "{manufacturer:'Korvelo Labs',os:'Linux 6.1.0',version:'Linux SDL 2.26.5'}");
    EXPECT_EQ(r["startDate"].asText(), "1700000000000");
    EXPECT_EQ(r["endDate"].asText(), "1700000300000");
    EXPECT_EQ(r["gameDuration"].asText(), "4.5");
    EXPECT_EQ(r["smile"].asNumber(), 85);
    EXPECT_DOUBLE_EQ(r["score"].asNumber(), played->sum->scoreSum);
    EXPECT_EQ(r["gainedXP"].asNumber(), 231);
    EXPECT_DOUBLE_EQ(r["cleanliness"].asNumber(), 0.9);
    EXPECT_EQ(r["cumulativeCleanliness"].asNumber(), 50);
    EXPECT_EQ(r["cleanlinessStar"].asNumber(), 3);
    EXPECT_DOUBLE_EQ(r["satisfaction"].asNumber(), 0.75);
    EXPECT_EQ(r["cumulativeSatisfaction"].asNumber(), 40);
    EXPECT_EQ(r["satisfactionStar"].asNumber(), 1);
    // The type is checked apart from the value, so a 1 in place of true would fail.
    EXPECT_TRUE(r["success"].isBool());
    EXPECT_TRUE(r["success"].asBool());
    EXPECT_EQ(r["interactions"].at(0)["interactionId"].asNumber(), 14);
    EXPECT_EQ(r["interactions"].at(0)["steps"].at(0)["optionId"].asNumber(), 7);
    EXPECT_EQ(r["timeline"].asList()->items.size(), 2u);
    // Both heartbeats were logged at the same game time, so the second entry also reads 60000.
    EXPECT_EQ(r["timeline"].at(1)["time"].asNumber(), 60000);
    EXPECT_EQ(r["specialTasks"].at(0)["data"]["taskCount"].asNumber(), 6);
    EXPECT_EQ(r["miniGames"].at(0)["data"]["result"]["trials"].asNumber(), 2);
    // The end of level's achievements went out with it: level 3 passed.
    ASSERT_FALSE(r["achievements"].asList()->items.empty());
    EXPECT_EQ(r["achievements"].at(0)["achievementId"].asNumber(), 3);

    // The refreshed list: the rows hold their positions, and level 4 opened.
    EXPECT_EQ(apptest::LevelContent::level("level3")->levelId, 2);
    EXPECT_FALSE(apptest::LevelContent::level("level4")->locked);
    EXPECT_EQ(apptest::LevelContent::level("level3")->satisfactionStar, 1);
}

TEST_F(LevelRecordSenderTest, AFailedRecordIsOnlyTracedAndNothingIsFetchedOrSentAgain) {
    struct Case {
        const char* mode;
        std::int32_t userId;
    };
    // Three ways to fail: a running gateway refuses an unknown user, answers with an HTTP error,
    // or drops the request. The sender has to treat them alike.
    for (const Case& c : {Case{"normal", 99}, Case{"http500", 1}, Case{"drop", 1}}) {
        startGateway(c.mode);
        rt::TraceCapture trace;
        LevelRecordSender sender;
        sender.send(played->args(c.userId));
        ASSERT_TRUE(testing_support::pumpUntil([&] { return count(trace, LevelRecordSender::SAVE_FAILED) > 0; }))
            << c.mode;
        // Keeps the loop running after the failure, so a repeated send or a late list request
        // would have time to show up in the counts below.
        testing_support::pumpFor(100);
        EXPECT_EQ(count(trace, LevelRecordSender::SAVE_FAILED), 1) << c.mode;
        EXPECT_EQ(count(trace, LevelRecordSender::SAVED), 0) << c.mode;
        // The counter is not cleared between the cases, so this covers the earlier ones too.
        EXPECT_EQ(levelLists, 0) << c.mode << ": no level list after a failed record";
        EXPECT_TRUE(storedRecords().asList()->items.empty()) << c.mode;
        EXPECT_TRUE(apptest::LevelContent::level("level2")->locked) << c.mode;
    }
}

TEST_F(LevelRecordSenderTest, OnlyTheNewestRecordIsAnswered) {
    // One of the two is refused (an unknown user), so whose answer arrives
    // shows in the trace.
    struct Case {
        std::int32_t earlierUser, newerUser;
        long saved, failed;
        std::size_t stored;
    };
    // In the first case the refused record is the earlier one, so only SAVED is traced. In the
    // second the earlier record is stored but its answer is ignored, so only SAVE_FAILED is
    // traced. The gateway ends up with one record either way.
    for (const Case& c : {Case{99, 1, 1, 0, 1}, Case{1, 99, 0, 1, 1}}) {
        // The delay holds the first answer back long enough for the second send to overtake it.
        startGateway("delay", {"--delay", "100"});
        rt::TraceCapture trace;
        levelLists = 0;
        LevelRecordSender sender;
        sender.send(played->args(c.earlierUser));
        // Kept because lastRequest() returns the newer request after the next send, and the test
        // has to know when the earlier one was answered too.
        const auto earlier = std::dynamic_pointer_cast<korvelo::online::ResponderSignal>(sender.lastRequest());
        ASSERT_TRUE(earlier);
        sender.send(played->args(c.newerUser));  // the next level ended before the first answer came
        const auto newer = std::dynamic_pointer_cast<korvelo::online::ResponderSignal>(sender.lastRequest());
        ASSERT_NE(newer, earlier);

        // Waiting for both answers makes sure that the earlier one was passed over and is not
        // merely still on its way.
        ASSERT_TRUE(testing_support::pumpUntil([&] { return earlier->received() && newer->received(); }));
        // Leaves time for the level list that follows a saved record, whose answer the gateway
        // delays as well.
        testing_support::pumpFor(150);
        const std::string label = "earlier user " + std::to_string(c.earlierUser);
        EXPECT_EQ(count(trace, LevelRecordSender::SAVED), c.saved) << label;
        EXPECT_EQ(count(trace, LevelRecordSender::SAVE_FAILED), c.failed) << label;
        EXPECT_EQ(levelLists, c.saved) << label;
        EXPECT_EQ(storedRecords().asList()->items.size(), c.stored) << label;
    }
}

TEST_F(LevelRecordSenderTest, AnAnswerAfterTheSenderIsGoneReachesNobody) {
    startGateway("delay", {"--delay", "50"});
    rt::TraceCapture trace;
    // Declared outside the block, so the request can still be watched after its sender is
    // destroyed.
    std::shared_ptr<korvelo::online::ResponderSignal> handle;
    {
        // The block ends with the request still in flight, which destroys the sender before the
        // delayed answer arrives.
        LevelRecordSender sender;
        sender.send(played->args());
        handle = std::dynamic_pointer_cast<korvelo::online::ResponderSignal>(sender.lastRequest());
    }
    ASSERT_TRUE(testing_support::pumpUntil([&] { return handle->received(); }));
    // The answer has arrived by now; further pumping gives any reaction to it the chance to show
    // before the counts are checked.
    testing_support::pumpFor(50);
    EXPECT_EQ(count(trace, LevelRecordSender::SAVED), 0);
    EXPECT_EQ(levelLists, 0);
}
