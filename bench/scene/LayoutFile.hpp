#pragma once
// The scene benchmarks' layouts: a shipped layout file read and converted
// the way the content loader does.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/tables/Registration.hpp"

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

}  // namespace korvelo::bench
