#pragma once
// Scenes with the layout widgets for the screens' tests: layout XML naming
// the widgets by their qualified class names, plain pictures of known sizes
// under the names the widgets take, the scene's view on the test's stage,
// taps through the stage's pointer, and a level flow that records what the
// screens ask of it.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "data/db/datas/GameRecords.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/tables/Registration.hpp"
#include "media/AssetManager.hpp"
#include "runtime/display/PixelMap.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/Texture.hpp"
#include "runtime/io/Files.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/ContainerView.hpp"
#include "scene/views/SceneView.hpp"
#include "scene/views/ViewClasses.hpp"
#include "screens/interfaces/ILevelFlow.hpp"
#include "screens/views/layout/elements/LayoutWidgets.hpp"

namespace screenstest {

/// A level flow that records each request as "gotoScene <id>",
/// "backToLevel" or "newGame <levelId>", with the clock's milliseconds.
struct RecordingFlow : korvelo::screens::ILevelFlow {
    std::vector<std::string> calls;
    std::vector<double> at;
    std::vector<std::shared_ptr<korvelo::db::LevelData>> levels;

    std::shared_ptr<rt::Animation> gotoScene(const std::string& sceneId) override {
        note("gotoScene " + sceneId);
        return nullptr;
    }
    std::shared_ptr<rt::Animation> backToLevel() override {
        note("backToLevel");
        return nullptr;
    }
    void newGame(const std::shared_ptr<korvelo::db::LevelData>& level) override {
        note("newGame " + (level ? std::to_string(level->levelId) : std::string("none")));
        levels.push_back(level);
    }

private:
    void note(std::string call) {
        calls.push_back(std::move(call));
        at.push_back(rt::now());
    }
};

/// The scene view class of V, made as the scene registry makes it.
template <class V>
korvelo::scene::SceneViewClass sceneViewOf() {
    return [](const std::shared_ptr<korvelo::scene::BaseScene>& model,
              const std::shared_ptr<korvelo::scene::PhiLayout>& coordinate) {
        return std::static_pointer_cast<korvelo::scene::SceneView>(korvelo::scene::BaseView::create<V>(model, coordinate));
    };
}

/// The layout of one widget container: its qualified class, pictures and
/// placement.
inline std::string widget(const std::string& name, const std::string& className, const std::string& pictures,
                          const std::string& at, const std::string& extra = "",
                          const std::string& record = "ContainerData") {
    return "<" + record + " containerName=\"" + name + "\" ui=\"" + korvelo::screens::widgetClassName(className.c_str()) +
           "\" " + extra + "><assets>" + pictures + "</assets><LayoutData " + at + " orgin=\"0\"/></" + record + ">";
}

inline std::string picture(const std::string& assetName, const std::string& src, const std::string& extra = "") {
    return "<AssetData assetName=\"" + assetName + "\" src=\"" + src + "\" type=\"image\" export=\"0\" " + extra + "/>";
}

/// One cell, one column, a layer per entry of `layers` (its containers),
/// each layer with the named transitions of the menu's badge.
inline std::string widgetScene(const std::vector<std::string>& layers, const std::string& id = "widgets",
                               int minZoom = -1, int maxZoom = 2) {
    std::string xml;
    int z = 0;
    for (const auto& containers : layers)
        xml += "<LayerData layerName=\"layer" + std::to_string(z) + "\" zIndex=\"" + std::to_string(z) +
               "\" animIn=\"DropDown\" animOut=\"LiftUp\" animGroup=\"1\"><containers>" + containers +
               "</containers><LayoutData x=\"0\" y=\"0\" orgin=\"0\"/></LayerData>",
            ++z;
    return "<SceneData sceneId=\"" + id + "\" minZoom=\"" + std::to_string(minZoom) + "\" maxZoom=\"" +
           std::to_string(maxZoom) + "\"><cells><CellData cellName=\"front\" phiIndex=\"0\"><columns>" +
           "<ColumnData columnName=\"main\"><layers>" + xml + "</layers></ColumnData></columns></CellData>" +
           "<CellData cellName=\"back\" phiIndex=\"1\"><columns><ColumnData columnName=\"main\"><layers/>" +
           "</ColumnData></columns></CellData></cells></SceneData>";
}

/// A scene record from layout XML, as the content reader converts it.
inline std::shared_ptr<korvelo::db::SceneData> sceneRecord(const std::string& xml, const std::string& file = "fixture.xml") {
    static const bool registered = (korvelo::db::registerContentTypes(), true);
    (void)registered;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
    return korvelo::db::convertLayout(doc, xml, file);
}

/// Widget scenes on a stage: the widgets registered, plain pictures in the
/// asset store ("btnSettings", "btnHelp", "btnStatistics", "btnFacebook",
/// "btnPlay", "btnLogout", "btnCabin", "btnExit" 120 × 60, the door frames
/// "doorOpen" and "doorClosed" 80 × 160), the recording level flow
/// installed; all undone when it goes.
class WidgetScenes {
public:
    static constexpr double PICTURE_W = 120, PICTURE_H = 60;

