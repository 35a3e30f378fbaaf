/*
 * Ties an SDL window or offscreen surface to a stage and drives both from the frame loop. create()
 * builds window, renderer and stage in that order, then registers hooks that call back into the
 * object to pump events, run the stage's enterFrame and draw. handle() offers an event to the
 * registered event hooks first and then translates it into stage calls, with pointer positions
 * converted to stage coordinates. The density override, the window dpi() asks and the URL opener
 * are shared by the whole process, not held per application.
 */
#include "runtime/platform/Application.hpp"

#include "runtime/Trace.hpp"
#include "runtime/clips/MovieClip.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <stdexcept>

namespace rt {

namespace {
// The window whose display answers dpi(), and the value set over it.
SDL_Window* dpiWindow = nullptr;
double dpiSet = 0;
}  // namespace

std::unique_ptr<Application> Application::create(const Options& o) {
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO)) {
        // Offscreen rendering needs no video driver; events still need the
        // events subsystem.
        Uint32 flags = o.offscreen ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
        if (SDL_InitSubSystem(flags) != 0) throw std::runtime_error(std::string("SDL init: ") + SDL_GetError());
    }
    IMG_Init(IMG_INIT_PNG);
    // Owned from here on, so a throw below runs the destructor, which tests for a missing stage or
    // window.
    auto app = std::unique_ptr<Application>(new Application());
    app->clear_ = o.clearColor;
    if (o.offscreen) {
        app->renderer_ = SdlRenderer::offscreen(o.width, o.height);
    } else {
        // Keeps SDL from turning touches into mouse events and mouse events into touches, which
        // would report one press twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
        app->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                        o.height, flags);
        if (!app->window_) throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
        if (auto warning = noDisplayWarning(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"));
            !warning.empty())
            trace(warning);
        app->renderer_ = SdlRenderer::forWindow(app->window_);
        dpiWindow = app->window_;
    }
    if (!app->renderer_) throw std::runtime_error(std::string("SDL renderer: ") + SDL_GetError());
    // Sized from the renderer, not the options, since a high-density window can have more pixels
    // than o.width by o.height.
    app->stage_ = Stage::create(app->renderer_->width(), app->renderer_->height());
    // The hooks hold this raw pointer; that works because the object stays in place inside its
    // unique_ptr and the destructor removes the hooks first.
    Application* self = app.get();
    app->inputHook_ = ScopedHook(FramePhase::Input, [self](double, double) { self->pumpEvents(); });
    app->frameHook_ = ScopedHook(FramePhase::EnterFrame, [self](double, double) { self->stage_->enterFrame(); });
    app->renderHook_ = ScopedHook(FramePhase::Render, [self](double, double) {
        // rendering_ is tested here and not in renderFrame(), so saveFrame() still draws while
        // rendering is off.
        if (self->rendering_) self->renderFrame();
    });
    // Editor-drawn clips play in the Animation phase.
    ClipClock::install();
    return app;
}

Application::~Application() {
    // The order matters: hooks go first because they use the stage and renderer, then the stage,
    // then the renderer, and last the window the renderer draws to.
    inputHook_.reset();
    frameHook_.reset();
    renderHook_.reset();
    if (stage_) stage_->dispose();
    stage_.reset();
    renderer_.reset();
    if (window_) {
        // A later application may have put its own window here, which must stay.
        if (dpiWindow == window_) dpiWindow = nullptr;
        SDL_DestroyWindow(window_);
    }
}

std::uint64_t Application::addEventHook(EventHook hook) {
    // Ids start at 1 and are not reused, so a stale id passed to removeEventHook() removes
    // nothing.
    hooks_.emplace_back(nextHook_, std::move(hook));
    return nextHook_++;
}

void Application::removeEventHook(std::uint64_t id) {
    std::erase_if(hooks_, [id](const auto& h) { return h.first == id; });
}

void Application::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // The hand cursor over objects that ask for it.
    if (window_) {
        // Both cursors are made once and kept for the process; handShown limits SDL_SetCursor to
        // real changes.
        static SDL_Cursor* hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        static bool handShown = false;
        bool want = stage_->wantsHandCursor();
        if (want != handShown && hand && arrow) {
            SDL_SetCursor(want ? hand : arrow);
            handShown = want;
        }
    }
}

