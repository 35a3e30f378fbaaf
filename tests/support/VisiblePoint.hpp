#pragma once
// Where a touch reaches a display object first. The tests and the review
// tools tap customers and pop-ups as a player would: on a part of them that
// nothing stands in front of.

#include <optional>

#include "runtime/display/Stage.hpp"

namespace testing_support {

/// A point of `object` on the stage that a touch reaches first, or none
/// while something stands in front of all of it (or it is off the stage).
inline std::optional<rt::Point> visiblePoint(rt::Stage& stage, const rt::DisplayObject& object) {
    const auto b = object.getBounds(nullptr);
    for (double fy : {0.5, 0.3, 0.7, 0.15, 0.85, 0.4, 0.6})
        for (double fx : {0.5, 0.35, 0.65, 0.2, 0.8}) {
            const rt::Point p{b.x + b.width * fx, b.y + b.height * fy};
            if (p.x < 0 || p.y < 0 || p.x >= stage.stageWidth() || p.y >= stage.stageHeight()) continue;
            for (auto o = stage.hitTestStage(p.x, p.y); o; o = o->parent())
                if (o.get() == &object) return p;
        }
    return std::nullopt;
}

}  // namespace testing_support
