/*
 * Turns each renderer call into a Command appended to one in-memory log, so a frame can be checked
 * without drawing pixels. beginFrame empties the log; later calls append in order, and setClip's
 * rectangle is stamped on the draws that follow it.
 */
#include "runtime/display/Renderer.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

void RecordingRenderer::beginFrame(std::uint32_t) {
    commands_.clear();
    calls_ = 0;
    // A clip left over from the previous frame would otherwise be stamped on this frame's draws.
    clip_.reset();
    commands_.push_back({.kind = "begin"});
}

void RecordingRenderer::endFrame() { commands_.push_back({.kind = "end"}); }

void RecordingRenderer::drawImage(const TextureSource& texture, const Rectangle& src, bool, const Rectangle& dst,
                                  const Matrix& m, Tint tint, BlendMode blend, bool grey) {
    ++calls_;
    Command c{.kind = "image", .texture = texture.id(), .src = src, .dst = dst, .m = m, .tint = tint, .blend = blend,
              .grey = grey, .clip = clip_};
    // Bounds are not cut to the clip, so a draw wholly outside it is still logged with its full
    // extent.
    c.bounds = m.transformRect(dst);
    commands_.push_back(c);
}

void RecordingRenderer::drawTriangles(const TextureSource* texture, const Vertex* vertices, int vertexCount,
                                      const int*, int, BlendMode blend, bool grey) {
    ++calls_;
    Command c{.kind = "triangles", .texture = texture ? texture->id() : 0, .blend = blend, .grey = grey,
              .clip = clip_, .vertexCount = vertexCount};
    // With no vertices the array is not read, and bounds and tint keep their defaults.
    if (vertexCount > 0) {
        // Seeded from the first vertex, not zero, which would pull the origin into the bounds.
        // Vertices (10,20), (40,20), (40,60) give x 10, y 20, width 30, height 40.
        double l = vertices[0].x, t = vertices[0].y, r = l, b = t;
        for (int i = 1; i < vertexCount; ++i) {
            l = std::min<double>(l, vertices[i].x);
            t = std::min<double>(t, vertices[i].y);
            r = std::max<double>(r, vertices[i].x);
            b = std::max<double>(b, vertices[i].y);
        }
        c.bounds = {l, t, r - l, b - t};
        // Only the first vertex's colour is kept; a gradient's other colours are not logged.
        c.tint = vertices[0].color;
    }
    commands_.push_back(c);
}

void RecordingRenderer::fillRect(const Rectangle& dst, const Matrix& m, Tint color, BlendMode blend) {
    ++calls_;
    Command c{.kind = "rect", .dst = dst, .m = m, .tint = color, .blend = blend, .clip = clip_};
    c.bounds = m.transformRect(dst);
    commands_.push_back(c);
}

void RecordingRenderer::setClip(const std::optional<Rectangle>& clip) {
    // Stored as given, unrounded; not counted as a draw call.
    clip_ = clip;
    commands_.push_back({.kind = "clip", .clip = clip});
}

std::vector<RecordingRenderer::Command> RecordingRenderer::draws() const {
    std::vector<Command> out;
    for (const auto& c : commands_)
        if (c.kind == "image" || c.kind == "triangles" || c.kind == "rect") out.push_back(c);
    return out;
}

}  // namespace rt