int Application::keyCodeFor(int key, int scancode) {
    if (scancode == SDL_SCANCODE_AC_BACK) return Keys::BACK;
    // SDL letter symbols are lower-case ASCII while the codes are upper-case: 'c' is 99 - 97 + 65
    // = 67.
    if (key >= SDLK_a && key <= SDLK_z) return key - SDLK_a + 65;
    if (key >= SDLK_0 && key <= SDLK_9) return key - SDLK_0 + 48;
    switch (key) {
        case SDLK_LEFT: return Keys::LEFT;
        case SDLK_RIGHT: return Keys::RIGHT;
        case SDLK_UP: return Keys::UP;
        case SDLK_DOWN: return Keys::DOWN;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Keys::ENTER;
        case SDLK_BACKSPACE: return Keys::BACKSPACE;
        case SDLK_TAB: return Keys::TAB;
        // A desktop has no back key: Escape is it.
        case SDLK_ESCAPE: return Keys::BACK;
        case SDLK_SPACE: return Keys::SPACE;
        case SDLK_DELETE: return Keys::DELETE_KEY;
        case SDLK_HOME: return Keys::HOME;
        case SDLK_END: return Keys::END;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return Keys::SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return Keys::CONTROL;
        case SDLK_AC_BACK: return Keys::BACK;
        default: return 0;
    }
}

Point Application::windowToOutput(double x, double y, int windowWidth, int windowHeight, int outputWidth,
                                  int outputHeight) {
    // A zero size on either side gives a factor of 1 and avoids a division by zero. With a window
    // 960 units wide and 1920 output pixels, x = 100 becomes 200.
    const double sx = windowWidth > 0 && outputWidth > 0 ? double(outputWidth) / windowWidth : 1;
    const double sy = windowHeight > 0 && outputHeight > 0 ? double(outputHeight) / windowHeight : 1;
    return {x * sx, y * sy};
}

Point Application::mouseOnStage(int x, int y) const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return windowToOutput(x, y, w, h, renderer_->width(), renderer_->height());
}

