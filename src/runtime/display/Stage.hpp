#pragma once
// The stage: the window in pixels, root of both display trees.
//
//   stage
//   ├── scene()    the scene tree (drawn first)
//   └── overlay()  the native overlay tree (HUD, pop-ups), drawn above and
//                  hit-tested first
//
// Pointer input (from SDL, or from tests) arrives through pointerDown /
// pointerMove / pointerUp / wheel and is turned into events on the object
// under the pointer:
//   MouseEvent  "mouseDown", "mouseUp", "click" (down and up on the same
//               object), "mouseMove", "mouseOver"/"mouseOut" (bubble),
//               "rollOver"/"rollOut" (no bubbling, sent to each ancestor that
//               the pointer enters or leaves), "mouseWheel" (signed delta);
//               the stage itself also hears every move and up (bubbling ends
//               there), also when the pointer is over nothing.
//   TouchEvent  "touch" with a phase (began, moved, ended, hover) on the
//               object the touch began on (hover: under the pointer).
// Keys arrive as KeyboardEvent "keyDown"/"keyUp" on the focused object (or
// the stage) with script-style key codes; "textInput" carries typed text.
// The stage also sends "resize", "activate", "deactivate".

#include <map>
#include <memory>
#include <string>

#include "runtime/display/DisplayObject.hpp"

namespace rt {

class MouseEvent : public Event {
public:
    static constexpr const char* CLICK = "click";
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* ROLL_OVER = "rollOver";
    static constexpr const char* ROLL_OUT = "rollOut";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";

    MouseEvent(std::string type, bool bubbles, double atX, double atY)
        : Event(std::move(type), bubbles), stageX(atX), stageY(atY) {}
    std::shared_ptr<Event> clone() const override { return std::make_shared<MouseEvent>(*this); }

    double stageX, stageY;
    /// Wheel steps, positive away from the user.
    int delta = 0;
    /// Pointer id: 0 for the mouse, finger ids from 1.
    int pointerId = 0;
    bool isTouch = false;
    bool buttonDown = false;
    bool shiftKey = false, ctrlKey = false, altKey = false;
    /// The object under the pointer that the event relates to (the object
    /// left for "mouseOver", entered for "mouseOut"), if any.
    std::weak_ptr<DisplayObject> relatedObject;

    /// The pointer in the local space of `space`.
    [[nodiscard]] Point localIn(const DisplayObject& space) const { return space.globalToLocal({stageX, stageY}); }
};

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Hover };

class TouchEvent : public Event {
public:
    static constexpr const char* TOUCH = "touch";
    TouchEvent(TouchPhase touchPhase, int touchId, double atX, double atY)
        : Event(TOUCH, true), phase(touchPhase), id(touchId), globalX(atX), globalY(atY) {}
    std::shared_ptr<Event> clone() const override { return std::make_shared<TouchEvent>(*this); }

    TouchPhase phase;
    int id;
    double globalX, globalY;
    /// Where the touch began (stage pixels).
    double startX = 0, startY = 0;
    /// The object the touch began on.
    std::weak_ptr<DisplayObject> origin;
    [[nodiscard]] Point localIn(const DisplayObject& space) const { return space.globalToLocal({globalX, globalY}); }
};

/// Script-style key codes.
namespace Keys {
constexpr int BACKSPACE = 8, TAB = 9, ENTER = 13, SHIFT = 16, CONTROL = 17, ESCAPE = 27, SPACE = 32;
constexpr int END = 35, HOME = 36, LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40, DELETE_KEY = 46;
constexpr int A = 65, D = 68, S = 83, W = 87;
/// The hardware back key.
constexpr int BACK = 16777238;
}  // namespace Keys

class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";
    KeyboardEvent(std::string type, int key, std::uint32_t ch)
        : Event(std::move(type), true, true), keyCode(key), charCode(ch) {}
    std::shared_ptr<Event> clone() const override { return std::make_shared<KeyboardEvent>(*this); }
    int keyCode;
    std::uint32_t charCode;
    bool shiftKey = false, ctrlKey = false, altKey = false;
};

