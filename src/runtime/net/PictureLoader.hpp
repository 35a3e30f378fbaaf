#pragma once
// Loading a picture by URL into pixels, with the events of a web load:
//   "progress"       data {bytesLoaded, bytesTotal}
//   "httpStatus"     data {status}
//   "ioError"        data {text}   the request failed or the body is no picture
//   "securityError"  data {text}   the address is not allowed
//   "complete"       the pixels are in content()
// Every event arrives later, from the frame loop, never inside load().

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Events.hpp"
#include "runtime/display/PixelMap.hpp"

namespace rt::net {

class PictureLoader : public EventDispatcher {
  public:
    /// Limits of a picture fetched from the network.
    struct Limits {
        long totalTimeoutMs = 15000;
        std::size_t maxBytes = 4u << 20;
        int maxPixels = 2048 * 2048;
    };

    /// The loader the game uses (HTTP and HTTPS through the runtime's client).
    static std::shared_ptr<PictureLoader> create(Limits limits);
    static std::shared_ptr<PictureLoader> create() { return create(Limits{}); }
    /// Replaces what create() makes (tests install fakes); empty restores.
    static void setFactory(std::function<std::shared_ptr<PictureLoader>(Limits)> factory);

    /// Starts loading; a load under way is dropped.
    virtual void load(const std::string& url) = 0;
    /// Drops the load under way, if any; no further events.
    virtual void close() = 0;
    /// The pixels of the last completed load.
    [[nodiscard]] const std::optional<PixelMap>& content() const { return content_; }

  protected:
    std::optional<PixelMap> content_;
};

/// Decodes picture bytes within a pixel limit; none when they are no picture
/// or the picture is larger.
std::optional<PixelMap> decodePicture(const ByteArray& bytes, int maxPixels);
/// Width and height from a PNG, GIF or JPEG header; none for anything else.
std::optional<std::pair<int, int>> pictureSize(const ByteArray& bytes);

}  // namespace rt::net
