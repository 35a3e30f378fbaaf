/*
 * Fetches a picture by URL through HttpClient and reports the outcome as events. load() drops the
 * load under way, then either schedules a securityError or sends a GET whose callback checks the
 * reply, decodes it and stores the pixels. request_ and pending_ track the two kinds of
 * outstanding work, and close() cancels both.
 */
#include "runtime/Time.hpp"
#include "runtime/net/Http.hpp"
#include "runtime/net/PictureLoader.hpp"

#include <algorithm>

namespace rt::net {

namespace {

// Pictures by URL through the runtime's HTTP client: plain HTTP and HTTPS
// only, with the loader's time, size and pixel limits.
class HttpPictureLoader final : public PictureLoader {
  public:
    explicit HttpPictureLoader(Limits limits) : limits_(limits) {}
    ~HttpPictureLoader() override { close(); }

    void load(const std::string& url) override {
        close();
        std::string refused = urlPolicyError(url, true);
        // The loader must be owned by a shared_ptr for this to work. The callbacks lock it before
        // they touch this, and the lock keeps the loader alive if a handler drops the last other
        // reference.
        std::weak_ptr<EventDispatcher> weak = weak_from_this();
        if (!refused.empty()) {
            // Errors arrive later, like every other outcome.
            pending_ = delay(0, [this, weak, refused] {
                if (auto keep = weak.lock()) dispatch("securityError", Value::object({{"text", refused}}));
            });
            return;
        }
        HttpRequest req;
        req.url = url;
        req.method = "GET";
        req.allowPlainHttp = true;
        req.limits.totalTimeoutMs = limits_.totalTimeoutMs;
        // The connect limit never exceeds the total: 15000 gives 10000, while 3000 gives 3000.
        req.limits.connectTimeoutMs = std::min<long>(limits_.totalTimeoutMs, 10000);
        req.limits.maxReplyBytes = limits_.maxBytes;
        request_ = HttpClient::instance().send(std::move(req), [this, weak](HttpResponse r) {
            auto keep = weak.lock();
            if (!keep) return;
            // Cleared before the events, so that the id of a load() started by a handler is not
            // wiped.
            request_ = 0;
            if (!r.completed) {
                dispatch("ioError", Value::object({{"text", r.error}}));
                return;
            }
            dispatch("httpStatus", Value::object({{"status", static_cast<double>(r.status)}}));
            double n = static_cast<double>(r.body.size());
            // The body arrives whole, so there is one progress event, already at its total. A 404
            // with 300 bytes gives httpStatus 404, progress 300 of 300, then ioError "HTTP 404".
            dispatch("progress", Value::object({{"bytesLoaded", n}, {"bytesTotal", n}}));
            if (!r.ok()) {
                dispatch("ioError", Value::object({{"text", "HTTP " + std::to_string(r.status)}}));
                return;
            }
            auto pm = decodePicture(r.body, limits_.maxPixels);
            if (!pm) {
                dispatch("ioError", Value::object({{"text", "not a picture, or too large"}}));
                return;
            }
            // Stored before "complete" so that handlers can read content(). Failed loads leave the
            // previous picture in place.
            content_ = std::move(pm);
            dispatch("complete");
        });
    }

    void close() override {
        if (request_) HttpClient::instance().cancel(request_);
        request_ = 0;
        pending_.cancel();
    }

  private:
    Limits limits_;
    RequestId request_ = 0;
    Delay pending_;
};

}  // namespace

std::shared_ptr<PictureLoader> makeHttpPictureLoader(PictureLoader::Limits limits) {
    return std::make_shared<HttpPictureLoader>(limits);
}

}  // namespace rt::net
