#pragma once
// The HUD on the game's own clip pack and content tables, a stage, and the
// manual clock: time moves only through `run`, one display frame at a time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/db/emulator/ContentLoader.hpp"
#include "hud/events/GaugeEvent.hpp"
#include "hud/views/gui/HudClip.hpp"
#include "runtime/Time.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/tween/Tween.hpp"

namespace hudtest {

inline korvelo::ClipPack pack() {
    static auto lib = rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");
    return lib;
}

/// The content tables (Language, Garments, …), loaded once per run.
inline void loadTables() {
    static bool loaded = [] {
        korvelo::db::loadContent(KORVELO_CONTENT_DIR);
        return true;
    }();
    (void)loaded;
}

class Hud : public testing::Test {
protected:
    static void SetUpTestSuite() { loadTables(); }
    void SetUp() override { rt::TweenEngine::instance().reset(); }
    void TearDown() override { rt::TweenEngine::instance().reset(); }

    /// Moves the clock on by `seconds` in display frames of 1/60 s, running
    /// the tweens and the clips' timelines at each.
    void run(double seconds) {
        const double frame = 1000.0 / 60;
        double left = seconds * 1000;
        while (left > 1e-9) {
            double step = std::min(frame, left);
            time.clock().advance(step);
            left -= step;
            rt::TweenEngine::instance().update();
            rt::ClipClock::tick();
        }
    }
    void click(double x, double y) {
        stage->pointerMove(0, x, y);
        stage->pointerDown(0, x, y);
        stage->pointerUp(0, x, y);
    }
    /// A view's centre on the stage.
    static rt::Point centre(const rt::DisplayObject& o) {
        auto b = o.getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    void click(const rt::DisplayObject& o) {
        auto c = centre(o);
        click(c.x, c.y);
    }
    static std::string text(const rt::MovieClip& clip, const std::string& path) {
        auto t = clip.childAs<rt::TextField>(path);
        return t ? t->text() : "<no " + path + ">";
    }

    rt::ManualTime time;
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(960, 540);
};

/// Records the events of some types heard on a dispatcher.
struct Heard {
    struct Entry {
        std::string type;
        rt::Value data;
        bool bubbles;
    };
    std::vector<Entry> events;
    void listen(rt::EventDispatcher& d, std::initializer_list<const char*> types) {
        for (const char* t : types)
            d.addEventListener(t, [this](rt::Event& e) { events.push_back({e.type(), e.data, e.bubbles()}); });
    }
    [[nodiscard]] std::vector<std::string> types() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.type);
        return out;
    }
};

}  // namespace hudtest
