/*
 * Connects start-up to the file queue, the asset store and the application window. The loader
 * keeps its queue as a member while files load, then turns the entries into plain content and
 * hands that on, so the receiver never deals with the queue. The renderer side adds the root to
 * the scene and from then on answers the asset store's probe with Ready.
 */
#include "app/ShellServices.hpp"

#include "media/AssetManager.hpp"
#include "runtime/platform/Application.hpp"

namespace korvelo::app {

// --- ContentStartupLoader -------------------------------------------------------------

void ContentStartupLoader::loadMainQueue(std::function<void(double raw)> onProgress,
                                         std::function<void(MainQueueContent)> onComplete) {
    // Held as a member because loading goes on after this call returns; the completion callback
    // uses this loader, so the loader has to live until then.
    queue_ = std::make_unique<rt::io::FileQueue>(rt::io::FileQueue::Options{.name = QUEUE_NAME});
    queue_->appendClipPack(CLIP_PACK);
    queue_->appendQueueFile(QUEUE_FILE, "Que");
    queue_->onProgress = std::move(onProgress);
    // Failures are traced by the queue itself and collected at the end.
    queue_->onError = [](const rt::io::QueuedFile&) {};
    queue_->onComplete = [this, done = std::move(onComplete)] {
        // The loaders go with their content; the documents stay with the
        // shell. The queue is destroyed only after its callback returned.
        std::unique_ptr<rt::io::FileQueue> queue = std::move(queue_);
        // Collected before the release, while the entries still hold their content; the shared
        // pointers in the result keep the clips and documents alive afterwards.
        MainQueueContent content = collect(*queue);
        queue->release();
        done(std::move(content));
    };
    queue_->start();
}

// A clip pack that failed leaves clips null, and the caller learns why only from failures.
MainQueueContent ContentStartupLoader::collect(const rt::io::FileQueue& queue) {
    MainQueueContent out;
    for (const rt::io::QueuedFile* failed : queue.failures()) out.failures.push_back(failed->url + ": " + failed->error);
    if (const rt::io::QueuedFile* pack = queue.entry(CLIP_PACK); pack && pack->clips) out.clips = pack->clips;
    const rt::io::QueuedFile* que = queue.entry("Que");
    for (auto [name, into] : {std::pair{DATA_GROUP, &out.datas}, std::pair{LAYOUT_GROUP, &out.layouts}}) {
        const std::vector<rt::io::QueuedFile>* rows = queue.group(name);
        if (!rows) {
            // A failed que.xml is among the failures already.
            if (que && que->loaded) out.failures.push_back(std::string(QUEUE_FILE) + ": no group \"" + name + "\"");
            continue;
        }
        // Rows that failed are skipped and the others keep their order, which matters because the
        // data tables are filled in that order.
        for (const rt::io::QueuedFile& row : *rows)
            if (row.loaded && row.document) into->push_back({row.url, row.text, row.document});
    }
    return out;
}

void ContentStartupLoader::loadAtlases(const std::vector<std::string>& names,
                                       std::function<void(double ratio)> onProgress) {
    auto store = AssetManager::getInstance();
    for (const std::string& name : names) {
        // Both files go in under one name, description first.
        store->enqueueWithName("assets/" + name + ".xml", name);
        store->enqueueWithName("assets/" + name + ".png", name);
    }
    store->loadQueue(std::move(onProgress));
}

// --- ApplicationRenderer -------------------------------------------------------------

ApplicationRenderer::ApplicationRenderer(rt::Application& app) : app_(app) {
    // No textures before the renderer exists.
    AssetManager::setContextProbe([this] { return created_ ? GraphicsContext::Ready : GraphicsContext::Missing; });
}

// The probe captures this object, so it is replaced before the object goes away.
ApplicationRenderer::~ApplicationRenderer() { AssetManager::setContextProbe({}); }

void ApplicationRenderer::create(std::shared_ptr<rt::DisplayObjectContainer> root, std::function<void()> rootCreated) {
    app_.stage()->scene()->addChild(std::move(root));
    // Set before the callback runs, so that textures requested from inside it already find the
    // context Ready.
    created_ = true;
    if (rootCreated) rootCreated();
}

void ApplicationRenderer::setRendering(bool on) { app_.setRendering(on); }

bool ApplicationRenderer::rendering() const { return app_.rendering(); }

void ApplicationRenderer::setViewport(int w, int h) { app_.setOutputSize(w, h); }

}  // namespace korvelo::app
