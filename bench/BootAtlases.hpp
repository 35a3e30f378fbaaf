#pragma once
// The benchmarks' way to the content's texture atlases: every atlas of
// textures.txt loaded into the one asset store, on a manual clock.

#include <fstream>
#include <string>

#include "media/AssetManager.hpp"
#include "runtime/Time.hpp"

namespace bench_support {

inline void loadContentAtlases() {
    rt::ManualTime time;
    auto store = korvelo::AssetManager::getInstance();
    std::ifstream list(std::string(KORVELO_CONTENT_DIR) + "/textures.txt");
    for (std::string line; std::getline(list, line);)
        if (line.rfind("# atlas ", 0) == 0) {
            const std::string name = line.substr(8, line.find(':') - 8);
            store->enqueueWithName("assets/" + name + ".xml", name);
            store->enqueueWithName("assets/" + name + ".png", name);
        }
    store->loadQueue(nullptr);
    while (store->isLoading()) time.advance(1);
}

}  // namespace bench_support
