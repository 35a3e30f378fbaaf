#pragma once
// The game's registry of named media for the scene layer: textures, texture
// atlases, sounds, XML documents, parsed JSON values, raw bytes and CPU
// copies of atlas pictures, each kind in a table of its own keyed by name.
//
// The tables are filled through a serial load queue. A run (`loadQueue`)
// takes one item per step, each step a one-shot delay of 1 ms after the item
// before completed, and reports its progress: 0 first, then rising values,
// and exactly once 1, after the atlases and bitmap fonts whose descriptions
// came with the run have been built and the store is idle again. An empty
// queue reports 1 at once.
//
// Content paths (URLs without a scheme) are read from the content folder
// through rt::io; a different loader can be installed. Whatever the loader
// gives passes through transformData and is decoded from those bytes:
// pictures become textures that reload themselves from their source after
// the renderer has lost them, sounds are decoded by the audio back end.
//
// Sub-textures handed out by name lookups are recorded class-wide, and
// `disposeAllTextures` releases that record; atlases go on answering.
//
// Log lines, "[AssetManager] " and the message, go to the debug trace only
// while `verbose` is on.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <pugixml.hpp>

#include "runtime/Events.hpp"
#include "runtime/Time.hpp"
#include "runtime/Value.hpp"
#include "runtime/audio/Audio.hpp"
#include "runtime/display/PixelMap.hpp"
#include "runtime/display/Texture.hpp"

namespace korvelo {

/// How a queued picture becomes a texture.
struct TextureOptions {
    /// Pixels per point.
    double scaleFactor = 1;
    /// Kept for the callers; the renderer does not mipmap.
    bool useMipMaps = false;
    /// Called when a texture made from GPU-compressed data is ready.
    std::function<void()> onReady;
};

using XmlDocument = std::shared_ptr<pugi::xml_document>;

/// An arrival the store cannot hold; only its type name is known.
struct UnsupportedAsset {
    std::string typeName;
};

/// What loading one asset gives, before it is filed.
using RawAsset = std::variant<std::monostate, std::shared_ptr<rt::Sound>, XmlDocument, rt::PixelMap,
                              std::shared_ptr<rt::ByteArray>, UnsupportedAsset>;

/// A resource compiled into the program: made on demand.
struct EmbeddedAsset {
    std::string typeName;
    std::function<RawAsset()> instantiate;
};

/// A holder of embedded resources; members in order, constants first.
struct EmbeddedHolder {
    std::string typeName;
    std::vector<std::pair<std::string, EmbeddedAsset>> members;
};

/// A file or folder of the local file system.
struct LocalFile {
    std::string path;
};

/// What can be queued: a URL (a content path), a local file or folder, or an
/// embedded resource.
using Asset = std::variant<std::string, LocalFile, EmbeddedAsset>;

/// The answer of a URL load.
struct UrlResponse {
    bool ok = false;
    rt::ByteArray bytes;
    /// Response headers by exact name ("Content-Type").
    std::map<std::string, std::string> headers;
    /// Why the load failed.
    std::string error;
};

/// Loads the bytes of a URL, reporting progress 0..1 on the way.
using UrlLoader = std::function<UrlResponse(const std::string& url, const std::function<void(double)>& progress)>;

/// The state of the renderer's graphics context as the store sees it.
enum class GraphicsContext { Ready, Missing, Lost };

class AssetManager : public rt::EventDispatcher {
public:
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* TEXTURES_RESTORED = "texturesRestored";
    static constexpr const char* QUEUE_BUSY = "The queue is already being processed";
    static constexpr const char* NO_CONTEXT =
        "The display must be running with its graphics context ready before textures can be loaded";

    struct QueueItem {
        std::string name;
        Asset asset;
        /// The store's own defaults unless the item brought options.
        std::shared_ptr<TextureOptions> options;
    };

    AssetManager(double scaleFactor = 1, bool useMipmaps = false);
    ~AssetManager() override;

    /// The one store, made by the first call with these defaults; later
    /// calls ignore their arguments.
    static std::shared_ptr<AssetManager> getInstance(double scaleFactor = 1, bool useMipmaps = false);
    /// Drops the one store (shutdown, tests).
    static void resetInstance();

