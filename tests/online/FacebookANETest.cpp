/*
 * Drives the FacebookANE wrapper against a fake social extension, so that login, token and
 * permission handling can be checked without the real one. A test installs the fake before it
 * calls init(), sets the fake's fields to choose a situation, and then compares what the fake
 * recorded, what the wrapper raised and what was traced. Login outcomes do not come out of the
 * login call itself: the test plays them in through dispatch().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/FacebookANE.hpp"
#include "online/OnlineSettings.hpp"
#include "runtime/Trace.hpp"
#include "support/FakeSocialExtension.hpp"

using namespace korvelo::online;
using rt::Value;

namespace {

using FakeExtension = testing_support::FakeSocialExtension;

class FacebookANETest : public ::testing::Test {
  protected:
    void SetUp() override {
        OnlineSettings s;
        s.facebookAppId = "424242";
        OnlineSettings::set(s);
    }
    std::shared_ptr<FakeExtension> install() { return testing_support::installSocialExtension(); }

    // Appends the type of each login event to raised in order of arrival, so one comparison checks
    // both which events came and their order. The listeners capture this, so the fixture has to
    // outlive the wrapper's events.
    void events(FacebookANE& w) {
        for (const char* t : {FacebookANE::SOCIAL_LOGIN_SUCCESS, FacebookANE::SOCIAL_LOGIN_CANCEL,
                              FacebookANE::SOCIAL_LOGIN_FAIL})
            w.addEventListener(t, [this](rt::Event& e) { raised.push_back(e.type()); });
    }

    std::vector<std::string> raised;
    testing_support::SocialExtensionGuard provider;
};

}  // namespace

TEST_F(FacebookANETest, WithoutTheExtensionTheWrapperSaysSoAndStaysInert) {
    auto w = std::make_shared<FacebookANE>();
    rt::TraceCapture trace;
    w->init();
    EXPECT_EQ(trace.lines(),
              std::vector<std::string>{"[FacebookANE]+ Extension is not supported on this platform."});
    EXPECT_FALSE(w->supported());
    // Drops the one line init() may write, so that the empty check at the end covers only the
    // calls made after it.
    trace.clear();
    w->loginFacebook();
    EXPECT_FALSE(w->checkLoggedInFacebook());
    EXPECT_EQ(w->getFacebookToken(), "");
    w->requestNewReadPermissions("x");
    w->requestNewPublishPermissions("x");
    w->refreshSessionPermissions();
    w->logoutFacebook();
    EXPECT_TRUE(trace.lines().empty());
}

TEST_F(FacebookANETest, InitPreparesTheNetworkWithTheAppIdSetting) {
    struct Case {
        bool networkSupported;
        std::vector<std::string> calls;
        const char* logged;
    };
    // Without network support the fake must see no call at all, yet supported() stays true: it
    // tells whether the extension is there, not whether the network works.
    const Case cases[] = {{true, {"init 424242 ''"}, "Initializing facebook..."},
                          {false, {}, "not supported on this device"}};
    for (const auto& c : cases) {
        auto ext = install();
        ext->networkSupported = c.networkSupported;
        auto w = std::make_shared<FacebookANE>();
        rt::TraceCapture trace;
        w->init();
        EXPECT_TRUE(w->supported());
        EXPECT_EQ(ext->calls, c.calls);
        EXPECT_TRUE(trace.contains(c.logged));
        // rfind with position 0 can match only at the start of the line, which makes this a prefix
        // test.
        for (const auto& line : trace.lines()) EXPECT_EQ(line.rfind("[FacebookANE]+", 0), 0u) << line;
        // Subscribed either way.
        events(*w);
        ext->dispatch(SocialExtension::LOGIN_CANCELLED);
        EXPECT_EQ(raised, std::vector<std::string>{"socialLoginCancel"});
        // raised belongs to the fixture and survives the loop pass; uncleared, the second case
        // would see two cancel events.
        raised.clear();
    }
}

TEST_F(FacebookANETest, LoginOutcomesBecomeTheWrappersEventsAfterTheyAreLogged) {
    auto ext = install();
    auto w = std::make_shared<FacebookANE>();
    w->init();
    events(*w);
    rt::TraceCapture trace;
    // Looks at the trace while the event is being raised. A check after dispatch() could not tell
    // which of the two came first.
    w->addEventListener(FacebookANE::SOCIAL_LOGIN_SUCCESS,
                        [&](rt::Event&) { EXPECT_TRUE(trace.contains("Logged in.")) << "logged first"; });

    w->loginFacebook();
    EXPECT_EQ(ext->calls.back(), "authenticate public_profile,user_games_activity,user_friends");
    EXPECT_TRUE(raised.empty());
    ext->dispatch(SocialExtension::LOGGED_IN);
    ext->dispatch(SocialExtension::LOGIN_FAILED,
                  Value::object({{"message", "denied"}, {"shouldTell", true}, {"code", 190}}));
    // Neither a logout nor updated permissions may raise one of the three watched events: four
    // outcomes go in, two events come out.
    ext->dispatch(SocialExtension::LOGGED_OUT);
    ext->dispatch(SocialExtension::READ_PERMISSIONS_UPDATED,
                  Value::object({{"permissions", Value::list({"email"})}}));
    EXPECT_EQ(raised, (std::vector<std::string>{"socialLoginSuccess", "socialLoginFail"}));
    EXPECT_TRUE(trace.contains("user_friends granted: true"));
    EXPECT_TRUE(trace.contains("denied"));
    EXPECT_TRUE(trace.contains("email"));
}

TEST_F(FacebookANETest, AnAuthenticatedUserStartsNoSecondLogin) {
    auto ext = install();
    ext->authenticated = true;
    auto w = std::make_shared<FacebookANE>();
    w->init();
    events(*w);
    ext->calls.clear();
    rt::TraceCapture trace;
    w->loginFacebook();
    EXPECT_TRUE(ext->calls.empty());
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(trace.contains("done (already authenticated)"));
    EXPECT_TRUE(w->checkLoggedInFacebook());
    // The answer has to follow the extension's present state, without another init() or a login
    // event in between.
    ext->authenticated = false;
    EXPECT_FALSE(w->checkLoggedInFacebook());
    EXPECT_TRUE(trace.contains("Not logged in!"));
}

TEST_F(FacebookANETest, TheTokenIsHandedOutButNeverLogged) {
    struct Case {
        double expiry;
        bool dateLogged;
    };
    // The expiry counts milliseconds since 1970: 1767225600000 / 1000 = 1767225600 seconds, which
    // is 2026-01-01 00:00 UTC. With 0 that date must not show up.
    for (const Case c : {Case{0, false}, Case{1767225600000, true}}) {
        auto ext = install();
        ext->authenticated = true;
        ext->expiry = c.expiry;
        auto w = std::make_shared<FacebookANE>();
        w->init();
        rt::TraceCapture trace;
        EXPECT_EQ(w->getFacebookToken(), "EAAB-very-secret-token");
        EXPECT_TRUE(trace.contains("Retrieving access token..."));
        EXPECT_EQ(trace.contains("2026-01-01"), c.dateLogged);
        for (const auto& line : trace.lines()) EXPECT_EQ(line.find("very-secret"), std::string::npos) << line;
    }
}

TEST_F(FacebookANETest, PermissionOperationsForwardWhenSupported) {
    auto ext = install();
    auto w = std::make_shared<FacebookANE>();
    w->init();
    // Removes the call made by init(), leaving exactly the four forwarded operations to compare,
    // in order.
    ext->calls.clear();
    w->requestNewReadPermissions("email");
    w->requestNewPublishPermissions("publish_actions");
    w->refreshSessionPermissions();
    w->logoutFacebook();
    EXPECT_EQ(ext->calls,
              (std::vector<std::string>{"read email", "publish publish_actions", "refresh", "logout"}));
}
