#pragma once
// Moves one layer (a character) a single step through the scene tree and
// reports each step as a NavigationEvent "onNavigated":
//   walkTo      sideways within its column: zIndex 0, then the placement's
//               absoluteX tweened linearly to the point's x at `speed`
//               units per second; "walked" at the end of the walk.
//   swapCell    into the column at the same position of another plane of
//               its scene (with the layer's in-transition when that column
//               shows); "cellSwapped" 0.75 s later.
//   swapColumn  into another column of its plane, entering at its near
//               edge (x 0 going right, 1110 going left), unanimated;
//               "columnSwapped" at once.
// Every delay runs on the tween clock, so a pause of all tweens holds it.
// Every notice goes through sendEvent, which a subclass may override.
//
// A navigator is held by std::shared_ptr (its delayed steps keep a weak
// handle to it). The layer is referenced, not owned; kill lets go of it and cancels the
// notices still to come, so nothing touches the layer afterwards.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Events.hpp"
#include "runtime/display/Geometry.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo::scene {

class BaseCell;
class BaseColumn;
class BaseLayer;
class BaseScene;
class NavigationEvent;

class LayerNavigation : public rt::EventDispatcher {
public:
    static constexpr double SPEED = 135;
    /// From a cell swap to its notice.
    static constexpr double CELL_SWAP_NOTICE = 0.75;

    explicit LayerNavigation(const std::shared_ptr<BaseLayer>& layer);
    ~LayerNavigation() override;
    LayerNavigation(const LayerNavigation&) = delete;
    LayerNavigation& operator=(const LayerNavigation&) = delete;

    [[nodiscard]] std::shared_ptr<BaseLayer> layer() const { return layer_.lock(); }
    void setLayer(const std::shared_ptr<BaseLayer>& layer) { layer_ = layer; }

    /// Walks to `point` (in the space of the layer view's parent; only its x
    /// counts) over |dx| / speed seconds and returns the running timeline,
    /// whose completion raises "walked" (callers may add steps at its end or
    /// replace its completion). Null without a layer.
    virtual std::shared_ptr<rt::Timeline> walkTo(rt::Point point, double speed = SPEED);
    /// Moves the layer to the plane at `cellIndex` (clamped to the scene's
    /// planes), same column position. A plane without a column there moves
    /// nothing and raises nothing (one trace line).
    void swapCell(int cellIndex);
    /// Moves the layer to the column at `columnIndex` of its plane (clamped).
    void swapColumn(int columnIndex);
    /// Lets go of the layer; no notice of a step under way is raised after.
    virtual void kill();

    /// The column, plane and scene holding the layer now, or null.
    [[nodiscard]] std::shared_ptr<BaseColumn> columnOfLayer() const;
    [[nodiscard]] std::shared_ptr<BaseCell> cellOfLayer() const;
    [[nodiscard]] std::shared_ptr<BaseScene> sceneOfLayer() const;

protected:
    /// Raises a navigation notice; every notice of the navigator comes
    /// through here.
    virtual void sendEvent(NavigationEvent& event);
    /// Cancels the delayed work of this navigator: what was scheduled before
    /// does nothing when it comes due.
    void cancelPending();
    /// Runs `fn` when it comes due, unless the navigator is gone or its
    /// pending work was cancelled meanwhile.
    [[nodiscard]] rt::TweenHandler guarded(std::function<void(LayerNavigation&)> fn);
    /// A delayed call on the tween clock that cancelPending kills.
    void later(double seconds, std::function<void(LayerNavigation&)> fn);
    /// Makes cancelPending kill an animation of this navigator (a walk, a
    /// step) too, so it no longer moves the layer.
    void track(const std::shared_ptr<rt::Animation>& animation);

private:
    std::weak_ptr<BaseLayer> layer_;
    std::uint64_t generation_ = 0;
    std::vector<std::weak_ptr<rt::Animation>> pending_;
};

}  // namespace korvelo::scene
