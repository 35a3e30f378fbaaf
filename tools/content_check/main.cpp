// Loads a content folder the way the game does at start-up (que.xml, the
// data files into the tables, one scene record per layout file) and prints
// what it read, or the first error.
//
//   korvelo-content-check [--strict] [content-folder]   (default: the source tree's content)
//
// --strict also lists what the load passes over without a word (attributes
// that reach no field, values that do not convert, Boolean words of another
// spelling, whole numbers that wrap, children no member takes, a file listed
// twice) and exits with status 1 when there is any.

#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/db/datas/LayoutRecords.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/tables/DataBase.hpp"

namespace {

using namespace korvelo::db;

struct Counts {
    std::size_t cells = 0, columns = 0, layers = 0, containers = 0, assets = 0;
};

template <class T>
std::shared_ptr<T> as(const rt::Value& v) {
    return v.recordAs<T>();
}

Counts count(const SceneData& scene) {
    Counts c;
    for (const auto& cell : scene.cells->items) {
        ++c.cells;
        for (const auto& column : as<CellData>(cell)->columns->items) {
            ++c.columns;
            for (const auto& layer : as<ColumnData>(column)->layers->items) {
                ++c.layers;
                for (const auto& container : as<LayerData>(layer)->containers->items) {
                    ++c.containers;
                    c.assets += as<ContainerData>(container)->assets->items.size();
                }
            }
        }
    }
    return c;
}

// Attributes the file format carries for its editors, which no field reads.
const std::set<std::pair<std::string, std::string>> kUnreadByDesign = {
    {"GarmentContainerData", "description"},
    {"PlaceHolderData", "minGarment"},
    {"PlaceHolderData", "maxGarment"},
    {"ManagerWarningData", "warningID"},
    {"ManagerWarningData", "soundfx"},
    {"AchievementData", "category"},
    {"SceneData", "parallax"},
};

bool unreadByDesign(const ContentNote& n) {
    return n.message.find("reaches no field") != std::string::npos &&
           kUnreadByDesign.count({n.record, n.name}) != 0;
}

// Prints the notes, one line per file and message with the first line it
// stands at and how many more there are; answers how many were printed.
std::size_t report(const std::vector<ContentNote>& notes) {
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> grouped;
    std::vector<std::pair<std::string, std::string>> order;
    std::size_t byDesign = 0;
    for (const ContentNote& n : notes) {
        if (unreadByDesign(n)) {
            ++byDesign;
            continue;
        }
        auto& lines = grouped[{n.file, n.message}];
        if (lines.empty()) order.emplace_back(n.file, n.message);
        lines.push_back(n.line);
    }
    if (!order.empty()) std::printf("\npassed over without a word:\n");
    for (const auto& key : order) {
        const auto& lines = grouped[key];
        std::printf("  %s:%zu: %s", key.first.c_str(), lines.front(), key.second.c_str());
        if (lines.size() > 1) std::printf(" (and %zu more)", lines.size() - 1);
        std::printf("\n");
    }
    std::printf("\n%zu attributes that the format carries for its editors, which nothing reads\n", byDesign);
    return notes.size() - byDesign;
}

int usage() {
    std::fprintf(stderr, "usage: korvelo-content-check [--strict] [content-folder]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool strict = false;
    std::string folder = KORVELO_CONTENT_DIR;
    bool sawFolder = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--strict") == 0)
            strict = true;
        else if (argv[i][0] == '-' || sawFolder)
            return usage();
        else
            folder = argv[i], sawFolder = true;
    }
    try {
        std::vector<ContentNote> notes;
        const LoadedContent content = loadContent(folder, strict ? &notes : nullptr);
        std::printf("content folder: %s\n", folder.c_str());
        std::printf("data files: %zu, layout files: %zu\n\ntables:\n", content.queue.datas.size(),
                    content.queue.layouts.size());
        for (const auto& name : DataBase::tableNames())
            std::printf("  %-18s %5d rows\n", name.c_str(), DataBase::table(name)->size());
        std::printf("\nscenes:\n");
        for (std::size_t i = 0; i < content.scenes.size(); ++i) {
            const auto& s = *content.scenes[i];
            const Counts c = count(s);
            std::printf(
                "  %-12s %-28s zoom %d..%d  %zu cells, %zu columns, %zu layers, %zu containers, %zu assets\n",
                s.sceneId.c_str(), content.queue.layouts[i].url.c_str(), s.minZoom, s.maxZoom, c.cells,
                c.columns, c.layers, c.containers, c.assets);
        }
        if (strict && report(notes) > 0) return 1;
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
