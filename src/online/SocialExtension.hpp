#pragma once
// The platform's social-network extension, as the login wrapper needs it.
// No such extension exists on this platform: the default provider answers
// "not supported". Tests install a scriptable one.
//
// The extension's notifications arrive as events on it, with a payload
// object holding, as the notification has them: `message`, `shouldTell`,
// `code` (failures), `permissions` (a list of texts) and `url` (app invite).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Events.hpp"

namespace korvelo::online {

class SocialExtension : public rt::EventDispatcher {
  public:
    static constexpr const char* LOGGED_IN = "loggedIn";
    static constexpr const char* LOGGED_OUT = "loggedOut";
    static constexpr const char* LOGIN_CANCELLED = "loginCancelled";
    static constexpr const char* LOGIN_FAILED = "loginFailed";
    static constexpr const char* READ_PERMISSIONS_UPDATED = "readPermissionsUpdated";
    static constexpr const char* PUBLISH_PERMISSIONS_UPDATED = "publishPermissionsUpdated";
    static constexpr const char* READ_PERMISSIONS_FAILED = "readPermissionsFailed";
    static constexpr const char* PUBLISH_PERMISSIONS_FAILED = "publishPermissionsFailed";
    static constexpr const char* SESSION_PERMISSIONS_REFRESHED = "sessionPermissionsRefreshed";
    static constexpr const char* SESSION_PERMISSION_REFRESH_FAILED = "sessionPermissionRefreshFailed";
    static constexpr const char* APP_INVITE_OPENED = "appInviteOpened";

    /// Whether the device supports the social network itself.
    virtual bool isNetworkSupported() = 0;
    virtual void initNetwork(const std::string& appId, const std::string& second) = 0;
    virtual bool isAuthenticated() = 0;
    virtual void authenticateWithReadPermissions(const std::string& permissions) = 0;
    virtual void requestNewReadPermissions(const std::string& permissions) = 0;
    virtual void requestNewPublishPermissions(const std::string& permissions) = 0;
    virtual void refreshSessionPermissions() = 0;
    virtual void logout() = 0;
    virtual std::string accessToken() = 0;
    /// Milliseconds since 1970-01-01, 0 for none.
    virtual double accessTokenExpiry() = 0;
    virtual std::vector<std::string> declinedPermissions() = 0;
    virtual bool isPermissionGranted(const std::string& permission) = 0;
};

/// Makes the extension, or answers null when it is not supported on this
/// device.
using SocialExtensionProvider = std::function<std::shared_ptr<SocialExtension>()>;

/// The provider in use (the default answers null).
SocialExtensionProvider& socialExtensionProvider();

}  // namespace korvelo::online
