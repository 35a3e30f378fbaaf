#pragma once
// The review set-up every viewer under tools/ shares.
//
// A Session is an application on the content folder, as the game starts it:
// an offscreen surface (or a window) of a given size, the content records
// read with db::loadContent (tables filled, one SceneData per layout), the
// eleven boot atlases loaded through the one AssetManager, and the clip pack
// on request. Offscreen sessions run on a manual clock, so every frame is
// the same from run to run; `advance` moves it and runs the frame loop.
//
//     review::Session s({.width = 960, .height = 540});
//     s.stage()->scene()->addChild(view);
//     s.advance(3);
//     s.saveFrame("out.png");
//
// A Sheet lays frames out on a grid, each with a caption, and saves the
// whole as one PNG:
//
//     review::Sheet sheet(3, 0.5);          // three per row, half size
//     sheet.add(s.frame(), "zoom 0, column 1");
//     sheet.save("sheet.png");
//
// pixelsApart(a, b) tells whether two frames match within a pixel (the same
// scene placed two ways).
//
// Errors (a content folder that does not load, an atlas missing) throw
// std::runtime_error with the reason.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/db/emulator/ContentLoader.hpp"
#include "media/AssetManager.hpp"
#include "runtime/Time.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/display/PixelMap.hpp"
#include "runtime/io/Files.hpp"
#include "runtime/platform/Application.hpp"

namespace korvelo::review {

/// The atlases the game loads at start-up, in load order.
const std::vector<std::string>& bootAtlases();

class Session {
public:
    struct Options {
        int width = 960;
        int height = 540;
        std::filesystem::path contentDir = KORVELO_CONTENT_DIR;
        /// Opens a window with this title instead of an offscreen surface;
        /// the session then runs on the wall clock once loading is done.
        std::optional<std::string> window;
        std::uint32_t clearColor = 0xFF000000;
        /// Reads que.xml, the data files and the layouts.
        bool records = true;
        /// Loads the boot atlases into AssetManager::getInstance().
        bool atlases = true;
    };

    explicit Session(Options options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    [[nodiscard]] rt::Application& app() { return *app_; }
    [[nodiscard]] const std::shared_ptr<rt::Stage>& stage() const { return app_->stage(); }
    [[nodiscard]] AssetManager& assets() { return *assets_; }
    /// What loadContent read (empty without `records`).
    [[nodiscard]] const db::LoadedContent& content() const { return content_; }
    /// The scene record of a layout by its sceneId, or null.
    [[nodiscard]] std::shared_ptr<db::SceneData> sceneRecord(std::string_view sceneId) const;
    /// The clip pack content/library.xml, loaded on first use.
    [[nodiscard]] const std::shared_ptr<rt::ClipLibrary>& clips();

    /// Runs `frames` frames of the loop, `msPerFrame` apart on the manual
    /// clock (on the wall clock in a window, without waiting).
    void advance(int frames = 1, double msPerFrame = 1000.0 / 60);
    /// Draws the stage and returns its pixels.
    [[nodiscard]] rt::PixelMap frame();
    /// Draws the stage and saves it as PNG; false when it cannot be written.
    bool saveFrame(const std::string& path);

private:
    Options options_;
    rt::io::ScopedContentRoot root_;
    std::unique_ptr<rt::ManualTime> time_;
    std::unique_ptr<rt::Application> app_;
    std::shared_ptr<AssetManager> assets_;
    db::LoadedContent content_;
    std::shared_ptr<rt::ClipLibrary> clips_;
};

/// How many pixels of either frame find no pixel of like colour (each
/// channel within `tolerance`) at the same place or one pixel beside it in
/// the other: 0 when the two pictures match within a pixel. Frames of
/// different sizes differ everywhere.
[[nodiscard]] std::size_t pixelsApart(const rt::PixelMap& a, const rt::PixelMap& b, int tolerance = 24);

class Sheet {
public:
    /// `columns` frames per row, each drawn at `scale` of its size.
    explicit Sheet(int columns, double scale = 0.5, std::uint32_t background = 0xFFEDEFF3);

    /// Appends a frame with its caption (one line under it).
    void add(rt::PixelMap frame, std::string caption);
    /// Starts the next frame on a new row (nothing when the row is empty).
    void newRow();
    [[nodiscard]] std::size_t size() const { return cells_.size(); }
    /// Draws the grid and saves it as PNG; false when nothing was added or
    /// the file cannot be written.
    bool save(const std::string& path, const std::string& title = {}) const;

private:
    struct Cell {
        rt::PixelMap frame;
        std::string caption;
        int row = 0, column = 0;
    };
    int columns_;
    double scale_;
    std::uint32_t background_;
    std::vector<Cell> cells_;
    int row_ = 0, column_ = 0;
};

}  // namespace korvelo::review