    /// How the store learns whether it may make textures; Ready unless set.
    static void setContextProbe(std::function<GraphicsContext()> probe);
    /// Replaces how URLs are loaded; empty restores the content-folder loader.
    void setUrlLoader(UrlLoader loader);

    // --- settings -------------------------------------------------------------
    [[nodiscard]] double scaleFactor() const { return defaults_->scaleFactor; }
    void setScaleFactor(double s) { defaults_->scaleFactor = s; }
    [[nodiscard]] bool useMipMaps() const { return defaults_->useMipMaps; }
    void setUseMipMaps(bool m) { defaults_->useMipMaps = m; }
    bool verbose = false;
    bool checkPolicyFile = false;
    bool keepAtlasXmls = false;
    bool keepFontXmls = false;
    [[nodiscard]] int numQueuedAssets() const { return static_cast<int>(queue_.size()); }
    [[nodiscard]] bool isLoading() const { return loading_; }

    // --- the queue ------------------------------------------------------------
    /// Queues one item and returns its name (taken from the asset when none
    /// is given). Throws std::invalid_argument when no name can be taken.
    std::string enqueueWithName(Asset asset, std::optional<std::string> name = std::nullopt,
                                std::optional<TextureOptions> options = std::nullopt);
    /// Queues each asset under a name of its own; a local folder file by file
    /// (hidden entries skipped).
    void enqueue(const std::vector<Asset>& assets);
    /// Queues every member of a holder under the member's name.
    void enqueue(const EmbeddedHolder& holder);
    /// Processes the queue (see the header comment). Throws std::logic_error
    /// with NO_CONTEXT or QUEUE_BUSY, processing and reporting nothing.
    void loadQueue(std::function<void(double)> onProgress);
    /// Ends the run: empties the queue, cancels the pending step, raises
    /// "cancel"; the item in flight drops its result.
    void purgeQueue();
    /// Queues path/n.png and path/n.xml for each name and runs the queue;
    /// the completion callback comes with the report of 1.
    void loadExternalAtlas(std::function<void(AssetManager&)> onComplete,
                           std::function<void(double, AssetManager&)> onProgress, const std::string& path,
                           const std::vector<std::string>& names);

