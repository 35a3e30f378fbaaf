/*
 * Keeps the one signed-in user in memory, in step with a stored record and with the password in
 * the credential vault. Setters that change a value save and then dispatch CHANGE. authentication
 * loads the stored state, sends the sign-in and leaves the answer to onLoginResult, which fills
 * the fields, calls the callback, saves and dispatches.
 */
#include "online/UserObject.hpp"

#include <optional>
#include <stdexcept>

#include "online/Cookie.hpp"
#include "online/NetConnectionSingleton.hpp"
#include "online/ServerValues.hpp"
#include "online/TvkClient.hpp"
#include "runtime/Trace.hpp"
#include "runtime/persist/Credentials.hpp"

namespace korvelo::online {

namespace {
// True only while instance() builds the object. std::make_shared needs an accessible constructor,
// so this flag, not access control, makes the constructor throw for other callers.
bool constructing = false;
}

const std::shared_ptr<UserObject>& UserObject::instance() {
    static const std::shared_ptr<UserObject> one = [] {
        constructing = true;
        auto p = std::make_shared<UserObject>();
        constructing = false;
        return p;
    }();
    return one;
}

UserObject::UserObject() {
    if (!constructing) throw std::logic_error("This is singleton class, use get instance method");
}

// Saving comes first, so a CHANGE listener that reads the store finds the new value.
void UserObject::changed() {
    save();
    dispatch(CHANGE);
}

void UserObject::setUserId(std::int32_t v) {
    // Setting an equal value writes nothing and raises no event, which also stops a listener that
    // sets the same value again from looping.
    if (v == userId_) return;
    userId_ = v;
    changed();
}

void UserObject::setName(const std::string& v) {
    if (v == name_) return;
    name_ = v;
    changed();
}

void UserObject::setFbLoginRequired(bool v) {
    if (v == fbLoginRequired_) return;
    fbLoginRequired_ = v;
    changed();
}

void UserObject::setCurrentXP(double v) {
    if (v == currentXP_) return;
    currentXP_ = v;
    changed();
}

void UserObject::setIsLoggedIn(bool v) {
    if (v == isLoggedIn_) return;
    isLoggedIn_ = v;
    changed();
}

void UserObject::setShareAchievements(bool v) {
    if (v == shareAchievements_) return;
    shareAchievements_ = v;
    changed();
}

bool UserObject::load() {
    rt::Value entry = Cookie::Load(STORE_KEY);
    if (!entry.isObject() || !entry.asObject()) return false;
    // The file is ours, but it sits in the user's folder: read each field
    // by its kind and keep the current value for anything else.
    userId_ = int32Or(entry["userId"], userId_);
    // A number is accepted as text here: a stored name of 42 loads as "42".
    name_ = textOr(entry["name"], name_);
    if (entry["fbLoginRequired"].isBool()) fbLoginRequired_ = entry["fbLoginRequired"].asBool();
    currentXP_ = numberOr(entry["currentXP"], currentXP_);
    username_ = textOr(entry["username"], username_);
    if (entry["isLoggedIn"].isBool()) isLoggedIn_ = entry["isLoggedIn"].asBool();
    if (entry["shareAchievements"].isBool()) shareAchievements_ = entry["shareAchievements"].asBool();

    auto& vault = rt::credentials();
    if (entry.asObject()->has("password")) {
        // An entry from before the password moved out of the store.
        password_ = textOr(entry["password"], "");
        // The vault gets the password before the entry is rewritten without it, so a stop between
        // the two steps does not lose it.
        if (!password_.empty()) vault.store(CREDENTIAL_SERVICE, CREDENTIAL_ACCOUNT, password_);
        // Edits a copy, so the loaded object keeps its fields.
        auto rewritten = std::make_shared<rt::Object>(*entry.asObject());
        rewritten->erase("password");
        Cookie::Save(STORE_KEY, rt::Value(rewritten));
    } else {
        password_ = vault.lookup(CREDENTIAL_SERVICE, CREDENTIAL_ACCOUNT).value_or("");
    }
    return true;
}

void UserObject::save() {
    // The password is left out of the record on purpose; it goes only to the vault below.
    Cookie::Save(STORE_KEY, rt::Value::object({{"userId", userId_},
                                               {"name", name_},
                                               {"fbLoginRequired", fbLoginRequired_},
                                               {"currentXP", currentXP_},
                                               {"username", username_},
                                               {"isLoggedIn", isLoggedIn_},
                                               {"shareAchievements", shareAchievements_}}));
    auto& vault = rt::credentials();
    if (password_.empty())
        vault.erase(CREDENTIAL_SERVICE, CREDENTIAL_ACCOUNT);
    else
        vault.store(CREDENTIAL_SERVICE, CREDENTIAL_ACCOUNT, password_);
}

void UserObject::authentication(const std::string& username, const std::string& password,
                                AuthCallback callback) {
    // Loading must come before the arguments are applied, or the stored values would overwrite
    // them. An empty username or password therefore means "use the stored one".
    load();
    callback_ = std::move(callback);
    if (!username.empty()) username_ = username;
    if (!password.empty()) password_ = password;
    // The handle is not kept: the responder holds it until the answer.
    TvkClient(NetConnectionSingleton::getNetConnection())
        .Login(username_, password_)
        ->setResultHandler([this](const rt::Value& result) { onLoginResult(result); })
        .setErrorHandler([this](const rt::Value&) {
            if (auto cb = callback_) cb(false);
        });
}

void UserObject::onLoginResult(const rt::Value& result) {
    // Works on a copy, since the callback may start another authentication, which replaces
    // callback_.
    AuthCallback cb = callback_;
    // Only a Boolean false is a refusal; other answers are judged by their user id.
    if (result.isBool() && !result.asBool()) {
        isLoggedIn_ = false;
        if (cb) cb(false);
        return;
    }
    const std::optional<std::int32_t> id = userIdOf(result["userId"]);
    if (!id) {
        // Neither a refusal nor a user: the answer is broken, so it counts
        // as a failed sign-in and changes nothing.
        rt::trace("UserObject: sign-in answer without a usable user id; ignored");
        if (cb) cb(false);
        return;
    }
    userId_ = *id;
    name_ = textOr(result["name"], "");
    // A server value of 1 stores false; 0, or a missing or unreadable value, stores true.
    fbLoginRequired_ = numberOr(result["fbLoginRequired"], 0) != 1;
    currentXP_ = numberOr(result["currentXP"], 0);
    isLoggedIn_ = true;
    // The callback runs with the fields already set but before the record is written and CHANGE is
    // raised.
    if (cb) cb(true);
    save();
    dispatch(CHANGE);
}

// Assigns the fields directly instead of through the setters, so the reset makes one save and one
// CHANGE rather than one per field.
void UserObject::clear() {
    userId_ = -1;
    name_.clear();
    fbLoginRequired_ = true;
    currentXP_ = 0;
    isLoggedIn_ = false;
    username_.clear();
    password_.clear();
    shareAchievements_ = false;
    save();  // an empty password also removes it from protected storage
    dispatch(CHANGE);
}

// Resets memory only: the store and the vault keep their content, no event is raised, and the
// pending callback is dropped. The instance itself lives for the whole process, so it cannot be
// rebuilt.
void UserObject::resetForTests() {
    username_.clear();
    password_.clear();
    userId_ = -1;
    name_.clear();
    fbLoginRequired_ = true;
    currentXP_ = 0;
    isLoggedIn_ = false;
    shareAchievements_ = false;
    callback_ = nullptr;
}

}  // namespace korvelo::online