/// "textInput": typed text (UTF-8) for the focused object.
class TextInputEvent : public Event {
public:
    static constexpr const char* TEXT_INPUT = "textInput";
    explicit TextInputEvent(std::string typed) : Event(TEXT_INPUT, true, true), text(std::move(typed)) {}
    std::shared_ptr<Event> clone() const override { return std::make_shared<TextInputEvent>(*this); }
    std::string text;
};

class Stage final : public DisplayObjectContainer {
public:
    static std::shared_ptr<Stage> create(int width, int height);

    [[nodiscard]] int stageWidth() const { return w_; }
    [[nodiscard]] int stageHeight() const { return h_; }
    /// Changes the size and sends "resize".
    void setSize(int width, int height);

    [[nodiscard]] const std::shared_ptr<DisplayObjectContainer>& scene() const { return scene_; }
    [[nodiscard]] const std::shared_ptr<DisplayObjectContainer>& overlay() const { return overlay_; }

    // --- input ---------------------------------------------------------------
    void pointerDown(int id, double x, double y, bool isTouch = false);
    void pointerMove(int id, double x, double y, bool isTouch = false);
    void pointerUp(int id, double x, double y, bool isTouch = false);
    /// A pointer that went away without a release (touch cancelled, window left).
    void pointerCancel(int id);
    void wheel(int delta);
    void keyDown(int keyCode, std::uint32_t charCode = 0);
    void keyUp(int keyCode, std::uint32_t charCode = 0);
    void textInput(const std::string& utf8);
    void activate();
    void deactivate();

    /// The object under a stage point: overlay first, then the scene; the
    /// stage itself when nothing is there.
    std::shared_ptr<DisplayObject> hitTestStage(double x, double y);
    /// The last known position of the mouse (or last touch).
    [[nodiscard]] Point pointerPosition() const { return pointer_; }
    /// Whether a hand cursor is wanted under the pointer.
    [[nodiscard]] bool wantsHandCursor() const;

    /// Keyboard focus (receives key and text events); null for the stage.
    void setFocus(const std::shared_ptr<DisplayObject>& obj) { focus_ = obj; }
    [[nodiscard]] std::shared_ptr<DisplayObject> focus() const { return focus_.lock(); }

    // --- frame ---------------------------------------------------------------
    /// Sends "enterFrame" to every listening display object.
    void enterFrame();
    /// Draws both trees.
    void render(IRenderer& renderer, std::uint32_t clearArgb = 0xFF000000);

    void dispose() override;
    std::shared_ptr<DisplayObject> hitTest(Point local) override;

protected:
    [[nodiscard]] bool isStage() const override { return true; }

private:
    Stage() = default;
    struct Press {
        std::weak_ptr<DisplayObject> target;
        double startX = 0, startY = 0;
    };
    void updateHover(const std::shared_ptr<DisplayObject>& target, double x, double y, bool isTouch, int id);
    void dispatchMouse(const std::shared_ptr<DisplayObject>& target, const char* type, double x, double y, int id,
                       bool isTouch, bool bubbles = true, const std::shared_ptr<DisplayObject>& related = nullptr);
    /// A touch phase sent to where the touch began (the stage when that is gone).
    void dispatchTouch(TouchPhase phase, int id, double x, double y, double startX, double startY,
                       const std::shared_ptr<DisplayObject>& origin);

    int w_ = 0, h_ = 0;
    std::shared_ptr<DisplayObjectContainer> scene_, overlay_;
    std::map<int, Press> presses_;
    std::weak_ptr<DisplayObject> hover_;
    std::weak_ptr<DisplayObject> focus_;
    Point pointer_;
};

/// Sends "enterFrame" to all listening display objects (the stage calls it).
void broadcastEnterFrame();

}  // namespace rt
