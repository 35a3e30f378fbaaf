#pragma once
// The remoting connection: AMF remoting calls over HTTP POST to one gateway.
//
// Each call goes out as its own request: one message whose target is
// "Service/method" (or "Service.method"), whose response URI is "/N" (N counts the calls of the
// connection from 1) and whose body is the argument list in AMF3. The reply
// is matched by its exact target: "/N/onResult" carries the result,
// "/N/onStatus" the server's error object.
//
// Every call ends in exactly one of its responder's two callbacks, run later
// from the frame loop and never inside call(). Whatever keeps a reply from
// arriving (refused address, no network, time limit, HTTP error status, a
// body that does not decode, a reply without the matching message) ends in
// the status callback with a status object {code, level "error",
// description}; the connection also raises its own notifications for them.
// Destroying the connection drops the calls still in flight without calling
// their responders.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/Events.hpp"
#include "runtime/Value.hpp"
#include "runtime/net/Amf.hpp"
#include "runtime/net/Http.hpp"

namespace rt::net {

struct Responder {
    std::function<void(const Value&)> onResult;
    std::function<void(const Value&)> onStatus;
};

class RemotingConnection : public EventDispatcher {
  public:
    /// Event types; each carries a status object {code, level, description}.
    static constexpr const char* NET_STATUS = "netStatus";
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* SECURITY_ERROR = "securityError";

    /// Status codes of failed calls.
    static constexpr const char* CALL_FAILED = "NetConnection.Call.Failed";
    static constexpr const char* CALL_BAD_VERSION = "NetConnection.Call.BadVersion";

    static std::shared_ptr<RemotingConnection> create();
    ~RemotingConnection() override;

    /// Sets the gateway address. An address that is not HTTPS (or HTTP to a
    /// loopback address) raises "securityError" at once, and every call
    /// through the connection then fails.
    void connect(std::string url);
    [[nodiscard]] const std::string& uri() const { return url_; }
    [[nodiscard]] bool connected() const { return !url_.empty(); }

    void setLimits(const HttpLimits& limits) { limits_ = limits; }
    [[nodiscard]] const HttpLimits& limits() const { return limits_; }
    void setDecodeLimits(const amf::Limits& limits) { decodeLimits_ = limits; }

    /// Sends `target` ("Service/method") with the arguments in order.
    void call(const std::string& target, Responder responder, std::vector<Value> args);

    /// Calls sent and not yet answered.
    [[nodiscard]] std::size_t pending() const { return inFlight_.size(); }

  private:
    RemotingConnection() = default;
    void deliver(std::uint64_t seq, const Responder& responder, const HttpResponse& reply);
    void fail(const Responder& responder, const char* code, const std::string& description,
              const char* event);

    std::string url_;
    HttpLimits limits_;
    amf::Limits decodeLimits_;
    std::shared_ptr<CookieJar> cookies_ = std::make_shared<CookieJar>();
    std::uint64_t seq_ = 0;
    std::unordered_set<RequestId> inFlight_;
};

/// The status object of a failed call.
Value statusObject(const std::string& code, const std::string& description);

}  // namespace rt::net
