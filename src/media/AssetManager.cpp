/*
 * Drives a serial load queue that turns URLs, local files and embedded resources into named
 * entries of the store's tables. loadQueue opens a run, resume schedules a step, nextStep loads
 * one item, and process files the result and returns to resume through complete until the queue is
 * empty. Atlas and font descriptions are set aside in the run and built last, once the queued
 * pictures have been handled. The run pointer and its cancelled flag let late callbacks notice
 * that purgeQueue ended their run. The single instance, the context probe and the hand-out record
 * are shared by the whole class.
 */
#include "media/AssetManager.hpp"

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "runtime/Trace.hpp"
#include "runtime/io/Files.hpp"
#include "runtime/text/BitmapFont.hpp"

namespace korvelo {

namespace {

// The slot is a function-local static, built at first use and returned by reference, so
// getInstance can fill it and resetInstance can empty it.
std::shared_ptr<AssetManager>& instanceSlot() {
    static std::shared_ptr<AssetManager> s;
    return s;
}

std::function<GraphicsContext()>& contextProbe() {
    static std::function<GraphicsContext()> p;
    return p;
}

// With no probe set the context counts as Ready, so loads are neither refused nor held back on its
// account.
GraphicsContext contextState() { return contextProbe() ? contextProbe()() : GraphicsContext::Ready; }

// Lives outside the instances: lookups in different stores write into the same record, and a later
// lookup of a name overwrites the earlier entry.
std::map<std::string, std::shared_ptr<rt::Texture>>& handOut() {
    static std::map<std::string, std::shared_ptr<rt::Texture>> m;
    return m;
}

/// Every "%XX" escape decoded.
std::string percentDecoded(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        // An escape needs two hex digits after the percent sign, otherwise the sign is copied as
        // it stands: "a%20b" becomes "a b", while "100%" and "%zz" stay unchanged.
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2])));
            // Leaves i on the second digit; the loop's own increment then moves past it.
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

