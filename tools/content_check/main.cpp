// Loads a content folder the way the game does at start-up (que.xml, the
// data files into the tables, one scene record per layout file) and prints
// what it read, or the first error.
//
//   korvelo-content-check [content-folder]   (default: the source tree's content)

#include <cstdio>
#include <exception>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : KORVELO_CONTENT_DIR;
    try {
        const LoadedContent content = loadContent(folder);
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
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
