/*
 * Each render turns the armature's current pose into one triangle batch drawn with the texture;
 * dispose() lets go of both, after which render() draws nothing.
 */
#include "runtime/skeleton/ArmatureDisplay.hpp"

namespace rt {

ArmatureDisplay::ArmatureDisplay(std::shared_ptr<Armature> armature, std::shared_ptr<Texture> texture)
    : armature_(std::move(armature)), texture_(std::move(texture)) {}

void ArmatureDisplay::dispose() {
    armature_.reset();
    texture_.reset();
    DisplayObject::dispose();
}

Rectangle ArmatureDisplay::localBounds() const {
    if (!armature_) return {};
    const SkinBounds b = armature_->bounds();
    return {b.x, b.y, b.width, b.height};
}

void ArmatureDisplay::render(const RenderContext& ctx) {
    if (!armature_ || !texture_) return;
    // appendGeometry() adds to what it is given, so the last frame's triangles must be cleared
    // first; the member buffers are reused between frames.
    skin_.clear();
    indices_.clear();
    armature_->appendGeometry(Affine{}, skin_, indices_);
    if (indices_.empty()) return;
    vertices_.resize(skin_.size());
    for (std::size_t i = 0; i < skin_.size(); ++i) vertices_[i] = {skin_[i].x, skin_[i].y, skin_[i].u, skin_[i].v, {}};
    ctx.drawTriangles(texture_.get(), vertices_, indices_);
}

}  // namespace rt
