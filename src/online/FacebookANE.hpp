#pragma once
// The social-network login wrapper: initialises the extension with the
// game's application id (a setting), starts the login with the read
// permissions the game needs, tells whether a user is logged in, hands out
// the access token and raises its own events for a login's outcome. Where
// the extension is not supported the wrapper stays inert.

#include <memory>
#include <string>

#include "online/SocialExtension.hpp"
#include "runtime/Events.hpp"

namespace korvelo::online {

class FacebookANE : public rt::EventDispatcher {
  public:
    static constexpr const char* SOCIAL_LOGIN_SUCCESS = "socialLoginSuccess";
    static constexpr const char* SOCIAL_LOGIN_CANCEL = "socialLoginCancel";
    static constexpr const char* SOCIAL_LOGIN_FAIL = "socialLoginFail";
    static constexpr const char* READ_PERMISSIONS = "public_profile,user_games_activity,user_friends";

    /// The application id from the settings.
    static std::string FACEBOOK_APP_ID();

    FacebookANE() = default;
    ~FacebookANE() override;

    void init();
    void loginFacebook();
    [[nodiscard]] bool checkLoggedInFacebook();
    [[nodiscard]] std::string getFacebookToken();
    void requestNewReadPermissions(const std::string& permissions);
    void requestNewPublishPermissions(const std::string& permissions);
    void refreshSessionPermissions();
    void logoutFacebook();

    [[nodiscard]] bool supported() const { return supported_; }

  private:
    static void log(const std::string& line);
    void subscribe();
    void onNotification(rt::Event& e);
    std::string friendsGranted();

    bool supported_ = false;
    std::shared_ptr<SocialExtension> extension_;
    std::vector<rt::ScopedListener> listeners_;
};

}  // namespace korvelo::online
