#pragma once
// The content folder for the store floor's benchmarks, read once: the
// records (tables and one scene record per layout), the eleven boot atlases
// through the asset store, and the store's container classes registered.

#include <memory>
#include <string>

#include "data/db/emulator/ContentLoader.hpp"
#include "floor/models/layout/ContainerClasses.hpp"
#include "media/AssetManager.hpp"
#include "runtime/Time.hpp"
#include "runtime/io/Files.hpp"

namespace korvelo::bench {

struct Content {
    rt::io::ScopedContentRoot root{KORVELO_CONTENT_DIR};
    db::LoadedContent records;
    Content() {
        records = db::loadContent(KORVELO_CONTENT_DIR);
        rt::ManualTime time;
        auto store = AssetManager::getInstance();
        for (const char* name : {"backgrounds0", "backgrounds1", "disorganized0", "disorganized1", "garmentContainers0",
                                 "menuIA0", "menuNIA0", "organized0", "containers0", "containers1", "managers0"}) {
            store->enqueueWithName(std::string("assets/") + name + ".xml", name);
            store->enqueueWithName(std::string("assets/") + name + ".png", name);
        }
        store->loadQueue(nullptr);
        while (store->isLoading()) time.advance(1);
        floor::registerContainerClasses();
    }
    [[nodiscard]] std::shared_ptr<db::SceneData> scene(const std::string& id) const {
        for (const auto& s : records.scenes)
            if (s->sceneId == id) return s;
        return nullptr;
    }
};

inline Content& content() {
    static Content c;
    return c;
}

}  // namespace korvelo::bench
