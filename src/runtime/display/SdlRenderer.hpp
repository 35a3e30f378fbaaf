#pragma once
// IRenderer on SDL_Renderer: on a window (accelerated when available,
// software otherwise) or on an offscreen surface without any window.

#include <map>
#include <vector>
#include <memory>

#include "runtime/display/Renderer.hpp"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;

namespace rt {

class SdlRenderer final : public IRenderer {
public:
    /// Renders into `window` (not owned). Null when no renderer could be made.
    static std::unique_ptr<SdlRenderer> forWindow(SDL_Window* window, bool vsync = true);
    /// Renders into an offscreen w×h surface with the software renderer.
    static std::unique_ptr<SdlRenderer> offscreen(int w, int h);
    ~SdlRenderer() override;

    /// Gives an offscreen renderer a surface of w×h (its textures upload
    /// again on next use); false for a window's renderer, whose output
    /// follows the window, or when the surface cannot be made.
    bool resizeOffscreen(int w, int h);

    [[nodiscard]] int width() const override;
    [[nodiscard]] int height() const override;
    void beginFrame(std::uint32_t clearArgb) override;
    void endFrame() override;
    void drawImage(const TextureSource& texture, const Rectangle& src, bool rotatedSource, const Rectangle& dst,
                   const Matrix& m, Tint tint, BlendMode blend, bool grey) override;
    void drawTriangles(const TextureSource* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend, bool grey) override;
    void fillRect(const Rectangle& dst, const Matrix& m, Tint color, BlendMode blend) override;
    void setClip(const std::optional<Rectangle>& clip) override;
    std::optional<PixelMap> readPixels() override;
    void forget(const TextureSource& texture) override;
    void restoreTextures() override;
    [[nodiscard]] int drawCalls() const override { return calls_; }

    [[nodiscard]] SDL_Renderer* sdl() const { return renderer_; }
    /// The SDL texture for a source, uploading it if needed (null if it has no pixels).
    SDL_Texture* textureFor(const TextureSource& source, bool grey);

private:
    SdlRenderer() = default;
    struct Handle;
    std::shared_ptr<Handle> handleFor(const TextureSource& source);
    /// What a draw that reads `need` (source pixels) samples: a texture, the
    /// offset of the source's pixels in it and its size; no texture when
    /// nothing can be drawn.
    struct Sampled {
        SDL_Texture* tex = nullptr;
        int dx = 0, dy = 0;
        int w = 0, h = 0;
        bool opaque = false;  // known to be opaque where the draw reads
    };
    Sampled sampleFor(const TextureSource& source, bool grey, const SDL_Rect& need);
    /// The whole source as one texture.
    Sampled wholeOf(const TextureSource& source, bool grey);
    /// The indices with a zero-area triangle after every triangle whose
    /// texture runs across it, or null when there is none.
    static const std::vector<int>* splitTurnedQuads(const Vertex* vertices, const int* indices, int indexCount);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    /// The clip last set, in whole output pixels (none: the whole output).
    struct PixelBox {
        int x, y, w, h;
    };
    std::optional<PixelBox> clip_;
    int calls_ = 0;
    /// SDL's software renderer, whose textured triangles must stay small.
    bool software_ = false;
    std::map<std::uint64_t, std::weak_ptr<Handle>> handles_;  // sources this renderer uploaded
    std::size_t sweepAt_ = 256;
};

}  // namespace rt
