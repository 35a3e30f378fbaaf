/*
 * Builds the root of the display tree and turns raw pointer, wheel, key and text input into events
 * on display objects. A pointer call first finds its target with hitTestStage, then updates hover
 * where it applies, and sends mouse events before the touch event. `presses_` links the calls for
 * one pointer id: pointerDown records the target and start point, pointerMove reads them, and
 * pointerUp or pointerCancel removes them. Presses, hover and focus are weak references, so the
 * stage keeps no removed object alive and falls back to itself when a press target or focus is
 * gone.
 */
#include "runtime/display/Stage.hpp"

#include <algorithm>

namespace rt {

std::shared_ptr<Stage> Stage::create(int width, int height) {
    auto s = std::shared_ptr<Stage>(new Stage());
    s->w_ = width;
    s->h_ = height;
    s->name = "stage";
    s->scene_ = std::make_shared<DisplayObjectContainer>();
    s->scene_->name = "scene";
    s->overlay_ = std::make_shared<DisplayObjectContainer>();
    s->overlay_->name = "overlay";
    // Child order matters: the scene is added first, so it is drawn beneath the overlay and
    // hit-tested after it.
    s->addChild(s->scene_);
    s->addChild(s->overlay_);
    return s;
}

void Stage::setSize(int width, int height) {
    // An unchanged size sends nothing. Otherwise both fields are set before the event, so
    // listeners read the new size.
    if (width == w_ && height == h_) return;
    w_ = width;
    h_ = height;
    dispatch("resize");
}

std::shared_ptr<DisplayObject> Stage::hitTest(Point local) {
    auto hit = DisplayObjectContainer::hitTest(local);
    return hit ? hit : self();
}

// Never returns null, which lets pointerMove and wheel use the result unchecked. It calls the
// container's test directly, and a hit on a non-interactive object also becomes the stage.
std::shared_ptr<DisplayObject> Stage::hitTestStage(double x, double y) {
    // Children are scene then overlay, so the container's top-down walk
    // tests the overlay first.
    auto hit = DisplayObjectContainer::hitTest({x, y});
    if (!hit || !hit->interactive()) return self();
    return hit;
}

void Stage::dispatchMouse(const std::shared_ptr<DisplayObject>& target, const char* type, double x, double y, int id,
                          bool isTouch, bool bubbles, const std::shared_ptr<DisplayObject>& related) {
    if (!target) return;
    MouseEvent e(type, bubbles, x, y);
    e.pointerId = id;
    e.isTouch = isTouch;
    // Read from `presses_` at the time of sending, so the callers' order decides it: pointerDown
    // records the press before "mouseDown" (true), and pointerUp erases it before "mouseUp" and
    // "click" (false).
    e.buttonDown = presses_.count(id) > 0;
    e.relatedObject = related;
    target->dispatchEvent(e);
}

void Stage::dispatchTouch(TouchPhase phase, int id, double x, double y, double startX, double startY,
                          const std::shared_ptr<DisplayObject>& origin) {
    TouchEvent t(phase, id, x, y);
    t.startX = startX;
    t.startY = startY;
    t.origin = origin;
    (origin ? origin : self())->dispatchEvent(t);
}

namespace {
// The chain from an object up to (not including) the stage, nearest first.
std::vector<std::shared_ptr<DisplayObject>> chainOf(const std::shared_ptr<DisplayObject>& o, const Stage* stage) {
    // The chain holds strong references, so its objects survive handlers that remove them from the
    // tree. For the stage itself it is empty.
    std::vector<std::shared_ptr<DisplayObject>> out;
    for (std::shared_ptr<DisplayObject> p = o; p && p.get() != stage; p = p->parent()) out.push_back(p);
    return out;
}
}  // namespace

// Moving from button A to button B in the same panel sends A "mouseOut" and "rollOut", then B
// "rollOver" and "mouseOver"; the panel is in both chains and hears no roll event. A null target
// just leaves the old object.
void Stage::updateHover(const std::shared_ptr<DisplayObject>& target, double x, double y, bool isTouch, int id) {
    auto old = hover_.lock();
    if (old == target) return;
    // Stored before any event goes out, so a handler that asks about hover sees the new target.
    // Both chains are also taken first, so handlers that move objects do not change who is told.
    hover_ = target;
    auto oldChain = old ? chainOf(old, this) : std::vector<std::shared_ptr<DisplayObject>>{};
    auto newChain = target ? chainOf(target, this) : std::vector<std::shared_ptr<DisplayObject>>{};
    auto inChain = [](const std::vector<std::shared_ptr<DisplayObject>>& c, const DisplayObject* o) {
        return std::any_of(c.begin(), c.end(), [&](const auto& e) { return e.get() == o; });
    };
    if (old && old.get() != this) {
        dispatchMouse(old, MouseEvent::MOUSE_OUT, x, y, id, isTouch, true, target);
        // rollOut: from the innermost object left up to the common ancestor.
        for (const auto& o : oldChain) {
            if (inChain(newChain, o.get())) break;
            dispatchMouse(o, MouseEvent::ROLL_OUT, x, y, id, isTouch, false, target);
        }
    }
    if (target && target.get() != this) {
        // rollOver: from the outermost object entered down to the target.
        std::vector<std::shared_ptr<DisplayObject>> entered;
        for (const auto& o : newChain) {
            if (inChain(oldChain, o.get())) break;
            entered.push_back(o);
        }
        // The list was gathered from the inside out, so it is walked backwards to reach the
        // outermost object first.
        for (auto it = entered.rbegin(); it != entered.rend(); ++it)
            dispatchMouse(*it, MouseEvent::ROLL_OVER, x, y, id, isTouch, false, old);
        dispatchMouse(target, MouseEvent::MOUSE_OVER, x, y, id, isTouch, true, old);
    }
}

void Stage::pointerDown(int id, double x, double y, bool isTouch) {
    pointer_ = {x, y};
    auto target = hitTestStage(x, y);
    // Hover comes first because a finger may land without an earlier move; the target is entered
    // before it hears "mouseDown".
    updateHover(target, x, y, isTouch, id);
    presses_[id] = Press{target, x, y};
    dispatchMouse(target, MouseEvent::MOUSE_DOWN, x, y, id, isTouch);
    dispatchTouch(TouchPhase::Began, id, x, y, x, y, target);
}

void Stage::pointerMove(int id, double x, double y, bool isTouch) {
    pointer_ = {x, y};
    auto target = hitTestStage(x, y);
    // Only the mouse (or the first finger) drives hover.
    if (id == 0 || presses_.count(id)) updateHover(target, x, y, isTouch, id);
    dispatchMouse(target, MouseEvent::MOUSE_MOVE, x, y, id, isTouch);
    // Looked up after the mouse event, since its handlers may change `presses_`. While pressed,
    // the touch goes to the object it began on, even if the pointer has left it.
    auto it = presses_.find(id);
    if (it != presses_.end()) {
        dispatchTouch(TouchPhase::Moved, id, x, y, it->second.startX, it->second.startY, it->second.target.lock());
    } else {
        TouchEvent t(TouchPhase::Hover, id, x, y);
        t.origin = target;
        target->dispatchEvent(t);
    }
}

void Stage::pointerUp(int id, double x, double y, bool isTouch) {
    pointer_ = {x, y};
    auto target = hitTestStage(x, y);
    auto it = presses_.find(id);
    std::shared_ptr<DisplayObject> origin;
    double sx = x, sy = y;
    // The press is copied out and erased before any event. With no press recorded, the start is
    // the release point and the touch event goes to the stage.
    if (it != presses_.end()) {
        origin = it->second.target.lock();
        sx = it->second.startX;
        sy = it->second.startY;
        presses_.erase(it);
    }
    dispatchMouse(target, MouseEvent::MOUSE_UP, x, y, id, isTouch);
    // A click needs the pressed object to be still alive and under the pointer again. Pressing and
    // releasing over nothing therefore clicks the stage.
    if (origin && origin == target) dispatchMouse(target, MouseEvent::CLICK, x, y, id, isTouch);
    dispatchTouch(TouchPhase::Ended, id, x, y, sx, sy, origin);
    // A finger lifted leaves no hover behind.
    if (isTouch) updateHover(nullptr, x, y, isTouch, id);
}

// Ends the touch at the last known position, with no "mouseUp" or "click". An id without a press
// is ignored.
void Stage::pointerCancel(int id) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    auto origin = it->second.target.lock();
    double sx = it->second.startX, sy = it->second.startY;
    presses_.erase(it);
    dispatchTouch(TouchPhase::Ended, id, pointer_.x, pointer_.y, sx, sy, origin);
}

