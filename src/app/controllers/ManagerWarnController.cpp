/*
 * Shows the manager's figure in the current scene together with a pop-up, one call at a time. A
 * call goes on screen at once, or waits in a queue while another is current or an interaction is
 * in progress; checkWarning takes the front of that queue up again. The current call, the queue
 * and the figures still leaving share one State. setStage has to come before the first call that
 * is shown. Closing frees the slot, unlocks the camera and sends the figure out, and only then
 * runs the caller's callback.
 */
#include "app/controllers/ManagerWarnController.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/controllers/ModalController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/utils/AppParams.hpp"
#include "app/utils/ModalEvent.hpp"
#include "data/utils/GUID.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/helpers/ModelFactory.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/interfaces/IInteractionLock.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/LayerView.hpp"

namespace korvelo::app {

/// One shown call: its pop-up, its figure and its callbacks. The pop-up's
/// listeners hold it weakly; while current the class state holds it.
struct ManagerWarnController::Shown {
    std::weak_ptr<IModal> popUp;
    // Null once onClosed has passed it on to dismiss.
    std::shared_ptr<scene::BaseLayer> figure;
    Callback opened;
    Callback closed;
    rt::ListenerId openedId = 0;
    rt::ListenerId closedId = 0;
};

// Shared for the life of the program. An empty `current` means the slot is free. A figure is
// recorded in `current` until its pop-up closes, then in `leaving` while its out-transition plays.
struct ManagerWarnController::State {
    /// A figure on its way down, until its out-transition ends.
    struct Leaving {
        // Held weakly, so reset can still remove the figure when the timeline has already gone.
        std::weak_ptr<rt::Timeline> line;
        std::shared_ptr<scene::BaseLayer> figure;
    };

