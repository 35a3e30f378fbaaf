#pragma once
// The store manager's pop-ups: the mission brief, the heartbeat's warnings
// and approvals, the warning after a missed request, the special tasks'
// briefs and the end-of-level summary. Each comes with the manager's figure,
// which flips up at the right edge of the column the camera shows while the
// camera is held still, and leaves when its pop-up closes.
//
// A class of class operations: constructing one throws std::invalid_argument
// ("This is singleton class"). The stage the pop-ups open on is given once
// with setStage.
//
// createManager(visual, pop-up class, opened, closed, data):
//   - while a customer interaction runs (scene::IInteractionLock), or while
//     another manager pop-up is current, the five arguments wait at the end
//     of the queue `_waringQue`;
//   - otherwise the call is shown at once, even while older calls wait (the
//     mission brief and the summary come when no heartbeat can replay them):
//       1. the figure layer is built through the model factory (an asset
//          whose `src` is `visual`, in a default container, in a layer with
//          animIn "FlipUp", animOut "FlipDown", x "right-=160",
//          y "bottom+=100", pivotX "center", pivotY "bottom-=160"); the
//          current scene's camera is locked and the layer is added, flipping
//          up, to the column the camera shows (SceneController::currentView;
//          none, no figure);
//       2. the pop-up is created in the group "warning", modal, kill mode 1
//          (any pop-up left in the group goes), under a new GUID, with a
//          transparent backdrop;
//       3. its "modalOpened" and "modalClosed" are heard, `data` is written
//          and it becomes `_currentModal`.
//
// Opened: the current scene's camera is locked again, then the opened
// callback runs with the event.
// Closed (after the modal manager has destroyed the pop-up): the handlers
// are dropped, `_currentModal` becomes none, the current scene's camera is
// unlocked, the figure flips down and is then taken out of its column, and
// the closed callback runs with the event. When the level clock is not
// "running" after that callback (the level has ended or not yet started, so
// no heartbeat replays the queue) and no interaction runs, the oldest
// waiting call is shown next: a summary queued behind a message open at the
// clock's completion still opens.
//
// checkWarning(): with no current manager pop-up, the oldest waiting call is
// taken out of the queue and made again; an interaction running by then
// puts it back at the end. The heartbeat calls it once per beat while the
// clock runs, so waiting calls come out one per beat.
//
// reset(): the modal manager's killAll destroys pop-ups without
// "modalClosed", which would leave a destroyed pop-up current and the queue
// alive into the next level, where nothing would ever show again. Leaving a
// level calls reset right after killAll: no current pop-up, the current
// scene's camera unlocked, every figure (shown or flipping down) taken out of
// its column at once, the queue emptied. No callback runs.
//
// A pop-up that is never closed keeps its figure, the camera lock and its
// place as the current manager pop-up.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/utils/IModal.hpp"
#include "runtime/Events.hpp"
#include "runtime/Value.hpp"
#include "runtime/display/Stage.hpp"

namespace korvelo::scene {
class BaseLayer;
}

namespace korvelo::app {

class ManagerWarnController {
public:
    /// An opened or closed callback; it gets the pop-up's event.
    using Callback = std::function<void(rt::Event&)>;

    /// The five arguments of one createManager call.
    struct Call {
        std::string visual;
        ModalClass popUpClass;
        Callback opened;
        Callback closed;
        rt::Value data;
    };

    /// Throws std::invalid_argument("This is singleton class").
    ManagerWarnController();

    /// The stage the pop-ups open on (held weakly). Showing a call without
    /// one throws std::logic_error.
    static void setStage(const std::shared_ptr<rt::Stage>& stage);

    static void createManager(std::string visual, ModalClass popUpClass, Callback opened = {}, Callback closed = {},
                              rt::Value data = {});
    static void checkWarning();
    static void reset();

    /// The manager pop-up now current, or none.
    [[nodiscard]] static std::shared_ptr<IModal> currentModal();
    /// The waiting calls, oldest first.
    [[nodiscard]] static const std::deque<Call>& waringQue();

private:
    struct Shown;
    struct State;
    static State& state();

    static void show(Call call);
    static std::shared_ptr<scene::BaseLayer> makeFigure(const std::string& visual);
    static void onOpened(const std::shared_ptr<Shown>& shown, rt::Event& e);
    static void onClosed(const std::shared_ptr<Shown>& shown, rt::Event& e);
    /// Flips the figure down and takes it out of its column at the end.
    static void dismiss(const std::shared_ptr<scene::BaseLayer>& figure);
    static void lockCamera(bool lock);
};

}  // namespace korvelo::app
