/*
 * Runs the static AMFServices facade against a test gateway and checks which event answers a
 * request and what the answer changes in the Levels and Achievements tables. A request returns at
 * once; pumping brings the reply, the facade copies it into the table rows and raises a success or
 * fail event, and the fixture's listeners store that event in heard. The conversion rules are
 * tested without a gateway, by handing values straight to the copy methods. Facade and tables are
 * shared static state, so the fixture resets both before and after a test.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"
#include "online/AMFServices.hpp"
#include "online/OnlineFixture.hpp"
#include "online/TvkClient.hpp"
#include "runtime/Trace.hpp"

using namespace korvelo::online;
using namespace testing_support;
namespace db = korvelo::db;
using rt::Value;

namespace {

/// The Levels and Achievements tables filled from the shipped data files.
void loadTables() {
    // Tables are registered and emptied before they are filled, so a second call within one test
    // brings back the shipped rows instead of adding to changed ones. A failed ASSERT_TRUE only
    // leaves this function: the test is marked failed, but the caller goes on with empty tables.
    db::DataBase::reset();
    db::registerContentTypes();
    db::emptyContentTables();
    pugi::xml_document levels, achievements;
    ASSERT_TRUE(levels.load_file(KORVELO_CONTENT_DIR "/datas/levels.xml"));
    ASSERT_TRUE(achievements.load_file(KORVELO_CONTENT_DIR "/datas/achievements.xml"));
    db::DataBase::initTables({levels.document_element(), achievements.document_element()});
}

// Hands out the table's own record, so writing through the pointer changes the row. An index past
// the end throws, because of at().
std::shared_ptr<db::LevelData> level(std::size_t i) {
    return db::DataBase::table("Levels")->rows()->items.at(i).recordAs<db::LevelData>();
}

// The index counts from 0 while achievement ids count from 1, so the row of id 3 is
// achievement(2).
std::shared_ptr<db::AchievementData> achievement(std::size_t i) {
    return db::DataBase::table("Achievements")->rows()->items.at(i).recordAs<db::AchievementData>();
}

std::size_t levelCount() {
    return db::DataBase::table("Levels")->length();
}

// Returns a copy of the flags, so a snapshot taken before a request can be compared with the rows
// after it.
std::vector<bool> gainedFlags() {
    std::vector<bool> out;
    for (const auto& row : db::DataBase::table("Achievements")->rows()->items)
        out.push_back(row.recordAs<db::AchievementData>()->gained);
    return out;
}

// Type and payload of one event, noted down during the dispatch because the event itself is only
// lent to the listener.
struct Heard {
    std::string type;
    Value data;
};

class AMFServicesTest : public OnlineTest {
  protected:
    void SetUp() override {
        OnlineTest::SetUp();
        loadTables();
        AMFServices::reset();
        for (const char* t :
             {AMFEvent::GET_LEVELS_SUCCESS, AMFEvent::GET_LEVELS_FAIL, AMFEvent::GET_SCORELIST_SUCCESS,
              AMFEvent::GET_SCORELIST_FAIL, AMFEvent::GET_ACHIEVEMENTS_SUCCESS,
              AMFEvent::GET_ACHIEVEMENTS_FAIL, AMFEvent::GET_SHARE_SUCCESS, AMFEvent::GET_SHARE_FAIL})
            AMFServices::addEventListener(t, [this](rt::Event& e) { heard.push_back({e.type(), e.data}); });
    }
    void TearDown() override {
        // The listeners added in SetUp hold a pointer to this fixture, so the facade is reset
        // first, before the tables and the base fixture are torn down.
        AMFServices::reset();
        db::emptyContentTables();
        db::DataBase::reset();
        OnlineTest::TearDown();
    }

    /// Signs Ayşe in (the facade asks for the signed-in user's data).
    void signIn() { user().setUserId(1); }

    // Waits for n events and then pumps 30 ms more, so that a surplus event shows up too; this is
    // what gives the checks for a size of exactly 1 their meaning. The list is not cleared here,
    // so loops over cases clear it themselves before the next request.
    bool waitHeard(std::size_t n = 1) {
        bool ok = pumpUntil([&] { return heard.size() >= n; });
        pumpFor(30);
        return ok;
    }

    std::vector<Heard> heard;
};

}  // namespace

TEST_F(AMFServicesTest, TheLevelListIsCopiedOntoTheRowsInOrder) {
    startGateway();
    signIn();
    ASSERT_EQ(levelCount(), 7u);
    std::string title0 = level(0)->title;
    AMFServices::getLevels();
    EXPECT_TRUE(heard.empty()) << "never inside the request";
    ASSERT_TRUE(waitHeard());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, AMFEvent::GET_LEVELS_SUCCESS);
    const auto& rows = heard[0].data.asList()->items;
    ASSERT_EQ(rows.size(), 7u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Compares identity, not content: the payload has to hold the very rows of the table, so a
        // listener sees the same records as the rest of the program.
        EXPECT_TRUE(rows[i].same(db::DataBase::table("Levels")->rows()->items[i])) << "the table's own rows";
        EXPECT_EQ(level(i)->levelId, static_cast<std::int32_t>(i));
        EXPECT_EQ(level(i)->locked, i != 0) << i;
        EXPECT_EQ(level(i)->score, 0);
    }
    EXPECT_EQ(level(0)->title, title0) << "keys the server does not send stay";
}

TEST_F(AMFServicesTest, AShorterOrLongerServerListStillNumbersEveryRow) {
    struct Case {
        int serverLevels;
        std::size_t copied;
    };
    // With seven rows, 3 elements reach rows 0 to 2 and rows 3 to 6 just get their number; of 9
    // elements the last two have no row and are dropped; 0 elements copy nothing, yet rows 0 to 6
    // are still numbered and the event is still a success.
    for (const Case c : {Case{3, 3}, Case{9, 7}, Case{0, 0}}) {
        loadTables();
        for (std::size_t i = 0; i < levelCount(); ++i) level(i)->locked = true;  // mark "untouched"
        startGateway("normal", {"--levels", std::to_string(c.serverLevels)});
        signIn();
        heard.clear();
        AMFServices::getLevels();
        ASSERT_TRUE(waitHeard()) << c.serverLevels;
        ASSERT_EQ(heard[0].type, AMFEvent::GET_LEVELS_SUCCESS);
        EXPECT_EQ(heard[0].data.asList()->items.size(), 7u) << "every row is in the payload";
        for (std::size_t i = 0; i < levelCount(); ++i) {
            EXPECT_EQ(level(i)->levelId, static_cast<std::int32_t>(i)) << c.serverLevels << " row " << i;
            // Row 0 shows whether a copy took place: it was locked above and opens if the server
            // sent a first element. With 0 levels it has to stay locked.
            bool copied = i < c.copied;
            // The server opens only its first level; rows without an element keep "locked".
            EXPECT_EQ(level(i)->locked, !(copied && i == 0)) << c.serverLevels << " row " << i;
        }
    }
}

TEST_F(AMFServicesTest, TheCopyTakesOnlyKnownPlainFieldsEachInItsType) {
    std::string music = level(0)->music;
    // Starts at 2 so that the 0 expected below proves that the word was converted and not skipped,
    // unlike the object sent for music, which leaves its field alone.
    level(0)->cleanlinessStar = 2;
    Value list = rt::parseJson(R"([
        {"score": "1200", "locked": 0, "satisfactionStar": 3.9, "cleanliness": 0.5, "title": 7,
         "hack": "x", "music": {"evil": true}, "cleanlinessStar": "many", "satisfaction": [1]},
        {"levelId": 5, "locked": "", "score": true}
    ])");
    rt::TraceCapture trace;
    Value rows = AMFServices::copyLevelList(list);
    ASSERT_EQ(rows.asList()->items.size(), levelCount());
    auto l0 = level(0);
    EXPECT_EQ(l0->score, 1200) << "numeric text converts";
    EXPECT_FALSE(l0->locked);
    EXPECT_EQ(l0->satisfactionStar, 3) << "whole part";
    EXPECT_EQ(l0->cleanliness, 0.5);
    EXPECT_EQ(l0->title, "7");
    EXPECT_EQ(l0->music, music) << "an object is no text";
    EXPECT_EQ(l0->cleanlinessStar, 0) << "a word is no number: 0 in a whole-number field";
    EXPECT_TRUE(std::isnan(l0->satisfaction)) << "a list is no number: not a number in a real field";
    EXPECT_FALSE(l0->get("hack").isText());
    EXPECT_TRUE(trace.contains("hack"));
    EXPECT_TRUE(trace.contains("music"));
    auto l1 = level(1);
    EXPECT_EQ(l1->levelId, 5) << "a levelId key replaces the position";
    EXPECT_FALSE(l1->locked);
    EXPECT_EQ(l1->score, 1);

    // Anything but a list copies nothing and still numbers the rows.
    level(2)->levelId = 99;
    // Row 2 was just set to 99, so getting 2 back shows that the numbering runs even when there is
    // no list to copy from.
    AMFServices::copyLevelList(Value("garbage"));
    EXPECT_EQ(level(2)->levelId, 2);
}

TEST_F(AMFServicesTest, EachValueConvertsToTheTypeOfItsField) {
    const double nan = std::nan("");
    struct Case {
        const char* field;
        Value before;
        Value server;
        Value after;
    };
    // Null and a missing value part ways in the real field, where null becomes 0 and missing
    // becomes not a number; in the whole-number field both give 0 and in the Boolean field both
    // give false. The before value differs from the expected one wherever a conversion must
    // happen, so a skipped copy fails.
    const Case cases[] = {
        // A Boolean field takes the value's truth.
        {"locked", true, false, false},
        {"locked", true, 0, false},
        {"locked", true, "", false},
        {"locked", true, Value(), false},
        {"locked", true, Value::missing(), false},
        {"locked", false, true, true},
        {"locked", false, 1, true},
        {"locked", false, "yes", true},
        {"locked", false, "True", true},
        {"locked", false, Value::object(), true},
        // A whole-number field takes the whole part, 0 for what reads as no number.
        {"score", 500, 1200, 1200},
        {"score", 500, "1200", 1200},
        {"score", 500, 3.9, 3},
        {"score", 500, -3.9, -3},
        {"score", 500, true, 1},
        {"score", 500, Value(), 0},
        {"score", 500, Value::missing(), 0},
        {"score", 500, "many", 0},
        {"score", 500, nan, 0},
        {"score", 500, Value::list({7}), 0},
        // A real field takes the number, not a number for what reads as none.
        {"cleanliness", 0.75, 0.5, 0.5},
        {"cleanliness", 0.75, " .25 ", 0.25},
        {"cleanliness", 0.75, Value(), 0},
        {"cleanliness", 0.75, "abc", nan},
        {"cleanliness", 0.75, Value::missing(), nan},
        {"cleanliness", 0.75, Value::object({{"a", 1}}), nan},
        // A text field takes the text; a list or an object is none.
        {"title", "Açılış", 7, "7"},
        {"title", "Açılış", false, "false"},
        {"title", "Açılış", "İkinci gün", "İkinci gün"},
        {"title", "Açılış", Value::list({"x"}), "Açılış"},
    };
    for (const auto& c : cases) {
        level(0)->set(c.field, c.before);
        AMFServices::copyLevelList(Value::list({Value::object({{c.field, c.server}})}));
        const Value got = level(0)->get(c.field);
        // The comparison has to treat two not-a-number values as equal, which a plain == on
        // doubles does not, because three of the real-field cases expect one.
        EXPECT_TRUE(got.deepEquals(c.after))
            << c.field << " from " << c.server.debugString() << ": " << got.debugString() << ", not "
            << c.after.debugString();
    }
}

TEST_F(AMFServicesTest, GainedFlagsComeFromTheServerAndStrangeIdsAreSkipped) {
    startGateway();
    signIn();
    // A stored level record with two achievement entries.
    LevelRecordArgs r;
    r.userId = 1;
    r.version = "1.1.0";
    r.clientTimezone = "-180";
    r.startDate = "1";
    r.endDate = "2";
    r.gameDuration = "4";
    r.achievements = rt::parseJson(R"([{"achievementId":3,"time":1},{"achievementId":5,"time":2}])");
    bool stored = false;
    TvkClient(NetConnectionSingleton::getNetConnection()).LevelRecord(r)->setResultHandler([&](const Value&) {
        stored = true;
    });
    // The record must be stored before the achievements are asked for, or the answer would lack
    // ids 3 and 5. The wait also keeps stored in scope until the handler has written to it.
    ASSERT_TRUE(pumpUntil([&] { return stored; }));
    achievement(0)->gained = true;  // gained before: no element names it, so it stays

    AMFServices::getAchievements();
    ASSERT_TRUE(waitHeard());
    ASSERT_EQ(heard[0].type, AMFEvent::GET_ACHIEVEMENTS_SUCCESS);
    EXPECT_TRUE(heard[0].data["UserStats"].isObject()) << "the result as it came";
    std::vector<bool> flags = gainedFlags();
    // An id names the row one below it, so 3 and 5 set rows 2 and 4, and row 0 keeps the flag it
    // had before the request.
    for (std::size_t i = 0; i < flags.size(); ++i) EXPECT_EQ(flags[i], i == 0 || i == 2 || i == 4) << i;

    rt::TraceCapture trace;
    // Ids run from 1 to 28 here, so 0, 29 and -1 name no row. The 2.5 and the text "2" are not
    // taken for row 1 either, and the bare "junk" is passed over without stopping the elements
    // after it.
    AMFServices::copyAchievements(rt::parseJson(R"({"Achievements":[
        {"achievementId":3,"gained":0}, {"achievementId":0,"gained":true}, {"achievementId":29,"gained":true},
        {"achievementId":-1,"gained":true}, {"achievementId":2.5,"gained":true}, {"achievementId":"2","gained":true},
        "junk", {"achievementId":28,"gained":"yes"}]})"));
    flags = gainedFlags();
    EXPECT_FALSE(flags[2]) << "a gained of 0 clears the flag";
    EXPECT_FALSE(flags[1]);
    EXPECT_TRUE(flags[27]) << "the last row is in range";
    // The three left are row 0 from before, row 4 from the server and row 27 from id 28; row 2 was
    // cleared.
    EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 3);
    EXPECT_TRUE(trace.contains("outside the table"));
}

namespace {

/// Lists `depth` deep, each holding the next one twice: a few bytes on the
/// wire, 2^(depth+1) - 1 lists when walked as a tree.
Value sharedLists(int depth) {
    Value inner = Value::list();
    // Both entries refer to the same inner list, so depth 18 needs just 19 lists but shows 524287
    // to code that walks it as a tree.
    for (int i = 0; i < depth; ++i) inner = Value::list({inner, inner});
    return inner;
}

}  // namespace

TEST_F(AMFServicesTest, HostileAnswersEndInTheirEventWithBoundedTraces) {
    auto manyKeys = std::make_shared<rt::Object>();
    for (int i = 0; i < 20000; ++i) manyKeys->entries().emplace_back("key" + std::to_string(i), i);
    auto oddIds = std::make_shared<rt::List>();
    // The first id is a whole structure and the next 2000 are texts, so tracing a refused id must
    // limit the length of one line as well as the number of lines.
    oddIds->items.push_back(Value::object({{"achievementId", sharedLists(18)}, {"gained", true}}));
    for (int i = 0; i < 2000; ++i)
        oddIds->items.push_back(Value::object({{"achievementId", "id " + std::to_string(i)}, {"gained", true}}));
    struct Case {
        const char* name;
        Value body;
        bool error;
        const char* event;
    };
    const Case cases[] = {
        // Within the decoder's cap, so the failure router traces it.
        {"an error sharing one list 18 deep", Value::object({{"code", "Server.Error"}, {"details", sharedLists(18)}}),
         true, AMFEvent::GET_ACHIEVEMENTS_FAIL},
        {"an error with 20 000 keys", Value(manyKeys), true, AMFEvent::GET_ACHIEVEMENTS_FAIL},
        // Beyond it: the reply does not decode, and the call fails.
        {"a result sharing one list 26 deep",
         Value::object({{"Achievements", Value::list({Value::object({{"achievementId", sharedLists(26)}})})}}), false,
         AMFEvent::GET_ACHIEVEMENTS_FAIL},
        {"a result with 2001 ids that name no row", Value::object({{"Achievements", Value(oddIds)}}), false,
         AMFEvent::GET_ACHIEVEMENTS_SUCCESS},
    };
    startReplayGateway();
    signIn();
    const auto flags = gainedFlags();
    for (const auto& c : cases) {
        replyWith(c.body, c.error);
        heard.clear();
        rt::TraceCapture trace;
        AMFServices::getAchievements();
        ASSERT_TRUE(waitHeard()) << c.name;
        ASSERT_EQ(heard.size(), 1u) << c.name;
        EXPECT_EQ(heard[0].type, c.event) << c.name;
        std::size_t bytes = 0;
        for (const auto& line : trace.lines()) {
            EXPECT_LE(line.size(), rt::kMaxTraceLine + 3) << c.name;
            bytes += line.size();
        }
        // The total is capped at 65536 bytes, so the 2001 refused ids cannot leave a line of even
        // 33 bytes each.
        EXPECT_LT(bytes, 64u << 10) << c.name << ": " << trace.lines().size() << " lines";
        // None of the four replies names a row, whether it is an error, does not decode or is a
        // success with strange ids, so the flags must match the snapshot.
        EXPECT_EQ(gainedFlags(), flags) << c.name;
    }
}

TEST_F(AMFServicesTest, OnlyTheNewestRequestIsAnswered) {
    // The delay keeps the first request unanswered while the second is sent, so both are under way
    // at once.
    startGateway("delay", {"--delay", "150"});
    signIn();
    auto before = gainedFlags();
    AMFServices::getAchievements();
    AMFServices::getScoreList();
    ASSERT_TRUE(waitHeard());
    // Leaves time for the older answer to come in as well; without this wait a late second event
    // would go unnoticed.
    pumpFor(300);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, AMFEvent::GET_SCORELIST_SUCCESS);
    EXPECT_TRUE(heard[0].data["ScoreList"].isList());
    EXPECT_EQ(gainedFlags(), before) << "the dropped achievements answer changed nothing";
    EXPECT_EQ(AMFServices::newestRequest()->method(), "GetScoreList");
}

TEST_F(AMFServicesTest, AListenerMayStartTheNextRequestAtOnce) {
    startGateway();
    signIn();
    // This listener starts a request while the facade is still raising the event of the previous
    // one. Finishing that dispatch must not drop the new request, so a second event has to follow.
    AMFServices::addEventListener(AMFEvent::GET_LEVELS_SUCCESS,
                                  [](rt::Event&) { AMFServices::getScoreList(true); });
    AMFServices::getLevels();
    ASSERT_TRUE(waitHeard(2));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].type, AMFEvent::GET_SCORELIST_SUCCESS);
}

TEST_F(AMFServicesTest, FailuresRaiseTheirEventWithoutPayloadAndLeaveTheTables) {
    struct Case {
        std::function<void()> request;
        const char* event;
    };
    const Case cases[] = {
        {[] { AMFServices::getLevels(); }, AMFEvent::GET_LEVELS_FAIL},
        {[] { AMFServices::getScoreList(); }, AMFEvent::GET_SCORELIST_FAIL},
        {[] { AMFServices::getAchievements(); }, AMFEvent::GET_ACHIEVEMENTS_FAIL},
        {[] { AMFServices::shareAchievements(1, true); }, AMFEvent::GET_SHARE_FAIL},
    };
    startGateway("http500");
    signIn();
    // The mark 40 matches no position. A failure must skip the copy altogether, since even a copy
    // without a list would renumber the rows and turn row 3 back to 3.
    for (std::size_t i = 0; i < levelCount(); ++i) level(i)->levelId = 40;
    auto flags = gainedFlags();
    for (const auto& c : cases) {
        heard.clear();
        rt::TraceCapture trace;
        c.request();
        ASSERT_TRUE(waitHeard()) << c.event;
        ASSERT_EQ(heard.size(), 1u) << c.event;
        EXPECT_EQ(heard[0].type, c.event);
        EXPECT_TRUE(heard[0].data.isNull()) << c.event;
        EXPECT_TRUE(trace.contains("code : NetConnection.Call.Failed")) << "the error, key by key";
    }
    EXPECT_EQ(level(3)->levelId, 40);
    EXPECT_EQ(gainedFlags(), flags);
}

TEST_F(AMFServicesTest, SharingSendsABooleanAndPassesTheAnswerOn) {
    startGateway();
    // The second argument is the number 1, and the success below shows that it went out as a
    // Boolean. No sign-in is needed because the user id is passed in.
    AMFServices::shareAchievements(1, 1);
    ASSERT_TRUE(waitHeard());
    ASSERT_EQ(heard[0].type, AMFEvent::GET_SHARE_SUCCESS) << "the gateway refuses anything but a Boolean";
    EXPECT_TRUE(heard[0].data.isBool());
    EXPECT_EQ(AMFServices::newestRequest()->method(), "shareAchievements");
}

TEST(AMFEventTest, CloneKeepsTypePayloadAndFlags) {
    AMFEvent e(AMFEvent::GET_SHARE_SUCCESS, Value(true), true, true);
    auto c = e.clone();
    // The clone must still be an AMFEvent, not a plain base event that merely carries the same
    // type and payload.
    ASSERT_NE(dynamic_cast<AMFEvent*>(c.get()), nullptr);
    EXPECT_EQ(c->type(), "shareSuccess");
    EXPECT_TRUE(c->data.asBool());
    EXPECT_TRUE(c->bubbles());
    EXPECT_TRUE(c->cancelable());
    AMFEvent plain(AMFEvent::GET_LEVELS_FAIL);
    EXPECT_TRUE(plain.data.isNull());
    EXPECT_FALSE(plain.bubbles());
}
