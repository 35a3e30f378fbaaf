#pragma once
// The application window (or offscreen surface), the stage on it, and the
// SDL event pump that feeds the stage.
//
// create() installs three frame-loop hooks: Input (pump SDL events into the
// stage), EnterFrame (the stage's enterFrame broadcast) and Render (draw the
// stage), and the clip clock in the Animation phase (ClipClock). Offscreen applications need no display at all, so every frame can
// be saved as a PNG.
//
// SDL mouse events synthesised from touches are ignored: fingers arrive as
// touches with their own ids (1, 2, ...), the mouse as pointer 0.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/FrameLoop.hpp"
#include "runtime/display/Geometry.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"

union SDL_Event;
struct SDL_Window;

namespace rt {

class Application {
public:
    struct Options {
        std::string title = "Korvelo";
        int width = 960;
        int height = 540;
        /// Render into an offscreen surface; no window, no display needed.
        bool offscreen = false;
        bool resizable = true;
        std::uint32_t clearColor = 0xFF000000;
    };

    /// Starts SDL video and builds the window or surface. Throws
    /// std::runtime_error with SDL's message when that fails. Warns on the
    /// trace when a window was asked for but SDL found no display.
    static std::unique_ptr<Application> create(const Options& options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    [[nodiscard]] const std::shared_ptr<Stage>& stage() const { return stage_; }
    [[nodiscard]] IRenderer& renderer() { return *renderer_; }
    [[nodiscard]] bool offscreen() const { return window_ == nullptr; }

    /// Delivers pending SDL events (the Input phase does this each frame).
    void pumpEvents();
    /// Draws the stage now (the Render phase does this each frame).
    void renderFrame();
    /// Draws and saves the frame as PNG.
    bool saveFrame(const std::string& path);
    /// Makes the drawing output w×h pixels, the whole of it the viewport,
    /// and the stage that size (a "resize" when it changes). A window's
    /// output follows the window by itself; an offscreen surface is made
    /// anew at that size.
    void setOutputSize(int w, int h);
    /// Stops or restarts drawing (the game stops it while deactivated).
    void setRendering(bool on) { rendering_ = on; }
    [[nodiscard]] bool rendering() const { return rendering_; }
    void setClearColor(std::uint32_t argb) { clear_ = argb; }

    /// Raw SDL events, before the stage sees them; return true to swallow.
    using EventHook = std::function<bool(const SDL_Event&)>;
    std::uint64_t addEventHook(EventHook hook);
    void removeEventHook(std::uint64_t id);

    /// Opens a page in the system browser; false when that is not possible.
    static bool openURL(const std::string& url);
    /// Replaces what openURL does (tests record the pages instead of starting
    /// a browser); an empty function restores the system browser.
    static void setUrlOpener(std::function<bool(const std::string&)> opener);
    /// The screen's dots per inch: the value set with setDpi, else that of
    /// the display the application's window is on, else 96 (no window, or
    /// the display does not say).
    [[nodiscard]] static double dpi();
    /// Replaces the screen's value (tests, or a device that misreports it);
    /// 0 or less restores it.
    static void setDpi(double dotsPerInch);
    /// "os; video driver; renderer" description.
    [[nodiscard]] std::string deviceDescription() const;
    /// What runs, for the start of a run: "window 960x540 (video driver
    /// x11)" or "offscreen 960x540 (no window)".
    [[nodiscard]] std::string describe() const;
    /// The warning for a window that shows nowhere: SDL fell back to a video
    /// driver without a display ("offscreen", "dummy") that SDL_VIDEODRIVER
    /// (`requested`, may be null) did not ask for. Empty when all is well.
    static std::string noDisplayWarning(const char* driver, const char* requested);
    /// Soft keyboard / text input on or off; the rectangle of the keyboard
    /// (zero on desktops) comes with the stage's "softKeyboardActivate".
    void setTextInput(bool on);

    /// Maps an SDL key to the script-style key code (0 when unmapped);
    /// Escape and the hardware back key both give Keys::BACK.
    static int keyCodeFor(int sdlKey, int sdlScancode);
    /// Where a mouse position, in the window's own units, falls on the
    /// drawing output: a high-density screen gives the output more pixels
    /// than the window has units, so the position scales by their ratio.
    static Point windowToOutput(double x, double y, int windowWidth, int windowHeight, int outputWidth,
                                int outputHeight);

private:
    /// A mouse position of an SDL event on the stage.
    [[nodiscard]] Point mouseOnStage(int x, int y) const;
    Application() = default;
    void handle(const SDL_Event& e);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::shared_ptr<Stage> stage_;
    std::vector<std::pair<std::uint64_t, EventHook>> hooks_;
    std::uint64_t nextHook_ = 1;
    ScopedHook inputHook_, frameHook_, renderHook_;
    bool rendering_ = true;
    std::uint32_t clear_ = 0xFF000000;
    bool textInput_ = false;
};

}  // namespace rt
