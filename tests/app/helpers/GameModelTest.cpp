// The game model: the measures' write rules and "change", access by name,
// reset and the scene map, and the level log's entries.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "media/SoundFixture.hpp"
#include "media/sound/SoundController.hpp"

using namespace korvelo;
using namespace korvelo::app;
using rt::Value;

namespace {

// Pins what the shared model lets its callers see: what a write stores, whether it raises CHANGE,
// and what the log lists hold. The tests work on the one object that GameModel::instance()
// returns, so the fixture resets it on the way in, counts CHANGE in a listener, and clears
// listeners, lists and level on the way out. A test writes through a setter or by name, then
// compares the value read back and the counter. Log entries can only be made once startLog has set
// the lists. The last test ties the model to a clock and moves time by hand.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr SoundClass kScoreCounter{"sounds", "test_score_counter.ogg"};

/// A scene model of an empty layout, as the model holds it.
std::shared_ptr<scene::BaseScene> sceneOf(const std::string& id) {
    // Each call makes its own record and scene, so two calls with one id would still give two
    // separate scenes.
    auto record = std::make_shared<db::SceneData>();
    record->sceneId = id;
    return scene::BaseModel::create<scene::BaseScene>(record);
}

class GameModelTest : public korvelo::testing::SoundFixture {
protected:
    GameModelTest() {
        // The instance outlives a test, so values left by an earlier one are cleared first. The
        // listener joins last, which keeps the setup itself out of the count.
        model->reset();
        changes = 0;
        model->addEventListener(GameModel::CHANGE, [this](rt::Event&) { ++changes; });
    }
    ~GameModelTest() override {
        // Listeners go before anything else: the counting lambda captures this fixture, and those
        // added in tests capture locals that no longer exist at this point.
        model->removeAllEventListeners();
        model->reset();
        // A list left in place would let the next test make entries without startLog, and the
        // checks that expect std::logic_error would then fail.
        model->setInteractions(Value());
        model->setTimeline(Value());
        model->setAchievements(Value());
        model->setSpecialTasks(Value());
        model->setMiniGames(Value());
        // reset() keeps the level record, so it has to be let go separately.
        model->setLevelData(nullptr);
    }
    /// The level start's five empty lists.
    void startLog() {
        model->setInteractions(Value::list());
        model->setTimeline(Value::list());
        model->setAchievements(Value::list());
        model->setSpecialTasks(Value::list());
        model->setMiniGames(Value::list());
    }

    std::shared_ptr<GameModel> model = GameModel::instance();
    // Tests set this back to 0 after their own preparing writes, so that only the write under test
    // is counted.
    int changes = 0;
};

}  // namespace

// Each row is one write from a known state. The order of compare and adjust decides the event:
// writing 105 over 100 is silent for energy, which clamps to 100 first and finds no difference,
// but raises CHANGE for smile, which compares 105 with 100 and only then clamps. Both end up
// storing 100.
TEST_F(GameModelTest, WritesClampOrRoundAndRaiseChangeByTheWrittenValue) {
    struct Case {
        const char* measure;
        double before;  // NaN: the reset value
        double written;
        double stored;
        bool change;
    };
    // A row can raise CHANGE and still store what was there: cumulativeCleanliness resets to 1,
    // the written 0.2 differs from 1, and rounding up gives 1 again.
    const std::vector<Case> cases{
        {"energy", kNaN, -5, 0, false},  // energy compares after its clamp
        {"energy", 100, 105, 100, false},
        {"energy", 40, 140, 100, true},
        {"smile", kNaN, -5, 0, true},  // smile compares before its clamp
        {"smile", 100, 105, 100, true},
        {"smile", 60, 60, 60, false},
        {"xp", 3, 3.2, 4, true},  // rounded up, compared before rounding
        {"xp", 4, 4, 4, false},
        {"xp", 3, 5.0001, 6, true},
        {"mood", kNaN, -40, -40, true},
        {"score", 10, 10, 10, false},
        {"score", 10, 15, 15, true},
        {"satisfaction", 5, -2, 0, true},
        {"cumulativeSatisfaction", kNaN, 0.4, 1, true},
        {"interactionSat", kNaN, -1, 0, true},
        {"interactionCumulativeSat", kNaN, 0.5, 1, true},
        {"cleanliness", kNaN, -3, 0, true},
        {"currentCleanliness", kNaN, -1, 0, true},
        {"currentCleanliness", kNaN, 100, 100, false},
        {"cumulativeCleanliness", kNaN, 0.2, 1, true},
        {"cumulativeCleanliness", kNaN, 1, 1, false},
        {"gameTime", kNaN, 500, 500, true},
        {"stCount", 3, 3, 3, false},
        {"stCount", 3, 2, 2, true},
        {"interactionCount", kNaN, 5, 5, false},  // never raises
    };
    for (const auto& c : cases) {
        model->reset();
        // NaN equals nothing, itself included, so the marker has to be found with isnan. This
        // preparing write may raise CHANGE, hence the counter is cleared after it.
        if (!std::isnan(c.before)) model->setMeasure(c.measure, c.before);
        changes = 0;
        // The result tells whether the name is known, not whether the value changed, so silent
        // rows return true as well.
        EXPECT_TRUE(model->setMeasure(c.measure, c.written));
        EXPECT_EQ(model->measure(c.measure).asNumber(), c.stored) << c.measure << " " << c.before << " → " << c.written;
        EXPECT_EQ(changes, c.change ? 1 : 0) << c.measure << " " << c.before << " → " << c.written;
    }
}

