#pragma once
// Small hand-written scenes for the scene framework's tests: layout XML read
// by the content reader, a stage to put the scene view on, and an asset
// store with a few plain textures of known sizes.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <string>

#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/tables/Registration.hpp"
#include "media/AssetManager.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/views/ContainerView.hpp"
#include "scene/views/LayerView.hpp"
#include "scene/views/SceneView.hpp"
#include "scene/views/ViewClasses.hpp"

namespace korvelo::scene::testing {

/// A scene record from layout XML, as the content reader converts it.
inline std::shared_ptr<db::SceneData> sceneRecord(const std::string& xml) {
    static const bool registered = (db::registerContentTypes(), true);
    (void)registered;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
    return db::convertLayout(doc, xml, "fixture.xml");
}

/// One container record holding pictures (AssetData elements).
inline std::string container(const std::string& name, const std::string& pictures,
                             const std::string& layout = R"(<LayoutData x="0" y="0"/>)",
                             const std::string& attributes = "") {
    return "<ContainerData containerName=\"" + name + "\" " + attributes + "><assets>" + pictures + "</assets>" +
           layout + "</ContainerData>";
}

inline std::string picture(const std::string& src, const std::string& attributes = "") {
    return "<AssetData src=\"" + src + "\" " + attributes + "/>";
}

inline std::string layer(const std::string& name, const std::string& containers, const std::string& attributes = "",
                         const std::string& layout = R"(<LayoutData x="0" y="0"/>)") {
    return "<LayerData layerName=\"" + name + "\" " + attributes + "><containers>" + containers + "</containers>" +
           layout + "</LayerData>";
}

inline std::string column(const std::string& name, const std::string& layers, const std::string& attributes = "") {
    return "<ColumnData columnName=\"" + name + "\" " + attributes + "><layers>" + layers + "</layers></ColumnData>";
}

inline std::string cell(const std::string& name, int phiIndex, const std::string& columns) {
    return "<CellData cellName=\"" + name + "\" phiIndex=\"" + std::to_string(phiIndex) + "\"><columns>" + columns +
           "</columns></CellData>";
}

inline std::string sceneXml(const std::string& cells, const std::string& id = "fixture") {
    return "<SceneData sceneId=\"" + id + "\" minZoom=\"0\" maxZoom=\"2\"><cells>" + cells + "</cells></SceneData>";
}

/// A stage, a manual clock and an asset store with plain textures:
/// "crate" 100×200, "tall" 120×300, "wide" 200×100, "frameA" 40×40 and
/// "frameB" 60×40.
struct SceneTest : ::testing::Test {
    rt::ManualTime time;
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(960, 540);
    std::shared_ptr<AssetManager> store = AssetManager::getInstance();
    std::shared_ptr<BaseScene> built;

    void SetUp() override {
        rt::FrameLoop::instance().reset();
        for (auto [name, w, h] : {std::tuple{"crate", 100, 200}, std::tuple{"tall", 120, 300},
                                  std::tuple{"wide", 200, 100}, std::tuple{"frameA", 40, 40},
                                  std::tuple{"frameB", 60, 40}})
            store->addTexture(name, rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(w, h, 0xFF808080))));
    }
    void TearDown() override {
        if (built) built->dispose();
        stage->dispose();
        ViewClasses::clear();
        rt::TweenEngine::instance().reset();
        rt::FrameLoop::instance().reset();
        AssetManager::resetInstance();
    }

    /// Builds the scene of `xml` and puts its view on the stage.
    std::shared_ptr<BaseScene> show(const std::string& xml, SceneViewClass viewClass = {}) {
        built = BaseModel::create<BaseScene>(sceneRecord(xml), std::move(viewClass));
        stage->scene()->addChild(built->view());
        return built;
    }

    std::shared_ptr<BaseLayer> layerAt(std::size_t cell, std::size_t column, std::size_t layer) const {
        return built->cells().at(cell)->columns().at(column)->layers().at(layer);
    }
};

/// The index of a display object among its parent's children (-1 without a parent).
inline int depthIn(const rt::DisplayObject& object) {
    auto p = object.parent();
    return p ? p->getChildIndex(&object) : -1;
}

}  // namespace korvelo::scene::testing
