#pragma once
// "canvasAroundPoint": the pivot tween property the camera's zoom scales
// each plane through, about the current column's centre. It behaves as
// TransformAroundPointPlugin under its own names.
//
//     rt::Tween::to(cellView, 0.5, {{"canvasAroundPoint",
//         rt::Value::object({{"point", rt::Value::object({{"x", 480}, {"y", 270}})},
//                            {"scaleX", 1.2}, {"scaleY", 1.2}, {"show", 1}})}});

#include <string>
#include <vector>

#include "scene/helpers/animation/TransformAroundPointPlugin.hpp"

namespace korvelo::scene {

class CanvasAroundPointPlugin final : public TransformAroundPointPlugin {
public:
    static constexpr const char* NAME = "canvasAroundPoint";

    /// Registers "canvasAroundPoint" and "canvasAroundCenter" with the tween
    /// engine; registering again changes nothing.
    static void registerPlugins();

protected:
    [[nodiscard]] std::vector<std::string> ownNames() const override {
        return {"canvasAroundPoint", "canvasAroundCenter"};
    }
};

}  // namespace korvelo::scene
