// Every layout of the content folder built into a scene on the stage, with
// the boot atlases: every picture found, every view placed, every layer
// brought in and taken out by its transitions.

#include <gtest/gtest.h>

#include <cmath>

#include "data/db/emulator/ContentLoader.hpp"
#include "media/AssetManager.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/display/FrameClip.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/io/Files.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/helpers/animation/AnimGenerator.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/ContainerView.hpp"
#include "scene/views/LayerView.hpp"
#include "scene/views/SceneView.hpp"
#include "support/ContentAtlases.hpp"

using namespace korvelo;
using namespace korvelo::scene;

namespace {

// Builds each scene record of the loaded content into models and views on the stage and checks the
// result at rest and in motion. The first test walks cells, columns, layers and containers down to
// single pictures; the second plays the scene view's in and out timelines by hand, stepping the
// manual clock and the tween engine together. Both attach the view right after creating the scene
// and dispose the scene before the next record, so scenes do not pile up. The tween engine is
// shared by the whole process, so it is reset before the base fixture takes its own state down.
struct ContentScenes : testing_support::ContentTest {
    void TearDown() override {
        rt::TweenEngine::instance().reset();
        ContentTest::TearDown();
    }
};

// Declared anew for each record, so the totals compared for level7 hold that scene alone.
struct Counts {
    std::size_t cells = 0, columns = 0, layers = 0, pictures = 0;
};

}  // namespace

TEST_F(ContentScenes, EveryLayoutBuildsWithEveryPictureFoundAndEveryViewPlaced) {
    // A fixed count keeps the loop from passing over an empty or shortened list unnoticed.
    ASSERT_EQ(content.scenes.size(), 16u);
    const PhiMatrix& grid = *PhiMatrix::getInstance();
    for (const auto& record : content.scenes) {
        SCOPED_TRACE(record->sceneId);
        // Opened before the scene is created, so that lines traced while models and views are
        // built are captured too.
        rt::TraceCapture trace;
        auto s = BaseModel::create<BaseScene>(record);
        stage->scene()->addChild(s->view());
        // The message is evaluated only when the expectation fails, so front() is not reached on
        // an empty list.
        EXPECT_TRUE(trace.lines().empty()) << trace.lines().front();

        Counts n;
        for (const auto& cell : s->cells()) {
            ++n.cells;
            const int p = cell->data()->phiIndex;
            EXPECT_EQ(p, cell->data()->index) << "cells are listed front to back";
            for (const auto& column : cell->columns()) {
                ++n.columns;
                for (const auto& layer : column->layers()) {
                    ++n.layers;
                    EXPECT_TRUE(layer->view()->stage()) << layer->data()->layerName;
                    for (const auto& container : layer->containers()) {
                        const auto& name = container->data()->containerName;
                        auto v = container->view();
                        // Asserted rather than expected, because the lines below read the view's
                        // coordinate and position.
                        ASSERT_TRUE(v->initialised()) << name;
                        EXPECT_EQ(v->coordinate()->phiIndex, p) << name;
                        EXPECT_TRUE(std::isfinite(v->x()) && std::isfinite(v->y())) << name;
                        for (const auto& [key, object] : container->getSpriteObjects()) {
                            ++n.pictures;
                            // A picture is either a clip or a plain image. The clip is tried
                            // first; its frames are checked one by one, since a clip can exist
                            // while one of its frames has no texture.
                            if (auto clip = std::dynamic_pointer_cast<rt::FrameClip>(object.image)) {
                                for (const auto& frame : clip->frames()) EXPECT_TRUE(frame) << object.src;
                                // The clip must stand on the frame its record names, not merely on
                                // a valid one.
                                EXPECT_EQ(clip->currentFrame(), object.data->currentFrame) << object.src;
                            } else {
                                auto image = std::dynamic_pointer_cast<rt::Image>(object.image);
                                ASSERT_TRUE(image) << object.src;
                                EXPECT_TRUE(image->texture()) << object.src;
                            }
                        }
                        // Floors stand at the foot of their plane.
                        if (layer->data()->isFloor) {
                            // Measured in the cell view's space, which keeps the cell's own scale
                            // and position out of the numbers.
                            const auto b = v->getBounds(cell->view().get());
                            EXPECT_NEAR(b.bottom(), grid.getBottom(p), 1) << name;
                            // Columns stand 1110 apart and a floor is centred at 480 within its
                            // column: 480 for column 0, 1590 for column 1, 2700 for column 2.
                            EXPECT_NEAR(b.x + b.width / 2, 1110 * column->data()->index + 480, 1) << name;
                        }
                    }
                }
            }
        }
        // The loops above would also pass over empty lists, so one scene is counted in full: 6
        // cells of 3 columns make the 18.
        if (record->sceneId == "level7") {
            EXPECT_EQ(n.cells, 6u);
            EXPECT_EQ(n.columns, 18u);
            EXPECT_EQ(n.layers, 44u);
            EXPECT_EQ(n.pictures, 59u);
        }
        s->dispose();
        // Disposing the model must also take its view off the stage root, or the next scene would
        // share the stage with it.
        EXPECT_EQ(stage->scene()->numChildren(), 0);
    }
}

