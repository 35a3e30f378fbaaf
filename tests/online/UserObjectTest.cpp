/*
 * Exercises the signed-in user record: automatic sign-in, saving, loading, logout and where the
 * password is kept. A test prepares the store file and the vault, starts a gateway if it needs
 * one, calls the shared instance and pumps until the answer arrives. It then compares what can
 * disagree: fields in memory, the stored entry, the vault and the number of change events. Since
 * the record is one shared instance, state carries over between cases of a loop unless the loop
 * resets it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "online/Cookie.hpp"
#include "online/OnlineFixture.hpp"
#include "online/UserObject.hpp"
#include "runtime/Trace.hpp"

using namespace korvelo::online;
using namespace testing_support;
using rt::Value;

namespace {

/// Runs the automatic login and waits for its callback.
std::vector<bool> authenticate(const std::string& name = "", const std::string& password = "") {
    // Returning the whole list lets a comparison with {true} also prove that the callback ran
    // exactly once. The lambda refers to this local, so no callback may arrive after the return.
    std::vector<bool> answers;
    UserObject::instance()->authentication(name, password, [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty()) << "the callback never runs inside authentication";
    EXPECT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    // The wait above ends at the first answer; pumping on lets a repeated callback or a late event
    // show up.
    pumpFor(30);
    return answers;
}

// The listener holds a pointer to this object, so the destructor must remove it; otherwise a later
// change event would write to a counter that no longer exists.
class ChangeCounter {
  public:
    ChangeCounter() {
        id_ = UserObject::instance()->addEventListener(UserObject::CHANGE, [this](rt::Event&) { ++count; });
    }
    ~ChangeCounter() { UserObject::instance()->removeEventListener(id_); }
    int count = 0;

  private:
    rt::ListenerId id_;
};

}  // namespace

class UserObjectTest : public OnlineTest {};

TEST_F(UserObjectTest, OnlyTheInstanceMayConstructIt) {
    try {
        UserObject other;
        FAIL() << "constructed a second record";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "This is singleton class, use get instance method");
    }
    EXPECT_EQ(UserObject::instance(), UserObject::instance());
}

TEST_F(UserObjectTest, WithoutAStoredEntryEmptyCredentialsAreSentAndRefused) {
    startGateway();
    ChangeCounter changes;
    EXPECT_EQ(authenticate(), std::vector<bool>{false});
    EXPECT_FALSE(user().isLoggedIn());
    EXPECT_EQ(changes.count, 0);
    EXPECT_FALSE(storeWritten()) << "a refused sign-in writes nothing";
}

// Fixes the order callback, save, event: the callback still finds the old entry, while a change
// listener can rely on the new one being stored. With empty arguments the username comes from the
// stored entry and the password from the vault.
TEST_F(UserObjectTest, AnAcceptedSignInCallsBackThenSavesOnceThenRaisesOneChange) {
    startGateway();
    writeStore(R"({"userObject":{"userId":-1,"name":"","fbLoginRequired":true,"currentXP":0,)"
               R"("username":"ayse@korvelo.test","isLoggedIn":false,"shareAchievements":true}})");
    vault->store(UserObject::CREDENTIAL_SERVICE, UserObject::CREDENTIAL_ACCOUNT, kAysePassword);
    ChangeCounter changes;
    // Both lambdas load the entry afresh when they run, so the log shows what was stored at that
    // moment.
    std::vector<std::string> order;
    user().addEventListener(UserObject::CHANGE, [&](rt::Event&) {
        order.push_back(
            "change, stored signed in: " +
            std::string(Cookie::Load(UserObject::STORE_KEY)["isLoggedIn"].asBool() ? "yes" : "no"));
    });
    std::vector<bool> answers;
    user().authentication("", "", [&](bool ok) {
        answers.push_back(ok);
        order.push_back("callback, changes so far: " + std::to_string(changes.count) +
                        ", stored signed in: " +
                        (Cookie::Load(UserObject::STORE_KEY)["isLoggedIn"].asBool() ? "yes" : "no"));
    });
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    pumpFor(30);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(order, (std::vector<std::string>{"callback, changes so far: 0, stored signed in: no",
                                               "change, stored signed in: yes"}));
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(vault->stores, 2) << "the test's own store, then exactly one save";
    EXPECT_TRUE(user().isLoggedIn());
    EXPECT_EQ(user().userId(), 1);
    EXPECT_EQ(user().name(), "Ayşe Yılmaz");
    EXPECT_FALSE(user().fbLoginRequired()) << "the server's 1 reads as false on this path";
    EXPECT_TRUE(user().shareAchievements()) << "kept from the stored entry";
}

// On this path the flag is the inverse of the number sent: 1 gives false, 0 gives true. The
// session login in WebServices takes the plain truth, so 0 gives false there.
TEST_F(UserObjectTest, TheSocialLoginFlagOfTheAutomaticPath) {
    // Ayşe's account has no social link (server sends 1), Mert's has (server sends 0).
    struct Case {
        const char* name;
        const char* password;
        bool fbLoginRequired;
    };
    const Case cases[] = {{kAyse, kAysePassword, false}, {kMert, kMertPassword, true}};
    startGateway();
    for (const auto& c : cases) {
        user().resetForTests();
        EXPECT_EQ(authenticate(c.name, c.password), std::vector<bool>{true}) << c.name;
        EXPECT_EQ(user().fbLoginRequired(), c.fbLoginRequired) << c.name;
    }
}

// The given name wins over the stored one, while the empty password is filled from the vault. Id 1
// in place of the stored 7 shows that the given account signed in.
TEST_F(UserObjectTest, AGivenNameWithAnEmptyPasswordUsesTheStoredPassword) {
    startGateway();
    writeStore(R"({"userObject":{"userId":7,"username":"someone.else","isLoggedIn":false}})");
    vault->store(UserObject::CREDENTIAL_SERVICE, UserObject::CREDENTIAL_ACCOUNT, kAysePassword);
    EXPECT_EQ(authenticate(kAyse, ""), std::vector<bool>{true});
    EXPECT_EQ(user().username(), kAyse);
    EXPECT_EQ(user().userId(), 1);
}

// A server error says nothing about the credentials, so the loaded record stays signed in, unlike
// after the refusal in the next test. The 250 shows that the entry was loaded, as a blank record
// has 0.
TEST_F(UserObjectTest, AFailedSignInKeepsAStoredSignedInRecord) {
    startGateway("http500");
    writeStore(R"({"userObject":{"userId":1,"name":"Ayşe Yılmaz","fbLoginRequired":false,"currentXP":250,)"
               R"("username":"ayse@korvelo.test","isLoggedIn":true,"shareAchievements":false}})");
    ChangeCounter changes;
    EXPECT_EQ(authenticate(), std::vector<bool>{false});
    EXPECT_TRUE(user().isLoggedIn());
    EXPECT_EQ(user().currentXP(), 250);
    EXPECT_EQ(changes.count, 0);
}

// The server answers and rejects the password, so the flag drops in memory. Memory and store then
// differ, because nothing is written.
TEST_F(UserObjectTest, ARefusedSignInClearsTheFlagWithoutSavingOrAnEvent) {
    startGateway();
    writeStore(R"({"userObject":{"userId":1,"username":"ayse@korvelo.test","isLoggedIn":true}})");
    vault->store(UserObject::CREDENTIAL_SERVICE, UserObject::CREDENTIAL_ACCOUNT, "old-password");
    std::string before = storeText();
    ChangeCounter changes;
    EXPECT_EQ(authenticate(), std::vector<bool>{false});
    EXPECT_FALSE(user().isLoggedIn());
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(vault->stores, 1) << "no save";
    EXPECT_EQ(storeText(), before) << "the stored entry keeps its old flag until the next save";
}

// Cases run on one record, so their order matters: the first two pass what a blank record already
// holds, an empty name and -1. setUsername and setPassword take new values without saving or
// raising anything.
TEST_F(UserObjectTest, SavingSettersSaveAndRaiseOnlyOnARealChange) {
    ChangeCounter changes;
    struct Case {
        const char* name;
        std::function<void()> set;
        bool saves;
    };
    const Case cases[] = {
        {"same name", [] { user().setName(""); }, false},
        {"same userId", [] { user().setUserId(-1); }, false},
        {"new name", [] { user().setName("Ayşe"); }, true},
        {"new shareAchievements", [] { user().setShareAchievements(true); }, true},
        {"new currentXP", [] { user().setCurrentXP(12.5); }, true},
        {"username", [] { user().setUsername("x@y"); }, false},
        {"password", [] { user().setPassword("secret"); }, false},
    };
    for (const auto& c : cases) {
        // Removing the file makes storeWritten speak for this case alone; the counter runs on, so
        // its difference is taken.
        forgetStoreFile();
        int before = changes.count;
        c.set();
        EXPECT_EQ(storeWritten(), c.saves) << c.name;
        EXPECT_EQ(changes.count - before, c.saves ? 1 : 0) << c.name;
    }
}

// clear does not compare first, as the setters do: a record that is already blank is still written
// and announced.
TEST_F(UserObjectTest, LogoutOnAnEmptyRecordStillSavesAndRaises) {
    ChangeCounter changes;
    vault->store(UserObject::CREDENTIAL_SERVICE, UserObject::CREDENTIAL_ACCOUNT, "to-be-forgotten");
    user().clear();
    EXPECT_EQ(changes.count, 1);
    ASSERT_TRUE(storeWritten());
    // Compared as text, so the order of the fields counts too. The values are those of a blank
    // record.
    EXPECT_EQ(rt::toJson(Cookie::Load(UserObject::STORE_KEY)),
              R"({"userId":-1,"name":"","fbLoginRequired":true,"currentXP":0,"username":"",)"
              R"("isLoggedIn":false,"shareAchievements":false})");
    EXPECT_TRUE(vault->secrets.empty()) << "the password left protected storage too";
}

TEST_F(UserObjectTest, ThePasswordLivesOnlyInProtectedStorageAndNeverInTheTrace) {
    startGateway();
    rt::TraceCapture trace;
    EXPECT_EQ(authenticate(kAyse, kAysePassword), std::vector<bool>{true});
    ASSERT_TRUE(storeWritten());
    EXPECT_EQ(storeText().find(kAysePassword), std::string::npos);
    EXPECT_EQ(storeText().find("password"), std::string::npos);
    EXPECT_EQ(vault->secrets.at({UserObject::CREDENTIAL_SERVICE, UserObject::CREDENTIAL_ACCOUNT}),
              kAysePassword);
    for (const auto& line : trace.lines()) EXPECT_EQ(line.find(kAysePassword), std::string::npos) << line;

    // The next run reads it back from protected storage.
    user().resetForTests();
    ASSERT_TRUE(user().load());
    EXPECT_EQ(user().password(), kAysePassword);
    EXPECT_EQ(user().username(), kAyse);
}

// Loading migrates an entry that still holds its password: the secret goes to the vault and the
// file is rewritten without it.
TEST_F(UserObjectTest, ALegacyEntryWithAPasswordIsMovedOutAndRewritten) {
    writeStore(R"({"userObject":{"userId":1,"name":"Ayşe","fbLoginRequired":false,"currentXP":10,)"
               R"("username":"ayse@korvelo.test","password":"eski-parola","isLoggedIn":true,)"
               R"("shareAchievements":false}})");
    ASSERT_TRUE(user().load());
    EXPECT_EQ(user().password(), "eski-parola");
    EXPECT_EQ(vault->secrets.at({UserObject::CREDENTIAL_SERVICE, UserObject::CREDENTIAL_ACCOUNT}),
              "eski-parola");
    EXPECT_EQ(storeText().find("eski-parola"), std::string::npos);
    EXPECT_EQ(storeText().find("password"), std::string::npos);
    EXPECT_NE(storeText().find("ayse@korvelo.test"), std::string::npos) << "the rest of the entry stays";
    // The file no longer has the password, so the load after this has to take it from the vault.
    user().resetForTests();
    ASSERT_TRUE(user().load());
    EXPECT_EQ(user().password(), "eski-parola");
}

// The text breaks off inside a literal. load returns false instead of throwing, and the record
// keeps its blank values.
TEST_F(UserObjectTest, ACorruptStoreFileStartsSignedOut) {
    writeStore("{\"userObject\": {\"isLoggedIn\": tr");
    rt::TraceCapture trace;
    EXPECT_FALSE(user().load());
    EXPECT_FALSE(user().isLoggedIn());
    EXPECT_EQ(user().userId(), -1);
    EXPECT_TRUE(trace.contains("moved aside"));
}

// Fields are judged one by one: a wrong kind leaves the blank value, while the good username
// beside it is still taken and load succeeds. The text 7; DROP is not read as 7.
TEST_F(UserObjectTest, StoredFieldsOfTheWrongKindAreIgnored) {
    writeStore(R"({"userObject":{"userId":"7; DROP","name":["x"],"isLoggedIn":"yes","currentXP":"lots",)"
               R"("username":"ayse@korvelo.test"}})");
    ASSERT_TRUE(user().load());
    EXPECT_EQ(user().userId(), -1);
    EXPECT_EQ(user().name(), "");
    EXPECT_FALSE(user().isLoggedIn());
    EXPECT_EQ(user().currentXP(), 0);
    EXPECT_EQ(user().username(), kAyse);
}

// A second call replaces the callback of the first, which then gets no answer, even for its own
// request.
TEST_F(UserObjectTest, ASecondSignInBeforeTheFirstAnswerTakesBothAnswers) {
    startGateway("delay", {"--delay", "100"});
    std::vector<std::string> first, second;
    user().authentication(kAyse, "yanlış", [&](bool ok) { first.push_back(ok ? "yes" : "no"); });
    user().authentication(kAyse, kAysePassword, [&](bool ok) { second.push_back(ok ? "yes" : "no"); });
    ASSERT_TRUE(pumpUntil([&] { return second.size() == 2; }));
    pumpFor(50);
    EXPECT_TRUE(first.empty());
    // The two answers may come in either order; sorting puts no before yes.
    std::sort(second.begin(), second.end());
    EXPECT_EQ(second, (std::vector<std::string>{"no", "yes"})) << "the refusal and the acceptance";
}

// Numbers may come as decimal text, but without a usable id the whole sign-in fails and the other
// fields are dropped too: the case with no userId sends an experience of 10 and the record still
// shows 0. An id of 3e10 fails because it exceeds the 32-bit maximum of 2147483647.
TEST_F(UserObjectTest, SignInAnswersWithNumbersAsTextOrWithoutAUsableId) {
    struct Case {
        const char* name;
        Value answer;
        bool accepted;
        std::int32_t userId;
        bool fbLoginRequired;
        double currentXP;
    };
    const Case cases[] = {
        {"numbers as decimal text",
         Value::object({{"userId", "7"}, {"name", "Ayşe"}, {"fbLoginRequired", "1"}, {"currentXP", "150.5"}}), true,
         7, false, 150.5},
        {"blanks around the numbers, an empty experience",
         Value::object({{"userId", " 12 "}, {"fbLoginRequired", "0"}, {"currentXP", ""}}), true, 12, true, 0},
        {"no userId", Value::object({{"name", "Ayşe"}, {"currentXP", 10}}), false, -1, true, 0},
        {"a userId that is no number", Value::object({{"userId", "yedi"}}), false, -1, true, 0},
        {"an empty userId", Value::object({{"userId", ""}}), false, -1, true, 0},
        {"the id of nobody", Value::object({{"userId", -1}}), false, -1, true, 0},
        {"the id of nobody as text", Value::object({{"userId", "-1"}}), false, -1, true, 0},
        {"a userId beyond 32 bits", Value::object({{"userId", 3e10}}), false, -1, true, 0},
        {"a userId that is a list", Value::object({{"userId", Value::list({7})}}), false, -1, true, 0},
        {"true instead of a user", Value(true), false, -1, true, 0},
    };
    startReplayGateway();
    for (const auto& c : cases) {
        user().resetForTests();
        writeStore("{}");
        replyWith(c.answer);
        ChangeCounter changes;
        EXPECT_EQ(authenticate(), std::vector<bool>{c.accepted}) << c.name;
        EXPECT_EQ(user().isLoggedIn(), c.accepted) << c.name;
        EXPECT_EQ(user().userId(), c.userId) << c.name;
        // The inversion holds for text as well: 1 gives false, 0 gives true. In refused cases true
        // is the blank record's value.
        EXPECT_EQ(user().fbLoginRequired(), c.fbLoginRequired) << c.name;
        EXPECT_EQ(user().currentXP(), c.currentXP) << c.name;
        EXPECT_EQ(changes.count, c.accepted ? 1 : 0) << c.name;
        EXPECT_EQ(storeText() != "{}", c.accepted) << c.name << ": a failed sign-in writes nothing";
    }
}