bool lessNoCase(const std::string& a, const std::string& b) {
    // The parameters are unsigned char because std::tolower is undefined for negative values other
    // than EOF, which bytes above 0x7F can become in a plain char.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

// Collects the keys that start with the prefix. The map is ordered, so they form one unbroken
// range beginning at lower_bound, and the loop stops at the first key that does not match; an
// empty prefix takes the whole table. The names are appended to the caller's list and the whole
// list is then sorted, the caller's earlier entries included.
template <class Map>
std::vector<std::string> namesOf(const Map& table, const std::string& prefix, std::vector<std::string> result) {
    for (auto it = table.lower_bound(prefix); it != table.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it)
        result.push_back(it->first);
    // The stable sort keeps names that differ only in case in the order they were added, so the
    // result is repeatable.
    std::stable_sort(result.begin(), result.end(), lessNoCase);
    return result;
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The atlas and font constructors take their description as text, so the parsed tree is written
// out again, in raw format without indentation.
std::string xmlText(const pugi::xml_document& doc) {
    std::ostringstream os;
    doc.save(os, "", pugi::format_raw);
    return os.str();
}

XmlDocument parseXml(const rt::ByteArray& bytes) {
    auto doc = std::make_shared<pugi::xml_document>();
    // load_buffer works on its own copy of the data, so the caller may clear the bytes once the
    // document is parsed. A failed parse gives null, and process then keeps the input as a byte
    // array.
    if (!doc->load_buffer(bytes.data(), bytes.size())) return nullptr;
    return doc;
}

// The default loader: content paths through the runtime's file service.
UrlResponse loadContentFile(const std::string& url, const std::function<void(double)>& progress) {
    UrlResponse r;
    std::string path = url;
    // A query is no part of a file name: "a/b.png?v=2" is read from "a/b.png".
    if (auto q = path.find('?'); q != std::string::npos) path.resize(q);
    auto bytes = rt::io::readBytes(path, &r.error);
    if (!bytes) return r;
    r.ok = true;
    r.bytes = std::move(*bytes);
    // The file is read in one go, so the only progress to report is the finished load.
    if (progress) progress(1);
    return r;
}

}  // namespace

// --- a run ---------------------------------------------------------------------

namespace {

bool isAtlas(const pugi::xml_document& doc) { return std::string(doc.document_element().name()) == "TextureAtlas"; }

bool cachesPixels(const pugi::xml_document& doc) {
    return std::string(doc.document_element().attribute("cache").as_string()) == "true";
}

/// The name of the picture an atlas description is for, or empty.
std::string pictureOf(const pugi::xml_document& doc) {
    // A missing imagePath attribute reads as an empty string, which nameAndExtension rejects by
    // throwing; here that simply means the description names no picture.
    try {
        return AssetManager::nameAndExtension(doc.document_element().attribute("imagePath").as_string()).first;
    } catch (const std::invalid_argument&) {
        return {};
    }
}

}  // namespace

// State of one pass over the queue. Callbacks hold it by shared_ptr, so it outlives the store's
// own run_ pointer, and comparing the two tells a callback whether its run is still the current
// one.
struct AssetManager::Run {
    // Queue length when the run began; the divisor of the progress figures.
    int total = 0;
    std::function<void(double)> onProgress;
    // Set by purgeQueue. Callbacks that still hold the run check it before they report progress or
    // file a result.
    bool cancelled = false;
    /// Atlas and font descriptions set aside for the end of the run.
    std::vector<XmlDocument> descriptions;
    /// Copies of the pictures this run loaded, by item name, in arrival order.
    std::vector<std::pair<std::string, std::shared_ptr<rt::PixelMap>>> pictures;
};

namespace {

/// Whether a picture arriving in a run may be wanted as a CPU copy at its
/// end: unless the run's descriptions so far name it and none of them asks
/// for its pixels.
bool copyNeeded(const std::vector<XmlDocument>& descriptions, const std::string& picture) {
    bool described = false;
    // Goes through the descriptions that have arrived so far. One that wants pixels settles the
    // answer at once; one that names the picture without wanting them is only noted, because a
    // later one may still ask. If none names the picture the answer is yes, since its description
    // may arrive after it.
    for (const auto& doc : descriptions) {
        if (!isAtlas(*doc) || pictureOf(*doc) != picture) continue;
        if (cachesPixels(*doc)) return true;
        described = true;
    }
    return !described;
}

}  // namespace

// --- creation and settings ------------------------------------------------------

AssetManager::AssetManager(double scaleFactor, bool useMipmaps)
    : defaults_(std::make_shared<TextureOptions>(TextureOptions{scaleFactor, useMipmaps, {}})) {}

AssetManager::~AssetManager() = default;

std::shared_ptr<AssetManager> AssetManager::getInstance(double scaleFactor, bool useMipmaps) {
    // A reference to the slot itself, so the assignment below fills the static and not a local
    // copy.
    auto& s = instanceSlot();
    if (!s) s = std::make_shared<AssetManager>(scaleFactor, useMipmaps);
    return s;
}

void AssetManager::resetInstance() { instanceSlot().reset(); }

void AssetManager::setContextProbe(std::function<GraphicsContext()> probe) { contextProbe() = std::move(probe); }

void AssetManager::setUrlLoader(UrlLoader loader) { loader_ = std::move(loader); }

void AssetManager::log(const std::string& message) const {
    if (verbose) rt::traceLine("[AssetManager] " + message);
}

// --- names ------------------------------------------------------------------------

std::pair<std::string, std::string> AssetManager::nameAndExtension(const std::string& url) {
    std::string text = url;
    // Only escaped blanks are decoded before matching, so the name of "my%20hero.png" is "my
    // hero"; other escapes stay in the name.
    for (std::size_t p; (p = text.find("%20")) != std::string::npos;) text.replace(p, 3, 1, ' ');
    // The first group takes as few characters as it can and excludes slashes, backslashes and
    // question marks, so the match falls on the last path segment. The extension must be followed
    // by a query or the end of the text: in "a.b.png" the attempt with name "a" and extension "b"
    // fails there, and the name grows to "a.b".
    static const std::regex re(R"(([^\?/\\]+?)(?:\.([\w\-]+))?(?:\?.*)?$)");
    std::smatch m;
    if (!std::regex_search(text, m, re) || m[1].str().empty())
        throw std::invalid_argument("Could not extract name from String '" + url + "'");
    return {m[1].str(), m[2].matched ? m[2].str() : std::string()};
}

std::string AssetManager::urlOf(const Asset& asset) {
    if (const auto* url = std::get_if<std::string>(&asset)) return *url;
    // Local paths are percent-decoded here, while plain URLs are returned as they were given.
    if (const auto* file = std::get_if<LocalFile>(&asset)) return percentDecoded(file->path);
    return {};
}

std::string AssetManager::getName(const Asset& asset) const {
    // An embedded resource has no path to take a name from, so it must be queued with an explicit
    // one, as the holder overload of enqueue does.
    if (const auto* e = std::get_if<EmbeddedAsset>(&asset))
        throw std::invalid_argument("Cannot extract names for objects of type '" + e->typeName + "'");
    return nameAndExtension(urlOf(asset)).first;
}

bool AssetManager::byteArrayStartsWith(const rt::ByteArray& bytes, char c) {
    std::size_t i = 0, n = bytes.size();
    // Gives -1 past the end, which equals no byte value, so the mark tests below need no length
    // checks of their own.
    auto at = [&](std::size_t k) { return k < n ? bytes[k] : -1; };
    // The four-byte marks are tested first, because FF FE 00 00 also begins with the two-byte mark
    // FF FE.
    if ((at(0) == 0x00 && at(1) == 0x00 && at(2) == 0xFE && at(3) == 0xFF) ||
        (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0x00 && at(3) == 0x00))
        i = 4;
    else if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        i = 3;
    else if ((at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0xFF && at(1) == 0xFE))
        i = 2;
    for (; i < n; ++i) {
        std::uint8_t b = bytes[i];
        // Skipping NUL bytes lets wide encodings through: in big-endian UTF-16 a brace is stored
        // as 00 7B, and the 7B is the byte compared.
        if (b == 0x00 || b == 0x0A || b == 0x0D || b == 0x20) continue;
        return b == static_cast<std::uint8_t>(c);
    }
    // Reached when the array is empty or holds nothing but skipped bytes.
    return false;
}

// --- the queue ------------------------------------------------------------------------

std::string AssetManager::enqueueWithName(Asset asset, std::optional<std::string> name,
                                          std::optional<TextureOptions> options) {
    // A local file is turned into its plain path here, so what sits in the queue is either a
    // string or an embedded resource, and loading and restoring need no case for files.
    if (std::holds_alternative<LocalFile>(asset)) asset = Asset{urlOf(asset)};
    std::string used = name ? *name : getName(asset);
    log("Enqueuing '" + used + "'");
    // Items without options share the store's defaults_ object instead of copying it, so a scale
    // factor set later still applies to those waiting in the queue. Options given by the caller
    // get an object of their own.
    queue_.push_back({used, std::move(asset),
                      options ? std::make_shared<TextureOptions>(std::move(*options)) : defaults_});
    return used;
}

// Local paths are looked up at once, not when the queue runs. A missing one is logged and skipped,
// and a folder is replaced by its visible entries through a recursive call, so nested folders are
// flattened into single files.
void AssetManager::enqueue(const std::vector<Asset>& assets) {
    for (const auto& asset : assets) {
        if (const auto* file = std::get_if<LocalFile>(&asset)) {
            std::string path = percentDecoded(file->path);
            switch (rt::io::kindOf(path)) {
                case rt::io::EntryKind::Missing: log("File or directory not found: '" + path + "'"); break;
                case rt::io::EntryKind::File: enqueueWithName(LocalFile{path}); break;
                case rt::io::EntryKind::Directory: {
                    std::vector<Asset> inside;
                    for (const auto& entry : rt::io::listDirectory(path))
                        if (!entry.empty() && entry[0] != '.') inside.emplace_back(LocalFile{path + "/" + entry});
                    enqueue(inside);
                    break;
                }
            }
        } else {
            enqueueWithName(asset);
        }
    }
}

void AssetManager::enqueue(const EmbeddedHolder& holder) {
    log("Looking for static embedded assets in '" + holder.typeName + "'");
    for (const auto& [name, resource] : holder.members) enqueueWithName(resource, name);
}

void AssetManager::loadQueue(std::function<void(double)> onProgress) {
    // Both checks come before any state is touched, so a refused call leaves the queue and a
    // running pass as they were. Only a Missing context is refused; a Lost one is waited for in
    // process.
    if (contextState() == GraphicsContext::Missing) throw std::logic_error(NO_CONTEXT);
    if (loading_) throw std::logic_error(QUEUE_BUSY);
    run_ = std::make_shared<Run>();
    run_->total = static_cast<int>(queue_.size());
    run_->onProgress = std::move(onProgress);
    loading_ = true;
    resume();
}

// Called once to open a run and again after each item. It either schedules the next step or
// finishes the run, and reports progress last in both cases.
void AssetManager::resume() {
    // The local copy keeps the run alive after run_ is reset below, as its callback is still
    // needed for the final report.
    auto run = run_;
    if (!run || run->cancelled) return;
    // With four items the reports from here are 0, 0.25, 0.5 and 0.75 while three or fewer have
    // been handled, then 1. The empty-queue case also avoids dividing by a total of zero.
    double ratio = queue_.empty() ? 1.0 : 1.0 - double(queue_.size()) / run->total;
    if (!queue_.empty()) {
        // Scheduled before progress is reported, so a callback that calls purgeQueue has a pending
        // step to cancel.
        step_ = rt::delay(1, [this] { nextStep(); });
    } else {
        // Must come before the report of 1, whose receiver may look up the finished atlases and
        // fonts.
        buildAtlasesAndFonts(*run);
        // The store becomes idle before the last report, so the callback may start another run
        // from inside it without meeting QUEUE_BUSY.
        loading_ = false;
        run_.reset();
    }
    if (run->onProgress) run->onProgress(ratio);
}

void AssetManager::nextStep() {
    auto run = run_;
    if (!run || queue_.empty()) return;
    // Taken before the item leaves the queue, so it marks the share finished before this item: the
    // second of four items starts from 0.25.
    double ratio = 1.0 - double(queue_.size()) / run->total;
    QueueItem item = std::move(queue_.front());
    queue_.pop_front();
    // Maps the loader's 0..1 onto this item's share of the run. The factor 0.99 keeps even the
    // last item below 1: with four items it reaches at most 0.75 + 0.25 * 0.99 = 0.9975. The value
    // 1 is thus left to resume, which loadExternalAtlas relies on as its sign of completion.
    auto progress = [run, ratio](double p) {
        if (!run->cancelled && run->onProgress) run->onProgress(ratio + (1.0 / run->total) * std::min(1.0, p) * 0.99);
    };
    // The callback takes the item by value, because the local one is gone by the time a delayed
    // arrival is processed.
    loadRaw(item.asset, progress, [this, run, item](RawAsset raw) { process(run, item, std::move(raw)); });
}

// Works without a run too, and then just empties the queue and raises the event.
void AssetManager::purgeQueue() {
    loading_ = false;
    queue_.clear();
    step_.cancel();
    retry_.cancel();
    // The flag is set through run_ before the pointer is dropped; closures that hold the run can
    // see the cancellation only there.
    if (run_) run_->cancelled = true;
    run_.reset();
    // Raised last, so a listener finds the store idle and may queue and load again.
    dispatch(CANCEL);
}

void AssetManager::loadExternalAtlas(std::function<void(AssetManager&)> onComplete,
                                     std::function<void(double, AssetManager&)> onProgress, const std::string& path,
                                     const std::vector<std::string>& names) {
    for (const auto& n : names) {
        // Picture and description can share one name because textures and atlases live in separate
        // tables. The picture is queued first, so no description from this pair is known when it
        // arrives, and copyNeeded then has its pixels kept until the atlas is built.
        enqueueWithName(path + "/" + n + ".png", n);
        enqueueWithName(path + "/" + n + ".xml", n);
    }
    loadQueue([this, onComplete = std::move(onComplete), onProgress = std::move(onProgress)](double ratio) {
        if (onProgress) onProgress(ratio, *this);
        // The exact comparison works because resume passes the literal 1.0 at the end and the item
        // reports stay below it.
        if (ratio == 1 && onComplete) onComplete(*this);
    });
}

// --- loading one asset ------------------------------------------------------------------

RawAsset AssetManager::loadRawNow(const Asset& asset, const std::function<void(double)>& progress) {
    if (const auto* e = std::get_if<EmbeddedAsset>(&asset)) return e->instantiate ? e->instantiate() : RawAsset{};

    std::string url = urlOf(asset);
    UrlResponse response = loader_ ? loader_(url, progress) : loadContentFile(url, progress);
    if (!response.ok) {
        log("IO error: " + response.error);
        return {};
    }
    std::string extension;
    try {
        extension = nameAndExtension(url).second;
    } catch (const std::invalid_argument&) {
    }
    // The header is asked only when the URL has no extension. "image/png" gives "png" and
    // "audio/mpeg" gives "mpeg"; other types leave it empty, and the data stays raw bytes.
    if (extension.empty()) {
        if (auto it = response.headers.find("Content-Type"); it != response.headers.end()) {
            const std::string& type = it->second;
            if (type.rfind("audio/", 0) == 0 || type.rfind("image/", 0) == 0)
                extension = type.substr(type.rfind('/') + 1);
        }
    }
    // Runs before any decoding, so an override of transformData can change the stored form of a
    // file and the decoders see its result.
    rt::ByteArray bytes = transformData(std::move(response.bytes), url);
    extension = lower(extension);
    if (extension == "mpeg" || extension == "mp3") {
        try {
            auto sound = rt::decodeSound(bytes, url);
            bytes.clear();
            return sound;
        } catch (const std::exception& e) {
            log(std::string("IO error: ") + e.what());
            return {};
        }
    }
    if (extension == "jpg" || extension == "jpeg" || extension == "png" || extension == "gif") {
        auto pixels = rt::PixelMap::decode(bytes.data(), bytes.size());
        if (!pixels) {
            log("IO error: '" + url + "' is no picture");
            return {};
        }
        return std::move(*pixels);
    }
    // Everything else is handed on undecoded; process looks at the first significant byte to tell
    // JSON and XML from plain data.
    return std::make_shared<rt::ByteArray>(std::move(bytes));
}

void AssetManager::loadRaw(const Asset& asset, const std::function<void(double)>& progress,
                           std::function<void(RawAsset)> done) {
    if (std::holds_alternative<EmbeddedAsset>(asset)) {
        // Compiled-in resources arrive after a step of their own.
        auto raw = std::make_shared<RawAsset>(loadRawNow(asset, progress));
        // Uses step_, so purgeQueue cancels this delay as well. The raw asset sits behind a
        // shared_ptr so that the callback can be copied without copying the payload, and it is
        // moved out when the delay fires.
        step_ = rt::delay(1, [raw, done = std::move(done)] { done(std::move(*raw)); });
        return;
    }
    done(loadRawNow(asset, progress));
}

rt::ByteArray AssetManager::transformData(rt::ByteArray bytes, const std::string&) { return bytes; }

// --- filing what arrived ------------------------------------------------------------------

void AssetManager::complete(const std::shared_ptr<Run>& run) {
    // Continues only the run that is still current, so a result from a cancelled run cannot
    // advance a newer one.
    if (run == run_ && !run->cancelled) resume();
}

void AssetManager::fileXml(const std::shared_ptr<Run>& run, const std::string& name, XmlDocument doc) {
    // The root element decides. Descriptions wait for the end of the run, since the picture they
    // refer to may still be in the queue; other documents are stored under the item's name at
    // once.
    std::string root = doc->document_element().name();
    if (root == "TextureAtlas" || root == "font")
        run->descriptions.push_back(std::move(doc));
    else
        addXml(name, std::move(doc));
}

// Files one arrival by its type. Each branch ends in complete, which starts the next step, except
// for the wait on a lost context, which calls back here with the same item.
void AssetManager::process(const std::shared_ptr<Run>& run, const QueueItem& item, RawAsset raw) {
    if (run->cancelled || run != run_) return;

    // A failed load counts as handled, so one missing file does not stop the run.
    if (std::holds_alternative<std::monostate>(raw)) return complete(run);
    if (auto* sound = std::get_if<std::shared_ptr<rt::Sound>>(&raw)) {
        addSound(item.name, *sound);
        return complete(run);
    }
    if (auto* doc = std::get_if<XmlDocument>(&raw)) {
        fileXml(run, item.name, *doc);
        return complete(run);
    }

    // Sounds and parsed documents have been dealt with above, as they need no graphics context.
    // Whatever remains may become a texture and is held until the context is back.
    if (contextState() == GraphicsContext::Lost) {
        log("Context lost while processing assets, retrying ...");
        // Moved into shared storage so the data survives the delay without being loaded again.
        // Each retry moves it back out, and parks it anew if the context is still lost.
        auto held = std::make_shared<RawAsset>(std::move(raw));
        retry_ = rt::delay(1, [this, run, item, held] { process(run, item, std::move(*held)); });
        return;
    }

    if (auto* picture = std::get_if<rt::PixelMap>(&raw)) {
        // The end of the run keeps a CPU copy of an atlas picture whose
        // description asks for one; a picture whose description came before
        // it and asks for none needs no copy.
        if (copyNeeded(run->descriptions, item.name))
            run->pictures.emplace_back(item.name, std::make_shared<rt::PixelMap>(*picture));
        // Read before the move as well; the restorer later compares a reloaded picture with this
        // size.
        int w = picture->width(), h = picture->height();
        auto source = rt::TextureSource::fromPixels(std::move(*picture), item.options->scaleFactor);
        // Needs the store to be owned by a shared_ptr; otherwise shared_from_this throws
        // std::bad_weak_ptr. The restorer holds it weakly, so a texture that outlives the store
        // does not keep it alive and simply gets no picture back.
        std::weak_ptr<AssetManager> weak = std::static_pointer_cast<AssetManager>(shared_from_this());
        source->setRestorer([weak, asset = item.asset, w, h]() -> std::optional<rt::PixelMap> {
            auto self = weak.lock();
            return self ? self->restoreTexture(asset, w, h) : std::nullopt;
        });
        addTexture(item.name, rt::Texture::fromSource(std::move(source)));
        return complete(run);
    }
    if (auto* bytesPtr = std::get_if<std::shared_ptr<rt::ByteArray>>(&raw)) {
        auto bytes = *bytesPtr;
        if (byteArrayStartsWith(*bytes, '{') || byteArrayStartsWith(*bytes, '[')) {
            std::string text(bytes->begin(), bytes->end());
            try {
                rt::Value value = rt::parseJson(text);
                // Cleared only after parsing has succeeded, so text that merely begins like JSON
                // is still whole when it is stored as bytes.
                bytes->clear();
                addObject(item.name, std::move(value));
                return complete(run);
            } catch (const std::exception&) {
                // Not JSON after all: kept as bytes below.
            }
        } else if (byteArrayStartsWith(*bytes, '<')) {
            if (auto doc = parseXml(*bytes)) {
                bytes->clear();
                fileXml(run, item.name, std::move(doc));
                return complete(run);
            }
        }
        addByteArray(item.name, bytes);
        return complete(run);
    }
    if (auto* other = std::get_if<UnsupportedAsset>(&raw)) log("Ignoring unsupported asset type: " + other->typeName);
    complete(run);
}

// --- the end of a run: atlases and fonts ------------------------------------------------------

void AssetManager::buildAtlasesAndFonts(Run& run) {
    // Atlases go before fonts because a font's page picture may be a sub-texture, which getTexture
    // finds only once its atlas is registered. The stable partition keeps arrival order within
    // each group.
    std::stable_partition(run.descriptions.begin(), run.descriptions.end(), [](const XmlDocument& d) {
        return std::string(d->document_element().name()) == "TextureAtlas";
    });
    for (const auto& doc : run.descriptions) {
        if (std::string(doc->document_element().name()) == "TextureAtlas")
            buildAtlas(run, doc);
        else
            buildFont(doc);
    }
    // Releases the descriptions and the picture copies that no atlas claimed, so they do not take
    // up memory beyond the run.
    run.descriptions.clear();
    run.pictures.clear();
}

void AssetManager::buildAtlas(Run& run, const XmlDocument& doc) {
    auto root = doc->document_element();
    std::string name;
    try {
        // The atlas is filed under the name of the picture it refers to, not under the name its
        // description was queued with. An imagePath of "ui/hero.png" looks for the texture "hero"
        // and registers the atlas "hero".
        name = nameAndExtension(root.attribute("imagePath").as_string()).first;
    } catch (const std::invalid_argument&) {
        log("Cannot create atlas: texture '' is missing.");
        return;
    }
    auto image = getTexture(name);
    auto copy = std::find_if(run.pictures.begin(), run.pictures.end(), [&](const auto& p) { return p.first == name; });
    if (copy != run.pictures.end() && copy->second) {
        // Moves the run's copy into the bitmap table only when the description has cache="true";
        // in either case the run gives up its hold on the pixels here instead of at the end.
        if (cachesPixels(*doc)) addBitmapData(name, std::move(copy->second));
        copy->second.reset();
    }
    if (!image) {
        log("Cannot create atlas: texture '" + name + "' is missing.");
        return;
    }
    std::shared_ptr<rt::TextureAtlas> atlas;
    try {
        atlas = std::make_shared<rt::TextureAtlas>(image, xmlText(*doc));
    } catch (const std::exception& e) {
        // A description the atlas cannot read is skipped like a missing
        // image: the run goes on and the later atlases are built.
        log("Cannot create atlas '" + name + "': " + e.what());
        return;
    }
    addTextureAtlas(name, std::move(atlas));
    // The same document object is stored, so it can be read or reset later without touching the
    // atlas, which was built from its text.
    if (keepAtlasXmls) addXml(name, doc);
}

void AssetManager::buildFont(const XmlDocument& doc) {
    // pugixml returns empty nodes for missing children, so a description without pages gives an
    // empty file name here instead of failing. Only the first page is read.
    std::string file = doc->document_element().child("pages").child("page").attribute("file").as_string();
    std::string name;
    try {
        name = nameAndExtension(file).first;
    } catch (const std::invalid_argument&) {
    }
    // An empty name skips the lookup and ends in the same message as a missing picture.
    auto image = name.empty() ? nullptr : getTexture(name);
    if (!image) {
        log("Cannot create bitmap font: texture '" + name + "' is missing.");
        return;
    }
    log("Adding bitmap font '" + name + "'");
    try {
        rt::BitmapFont::registerFont(std::make_shared<rt::BitmapFont>(xmlText(*doc), std::vector{image}), name);
    } catch (const std::exception& e) {
        log(std::string("Cannot create bitmap font '") + name + "': " + e.what());
        return;
    }
    if (keepFontXmls) addXml(name, doc);
}

// --- restoring lost textures ---------------------------------------------------------------------

std::optional<rt::PixelMap> AssetManager::restoreTexture(const Asset& asset, int width, int height) {
    // Called by a texture's restorer when its pixels are needed again. It repeats the load from
    // the original asset, through the same loader and transformData, and returns nothing if that
    // fails.
    ++lost_;
    std::optional<rt::PixelMap> pixels;
    RawAsset raw = loadRawNow(asset, {});
    if (auto* picture = std::get_if<rt::PixelMap>(&raw)) {
        // The texture keeps the size it was made with, so a picture that has changed size since
        // then is refused.
        if (picture->width() == width && picture->height() == height)
            pixels = std::move(*picture);
        else
            log("Texture restoration failed: the picture is " + std::to_string(picture->width()) + "x" +
                std::to_string(picture->height()) + ", the texture " + std::to_string(width) + "x" +
                std::to_string(height));
    } else {
        log("Texture restoration failed: no picture could be loaded");
    }
    // Counts finished attempts, failed ones included, so one unreadable picture does not hold back
    // the event. Nothing is raised while some restoration is still under way.
    ++restored_;
    if (lost_ == restored_) dispatch(TEXTURES_RESTORED);
    return pixels;
}

// --- lookups ----------------------------------------------------------------------------------------

std::shared_ptr<rt::Texture> AssetManager::getTexture(const std::string& name) {
    // Whole textures win over sub-textures of the same name and are not recorded as handed out.
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    // Atlases are asked in the order of their names, so that order decides when two hold the same
    // sub-texture name.
    for (const auto& [atlasName, atlas] : atlases_) {
        auto sub = atlas->getTexture(name);
        // Written before the result is tested, so a failed search leaves a null entry, which
        // disposeAllTextures has to skip.
        handOut()[name] = sub;
        if (sub) return sub;
    }
    return nullptr;
}

std::optional<std::string> AssetManager::getAtlasName(const std::string& name) const {
    // Asks the atlases directly and not through getTexture, so the hand-out record stays
    // unchanged.
    for (const auto& [atlasName, atlas] : atlases_)
        if (atlas->getTexture(name)) return atlasName;
    return std::nullopt;
}

std::vector<std::string> AssetManager::getTextureNames(const std::string& prefix,
                                                       std::vector<std::string> result) const {
    // Whole textures and sub-textures go into one list that is sorted once at the end. Names are
    // not merged, so one that exists in both places appears twice.
    for (auto it = textures_.lower_bound(prefix);
         it != textures_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        result.push_back(it->first);
    for (const auto& [atlasName, atlas] : atlases_)
        for (auto& n : atlas->getNames(prefix)) result.push_back(std::move(n));
    std::stable_sort(result.begin(), result.end(), lessNoCase);
    return result;
}

std::vector<std::shared_ptr<rt::Texture>> AssetManager::getTextures(const std::string& prefix,
                                                                    std::vector<std::shared_ptr<rt::Texture>> result) {
    // Resolves the names through getTexture, so each sub-texture found this way enters the
    // hand-out record.
    for (const auto& n : getTextureNames(prefix)) result.push_back(getTexture(n));
    return result;
}

void AssetManager::disposeAllTextures() {
    // The record is taken out and emptied before anything is disposed. The explicit clear is
    // needed because a moved-from map is only guaranteed to be valid, not empty.
    auto record = std::move(handOut());
    handOut().clear();
    for (auto& [name, texture] : record)
        if (texture) texture->dispose();
}

const std::map<std::string, std::shared_ptr<rt::Texture>>& AssetManager::handedOutTextures() { return handOut(); }

std::shared_ptr<rt::SoundChannel> AssetManager::playSound(const std::string& name, double startTime, int loops,
                                                          std::optional<double> transform) {
    auto it = sounds_.find(name);
    // Covers an entry that was stored as null as well as a missing name.
    if (it == sounds_.end() || !it->second) return nullptr;
    return it->second->play(startTime, transform.value_or(1.0), {}, loops);
}

// --- the family -------------------------------------------------------------------------------------

void AssetManager::addTexture(const std::string& name, std::shared_ptr<rt::Texture> texture) {
    log("Adding texture '" + name + "'");
    if (auto it = textures_.find(name); it != textures_.end()) {
        log("Warning: name was already in use; the previous texture will be replaced.");
        // Adding the same texture again under its name must not dispose it, hence the pointer
        // comparison. A replaced texture is disposed even if others still hold it.
        if (it->second && it->second != texture) it->second->dispose();
    }
    textures_[name] = std::move(texture);
}

void AssetManager::removeTexture(const std::string& name, bool dispose) {
    log("Removing texture '" + name + "'");
    auto it = textures_.find(name);
    if (it == textures_.end()) return;
    // With dispose false only the entry goes, and the texture stays usable for those who still
    // hold it.
    if (dispose && it->second) it->second->dispose();
    textures_.erase(it);
}

void AssetManager::addTextureAtlas(const std::string& name, std::shared_ptr<rt::TextureAtlas> atlas) {
    log("Adding texture atlas '" + name + "'");
    if (auto it = atlases_.find(name); it != atlases_.end()) {
        log("Warning: name was already in use; the previous atlas will be replaced.");
        // The same rule as for textures: the old atlas is disposed unless it is the very one being
        // added.
        if (it->second && it->second != atlas) it->second->dispose();
    }
    atlases_[name] = std::move(atlas);
}

std::shared_ptr<rt::TextureAtlas> AssetManager::getTextureAtlas(const std::string& name) const {
    auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second;
}

void AssetManager::removeTextureAtlas(const std::string& name, bool dispose) {
    log("Removing texture atlas '" + name + "'");
    auto it = atlases_.find(name);
    if (it == atlases_.end()) return;
    if (dispose && it->second) it->second->dispose();
    atlases_.erase(it);
}

void AssetManager::addSound(const std::string& name, std::shared_ptr<rt::Sound> sound) {
    log("Adding sound '" + name + "'");
    if (sounds_.count(name)) log("Warning: name was already in use; the previous sound will be replaced.");
    // A replaced sound is only released, not stopped or cleared, so other holders keep it intact.
    sounds_[name] = std::move(sound);
}

std::shared_ptr<rt::Sound> AssetManager::getSound(const std::string& name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : it->second;
}

std::vector<std::string> AssetManager::getSoundNames(const std::string& prefix, std::vector<std::string> result) const {
    return namesOf(sounds_, prefix, std::move(result));
}

void AssetManager::removeSound(const std::string& name) {
    log("Removing sound '" + name + "'");
    sounds_.erase(name);
}

void AssetManager::addXml(const std::string& name, XmlDocument xml) {
    log("Adding XML '" + name + "'");
    if (auto it = xmls_.find(name); it != xmls_.end()) {
        log("Warning: name was already in use; the previous XML will be replaced.");
        // Resetting empties the document for everyone who shares it, which is why re-adding the
        // same document is exempt.
        if (it->second && it->second != xml) it->second->reset();
    }
    xmls_[name] = std::move(xml);
}

XmlDocument AssetManager::getXml(const std::string& name) const {
    auto it = xmls_.find(name);
    return it == xmls_.end() ? nullptr : it->second;
}

std::vector<std::string> AssetManager::getXmlNames(const std::string& prefix, std::vector<std::string> result) const {
    return namesOf(xmls_, prefix, std::move(result));
}

void AssetManager::removeXml(const std::string& name, bool dispose) {
    log("Removing xml '" + name + "'");
    auto it = xmls_.find(name);
    if (it == xmls_.end()) return;
    if (dispose && it->second) it->second->reset();
    xmls_.erase(it);
}

void AssetManager::addObject(const std::string& name, rt::Value object) {
    log("Adding object '" + name + "'");
    if (objects_.count(name)) log("Warning: name was already in use; the previous object will be replaced.");
    objects_[name] = std::move(object);
}

rt::Value AssetManager::getObject(const std::string& name) const {
    auto it = objects_.find(name);
    // A missing name gives a default-constructed value, so it cannot be told apart from a stored
    // value of that kind.
    return it == objects_.end() ? rt::Value() : it->second;
}

std::vector<std::string> AssetManager::getObjectNames(const std::string& prefix, std::vector<std::string> result) const {
    return namesOf(objects_, prefix, std::move(result));
}

void AssetManager::removeObject(const std::string& name) {
    log("Removing object '" + name + "'");
    objects_.erase(name);
}

void AssetManager::addByteArray(const std::string& name, std::shared_ptr<rt::ByteArray> bytes) {
    log("Adding byte array '" + name + "'");
    if (auto it = byteArrays_.find(name); it != byteArrays_.end()) {
        log("Warning: name was already in use; the previous byte array will be replaced.");
        // Clears the shared array itself, so anyone who fetched it earlier sees it become empty.
        if (it->second && it->second != bytes) it->second->clear();
    }
    byteArrays_[name] = std::move(bytes);
}

std::shared_ptr<rt::ByteArray> AssetManager::getByteArray(const std::string& name) const {
    auto it = byteArrays_.find(name);
    return it == byteArrays_.end() ? nullptr : it->second;
}

std::vector<std::string> AssetManager::getByteArrayNames(const std::string& prefix,
                                                         std::vector<std::string> result) const {
    return namesOf(byteArrays_, prefix, std::move(result));
}

void AssetManager::removeByteArray(const std::string& name, bool dispose) {
    log("Removing byte array '" + name + "'");
    auto it = byteArrays_.find(name);
    if (it == byteArrays_.end()) return;
    if (dispose && it->second) it->second->clear();
    byteArrays_.erase(it);
}

void AssetManager::addBitmapData(const std::string& name, std::shared_ptr<rt::PixelMap> pixels) {
    log("Adding bitmap data '" + name + "'");
    if (bitmapDatas_.count(name))
        log("Warning: name was already in use; the previous bitmap data will be replaced.");
    // Unlike byte arrays, replaced pixels are left untouched for those who still hold them.
    bitmapDatas_[name] = std::move(pixels);
}

std::shared_ptr<rt::PixelMap> AssetManager::getBitmapData(const std::string& name) const {
    auto it = bitmapDatas_.find(name);
    return it == bitmapDatas_.end() ? nullptr : it->second;
}

std::vector<std::string> AssetManager::getBitmapDataNames(const std::string& prefix,
                                                          std::vector<std::string> result) const {
    return namesOf(bitmapDatas_, prefix, std::move(result));
}

void AssetManager::removeBitmapData(const std::string& name, bool dispose) {
    log("Removing bitmap data '" + name + "'");
    auto it = bitmapDatas_.find(name);
    if (it == bitmapDatas_.end()) return;
    // Overwrites the shared object with an empty picture, so the pixels are freed even while
    // others keep the pointer.
    if (dispose && it->second) *it->second = rt::PixelMap();
    bitmapDatas_.erase(it);
}

// --- the whole store -----------------------------------------------------------------------------

void AssetManager::dispose() {
    // Sounds, parsed objects and bitmap data are not touched here; purge drops them by clearing
    // their tables.
    for (auto& [n, t] : textures_)
        if (t) t->dispose();
    for (auto& [n, a] : atlases_)
        if (a) a->dispose();
    for (auto& [n, x] : xmls_)
        if (x) x->reset();
    for (auto& [n, b] : byteArrays_)
        if (b) b->clear();
}

void AssetManager::purge() {
    log("Purging all assets, emptying queue");
    // The run is ended first, so an item in flight cannot file its result into the emptied tables.
    // Listeners of the cancel event still find the old assets in place.
    purgeQueue();
    // Must precede the clearing below, which drops the pointers it works through.
    dispose();
    textures_.clear();
    atlases_.clear();
    sounds_.clear();
    xmls_.clear();
    objects_.clear();
    byteArrays_.clear();
    bitmapDatas_.clear();
}

}  // namespace korvelo
