/*
 * Fits a picture into a box under a scale mode and paints a background behind it. Pixels arrive
 * from the loader's "complete" event or through drawBitmapData; both store picture_, drop the
 * cached texture_ and call draw(). Two sizes are kept apart: drawW_ and drawH_ are what the
 * picture is fitted into, while reportedW_ and reportedH_ are what width() and height() return and
 * what the background covers. Some modes rewrite only the reported pair, so the next draw still
 * starts from the requested size.
 */
#include "kit/ui/components/BitmapBoxLight.hpp"

#include <algorithm>
#include <cmath>

#include "kit/ui/utils/ImageScaleMode.hpp"

namespace korvelo {

double BitmapBoxLight::PADDING = 0;

namespace {

bool truthy(const rt::Value& v) { return v.truthy(); }

// A value of another type is not converted: a text such as "200" yields the default.
double numberOr(const rt::Value& v, double def) { return truthy(v) && v.isNumber() ? v.asNumber() : def; }

}  // namespace

std::shared_ptr<BitmapBoxLight> BitmapBoxLight::create(const rt::Value& o) {
    auto box = std::shared_ptr<BitmapBoxLight>(new BitmapBoxLight());
    box->drawW_ = box->reportedW_ = numberOr(o["width"], 0);
    box->drawH_ = box->reportedH_ = numberOr(o["height"], 0);
    if (truthy(o["scaleMode"]) && o["scaleMode"].isText()) box->scaleMode_ = o["scaleMode"].asText();
    if (truthy(o["url"]) && o["url"].isText()) box->url_ = o["url"].asText();
    box->padding_ = numberOr(o["padding"], PADDING);
    // "autoLoad" and "smooth" only count when truthy, so they cannot be
    // switched off through the options.
    box->smooth_ = true;
    box->useSecurityDomain = truthy(o["securityDomain"]);
    box->bgalpha_ = numberOr(o["bgalpha"], 0);
    // Keeps the low 24 bits, red, green and blue; the opacity lives apart in bgalpha_.
    box->bgcolor_ = static_cast<std::uint32_t>(numberOr(o["bgcolor"], 0)) & 0xFFFFFF;
    box->image_ = std::make_shared<rt::Shape>();
    box->image_->name = "bitmapBoxImage";
    box->addChild(box->image_);
    // Comes after the shared_ptr and image_ exist, because wireLoader needs weak_from_this and
    // draw() needs the child. Without a url this returns before a loader is made.
    box->load();
    box->cacheAsBitmap = true;
    return box;
}

BitmapBoxLight::~BitmapBoxLight() {
    if (loader_) loader_->close();
}

void BitmapBoxLight::wireLoader() {
    // One loader serves every later load, so its listeners are attached a single time and no event
    // is forwarded twice.
    if (loader_) return;
    loader_ = rt::net::PictureLoader::create();
    std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
    auto forward = [this, weak](rt::Event& e) {
        // The strong pointer keeps the box alive until the dispatch ends, even if a listener drops
        // the last outside reference.
        auto keep = weak.lock();
        if (!keep) return;
        rt::Event copy(e.type(), false, false, e.data);
        dispatchEvent(copy);
    };
    for (const char* t : {"progress", "ioError", "httpStatus", "securityError"})
        loaderListeners_.push_back(rt::listen(loader_, t, forward));
    // A "complete" without content is swallowed. Otherwise the picture is drawn before the event
    // goes out, so listeners already read the new sizes.
    loaderListeners_.push_back(rt::listen(loader_, "complete", [this, weak](rt::Event&) {
        auto keep = weak.lock();
        if (!keep || !loader_->content()) return;
        cancel();
        picture_ = loader_->content();
        // draw() builds a texture only when there is none, so keeping the old one would show the
        // previous picture.
        texture_.reset();
        draw();
        dispatch("complete");
    }));
}

// A non-empty address replaces the stored one; an empty argument loads the stored one again, which
// is how an address given to setUrl gets fetched.
void BitmapBoxLight::load(const std::string& u) {
    if (!u.empty()) url_ = u;
    if (url_.empty()) return;
    wireLoader();
    loader_->load(url_);
}

void BitmapBoxLight::drawBitmapData(const rt::PixelMap& pixels, bool copy) {
    (void)copy;  // pixel maps are values: the box always keeps its own
    cancel();
    picture_ = pixels;
    texture_.reset();
    draw();
}

double BitmapBoxLight::bitmapWidth() const { return picture_ ? picture_->width() : NAN; }
double BitmapBoxLight::bitmapHeight() const { return picture_ ? picture_->height() : NAN; }

void BitmapBoxLight::setScaleMode(const std::string& m) {
    scaleMode_ = m;
    draw();
}
void BitmapBoxLight::setPadding(double p) {
    padding_ = p;
    draw();
}
void BitmapBoxLight::setBoxScaleX(double s) {
    boxScaleX_ = s;
    draw();
}
void BitmapBoxLight::setBoxScaleY(double s) {
    boxScaleY_ = s;
    draw();
}
void BitmapBoxLight::setBgcolor(std::uint32_t c) {
    bgcolor_ = c & 0xFFFFFF;
    draw();
}
void BitmapBoxLight::setBgalpha(double a) {
    bgalpha_ = a;
    draw();
}
void BitmapBoxLight::setSmooth(bool s) {
    if (s == smooth_) return;
    smooth_ = s;
    if (picture_) {
        texture_.reset();
        draw();
    }
}

void BitmapBoxLight::setWidth(double w) {
    drawW_ = reportedW_ = w;
    draw();
}

void BitmapBoxLight::setHeight(double h) {
    drawH_ = reportedH_ = h;
    draw();
}

// Removes the drawn picture but keeps picture_ and the background, so the next draw() brings the
// picture back. Until then getImage returns nothing.
void BitmapBoxLight::clear() {
    image_->graphics().clear();
    drawn_.reset();
}

// Changes only the size the picture is fitted into; whether the reported size follows depends on
// the scale mode.
void BitmapBoxLight::orginalSize() {
    if (!picture_) return;
    drawW_ = picture_->width();
    drawH_ = picture_->height();
    draw();
}

std::shared_ptr<BitmapBoxLight> BitmapBoxLight::clone() const {
    auto opts = rt::Value::object({{"width", reportedW_},
                                   {"height", reportedH_},
                                   {"scaleMode", scaleMode_},
                                   {"url", url_},
                                   {"padding", padding_},
                                   {"autoLoad", true},
                                   {"smooth", smooth_},
                                   {"securityDomain", useSecurityDomain},
                                   {"bgalpha", bgalpha_},
                                   {"bgcolor", bgcolor_}});
    auto c = create(opts);
    // Hands over the pixels directly, so the copy shows the picture without waiting for the load
    // that create() starts when there is a url.
    if (picture_) c->drawBitmapData(*picture_, true);
    return c;
}

// Without a picture only the background is repainted and the image child stays as it was.
void BitmapBoxLight::draw() {
    if (picture_ && !picture_->empty()) {
        namespace M = ImageScaleMode;
        image_->graphics().clear();
        drawn_.reset();
        image_->setPosition(0, 0);
        // Padding is taken off both sides after scaling: a width of 200 at scale 1 with padding 10
        // leaves 180.
        double aw = drawW_ * boxScaleX_ - 2 * padding_;
        double ah = drawH_ * boxScaleY_ - 2 * padding_;
        double pw = picture_->width(), ph = picture_->height();
        double sx = aw / pw, sy = ah / ph;
        double scx = 1, scy = 1;  // picture scale
        double tx = 0, ty = 0;    // picture offset inside the rectangle
        rt::Rectangle rect;
        bool drawIt = true;
        const std::string& m = scaleMode_;
        if (m == M::FIT || m == M::FILL) {
            // For a 400x200 picture in a 200x200 area, sx is 0.5 and sy is 1. FIT takes 0.5 and
            // draws 200x100. FILL takes 1 and draws 200x200 with tx = -100, which cuts 100 pixels
            // off each side.
            double s = m == M::FIT ? std::min(sx, sy) : std::max(sx, sy);
            scx = scy = s;
            double dw = std::min(aw, pw * s), dh = std::min(ah, ph * s);
            rect = {0, 0, dw, dh};
            tx = std::floor((dw - pw * s) * 0.5);
            ty = std::floor((dh - ph * s) * 0.5);
            // Either the reported size shrinks to the drawn picture, or the box keeps its size and
            // the picture is centred: the 200x100 result above then sits at y = 50.
            if (autoResize) {
                reportedW_ = dw;
                reportedH_ = dh;
            } else {
                image_->setPosition(padding_ + (aw - dw) * 0.5, padding_ + (ah - dh) * 0.5);
            }
        } else if (m == M::STRETCH) {
            scx = sx;
            scy = sy;
            rect = {0, 0, aw, ah};
            image_->setPosition(padding_, padding_);
        } else if (m == M::STATIC_WIDTH) {
            // The width rules and the height follows: a 400x200 picture at width 200 reports a
            // height of 100. drawH_ is left alone, and STATIC_HEIGHT mirrors this.
            scx = scy = sx;
            rect = {0, 0, aw, ph * sx};
            reportedH_ = ph * sx;
        } else if (m == M::STATIC_HEIGHT) {
            scx = scy = sy;
            rect = {0, 0, pw * sy, ah};
            reportedW_ = pw * sy;
        } else if (m == M::RATIO_MIN || m == M::RATIO_MAX) {
            // The picture's own shape picks the axis, not a comparison of sx and sy. A 400x200
            // picture in 300x300 becomes 300x150 under RATIO_MIN (sx 0.75) and 600x300 under
            // RATIO_MAX (sy 1.5). Square pictures use sy in both modes.
            bool useX = m == M::RATIO_MIN ? pw > ph : pw < ph;
            double s = useX ? sx : sy;
            scx = scy = s;
            rect = {0, 0, pw * s, ph * s};
            reportedW_ = pw * s;
            reportedH_ = ph * s;
        } else if (m == M::NO_SCALE) {
            rect = {0, 0, pw, ph};
            reportedW_ = pw;
            reportedH_ = ph;
        } else {
            drawIt = false;  // "center" and unknown modes draw no picture
        }
        // A NaN or infinite scale or an empty rectangle leaves drawn_ unset, so getImage returns
        // nothing for it.
        if (drawIt && std::isfinite(scx) && std::isfinite(scy) && !rect.isEmpty()) {
            // The texture survives size, padding and mode changes; those only repeat the fill.
            if (!texture_) texture_ = rt::Texture::fromSource(rt::TextureSource::fromPixels(*picture_, 1, true));
            rt::Matrix mat{scx, 0, 0, scy, tx, ty};
            image_->graphics().beginBitmapFill(texture_, mat, false, smooth_);
            image_->graphics().drawRect(rect.x, rect.y, rect.width, rect.height);
            image_->graphics().endFill();
            drawn_ = Drawn{rect, mat};
        }
    }
    // Painted last because the modes above may have just changed the reported size.
    graphics().clear();
    if (reportedW_ > 0 && reportedH_ > 0) {
        graphics().beginFill(bgcolor_, bgalpha_);
        graphics().drawRect(0, 0, reportedW_, reportedH_);
        graphics().endFill();
    }
}

// Renders again from picture_ with the rectangle and matrix that draw() recorded, without reading
// the screen. Each output pixel is mapped back through the inverse matrix to the picture point it
// shows.
std::optional<rt::PixelMap> BitmapBoxLight::getImage(bool smoothSample) const {
    if (!drawn_ || !picture_) return std::nullopt;
    // Rounded up so that a fractional edge keeps its pixel: 99.5 gives 100.
    int w = static_cast<int>(std::ceil(drawn_->rect.width)), h = static_cast<int>(std::ceil(drawn_->rect.height));
    if (w <= 0 || h <= 0) return std::nullopt;
    rt::PixelMap out(w, h, 0xFFFFFFFF);
    rt::Matrix inv = drawn_->matrix.inverted();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples at the pixel's centre: at scale 0.5 with no offset, output pixel 0 maps from
            // 0.5 to picture position 1.0.
            rt::Point p = inv.apply(x + 0.5, y + 0.5);
            std::uint32_t c;
            if (smoothSample) {
                // Bilinear: average of the four neighbours by weight.
                double fx = p.x - 0.5, fy = p.y - 0.5;
                int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
                double ax = fx - x0, ay = fy - y0;
                double acc[4] = {0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    // Neighbours beyond the border repeat the edge pixel, which keeps the lookup
                    // inside the picture.
                    int xx = std::clamp(x0 + (k & 1), 0, picture_->width() - 1);
                    int yy = std::clamp(y0 + (k >> 1), 0, picture_->height() - 1);
                    double wgt = ((k & 1) ? ax : 1 - ax) * ((k >> 1) ? ay : 1 - ay);
                    std::uint32_t s = picture_->getPixel32(xx, yy);
                    for (int ch = 0; ch < 4; ++ch) acc[ch] += wgt * ((s >> (ch * 8)) & 0xff);
                }
                c = 0;
                for (int ch = 0; ch < 4; ++ch) c |= static_cast<std::uint32_t>(std::lround(acc[ch])) << (ch * 8);
            } else {
                c = picture_->getPixel32(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
            }
            // Composite over white.
            double a = (c >> 24) / 255.0;
            // Mixes one channel with white by alpha: a black channel at alpha 128 becomes 127.
            auto mix = [&](int shift) {
                double v = ((c >> shift) & 0xff) * a + 255 * (1 - a);
                return static_cast<std::uint32_t>(std::lround(v)) << shift;
            };
            out.setPixel32(x, y, 0xFF000000u | mix(16) | mix(8) | mix(0));
        }
    return out;
}

}  // namespace korvelo
