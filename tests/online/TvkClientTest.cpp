/*
 * Exercises the path of an online call from TvkClient through the shared connection to a local
 * gateway process and back. Each client call returns a handle at once; watch() ties it to an
 * Outcome, and the answer arrives only while the test pumps. What the gateway stored is then read
 * from its state file, so both the wire format and the answer are checked. The last tests cover
 * refused arguments and broken servers, where the call must still end in exactly one error.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "online/NetConnectionSingleton.hpp"
#include "online/OnlineFixture.hpp"
#include "online/ResponderSignal.hpp"
#include "online/TvkClient.hpp"
#include "runtime/Trace.hpp"

using namespace korvelo::online;
using rt::Value;
using namespace testing_support;

namespace {

// Counts the deliveries instead of keeping a flag, so a call that is answered twice, or both ways,
// shows up.
struct Outcome {
    int results = 0, errors = 0;
    Value data;
};

// Both handlers hold a reference to o, so the Outcome must stay in place until the call has been
// answered.
void watch(const std::shared_ptr<IResponderSignal>& h, Outcome& o) {
    h->setResultHandler([&o](const Value& v) {
         ++o.results;
         o.data = v;
     }).setErrorHandler([&o](const Value& v) {
        ++o.errors;
        o.data = v;
    });
}

bool answered(const Outcome& o) {
    return o.results + o.errors > 0;
}

// Reads the state file afresh on each call. A file that is absent gives empty text, which does not
// parse, so the caller gets Value::missing() instead of a failure.
Value readState(const GatewayProcess& gw) {
    std::ifstream in(gw.dataDir() + "/state.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return rt::parseJsonOr(ss.str(), Value::missing());
}

// A valid record of user 1 passing level 2. The tests below rely on its numbers: the score
// 12345.5, the achievements 3 and 5, and the level that opens the next one. The dates are text
// holding milliseconds, 300000 apart, which is five minutes.
LevelRecordArgs sampleRecord() {
    LevelRecordArgs r;
    r.userId = 1;
    r.version = "1.1.0";
    r.levelId = 2;
    r.clientTimezone = "-180";
    r.appAgent = "{manufacturer:'Korvelo',os:'Linux',version:'1.0'}";
    r.startDate = "1700000000000";
    r.endDate = "1700000300000";
    r.gameDuration = "4.5";
    r.smile = 80;
    r.score = 12345.5;
    r.gainedXP = 120;
    r.cleanliness = 0.9;
    r.cumulativeCleanliness = 400;
    r.cleanlinessStar = 3;
    r.satisfaction = 0.75;
    r.cumulativeSatisfaction = 900;
    r.satisfactionStar = 2;
    r.interactions = Value::list({Value::object({{"interactionId", 4}, {"steps", Value::list()}})});
    r.timeline = Value::list({Value::object({{"time", 500}})});
    r.achievements = Value::list({Value::object({{"achievementId", 3}, {"time", 61}}),
                                  Value::object({{"achievementId", 5}, {"time", 62}})});
    r.specialTasks = Value::list();
    r.miniGames = Value::list();
    r.success = 1;  // callers pass 1 or 0
    return r;
}

}  // namespace

TEST(NetConnectionSingletonTest, FirstUseOpensOnTheGatewaySettingLaterUsesShareIt) {
    OnlineSettings s;
    s.gatewayUrl = "https://gateway.example.com/amf";
    OnlineSettings::set(s);
    // The address is taken when the connection is opened, so the reset has to come after the new
    // settings; an already open connection would keep its old address.
    NetConnectionSingleton::reset();
    auto first = NetConnectionSingleton::getNetConnection();
    EXPECT_EQ(first->uri(), "https://gateway.example.com/amf");
    EXPECT_EQ(NetConnectionSingleton::getNetConnection(), first);
    NetConnectionSingleton::reset();
}

TEST(NetConnectionSingletonTest, AnInsecureGatewaySettingIsTracedAndRefused) {
    OnlineSettings s;
    // Same host as in the test above with http in place of https, so the scheme alone is what gets
    // it refused.
    s.gatewayUrl = "http://gateway.example.com/amf";
    OnlineSettings::set(s);
    NetConnectionSingleton::reset();
    rt::TraceCapture trace;
    auto conn = NetConnectionSingleton::getNetConnection();
    EXPECT_TRUE(trace.contains("securityError"));
    Outcome o;
    // The client and the handle are both temporaries that end with this line, yet the answer must
    // still reach o. The error comes through the handle as for any failed call, so callers need no
    // separate check of the connection.
    watch(TvkClient(conn).GetLevels(1), o);
    ASSERT_TRUE(pumpUntil([&] { return answered(o); }));
    EXPECT_EQ(o.errors, 1);
    NetConnectionSingleton::reset();
}

class TvkClientTest : public OnlineTest {};

TEST_F(TvkClientTest, EachOperationCallsItsWireNameWithItsArguments) {
    startGateway();
    auto conn = NetConnectionSingleton::getNetConnection();
    TvkClient client(conn);
    struct Case {
        const char* method;
        std::shared_ptr<IResponderSignal> handle;
        const char* resultJson;  // empty: only checked to be a result
    };
    // All eight calls are started while this array is built, before any handler is set. The names
    // are those on the wire, so "shareAchievements" keeps its small s although the method is
    // ShareAchievements. A wrong password is a result of false and not an error.
    Case cases[] = {
        {"Login", client.Login(kAyse, "yanlış"), "false"},
        {"GetLevels", client.GetLevels(1), ""},
        {"GetScoreList", client.GetScoreList(1, true), ""},
        {"GetAchievements", client.GetAchievements(1), ""},
        {"shareAchievements", client.ShareAchievements(1, true), "true"},
        {"FBConnectRecord", client.FBConnectRecord(1, "token-abc"), "true"},
        {"ConflictControl", client.ConflictControl(1), "null"},
        {"DataSync", client.DataSync(Value::object({{"a", 1}})), "null"},
    };
    // Sized once and never grown: the handlers keep references to the elements, which a
    // reallocation would leave dangling.
    std::vector<Outcome> outcomes(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].handle->method(), cases[i].method);
        watch(cases[i].handle, outcomes[i]);
    }
    for (auto& o : outcomes) EXPECT_FALSE(answered(o)) << "never inside the call";
    ASSERT_TRUE(pumpUntil([&] {
        for (auto& o : outcomes)
            if (!answered(o)) return false;
        return true;
    }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(outcomes[i].results, 1) << cases[i].method << ": " << outcomes[i].data.debugString();
        EXPECT_EQ(outcomes[i].errors, 0) << cases[i].method;
        if (*cases[i].resultJson) {
            EXPECT_EQ(rt::toJson(outcomes[i].data), cases[i].resultJson) << cases[i].method;
        }
    }
    // The indexes follow the order of cases: 1 is GetLevels, 2 is GetScoreList and 3 is
    // GetAchievements. Reordering the table means changing these too.
    EXPECT_EQ(outcomes[1].data.asList()->items.size(), 7u);
    EXPECT_TRUE(outcomes[2].data["ScoreList"].isList());
    EXPECT_TRUE(outcomes[3].data["UserStats"].isObject());
    // The gateway files its state under the user id as text, hence the key "1" for user 1.
    EXPECT_EQ(readState(*gateway)["share"]["1"].asBool(), true);
    EXPECT_EQ(readState(*gateway)["links"]["1"].asBool(), true);
}

TEST_F(TvkClientTest, ALevelRecordArrivesWithItsTwentyThreeTypedArguments) {
    startGateway();
    Outcome o;
    watch(TvkClient(NetConnectionSingleton::getNetConnection()).LevelRecord(sampleRecord()), o);
    ASSERT_TRUE(pumpUntil([&] { return answered(o); }));
    ASSERT_EQ(o.results, 1) << o.data.debugString();

    Value stored = readState(*gateway)["records"].at(0);
    ASSERT_TRUE(stored.isObject());
    // Listed in the order in which the arguments travel. The loop below proves only that each name
    // is there; the checks after it look at types and values.
    const char* names[] = {"userId",
                           "version",
                           "levelId",
                           "clientTimezone",
                           "appAgent",
                           "startDate",
                           "endDate",
                           "gameDuration",
                           "smile",
                           "score",
                           "gainedXP",
                           "cleanliness",
                           "cumulativeCleanliness",
                           "cleanlinessStar",
                           "satisfaction",
                           "cumulativeSatisfaction",
                           "satisfactionStar",
                           "interactions",
                           "timeline",
                           "achievements",
                           "specialTasks",
                           "miniGames",
                           "success"};
    for (const char* n : names) EXPECT_TRUE(stored.asObject()->has(n)) << n;
    // The sample sets success with 1, but it has to arrive as a boolean: the gateway refuses a
    // number there, as the next test shows.
    EXPECT_TRUE(stored["success"].isBool());
    EXPECT_TRUE(stored["success"].asBool());
    EXPECT_EQ(stored["gameDuration"].asText(), "4.5");
    EXPECT_EQ(stored["score"].asNumber(), 12345.5);
    EXPECT_EQ(stored["achievements"].at(1)["achievementId"].asNumber(), 5);

    // The gateway's answers follow from what it stored.
    Outcome levels, achievements;
    TvkClient client(NetConnectionSingleton::getNetConnection());
    watch(client.GetLevels(1), levels);
    watch(client.GetAchievements(1), achievements);
    ASSERT_TRUE(pumpUntil([&] { return answered(levels) && answered(achievements); }));
    // The list starts at level 1, so at(2) is level 3 and at(3) is level 4. Passing level 2 opens
    // just the next level.
    EXPECT_FALSE(levels.data.at(2)["locked"].asBool()) << "level 3 opens once level 2 is passed";
    EXPECT_TRUE(levels.data.at(3)["locked"].asBool());
    // at(1) is level 2, whose stored 12345.5 comes back as the whole number 12346.
    EXPECT_EQ(levels.data.at(1)["score"].asNumber(), 12346);
    EXPECT_EQ(rt::toJson(achievements.data["Achievements"]),
              R"([{"achievementId":3,"gained":true},{"achievementId":5,"gained":true}])");
}

TEST_F(TvkClientTest, TheGatewayRefusesLevelRecordsWithWrongArguments) {
    startGateway();
    auto conn = NetConnectionSingleton::getNetConnection();
    LevelRecordArgs good = sampleRecord();
    struct Case {
        const char* name;
        // Damages one thing in an otherwise good argument list, so the refusal can have only that
        // cause. The indexes are positions in the list built below: 0 is userId, 5 startDate, 13
        // cleanlinessStar and 22, the last, success.
        std::function<void(std::vector<Value>&)> spoil;
        const char* fragment;
    };
    const Case cases[] = {
        {"22 arguments", [](auto& a) { a.pop_back(); }, "got 22"},
        {"success as a number", [](auto& a) { a[22] = Value(1); }, "(success)"},
        {"stars out of range", [](auto& a) { a[13] = Value(9); }, "(cleanlinessStar)"},
        {"start date not numeric", [](auto& a) { a[5] = Value("yesterday"); }, "(startDate)"},
        {"unknown user", [](auto& a) { a[0] = Value(99); }, "no user"},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so the damage done by one spoil does not carry over to the
        // next.
        std::vector<Value> args = {good.userId,
                                   good.version,
                                   good.levelId,
                                   good.clientTimezone,
                                   good.appAgent,
                                   good.startDate,
                                   good.endDate,
                                   good.gameDuration,
                                   good.smile,
                                   good.score,
                                   good.gainedXP,
                                   good.cleanliness,
                                   good.cumulativeCleanliness,
                                   good.cleanlinessStar,
                                   good.satisfaction,
                                   good.cumulativeSatisfaction,
                                   good.satisfactionStar,
                                   good.interactions,
                                   good.timeline,
                                   good.achievements,
                                   good.specialTasks,
                                   good.miniGames,
                                   good.success};
        c.spoil(args);
        Value status;
        bool done = false;
        // Calls the connection directly, because the client takes a typed record and could not
        // send 22 arguments or text of the wrong kind. An accepted record would set done but leave
        // status untouched, and the isObject() check then fails.
        conn->call("Tvk/LevelRecord",
                   {[&](const Value&) { done = true; }, [&](const Value& s) { status = s, done = true; }},
                   args);
        ASSERT_TRUE(pumpUntil([&] { return done; })) << c.name;
        ASSERT_TRUE(status.isObject()) << c.name;
        EXPECT_NE(status["description"].asText().find(c.fragment), std::string::npos)
            << c.name << ": " << status["description"].asText();
    }
    // A refused record must leave no trace. The state may lack the records entry altogether or
    // hold an empty list; both mean that nothing was stored.
    EXPECT_TRUE(readState(*gateway)["records"].isMissing() ||
                readState(*gateway)["records"].asList()->items.empty());
}

// Runs one call against a gateway started in each faulty mode. startGateway() sets a total limit
// of 1500 ms, so a server that stays silent does not hold up the test for long.
TEST_F(TvkClientTest, EveryFailureModeReachesTheCallsErrorHandlerOnce) {
    for (const char* mode : {"http500", "garbage", "drop", "noreply"}) {
        startGateway(mode);
        Outcome o;
        watch(TvkClient(NetConnectionSingleton::getNetConnection()).GetLevels(1), o);
        ASSERT_TRUE(pumpUntil([&] { return answered(o); })) << mode;
        // Keeps pumping after the first answer, so that a second delivery for the same call would
        // have time to arrive and raise a count.
        pumpFor(30);
        EXPECT_EQ(o.errors, 1) << mode;
        EXPECT_EQ(o.results, 0) << mode;
        // All four failures carry a status object with the level "error", so a handler can read
        // them the same way whatever went wrong.
        EXPECT_EQ(o.data["level"].asText(), "error") << mode;
    }
}
