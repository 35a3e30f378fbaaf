#pragma once
// The scene benchmarks' layouts: a shipped layout file read and converted
// the way the content loader does; the store's largest scene, level7, on a
// stage of its own.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/tables/Registration.hpp"
#include "runtime/Time.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/SceneView.hpp"

namespace korvelo::bench {

inline std::shared_ptr<db::SceneData> layoutOf(const std::string& file) {
    std::ifstream in(std::string(KORVELO_CONTENT_DIR) + "/layouts/" + file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    db::registerContentTypes();
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size());
    return db::convertLayout(doc, text, file);
}

/// Level7 (6 planes of 3 columns) on a 960 × 540 stage on the manual clock,
/// without pictures (what is measured moves planes and layers, not pixels);
/// the tween engine emptied when it goes.
struct ShownLevel7 {
    rt::ManualTime time;
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(960, 540);
    std::shared_ptr<scene::BaseScene> scene = scene::BaseModel::create<scene::BaseScene>(layoutOf("levelLayout7.xml"));

    ShownLevel7() { stage->scene()->addChild(scene->view()); }
    ShownLevel7(const ShownLevel7&) = delete;
    ShownLevel7& operator=(const ShownLevel7&) = delete;
    ~ShownLevel7() {
        scene->dispose();
        stage->dispose();
        rt::TweenEngine::instance().reset();
    }
};

}  // namespace korvelo::bench