    // --- lookups --------------------------------------------------------------
    /// A whole texture of the name, else the first atlas sub-texture of it
    /// (recorded as handed out), else null.
    std::shared_ptr<rt::Texture> getTexture(const std::string& name);
    /// The first atlas holding a sub-texture of the name, or none.
    [[nodiscard]] std::optional<std::string> getAtlasName(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> getTextureNames(const std::string& prefix = "",
                                                           std::vector<std::string> result = {}) const;
    std::vector<std::shared_ptr<rt::Texture>> getTextures(const std::string& prefix = "",
                                                          std::vector<std::shared_ptr<rt::Texture>> result = {});
    /// Disposes every sub-texture in the hand-out record and empties it.
    static void disposeAllTextures();
    /// The hand-out record: name → the sub-texture the latest lookup gave
    /// (null when it found none).
    static const std::map<std::string, std::shared_ptr<rt::Texture>>& handedOutTextures();

    /// Plays the stored sound of the name from `startTime` (ms) on a free
    /// mixer channel, the part from there `loops` times in a row (0 and 1:
    /// once), at the volume `transform` (none: full); null when the store
    /// holds no sound of the name.
    std::shared_ptr<rt::SoundChannel> playSound(const std::string& name, double startTime = 0, int loops = 0,
                                                std::optional<double> transform = std::nullopt);

    // --- the family of tables ---------------------------------------------------
    void addTexture(const std::string& name, std::shared_ptr<rt::Texture> texture);
    void removeTexture(const std::string& name, bool dispose = true);

    void addTextureAtlas(const std::string& name, std::shared_ptr<rt::TextureAtlas> atlas);
    [[nodiscard]] std::shared_ptr<rt::TextureAtlas> getTextureAtlas(const std::string& name) const;
    void removeTextureAtlas(const std::string& name, bool dispose = true);

    void addSound(const std::string& name, std::shared_ptr<rt::Sound> sound);
    [[nodiscard]] std::shared_ptr<rt::Sound> getSound(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> getSoundNames(const std::string& prefix = "",
                                                         std::vector<std::string> result = {}) const;
    void removeSound(const std::string& name);

    void addXml(const std::string& name, XmlDocument xml);
    [[nodiscard]] XmlDocument getXml(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> getXmlNames(const std::string& prefix = "",
                                                       std::vector<std::string> result = {}) const;
    void removeXml(const std::string& name, bool dispose = true);

    void addObject(const std::string& name, rt::Value object);
    [[nodiscard]] rt::Value getObject(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> getObjectNames(const std::string& prefix = "",
                                                          std::vector<std::string> result = {}) const;
    void removeObject(const std::string& name);

    void addByteArray(const std::string& name, std::shared_ptr<rt::ByteArray> bytes);
    [[nodiscard]] std::shared_ptr<rt::ByteArray> getByteArray(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> getByteArrayNames(const std::string& prefix = "",
                                                             std::vector<std::string> result = {}) const;
    void removeByteArray(const std::string& name, bool dispose = true);

    void addBitmapData(const std::string& name, std::shared_ptr<rt::PixelMap> pixels);
    /// The cached pixels of the atlas picture of that name, or null.
    [[nodiscard]] std::shared_ptr<rt::PixelMap> getBitmapData(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> getBitmapDataNames(const std::string& prefix = "",
                                                              std::vector<std::string> result = {}) const;
    void removeBitmapData(const std::string& name, bool dispose = true);

    // --- the whole store ----------------------------------------------------------
    /// Disposes every texture, atlas and XML document and clears every byte
    /// array; the tables keep their entries.
    void dispose();
    /// Cancels the run, disposes, and empties every table.
    void purge();

    /// Textures lost with the renderer and restored since the store was made.
    [[nodiscard]] int numLostTextures() const { return lost_; }
    [[nodiscard]] int numRestoredTextures() const { return restored_; }

    /// Name and extension of a URL: "assets/a.b.png?v=2" gives {"a.b", "png"}.
    /// Throws std::invalid_argument when the text holds no name.
    static std::pair<std::string, std::string> nameAndExtension(const std::string& url);
    /// True when the first byte after a byte-order mark and any NUL, line
    /// feed, carriage return or blank is `c`.
    static bool byteArrayStartsWith(const rt::ByteArray& bytes, char c);

protected:
    /// The name of an asset queued without one.
    virtual std::string getName(const Asset& asset) const;
    /// Every URL load's bytes pass through here before they are looked at.
    virtual rt::ByteArray transformData(rt::ByteArray bytes, const std::string& url);
    /// Writes "[AssetManager] " and the message while verbose.
    virtual void log(const std::string& message) const;
    [[nodiscard]] std::deque<QueueItem>& queue() { return queue_; }

private:
    struct Run;
    void resume();
    void nextStep();
    void loadRaw(const Asset& asset, const std::function<void(double)>& progress,
                 std::function<void(RawAsset)> done);
    RawAsset loadRawNow(const Asset& asset, const std::function<void(double)>& progress);
    void process(const std::shared_ptr<Run>& run, const QueueItem& item, RawAsset raw);
    void fileXml(const std::shared_ptr<Run>& run, const std::string& name, XmlDocument doc);
    void complete(const std::shared_ptr<Run>& run);
    void buildAtlasesAndFonts(Run& run);
    void buildAtlas(Run& run, const XmlDocument& doc);
    void buildFont(const XmlDocument& doc);
    std::optional<rt::PixelMap> restoreTexture(const Asset& asset, int width, int height);
    static std::string urlOf(const Asset& asset);

    std::shared_ptr<TextureOptions> defaults_;
    std::deque<QueueItem> queue_;
    std::shared_ptr<Run> run_;
    bool loading_ = false;
    rt::Delay step_;
    rt::Delay retry_;
    UrlLoader loader_;
    int lost_ = 0, restored_ = 0;

    std::map<std::string, std::shared_ptr<rt::Texture>> textures_;
    std::map<std::string, std::shared_ptr<rt::TextureAtlas>> atlases_;
    std::map<std::string, std::shared_ptr<rt::Sound>> sounds_;
    std::map<std::string, XmlDocument> xmls_;
    std::map<std::string, rt::Value> objects_;
    std::map<std::string, std::shared_ptr<rt::ByteArray>> byteArrays_;
    std::map<std::string, std::shared_ptr<rt::PixelMap>> bitmapDatas_;
};

}  // namespace korvelo
