#pragma once
// "canvasAroundCenter": TransformAroundPointPlugin about the centre of the
// target's own bounds (its canvas), whatever `point` says.

#include <optional>

#include "scene/helpers/animation/TransformAroundPointPlugin.hpp"

namespace korvelo::scene {

class CanvasAroundCenterPlugin final : public TransformAroundPointPlugin {
public:
    static constexpr const char* NAME = "canvasAroundCenter";

protected:
    [[nodiscard]] std::optional<Pivot> pivotOf(const rt::DisplayObject& target, const rt::Value& value) const override;
};

}  // namespace korvelo::scene
