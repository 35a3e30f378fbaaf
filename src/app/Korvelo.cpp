/*
 * Drives start-up as a chain of callbacks, with phase_ naming the step being waited for. The
 * loader's completion, the renderer's creation and the atlas progress each re-enter through a
 * method that returns at once when the phase is not its own, so a late or repeated answer changes
 * nothing. The callbacks hold the shell weakly and may outlive it. A listener id of 0 means not
 * registered, which both the clean-up and the activation handling rely on.
 */
#include "app/Korvelo.hpp"

#include <exception>
#include <filesystem>

#include "app/LayoutPass.hpp"
#include "app/helpers/LevelRecord.hpp"
#include "media/AssetManager.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Files.hpp"
#include "scene/models/utils/PhiMatrix.hpp"

namespace korvelo::app {

const std::vector<std::string>& Korvelo::atlasNames() {
    static const std::vector<std::string> names = {
        "backgrounds0", "backgrounds1", "disorganized0", "disorganized1", "garmentContainers0", "menuIA0",
        "menuNIA0",     "organized0",   "containers0",   "containers1",   "managers0"};
    return names;
}

// The shell must be owned by a shared_ptr before the listeners are made, because they capture a
// weak reference to it. The addedToStage listener goes on before addChild, since joining the stage
// is what sets off the loading.
std::shared_ptr<Korvelo> Korvelo::create(const std::shared_ptr<rt::Stage>& stage, Services services) {
    auto shell = std::make_shared<Korvelo>(Token{}, std::move(services));
    shell->stage_ = stage;
    std::weak_ptr<Korvelo> self = shell;
    shell->backKey_ = stage->addEventListener(rt::KeyboardEvent::KEY_DOWN, [self](rt::Event& e) {
        if (auto s = self.lock()) s->onBackKey(e);
    });
    shell->once("addedToStage", [self](rt::Event&) {
        if (auto s = self.lock()) s->onAddedToStage();
    });
    stage->overlay()->addChild(shell);
    return shell;
}

Korvelo::Korvelo(Token, Services services) : services_(std::move(services)) {
    name = "Korvelo";
    // The store's first use: these settings hold for the whole run.
    assets_ = AssetManager::getInstance(1, true);
    rt::trace(appAgent());
    preloaderPack_ = services_.preloaderPack;
    if (!preloaderPack_) preloaderPack_ = rt::ClipLibrary::load((std::filesystem::path(rt::io::contentRoot()) / McPreloader::PACK).string());
}

Korvelo::~Korvelo() { removeStageListeners(); }

// Runs from both dispose and the destructor; zeroing each id keeps the second run from removing a
// listener twice.
void Korvelo::removeStageListeners() {
    auto stage = stage_.lock();
    if (!stage) return;
    for (rt::ListenerId* id : {&backKey_, &resize_, &deactivate_, &activate_}) {
        if (*id) stage->removeEventListener(*id);
        *id = 0;
    }
}

void Korvelo::onAddedToStage() {
    auto stage = stage_.lock();
    if (!stage) return;
    preloader_ = McPreloader::create(*preloaderPack_);
    addChild(preloader_);
    std::weak_ptr<Korvelo> self = std::static_pointer_cast<Korvelo>(shared_from_this());
    resize_ = stage->addEventListener("resize", [self](rt::Event&) {
        if (auto s = self.lock()) s->layout();
    });
    layout();
    // The program is loaded before it runs: its own file's progress is one
    // report of 1, and the main queue starts.
    report(1, 1);
    startMainQueue();
}

void Korvelo::onBackKey(rt::Event& event) {
    auto* key = dynamic_cast<rt::KeyboardEvent*>(&event);
    // Other keys pass through untouched for the remaining listeners.
    if (!key || key->keyCode != rt::Keys::BACK) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    rt::FrameLoop::instance().quit();
}

void Korvelo::startMainQueue() {
    // Set before the loader is called, so that a loader answering within the call still passes the
    // phase check in onMainQueue.
    phase_ = Phase::MainQueue;
    std::weak_ptr<Korvelo> self = std::static_pointer_cast<Korvelo>(shared_from_this());
    services_.loader->loadMainQueue(
        [self](double raw) {
            if (auto s = self.lock()) s->report(2, raw);
        },
        [self](MainQueueContent content) {
            if (auto s = self.lock()) s->onMainQueue(std::move(content));
        });
    if (auto stage = stage_.lock())
        deactivate_ = stage->addEventListener(
            "deactivate",
            [self](rt::Event&) {
                if (auto s = self.lock()) s->onDeactivate();
            },
            {.guard = self});
}

void Korvelo::onMainQueue(MainQueueContent content) {
    if (phase_ != Phase::MainQueue) return;
    // The documents are kept until initGame has read them, two phases later; the clip pack stays
    // for the shell's lifetime.
    datas_ = std::move(content.datas);
    layouts_ = std::move(content.layouts);
    clips_ = std::move(content.clips);
    if (!content.failures.empty()) {
        // The game needs every listed file: a half-filled menu helps nobody.
        for (const std::string& failure : content.failures) rt::trace("Korvelo: missing", failure);
        // One failure reads "1 file of the content did not load", three read "3 files of the
        // content did not load".
        stopStartup("start-up stopped: " + std::to_string(content.failures.size()) +
                    (content.failures.size() == 1 ? " file" : " files") + " of the content did not load");
        return;
    }
    phase_ = Phase::Renderer;
    std::weak_ptr<Korvelo> self = std::static_pointer_cast<Korvelo>(shared_from_this());
    // The root exists from here on, but layout leaves it alone until the renderer reports itself
    // created.
    root_ = KorveloRoot::create(services_.root, stage_, services_.renderer, clips_);
    services_.renderer->create(root_, [self] {
        if (auto s = self.lock()) s->onRootCreated();
    });
}

void Korvelo::onRootCreated() {
    if (phase_ != Phase::Renderer) return;
    phase_ = Phase::Atlases;
    services_.renderer->setRendering(true);
    // The viewport is the window's from the renderer's creation on, and the
    // root already fits it when the scene backdrop arrives in initGame.
    layout();
    std::weak_ptr<Korvelo> self = std::static_pointer_cast<Korvelo>(shared_from_this());
    services_.loader->loadAtlases(atlasNames(), [self](double ratio) {
        if (auto s = self.lock()) s->onAtlasProgress(ratio);
    });
}

void Korvelo::onAtlasProgress(double ratio) {
    if (phase_ != Phase::Atlases) return;
    report(3, ratio);
    // Only a ratio of exactly 1 moves start-up on: a report of 0.99 just moves the bar, and a
    // loader that ended there would leave the game waiting.
    if (ratio != 1) return;
    if (preloader_) {
        preloader_->removeFromParent(true);
        preloader_.reset();
    }
    // Set before initGame, so a further atlas report cannot start the game twice; a fault below
    // replaces it with Stopped.
    phase_ = Phase::Started;
    try {
        root_->initGame(datas_, layouts_);
    } catch (const std::exception& e) {
        stopStartup(std::string("start-up stopped: ") + e.what());
        return;
    }
    // Released only now, because initGame works on nodes that point into these documents.
    datas_.clear();
    layouts_.clear();
    layout();
}

void Korvelo::onDeactivate() {
    if (!services_.renderer->created()) return;
    // The root mutes and pauses before drawing stops. A non-zero activate_ below means the
    // listener is already waiting, so two deactivations in a row add just one.
    if (root_) root_->suspendApp();
    services_.renderer->setRendering(false);
    auto stage = stage_.lock();
    if (!stage || activate_) return;
    std::weak_ptr<Korvelo> self = std::static_pointer_cast<Korvelo>(shared_from_this());
    activate_ = stage->addEventListener(
        "activate",
        [self](rt::Event&) {
            if (auto s = self.lock()) s->onActivate();
        },
        {.guard = self});
}

void Korvelo::onActivate() {
    if (auto stage = stage_.lock(); stage && activate_) stage->removeEventListener(activate_);
    // Back to 0, so that the next deactivation registers a new activation listener.
    activate_ = 0;
    services_.renderer->setRendering(true);
    if (root_) root_->resumeApp();
}

void Korvelo::layout() {
    auto stage = stage_.lock();
    if (!stage) return;
    const int w = stage->stageWidth(), h = stage->stageHeight();
    const auto& grid = scene::PhiMatrix::getInstance();
    // Both tests are needed: root_ is set before the renderer is asked to create itself, and until
    // that is done there is no viewport to set. Meanwhile the pass gets null for the root and lays
    // out the preloader alone.
    const bool fitRoot = root_ && services_.renderer->created();
    if (fitRoot) services_.renderer->setViewport(w, h);
    layoutPass(w, h, {grid->width, grid->height}, preloader_.get(), fitRoot ? root_.get() : nullptr);
}

// Does nothing once the preloader is gone. Step 1 at ratio 1 puts the bar at about 33.3 %, step 2
// at 0.5 puts it at (1/3 + 0.5/3) × 100 = 50 %, and step 3 at 1 fills it.
void Korvelo::report(int step, double ratio) {
    if (preloader_) preloader_->report(step, ratio);
}

void Korvelo::stopStartup(const std::string& why) {
    rt::trace("Korvelo:", why);
    // No callback checks for this phase, so loader and renderer answers that still arrive are
    // dropped while the loop winds down.
    phase_ = Phase::Stopped;
    exitStatus_ = 1;
    rt::FrameLoop::instance().quit();
}

void Korvelo::dispose() {
    // The listeners go first, so no stage event reaches a shell that is partly taken apart. The
    // root is disposed while still held, then dropped.
    removeStageListeners();
    if (root_) root_->dispose();
    root_.reset();
    preloader_.reset();
    rt::Sprite::dispose();
}

}  // namespace korvelo::app