// A second NaN written over the first still counts as a change, since NaN != NaN. This holds for
// measures that clamp, round or store as given.
TEST_F(GameModelTest, NotANumberAlwaysDiffers) {
    for (const char* measure : {"energy", "smile", "xp", "mood", "satisfaction", "cumulativeCleanliness", "stCount"}) {
        model->reset();
        changes = 0;
        model->setMeasure(measure, kNaN);
        model->setMeasure(measure, kNaN);
        EXPECT_EQ(changes, 2) << measure;
        // A plain number after NaN is a third change, so a measure can leave NaN again.
        model->setMeasure(measure, 7);
        EXPECT_EQ(changes, 3) << measure;
    }
}

TEST_F(GameModelTest, ResetValuesAndTheQuietWrites) {
    // Moves a few measures off their reset values first, so the reset has something to restore and
    // would be counted if it raised events.
    model->setEnergy(50);
    model->setCleanliness(30);
    model->setTaskCompleted(true);
    changes = 0;
    model->reset();
    EXPECT_EQ(changes, 0) << "reset raises nothing";
    for (const char* m : {"energy", "smile", "mood", "xp", "score", "satisfaction", "cumulativeSatisfaction",
                          "interactionSat", "interactionCumulativeSat", "gameTime", "stCount", "interactionCount"})
        EXPECT_EQ(model->measure(m).asNumber(), 0) << m;
    // The cleanliness measures do not start at 0, so they stand outside the loop.
    EXPECT_EQ(model->cleanliness(), 1);
    EXPECT_EQ(model->currentCleanliness(), 100);
    EXPECT_EQ(model->cumulativeCleanliness(), 1);
    EXPECT_FALSE(model->taskCompleted());

    // setGameTime stores silently, although the same measure written through setMeasure raises
    // CHANGE, as the gameTime row in the write table shows.
    model->setGameTime(9500);
    model->setInteractionCount(3);
    EXPECT_EQ(model->gameTime(), 9500);
    EXPECT_EQ(model->interactionCount(), 3);
    EXPECT_EQ(changes, 0);
    model->setTaskCompleted(true);
    // Repeating the value adds no event, which leaves the count at 1.
    model->setTaskCompleted(true);
    EXPECT_EQ(changes, 1);
}

TEST_F(GameModelTest, TheScoreEffectPlaysBeforeTheScoreChanges) {
    fake->define(kScoreCounter.path(), 200);
    SoundController::registerFX(GameModel::SCORE_FX, kScoreCounter);
    std::size_t playedAtChange = 0;
    // Samples the number of started sounds at the moment of the event; a count of 1 proves that
    // the sound had already started.
    model->addEventListener(GameModel::CHANGE, [&](rt::Event&) { playedAtChange = fake->starts().size(); });
    model->setScore(5);
    EXPECT_EQ(playedAtChange, 1u);
    model->setScore(5);
    ASSERT_EQ(startsOn(SoundController::DEFAULT_FX_CHANNEL).size(), 2u) << "played on every write, on the default channel";
    EXPECT_EQ(model->score(), 5);
    EXPECT_EQ(changes, 1);

    // Drops the registered effect, so the next write finds nothing to play.
    SoundController::reset();
    model->setScore(8);
    EXPECT_EQ(model->score(), 8) << "stored without a registered effect";
}

