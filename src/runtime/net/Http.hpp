#pragma once
// HTTP requests through libcurl's multi interface, driven from the frame
// loop's Network phase so that the game never waits on the network.
//
// Rules every request follows:
//   - HTTPS with certificate and host-name verification; plain HTTP only to
//     a loopback address (the local gateway). Other schemes are refused, and
//     redirects are not followed.
//   - A connect time limit and a total time limit: a hung server ends the
//     request with an error, never a wait.
//   - A cap on the reply's size; a longer reply ends with an error.
//   - The completion callback runs exactly once (unless the request is
//     cancelled first), always from poll(), never inside send().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/FrameLoop.hpp"
#include "runtime/Value.hpp"

namespace rt::net {

/// Why `url` may not be requested, or the empty text when it may.
/// With `allowPlainHttp`, plain HTTP is accepted for any host (pictures by
/// URL); without it only for loopback.
std::string urlPolicyError(std::string_view url, bool allowPlainHttp = false);
/// "localhost", 127.0.0.0/8 and ::1.
bool isLoopbackHost(std::string_view host);

/// "a=1&b=x%20y": URL-encoded form fields.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);

struct HttpLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::size_t maxReplyBytes = 4u << 20;
};

/// Cookies kept between the requests that share the jar (one per remoting
/// connection), in memory only.
class CookieJar {
  public:
    CookieJar();
    ~CookieJar();
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;
    [[nodiscard]] void* handle() const { return share_; }

  private:
    void* share_;
};

struct HttpRequest {
    std::string url;
    /// "POST" or "GET".
    std::string method = "POST";
    /// Extra header lines, "Name: value".
    std::vector<std::string> headers;
    ByteArray body;
    HttpLimits limits;
    std::shared_ptr<CookieJar> cookies;
    /// Plain HTTP to any host (public pictures only; never for credentials).
    bool allowPlainHttp = false;
};

struct HttpResponse {
    /// True when a whole HTTP reply arrived (of any status).
    bool completed = false;
    long status = 0;
    std::string contentType;
    ByteArray body;
    /// What went wrong when not completed: refused address, timeout, reset,
    /// reply too large.
    std::string error;

    [[nodiscard]] bool ok() const { return completed && status >= 200 && status < 300; }
};

using RequestId = std::uint64_t;

class HttpClient {
  public:
    using Done = std::function<void(HttpResponse)>;

    static HttpClient& instance();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a request. `done` runs once, later, from poll().
    RequestId send(HttpRequest request, Done done);
    /// Drops a request; its callback never runs. Unknown ids do nothing.
    void cancel(RequestId id);
    /// Moves transfers on and delivers the finished ones. Hooked into the
    /// frame loop's Network phase while requests are under way.
    void poll();
    /// Requests not yet delivered.
    [[nodiscard]] std::size_t active() const;

  private:
    HttpClient();
    struct Transfer;
    void finish(Transfer& t, int curlCode);

    void* multi_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    RequestId nextId_ = 1;
    ScopedHook hook_;
    bool polling_ = false;
};

}  // namespace rt::net