void Stage::wheel(int delta) {
    auto target = hitTestStage(pointer_.x, pointer_.y);
    MouseEvent e(MouseEvent::MOUSE_WHEEL, true, pointer_.x, pointer_.y);
    e.delta = delta;
    target->dispatchEvent(e);
}

void Stage::keyDown(int keyCode, std::uint32_t charCode) {
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, keyCode, charCode);
    // Focus counts only while the object is still on this stage; otherwise the key goes to the
    // stage. The same rule holds for keyUp and textInput.
    auto f = focus();
    (f && f->stage() == this ? f : self())->dispatchEvent(e);
}

void Stage::keyUp(int keyCode, std::uint32_t charCode) {
    KeyboardEvent e(KeyboardEvent::KEY_UP, keyCode, charCode);
    auto f = focus();
    (f && f->stage() == this ? f : self())->dispatchEvent(e);
}

void Stage::textInput(const std::string& utf8) {
    TextInputEvent e(utf8);
    auto f = focus();
    (f && f->stage() == this ? f : self())->dispatchEvent(e);
}

void Stage::activate() { dispatch("activate"); }
void Stage::deactivate() { dispatch("deactivate"); }

bool Stage::wantsHandCursor() const {
    // Any ancestor can ask for the cursor, so a child inside a button shows it too.
    for (auto o = hover_.lock(); o; o = o->parent())
        if (o->handCursor) return true;
    return false;
}

void Stage::enterFrame() { broadcastEnterFrame(); }

void Stage::render(IRenderer& renderer, std::uint32_t clearArgb) {
    renderer.beginFrame(clearArgb);
    RenderContext ctx{renderer, Matrix{}};
    renderTree(ctx);
    renderer.endFrame();
}

void Stage::dispose() {
    // With the presses gone, a release that arrives later cannot produce a click on an object of
    // the old tree.
    presses_.clear();
    DisplayObjectContainer::dispose();
}

}  // namespace rt
