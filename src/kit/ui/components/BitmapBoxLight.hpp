#pragma once
// The image box: loads a picture by URL (or takes pixels handed to it) and
// draws it into a box under a scale mode, with padding and a background;
// re-raises the loader's "progress", "ioError", "httpStatus",
// "securityError" and, after drawing a loaded picture, "complete".
//
// Only http and https addresses are fetched, with a time limit, a body size
// cap and a pixel size cap; anything else, a failure or an undecodable body
// ends in an error event and leaves the box as it was.

#include <memory>
#include <optional>
#include <string>

#include "runtime/Value.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/net/PictureLoader.hpp"

namespace korvelo {

class BitmapBoxLight : public rt::Sprite {
public:
    /// Padding of boxes made afterwards.
    static double PADDING;

    /// Options: width, height, scaleMode, url, padding, autoLoad, smooth,
    /// securityDomain, bgalpha, bgcolor (a key counts only when truthy).
    static std::shared_ptr<BitmapBoxLight> create(const rt::Value& options = {});
    ~BitmapBoxLight() override;

    void load(const std::string& url = {});
    void drawBitmapData(const rt::PixelMap& pixels, bool copy = false);
    [[nodiscard]] const std::optional<rt::PixelMap>& getRawData() const { return picture_; }
    [[nodiscard]] double bitmapWidth() const;
    [[nodiscard]] double bitmapHeight() const;
    /// The drawn image on opaque white, at the image child's size; none
    /// without a drawn picture.
    [[nodiscard]] std::optional<rt::PixelMap> getImage(bool smooth = false) const;
    void clear();
    void orginalSize();
    void cancel() {}
    [[nodiscard]] std::shared_ptr<BitmapBoxLight> clone() const;

    [[nodiscard]] const std::string& scaleMode() const { return scaleMode_; }
    void setScaleMode(const std::string& m);
    [[nodiscard]] double padding() const { return padding_; }
    void setPadding(double p);
    [[nodiscard]] double boxScaleX() const { return boxScaleX_; }
    [[nodiscard]] double boxScaleY() const { return boxScaleY_; }
    void setBoxScaleX(double s);
    void setBoxScaleY(double s);
    [[nodiscard]] std::uint32_t bgcolor() const { return bgcolor_; }
    void setBgcolor(std::uint32_t c);
    [[nodiscard]] double bgalpha() const { return bgalpha_; }
    void setBgalpha(double a);
    [[nodiscard]] bool smooth() const { return smooth_; }
    void setSmooth(bool s);
    [[nodiscard]] const std::string& url() const { return url_; }
    void setUrl(const std::string& u) { url_ = u; }
    bool useSecurityDomain = false;
    bool autoResize = false;

    /// The reported size; writing sets the drawing size too and draws.
    [[nodiscard]] double width() const override { return reportedW_; }
    [[nodiscard]] double height() const override { return reportedH_; }
    void setWidth(double w) override;
    void setHeight(double h) override;

    /// The child that holds the drawn picture ("bitmapBoxImage").
    [[nodiscard]] const std::shared_ptr<rt::Shape>& imageChild() const { return image_; }
    /// The picture rectangle drawn in the image child's space, and the
    /// picture's placement in it (for tests and snapshots).
    struct Drawn {
        rt::Rectangle rect;
        rt::Matrix matrix;
    };
    [[nodiscard]] const std::optional<Drawn>& drawn() const { return drawn_; }

private:
    BitmapBoxLight() = default;
    void draw();
    void wireLoader();

    double drawW_ = 0, drawH_ = 0, reportedW_ = 0, reportedH_ = 0;
    double boxScaleX_ = 1, boxScaleY_ = 1;
    std::string scaleMode_ = "noScale";
    std::string url_;
    double padding_ = 0;
    bool smooth_ = true;
    std::uint32_t bgcolor_ = 0;
    double bgalpha_ = 0;
    std::optional<rt::PixelMap> picture_;
    std::shared_ptr<rt::Texture> texture_;
    std::optional<Drawn> drawn_;
    std::shared_ptr<rt::Shape> image_;
    std::shared_ptr<rt::net::PictureLoader> loader_;
    std::vector<rt::ScopedListener> loaderListeners_;
};

}  // namespace korvelo