TEST_F(GameModelTest, AChangeHandlerMayWriteTheModelAgainBeforeTheFirstWriteReturns) {
    // The special-task reward: the last item done pays energy once.
    model->setStCount(2);
    model->setEnergy(50);
    std::vector<std::string> order;
    model->addEventListener(GameModel::CHANGE, [&](rt::Event&) {
        order.push_back("change stCount=" + rt::numberToText(model->stCount()) +
                        " energy=" + rt::numberToText(model->energy()));
        if (model->stCount() == 0 && !model->taskCompleted()) {
            // The flag must be set before energy is paid. Each write calls this handler again at
            // once, and with the flag still false the nested call would pay once more, taking
            // energy up to its limit of 100 instead of 60.
            model->setTaskCompleted(true);
            model->setEnergy(model->energy() + 10);
        }
    });
    model->setStCount(0);
    order.push_back("returned");
    // The outer handler, then the two nested writes' handlers, then the return.
    EXPECT_EQ(order, (std::vector<std::string>{"change stCount=0 energy=50", "change stCount=0 energy=50",
                                               "change stCount=0 energy=60", "returned"}));
    EXPECT_EQ(model->energy(), 60);
}

TEST_F(GameModelTest, MeasuresByNameGoThroughTheirAccessors) {
    EXPECT_TRUE(GameModel::hasMeasure("energy"));
    EXPECT_TRUE(GameModel::hasMeasure("taskCompleted"));
    EXPECT_FALSE(GameModel::hasMeasure("happiness"));
    // The model has a levelData accessor, but only measures can be reached by name.
    EXPECT_FALSE(GameModel::hasMeasure("levelData"));
    EXPECT_FALSE(model->setMeasure("happiness", 4));
    EXPECT_TRUE(model->measure("happiness").isMissing());
    EXPECT_EQ(changes, 0);

    // An effects object's amounts, added to the model by name.
    const Value effects = Value::object({{"smile", -30}, {"energy", 120}, {"xp", 1.5}, {"mood", 2}});
    // Starting smile at 10 shows the lower clamp after an addition: 10 - 30 = -20 is stored as 0.
    // The others start from 0: energy 120 becomes 100, xp 1.5 becomes 2, mood becomes 2. That
    // makes four changes.
    model->setSmile(10);
    changes = 0;
    for (const auto& [key, amount] : effects.asObject()->entries())
        model->setMeasure(key, model->measure(key).asNumber() + amount.asNumber());
    EXPECT_EQ(model->smile(), 0);
    EXPECT_EQ(model->energy(), 100);
    EXPECT_EQ(model->xp(), 2);
    EXPECT_EQ(model->mood(), 2);
    EXPECT_EQ(changes, 4);

    model->setMeasure("mood", Value("12.5"));
    EXPECT_EQ(model->mood(), 12.5) << "texts read as numbers";
    model->setMeasure("taskCompleted", 1);
    EXPECT_TRUE(model->measure("taskCompleted").asBool());
}

TEST_F(GameModelTest, ResetReplacesTheSceneMapAndDisposeScenesKeepsItsEntries) {
    // The test keeps its own share of each scene, so their state can be read after the model has
    // dropped them.
    auto store = sceneOf("level1"), cabin = sceneOf("cabinArea1");
    auto level = std::make_shared<db::LevelData>();
    model->setLevelData(level);
    model->setLevels({"level1", "level1b"});
    model->setCabins({"cabin1"});
    model->scenes().emplace("level1", store);
    model->scenes().emplace("cabin1", cabin);

    model->disposeScenes();
    EXPECT_TRUE(store->disposed());
    EXPECT_TRUE(cabin->disposed());
    EXPECT_FALSE(store->view()) << "its view released";
    EXPECT_EQ(model->scenes().size(), 2u) << "the entries stay";
    model->disposeScenes();
    EXPECT_TRUE(store->disposed()) << "a second dispose is harmless";

    // A caller that wants its scenes disposed must call disposeScenes before reset; afterwards the
    // map no longer leads to them.
    auto other = sceneOf("level2");
    model->scenes()["level2"] = other;
    model->reset();
    EXPECT_TRUE(model->scenes().empty());
    EXPECT_FALSE(other->disposed()) << "reset drops the scenes without disposing them";
    EXPECT_TRUE(model->levels().empty());
    EXPECT_TRUE(model->cabins().empty());
    EXPECT_EQ(model->levelData(), level) << "the level record stays";
}

