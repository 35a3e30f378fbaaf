/*
 * Composes one line from the settings and the stored user record, read directly from the store
 * without going through the UserObject instance.
 */
#include "online/RunSummary.hpp"

#include "online/Cookie.hpp"
#include "online/OnlineSettings.hpp"
#include "online/UserObject.hpp"

namespace korvelo::online {

std::string runSummary() {
    const std::string& gateway = OnlineSettings::get().gatewayUrl;
    std::string out = gateway.empty() ? "gateway: none set" : "gateway " + gateway;
    // The record alone: the password stays in protected storage.
    const rt::Value user = Cookie::Load(UserObject::STORE_KEY);
    // The kind check alone is not enough, since an object value may hold a null pointer.
    const bool record = user.isObject() && user.asObject();
    const rt::Value username = record ? user["username"] : rt::Value();
    const rt::Value name = record ? user["name"] : rt::Value();
    // Signed in needs a real Boolean true and a non-empty username; a 1 or the text "true" does
    // not count.
    const bool signedIn = record && user["isLoggedIn"].isBool() && user["isLoggedIn"].asBool() && username.isText() &&
                          !username.asText().empty();
    if (!signedIn) return out + ", signed in: nobody yet";
    out += ", signed in as ";
    // Name "Player" with username "p1" gives "Player (p1)"; without a name only "p1" is shown.
    if (name.isText() && !name.asText().empty()) return out + name.asText() + " (" + username.asText() + ")";
    return out + username.asText();
}

}  // namespace korvelo::online
