#pragma once
// The addresses and ids the back-end services need, read from settings
// rather than built in:
//   1. "online.json" in the content folder (the defaults shipped with the game),
//   2. "online.json" in the user's data folder (a local override),
//   3. the environment: KORVELO_GATEWAY_URL, KORVELO_WEB_HOST_URL,
//      KORVELO_FACEBOOK_APP_ID.
// Later sources win key by key.

#include <string>

namespace korvelo::online {

struct OnlineSettings {
    /// The remoting gateway (HTTPS; plain HTTP only to a loopback address).
    std::string gatewayUrl;
    /// The web host's base address for the session page, ending in "/".
    std::string webHostUrl;
    /// The social network's application id.
    std::string facebookAppId;
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 20000;

    /// The settings of this run, loaded on first use.
    static const OnlineSettings& get();
    /// Replaces the settings of this run (tests, tools).
    static void set(OnlineSettings settings);
    /// Reads the sources above from the given folders.
    static OnlineSettings load(const std::string& contentDir, const std::string& userDir);
};

}  // namespace korvelo::online