TEST_F(GameModelTest, LogEntriesCarryTheirFieldsAndStaySharedWithTheCaller) {
    EXPECT_THROW(model->newTimelineEntry(), std::logic_error) << "before the level start set the lists";
    EXPECT_THROW(model->newInteractionEntry(0, 1), std::logic_error);
    startLog();
    model->setXp(12);
    model->setGameTime(4000);
    // Moves the wall clock but not the game time, so an entry that mixed up the two would show.
    // The clock then stands still, and one timestamp serves for all entries below.
    time.clock().advance(250);
    const double now = rt::epochMs();

    // The text comparison fixes the order of the keys as well as their values, and shows that
    // steps is null until it is filled in.
    Value entry = model->newInteractionEntry(3, 17);
    EXPECT_EQ(rt::toJson(entry), R"({"chrId":3,"currentXP":12,"interactionId":17,"steps":null,"time":4000,)"
                                 R"("clientTimeStamp":)" + rt::numberToText(now) + "}");
    // The interaction appends its answered steps to the entry it was given.
    entry.asObject()->set("steps", Value::list({Value::object({{"stepId", 2}, {"optionId", 5}})}));
    EXPECT_EQ(model->interactions().at(0)["steps"].at(0)["optionId"].asNumber(), 5);

    // Different numbers for each measure make a swapped field visible; cleanliness and
    // cumulativeCleanliness stay at their reset value of 1.
    model->setSmile(70);
    model->setEnergy(80);
    model->setMood(-3);
    model->setSatisfaction(6);
    model->setCumulativeSatisfaction(9);
    model->setCurrentCleanliness(55);
    model->newTimelineEntry();
    EXPECT_EQ(rt::toJson(model->timeline().at(0)),
              R"({"time":4000,"cleanliness":1,"cumulativeCleanliness":1,"currentCleanliness":55,"satisfaction":6,)"
              R"("cumulativeSatisfaction":9,"smile":70,"energy":80,"mood":-3})");

    model->newAchievementEntry(42);
    EXPECT_EQ(rt::toJson(model->achievements().at(0)),
              R"({"achievementId":42,"time":4000,"clientTimeStamp":)" + rt::numberToText(now) + "}");

    // The returned value is the inner "data" object, not the entry around it: what is set here
    // appears below "data", next to the taskId.
    Value task = model->newSpecialTaskEntry(1);
    task.asObject()->set("taskCount", 4);
    task.asObject()->set("taskCompletedCount", 1);
    task.asObject()->set("taskCompletedCount", 2);  // rewritten on every pass
    EXPECT_EQ(rt::toJson(model->specialTasks()), R"([{"taskId":1,"data":{"taskCount":4,"taskCompletedCount":2}}])");

    Value game = model->newMiniGameEntry(1);
    game.asObject()->set("result", Value::object({{"trials", 2}}));
    EXPECT_EQ(rt::toJson(model->miniGames()), R"([{"gameId":1,"data":{"result":{"trials":2}}}])");

    // The lists are the model's own: the level record sends them as they stand.
    Value kept = model->timeline();
    model->newTimelineEntry();
    // The handle was taken when the list had one entry and now shows two, so the getter gives
    // access to the same list and not a snapshot.
    EXPECT_EQ(kept.asList()->items.size(), 2u);
}

TEST_F(GameModelTest, AHeartbeatsTimelineEntryCarriesThePreviousTicksGameTime) {
    // The level flow: the game time follows the clock on "UPDATE", which
    // comes after the tick's schedules.
    struct Heartbeat {
        void beat() { GameModel::instance()->newTimelineEntry(); }
    };
    startLog();
    auto clock = GameClock::getInstance("GameModelTest-heartbeat");
    // This listener is the only thing that moves the model's game time here, so an entry made
    // earlier in the same tick still reads the old value.
    clock->addEventListener(GameClockEvent::UPDATE, [&](rt::Event&) { model->setGameTime(clock->time()); });
    clock->setDuration(60000);
    clock->reset();
    clock->start();
    auto heartbeat = std::make_shared<Heartbeat>();
    clock->createSchedule("heartBeat", 10000, ScheduleCallback::bind<&Heartbeat::beat>(heartbeat), {},
                          std::numeric_limits<double>::infinity());
    // Forty ticks of 500 ms. The schedule falls due at 10000 and 20000, when the model still holds
    // the time of the tick before, hence 9500 and 19500.
    time.advance(20000, 500);
    ASSERT_EQ(model->timeline().asList()->items.size(), 2u);
    EXPECT_EQ(model->timeline().at(0)["time"].asNumber(), 9500);
    EXPECT_EQ(model->timeline().at(1)["time"].asNumber(), 19500);
    // The clock is registered under its name, and its listener refers to this test's locals, so
    // both ties are cut before the test ends.
    GameClock::clear("GameModelTest-heartbeat");
    clock->removeAllEventListeners();
}
