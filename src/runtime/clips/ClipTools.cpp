/*
 * Moves objects with the pointer, draws a single object into a pixel picture and changes child
 * order. The drag lives in one static state: start() fills it and registers a listener on the
 * stage, pointer moves then run follow(), and stop() removes the listener and clears the state.
 * The other functions keep no state and work directly on the display tree.
 */
#include "runtime/clips/ClipTools.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"

namespace rt {

namespace {

struct DragState {
    std::weak_ptr<DisplayObject> object;
    std::weak_ptr<DisplayObject> stage;
    ListenerId move = 0;
    Point offset;
    std::optional<Rectangle> bounds;
};

DragState& drag() {
    static DragState d;
    return d;
}

// The pointer is converted into parent space because positions and bounds are given there. With a
// grab offset of 10 and the pointer at 50, x becomes 40 before clamping.
void follow(Point stagePointer) {
    auto obj = drag().object.lock();
    if (!obj) return;
    auto parent = obj->parent();
    Point p = parent ? parent->globalToLocal(stagePointer) : stagePointer;
    double nx = p.x - drag().offset.x, ny = p.y - drag().offset.y;
    if (const auto& b = drag().bounds) {
        nx = std::clamp(nx, b->x, b->right());
        ny = std::clamp(ny, b->y, b->bottom());
    }
    obj->setPosition(nx, ny);
}

}  // namespace

void Drag::start(const std::shared_ptr<DisplayObject>& object, bool lockCenter, std::optional<Rectangle> bounds) {
    // Comes before the checks, so a null or off-stage object also ends the running drag.
    stop();
    if (!object) return;
    Stage* st = object->stage();
    if (!st) return;
    auto stageObj = st->self();
    Point pointer = st->pointerPosition();
    auto parent = object->parent();
    Point p = parent ? parent->globalToLocal(pointer) : pointer;
    drag().object = object;
    drag().stage = stageObj;
    drag().bounds = bounds;
    drag().offset = lockCenter ? Point{0, 0} : Point{p.x - object->x(), p.y - object->y()};
    drag().move = stageObj->addEventListener(MouseEvent::MOUSE_MOVE, [](Event& e) {
        if (auto* m = dynamic_cast<MouseEvent*>(&e)) follow({m->stageX, m->stageY});
    });
    if (lockCenter) follow(pointer);
}

void Drag::stop() {
    if (auto st = drag().stage.lock()) st->removeEventListener(drag().move);
    drag() = DragState{};
}

std::shared_ptr<DisplayObject> Drag::target() { return drag().object.lock(); }

PixelMap snapshot(DisplayObject& object, double scale) {
    Rectangle b = object.getBounds(&object);
    int w = static_cast<int>(std::ceil(b.width * scale)), h = static_cast<int>(std::ceil(b.height * scale));
    if (w <= 0 || h <= 0) return {};
    auto renderer = SdlRenderer::offscreen(w, h);
    if (!renderer) return {};
    renderer->beginFrame(0x00000000);
    Matrix toPicture{scale, 0, 0, scale, -b.x * scale, -b.y * scale};
    // Rendering applies the object's own matrix, so its inverse goes first to cancel it; what
    // remains is the scale and the shift of the bounds' corner to 0,0.
    RenderContext ctx{*renderer, object.transformationMatrix().inverted().concat(toPicture)};
    double alpha = object.alpha();
    bool visible = object.visible();
    object.setAlpha(1);
    object.setVisible(true);
    object.renderTree(ctx);
    object.setAlpha(alpha);
    object.setVisible(visible);
    renderer->endFrame();
    auto px = renderer->readPixels();
    return px ? std::move(*px) : PixelMap{};
}

void bringToFront(const std::shared_ptr<DisplayObject>& child) {
    if (!child) return;
    if (auto p = child->parent()) p->setChildIndex(child, p->numChildren() - 1);
}

void insertBelow(const std::shared_ptr<DisplayObject>& child, const std::shared_ptr<DisplayObject>& sibling) {
    if (!child || !sibling || child == sibling) return;
    auto p = sibling->parent();
    if (!p) return;
    if (child->parent() == p) {
        int from = p->getChildIndex(child.get()), to = p->getChildIndex(sibling.get());
        // Taking the child out moves later siblings down by one: going from index 0 to below a
        // sibling at 2 must target 1, while going from 3 targets 2.
        p->setChildIndex(child, from < to ? to - 1 : to);
    } else {
        p->addChildAt(child, p->getChildIndex(sibling.get()));
    }
}

}  // namespace rt
