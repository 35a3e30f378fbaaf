/*
 * Checks how OnlineSettings::load merges its sources: the content directory's online.json first,
 * the user's file over it and the environment last. The tests pin the variables they depend on
 * through ScopedEnv, since one set on the machine that runs them would otherwise override the
 * files being tested.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "online/OnlineSettings.hpp"
#include "runtime/Trace.hpp"
#include "runtime/net/Http.hpp"

using korvelo::online::OnlineSettings;

namespace {

// Sets a variable for the life of the object, or unsets it when value is nullptr, and restores the
// earlier value at the end. The name is kept as a pointer, so it must outlive the object, as a
// literal does.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_.empty())
            unsetenv(name_);
        else
            setenv(name_, old_.c_str(), 1);
    }

  private:
    const char* name_;
    std::string old_;
};

std::string tempDir() {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/korvelo-settings-XXXXXX";
    return mkdtemp(tmpl);
}

}  // namespace

TEST(OnlineSettingsTest, ContentThenUserFileThenEnvironmentKeyByKey) {
    ScopedEnv gw("KORVELO_GATEWAY_URL", nullptr);
    ScopedEnv web("KORVELO_WEB_HOST_URL", nullptr);
    ScopedEnv app("KORVELO_FACEBOOK_APP_ID", "999");
    std::string content = tempDir(), user = tempDir();
    std::ofstream(content + "/online.json")
        << R"({"gatewayUrl":"https://a.example/gw","webHostUrl":"https://a.example/",
        "facebookAppId":"111","connectTimeoutMs":3000,"totalTimeoutMs":9000})";
    std::ofstream(user + "/online.json") << R"({"webHostUrl":"https://b.example/","totalTimeoutMs":-5})";

    OnlineSettings s = OnlineSettings::load(content, user);
    EXPECT_EQ(s.gatewayUrl, "https://a.example/gw");
    EXPECT_EQ(s.webHostUrl, "https://b.example/") << "the user's file wins";
    EXPECT_EQ(s.facebookAppId, "999") << "the environment wins";
    EXPECT_EQ(s.connectTimeoutMs, 3000);
    EXPECT_EQ(s.totalTimeoutMs, 9000) << "a negative limit is ignored";

    // A file that does not parse loses all its keys, so webHostUrl falls back from b.example to
    // the content value.
    std::ofstream(user + "/online.json") << "{not json";
    rt::TraceCapture trace;
    EXPECT_EQ(OnlineSettings::load(content, user).webHostUrl, "https://a.example/");
    EXPECT_TRUE(trace.contains("ignored"));
    std::filesystem::remove_all(content);
    std::filesystem::remove_all(user);
}

TEST(OnlineSettingsTest, TheShippedDefaultsPointAtTheLocalGateway) {
    ScopedEnv gw("KORVELO_GATEWAY_URL", nullptr);
    ScopedEnv web("KORVELO_WEB_HOST_URL", nullptr);
    OnlineSettings s = OnlineSettings::load(KORVELO_CONTENT_DIR, "");
    EXPECT_FALSE(s.gatewayUrl.empty());
    EXPECT_EQ(rt::net::urlPolicyError(s.gatewayUrl), "");
    EXPECT_EQ(rt::net::urlPolicyError(s.webHostUrl), "");
    EXPECT_EQ(s.webHostUrl.back(), '/');
}
