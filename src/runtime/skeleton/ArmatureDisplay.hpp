#pragma once
// An armature in the display tree: every visible slot, sub-armatures
// included, drawn as a textured quad under its bone's world matrix, in slot
// order, as one batch of triangles from the pack's picture (skew and
// mirroring come out of the matrices). Its bounds are those of what its
// armature draws now; a negative x scale mirrors it like any display object.

#include <memory>
#include <vector>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Texture.hpp"
#include "runtime/skeleton/Armature.hpp"

namespace rt {

class ArmatureDisplay : public DisplayObject {
public:
    /// `texture` is the pack's whole picture (null draws nothing).
    ArmatureDisplay(std::shared_ptr<Armature> armature, std::shared_ptr<Texture> texture);

    [[nodiscard]] const std::shared_ptr<Armature>& armature() const { return armature_; }
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }

    void dispose() override;

protected:
    [[nodiscard]] Rectangle localBounds() const override;
    void render(const RenderContext& ctx) override;

private:
    std::shared_ptr<Armature> armature_;
    std::shared_ptr<Texture> texture_;
    std::vector<SkinVertex> skin_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace rt
