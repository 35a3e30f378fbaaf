/*
 * Sets up an application on the content folder, steps it and reads its frames back. The
 * constructor builds in order of need: content root, clock, application, asset store, then the
 * records and atlases that the options ask for. After that, callers change the stage, call advance
 * to move time and frame to draw. The destructor takes the parts down explicitly, because the
 * asset store is shared through a static instance.
 */
#include "review/Review.hpp"

#include <stdexcept>

#include "runtime/FrameLoop.hpp"

namespace korvelo::review {

const std::vector<std::string>& bootAtlases() {
    static const std::vector<std::string> names = {
        "backgrounds0", "backgrounds1", "disorganized0", "disorganized1", "garmentContainers0", "menuIA0",
        "menuNIA0",     "organized0",   "containers0",   "containers1",   "managers0"};
    return names;
}

// root_ reads options_, not the moved-from parameter, which works because options_ is declared
// before it.
Session::Session(Options options) : options_(std::move(options)), root_(options_.contentDir.string()) {
    // Loading runs on a manual clock in both modes: the asset store steps on
    // 1 ms delays, which are advanced here rather than waited for.
    time_ = std::make_unique<rt::ManualTime>();
    rt::Application::Options app;
    app.title = options_.window.value_or("Korvelo review");
    app.width = options_.width;
    app.height = options_.height;
    app.offscreen = !options_.window;
    app.clearColor = options_.clearColor;
    app_ = rt::Application::create(app);
    assets_ = AssetManager::getInstance();

    if (options_.records) {
        try {
            content_ = db::loadContent(options_.contentDir);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("content: ") + e.what());
        }
    }
    if (options_.atlases) {
        for (const auto& name : bootAtlases()) {
            assets_->enqueueWithName("assets/" + name + ".xml", name);
            assets_->enqueueWithName("assets/" + name + ".png", name);
        }
        bool done = false;
        assets_->loadQueue([&done](double progress) { done = done || progress >= 1; });
        // Stops after 100000 steps of 1 ms, 100 seconds on the manual clock, so a stalled queue
        // cannot hang; the check below then reports the atlas that is missing.
        for (int step = 0; !done && step < 100000; ++step) time_->advance(1);
        for (const auto& name : bootAtlases())
            if (!assets_->getTextureAtlas(name)) throw std::runtime_error("atlas " + name + " did not load");
    }
    if (options_.window) time_.reset();  // from here on the wall clock
}

Session::~Session() {
    if (app_) app_->stage()->removeChildren(0, -1);
    app_.reset();
    AssetManager::disposeAllTextures();
    if (assets_) assets_->purge();
    assets_.reset();
    AssetManager::resetInstance();
}

std::shared_ptr<db::SceneData> Session::sceneRecord(std::string_view sceneId) const {
    for (const auto& scene : content_.scenes)
        if (scene->sceneId == sceneId) return scene;
    return nullptr;
}

// A load that gives null is not kept, so the next call tries again.
const std::shared_ptr<rt::ClipLibrary>& Session::clips() {
    if (!clips_) clips_ = rt::ClipLibrary::load((options_.contentDir / "library.xml").string());
    return clips_;
}

void Session::advance(int frames, double msPerFrame) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the step, so the frame sees the new time. In a window time_ is
        // null after loading and msPerFrame has no effect.
        if (time_) time_->clock().advance(msPerFrame);
        rt::FrameLoop::instance().step();
    }
}

// Neither moves the clock nor steps the loop; call advance first if changes need a frame to take
// effect.
rt::PixelMap Session::frame() {
    app_->renderFrame();
    auto pixels = app_->renderer().readPixels();
    if (!pixels) throw std::runtime_error("the renderer gave no pixels");
    return std::move(*pixels);
}

// A failed write gives false, but a failed read-back still throws from frame().
bool Session::saveFrame(const std::string& path) { return frame().savePng(path); }

}  // namespace korvelo::review
