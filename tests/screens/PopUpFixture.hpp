#pragma once
// Pop-ups of the screens on the game's own clip pack and content tables,
// opened through the real modal manager on a stage, on the manual clock:
// time moves only through `run`, in display frames of 1/60 s that run the
// timers, tweens, clip timelines and enter-frame listeners as the game's
// loop does. Taps go through the stage's pointer events.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/controllers/ModalController.hpp"
#include "app/utils/GameParams.hpp"
#include "app/utils/ModalEvent.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "media/SoundFixture.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/tween/Tween.hpp"
#include "screens/views/gui/modals/BaseModal.hpp"

namespace screenstest {

inline std::shared_ptr<const rt::ClipLibrary> pack() {
    static std::shared_ptr<const rt::ClipLibrary> lib =
        rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");
    return lib;
}

/// The content tables (Language for the game parameters, …), once per run.
inline void loadTables() {
    static const bool loaded = [] {
        korvelo::db::loadContent(KORVELO_CONTENT_DIR);
        return true;
    }();
    (void)loaded;
}

/// The events a pop-up raised, in order, as "type" or "triggered:action",
/// with the milliseconds of the clock at which each came.
struct EventLog {
    std::vector<std::string> seen;
    std::vector<double> at;
    EventLog(rt::EventDispatcher& popUp, std::vector<std::string> types = {
                                             korvelo::app::ModalEvent::OPENED, korvelo::app::ModalEvent::CLOSED,
                                             korvelo::app::ModalEvent::TRIGGERED}) {
        for (const auto& type : types)
            popUp.addEventListener(type, [this](rt::Event& e) {
                auto* m = dynamic_cast<korvelo::app::ModalEvent*>(&e);
                seen.push_back(m && !m->action.empty() ? e.type() + ":" + m->action : e.type());
                at.push_back(rt::now());
            });
    }
    [[nodiscard]] int count(const std::string& entry) const {
        return static_cast<int>(std::count(seen.begin(), seen.end(), entry));
    }
};

class PopUps : public korvelo::testing::SoundFixture {
protected:
    static constexpr double FRAME_MS = 1000.0 / 60;

    PopUps() {
        loadTables();
        korvelo::app::GameParams::reset();
        rt::FrameLoop::instance().reset();
        rt::ClipClock::install();
        enterFrame_ = rt::ScopedHook(rt::FramePhase::EnterFrame, [this](double, double) { stage->enterFrame(); });
    }
    ~PopUps() override {
        korvelo::app::ModalController::killAll();
        korvelo::app::ModalController::killAll();  // the second pass forgets the emptied groups
        rt::Tween::resumeAll();
        rt::Tween::killAll();
        rt::clearAllTimers();
        korvelo::app::GameParams::reset();
        enterFrame_.reset();
        rt::FrameLoop::instance().reset();
    }

    /// Moves the clock on by `ms` in display frames.
    void run(double ms) {
        double left = ms;
        while (left > 1e-9) {
            const double step = std::min(FRAME_MS, left);
            time.clock().advance(step);
            left -= step;
            rt::FrameLoop::instance().step();
        }
    }
    /// One frame at the same instant.
    void frame() { rt::FrameLoop::instance().step(); }
    /// `n` display frames of 1/60 s (the clip clock counts frames, not time).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            time.clock().advance(FRAME_MS);
            rt::FrameLoop::instance().step();
        }
    }

    template <class T>
    std::shared_ptr<T> open(const std::string& group, bool modal = true,
                            int kill = korvelo::app::ModalController::KILL_GROUP, double alpha = 0.5) {
        return std::dynamic_pointer_cast<T>(korvelo::app::ModalController::createModal(
            stage, korvelo::screens::BaseModal::classOf<T>(pack()), group, modal, kill, "", alpha));
    }

    /// Opened as the store manager's presenter opens its pop-ups: group
    /// "warning", modal, kill group, a transparent backdrop; then its data.
    template <class T>
    std::shared_ptr<T> openManagerPopUp(rt::Value data) {
        auto p = open<T>("warning", true, korvelo::app::ModalController::KILL_GROUP, 0);
        p->setData(std::move(data));
        return p;
    }

    /// The stage point at the centre of a child of a clip.
    static rt::Point centreOf(const rt::MovieClip& clip, const std::string& path) {
        auto c = clip.child(path);
        EXPECT_TRUE(c) << path;
        if (!c) return {};
        auto b = c->getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    void tap(rt::Point p) {
        stage->pointerMove(0, p.x, p.y);
        stage->pointerDown(0, p.x, p.y);
        stage->pointerUp(0, p.x, p.y);
    }
    void tap(const rt::MovieClip& clip, const std::string& path) { tap(centreOf(clip, path)); }

    /// What a pop-up's child shows: the text of a field, the frame and label
    /// of a clip, whether a display object is visible.
    static std::string textOf(const rt::MovieClip& clip, const std::string& path) {
        auto t = clip.childAs<rt::TextField>(path);
        return t ? t->text() : "<no " + path + ">";
    }
    static int frameOf(const rt::MovieClip& clip, const std::string& path) {
        auto c = clip.childAs<rt::MovieClip>(path);
        return c ? c->currentFrame() : -1;
    }
    static std::string labelOf(const rt::MovieClip& clip, const std::string& path) {
        auto c = clip.childAs<rt::MovieClip>(path);
        return c ? c->currentLabel() : "<no " + path + ">";
    }
    static bool shown(const rt::MovieClip& clip, const std::string& path) {
        auto c = clip.child(path);
        return c && c->visible();
    }

    static bool registered(const std::shared_ptr<korvelo::app::IModal>& p) {
        for (const auto& [group, list] : korvelo::app::ModalController::instances())
            if (std::find(list.begin(), list.end(), p) != list.end()) return true;
        return false;
    }

    std::shared_ptr<rt::Stage> stage = rt::Stage::create(960, 540);

private:
    rt::ScopedHook enterFrame_;
};

/// The standard slide's ease (quadratic out) at a fraction of its time.
inline double quadOut(double t) { return 1 - (1 - t) * (1 - t); }

}  // namespace screenstest
