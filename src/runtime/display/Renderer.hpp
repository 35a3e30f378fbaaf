#pragma once
// The drawing interface the display tree renders through.
//
// Implementations: SdlRenderer (SDL_Renderer on a window, accelerated when
// available, or a software renderer on an offscreen surface) and
// RecordingRenderer (logs draw commands, for tests).
//
// All coordinates are output pixels. Textures are uploaded lazily from their
// TextureSource on first use.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/Geometry.hpp"
#include "runtime/display/PixelMap.hpp"

namespace rt {

class TextureSource;

enum class BlendMode : std::uint8_t { Normal, Add, None };

/// Colour multiplier and alpha applied to a draw, 0..1 each.
struct Tint {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Tint&) const = default;
};

struct Vertex {
    float x, y;  // output pixels
    float u, v;  // normalised texture coordinates
    Tint color;
};

class IRenderer {
public:
    virtual ~IRenderer() = default;

    /// Output size in pixels.
    [[nodiscard]] virtual int width() const = 0;
    [[nodiscard]] virtual int height() const = 0;

    virtual void beginFrame(std::uint32_t clearArgb) = 0;
    virtual void endFrame() = 0;

    /// Draws `src` (source pixels) of `texture` into the local rectangle
    /// `dst` transformed by `m`. `rotatedSource` marks a region stored turned
    /// 90° clockwise (see Texture.hpp). `grey` draws a desaturated copy.
    virtual void drawImage(const TextureSource& texture, const Rectangle& src, bool rotatedSource,
                           const Rectangle& dst, const Matrix& m, Tint tint, BlendMode blend, bool grey) = 0;
    /// Triangles; `texture` null fills with the vertex colours.
    virtual void drawTriangles(const TextureSource* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, BlendMode blend, bool grey) = 0;
    /// A solid rectangle `dst` under `m`.
    virtual void fillRect(const Rectangle& dst, const Matrix& m, Tint color, BlendMode blend) = 0;

    /// Clip rectangle in output pixels; nullopt clips to the output.
    virtual void setClip(const std::optional<Rectangle>& clip) = 0;

    /// The last rendered frame's pixels (offscreen and software renderers).
    virtual std::optional<PixelMap> readPixels() = 0;

    /// Drops the renderer's copy of a texture (it is re-uploaded on next use).
    virtual void forget(const TextureSource& texture) = 0;
    /// Forgets every uploaded texture so each one is restored from its
    /// source on next use (after the device lost them).
    virtual void restoreTextures() = 0;
    /// Number of draw calls issued in the last frame.
    [[nodiscard]] virtual int drawCalls() const = 0;
};

/// Logs every draw as one text line ("image tex=3 src=0,0,32,32 ...") and
/// keeps the commands for assertions.
class RecordingRenderer final : public IRenderer {
public:
    struct Command {
        std::string kind;  // "image", "triangles", "rect", "clip", "begin", "end"
        std::uint64_t texture = 0;
        Rectangle src, dst;
        Matrix m;
        Tint tint;
        BlendMode blend = BlendMode::Normal;
        bool grey = false;
        std::optional<Rectangle> clip;
        int vertexCount = 0;
        /// Output-space bounds of what was drawn.
        Rectangle bounds;
    };

    RecordingRenderer(int w = 960, int h = 540) : w_(w), h_(h) {}
    [[nodiscard]] int width() const override { return w_; }
    [[nodiscard]] int height() const override { return h_; }
    void beginFrame(std::uint32_t) override;
    void endFrame() override;
    void drawImage(const TextureSource& texture, const Rectangle& src, bool rotatedSource, const Rectangle& dst,
                   const Matrix& m, Tint tint, BlendMode blend, bool grey) override;
    void drawTriangles(const TextureSource* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend, bool grey) override;
    void fillRect(const Rectangle& dst, const Matrix& m, Tint color, BlendMode blend) override;
    void setClip(const std::optional<Rectangle>& clip) override;
    std::optional<PixelMap> readPixels() override { return std::nullopt; }
    void forget(const TextureSource&) override {}
    void restoreTextures() override {}
    [[nodiscard]] int drawCalls() const override { return calls_; }

    /// Commands of the last frame (from beginFrame on).
    [[nodiscard]] const std::vector<Command>& commands() const { return commands_; }
    /// Only the draw commands (image, triangles, rect).
    [[nodiscard]] std::vector<Command> draws() const;

private:
    int w_, h_;
    int calls_ = 0;
    std::optional<Rectangle> clip_;
    std::vector<Command> commands_;
};

}  // namespace rt
