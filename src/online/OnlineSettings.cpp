/*
 * Builds the run's settings by passing one struct through the sources in turn, each overwriting
 * only the keys it can supply, so the order of the calls in load is the precedence. The result
 * sits in one process-wide slot, which get fills on first use and set overwrites, so a set before
 * the first get means no source is read.
 */
#include "online/OnlineSettings.hpp"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "runtime/Trace.hpp"
#include "runtime/Value.hpp"
#include "runtime/persist/LocalStore.hpp"

namespace korvelo::online {

namespace {

std::optional<OnlineSettings>& current() {
    static std::optional<OnlineSettings> s;
    return s;
}

// An absent file leaves s as it was, silently; content that is not a JSON object does so with a
// trace line.
void readFile(const std::string& path, OnlineSettings& s) {
    std::ifstream in(path);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    rt::Value v = rt::parseJsonOr(ss.str(), rt::Value::missing());
    if (!v.isObject()) {
        rt::trace("OnlineSettings: " + path + " is not a JSON object; ignored");
        return;
    }
    auto text = [&](const char* key, std::string& out) {
        if (v[key].isText()) out = v[key].asText();
    };
    // Zero, negative or non-numeric values keep the earlier one: a 0 for connectTimeoutMs leaves
    // the default 10000.
    auto number = [&](const char* key, long& out) {
        if (v[key].isNumber() && v[key].asNumber() > 0) out = static_cast<long>(v[key].asNumber());
    };
    text("gatewayUrl", s.gatewayUrl);
    text("webHostUrl", s.webHostUrl);
    text("facebookAppId", s.facebookAppId);
    number("connectTimeoutMs", s.connectTimeoutMs);
    number("totalTimeoutMs", s.totalTimeoutMs);
}

// A variable set to empty text counts as unset, whereas an empty text in a file does replace the
// earlier value.
void readEnv(const char* name, std::string& out) {
    if (const char* v = std::getenv(name); v && *v) out = v;
}

}  // namespace

OnlineSettings OnlineSettings::load(const std::string& contentDir, const std::string& userDir) {
    OnlineSettings s;
    readFile(contentDir + "/online.json", s);
    // Without this check an empty folder would turn the path into "/online.json" at the file
    // system's root.
    if (!userDir.empty()) readFile(userDir + "/online.json", s);
    readEnv("KORVELO_GATEWAY_URL", s.gatewayUrl);
    readEnv("KORVELO_WEB_HOST_URL", s.webHostUrl);
    readEnv("KORVELO_FACEBOOK_APP_ID", s.facebookAppId);
    return s;
}

const OnlineSettings& OnlineSettings::get() {
    auto& s = current();
    if (!s) s = load(KORVELO_CONTENT_DIR, rt::userDataDir());
    return *s;
}

void OnlineSettings::set(OnlineSettings settings) {
    current() = std::move(settings);
}

}  // namespace korvelo::online
