/*
 * Sends both kinds of session request through one shared routine, which turns the HTTP answer into
 * a JSON object or a missing value. For a sign-in, a usable reply is written into the user record
 * before the caller's callback runs, so the callback already sees the new values. The two requests
 * share one cookie jar, so a session cookie received by one is available to the next.
 */
#include "online/WebServices.hpp"

#include <memory>

#include "online/OnlineSettings.hpp"
#include "online/ServerValues.hpp"
#include "online/UserObject.hpp"
#include "runtime/net/Http.hpp"

namespace korvelo::online {

namespace {

constexpr const char* kIoError = "Internal Server Error";

const std::shared_ptr<rt::net::CookieJar>& jar() {
    static const auto j = std::make_shared<rt::net::CookieJar>();
    return j;
}

/// The reply as JSON, or missing when there is no usable reply.
rt::Value readReply(const rt::net::HttpResponse& r) {
    if (!r.ok()) return rt::Value::missing();
    rt::Value v = rt::parseJsonOr(std::string(r.body.begin(), r.body.end()), rt::Value::missing());
    // Valid JSON that is not an object, such as a bare number or a list, also counts as no reply,
    // so the code after this can look up fields by key.
    return v.isObject() ? v : rt::Value::missing();
}

void request(const std::string& method, std::string body, std::function<void(const rt::Value&)> onReply,
             WebServices::Callback callback) {
    const auto& settings = OnlineSettings::get();
    rt::net::HttpRequest req;
    req.url = WebServices::Service_Url() + WebServices::LOGIN_CHECK;
    req.method = method;
    req.body.assign(body.begin(), body.end());
    if (method == "POST") req.headers = {"Content-Type: application/x-www-form-urlencoded"};
    req.limits = {settings.connectTimeoutMs, settings.totalTimeoutMs, 1u << 20};
    req.cookies = jar();
    rt::net::HttpClient::instance().send(
        std::move(req),
        [onReply = std::move(onReply), callback = std::move(callback)](rt::net::HttpResponse r) {
            rt::Value reply = readReply(r);
            // Without a usable reply onReply is skipped, so a failed connection leaves the user
            // record as it was instead of signing the user out.
            if (reply.isMissing()) {
                if (callback) callback(rt::Value(), kIoError);
                return;
            }
            if (onReply) onReply(reply);
            if (callback) callback(reply, textOr(reply["msg"], ""));
        });
}

}  // namespace

std::string WebServices::Service_Url() {
    return OnlineSettings::get().webHostUrl;
}

void WebServices::login(const std::string& username, const std::string& password, Callback callback) {
    request(
        "POST", rt::net::formEncode({{"username", username}, {"password", password}}),
        [](const rt::Value& reply) {
            auto& user = *UserObject::instance();
            if (reply["status"].isText() && reply["status"].asText() == "success") {
                user.setUserId(int32Or(reply["userId"], -1));
                user.setFbLoginRequired(reply["fbLoginRequired"].truthy());
                user.setName(textOr(reply["name"], ""));
                user.setCurrentXP(numberOr(reply["currentXP"], 0));
            } else {
                // A refused sign-in puts these four fields back to the values a new record starts
                // with.
                user.setUserId(-1);
                user.setFbLoginRequired(true);
                user.setName("");
                user.setCurrentXP(0);
            }
        },
        std::move(callback));
}

void WebServices::loginCheck(Callback callback) {
    request("GET", "", nullptr, std::move(callback));
}

}  // namespace korvelo::online
