#include "app/McPreloader.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/Trace.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Texture.hpp"

namespace korvelo::app {

McPreloader::McPreloader() {
    // The scripts live in the clip itself, so they may use it directly.
    addFrameScript(1, [this] {
        if (auto bar = progressBar()) bar->stop();
        progressPercent_ = 0;
    });
    addFrameScript(3, [this] {
        if (progressPercent_ < 99) gotoAndPlay("loop1");
    });
    addFrameScript(4, [this] {
        stop();
        dispatch(PRELOADER_DONE);
    });
}

std::shared_ptr<McPreloader> McPreloader::create(const rt::ClipLibrary& pack) {
    auto preloader = pack.createAs<McPreloader>(SYMBOL);
    preloader->noteStillParts();
    return preloader;
}

const std::vector<std::string>& McPreloader::stillLayers() {
    static const std::vector<std::string> layers = {"backdrop", "card"};
    return layers;
}

// Just built, the clip holds the instances of its first frame, bottom layer
// first: the still layers' come first when they are the bottom ones, each
// with a single key for the whole timeline.
void McPreloader::noteStillParts() {
    still_.clear();
    if (!symbol()) return;
    std::size_t count = 0;
    const auto& layers = symbol()->layers;
    for (std::size_t i = 0; i < stillLayers().size(); ++i) {
        if (i >= layers.size() || layers[i].name != stillLayers()[i] || layers[i].mask) return;
        if (layers[i].keys.size() != 1 || layers[i].keys[0].frame != 1) return;
        count += layers[i].keys[0].items.size();
    }
    if (count > static_cast<std::size_t>(numChildren())) return;
    for (std::size_t i = 0; i < count; ++i) still_.push_back(children()[i]);
}

bool McPreloader::stillPartsInPlace() const {
    if (still_.empty() || still_.size() > children().size()) return false;
    for (std::size_t i = 0; i < still_.size(); ++i)
        if (children()[i] != still_[i].lock()) return false;
    return true;
}

// The still parts drawn at `scale` into a picture of their area. It is
// opaque when the bottom part alone covers the area: the blending of the
// parts above it leaves the alpha a little short of full here and there, so
// it is set full rather than read back.
bool McPreloader::makeStillPicture(double scale) {
    // Called only with the parts in place, so each is a live child.
    std::vector<std::shared_ptr<rt::DisplayObject>> parts;
    for (const auto& part : still_) parts.push_back(part.lock());
    rt::Rectangle area;
    for (const auto& part : parts) area = area.isEmpty() ? part->getBounds(this) : area.united(part->getBounds(this));
    const int w = static_cast<int>(std::ceil(area.width * scale - 1e-9));
    const int h = static_cast<int>(std::ceil(area.height * scale - 1e-9));
    if (w <= 0 || h <= 0) return false;
    auto renderer = rt::SdlRenderer::offscreen(w, h);
    if (!renderer) return false;
    const rt::RenderContext into{*renderer, rt::Matrix{scale, 0, 0, scale, -area.x * scale, -area.y * scale}};
    const auto drawParts = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) parts[i]->renderTree(into);
    };
    // Shapes shown at a new scale are drawn from the picture they had until
    // the scale holds for a second draw: when they were drawn before at
    // another scale, a first draw settles them. Shapes never drawn are
    // drawn at the scale shown at once.
    if (partsDrawnAt_ != 0 && partsDrawnAt_ != scale) {
        renderer->beginFrame(0x00000000);
        drawParts(0, parts.size());
        renderer->endFrame();
    }
    partsDrawnAt_ = scale;
    const auto fullAlpha = [](const rt::PixelMap& pixels) {
        const auto& bytes = pixels.bytes();
        for (std::size_t i = 3; i < bytes.size(); i += 4)
            if (bytes[i] != 255) return false;
        return true;
    };
    // The bottom part is read alone before the others are drawn over it.
    renderer->beginFrame(0x00000000);
    drawParts(0, 1);
    const auto bottom = renderer->readPixels();
    const bool opaque = bottom && fullAlpha(*bottom);
    drawParts(1, parts.size());
    renderer->endFrame();
    auto pixels = renderer->readPixels();
    if (!pixels) return false;
    if (opaque)
        for (std::size_t i = 3; i < pixels->bytes().size(); i += 4) pixels->bytes()[i] = 255;
    picture_ = {scale, area, rt::Texture::fromSource(rt::TextureSource::fromPixels(std::move(*pixels), scale, true)),
                opaque};
    return true;
}

void McPreloader::render(const rt::RenderContext& ctx) {
    drewStill_ = false;
    const rt::Matrix& m = ctx.matrix;
    // One picture draws as its parts would only under a plain upright scale,
    // with nothing that tints or fades the parts one by one.
    const bool plain = m.b == 0 && m.c == 0 && m.a > 0 && m.a == m.d && ctx.alpha >= 1 && ctx.tint == rt::Tint{} &&
                       ctx.brighten == 0 && ctx.saturation >= 1 && graphics().empty();
    if (!plain || !stillPartsInPlace() || !std::all_of(still_.begin(), still_.end(), [](const auto& part) {
            const auto p = part.lock();
            return p->visible() && p->alpha() >= 1;
        })) {
        partsDrawnAt_ = -1;
        MovieClip::render(ctx);
        return;
    }
    if (picture_.scale != m.a && !makeStillPicture(m.a)) {
        partsDrawnAt_ = -1;
        MovieClip::render(ctx);
        return;
    }
    const auto& source = *picture_.picture->source();
    rt::Rectangle dst{picture_.area.x, picture_.area.y, source.pixelWidth() / m.a, source.pixelHeight() / m.d};
    // On whole output pixels, so that it is copied as it was drawn.
    const double px = m.tx + dst.x * m.a, py = m.ty + dst.y * m.d;
    dst.x += (std::round(px) - px) / m.a;
    dst.y += (std::round(py) - py) / m.d;
    const rt::Rectangle src{0, 0, static_cast<double>(source.pixelWidth()), static_cast<double>(source.pixelHeight())};
    ctx.renderer.drawImage(source, src, false, dst, m, ctx.tint,
                           picture_.opaque ? rt::BlendMode::None : rt::BlendMode::Normal, false);
    drewStill_ = true;
    for (std::size_t i = still_.size(); i < children().size(); ++i) {
        auto child = children()[i];  // a child may remove itself while drawing
        child->renderTree(ctx);
    }
}

std::optional<double> McPreloader::percentFor(int step, double ratio) {
    if (!(ratio > 0)) return std::nullopt;
    return ((step - 1) / double(STEPS) + ratio / STEPS) * 100;
}

std::optional<double> McPreloader::report(int step, double ratio) {
    const auto percent = percentFor(step, ratio);
    if (!percent) return std::nullopt;
    showPercent(*percent);
    rt::trace(*percent);
    return percent;
}

void McPreloader::showPercent(double percent) {
    if (auto bar = progressBar()) bar->gotoAndStop(percent >= 1 ? static_cast<int>(std::floor(std::min(percent, 100.0))) : 1);
    progressPercent_ = percent;
}

std::shared_ptr<rt::MovieClip> McPreloader::progressBar() const { return childAs<rt::MovieClip>("mcProgress"); }

}  // namespace korvelo::app
