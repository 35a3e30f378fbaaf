/*
 * Runs HTTP requests on libcurl's multi interface without blocking, and holds the address rules
 * they must pass. send() turns a request into a heap-allocated Transfer, which owns its easy
 * handle, header list and reply, and queues it in transfers_; a refused or failed start is queued
 * too, marked early. poll(), hooked into the frame loop while transfers_ is not empty, drives
 * libcurl, has finish() translate the result codes, and takes the finished transfers out of the
 * list before it runs their callbacks. Nothing here locks, so send(), cancel() and poll() belong
 * on one thread.
 */
#include "runtime/net/Http.hpp"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cctype>
#include <cstring>

namespace rt::net {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The function-local static runs libcurl's global setup once, at the first call. Code here that
// may be the first to touch libcurl calls this beforehand.
void ensureGlobal() {
    static CurlGlobal g;
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
    std::string h = lower(host);
    // libcurl returns an IPv6 host with its brackets, which inet_pton does not accept: "[::1]"
    // becomes "::1".
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    if (h == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

// Parsing is left to libcurl, so the address is read the way the transfer will read it. An empty
// URL or one without a scheme fails to parse and is refused; RemotingConnection::call relies on
// this when it clears the URL.
std::string urlPolicyError(std::string_view url, bool allowPlainHttp) {
    ensureGlobal();
    CURLU* u = curl_url();
    std::string text(url);
    if (!u) return "out of memory";
    std::string error;
    if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        error = "not a valid address";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        std::string s = scheme ? lower(scheme) : "";
        std::string h = host ? host : "";
        if (s == "https") {
            if (h.empty()) error = "address without a host";
        } else if (s == "http") {
            if (h.empty())
                error = "address without a host";
            else if (!allowPlainHttp && !isLoopbackHost(h))
                error = "plain HTTP is only allowed to a loopback address; use HTTPS";
        } else {
            error = "only HTTPS addresses are allowed";
        }
        // curl_url_get allocates these strings and s and h hold copies; a part that was missing is
        // null, which curl_free accepts.
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return error;
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    ensureGlobal();
    std::string out;
    for (const auto& [k, v] : fields) {
        // Every pair adds at least the '=', so out is empty only before the first field.
        if (!out.empty()) out.push_back('&');
        char* ek = curl_easy_escape(nullptr, k.c_str(), static_cast<int>(k.size()));
        char* ev = curl_easy_escape(nullptr, v.c_str(), static_cast<int>(v.size()));
        out += ek ? ek : "";
        out.push_back('=');
        out += ev ? ev : "";
        curl_free(ek);
        curl_free(ev);
    }
    return out;
}

// No lock callbacks are set, so a jar and the requests that use it must stay on one thread. If
// curl_share_init fails the handle stays null, and send() then leaves cookies off.
CookieJar::CookieJar() {
    ensureGlobal();
    CURLSH* sh = curl_share_init();
    if (sh) curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    share_ = sh;
}

CookieJar::~CookieJar() {
    if (share_) curl_share_cleanup(static_cast<CURLSH*>(share_));
}

// The address of a Transfer must stay fixed while libcurl holds raw pointers to it. That is why
// transfers_ stores unique_ptrs: growing the list moves the pointers, not the transfers.
struct HttpClient::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Done done;
    HttpResponse response;
    std::size_t cap = 0;
    bool tooLarge = false;
    /// Finished before reaching libcurl (refused address, setup failure);
    /// delivered by the next poll.
    bool early = false;
    bool finished = false;
    std::shared_ptr<CookieJar> cookies;  // outlives the easy handle that uses it

    // The easy handle goes first because it still refers to the header list, which libcurl does
    // not copy. The cookies member is released after this body, once the handle has let go of the
    // share.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    ensureGlobal();
    FrameLoop::instance();  // constructed first, so it outlives this client's hook
    multi_ = curl_multi_init();
}

// Easy handles are detached and freed before the multi handle is cleaned up, the order libcurl
// asks for. Callbacks still waiting are dropped without running.
HttpClient::~HttpClient() {
    for (auto& t : transfers_)
        if (t->easy) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    transfers_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

RequestId HttpClient::send(HttpRequest request, Done done) {
    auto t = std::make_unique<Transfer>();
    // Ids start at 1, which leaves 0 free for callers to mean "no request", as HttpPictureLoader
    // does.
    t->id = nextId_++;
    t->done = std::move(done);
    t->cap = request.limits.maxReplyBytes;
    t->cookies = request.cookies;
    RequestId id = t->id;

    auto fail = [&](std::string why) {
        t->early = true;
        t->response.error = std::move(why);
    };

    if (std::string why = urlPolicyError(request.url, request.allowPlainHttp); !why.empty()) {
        // RemotingConnection::deliver tests for the start of this text to tell a refused address
        // from an I/O error, so the two must change together.
        fail("address refused: " + why);
    } else if (!(t->easy = curl_easy_init())) {
        fail("could not start the request");
    } else {
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect could lead to an address that urlPolicyError has not checked, so a 3xx reply
        // is handed back as it is.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Loopback never goes through a proxy from the environment.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, request.limits.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, request.limits.totalTimeoutMs);
        // An announced size over the cap ends the transfer early; the write callback below counts
        // the bytes that arrive, which covers replies that announce no size.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.limits.maxReplyBytes));
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(
            e, CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t size, std::size_t n, void* user) {
                auto* tr = static_cast<Transfer*>(user);
                std::size_t len = size * n;
                // A body of exactly cap bytes passes: with a cap of 4194304 and 4190000 bytes
                // held, a chunk of 4304 fits and one of 4305 is refused.
                if (tr->response.body.size() + len > tr->cap) {
                    tr->tooLarge = true;
                    return std::size_t{0};  // aborts the transfer
                }
                tr->response.body.insert(tr->response.body.end(), data, data + len);
                return len;
            });
        if (request.cookies && request.cookies->handle()) {
            curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");  // cookie engine on, nothing read from disk
            curl_easy_setopt(e, CURLOPT_SHARE, request.cookies->handle());
        }
        for (const auto& h : request.headers) t->headers = curl_slist_append(t->headers, h.c_str());
        if (request.method == "POST") {
            t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The size must be set before COPYPOSTFIELDS, which would otherwise measure the body
            // with strlen and cut binary data at its first zero byte. The body is copied because
            // request is gone once send() returns.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, reinterpret_cast<const char*>(request.body.data()));
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK)
            fail("could not start the request");
    }

    transfers_.push_back(std::move(t));
    if (!polling_) {
        // Hooked only while busy; re-added at each busy stretch so that a
        // reset of the frame loop cannot leave requests undriven for long.
        hook_ = ScopedHook(FramePhase::Network, [this](double, double) { poll(); });
        polling_ = true;
    }
    return id;
}

void HttpClient::cancel(RequestId id) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& t) { return t->id == id; });
    if (it == transfers_.end()) return;
    // An early transfer never joined the multi handle, so there is nothing to detach.
    if ((*it)->easy && !(*it)->early) curl_multi_remove_handle(static_cast<CURLM*>(multi_), (*it)->easy);
    transfers_.erase(it);
    // Idle again: the next request hooks the poll anew, as after the last
    // answer (else a frame loop reset meanwhile would leave it undriven).
    if (transfers_.empty()) {
        polling_ = false;
        hook_.reset();
    }
}