void Application::handle(const SDL_Event& e) {
    // Runs over a copy, because a hook may add or remove hooks while it runs; such a change takes
    // effect from the next event. The first hook to return true ends the handling.
    for (auto& [id, hook] : std::vector(hooks_))
        if (hook(e)) return;
    Stage& s = *stage_;
    switch (e.type) {
        case SDL_QUIT: FrameLoop::instance().quit(); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                const Point p = mouseOnStage(e.button.x, e.button.y);
                s.pointerDown(0, p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                const Point p = mouseOnStage(e.button.x, e.button.y);
                s.pointerUp(0, p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                const Point p = mouseOnStage(e.motion.x, e.motion.y);
                s.pointerMove(0, p.x, p.y);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                // A flipped wheel reports the opposite sign, so y = -2 becomes 2. Purely
                // horizontal scrolling gives 0 and is dropped.
                int d = e.wheel.y * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
                if (d) s.wheel(d);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions run from 0 to 1 across the window, so 0.5 on a stage 960 wide is
            // 480.
            double x = e.tfinger.x * s.stageWidth(), y = e.tfinger.y * s.stageHeight();
            // The remainder fits an int, and adding 1 keeps finger 0 apart from the mouse, which
            // is pointer 0.
            int id = static_cast<int>(e.tfinger.fingerId % 1000000) + 1;
            if (e.type == SDL_FINGERDOWN) s.pointerDown(id, x, y, true);
            else if (e.type == SDL_FINGERUP) s.pointerUp(id, x, y, true);
            else s.pointerMove(id, x, y, true);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int code = keyCodeFor(e.key.keysym.sym, e.key.keysym.scancode);
            if (!code) break;
            // Only symbols 32 to 127 double as a character, and without Shift applied: Shift+A
            // still gives 97. Both Enter keys fall outside that range and get 13 below.
            std::uint32_t ch = (e.key.keysym.sym < 128 && e.key.keysym.sym >= 32) ? e.key.keysym.sym : 0;
            if (code == Keys::ENTER) ch = 13;
            if (e.type == SDL_KEYDOWN) s.keyDown(code, ch);
            else s.keyUp(code, ch);
            break;
        }
        case SDL_TEXTINPUT: s.textInput(e.text.text); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // Takes the renderer's pixel size; the event's own numbers are in window units.
                case SDL_WINDOWEVENT_SIZE_CHANGED: s.setSize(renderer_->width(), renderer_->height()); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: s.activate(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: s.deactivate(); break;
                case SDL_WINDOWEVENT_LEAVE: s.pointerCancel(0); break;
                default: break;
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND: s.activate(); break;
        case SDL_APP_WILLENTERBACKGROUND: s.deactivate(); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            renderer_->restoreTextures();
            s.dispatch("contextRestored");
            break;
        default: break;
    }
}

void Application::setOutputSize(int w, int h) {
    if (!window_) renderer_->resizeOffscreen(w, h);
    if (stage_->stageWidth() != w || stage_->stageHeight() != h) stage_->setSize(w, h);
}

void Application::renderFrame() { stage_->render(*renderer_, clear_); }

bool Application::saveFrame(const std::string& path) {
    // Draws first so the pixels read back show the current stage; a failed read gives false.
    renderFrame();
    auto pm = renderer_->readPixels();
    return pm && pm->savePng(path);
}

namespace {
std::function<bool(const std::string&)>& urlOpener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}
}  // namespace

bool Application::openURL(const std::string& url) {
    if (const auto& opener = urlOpener()) return opener(url);
    return SDL_OpenURL(url.c_str()) == 0;
}

void Application::setUrlOpener(std::function<bool(const std::string&)> opener) { urlOpener() = std::move(opener); }

double Application::dpi() {
    if (dpiSet > 0) return dpiSet;
    float d = 0;
    // The first output is the diagonal density. A failed query or a value of 0 falls through to
    // 96.
    if (dpiWindow && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(dpiWindow), &d, nullptr, nullptr) == 0 && d > 0)
        return d;
    return 96;
}

void Application::setDpi(double dotsPerInch) { dpiSet = dotsPerInch > 0 ? dotsPerInch : 0; }

std::string Application::deviceDescription() const {
    const char* drv = SDL_GetCurrentVideoDriver();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_->sdl(), &info);
    return std::string(SDL_GetPlatform()) + "; " + (drv ? drv : "offscreen") + "; " + (info.name ? info.name : "?");
}

std::string Application::describe() const {
    std::string size = std::to_string(renderer_->width()) + "x" + std::to_string(renderer_->height());
    if (!window_) return "offscreen " + size + " (no window)";
    const char* drv = SDL_GetCurrentVideoDriver();
    return "window " + size + " (video driver " + (drv ? drv : "?") + ")";
}

std::string Application::noDisplayWarning(const char* driver, const char* requested) {
    const std::string drv = driver ? driver : "";
    if (drv != "offscreen" && drv != "dummy") return {};
    // SDL_VIDEODRIVER may name several drivers, separated by commas.
    std::string asked = requested ? requested : "";
    // A driver that was asked for needs no warning. For "x11,dummy" with dummy running, from goes
    // 0, then 4, where the entry matches. Without a match the last entry sets from to length + 1,
    // which ends the loop.
    for (std::size_t from = 0; from <= asked.size();) {
        std::size_t comma = std::min(asked.find(',', from), asked.size());
        if (SDL_strcasecmp(asked.substr(from, comma - from).c_str(), driver) == 0) return {};
        from = comma + 1;
    }
    return "warning: no display found, so SDL chose its '" + drv +
           "' video driver and the window shows nowhere. Run from a desktop session (DISPLAY or "
           "WAYLAND_DISPLAY set), or render frames offscreen.";
}

void Application::setTextInput(bool on) {
    // Repeated calls raise no second event. The flag is set before dispatching, so a listener that
    // calls back in sees the new state.
    if (on == textInput_) return;
    textInput_ = on;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
    Event e(on ? "softKeyboardActivate" : "softKeyboardDeactivate");
    e.data = Value::object({{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}});
    stage_->dispatchEvent(e);
}

}  // namespace rt