    std::weak_ptr<rt::Stage> stage;
    std::shared_ptr<Shown> current;
    std::deque<Call> queue;
    std::vector<Leaving> leaving;
};

ManagerWarnController::State& ManagerWarnController::state() {
    static State s;
    return s;
}

namespace {

/// Takes a figure out of the column that holds it and releases it.
void takeAway(const std::shared_ptr<scene::BaseLayer>& figure) {
    if (!figure) return;
    // A figure shown while there was no current view has no column and is only disposed.
    if (auto column = figure->parent()) column->removeLayer(figure);
    figure->dispose();
}

}  // namespace

ManagerWarnController::ManagerWarnController() { throw std::invalid_argument("This is singleton class"); }

void ManagerWarnController::setStage(const std::shared_ptr<rt::Stage>& stage) { state().stage = stage; }

std::shared_ptr<IModal> ManagerWarnController::currentModal() {
    // Null with no current call, and also when the pop-up itself has already been destroyed.
    const auto& shown = state().current;
    return shown ? shown->popUp.lock() : nullptr;
}

const std::deque<ManagerWarnController::Call>& ManagerWarnController::waringQue() { return state().queue; }

void ManagerWarnController::createManager(std::string visual, ModalClass popUpClass, Callback opened, Callback closed,
                                          rt::Value data) {
    Call call{std::move(visual), std::move(popUpClass), std::move(opened), std::move(closed), std::move(data)};
    if (scene::IInteractionLock::inProgress() || state().current) {
        state().queue.push_back(std::move(call));
        return;
    }
    show(std::move(call));
}

void ManagerWarnController::checkWarning() {
    auto& s = state();
    if (s.current || s.queue.empty()) return;
    // Moved out and popped first, because createManager may push the call back onto this same
    // queue.
    Call call = std::move(s.queue.front());
    s.queue.pop_front();
    createManager(std::move(call.visual), std::move(call.popUpClass), std::move(call.opened), std::move(call.closed),
                  std::move(call.data));
}

// Drops everything without running any `closed` callback. The pop-up itself is not closed here;
// only its listeners are removed, so its later closing no longer reaches onClosed.
void ManagerWarnController::reset() {
    auto& s = state();
    if (auto shown = s.current) {
        s.current.reset();
        if (auto popUp = shown->popUp.lock()) {
            auto view = popUp->display();
            view->removeEventListener(shown->openedId);
            view->removeEventListener(shown->closedId);
        }
        lockCamera(false);
        takeAway(shown->figure);
    }
    // Emptied before the loop, so a completion callback that edits `leaving` cannot disturb the
    // list being walked.
    auto leaving = std::move(s.leaving);
    s.leaving.clear();
    for (auto& l : leaving) {
        if (auto line = l.line.lock()) line->kill();
        takeAway(l.figure);
    }
    s.queue.clear();
}

void ManagerWarnController::show(Call call) {
    auto stage = state().stage.lock();
    // Checked before the figure is made or the camera locked, so a failure here leaves nothing
    // half shown. A queued call meets this check only when its turn comes.
    if (!stage) throw std::logic_error("ManagerWarnController: no stage to open the manager's pop-ups on");

    auto shown = std::make_shared<Shown>();
    shown->figure = makeFigure(call.visual);
    lockCamera(true);
    if (auto column = scene::SceneController::currentView()) column->addLayer(shown->figure);

    auto popUp = ModalController::createModal(stage, call.popUpClass, AppParams::MODAL_WARNING, true,
                                              ModalController::KILL_GROUP, utils::GUID::create());
    shown->popUp = popUp;
    shown->opened = std::move(call.opened);
    shown->closed = std::move(call.closed);
    // A strong capture would let the pop-up's listeners keep the call alive after `current` lets
    // go of it.
    std::weak_ptr<Shown> weak = shown;
    auto view = popUp->display();
    shown->openedId = view->addEventListener(ModalEvent::OPENED, [weak](rt::Event& e) {
        if (auto s = weak.lock()) onOpened(s, e);
    });
    shown->closedId = view->addEventListener(ModalEvent::CLOSED, [weak](rt::Event& e) {
        if (auto s = weak.lock()) onClosed(s, e);
    });
    popUp->setData(std::move(call.data));
    state().current = shown;
}

std::shared_ptr<scene::BaseLayer> ManagerWarnController::makeFigure(const std::string& visual) {
    auto container = scene::ModelFactory::createContainer({}, scene::ModelFactory::createAsset({rt::Object{{"src", visual}}}));
    scene::LayerOptions options;
    options.animIn = "FlipUp";
    options.animOut = "FlipDown";
    options.x = "right-=160";
    options.y = "bottom+=100";
    options.pivotX = "center";
    options.pivotY = "bottom-=160";
    return scene::ModelFactory::createLayer(options, container);
}

void ManagerWarnController::onOpened(const std::shared_ptr<Shown>& shown, rt::Event& e) {
    lockCamera(true);
    if (shown->opened) shown->opened(e);
}

void ManagerWarnController::onClosed(const std::shared_ptr<Shown>& shown, rt::Event& e) {
    if (auto popUp = shown->popUp.lock()) {
        auto view = popUp->display();
        view->removeEventListener(shown->openedId);
        view->removeEventListener(shown->closedId);
    }
    auto& s = state();
    // The slot is freed and the camera unlocked before `closed` runs, so a createManager inside
    // that callback can show at once, ahead of calls already queued, and keep its own camera lock.
    if (s.current == shown) s.current.reset();
    lockCamera(false);
    dismiss(std::exchange(shown->figure, nullptr));
    if (shown->closed) shown->closed(e);

    // Without a running clock no heartbeat replays the queue.
    if (!s.current && !scene::IInteractionLock::inProgress() && GameClock::getInstance()->state() != GameClock::RUNNING)
        checkWarning();
}

void ManagerWarnController::dismiss(const std::shared_ptr<scene::BaseLayer>& figure) {
    if (!figure) return;
    auto view = figure->view();
    const auto& anim = view ? view->animation() : nullptr;
    auto out = anim && figure->parent() ? anim->transitonOut() : nullptr;
    // With no view, animation, column or unfinished transition there is nothing to wait for, so
    // the figure goes immediately.
    if (!out || out->progress() >= 1) {
        takeAway(figure);
        return;
    }
    std::weak_ptr<scene::BaseLayer> weakFigure = figure;
    auto line = rt::Timeline::create({.onComplete = [weakFigure] {
        auto f = weakFigure.lock();
        if (!f) return;
        auto& leaving = state().leaving;
        // `f` keeps the figure alive after its entry, perhaps the last other owner, is erased.
        leaving.erase(std::remove_if(leaving.begin(), leaving.end(), [&](const State::Leaving& l) { return l.figure == f; }),
                      leaving.end());
        takeAway(f);
    }});
    line->append(out);
    state().leaving.push_back({line, figure});
}

void ManagerWarnController::lockCamera(bool lock) {
    // The scene is looked up at each call, and without a scene or camera the call does nothing.
    auto current = scene::SceneController::currentScene();
    if (!current) return;
    if (const auto& camera = current->cameraController()) camera->setLock(lock);
}

}  // namespace korvelo::app
