#pragma once
// A scriptable social-network extension: records what the login wrapper
// asks of it and raises the notifications a test tells it to. install()
// makes the wrapper find it; the provider goes back to "not supported" when
// the returned guard goes.

#include <memory>
#include <string>
#include <vector>

#include "online/SocialExtension.hpp"

namespace testing_support {

class FakeSocialExtension : public korvelo::online::SocialExtension {
public:
    bool isNetworkSupported() override { return networkSupported; }
    void initNetwork(const std::string& appId, const std::string& second) override {
        calls.push_back("init " + appId + " '" + second + "'");
    }
    bool isAuthenticated() override { return authenticated; }
    void authenticateWithReadPermissions(const std::string& p) override { calls.push_back("authenticate " + p); }
    void requestNewReadPermissions(const std::string& p) override { calls.push_back("read " + p); }
    void requestNewPublishPermissions(const std::string& p) override { calls.push_back("publish " + p); }
    void refreshSessionPermissions() override { calls.push_back("refresh"); }
    void logout() override { calls.push_back("logout"); }
    std::string accessToken() override { return token; }
    double accessTokenExpiry() override { return expiry; }
    std::vector<std::string> declinedPermissions() override { return {"user_games_activity"}; }
    bool isPermissionGranted(const std::string& p) override { return p == "user_friends"; }

    bool networkSupported = true;
    bool authenticated = false;
    std::string token = "EAAB-very-secret-token";
    double expiry = 0;
    std::vector<std::string> calls;
};

/// Puts the extension back to "not supported" when it goes.
struct SocialExtensionGuard {
    SocialExtensionGuard() = default;
    SocialExtensionGuard(const SocialExtensionGuard&) = delete;
    SocialExtensionGuard& operator=(const SocialExtensionGuard&) = delete;
    ~SocialExtensionGuard() {
        korvelo::online::socialExtensionProvider() = [] { return std::shared_ptr<korvelo::online::SocialExtension>(); };
    }
};

/// Makes the wrapper find a new fake extension.
inline std::shared_ptr<FakeSocialExtension> installSocialExtension() {
    auto ext = std::make_shared<FakeSocialExtension>();
    korvelo::online::socialExtensionProvider() = [ext] { return ext; };
    return ext;
}

}  // namespace testing_support
