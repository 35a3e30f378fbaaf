/*
 * Checks the session login and the login check against a gateway in several modes. Each test sends
 * its calls through run, which waits for the callback and hands back the reply and the message,
 * and most then look at the shared user record. An accepted login writes its result through the
 * record's setters, a refusal writes signed-out values, and a missing reply leaves the record
 * alone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "online/OnlineFixture.hpp"
#include "online/WebServices.hpp"

using namespace korvelo::online;
using namespace testing_support;
using rt::Value;

namespace {

struct Answer {
    Value reply;
    std::string msg;
};

// Copies the callback's arguments so they can be checked after it has returned. On a timeout the
// result is empty, so callers assert it before reading.
std::optional<Answer> run(const std::function<void(WebServices::Callback)>& call) {
    std::optional<Answer> answer;
    call([&](const Value& reply, const std::string& msg) { answer = Answer{reply, msg}; });
    EXPECT_FALSE(answer) << "never inside the call";
    EXPECT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    return answer;
}

}  // namespace

class WebServicesTest : public OnlineTest {};

TEST_F(WebServicesTest, ASuccessfulSessionLoginFillsTheRecordThroughItsSetters) {
    startGateway();
    EXPECT_EQ(WebServices::Service_Url(), gateway->url("/"));
    int changes = 0;
    user().addEventListener(UserObject::CHANGE, [&](rt::Event&) { ++changes; });
    auto a = run([](auto cb) { WebServices::login(kMert, kMertPassword, cb); });
    ASSERT_TRUE(a);
    EXPECT_EQ(a->reply["status"].asText(), "success");
    EXPECT_EQ(a->msg, "ok");
    EXPECT_EQ(user().userId(), 2);
    EXPECT_EQ(user().name(), "Mert Kaya");
    EXPECT_FALSE(user().fbLoginRequired()) << "the truth of the server's 0";
    EXPECT_FALSE(user().isLoggedIn()) << "not touched by this path";
    // One event per changed field, unlike the automatic sign-in, which raises a single one.
    EXPECT_EQ(changes, 3) << "userId, fbLoginRequired and name changed; currentXP was already 0";

    // The session cookie from the login is sent with the check.
    auto check = run([](auto cb) { WebServices::loginCheck(cb); });
    ASSERT_TRUE(check);
    EXPECT_EQ(check->reply["status"].asText(), "success");
    EXPECT_EQ(check->reply["userId"].asNumber(), 2);
}

TEST_F(WebServicesTest, ARefusedSessionLoginSetsTheSignedOutValues) {
    startGateway();
    // Values that differ from the signed-out ones, so the checks below show that the refusal wrote
    // to the record.
    user().setUserId(5);
    user().setName("Old");
    auto a = run([](auto cb) { WebServices::login(kAyse, "yanlış", cb); });
    ASSERT_TRUE(a);
    EXPECT_EQ(a->reply["status"].asText(), "fail");
    EXPECT_FALSE(a->msg.empty());
    EXPECT_EQ(user().userId(), -1);
    EXPECT_TRUE(user().fbLoginRequired());
    EXPECT_EQ(user().name(), "");
}

TEST_F(WebServicesTest, NoUsableReplyIsAnInputOutputError) {
    for (const char* mode : {"http500", "garbage", "drop"}) {
        startGateway(mode);
        // 5 differs from the -1 that a refusal would set, so the last check tells a failure from a
        // refusal.
        user().setUserId(5);
        for (bool login : {true, false}) {
            auto a = run([login](auto cb) {
                if (login)
                    WebServices::login(kAyse, kAysePassword, cb);
                else
                    WebServices::loginCheck(cb);
            });
            ASSERT_TRUE(a) << mode;
            EXPECT_TRUE(a->reply.isNull()) << mode;
            EXPECT_EQ(a->msg, "Internal Server Error") << mode;
        }
        EXPECT_EQ(user().userId(), 5) << mode << ": the record is untouched";
    }
}

// The plain http address is turned down with the same message as a failed transfer, and still
// through the callback after the call has returned.
TEST_F(WebServicesTest, AnInsecureWebHostIsNeverContacted) {
    OnlineSettings s;
    s.webHostUrl = "http://web.example.com/";
    OnlineSettings::set(s);
    auto a = run([](auto cb) { WebServices::login(kAyse, kAysePassword, cb); });
    ASSERT_TRUE(a);
    EXPECT_EQ(a->msg, "Internal Server Error");
}
