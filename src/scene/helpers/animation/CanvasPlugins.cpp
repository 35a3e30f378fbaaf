// The two canvas forms of the pivot plugin and their registration.

#include "runtime/display/DisplayObject.hpp"
#include "scene/helpers/animation/CanvasAroundCenterPlugin.hpp"
#include "scene/helpers/animation/CanvasAroundPointPlugin.hpp"

namespace korvelo::scene {

void CanvasAroundPointPlugin::registerPlugins() {
    // Each factory call makes a new plugin object, so no two of the objects handed out share
    // state.
    rt::Tween::registerPlugin(CanvasAroundPointPlugin::NAME, [] { return std::make_unique<CanvasAroundPointPlugin>(); });
    rt::Tween::registerPlugin(CanvasAroundCenterPlugin::NAME, [] { return std::make_unique<CanvasAroundCenterPlugin>(); });
}

std::optional<TransformAroundPointPlugin::Pivot> CanvasAroundCenterPlugin::pivotOf(const rt::DisplayObject& target,
                                                                                   const rt::Value&) const {
    // Measured in the target's own space, so its position, scale and rotation do not shift the
    // pivot.
    const rt::Rectangle canvas = target.getBounds(&target);
    // The bounds need not start at 0: x −20 with width 100 gives a pivot x of 30.
    return Pivot{{canvas.x + canvas.width / 2, canvas.y + canvas.height / 2}, true};
}

}  // namespace korvelo::scene
