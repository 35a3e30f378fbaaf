#include "online/NetConnectionSingleton.hpp"

#include "online/OnlineSettings.hpp"
#include "runtime/Trace.hpp"

namespace korvelo::online {

namespace {

std::shared_ptr<rt::net::RemotingConnection>& slot() {
    // The HTTP client first, so that it outlives the connection at exit (a
    // connection cancels its calls in flight when it goes).
    rt::net::HttpClient::instance();
    static std::shared_ptr<rt::net::RemotingConnection> c;
    return c;
}

}  // namespace

std::shared_ptr<rt::net::RemotingConnection> NetConnectionSingleton::getNetConnection() {
    auto& c = slot();
    if (c) return c;
    const auto& settings = OnlineSettings::get();
    c = rt::net::RemotingConnection::create();
    c->setLimits({settings.connectTimeoutMs, settings.totalTimeoutMs, 4u << 20});
    for (const char* type : {rt::net::RemotingConnection::NET_STATUS, rt::net::RemotingConnection::IO_ERROR,
                             rt::net::RemotingConnection::SECURITY_ERROR}) {
        // Status objects hold a code and a description, never call arguments.
        c->addEventListener(type, [](rt::Event& e) {
            rt::trace("NetConnectionSingleton:", e.type(), e.data["code"], e.data["description"]);
        });
    }
    c->connect(settings.gatewayUrl);
    return c;
}

void NetConnectionSingleton::reset() {
    slot().reset();
}

}  // namespace korvelo::online
