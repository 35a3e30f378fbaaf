#pragma once
// A character's route to named containers, taken greedily one step at a
// time from the navigation table "containers": each step is chosen from the
// layer's plane, column and scene against the destination's, and the route
// is weighed again after every step's notice. There is no graph search.
//
// Following a route to a row (followPath):
//   1. the row goes to the head of the destination queue (unless it is the
//      head already); the navigator is busy;
//   2. leaving a pass-through: with a pass-through remembered that is not
//      the row and that the row does not lie behind, the walk goes back to
//      it first (it is queued and forgotten);
//   3. another scene: a step towards a waypoint of the character's scene
//      that leads to the row's scene, picked at random (not queued);
//   4. entering a pass-through: a row behind a pass-through not yet
//      remembered sends the character to that pass-through first (queued
//      and remembered);
//   5. otherwise a step towards the row's own container.
// A step (gotoContainer) is one plane towards the container's plane
// (gotoCell: the layer's out-transition when it is fully in, 0.25 s, the
// swap, its notice 0.75 s later), else one column towards its column
// (gotoColumn: a walk to the column's edge, then the swap), else a walk to
// the container's horizontal centre (where it stands with its layer at
// rest, even while that layer slides away or in), at whose end the row
// becomes `currentPath` and the former one `previousPath`.
//
// Notices: the navigator hears its own. After a step ("onNavigated"): at a
// waypoint it teleports; otherwise a reached head is dropped and the next
// head followed, or, with none left, busy is cleared and "onCompleted"
// raised; an unreached head is followed again. After a teleport
// ("onTeleported"): the head is followed again. A teleport: the layer's
// out-transition when it is fully in, 0.25 s, then the layer moves to the
// column of one of the waypoint's end containers (picked at random), at
// the x of that container's layer; a row behind that waypoint makes it the
// remembered pass-through; "onTeleported".
//
// What cannot be served (no waypoint to the row's scene, a pass-through
// without a row, end containers or a container that no registered scene
// holds, a plane without the layer's column position) makes no step and
// writes one trace line; the navigator stays busy until it is stopped.
//
// stop ends the step under way and empties the queue; a teleport and a
// cell swap's notice already under way still come, and start nothing more.
// kill cancels everything still to come: nothing touches the layer or the
// queue afterwards.
//
// The customer AI extends it: followPath, onNavigation, onCompleted,
// walkTo, gotoCell, sendEvent, stop and kill are virtual, and every step
// of the base goes through them.

#include <deque>
#include <memory>

#include "data/db/datas/LayoutRecords.hpp"
#include "scene/helpers/LayerNavigation.hpp"

namespace korvelo::scene {

class BaseContainer;

class PathFinder : public LayerNavigation {
public:
    /// From a layer's out-transition to its move (plane step, teleport).
    static constexpr double STEP_DELAY = 0.25;

    explicit PathFinder(const std::shared_ptr<BaseLayer>& layer);
    ~PathFinder() override;

    /// Starts or continues a route to the row's container.
    virtual void followPath(const std::shared_ptr<db::NavPathData>& row);
    /// Ends the step under way, empties the queue, clears busy and makes the
    /// current path the previous one.
    virtual void stop();
    /// One plane towards `cell`; the running step timeline (empty when the
    /// layer is on that plane, or when the next plane has no column at the
    /// layer's column position).
    virtual std::shared_ptr<rt::Timeline> gotoCell(const std::shared_ptr<BaseCell>& cell);
    /// One column towards `column`; the running step timeline (empty when
    /// the layer is in a column at that position).
    std::shared_ptr<rt::Timeline> gotoColumn(const std::shared_ptr<BaseColumn>& column);

    /// The queue; its head is the row being walked to.
    [[nodiscard]] const std::deque<std::shared_ptr<db::NavPathData>>& destinationPaths() const { return queue_; }
    [[nodiscard]] const std::shared_ptr<db::NavPathData>& currentPath() const { return current_; }
    void setCurrentPath(std::shared_ptr<db::NavPathData> row) { current_ = std::move(row); }
    [[nodiscard]] const std::shared_ptr<db::NavPathData>& previousPath() const { return previous_; }
    void setPreviousPath(std::shared_ptr<db::NavPathData> row) { previous_ = std::move(row); }
    [[nodiscard]] bool busy() const { return busy_; }
    void setBusy(bool busy) { busy_ = busy; }

    /// Stops the step, forgets the paths and the queue and lets go of the
    /// layer; the navigator is not used again.
    void kill() override;

protected:
    /// Nothing in the base; `currentPath` is the row reached.
    virtual void onCompleted(NavigationEvent& event);
    virtual void onTeleportation(NavigationEvent& event);
    virtual void onNavigation(NavigationEvent& event);
    /// Through the waypoint of `row` into its target scene.
    void teleport(const std::shared_ptr<db::NavPathData>& row);
    /// One step towards the row's container.
    void gotoContainer(const std::shared_ptr<db::NavPathData>& row);

    /// The pass-through the layer went through and must leave by, or none.
    std::shared_ptr<db::NavPathData> lastPassThrough;

private:
    void raiseCompleted();
    std::shared_ptr<rt::Timeline> emptyStep();

    std::shared_ptr<rt::Timeline> step_;
    std::shared_ptr<rt::Timeline> teleport_;
    std::shared_ptr<db::NavPathData> current_;
    std::shared_ptr<db::NavPathData> previous_;
    bool busy_ = false;
    std::deque<std::shared_ptr<db::NavPathData>> queue_;
};

}  // namespace korvelo::scene
