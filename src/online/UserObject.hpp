#pragma once
// The signed-in user's record: one instance for the run, kept between runs
// in the store "ZEPStudent" under "userObject" (without the password, which
// lives in protected credential storage only), filled by the automatic login
// or the login pop-up, emptied by the logout. Raises "change" on every
// change that matters to the screens.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/Events.hpp"

namespace korvelo::online {

class UserObject : public rt::EventDispatcher {
  public:
    static constexpr const char* CHANGE = "change";
    static constexpr const char* STORE_KEY = "userObject";
    /// Where the password is kept in protected credential storage.
    static constexpr const char* CREDENTIAL_SERVICE = "ZEPStudent";
    static constexpr const char* CREDENTIAL_ACCOUNT = "password";

    using AuthCallback = std::function<void(bool accepted)>;

    /// The one record, created on first use.
    static const std::shared_ptr<UserObject>& instance();
    /// Fails with "This is singleton class, use get instance method" unless
    /// called by instance().
    UserObject();

    [[nodiscard]] const std::string& username() const { return username_; }
    [[nodiscard]] const std::string& password() const { return password_; }
    [[nodiscard]] std::int32_t userId() const { return userId_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] bool fbLoginRequired() const { return fbLoginRequired_; }
    [[nodiscard]] double currentXP() const { return currentXP_; }
    [[nodiscard]] bool isLoggedIn() const { return isLoggedIn_; }
    [[nodiscard]] bool shareAchievements() const { return shareAchievements_; }

    /// Store the value only: no save, no event.
    void setUsername(std::string v) { username_ = std::move(v); }
    void setPassword(std::string v) { password_ = std::move(v); }
    /// When the value differs: store it, save the record, raise "change".
    void setUserId(std::int32_t v);
    void setName(const std::string& v);
    void setFbLoginRequired(bool v);
    void setCurrentXP(double v);
    void setIsLoggedIn(bool v);
    void setShareAchievements(bool v);

    /// Reads the stored entry; true when there was one. Raises nothing. An
    /// entry that still holds the password in clear text has it moved to
    /// protected storage and is written again without it.
    bool load();
    /// Writes the entry and the password (to protected storage).
    void save();
    /// The sign-in with the stored credentials, or the given ones where not
    /// empty. The callback receives whether the server accepted them.
    void authentication(const std::string& username = "", const std::string& password = "",
                        AuthCallback callback = nullptr);
    /// The logout: every field back to signed out, saved once, one "change".
    void clear();

    /// Back to the values at creation, without saving or raising anything.
    /// For tests.
    void resetForTests();

  private:
    void changed();
    void onLoginResult(const rt::Value& result);

    std::string username_;
    std::string password_;
    std::int32_t userId_ = -1;
    std::string name_;
    bool fbLoginRequired_ = true;
    double currentXP_ = 0;
    bool isLoggedIn_ = false;
    bool shareAchievements_ = false;
    AuthCallback callback_;
};

}  // namespace korvelo::online
