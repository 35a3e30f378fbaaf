#pragma once
// The transition tests: the scene fixture on the manual clock with the real
// tween engine, stepped by hand, the scene's own camera, and the effects
// registered on a recording audio back end.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/sound/Medias.hpp"
#include "media/sound/SoundController.hpp"
#include "runtime/Trace.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "scene/SceneFixture.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/CellAnim.hpp"
#include "scene/helpers/animation/ColumnAnim.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"

namespace korvelo::scene::testing {

/// Where a test wants the scene's camera to stand.
struct CameraPlace {
    int zoomLevel = 0;
    int column = 0;
};

struct AnimTest : SceneTest {
    std::shared_ptr<rt::FakeAudio> audio = std::make_shared<rt::FakeAudio>();
    rt::ScopedAudio installed{audio};
    rt::TraceCapture traces;

    void SetUp() override {
        SceneTest::SetUp();
        rt::TweenEngine::instance().reset();
        SoundController::reset();
        for (const auto& e : Medias::effects()) audio->define(e.sound->path(), 500);
        Medias::registerEffects();
    }
    void TearDown() override {
        SceneTest::TearDown();
        SoundController::reset();
    }

    /// Seconds on the tween clock since the start of the test.
    [[nodiscard]] double now() { return time.clock().nowMs() / 1000.0; }
    /// Moves the clock `seconds` on, one engine step every `stepMs`.
    void run(double seconds, double stepMs = 10) {
        const double end = time.clock().nowMs() + seconds * 1000;
        while (time.clock().nowMs() + stepMs < end) {
            time.clock().advance(stepMs);
            rt::TweenEngine::instance().update();
        }
        time.clock().set(end);
        rt::TweenEngine::instance().update();
    }

    /// Replaces the scene on the stage with a new one of `xml`.
    std::shared_ptr<BaseScene> fresh(const std::string& xml) {
        if (built) built->dispose();
        built = nullptr;
        return show(xml);
    }

    static std::shared_ptr<LayerAnim> animOf(const std::shared_ptr<BaseLayer>& layer) {
        return layer->view()->animation();
    }
    static std::shared_ptr<ColumnAnim> animOf(const std::shared_ptr<BaseColumn>& column) {
        return column->view()->animation();
    }
    static std::shared_ptr<CellAnim> animOf(const std::shared_ptr<BaseCell>& cell) {
        return cell->view()->animation();
    }
    static std::shared_ptr<SceneAnim> animOf(const std::shared_ptr<BaseScene>& scene) {
        return scene->view()->animation();
    }

    /// The effect files started on the default channel, in order.
    [[nodiscard]] std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> out;
        for (const auto& s : audio->starts())
            if (s.channel == SoundController::DEFAULT_FX_CHANNEL) out.push_back(s.sound.substr(s.sound.rfind('/') + 1));
        return out;
    }
};

/// One layer record with its transitions and group.
inline std::string animatedLayer(const std::string& name, const std::string& in, const std::string& out, int group,
                                 const std::string& picture = "crate",
                                 const std::string& layout = R"(<LayoutData x="300" y="400" pivotX="center" pivotY="bottom"/>)") {
    return layer(name, container(name + "-k", testing::picture(picture)),
                 "animIn=\"" + in + "\" animOut=\"" + out + "\" animGroup=\"" + std::to_string(group) + "\"", layout);
}

}  // namespace korvelo::scene::testing
