#pragma once
// The content folder as start-up loads it, for tests on a manual clock: the
// records (tables and one scene record per layout) and the texture atlases
// through the asset store, and a stage to build scenes on.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/db/emulator/ContentLoader.hpp"
#include "media/AssetManager.hpp"
#include "runtime/Time.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/io/Files.hpp"

namespace testing_support {

/// The atlases in load order, as the texture list names them.
inline std::vector<std::string> contentAtlasNames() {
    std::vector<std::string> names;
    std::ifstream in(std::string(KORVELO_CONTENT_DIR) + "/textures.txt");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("# atlas ", 0) == 0) names.push_back(line.substr(8, line.find(':') - 8));
    return names;
}

/// Queues every atlas (description and picture) and runs the clock until
/// the store has loaded them; fails the test when it does not finish.
inline void loadContentAtlases(korvelo::AssetManager& store, rt::ManualTime& time) {
    const auto atlases = contentAtlasNames();
    ASSERT_EQ(atlases.size(), 11u);
    for (const auto& n : atlases) {
        store.enqueueWithName("assets/" + n + ".xml", n);
        store.enqueueWithName("assets/" + n + ".png", n);
    }
    store.loadQueue([](double) {});
    for (int t = 0; store.isLoading() && t < 5000; ++t) time.advance(1);
    ASSERT_FALSE(store.isLoading());
}

/// The content's records and atlases loaded before each test, a stage to
/// put scenes on; the stage and every texture released after it.
struct ContentTest : ::testing::Test {
    rt::io::ScopedContentRoot root{KORVELO_CONTENT_DIR};
    rt::ManualTime time;
    std::shared_ptr<korvelo::AssetManager> store = korvelo::AssetManager::getInstance();
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(960, 540);
    korvelo::db::LoadedContent content;

    void SetUp() override {
        content = korvelo::db::loadContent(KORVELO_CONTENT_DIR);
        loadContentAtlases(*store, time);
    }
    void TearDown() override {
        stage->dispose();
        korvelo::AssetManager::disposeAllTextures();
        korvelo::AssetManager::resetInstance();
    }
};

}  // namespace testing_support