    explicit WidgetScenes(std::shared_ptr<rt::Stage> stage) : stage_(std::move(stage)) {
        korvelo::screens::registerLayoutWidgets();
        for (const char* name : {"btnSettings", "btnHelp", "btnStatistics", "btnFacebook", "btnPlay", "btnLogout",
                                 "btnCabin", "btnExit"})
            plain(name, PICTURE_W, PICTURE_H);
        plain("doorOpen", 80, 160);
        plain("doorClosed", 80, 160);
        korvelo::screens::ILevelFlow::install(flow);
    }
    ~WidgetScenes() {
        for (const auto& s : built_) s->dispose();
        korvelo::screens::ILevelFlow::install(nullptr);
        korvelo::scene::ViewClasses::clear();
        korvelo::AssetManager::resetInstance();
    }
    WidgetScenes(const WidgetScenes&) = delete;
    WidgetScenes& operator=(const WidgetScenes&) = delete;

    /// Builds the scene of a record and puts its view on the stage.
    std::shared_ptr<korvelo::scene::BaseScene> show(const std::shared_ptr<korvelo::db::SceneData>& record,
                                                     korvelo::scene::SceneViewClass viewClass = {}) {
        auto s = build(record, std::move(viewClass));
        stage_->scene()->addChild(s->view());
        return s;
    }
    std::shared_ptr<korvelo::scene::BaseScene> show(const std::string& xml, korvelo::scene::SceneViewClass viewClass = {}) {
        return show(sceneRecord(xml), std::move(viewClass));
    }
    /// Builds it without putting it on the stage (no widget is set up yet).
    std::shared_ptr<korvelo::scene::BaseScene> build(const std::shared_ptr<korvelo::db::SceneData>& record,
                                                      korvelo::scene::SceneViewClass viewClass = {}) {
        auto s = korvelo::scene::BaseModel::create<korvelo::scene::BaseScene>(record, std::move(viewClass));
        built_.push_back(s);
        return s;
    }

    /// The view of a container of the scene, as class V.
    template <class V>
    static std::shared_ptr<V> viewOf(const korvelo::scene::BaseScene& s, const std::string& container) {
        auto c = s.findContainer(container);
        EXPECT_TRUE(c) << container;
        return c ? std::dynamic_pointer_cast<V>(c->view()) : nullptr;
    }
    /// The built picture of a container whose asset is named `assetName`.
    static std::shared_ptr<rt::DisplayObject> pictureOf(const korvelo::scene::BaseScene& s, const std::string& container,
                                                        const std::string& assetName) {
        auto c = s.findContainer(container);
        if (c)
            for (const auto& [key, object] : c->getSpriteObjects())
                if (object.data && object.data->assetName == assetName) return object.image;
        ADD_FAILURE() << "no picture " << assetName << " in " << container;
        return nullptr;
    }
    /// The stage point at the centre of a display object.
    static rt::Point centreOf(const rt::DisplayObject& object) {
        const auto b = object.getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    /// A touch that begins at the object's centre and ends `dx`, `dy` away.
    void tapOn(const rt::DisplayObject& object, double dx = 0, double dy = 0) const {
        const rt::Point p = centreOf(object);
        stage_->pointerMove(0, p.x, p.y);
        stage_->pointerDown(0, p.x, p.y);
        if (dx != 0 || dy != 0) stage_->pointerMove(0, p.x + dx, p.y + dy);
        stage_->pointerUp(0, p.x + dx, p.y + dy);
    }

    std::shared_ptr<RecordingFlow> flow = std::make_shared<RecordingFlow>();

private:
    static void plain(const std::string& name, int w, int h) {
        korvelo::AssetManager::getInstance()->addTexture(
            name, rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(w, h, 0xFF808080))));
    }

    std::shared_ptr<rt::Stage> stage_;
    std::vector<std::shared_ptr<korvelo::scene::BaseScene>> built_;
};

}  // namespace screenstest