std::size_t HttpClient::active() const {
    return transfers_.size();
}

// Must run while the easy handle is alive, since the status and content type are read from it. Any
// HTTP status counts as completed, 404 included; a failed transfer loses its partial body.
void HttpClient::finish(Transfer& t, int code) {
    auto c = static_cast<CURLcode>(code);
    t.finished = true;
    if (c == CURLE_OK) {
        t.response.completed = true;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        t.response.status = status;
        char* ct = nullptr;
        if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &ct) == CURLE_OK && ct)
            t.response.contentType = ct;
    } else if (t.tooLarge || c == CURLE_FILESIZE_EXCEEDED) {
        // tooLarge is tested ahead of the remaining codes because a write callback that returns 0
        // ends as a general write error, which would hide the real reason.
        t.response.body.clear();
        t.response.error = "reply larger than " + std::to_string(t.cap) + " bytes";
    } else if (c == CURLE_OPERATION_TIMEDOUT) {
        t.response.body.clear();
        t.response.error = "timed out";
    } else {
        t.response.body.clear();
        t.response.error = curl_easy_strerror(c);
    }
}

void HttpClient::poll() {
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        // The result is read before the handle is removed, because removal invalidates msg.
        finish(*t, msg->data.result);
        curl_multi_remove_handle(multi, t->easy);
    }
    // Take the finished ones out before calling anybody: a callback may send
    // or cancel requests.
    std::vector<std::unique_ptr<Transfer>> ready;
    for (auto& t : transfers_)
        if (t->finished || t->early) ready.push_back(std::move(t));
    // Moving transfers out left null pointers behind, and cancel() dereferences every entry, so
    // they must go before a callback runs.
    std::erase(transfers_, nullptr);
    if (transfers_.empty()) {
        // Done before the callbacks, so that one which calls send() finds polling_ false and hooks
        // the poll again.
        polling_ = false;
        hook_.reset();
    }
    for (auto& t : ready) {
        if (t->easy && t->early) {
            curl_easy_cleanup(t->easy);
            t->easy = nullptr;
        }
        Done done = std::move(t->done);
        HttpResponse r = std::move(t->response);
        // The transfer is freed before its callback runs, so its handle and its hold on the cookie
        // jar are already gone by then.
        t.reset();
        if (done) done(std::move(r));
    }
}

}  // namespace rt::net
