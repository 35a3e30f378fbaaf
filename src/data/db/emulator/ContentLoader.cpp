#include "data/db/emulator/ContentLoader.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "data/db/emulator/XmlEmulator.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"
#include "runtime/io/Files.hpp"

namespace korvelo::db {

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path, const std::string& label) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(label, "cannot open " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::size_t lineOf(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    const auto end = std::min<std::size_t>(static_cast<std::size_t>(offset), text.size());
    return 1 + static_cast<std::size_t>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

void parseInto(pugi::xml_document& doc, const std::string& text, const std::string& label) {
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
    if (!r)
        throw ContentError(label, std::string("XML error at line ") + std::to_string(lineOf(text, r.offset)) +
                                      ": " + r.description());
    if (!doc.document_element()) throw ContentError(label, "no root element");
}

bool isCounted(const pugi::xml_node& n) {
    if (n.type() == pugi::node_element) return true;
    if (n.type() != pugi::node_pcdata && n.type() != pugi::node_cdata) return false;
    for (const char* c = n.value(); *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return true;
    return false;
}

// The first element that names a record type but holds nothing: the reader
// would turn it into "" and the list or field receiving it would refuse it.
pugi::xml_node findEmptyRecordElement(const pugi::xml_node& element, std::size_t depth = 0) {
    // Deeper than the reader goes: it reports that itself.
    if (depth > XmlEmulator::kMaxDepth) return {};
    if (DataBase::dataClass(element.name()) && !element.first_attribute()) {
        bool any = false;
        for (pugi::xml_node c = element.first_child(); c && !any; c = c.next_sibling()) any = isCounted(c);
        if (!any) return element;
    }
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (pugi::xml_node found = findEmptyRecordElement(c, depth + 1)) return found;
    }
    return {};
}

std::string describe(const pugi::xml_node& element) {
    std::string where = "<" + std::string(element.name()) + ">";
    for (pugi::xml_node p = element.parent(); p && p.type() == pugi::node_element; p = p.parent()) {
        for (const char* key : {"containerName", "layerName", "columnName", "cellName", "sceneId"}) {
            if (pugi::xml_attribute a = p.attribute(key)) {
                where += " in <" + std::string(p.name()) + " " + key + "=\"" + a.value() + "\">";
                return where;
            }
        }
    }
    return where;
}

}  // namespace

fs::path resolveContentPath(const fs::path& contentDir, const QueueRow& row) {
    std::string why;
    std::optional<fs::path> path = rt::io::pathInside(contentDir, row.url, &why);
    if (!path)
        throw ContentError("que.xml", "row \"" + row.name + "\" of group \"" + row.group + "\" names \"" + row.url +
                                          "\", which " + why);
    return *path;
}

ContentQueue readQueue(const fs::path& contentDir) {
    const std::string text = readFile(contentDir / "que.xml", "que.xml");
    pugi::xml_document doc;
    parseInto(doc, text, "que.xml");
    ContentQueue q;
    bool sawData = false, sawLayouts = false;
    for (pugi::xml_node group : doc.document_element().children("group")) {
        const std::string name = group.attribute("name").value();
        std::vector<QueueRow>* into = nullptr;
        if (name == "datasLoader")
            into = &q.datas, sawData = true;
        else if (name == "layoutsLoader")
            into = &q.layouts, sawLayouts = true;
        else
            continue;
        for (pugi::xml_node file : group.children()) {
            if (file.type() != pugi::node_element) continue;
            QueueRow row{name, file.attribute("name").value(), file.attribute("url").value(), {}};
            row.path = resolveContentPath(contentDir, row);
            into->push_back(std::move(row));
        }
    }
    if (!sawData) throw ContentError("que.xml", "no group \"datasLoader\"");
    if (!sawLayouts) throw ContentError("que.xml", "no group \"layoutsLoader\"");
    return q;
}

std::shared_ptr<SceneData> convertLayout(const pugi::xml_document& doc, std::string_view text,
                                         const std::string& file) {
    const pugi::xml_node root = doc.document_element();
    if (pugi::xml_node empty = findEmptyRecordElement(root))
        throw ContentError(file, "empty element " + describe(empty) + " at line " +
                                     std::to_string(lineOf(text, empty.offset_debug())) +
                                     ": a record element needs attributes or children");
    Value converted;
    try {
        converted = XmlEmulator::convertObject(root);
    } catch (const std::exception& e) {
        throw ContentError(file, e.what());
    }
    auto scene = converted.recordAs<SceneData>();
    if (!scene) throw ContentError(file, "root element <" + std::string(root.name()) + "> is no SceneData");
    return scene;
}

LoadedContent loadContent(const fs::path& contentDir) {
    LoadedContent out;
    out.queue = readQueue(contentDir);

    DataBase::reset();
    registerContentTypes();
    emptyContentTables();

    for (const auto& row : out.queue.datas) {
        const std::string text = readFile(row.path, row.url);
        pugi::xml_document doc;
        parseInto(doc, text, row.url);
        try {
            DataBase::initTables({doc.document_element()});
        } catch (const std::exception& e) {
            throw ContentError(row.url, e.what());
        }
    }
    for (const auto& row : out.queue.layouts) {
        const std::string text = readFile(row.path, row.url);
        pugi::xml_document doc;
        parseInto(doc, text, row.url);
        out.scenes.push_back(convertLayout(doc, text, row.url));
    }
    return out;
}

}  // namespace korvelo::db
