// The line a run starts with: its gateway and who is signed in.

#include <gtest/gtest.h>

#include <string>

#include "OnlineFixture.hpp"
#include "online/RunSummary.hpp"

using namespace korvelo::online;

namespace {

// Gives the summary a fixed gateway address. No gateway is started, as the address is only text to
// be printed. The settings are shared by the whole process, so the earlier ones are put back after
// each test.
struct RunSummaryTest : testing_support::OnlineTest {
    OnlineSettings previous;
    void SetUp() override {
        OnlineTest::SetUp();
        // Saved after the base set-up and restored before the base tear-down, so the base class
        // finds the settings as it left them.
        previous = OnlineSettings::get();
        OnlineSettings s;
        s.gatewayUrl = "http://127.0.0.1:40123/gateway";
        OnlineSettings::set(s);
    }
    void TearDown() override {
        OnlineSettings::set(previous);
        OnlineTest::TearDown();
    }
};

}  // namespace

TEST_F(RunSummaryTest, NamesTheGatewayAndTheSignedInUserOfTheStoredRecord) {
    struct Case {
        const char* store;
        const char* expected;
    };
    const std::string address = "gateway http://127.0.0.1:40123/gateway, ";
    // With a name the line shows the name and the username in brackets; without one, the username
    // alone. A username of the wrong type, such as 42, or a userObject that is plain text counts
    // as nobody and must not fail.
    for (const Case& c : {
             Case{"{}", "signed in: nobody yet"},
             Case{R"({"userObject": {"username": "ayse@korvelo.test", "name": "Ayşe Kaya", "isLoggedIn": true}})",
                  "signed in as Ayşe Kaya (ayse@korvelo.test)"},
             Case{R"({"userObject": {"username": "mert@korvelo.test", "isLoggedIn": true}})",
                  "signed in as mert@korvelo.test"},
             // Signed out, or a record that cannot be trusted: nobody.
             Case{R"({"userObject": {"username": "ayse@korvelo.test", "name": "Ayşe Kaya", "isLoggedIn": false}})",
                  "signed in: nobody yet"},
             Case{R"({"userObject": {"username": "", "isLoggedIn": true}})", "signed in: nobody yet"},
             Case{R"({"userObject": {"username": 42, "isLoggedIn": "yes"}})", "signed in: nobody yet"},
             Case{R"({"userObject": "ayse"})", "signed in: nobody yet"},
         }) {
        SCOPED_TRACE(c.store);
        // writeStore() resets Cookie before it writes, so that a record read for the previous case
        // does not answer for this one.
        writeStore(c.store);
        EXPECT_EQ(runSummary(), address + c.expected);
    }
    // The summary reads the record only; it never asks for the password.
    EXPECT_EQ(vault->lookups, 0);

    // Default settings carry no gateway address, which changes the wording to "gateway: none set"
    // instead of leaving a gap after the word.
    OnlineSettings::set({});
    writeStore("{}");
    EXPECT_EQ(runSummary(), "gateway: none set, signed in: nobody yet");
}
