/*
 * Holds pictures for the renderer and cuts them into named regions. A source carries pixels, a
 * restorer closure that can produce them again, or both; the renderer takes a copy through
 * pixelsForUpload and then calls uploaded, which may drop the copy in memory. Textures store a
 * region in source pixels and share the source pointer, so disposing the root ends the pixels for
 * every texture cut from it. The atlas turns its XML into such regions once, in a map sorted by
 * name that serves both exact and prefix lookups.
 */
#include "runtime/display/Texture.hpp"

#include <pugixml.hpp>

#include <cmath>
#include <stdexcept>

namespace rt {

namespace {
// Starts at 1, so the default id of 0 never belongs to a source made by the factories.
std::uint64_t g_nextSourceId = 1;
}

std::shared_ptr<TextureSource> TextureSource::fromPixels(PixelMap pixels, double scale, bool keepPixels) {
    auto s = std::shared_ptr<TextureSource>(new TextureSource());
    s->id_ = g_nextSourceId++;
    // The size is copied out before the pixels are moved, and stays readable after they are
    // dropped.
    s->pw_ = pixels.width();
    s->ph_ = pixels.height();
    // Zero, negative and NaN scales all fail the test and become 1, because sizes are divided by
    // the scale.
    s->scale_ = scale > 0 ? scale : 1;
    s->keep_ = keepPixels;
    s->pixels_ = std::move(pixels);
    return s;
}

std::shared_ptr<TextureSource> TextureSource::fromFile(const std::string& path, double scale, bool keepPixels) {
    auto pm = PixelMap::load(path);
    if (!pm) return nullptr;
    auto s = fromPixels(std::move(*pm), scale, keepPixels);
    // Captures its own copy of the path and reads the file again on each call, so the file has to
    // stay in place while the source is in use.
    s->restorer_ = [path] { return PixelMap::load(path); };
    return s;
}

std::shared_ptr<TextureSource> TextureSource::fromPicture(std::shared_ptr<const PictureFile> picture, double scale) {
    if (!picture) return nullptr;
    auto s = std::shared_ptr<TextureSource>(new TextureSource());
    s->id_ = g_nextSourceId++;
    s->pw_ = picture->width();
    s->ph_ = picture->height();
    s->scale_ = scale > 0 ? scale : 1;
    s->deferred_ = true;
    // The move comes after the size was read. The closure then shares ownership of the picture
    // until dispose or setRestorer replaces it.
    s->restorer_ = [picture = std::move(picture)]() -> std::optional<PixelMap> { return picture->decode(); };
    return s;
}

void TextureSource::prepare() {
    if (!deferred_ || disposed_) return;
    // Cleared before decoding, so a failed decode is not repeated here; pixelsForUpload still
    // tries the restorer again.
    deferred_ = false;
    pixels_ = restorer_();
}

std::optional<PixelMap> TextureSource::pixelsForUpload() const {
    if (disposed_) return std::nullopt;
    if (pixels_) return *pixels_;
    // Restored pixels go to the caller only and are not stored, so pixels() stays null afterwards.
    if (restorer_) return restorer_();
    return std::nullopt;
}

void TextureSource::uploaded() {
    deferred_ = false;
    // Without a restorer the pixels stay even if not asked for, since a later upload would have
    // nothing to draw on.
    if (!keep_ && restorer_) pixels_.reset();
}

void TextureSource::dispose() {
    // The flag makes prepare and pixelsForUpload give nothing from now on, even if a restorer is
    // set later. Clearing the restorer also lets go of what it captured.
    disposed_ = true;
    pixels_.reset();
    restorer_ = nullptr;
    gpu.reset();
}

std::shared_ptr<Texture> Texture::fromSource(std::shared_ptr<TextureSource> source) {
    auto t = std::make_shared<Texture>();
    if (source) t->region_ = {0, 0, double(source->pixelWidth()), double(source->pixelHeight())};
    t->source_ = std::move(source);
    return t;
}

std::shared_ptr<Texture> Texture::sub(const std::shared_ptr<Texture>& parent, Rectangle region,
                                      std::optional<Rectangle> frame, bool rotated) {
    auto t = std::make_shared<Texture>();
    t->source_ = parent->source_;
    double s = parent->scale();
    // Points become source pixels, offset by the parent's own region: with scale 2 and a parent at
    // x = 100, a region at x = 10 of width 30 starts at 120 and is 60 wide. The parent must not be
    // null.
    t->region_ = {parent->region_.x + region.x * s, parent->region_.y + region.y * s, region.width * s,
                  region.height * s};
    t->frame_ = frame;
    t->rotated_ = rotated;
    t->sub_ = true;
    return t;
}

double Texture::contentWidth() const {
    // A rotated region swaps its sides: 40 by 100 pixels at scale 2 is a picture 50 points wide
    // and 20 high.
    double w = rotated_ ? region_.height : region_.width;
    return w / scale();
}
double Texture::contentHeight() const {
    double h = rotated_ ? region_.width : region_.height;
    return h / scale();
}

Rectangle Texture::contentRect() const {
    if (!frame_) return {0, 0, contentWidth(), contentHeight()};
    // The frame's offset is negated: frameX = -2 puts the content 2 points from the left edge.
    return {-frame_->x, -frame_->y, contentWidth(), contentHeight()};
}

int Texture::alphaAt(double x, double y) const {
    if (!source_ || !source_->pixels()) return -1;
    Rectangle c = contentRect();
    // The trimmed margin, like anything outside the picture, counts as fully transparent.
    if (!c.contains(x, y)) return 0;
    double s = scale();
    int u = static_cast<int>(std::floor((x - c.x) * s));
    int v = static_cast<int>(std::floor((y - c.y) * s));
    int px, py;
    if (rotated_) {
        // Rounded, because points times scale may land just beside a whole number. With a region
        // at (10, 20) of width 32, picture pixel (5, 3) is read at (10 + 31 - 3, 20 + 5) = (38,
        // 25).
        int h = static_cast<int>(std::lround(region_.width));  // picture height in pixels
        px = static_cast<int>(region_.x) + (h - 1 - v);
        py = static_cast<int>(region_.y) + u;
    } else {
        px = static_cast<int>(region_.x) + u;
        py = static_cast<int>(region_.y) + v;
    }
    return static_cast<int>(source_->pixels()->getPixel32(px, py) >> 24);
}

void Texture::dispose() {
    if (!sub_ && source_) source_->dispose();
}

namespace {
double attr(const pugi::xml_node& n, const char* name, double def = 0) {
    auto a = n.attribute(name);
    return a ? a.as_double(def) : def;
}
}  // namespace

std::pair<std::string, bool> TextureAtlas::peek(const std::string& xml) {
    pugi::xml_document doc;
    // Unlike the constructor, this does not throw: bad XML or a missing root gives an empty path
    // and false.
    if (!doc.load_string(xml.c_str())) return {"", false};
    auto root = doc.child("TextureAtlas");
    std::string cache = root.attribute("cache").as_string();
    return {root.attribute("imagePath").as_string(), cache == "true"};
}

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture, const std::string& xml) : texture_(std::move(texture)) {
    pugi::xml_document doc;
    auto res = doc.load_string(xml.c_str());
    if (!res) throw std::runtime_error(std::string("texture atlas: bad XML: ") + res.description());
    auto root = doc.child("TextureAtlas");
    if (!root) throw std::runtime_error("texture atlas: no TextureAtlas element");
    imagePath_ = root.attribute("imagePath").as_string();
    cache_ = std::string(root.attribute("cache").as_string()) == "true";
    for (auto st : root.children("SubTexture")) {
        std::string name = st.attribute("name").as_string();
        if (name.empty()) throw std::runtime_error("texture atlas: SubTexture without a name");
        Rectangle region{attr(st, "x"), attr(st, "y"), attr(st, "width"), attr(st, "height")};
        std::optional<Rectangle> frame;
        // Both sizes are needed for a frame; a missing frameX or frameY then reads as 0.
        if (st.attribute("frameWidth") && st.attribute("frameHeight"))
            frame = Rectangle{attr(st, "frameX"), attr(st, "frameY"), attr(st, "frameWidth"), attr(st, "frameHeight")};
        bool rotated = std::string(st.attribute("rotated").as_string()) == "true";
        // A repeated name replaces the earlier entry.
        subs_[name] = Texture::sub(texture_, region, frame, rotated);
    }
}

std::shared_ptr<Texture> TextureAtlas::getTexture(const std::string& name) const {
    auto it = subs_.find(name);
    return it == subs_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(const std::string& prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    // Names sharing a prefix are neighbours in the map, so the walk stops at the first mismatch;
    // an empty prefix matches all. The order is by character, so "run10" comes before "run2".
    for (auto it = subs_.lower_bound(prefix); it != subs_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it)
        out.push_back(it->second);
    return out;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> out;
    // Same walk as getTextures, so both results line up index by index.
    for (auto it = subs_.lower_bound(prefix); it != subs_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it)
        out.push_back(it->first);
    return out;
}

void TextureAtlas::dispose() {
    // Textures handed out earlier stay valid objects, but their shared source has no pixels left.
    if (texture_) texture_->dispose();
    subs_.clear();
}

}  // namespace rt
