#pragma once
// The sign-in over the web host's session page, a second path beside the
// remoting Login that the game itself does not call. The page's base address
// is a setting (OnlineSettings::webHostUrl); requests go over HTTPS (plain
// HTTP only to a loopback address) and keep the session cookie between them.

#include <functional>
#include <string>

#include "runtime/Value.hpp"

namespace korvelo::online {

class WebServices {
  public:
    WebServices() = delete;

    /// The page name on the web host.
    static constexpr const char* LOGIN_CHECK = "getsession.php";
    /// The web host's base address (a setting).
    static std::string Service_Url();

    /// Receives the reply read as JSON and its `msg`; on an input/output
    /// error (no answer, an HTTP error, a body that is not JSON) none and
    /// "Internal Server Error".
    using Callback = std::function<void(const rt::Value& reply, const std::string& msg)>;

    /// POSTs the form fields `username` and `password`; on a reply sets the
    /// user record's id, social-login flag, name and experience from it (or
    /// to signed-out values when its status is not "success").
    static void login(const std::string& username, const std::string& password, Callback callback = nullptr);
    /// GETs the page; does not touch the user record.
    static void loginCheck(Callback callback = nullptr);
};

}  // namespace korvelo::online
