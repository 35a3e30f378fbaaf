/*
 * Connects an optional platform extension for Facebook to the app's login events. init() must run
 * first: it fetches the extension from the provider, sets supported_ and subscribes to its
 * notifications. Without an extension, supported_ is not set and the calls that check it return at
 * once. Logging in is asynchronous: loginFacebook() only starts it, and the outcome comes back
 * through onNotification(), which logs each notification but dispatches an event only for login
 * success, cancel and failure.
 */
#include "online/FacebookANE.hpp"

#include <ctime>

#include "online/OnlineSettings.hpp"
#include "online/ServerValues.hpp"
#include "runtime/Trace.hpp"

namespace korvelo::online {

// Returned by reference so that a platform can assign its own provider, which has to happen before
// init(). The default yields null, which means unsupported.
SocialExtensionProvider& socialExtensionProvider() {
    static SocialExtensionProvider provider = [] { return std::shared_ptr<SocialExtension>(); };
    return provider;
}

namespace {

// A value that is not a list gives an empty text, so a notification without permissions can still
// be logged.
std::string joinTexts(const rt::Value& list) {
    std::string out;
    if (!list.isList()) return out;
    for (const auto& item : list.asList()->items) {
        if (!out.empty()) out += ",";
        out += textOr(item, "");
    }
    return out;
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : ",") + s;
    return out;
}

// Takes milliseconds since the Unix epoch and drops the fraction of a second: 1500 becomes
// "1970-01-01 00:00:01 UTC".
std::string utcDate(double ms) {
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

}  // namespace

std::string FacebookANE::FACEBOOK_APP_ID() {
    return OnlineSettings::get().facebookAppId;
}

FacebookANE::~FacebookANE() = default;

void FacebookANE::log(const std::string& line) {
    rt::traceLine("[FacebookANE]+ " + line);
}

void FacebookANE::init() {
    // An empty provider function is checked before the call, since calling it would throw; it
    // counts as unsupported, just like a null result.
    auto ext = socialExtensionProvider() ? socialExtensionProvider()() : nullptr;
    if (!ext) {
        log("Extension is not supported on this platform.");
        return;
    }
    supported_ = true;
    extension_ = std::move(ext);
    log("Extension initialized.");
    // A missing network skips only initNetwork(): supported_ stays true, the listeners are still
    // added, and later calls still reach the extension.
    if (!extension_->isNetworkSupported()) {
        log("Facebook is not supported on this device.");
    } else {
        log("Initializing facebook...");
        extension_->initNetwork(FACEBOOK_APP_ID(), "");
        log("Facebook initialized.");
    }
    subscribe();
}

// Appends to listeners_ without clearing it, so a second run on the same extension would handle
// each notification twice.
void FacebookANE::subscribe() {
    for (const char* type :
         {SocialExtension::LOGGED_IN, SocialExtension::LOGGED_OUT, SocialExtension::LOGIN_CANCELLED,
          SocialExtension::LOGIN_FAILED, SocialExtension::READ_PERMISSIONS_UPDATED,
          SocialExtension::PUBLISH_PERMISSIONS_UPDATED, SocialExtension::READ_PERMISSIONS_FAILED,
          SocialExtension::PUBLISH_PERMISSIONS_FAILED, SocialExtension::SESSION_PERMISSIONS_REFRESHED,
          SocialExtension::SESSION_PERMISSION_REFRESH_FAILED, SocialExtension::APP_INVITE_OPENED}) {
        listeners_.push_back(rt::listen(extension_, type, [this](rt::Event& e) { onNotification(e); }));
    }
}

// Dereferences extension_ unchecked, so it may be called only once init() has stored one.
std::string FacebookANE::friendsGranted() {
    return extension_->isPermissionGranted("user_friends") ? "true" : "false";
}

void FacebookANE::onNotification(rt::Event& e) {
    const std::string& t = e.type();
    const rt::Value& d = e.data;
    // Built as a lambda so that the failure fields are read only in the branches that log them.
    auto failure = [&] {
        return "message: " + textOr(d["message"], "") +
               ", shouldTell: " + (d["shouldTell"].truthy() ? "true" : "false") +
               ", code: " + textOr(d["code"], "");
    };
    if (t == SocialExtension::LOGGED_IN) {
        // Login counts as a success even when some permissions were declined; they are only
        // logged, so a feature needing one must check for it separately.
        log("Logged in. Declined permissions: " + join(extension_->declinedPermissions()) +
            "; user_friends granted: " + friendsGranted());
        dispatch(SOCIAL_LOGIN_SUCCESS);
    } else if (t == SocialExtension::LOGGED_OUT) {
        log("Logged out.");
    } else if (t == SocialExtension::LOGIN_CANCELLED) {
        log("Login cancelled.");
        dispatch(SOCIAL_LOGIN_CANCEL);
    } else if (t == SocialExtension::LOGIN_FAILED) {
        log("Login failed: " + failure());
        dispatch(SOCIAL_LOGIN_FAIL);
    } else if (t == SocialExtension::READ_PERMISSIONS_FAILED ||
               t == SocialExtension::PUBLISH_PERMISSIONS_FAILED ||
               t == SocialExtension::SESSION_PERMISSION_REFRESH_FAILED) {
        log(t + ": " + failure() + ", permissions: " + joinTexts(d["permissions"]) +
            "; user_friends granted: " + friendsGranted());
    } else if (t == SocialExtension::APP_INVITE_OPENED) {
        log("App invite opened: " + textOr(d["url"], ""));
    } else {
        // Handles the permission updates and the session refresh, and also any type added to
        // subscribe() without a branch of its own.
        log(t + ": permissions: " + joinTexts(d["permissions"]) +
            "; user_friends granted: " + friendsGranted());
    }
}

void FacebookANE::loginFacebook() {
    if (!supported_) return;
    log("Login with facebook...");
    // An already authenticated user gets no new login and no event from here, so a caller waiting
    // for SOCIAL_LOGIN_SUCCESS should ask checkLoggedInFacebook() first.
    if (!extension_->isAuthenticated()) {
        extension_->authenticateWithReadPermissions(READ_PERMISSIONS);
        log("Waiting for login response...");
    } else {
        log("done (already authenticated)");
    }
}

bool FacebookANE::checkLoggedInFacebook() {
    if (!supported_) return false;
    if (!extension_->isAuthenticated()) {
        log("Not logged in!");
        return false;
    }
    return true;
}

// The token is returned whatever the authentication state, which is only logged; an empty text
// comes back when there is no extension.
std::string FacebookANE::getFacebookToken() {
    if (!supported_) return "";
    log("Retrieving access token...");
    std::string token = extension_->accessToken();
    double expiry = extension_->accessTokenExpiry();
    // The token itself never goes to the trace.
    std::string line = std::string("Authenticated: ") + (extension_->isAuthenticated() ? "true" : "false") +
                       ", expires: " + rt::numberToText(expiry);
    // An expiry of 0 is logged as the bare number, without a date that would read as 1970.
    if (expiry != 0) line += " (" + utcDate(expiry) + ")";
    log(line);
    return token;
}

// Only passes the request on; its outcome arrives later as a notification, which is logged without
// an event to the app.
void FacebookANE::requestNewReadPermissions(const std::string& permissions) {
    if (supported_) extension_->requestNewReadPermissions(permissions);
}

void FacebookANE::requestNewPublishPermissions(const std::string& permissions) {
    if (supported_) extension_->requestNewPublishPermissions(permissions);
}

void FacebookANE::refreshSessionPermissions() {
    if (supported_) extension_->refreshSessionPermissions();
}

// The LOGGED_OUT notification that answers this is logged only, so callers get no event to wait
// for.
void FacebookANE::logoutFacebook() {
    if (supported_) extension_->logout();
}

}  // namespace korvelo::online
