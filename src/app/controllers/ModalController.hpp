#pragma once
// The pop-up manager: every pop-up of the game is created here, kept in a
// named group (the AppParams names), fitted to the 960 × 540 design space
// and destroyed once it reports that its out-transition has ended.
//
// createModal(stage, pop-up class, group, modal, kill mode, guid, backdrop
// opacity), in this order:
//   1. an empty guid becomes a new one (GUID::create);
//   2. the kill mode acts on the pop-ups already open (below);
//   3. the manager hears the stage's "resize" (once per stage);
//   4. the pop-up is made, its guid written, and the manager hears its
//      "modalOpened" and "modalClosed" ahead of every other listener;
//   5. it is appended to its group;
//   6. its in-transition is read and played from the start;
//   7. modal: a black backdrop the size of the stage, at the given opacity
//      (0 is invisible and still takes every touch), goes on top of the
//      stage's native overlay, the pop-up on top of it; not modal: the
//      pop-up goes to the bottom of the overlay, beneath the HUD bars and
//      every other native object, without a backdrop;
//   8. its scale becomes min(stage width / 960, stage height / 540) on both
//      axes and its x (stage width − its scaled width) / 2; y is left to its
//      in-transition;
//   9. it is returned: the opener adds its listeners, writes `data` and may
//      move it.
//
// Kill modes (any other value acts as KILL_NONE):
//   KILL_NONE   0  nothing
//   KILL_GROUP  1  the group's pop-ups are destroyed at once
//   KILL_SAME   2  the pop-ups of exactly the same class, in any group, are
//                  destroyed at once (a subclass is another class)
//   KILL_ALL    3  every pop-up is destroyed at once
//   CLOSE_GROUP 4  the group's pop-ups play their out-transition and are
//                  destroyed when they report "modalClosed"
//   CLOSE_ALL   5  likewise for every pop-up
// Destroyed at once: no out-transition and no "modalClosed", so the openers'
// closing listeners do not run; the pop-up is detached, disposed and its
// backdrop removed. Closed: it leaves as through its own close button, and
// for the length of its out-transition the new one is already showing.
//
// On "modalOpened" the manager only stops hearing that event. On
// "modalClosed" it destroys the pop-up before anyone else hears the event:
// the opener's listeners then find it detached, disposed and without
// backdrop, can still read its guid, and may open another pop-up in the same
// group without meeting the closed one. The event's delivery keeps the
// pop-up alive until it ends.
//
// Registry: `instances` holds each group's pop-ups in creation order; a
// destroyed pop-up leaves an empty slot, removed at the start of the next
// kill or close of its group (a group then empty is forgotten). `overlays`
// maps each group's modal pop-ups to their backdrops. A pop-up that is
// closing still counts as a member of its group.
//
// Resize: on every "resize" of the stage each live pop-up gets the scale
// and x of step 8 again, and each backdrop the stage's new size, so touches
// never pass under a pop-up in a grown window.
//
// The manager never touches the camera, the clock or the sound: openers do.

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "app/utils/IModal.hpp"
#include "kit/ui/shapes/Rect.hpp"
#include "runtime/display/Stage.hpp"

namespace korvelo::app {

class ModalController {
public:
    static constexpr int KILL_NONE = 0;
    static constexpr int KILL_GROUP = 1;
    static constexpr int KILL_SAME = 2;
    static constexpr int KILL_ALL = 3;
    static constexpr int CLOSE_GROUP = 4;
    static constexpr int CLOSE_ALL = 5;

    /// The design space pop-ups are drawn for.
    static constexpr double DESIGN_WIDTH = 960;
    static constexpr double DESIGN_HEIGHT = 540;
    /// The priority of the manager's own listeners on its pop-ups: above
    /// every other listener.
    static constexpr int LISTENER_PRIORITY = std::numeric_limits<int>::max();

    using Instances = std::map<std::string, std::vector<std::shared_ptr<IModal>>, std::less<>>;
    using Backdrops = std::map<std::shared_ptr<IModal>, std::shared_ptr<Rect>>;
    using Overlays = std::map<std::string, Backdrops, std::less<>>;

    ModalController() = delete;

    /// Creates a pop-up of `popUpClass` in `group` (see above).
    static std::shared_ptr<IModal> createModal(const std::shared_ptr<rt::Stage>& stage, const ModalClass& popUpClass,
                                               const std::string& group, bool modal = true, int killExist = KILL_GROUP,
                                               std::string guid = "", double backgroundAlpha = 0);
    /// Destroys every pop-up of every group at once.
    static void killAll();
    /// Every pop-up of every group plays its out-transition.
    static void closeAll();
    /// Destroys the group's pop-ups at once.
    static void killGroup(const std::string& group);
    /// The group's pop-ups play their out-transition.
    static void closeGroup(const std::string& group);
    /// Destroys one pop-up at once, in whichever group it stands; nothing
    /// for a pop-up the manager does not hold.
    static void killInstance(std::shared_ptr<IModal> modal);

    [[nodiscard]] static const Instances& instances();
    [[nodiscard]] static const Overlays& overlays();

private:
    static void killSame(std::type_index type);
    /// Removes the group's empty slots; false when the group is then gone.
    static bool compact(const std::string& group);
    static void listenTo(const std::shared_ptr<IModal>& modal);
    static void stopListening(rt::DisplayObject& view);
    static void onStageResize(rt::Event& e);
};

}  // namespace korvelo::app
