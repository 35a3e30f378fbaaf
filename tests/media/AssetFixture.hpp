#pragma once
// Asset tests run on the manual clock against a scratch content folder that
// each test fills with the few pictures and descriptions it needs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "media/AssetManager.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Files.hpp"

namespace korvelo::testing {

struct AssetFixture : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<rt::io::ScopedContentRoot> root;
    rt::ManualTime time;
    rt::TraceCapture traces;
    std::shared_ptr<AssetManager> store = std::make_shared<AssetManager>(1, true);
    std::vector<double> reports;

    AssetFixture() {
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() /
              ("korvelo-assets-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(dir / "assets");
        root = std::make_unique<rt::io::ScopedContentRoot>(dir.string());
        AssetManager::disposeAllTextures();
    }
    ~AssetFixture() override {
        AssetManager::disposeAllTextures();
        AssetManager::setContextProbe(nullptr);
        root.reset();
        std::filesystem::remove_all(dir);
    }

    void write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path, std::ios::binary) << text;
    }
    void writePng(const std::string& path, const rt::PixelMap& pm) const {
        std::filesystem::create_directories((dir / path).parent_path());
        ASSERT_TRUE(pm.savePng((dir / path).string()));
    }

    /// An atlas `name` under assets/: a w×h picture, opaque on its left half
    /// and transparent on the right, with one sub-texture per given name
    /// side by side in 8×8 cells.
    void writeAtlas(const std::string& name, const std::vector<std::string>& subs, const std::string& cache = "",
                    const std::string& imagePath = "") {
        int w = std::max<int>(8, 8 * static_cast<int>(subs.size())), h = 8;
        rt::PixelMap pm(w, h, 0);
        for (std::size_t i = 0; i < subs.size(); ++i) pm.fillRect(int(i) * 8, 0, 4, 8, 0xFF336699);
        writePng("assets/" + name + ".png", pm);
        std::string xml = "<TextureAtlas imagePath=\"" + (imagePath.empty() ? name + ".png" : imagePath) + "\"";
        if (!cache.empty()) xml += " cache=\"" + cache + "\"";
        xml += ">";
        for (std::size_t i = 0; i < subs.size(); ++i)
            xml += "<SubTexture name=\"" + subs[i] + "\" x=\"" + std::to_string(i * 8) +
                   "\" y=\"0\" width=\"8\" height=\"8\"/>";
        xml += "</TextureAtlas>";
        write("assets/" + name + ".xml", xml);
    }

    /// Queues an atlas as the boot does: description first, then picture.
    void enqueueAtlas(const std::string& name) {
        store->enqueueWithName("assets/" + name + ".xml", name);
        store->enqueueWithName("assets/" + name + ".png", name);
    }

    std::function<void(double)> recorder() {
        return [this](double r) { reports.push_back(r); };
    }

    /// Runs the clock until the store is idle (bounded).
    void runToEnd(double maxMs = 10000) {
        for (double t = 0; store->isLoading() && t < maxMs; ++t) time.advance(1);
    }

    [[nodiscard]] std::vector<std::string> assetLines() const {
        std::vector<std::string> out;
        for (const auto& l : traces.lines())
            if (l.rfind("[AssetManager] ", 0) == 0) out.push_back(l);
        return out;
    }
};

}  // namespace korvelo::testing
