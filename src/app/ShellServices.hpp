#pragma once
// What the start-up shell stands on, each behind an interface of its own so
// that start-up runs the same on the real content and window as on the
// tests' stand-ins:
//   - IStartupLoader: the main queue (the clip pack, then que.xml with its
//     data and layout files) and the atlases through the asset store;
//   - IShellRenderer: the scene tree's drawing, which exists from the end of
//     the main queue on, with its viewport and the stop and restart of
//     drawing while the application is in the background.
// ContentStartupLoader and ApplicationRenderer are the game's own.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/io/FileQueue.hpp"

namespace rt {
class Application;
}

namespace korvelo::app {

/// One XML file of the queue as loaded: where it came from, its text (so
/// errors can name lines) and the parsed document.
struct StartupDocument {
    std::string url;
    std::string text;
    std::shared_ptr<pugi::xml_document> document;
};

/// What the main queue gave.
struct MainQueueContent {
    std::shared_ptr<const rt::ClipLibrary> clips;
    /// The groups "datasLoader" and "layoutsLoader", in row order, only the
    /// files that loaded.
    std::vector<StartupDocument> datas;
    std::vector<StartupDocument> layouts;
    /// One line per file that did not load or group that is missing
    /// ("datas/levels.xml: cannot open …"); empty when all is there.
    std::vector<std::string> failures;
};

class IStartupLoader {
public:
    virtual ~IStartupLoader() = default;

    /// Loads the main queue "mainQueue": the clip pack, then que.xml (label
    /// "Que") with both of its groups. `onProgress` gets the raw progress
    /// 0..1 over all files, `onComplete` what loaded; both run later, from
    /// the frame loop, never inside this call.
    virtual void loadMainQueue(std::function<void(double raw)> onProgress,
                               std::function<void(MainQueueContent)> onComplete) = 0;
    /// Loads the atlases through the asset store, each as its description
    /// (assets/NAME.xml) and then its picture (assets/NAME.png) under its
    /// name; the store's reports go to `onProgress`, 1 exactly once.
    virtual void loadAtlases(const std::vector<std::string>& names, std::function<void(double ratio)> onProgress) = 0;
};

class IShellRenderer {
public:
    virtual ~IShellRenderer() = default;

    /// Creates the renderer with `root` as the top of its tree; calls
    /// `rootCreated` once the root is there.
    virtual void create(std::shared_ptr<rt::DisplayObjectContainer> root, std::function<void()> rootCreated) = 0;
    /// Whether the renderer exists.
    [[nodiscard]] virtual bool created() const = 0;
    /// Draws frames or stops drawing.
    virtual void setRendering(bool on) = 0;
    [[nodiscard]] virtual bool rendering() const = 0;
    /// The viewport (0, 0, w, h) and the stage size w × h.
    virtual void setViewport(int w, int h) = 0;
};

/// The main queue on rt::io::FileQueue over the runtime's content folder,
/// the atlases through AssetManager::getInstance().
class ContentStartupLoader final : public IStartupLoader {
public:
    static constexpr const char* QUEUE_NAME = "mainQueue";
    static constexpr const char* CLIP_PACK = "library.xml";
    static constexpr const char* QUEUE_FILE = "que.xml";
    static constexpr const char* DATA_GROUP = "datasLoader";
    static constexpr const char* LAYOUT_GROUP = "layoutsLoader";

    void loadMainQueue(std::function<void(double raw)> onProgress,
                       std::function<void(MainQueueContent)> onComplete) override;
    void loadAtlases(const std::vector<std::string>& names, std::function<void(double ratio)> onProgress) override;

    /// What a completed queue gave (the queue is left as it is).
    [[nodiscard]] static MainQueueContent collect(const rt::io::FileQueue& queue);

private:
    std::unique_ptr<rt::io::FileQueue> queue_;
};

/// The scene tree of an rt::Application: the root goes on `stage()->scene()`,
/// drawing stops and starts with Application::setRendering, and the asset
/// store may make textures from the renderer's creation on. A lost graphics
/// context is restored by the application (textures upload again from their
/// sources).
class ApplicationRenderer final : public IShellRenderer {
public:
    explicit ApplicationRenderer(rt::Application& app);
    ~ApplicationRenderer() override;
    ApplicationRenderer(const ApplicationRenderer&) = delete;
    ApplicationRenderer& operator=(const ApplicationRenderer&) = delete;

    void create(std::shared_ptr<rt::DisplayObjectContainer> root, std::function<void()> rootCreated) override;
    [[nodiscard]] bool created() const override { return created_; }
    void setRendering(bool on) override;
    [[nodiscard]] bool rendering() const override;
    void setViewport(int w, int h) override;

private:
    rt::Application& app_;
    bool created_ = false;
};

}  // namespace korvelo::app
