#pragma once
// The camera tests: three planes (depth 0, 1, 2) of three columns each, every
// column with a floor that covers the frame, an object and a character layer,
// zoom -1..2, the scene fully in on a 960 × 540 stage, on the manual clock
// from 1 s on (a drag that starts at 0 ms counts as none).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/PixelMap.hpp"
#include "runtime/display/Texture.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/events/CameraEvent.hpp"
#include "scene/helpers/animation/AnimFixture.hpp"
#include "scene/views/ParallaxSprite.hpp"

namespace korvelo::scene::testing {

inline std::string cameraColumn(const std::string& name) {
    return column(name, animatedLayer("floor", "none", "none", 0, "ground", R"(<LayoutData x="0" y="0"/>)") +
                            animatedLayer("object", "PopUp", "PopDown", 1) + animatedLayer("chars", "DropDown", "LiftUp", 2));
}

inline std::string cameraScene(const std::string& id = "camera") {
    std::string cells;
    for (int p = 0; p < 3; ++p)
        cells += cell("plane" + std::to_string(p), p, cameraColumn("a") + cameraColumn("b") + cameraColumn("c"));
    return "<SceneData sceneId=\"" + id + "\" minZoom=\"-1\" maxZoom=\"2\"><cells>" + cells + "</cells></SceneData>";
}

struct CameraTest : AnimTest {
    std::shared_ptr<BaseScene> s;
    std::vector<std::string> events;

    void SetUp() override {
        AnimTest::SetUp();
        store->addTexture("ground", rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(960, 540, 0xFF808080))));
        time.clock().set(1000);
        s = fresh(cameraScene());
        in(s);
        listenTo(*s->cameraController());
    }

    /// The scene fully in, as the scene registry leaves it.
    static void in(const std::shared_ptr<BaseScene>& scene) { animOf(scene)->setState(AnimTiming::IN_COMPLETE); }
    CameraController& camera() const { return *s->cameraController(); }
    void listenTo(CameraController& c) {
        for (const char* type : {CameraEvent::ZOOM_CHANGED, CameraEvent::COLUMN_CHANGED})
            c.addEventListener(type, [this, &c](rt::Event& e) {
                events.push_back(e.type() + " " + std::to_string(c.zoom()) + "," + std::to_string(c.columnIndex()));
            });
    }
    /// Runs a returned animation to its end on the clock.
    void settle(double seconds = 2) { run(seconds); }

    std::shared_ptr<CellView> cellView(std::size_t plane) const { return s->cells().at(plane)->view(); }
    std::shared_ptr<ParallaxSprite> wrapper(std::size_t plane) const {
        return std::dynamic_pointer_cast<ParallaxSprite>(cellView(plane)->parent());
    }
    std::shared_ptr<BaseLayer> layerNamed(std::size_t plane, std::size_t col, const std::string& name) const {
        for (const auto& l : s->cells().at(plane)->columns().at(col)->layers())
            if (l->data()->layerName == name) return l;
        ADD_FAILURE() << "no layer " << name;
        return nullptr;
    }
    std::string layerState(std::size_t plane, std::size_t col, const std::string& name) const {
        return animOf(layerNamed(plane, col, name))->state();
    }

    /// Everything where the camera rests at its zoom, column and pan.
    void expectAtRest() const {
        const auto& c = camera();
        const rt::Point centre = CameraController::columnCentre(c.columnIndex());
        for (std::size_t p = 0; p < s->cells().size(); ++p) {
            SCOPED_TRACE("plane " + std::to_string(p));
            const int depth = static_cast<int>(p);
            auto v = cellView(p);
            const double scale = CameraController::planeScale(depth, c.zoom());
            EXPECT_NEAR(v->scaleX(), scale, 1e-9);
            EXPECT_NEAR(v->scaleY(), scale, 1e-9);
            EXPECT_NEAR(v->x(), centre.x * (1 - scale), 1e-6);
            EXPECT_NEAR(v->y(), centre.y * (1 - scale), 1e-6);
            EXPECT_EQ(v->show(), depth < c.zoom() ? 0 : 1);
            EXPECT_EQ(v->haze(), CellView::hazeAt(depth - c.zoom()));
            EXPECT_EQ(wrapper(p)->x(), CameraController::panOffset(depth, c.zoom(), c.pan()));
            const auto& columns = s->cells()[p]->columns();
            for (std::size_t k = 0; k < columns.size(); ++k)
                EXPECT_EQ(columns[k]->view()->visible(), static_cast<int>(k) == c.columnIndex()) << "column " << k;
        }
        EXPECT_EQ(s->view()->x(), -std::floor(1110.0 * c.columnIndex()));
    }
};

}  // namespace korvelo::scene::testing
