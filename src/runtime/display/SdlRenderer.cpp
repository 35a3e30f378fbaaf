#include "runtime/display/SdlRenderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/display/Texture.hpp"

namespace rt {

// A source's uploads, one per renderer that drew it: a texture belongs to the
// renderer that made it, so a picture drawn by two renderers (a snapshot
// taken while the stage shows it) has a copy in each.
struct SdlRenderer::Handle {
    /// A region of the source uploaded on its own.
    struct Piece {
        SDL_Rect area;
        SDL_Texture* tex;
        bool opaque;  // every pixel of it
    };
    struct Copy {
        const SdlRenderer* owner;
        SDL_Texture* tex = nullptr;
        SDL_Texture* grey = nullptr;
        std::vector<Piece> pieces;
        [[nodiscard]] long long pieceArea() const {
            long long sum = 0;
            for (const auto& p : pieces) sum += static_cast<long long>(p.area.w) * p.area.h;
            return sum;
        }
        void dropPieces() {
            for (auto& p : pieces) SDL_DestroyTexture(p.tex);
            pieces.clear();
        }
        void destroy() {
            if (tex) SDL_DestroyTexture(tex);
            if (grey) SDL_DestroyTexture(grey);
            dropPieces();
        }
    };
    std::vector<Copy> copies;
    Copy& of(const SdlRenderer* owner) {
        for (auto& c : copies)
            if (c.owner == owner) return c;
        return copies.emplace_back(Copy{owner});
    }
    void drop(const SdlRenderer* owner) {
        std::erase_if(copies, [&](Copy& c) {
            if (c.owner != owner) return false;
            c.destroy();
            return true;
        });
    }
    ~Handle() {
        for (auto& c : copies) c.destroy();
    }
};

namespace {

SDL_BlendMode toSdl(BlendMode b) {
    switch (b) {
        case BlendMode::Add: return SDL_BLENDMODE_ADD;
        case BlendMode::None: return SDL_BLENDMODE_NONE;
        default: return SDL_BLENDMODE_BLEND;
    }
}

Uint8 to8(float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

// The `area` of a picture (the whole of it by default) as a texture of its own.
SDL_Texture* upload(SDL_Renderer* r, const PixelMap& pm, std::optional<SDL_Rect> area = std::nullopt) {
    const SDL_Rect a = area.value_or(SDL_Rect{0, 0, pm.width(), pm.height()});
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, a.w, a.h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pm.bytes().data() + (static_cast<std::size_t>(a.y) * pm.width() + a.x) * 4,
                      pm.width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Pictures of at least this many pixels are uploaded to a software renderer
// a region at a time.
constexpr long long kPiecesFrom = 1 << 19;

// A colour blended over a rectangle of a surface of four 8-bit channels,
// pixel for pixel as SDL's software renderer blends a filled rectangle:
// straight alpha, the colour premultiplied first, each product divided by
// 255 and cut to a whole number. `add` adds the premultiplied colour,
// saturated, and leaves the alpha as it was. Two channels are worked at once
// in the halves of a 32-bit word, each product below 2^16; v / 255 cut to a
// whole number is (v + 1 + (v >> 8)) >> 8 for every v up to 255 × 255.
void blendFill(SDL_Surface* target, const SDL_Rect& r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha, bool add) {
    const SDL_PixelFormat& f = *target->format;
    const auto mul = [](unsigned a, unsigned b) { return a * b / 255; };
    const Uint32 inv = 255u - alpha;
    const Uint32 addend = mul(red, alpha) << f.Rshift | mul(green, alpha) << f.Gshift | mul(blue, alpha) << f.Bshift |
                          Uint32(add ? 0 : alpha) << f.Ashift;
    constexpr Uint32 kEven = 0x00FF00FF;
    const Uint32 addEven = addend & kEven, addOdd = (addend >> 8) & kEven;
    const auto scaled = [inv](Uint32 pair) {
        const Uint32 t = pair * inv;
        return ((t + 0x00010001 + ((t >> 8) & kEven)) >> 8) & kEven;
    };
    const auto saturated = [](Uint32 pair) {
        const Uint32 over = pair & 0x01000100;
        return (pair | (over - (over >> 8))) & kEven;
    };
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + y * target->pitch) + r.x;
        if (add) {
            for (int x = 0; x < r.w; ++x) {
                const Uint32 p = row[x];
                row[x] = saturated((p & kEven) + addEven) | saturated(((p >> 8) & kEven) + addOdd) << 8;
            }
        } else {
            for (int x = 0; x < r.w; ++x) {
                const Uint32 p = row[x];
                row[x] = (scaled(p & kEven) + addEven) | (scaled((p >> 8) & kEven) + addOdd) << 8;
            }
        }
    }
}

PixelMap greyCopy(const PixelMap& pm) {
    PixelMap g = pm;
    auto& b = g.bytes();
    for (std::size_t i = 0; i + 3 < b.size(); i += 4) {
        // Rec. 601 luma.
        auto l = static_cast<std::uint8_t>((b[i] * 299 + b[i + 1] * 587 + b[i + 2] * 114) / 1000);
        b[i] = b[i + 1] = b[i + 2] = l;
    }
    return g;
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::forWindow(SDL_Window* window, bool vsync) {
    auto r = std::unique_ptr<SdlRenderer>(new SdlRenderer());
    r->window_ = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->renderer_ = SDL_CreateRenderer(window, -1, flags);
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) return nullptr;
    SDL_RendererInfo info;
    r->software_ = SDL_GetRendererInfo(r->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int w, int h) {
    auto r = std::unique_ptr<SdlRenderer>(new SdlRenderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGBA32);
    if (!r->surface_) return nullptr;
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) return nullptr;
    r->software_ = true;
    return r;
}

bool SdlRenderer::resizeOffscreen(int w, int h) {
    if (!surface_) return false;
    w = std::max(1, w);
    h = std::max(1, h);
    if (surface_->w == w && surface_->h == h) return true;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return false;
    }
    // The old renderer's textures die with it.
    restoreTextures();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    surface_ = surface;
    renderer_ = renderer;
    clip_.reset();
    return true;
}

SdlRenderer::~SdlRenderer() {
    // Textures die with the renderer: drop its copies first so no source
    // keeps a dangling SDL texture.
    for (auto& [id, weak] : handles_)
        if (auto h = weak.lock()) h->drop(this);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int SdlRenderer::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderer::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlRenderer::beginFrame(std::uint32_t argb) {
    calls_ = 0;
    clip_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, (argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff, (argb >> 24) & 0xff);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
    if (window_) SDL_RenderPresent(renderer_);
    else SDL_RenderFlush(renderer_);
}

std::shared_ptr<SdlRenderer::Handle> SdlRenderer::handleFor(const TextureSource& source) {
    auto& gpu = const_cast<TextureSource&>(source).gpu;
    if (!gpu) gpu = std::make_shared<Handle>();
    auto h = std::static_pointer_cast<Handle>(gpu);
    auto& known = handles_[source.id()];
    if (known.expired()) {
        known = h;
        if (handles_.size() > sweepAt_) {
            // Sources come and go (captions, shapes): forget the dead ones.
            std::erase_if(handles_, [](const auto& entry) { return entry.second.expired(); });
            sweepAt_ = std::max<std::size_t>(256, 2 * handles_.size());
        }
    }
    return h;
}

SDL_Texture* SdlRenderer::textureFor(const TextureSource& source, bool grey) {
    if (source.disposed()) return nullptr;
    auto h = handleFor(source);
    auto& copy = h->of(this);
    SDL_Texture*& slot = grey ? copy.grey : copy.tex;
    if (!slot) {
        // The pixels in memory are uploaded as they are; only a source that
        // dropped them has them brought back.
        std::optional<PixelMap> restored;
        const PixelMap* pm = source.pixels();
        if (!pm) {
            restored = source.pixelsForUpload();
            pm = restored ? &*restored : nullptr;
        }
        if (!pm || pm->empty()) return nullptr;
        slot = grey ? upload(renderer_, greyCopy(*pm)) : upload(renderer_, *pm);
        // The whole picture replaces the regions uploaded on their own.
        if (!grey) copy.dropPieces();
        const_cast<TextureSource&>(source).uploaded();
    }
    return slot;
}

// A software renderer's texture is a copy of the picture in memory, made
// whole at its first draw. A large picture, an atlas most of all, is drawn
// from only a few of its regions at first (the menu shows a quarter of its
// backdrop's atlas), so while it is drawn upright or mirrored, each region is
// uploaded on its own as it is first drawn, until the regions come to half
// of the picture; from then on the picture is uploaded whole. The picture's
// pixels stay in memory meanwhile.
SdlRenderer::Sampled SdlRenderer::wholeOf(const TextureSource& source, bool grey) {
    return {textureFor(source, grey), 0, 0, source.pixelWidth(), source.pixelHeight()};
}

SdlRenderer::Sampled SdlRenderer::sampleFor(const TextureSource& source, bool grey, const SDL_Rect& need) {
    const auto whole = [&] { return wholeOf(source, grey); };
    const long long area = static_cast<long long>(source.pixelWidth()) * source.pixelHeight();
    if (grey || !software_ || area < kPiecesFrom || source.disposed() || !source.pixels()) return whole();
    auto h = handleFor(source);
    auto& copy = h->of(this);
    if (copy.tex) return whole();
    const SDL_Rect bounds{0, 0, source.pixelWidth(), source.pixelHeight()};
    SDL_Rect r;
    if (!SDL_IntersectRect(&need, &bounds, &r)) return {};
    for (const auto& p : copy.pieces)
        if (contains(p.area, r)) return {p.tex, -p.area.x, -p.area.y, p.area.w, p.area.h, p.opaque};
    if (2 * (copy.pieceArea() + static_cast<long long>(r.w) * r.h) > area) return whole();
    const PixelMap& pm = *source.pixels();
    SDL_Texture* t = upload(renderer_, pm, r);
    if (!t) return {};
    bool opaque = true;
    for (int y = r.y; y < r.y + r.h && opaque; ++y) {
        const std::uint8_t* row = pm.bytes().data() + (static_cast<std::size_t>(y) * pm.width() + r.x) * 4;
        for (int x = 0; x < r.w; ++x) opaque &= row[4 * x + 3] == 255;
    }
    copy.pieces.push_back({r, t, opaque});
    return {t, -r.x, -r.y, r.w, r.h, opaque};
}

void SdlRenderer::drawImage(const TextureSource& texture, const Rectangle& src, bool rotatedSource,
                            const Rectangle& dst, const Matrix& m, Tint tint, BlendMode blend, bool grey) {
    // Upright or mirrored, a draw reads only the pixels of its region (a
    // half turn leaves a trace of its sine in the matrix).
    const bool upright = std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9 && (!rotatedSource || m.isAxisAligned());
    const int sx0 = static_cast<int>(std::floor(src.x)), sy0 = static_cast<int>(std::floor(src.y));
    const Sampled sampled =
        upright ? sampleFor(texture, grey,
                            SDL_Rect{sx0, sy0, static_cast<int>(std::ceil(src.right())) - sx0,
                                     static_cast<int>(std::ceil(src.bottom())) - sy0})
                : wholeOf(texture, grey);
    SDL_Texture* t = sampled.tex;
    if (!t) return;
    ++calls_;
    SDL_SetTextureColorMod(t, to8(tint.r), to8(tint.g), to8(tint.b));
    SDL_SetTextureAlphaMod(t, to8(tint.a));
    // An opaque region drawn opaque covers what is below it: copied without
    // blending, it gives the same pixels, and SDL scales it straight into
    // the target rather than through a blended copy of the scaled picture.
    const bool covers = sampled.opaque && blend == BlendMode::Normal && to8(tint.a) == 255;
    SDL_SetTextureBlendMode(t, toSdl(covers ? BlendMode::None : blend));
    if (!rotatedSource && m.isAxisAligned()) {
        SDL_Rect s{static_cast<int>(src.x) + sampled.dx, static_cast<int>(src.y) + sampled.dy,
                   static_cast<int>(src.width), static_cast<int>(src.height)};
        SDL_FRect d{static_cast<float>(m.tx + dst.x * m.a), static_cast<float>(m.ty + dst.y * m.d),
                    static_cast<float>(dst.width * m.a), static_cast<float>(dst.height * m.d)};
        SDL_RenderCopyF(renderer_, t, &s, &d);
        return;
    }
    if (rotatedSource && m.isAxisAligned()) {
        // A stored quarter turn under an upright transform: copy the stored
        // region turned back a quarter counter-clockwise about the centre of
        // the picture's rectangle. (SDL's software renderer cannot draw a
        // quarter-turned mapping through triangles.) A mirrored picture axis
        // is the other axis of the stored region.
        SDL_Rect s{static_cast<int>(src.x) + sampled.dx, static_cast<int>(src.y) + sampled.dy,
                   static_cast<int>(src.width), static_cast<int>(src.height)};
        double x0 = m.tx + dst.x * m.a, y0 = m.ty + dst.y * m.d;
        double w = dst.width * m.a, h = dst.height * m.d;
        int flip = SDL_FLIP_NONE;
        if (w < 0) { x0 += w; w = -w; flip |= SDL_FLIP_VERTICAL; }
        if (h < 0) { y0 += h; h = -h; flip |= SDL_FLIP_HORIZONTAL; }
        double cx = x0 + w / 2, cy = y0 + h / 2;
        SDL_FRect d{static_cast<float>(cx - h / 2), static_cast<float>(cy - w / 2), static_cast<float>(h),
                    static_cast<float>(w)};
        SDL_RenderCopyExF(renderer_, t, &s, &d, -90.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    float tw = static_cast<float>(sampled.w), th = static_cast<float>(sampled.h);
    float u0 = static_cast<float>(src.x + sampled.dx) / tw, v0 = static_cast<float>(src.y + sampled.dy) / th;
    float u1 = static_cast<float>(src.right() + sampled.dx) / tw, v1 = static_cast<float>(src.bottom() + sampled.dy) / th;
    // Corners of dst: top-left, top-right, bottom-right, bottom-left.
    Point p[4] = {m.apply(dst.x, dst.y), m.apply(dst.right(), dst.y), m.apply(dst.right(), dst.bottom()),
                  m.apply(dst.x, dst.bottom())};
    float uv[4][2];
    if (rotatedSource) {
        // The picture is stored turned clockwise: its top-left is the
        // region's top-right.
        float r[4][2] = {{u1, v0}, {u1, v1}, {u0, v1}, {u0, v0}};
        std::copy(&r[0][0], &r[0][0] + 8, &uv[0][0]);
    } else {
        float r[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        std::copy(&r[0][0], &r[0][0] + 8, &uv[0][0]);
    }
    // SDL's software rasteriser multiplies a triangle's doubled area by its
    // texel coordinates in 32-bit integers and reads out of the texture when
    // that overflows: a large picture turned a little, from a large atlas.
    // Such a quad is drawn as a grid of smaller ones, each well below it.
    int tiles = 1;
    if (software_) {
        constexpr double kLimit = 1 << 28;
        const double area = std::abs((p[1].x - p[0].x) * (p[3].y - p[0].y) - (p[1].y - p[0].y) * (p[3].x - p[0].x));
        const double texels = std::max({std::abs(u0), std::abs(u1)}) * tw + std::max({std::abs(v0), std::abs(v1)}) * th;
        tiles = std::clamp(static_cast<int>(std::ceil(std::sqrt(area * texels / kLimit))), 1, 32);
    }
    SDL_Color c{255, 255, 255, 255};
    thread_local std::vector<SDL_Vertex> v;
    thread_local std::vector<int> idx;
    v.clear();
    idx.clear();
    // Corners 0..3 at (0,0), (1,0), (1,1), (0,1); the mapping is affine, so
    // blending the corners places every grid point exactly.
    for (int j = 0; j <= tiles; ++j) {
        const double b = static_cast<double>(j) / tiles;
        for (int i = 0; i <= tiles; ++i) {
            const double a = static_cast<double>(i) / tiles;
            const double w[4] = {(1 - a) * (1 - b), a * (1 - b), a * b, (1 - a) * b};
            double x = 0, y = 0, u = 0, vv = 0;
            for (int k = 0; k < 4; ++k) {
                x += w[k] * p[k].x;
                y += w[k] * p[k].y;
                u += w[k] * uv[k][0];
                vv += w[k] * uv[k][1];
            }
            v.push_back(SDL_Vertex{{static_cast<float>(x), static_cast<float>(y)}, c,
                                   {static_cast<float>(u), static_cast<float>(vv)}});
        }
    }
    for (int j = 0; j < tiles; ++j)
        for (int i = 0; i < tiles; ++i) {
            const int tl = j * (tiles + 1) + i, tr = tl + 1, bl = tl + tiles + 1, br = bl + 1;
            idx.insert(idx.end(), {tl, tr, br, tl, br, bl});
        }
    SDL_RenderGeometry(renderer_, t, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void SdlRenderer::drawTriangles(const TextureSource* texture, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount, BlendMode blend, bool grey) {
    SDL_Texture* t = texture ? textureFor(*texture, grey) : nullptr;
    if (texture && !t) return;
    ++calls_;
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, toSdl(blend));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, toSdl(blend));
    }
    thread_local std::vector<SDL_Vertex> buf;
    buf.resize(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const auto& s = vertices[i];
        buf[static_cast<std::size_t>(i)] =
            SDL_Vertex{{s.x, s.y}, {to8(s.color.r), to8(s.color.g), to8(s.color.b), to8(s.color.a)}, {s.u, s.v}};
    }
    if (t && software_) {
        if (const auto* split = splitTurnedQuads(vertices, indices, indexCount)) {
            SDL_RenderGeometry(renderer_, t, buf.data(), vertexCount, split->data(), static_cast<int>(split->size()));
            return;
        }
    }
    SDL_RenderGeometry(renderer_, t, buf.data(), vertexCount, indices, indexCount);
}

// SDL's software renderer draws two textured triangles that make an upright
// rectangle as one copy of the texture rectangle spanned by two opposite
// corners' coordinates, which is wrong when the texture runs across the
// rectangle (a region stored turned in its atlas). A zero-area triangle after
// each such triangle keeps the pair apart, so both are drawn as triangles.
const std::vector<int>* SdlRenderer::splitTurnedQuads(const Vertex* v, const int* indices, int indexCount) {
    auto turned = [&](int a, int b, int c) {
        // The texture's u runs along y (and v along x) on the triangle's edges.
        for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            const float dx = v[q].x - v[p].x, dy = v[q].y - v[p].y, du = v[q].u - v[p].u, dv = v[q].v - v[p].v;
            if ((dx == 0 && dy != 0 && du != 0) || (dy == 0 && dx != 0 && dv != 0)) return true;
        }
        return false;
    };
    thread_local std::vector<int> split;
    split.clear();
    bool any = false;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        split.insert(split.end(), {a, b, c});
        if (turned(a, b, c)) {
            split.insert(split.end(), {a, a, a});
            any = true;
        }
    }
    return any ? &split : nullptr;
}

void SdlRenderer::fillRect(const Rectangle& dst, const Matrix& m, Tint color, BlendMode blend) {
    ++calls_;
    if (m.isAxisAligned()) {
        // An opaque colour blended normally is the colour itself: written
        // straight, which SDL's software renderer does some fifty times
        // faster than its per-pixel blend.
        const Uint8 alpha = to8(color.a);
        SDL_FRect d{static_cast<float>(m.tx + dst.x * m.a), static_cast<float>(m.ty + dst.y * m.d),
                    static_cast<float>(dst.width * m.a), static_cast<float>(dst.height * m.d)};
        const SDL_PixelFormat* f = surface_ ? surface_->format : nullptr;
        if (blend != BlendMode::None && alpha < 255 && f && f->BytesPerPixel == 4 && f->Amask &&
            f->Rloss + f->Gloss + f->Bloss + f->Aloss == 0) {
            // SDL's software renderer blends a translucent fill a pixel at a
            // time through its generic format code, some ten times slower
            // than this loop over our own surface. The rectangle covers the
            // pixels SDL's would: its corner and size cut to whole pixels,
            // at least one pixel each way.
            if (alpha == 0 && blend == BlendMode::Normal) return;
            SDL_Rect r{static_cast<int>(d.x), static_cast<int>(d.y), std::max(static_cast<int>(d.w), 1),
                       std::max(static_cast<int>(d.h), 1)};
            const SDL_Rect whole{0, 0, surface_->w, surface_->h};
            const SDL_Rect clip = clip_ ? SDL_Rect{clip_->x, clip_->y, clip_->w, clip_->h} : whole;
            SDL_Rect shown;
            if (!SDL_IntersectRect(&r, &clip, &shown) || !SDL_IntersectRect(&shown, &whole, &r)) return;
            SDL_RenderFlush(renderer_);
            blendFill(surface_, r, to8(color.r), to8(color.g), to8(color.b), alpha, blend == BlendMode::Add);
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer_,
                                   blend == BlendMode::Normal && alpha == 255 ? SDL_BLENDMODE_NONE : toSdl(blend));
        SDL_SetRenderDrawColor(renderer_, to8(color.r), to8(color.g), to8(color.b), alpha);
        SDL_RenderFillRectF(renderer_, &d);
        return;
    }
    Point p[4] = {m.apply(dst.x, dst.y), m.apply(dst.right(), dst.y), m.apply(dst.right(), dst.bottom()),
                  m.apply(dst.x, dst.bottom())};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = Vertex{static_cast<float>(p[i].x), static_cast<float>(p[i].y), 0, 0, color};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    --calls_;  // counted by drawTriangles
    drawTriangles(nullptr, v, 4, idx, 6, blend, false);
}

void SdlRenderer::setClip(const std::optional<Rectangle>& clip) {
    if (!clip) {
        clip_.reset();
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
    int x1 = static_cast<int>(std::ceil(clip->right())), y1 = static_cast<int>(std::ceil(clip->bottom()));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    clip_ = PixelBox{r.x, r.y, r.w, r.h};
    SDL_RenderSetClipRect(renderer_, &r);
}

std::optional<PixelMap> SdlRenderer::readPixels() {
    SDL_RenderFlush(renderer_);
    PixelMap pm(width(), height());
    if (pm.empty()) return std::nullopt;
    clip_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pm.bytes().data(), pm.width() * 4) != 0)
        return std::nullopt;
    return pm;
}

void SdlRenderer::forget(const TextureSource& texture) {
    auto it = handles_.find(texture.id());
    if (it == handles_.end()) return;
    if (auto h = it->second.lock()) {
        h->drop(this);
        if (h->copies.empty()) const_cast<TextureSource&>(texture).gpu.reset();
    }
    handles_.erase(it);
}

void SdlRenderer::restoreTextures() {
    for (auto& [id, weak] : handles_)
        if (auto h = weak.lock()) h->drop(this);
}

}  // namespace rt
