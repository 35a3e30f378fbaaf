#pragma once
// The whole game in one process, offscreen: the document class started on
// an offscreen application with the real loader, renderer and game
// controller, the real content folder, and a player who acts only as a
// person at the screen does: pointer taps at what is shown and text typed
// into the focused field. Time moves on the manual clock in frames of at
// most 50 ms; while the remoting connection has a call out, the clock
// stands still and the network is waited for in real time, so that a run
// takes the same steps whatever the server's speed.

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/Korvelo.hpp"
#include "app/controllers/ModalController.hpp"
#include "app/GameShutdown.hpp"
#include "online/NetConnectionSingleton.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/io/Files.hpp"
#include "runtime/platform/Application.hpp"
#include "runtime/text/TextField.hpp"

namespace testing_support {

class GameSession {
public:
    static constexpr double FRAME_MS = 50;

    /// Starts the game on an offscreen application of w × h on the content
    /// folder it was built with; the frames that follow run start-up.
    GameSession(rt::ManualTime& time, int w = 960, int h = 540) : time_(time), root_(KORVELO_CONTENT_DIR) {
        rt::Application::Options o;
        o.offscreen = true;
        o.width = w;
        o.height = h;
        app_ = rt::Application::create(o);
        renderer_ = std::make_shared<korvelo::app::ApplicationRenderer>(*app_);
        korvelo::app::Korvelo::Services s;
        s.loader = std::make_shared<korvelo::app::ContentStartupLoader>();
        s.renderer = renderer_;
        s.root.gameController = korvelo::app::gameControllerMaker(app_->stage());
        shell_ = korvelo::app::Korvelo::create(app_->stage(), std::move(s));
    }
    ~GameSession() { end(); }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Ends the run as the program does at its end.
    void end() {
        if (!app_) return;
        korvelo::app::shutDownGame(shell_, app_->stage());
        renderer_.reset();
        app_.reset();
    }

    [[nodiscard]] rt::Application& app() { return *app_; }
    [[nodiscard]] const std::shared_ptr<rt::Stage>& stage() const { return app_->stage(); }
    [[nodiscard]] const std::shared_ptr<korvelo::app::Korvelo>& shell() const { return shell_; }

    // --- time ---------------------------------------------------------------------

    /// Whether a remoting call is out.
    [[nodiscard]] static bool networkBusy() {
        return korvelo::online::NetConnectionSingleton::getNetConnection()->pending() > 0;
    }
    /// One frame `ms` later; while a call is out, frames at the same time
    /// until it has answered (10 s of real time at most).
    void frame(double ms = FRAME_MS) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (networkBusy() && std::chrono::steady_clock::now() < deadline) {
            rt::FrameLoop::instance().step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        time_.advance(ms, ms);
        rt::FrameLoop::instance().step();
        elapsed_ += ms;
    }
    /// Frames for `ms` of game time.
    void run(double ms) {
        for (double left = ms; left > 1e-9; left -= FRAME_MS) frame(std::min(FRAME_MS, left));
    }
    /// Frames until `done` holds, for `ms` of game time at most; whether it
    /// holds.
    bool runUntil(const std::function<bool()>& done, double ms) {
        for (double left = ms; !done(); left -= FRAME_MS) {
            if (left <= 0) return false;
            frame();
        }
        return true;
    }
    /// The game time the session has run.
    [[nodiscard]] double elapsed() const { return elapsed_; }

    // --- the player's hands --------------------------------------------------------

    /// A tap at a stage point.
    void tapAt(rt::Point p) {
        const auto& s = stage();
        s->pointerMove(0, p.x, p.y);
        s->pointerDown(0, p.x, p.y);
        s->pointerUp(0, p.x, p.y);
    }
    /// A tap at the middle of what the object shows.
    void tap(const rt::DisplayObject& object) { tapAt(centreOf(object)); }
    /// A tap on the field (its focus), then the text as the keyboard gives it.
    void typeInto(const rt::TextField& field, const std::string& text) {
        tap(field);
        stage()->textInput(text);
    }
    [[nodiscard]] static rt::Point centreOf(const rt::DisplayObject& object) {
        const auto b = object.getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    // --- what the screen shows -----------------------------------------------------

    /// The open pop-ups of a class, in any group.
    template <class T>
    [[nodiscard]] static std::vector<std::shared_ptr<T>> popUps() {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& [group, list] : korvelo::app::ModalController::instances())
            for (const auto& p : list)
                if (auto t = std::dynamic_pointer_cast<T>(p)) out.push_back(t);
        return out;
    }
    /// The one open pop-up of a class, or null.
    template <class T>
    [[nodiscard]] static std::shared_ptr<T> popUp() {
        auto all = popUps<T>();
        return all.size() == 1 ? all.front() : nullptr;
    }

private:
    rt::ManualTime& time_;
    rt::io::ScopedContentRoot root_;
    std::unique_ptr<rt::Application> app_;
    std::shared_ptr<korvelo::app::ApplicationRenderer> renderer_;
    std::shared_ptr<korvelo::app::Korvelo> shell_;
    double elapsed_ = 0;
};

}  // namespace testing_support
