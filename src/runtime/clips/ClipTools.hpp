#pragma once
// What the pop-ups and mini-games do with clips beyond the timeline:
// dragging with the pointer, bitmap snapshots, and depth changes.

#include <memory>
#include <optional>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/PixelMap.hpp"

namespace rt {

/// One drag at a time, following the stage's pointer moves.
class Drag {
public:
    /// Starts dragging `object` (which must be on a stage). Without
    /// `lockCenter` it keeps the offset at which the pointer grabbed it; with
    /// it, its origin jumps to the pointer. `bounds` (parent space) limits
    /// its position. A running drag of another object stops first.
    static void start(const std::shared_ptr<DisplayObject>& object, bool lockCenter = false,
                      std::optional<Rectangle> bounds = std::nullopt);
    static void stop();
    /// The object being dragged, or null.
    [[nodiscard]] static std::shared_ptr<DisplayObject> target();
};

/// Draws `object` with its children into a transparent picture of its own
/// bounds (in its own space, times `scale`), as it looks without its own
/// alpha. Empty when it has no size.
[[nodiscard]] PixelMap snapshot(DisplayObject& object, double scale = 1);

/// Moves a child to the top of its parent.
void bringToFront(const std::shared_ptr<DisplayObject>& child);
/// Puts `child` into `sibling`'s parent directly below `sibling`.
void insertBelow(const std::shared_ptr<DisplayObject>& child, const std::shared_ptr<DisplayObject>& sibling);

}  // namespace rt
