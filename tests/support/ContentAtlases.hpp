#pragma once
// The texture atlases of the content folder, loaded through the asset store
// as start-up loads them, on a test's manual clock.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "media/AssetManager.hpp"
#include "runtime/Time.hpp"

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

}  // namespace testing_support
