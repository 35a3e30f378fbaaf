#pragma once
// The scene registry's tests: the transition fixture (manual clock, real
// tween engine, effects on a recording back end) with the stage's scene
// tree as the display root, the four backdrops in the asset store, small
// layouts registered by hand and an empty navigation table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/db/tables/DataBase.hpp"
#include "scene/components/BackgroundRotator.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/events/SceneEvent.hpp"
#include "scene/helpers/animation/AnimFixture.hpp"

namespace korvelo::scene::testing {

/// A layout with its backdrop.
inline std::string layout(const std::string& id, const std::string& cells, const std::string& background = "background1",
                          int minZoom = 0, int maxZoom = 2) {
    return "<SceneData sceneId=\"" + id + "\" minZoom=\"" + std::to_string(minZoom) + "\" maxZoom=\"" +
           std::to_string(maxZoom) + "\" background=\"" + background + "\"><cells>" + cells + "</cells></SceneData>";
}

/// A waypoint to `sceneId`, its end containers listed in `ends`.
inline std::string waypoint(const std::string& name, const std::string& sceneId, const std::string& ends,
                            const std::string& layout = R"(<LayoutData x="500" y="400"/>)",
                            const std::string& attributes = "") {
    return "<WaypointData containerName=\"" + name + "\" containerType=\"waypoint\" " + attributes + "><assets>" +
           picture("crate") + "</assets><TeleportData sceneId=\"" + sceneId + "\" containers=\"" + ends + "\"/>" +
           layout + "</WaypointData>";
}

/// A plane of `columns` columns, each with a floor (group 0) and a crate
/// layer of objects (group 1); the containers are named
/// <prefix>Floor<phi>_<c> and <prefix>Crate<phi>_<c>.
inline std::string plainCell(const std::string& prefix, int phiIndex, int columns = 1) {
    std::string out;
    for (int c = 0; c < columns; ++c) {
        const std::string at = std::to_string(phiIndex) + "_" + std::to_string(c);
        out += column(prefix + "Column" + at,
                      animatedLayer(prefix + "Floor" + at, "FlipUpCC", "FlipDown", 0, "wide") +
                          animatedLayer(prefix + "Crate" + at, "PopUp", "PopDown", 1));
    }
    return cell(prefix + "Cell" + std::to_string(phiIndex), phiIndex, out);
}

/// A scene of `cells` plain planes.
inline std::string plainScene(const std::string& id, int cells, const std::string& background = "background1",
                              int columns = 1) {
    std::string out;
    for (int p = 0; p < cells; ++p) out += plainCell(id, p, columns);
    return layout(id, out, background);
}

struct RegistryTest : AnimTest {
    std::vector<std::shared_ptr<rt::Event>> notices;

    void SetUp() override {
        AnimTest::SetUp();
        for (int i = 0; i < 4; ++i)
            store->addTexture("background" + std::to_string(i),
                              rt::Texture::fromSource(rt::TextureSource::fromPixels(
                                  rt::PixelMap(555, 325, 0xFF203040u + static_cast<std::uint32_t>(i) * 0x00201000u))));
        db::DataBase::dropTable("containers");
        SceneController::setDisplayRoot(stage->scene());
    }
    void TearDown() override {
        SceneController::resetInstance();
        db::DataBase::dropTable("containers");
        AnimTest::TearDown();
    }

    static void registerLayout(const std::string& xml) { SceneController::addSceneData(sceneRecord(xml)); }

    /// Records the registry's notices from now on.
    void hearRegistry() {
        for (const char* type : {SceneEvent::TRANSITION_BEGIN, SceneEvent::TRANSITION_END, SceneEvent::SCENE_SHOWN,
                                 SceneEvent::SCENE_HIDDEN})
            SceneController::instance()->addEventListener(type, [this](rt::Event& e) { notices.push_back(e.clone()); });
    }

    /// The navigation table's rows.
    [[nodiscard]] static std::vector<std::shared_ptr<db::NavPathData>> rows() {
        std::vector<std::shared_ptr<db::NavPathData>> out;
        if (auto table = db::DataBase::table("containers"))
            for (const auto& v : table->rows()->items) out.push_back(v.recordAs<db::NavPathData>());
        return out;
    }
    [[nodiscard]] static std::vector<std::string> rowNames() {
        std::vector<std::string> out;
        for (const auto& r : rows()) out.push_back(r->containerName);
        return out;
    }
    [[nodiscard]] static std::shared_ptr<db::NavPathData> rowOf(const std::string& containerName) {
        for (const auto& r : rows())
            if (r->containerName == containerName) return r;
        return nullptr;
    }

    /// A layer of a registered scene by its name.
    static std::shared_ptr<BaseLayer> layerNamed(const std::shared_ptr<BaseScene>& scene, const std::string& name) {
        for (const auto& c : scene->cells())
            for (const auto& col : c->columns())
                for (const auto& l : col->layers())
                    if (l->data()->layerName == name) return l;
        return nullptr;
    }
};

}  // namespace korvelo::scene::testing
