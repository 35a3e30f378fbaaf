#pragma once
// Textures: a TextureSource is one picture (uploaded to the renderer on
// first draw); a Texture is a region of a source, possibly trimmed (frame)
// and stored rotated. Sub-textures of an atlas share its source, and
// disposing a sub-texture never frees the atlas.
//
// Sizes are in points: pixels / scale.
//
// Rotated regions (the atlas format's rotated="true"): the region holds the
// picture turned 90° clockwise, so it shows upright when the region is turned
// back counter-clockwise; its width in the atlas is the picture's height.
// The picture's top-left pixel is the region's top-right one: picture pixel
// (u, v) of an H-high picture sits at atlas pixel (x + H - 1 - v, y + u).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/Geometry.hpp"
#include "runtime/display/PictureFile.hpp"
#include "runtime/display/PixelMap.hpp"

namespace rt {

class TextureSource {
public:
    /// A source over pixels. With `keepPixels` the pixels stay readable after
    /// upload (alpha hit tests); otherwise they are dropped once uploaded when
    /// a restorer can bring them back.
    static std::shared_ptr<TextureSource> fromPixels(PixelMap pixels, double scale = 1, bool keepPixels = false);
    /// Loads a picture file; null when it cannot be decoded. The file is the
    /// restorer, so the pixels can be dropped after upload.
    static std::shared_ptr<TextureSource> fromFile(const std::string& path, double scale = 1, bool keepPixels = false);
    /// A source over a checked picture file, decoded when first uploaded
    /// or prepared; the file's bytes are the restorer.
    static std::shared_ptr<TextureSource> fromPicture(std::shared_ptr<const PictureFile> picture, double scale = 1);

    [[nodiscard]] std::uint64_t id() const { return id_; }
    [[nodiscard]] int pixelWidth() const { return pw_; }
    [[nodiscard]] int pixelHeight() const { return ph_; }
    [[nodiscard]] double scale() const { return scale_; }
    [[nodiscard]] double width() const { return pw_ / scale_; }
    [[nodiscard]] double height() const { return ph_ / scale_; }

    /// The pixels if still in memory (always when kept), else null.
    [[nodiscard]] const PixelMap* pixels() const { return pixels_ ? &*pixels_ : nullptr; }
    [[nodiscard]] bool keepsPixels() const { return keep_; }
    /// Pixels for (re)upload: the ones in memory, or the restorer's.
    std::optional<PixelMap> pixelsForUpload() const;
    /// Called by the renderer after uploading.
    void uploaded();
    /// Decodes a source made from a picture file now, unless it was decoded
    /// before (prepared or uploaded), so that the frame that first draws it
    /// only uploads.
    void prepare();
    /// False while a source made from a picture file waits for its first decode.
    [[nodiscard]] bool decoded() const { return !deferred_; }

    /// Sets how the pixels come back after the renderer loses its textures.
    void setRestorer(std::function<std::optional<PixelMap>()> r) { restorer_ = std::move(r); }

    void dispose();
    [[nodiscard]] bool disposed() const { return disposed_; }

    /// Renderer-side handle (the renderer owns its lifetime).
    std::shared_ptr<void> gpu;

private:
    TextureSource() = default;
    std::uint64_t id_ = 0;
    int pw_ = 0, ph_ = 0;
    double scale_ = 1;
    bool keep_ = false;
    bool disposed_ = false;
    bool deferred_ = false;
    std::optional<PixelMap> pixels_;
    std::function<std::optional<PixelMap>()> restorer_;
};

class Texture {
public:
    /// The whole of a source.
    static std::shared_ptr<Texture> fromSource(std::shared_ptr<TextureSource> source);
    /// A region of `parent` (in the parent's points). `frame` places the
    /// trimmed region inside the full picture (frame.x/y are usually <= 0).
    static std::shared_ptr<Texture> sub(const std::shared_ptr<Texture>& parent, Rectangle region,
                                        std::optional<Rectangle> frame = std::nullopt, bool rotated = false);

    [[nodiscard]] const std::shared_ptr<TextureSource>& source() const { return source_; }
    /// Region in source pixels, as stored (rotated regions keep atlas orientation).
    [[nodiscard]] const Rectangle& pixelRegion() const { return region_; }
    [[nodiscard]] const std::optional<Rectangle>& frame() const { return frame_; }
    [[nodiscard]] bool rotated() const { return rotated_; }
    /// Size of the trimmed picture in points (unrotated).
    [[nodiscard]] double contentWidth() const;
    [[nodiscard]] double contentHeight() const;
    /// Size of the full picture in points: the frame's size when trimmed.
    [[nodiscard]] double width() const { return frame_ ? frame_->width : contentWidth(); }
    [[nodiscard]] double height() const { return frame_ ? frame_->height : contentHeight(); }
    /// Where the trimmed content sits inside the full picture, in points.
    [[nodiscard]] Rectangle contentRect() const;
    [[nodiscard]] double scale() const { return source_ ? source_->scale() : 1; }

    /// Alpha of the picture at (x, y) in points of the full picture, 0..255;
    /// -1 when the source keeps no pixels.
    [[nodiscard]] int alphaAt(double x, double y) const;

    /// Root textures dispose their source; sub-textures only themselves.
    void dispose();
    [[nodiscard]] bool isSubTexture() const { return sub_; }

private:
    std::shared_ptr<TextureSource> source_;
    Rectangle region_;
    std::optional<Rectangle> frame_;
    bool rotated_ = false;
    bool sub_ = false;
};

/// A texture atlas described by XML:
///   <TextureAtlas imagePath="store.png" cache="true">
///     <SubTexture name="rack" x="0" y="0" width="64" height="32"
///                 frameX="-2" frameY="0" frameWidth="68" frameHeight="32" rotated="false"/>
class TextureAtlas {
public:
    /// Parses the description. Throws std::runtime_error naming the problem.
    TextureAtlas(std::shared_ptr<Texture> texture, const std::string& xml);

    [[nodiscard]] std::shared_ptr<Texture> getTexture(const std::string& name) const;
    /// Textures whose names start with `prefix`, ordered by name.
    [[nodiscard]] std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix = "") const;
    [[nodiscard]] std::vector<std::string> getNames(const std::string& prefix = "") const;
    [[nodiscard]] const std::string& imagePath() const { return imagePath_; }
    [[nodiscard]] bool cache() const { return cache_; }
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// Disposes the atlas picture (and with it every sub-texture's pixels).
    void dispose();

    /// Reads imagePath and cache from a description without a picture.
    static std::pair<std::string, bool> peek(const std::string& xml);

private:
    std::shared_ptr<Texture> texture_;
    std::map<std::string, std::shared_ptr<Texture>> subs_;
    std::string imagePath_;
    bool cache_ = false;
};

}  // namespace rt