TEST_F(ContentScenes, EveryLayerComesInAndGoesOutByTheTransitionsItsLayoutNames) {
    // Steps a timeline to its end at 60 frames a second. The assertion returns from the lambda
    // alone, so a missing timeline does not end the test itself.
    auto play = [&](const std::shared_ptr<rt::Timeline>& line) {
        ASSERT_NE(line, nullptr);
        line->play();
        // Durations are in seconds and the clock in milliseconds. The 20 ms margin carries the
        // last frame past the end: a 1 s line runs to 1020 ms, which takes 62 frames.
        const double end = time.clock().nowMs() + line->duration() * 1000 + 20;
        while (time.clock().nowMs() < end) {
            // The clock moves first, so that the update sees the new time.
            time.clock().advance(1000.0 / 60);
            rt::TweenEngine::instance().update();
        }
    };
    for (const auto& record : content.scenes) {
        SCOPED_TRACE(record->sceneId);
        auto s = BaseModel::create<BaseScene>(record);
        stage->scene()->addChild(s->view());
        std::vector<std::shared_ptr<BaseLayer>> layers;
        for (const auto& cell : s->cells())
            for (const auto& column : cell->columns())
                for (const auto& layer : column->layers()) {
                    const auto& d = *layer->data();
                    SCOPED_TRACE(d.layerName);
                    // An empty name is allowed and means no transition; a name that is given must
                    // be known to the generator.
                    for (const auto& name : {d.animIn, d.animOut})
                        EXPECT_TRUE(name.empty() || AnimGenerator::GetAnim(name)) << name;
                    EXPECT_TRUE(d.animGroup == 0 || d.animGroup == 1 || d.animGroup == 2) << d.animGroup;
                    layers.push_back(layer);
                }

        // Where the layout put every layer: the in-transitions end there.
        std::vector<std::pair<double, double>> rest;
        // Read before transitionIn, which moves the layers. The order matches `layers`, so one
        // index serves both lists.
        for (const auto& layer : layers) rest.emplace_back(layer->view()->x(), layer->view()->y());

        rt::TraceCapture trace;
        auto anim = s->view()->animation();
        play(anim->transitionIn(14));
        EXPECT_EQ(anim->state(), AnimTiming::IN_COMPLETE);
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const auto& layer = layers[i];
            auto a = layer->view()->animation();
            if (!a->hasAnimIn()) continue;
            SCOPED_TRACE(layer->data()->layerName);
            EXPECT_EQ(a->state(), AnimTiming::IN_COMPLETE);
            EXPECT_TRUE(layer->view()->visible());
            EXPECT_EQ(layer->view()->rotation(), 0);
            // Compared exactly, without a tolerance: a transition has to land on the layout's
            // position, not near it.
            EXPECT_EQ(layer->view()->x(), rest[i].first);
            EXPECT_EQ(layer->view()->y(), rest[i].second);
        }
        play(anim->transitionOut(12));
        EXPECT_EQ(anim->state(), AnimTiming::OUT_COMPLETE);
        for (const auto& layer : layers) {
            auto a = layer->view()->animation();
            // A layer of the scene group stays visible even if it has an out-transition. Any other
            // layer is hidden if it has one and stays visible if it has none.
            const bool floor = a->groupId() == AnimTiming::GROUP_SCENE;
            EXPECT_EQ(layer->view()->visible(), floor || !a->hasAnimOut()) << layer->data()->layerName;
        }
        EXPECT_TRUE(trace.lines().empty()) << trace.lines().front();
        s->dispose();
    }
}
