#include "runtime/clips/ClipLibrary.hpp"

#include "runtime/clips/Glow.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "runtime/Trace.hpp"

namespace rt {

namespace {

std::map<std::string, std::function<std::shared_ptr<MovieClip>()>>& classRegistry() {
    static std::map<std::string, std::function<std::shared_ptr<MovieClip>()>> r;
    return r;
}

std::string describe(const std::string& file, int line, const std::string& symbol, const std::string& message) {
    std::string s = file;
    if (line > 0) s += ":" + std::to_string(line);
    s += ": ";
    if (!symbol.empty()) s += "symbol " + symbol + ": ";
    return s + message;
}

}  // namespace

ClipError::ClipError(std::string file, int line, std::string symbol, const std::string& message)
    : std::runtime_error(describe(file, line, symbol, message)), file_(std::move(file)), line_(line),
      symbol_(std::move(symbol)) {}

const ClipKey* ClipLayer::keyAt(int frame, std::size_t* index) const {
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (frame >= keys[k].frame && frame < keys[k].frame + keys[k].duration) {
            if (index) *index = k;
            return &keys[k];
        }
    }
    return nullptr;
}

// --- parser ---------------------------------------------------------------------------

class ClipPackParser {
public:
    ClipPackParser(const std::string& xml, std::string file, std::string baseDir)
        : root_(baseDir.empty() ? std::filesystem::path(".") : std::filesystem::path(baseDir)) {
        auto main = std::make_unique<Doc>();
        main->xml = xml;
        main->file = std::move(file);
        main->dir = root_;
        main->path = (root_ / main->file).lexically_normal();
        docs_.push_back(std::move(main));
    }

    // One piece of the build (see ClipPackBuilder); the bytes it read, at
    // least 1, or 0 when the build is done.
    std::size_t step() {
        switch (phase_) {
            case Phase::Start: {
                installGlow();  // clips of a pack may glow
                library_ = std::shared_ptr<ClipLibrary>(new ClipLibrary());
                lib_ = library_.get();
                Doc& main = *docs_.front();
                lib_->file_ = main.file;
                open(main, true);
                lib_->fps_ = number(main.doc.document_element(), "fps", 0, "");
                pending_.push_back({&main, main.doc.document_element().first_child()});
                phase_ = Phase::Resources;
                return main.xml.size() + 1;
            }
            case Phase::Resources:
                if (std::size_t read = readNextResource()) return read;
                // Symbols after every file's atlases and pictures, so any file may use them.
                phase_ = Phase::Symbols;
                [[fallthrough]];
            case Phase::Symbols: {
                Doc& d = *docs_[symbolsRead_++];
                cur_ = &d;
                for (auto el : d.doc.document_element().children("symbol")) readSymbol(el);
                if (symbolsRead_ == docs_.size()) phase_ = Phase::References;
                return d.xml.size() + 1;
            }
            case Phase::References:
                checkReferences();
                phase_ = Phase::Done;
                return 1;
            case Phase::Done: break;
        }
        return 0;
    }
    [[nodiscard]] bool done() const { return phase_ == Phase::Done; }
    [[nodiscard]] const std::shared_ptr<ClipLibrary>& library() const { return library_; }

    std::shared_ptr<ClipLibrary> run() {
        while (step() != 0) {}
        return library_;
    }

private:
    // One file of the pack: the main file or an included one.
    struct Doc {
        std::string xml;
        std::string file;  // as errors name it: the main file's name, includes relative to its folder
        std::filesystem::path path, dir;
        pugi::xml_document doc;
        /// Offsets of the line breaks, found on the first line number asked.
        mutable std::vector<std::ptrdiff_t> breaks;
        mutable bool indexed = false;
    };

    void open(Doc& d, bool main) {
        cur_ = &d;
        auto res = d.doc.load_buffer(d.xml.data(), d.xml.size());
        if (!res) fail(lineAt(res.offset), "", std::string("malformed XML: ") + res.description());
        auto root = d.doc.document_element();
        if (std::string(root.name()) != "clips") fail(line(root), "", "the root element must be <clips>");
        if (main) allow(root, {"fps", "version"}, "");
        else allow(root, {"version"}, "");  // the rate is the main file's
    }

    // The next atlas, picture or included file, in document order (an
    // included file's own before those after its <include>); the bytes it
    // read, or 0 when there are no more.
    std::size_t readNextResource() {
        while (!pending_.empty()) {
            Pending& top = pending_.back();
            const pugi::xml_node el = top.next;
            if (!el) {
                pending_.pop_back();
                continue;
            }
            top.next = el.next_sibling();
            if (el.type() != pugi::node_element) continue;
            cur_ = top.doc;
            std::string n = el.name();
            if (n == "atlas") return readAtlas(el);
            if (n == "bitmap") return readBitmap(el);
            if (n == "include") return readInclude(el);
            if (n != "symbol") fail(line(el), "", "unknown element <" + n + ">");
        }
        return 0;
    }

    static std::size_t sizeOf(const std::filesystem::path& path) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        return ec ? 1 : static_cast<std::size_t>(size) + 1;
    }

    std::size_t readInclude(const pugi::xml_node& el) {
        allow(el, {"file"}, "");
        std::string rel = required(el, "file", "");
        auto target = inside(rel, el);
        std::string shown = target.lexically_relative(root_).generic_string();
        for (const auto& d : docs_)
            if (d->path == target) fail(line(el), "", "file " + shown + " is included twice");
        std::ifstream in(target, std::ios::binary);
        if (!in) fail(line(el), "", "cannot read included file " + rel);
        std::stringstream ss;
        ss << in.rdbuf();
        auto d = std::make_unique<Doc>();
        d->xml = ss.str();
        d->file = shown;
        d->path = target;
        d->dir = target.parent_path();
        Doc& ref = *d;
        docs_.push_back(std::move(d));
        open(ref, false);
        pending_.push_back({&ref, ref.doc.document_element().first_child()});
        return ref.xml.size() + 1;
    }

    // A path named in the current file, resolved against its folder; it
    // must stay inside the pack's folder.
    std::filesystem::path inside(const std::string& rel, const pugi::xml_node& el) const {
        namespace fs = std::filesystem;
        fs::path p(rel);
        if (p.is_absolute() || p.has_root_name()) fail(line(el), "", "path " + rel + " must be relative to the pack");
        fs::path full = (cur_->dir / p).lexically_normal();
        std::error_code ec;
        fs::path rootReal = fs::weakly_canonical(root_, ec);
        fs::path real = fs::weakly_canonical(full, ec);
        auto rootEnd = std::mismatch(rootReal.begin(), rootReal.end(), real.begin(), real.end()).first;
        if (rootEnd != rootReal.end()) fail(line(el), "", "path " + rel + " leaves the pack's folder");
        return full;
    }

    [[noreturn]] void fail(int ln, const std::string& symbol, const std::string& message) const {
        throw ClipError(cur_->file, ln, symbol, message);
    }
    int lineAt(std::ptrdiff_t offset) const {
        if (offset < 0) return 0;
        if (!cur_->indexed) {
            for (std::size_t i = 0; i < cur_->xml.size(); ++i)
                if (cur_->xml[i] == '\n') cur_->breaks.push_back(static_cast<std::ptrdiff_t>(i));
            cur_->indexed = true;
        }
        // Lines are counted by the breaks before the offset.
        const auto& b = cur_->breaks;
        return 1 + static_cast<int>(std::lower_bound(b.begin(), b.end(), offset) - b.begin());
    }
    int line(const pugi::xml_node& n) const { return lineAt(n.offset_debug()); }

    void allow(const pugi::xml_node& el, std::initializer_list<const char*> names, const std::string& symbol) const {
        for (auto a : el.attributes()) {
            bool ok = false;
            for (const char* n : names) ok = ok || std::strcmp(a.name(), n) == 0;
            if (!ok) fail(line(el), symbol, "unknown attribute " + std::string(a.name()) + " on <" + el.name() + ">");
        }
    }
    double number(const pugi::xml_node& el, const char* attr, double def, const std::string& symbol) const {
        auto a = el.attribute(attr);
        if (!a) return def;
        const char* v = a.value();
        char* end = nullptr;
        double d = std::strtod(v, &end);
        if (!*v || *end || !std::isfinite(d))
            fail(line(el), symbol, std::string(attr) + "=\"" + v + "\" is not a number");
        return d;
    }
    int integer(const pugi::xml_node& el, const char* attr, int def, const std::string& symbol) const {
        double d = number(el, attr, def, symbol);
        if (d != std::floor(d)) fail(line(el), symbol, std::string(attr) + " must be a whole number");
        if (std::abs(d) > kMaxWhole) fail(line(el), symbol, std::string(attr) + " is out of range");
        return static_cast<int>(d);
    }
    // Sizes of shapes and text boxes: positive and below what a picture can hold.
    double extent(const pugi::xml_node& el, const char* attr, double def, const std::string& symbol) const {
        double d = number(el, attr, def, symbol);
        if (!(d > 0) || d > kMaxExtent)
            fail(line(el), symbol, "<" + std::string(el.name()) + "> " + attr + " must be above 0 and at most 8192");
        return d;
    }
    static constexpr double kMaxWhole = 1'000'000, kMaxExtent = 8192;
    bool flag(const pugi::xml_node& el, const char* attr, bool def, const std::string& symbol) const {
        auto a = el.attribute(attr);
        if (!a) return def;
        std::string v = a.value();
        if (v == "true" || v == "1") return true;
        if (v == "false" || v == "0") return false;
        fail(line(el), symbol, std::string(attr) + "=\"" + v + "\" must be true or false");
    }
    std::uint32_t colour(const pugi::xml_node& el, const char* attr, const std::string& symbol) const {
        std::string v = el.attribute(attr).value();
        std::string hex = v;
        if (!hex.empty() && hex[0] == '#') hex = hex.substr(1);
        else if (hex.rfind("0x", 0) == 0) hex = hex.substr(2);
        char* end = nullptr;
        unsigned long c = std::strtoul(hex.c_str(), &end, 16);
        if (hex.size() != 6 || *end) fail(line(el), symbol, std::string(attr) + "=\"" + v + "\" is not a colour #RRGGBB");
        return static_cast<std::uint32_t>(c);
    }
    std::string required(const pugi::xml_node& el, const char* attr, const std::string& symbol) const {
        std::string v = el.attribute(attr).value();
        if (v.empty()) fail(line(el), symbol, "<" + std::string(el.name()) + "> needs " + attr);
        return v;
    }

    std::size_t readAtlas(const pugi::xml_node& el) {
        allow(el, {"id", "file"}, "");
        std::string id = required(el, "id", ""), file = required(el, "file", "");
        auto where = inside(file, el);
        unique(atlasFiles_, id, "atlas", el);
        std::ifstream in(where, std::ios::binary);
        if (!in) fail(line(el), "", "cannot read atlas " + file);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string desc = ss.str();
        try {
            auto [image, cache] = TextureAtlas::peek(desc);
            auto imagePath = (where.parent_path() / image).string();
            auto src = TextureSource::fromFile(imagePath);
            if (!src) fail(line(el), "", "cannot load atlas picture " + image);
            lib_->atlases_[id] = std::make_shared<TextureAtlas>(Texture::fromSource(src), desc);
            return desc.size() + sizeOf(imagePath);
        } catch (const ClipError&) {
            throw;
        } catch (const std::exception& e) {
            fail(line(el), "", "atlas " + file + ": " + e.what());
        }
    }
    std::size_t readBitmap(const pugi::xml_node& el) {
        allow(el, {"id", "file"}, "");
        std::string id = required(el, "id", ""), file = required(el, "file", "");
        auto where = inside(file, el);
        unique(bitmapFiles_, id, "bitmap", el);
        auto src = TextureSource::fromFile(where.string());
        if (!src) fail(line(el), "", "cannot load picture " + file);
        lib_->bitmaps_[id] = Texture::fromSource(src);
        return sizeOf(where);
    }

    // Ids of atlases and pictures are the library's: one file each.
    void unique(std::map<std::string, std::string>& seen, const std::string& id, const char* what,
                const pugi::xml_node& el) {
        auto [it, fresh] = seen.emplace(id, cur_->file + ":" + std::to_string(line(el)));
        if (!fresh) fail(line(el), "", std::string(what) + " " + id + " defined twice (first in " + it->second + ")");
    }

    void readSymbol(const pugi::xml_node& el) {
        allow(el, {"name", "frames", "button"}, "");
        auto sym = std::make_shared<ClipSymbol>();
        sym->name = required(el, "name", "");
        sym->file = cur_->file;
        sym->line = line(el);
        const std::string& sn = sym->name;
        if (auto first = lib_->symbols_.find(sn); first != lib_->symbols_.end())
            fail(sym->line, sn, "defined twice (first in " + first->second->file + ":" + std::to_string(first->second->line) + ")");
        int frames = integer(el, "frames", 1, sn);
        sym->button = flag(el, "button", false, sn);
        if (frames < 1) fail(sym->line, sn, "frames must be at least 1");
        std::map<std::string, int> layerIndex;
        std::vector<std::pair<std::string, int>> maskRefs;  // (mask layer name, line) per layer
        for (auto child : el.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string n = child.name();
            if (n == "label") {
                allow(child, {"name", "frame"}, sn);
                FrameLabel l{required(child, "name", sn), integer(child, "frame", 1, sn)};
                if (l.frame < 1) fail(line(child), sn, "label " + l.name + " on frame " + std::to_string(l.frame));
                sym->labels.push_back(l);
                frames = std::max(frames, l.frame);
            } else if (n == "layer") {
                allow(child, {"name", "mask", "maskedBy"}, sn);
                ClipLayer layer;
                layer.name = child.attribute("name").value();
                layer.mask = flag(child, "mask", false, sn);
                if (!layer.name.empty()) {
                    if (layerIndex.count(layer.name)) fail(line(child), sn, "two layers named " + layer.name);
                    layerIndex[layer.name] = static_cast<int>(sym->layers.size());
                }
                maskRefs.emplace_back(child.attribute("maskedBy").value(), line(child));
                readKeys(child, layer, sn);
                if (!layer.keys.empty()) {
                    const auto& last = layer.keys.back();
                    frames = std::max(frames, last.frame);
                }
                sym->layers.push_back(std::move(layer));
            } else {
                fail(line(child), sn, "unknown element <" + n + ">");
            }
        }
        sym->totalFrames = frames;
        for (std::size_t i = 0; i < sym->layers.size(); ++i) {
            auto& layer = sym->layers[i];
            // Each key lasts up to the next key of its layer, the last up to the end.
            for (std::size_t k = 0; k < layer.keys.size(); ++k) {
                int next = k + 1 < layer.keys.size() ? layer.keys[k + 1].frame : frames + 1;
                layer.keys[k].duration = next - layer.keys[k].frame;
            }
            const auto& [maskName, ln] = maskRefs[i];
            if (maskName.empty()) continue;
            auto it = layerIndex.find(maskName);
            if (it == layerIndex.end()) fail(ln, sn, "maskedBy names no layer " + maskName);
            if (!sym->layers[static_cast<std::size_t>(it->second)].mask)
                fail(ln, sn, "maskedBy names layer " + maskName + ", which is not a mask layer");
            layer.maskLayer = it->second;
        }
        std::stable_sort(sym->labels.begin(), sym->labels.end(),
                         [](const FrameLabel& a, const FrameLabel& b) { return a.frame < b.frame; });
        lib_->symbols_[sn] = sym;
    }

    void readKeys(const pugi::xml_node& layerEl, ClipLayer& layer, const std::string& sn) {
        for (auto keyEl : layerEl.children()) {
            if (keyEl.type() != pugi::node_element) continue;
            if (std::string(keyEl.name()) != "key") fail(line(keyEl), sn, "unknown element <" + std::string(keyEl.name()) + "> in a layer");
            allow(keyEl, {"frame", "tween", "ease"}, sn);
            ClipKey key;
            key.line = line(keyEl);
            key.frame = integer(keyEl, "frame", 1, sn);
            if (key.frame < 1) fail(line(keyEl), sn, "key on frame " + std::to_string(key.frame));
            if (!layer.keys.empty() && key.frame <= layer.keys.back().frame)
                fail(line(keyEl), sn, "keys of layer " + layer.name + " must go forward (frame " + std::to_string(key.frame) + ")");
            std::string tween = keyEl.attribute("tween").value();
            if (!tween.empty() && tween != "motion" && tween != "none")
                fail(line(keyEl), sn, "tween=\"" + tween + "\" (motion or none)");
            key.tween = tween == "motion";
            key.ease = std::clamp(number(keyEl, "ease", 0, sn), -1.0, 1.0);
            std::map<std::string, int> unnamedCount;
            std::set<std::string> names;
            for (auto itemEl : keyEl.children()) {
                if (itemEl.type() != pugi::node_element) continue;
                ClipItem item = readItem(itemEl, sn);
                if (!item.name.empty()) {
                    if (!names.insert(item.name).second)
                        fail(item.line, sn, "two instances named " + item.name + " on frame " + std::to_string(key.frame));
                    item.identity = "n:" + item.name + ":" + kindKey(item);
                } else {
                    std::string k = kindKey(item);
                    item.identity = "u:" + k + ":" + std::to_string(unnamedCount[k]++);
                }
                key.items.push_back(std::move(item));
            }
            layer.keys.push_back(std::move(key));
        }
        for (std::size_t k = 0; k < layer.keys.size(); ++k)
            if (layer.keys[k].tween && k + 1 == layer.keys.size())
                fail(layer.keys[k].line, sn, "the last key of layer " + layer.name + " has a motion tween but no key to go to");
    }

    // What an instance is: shapes and pictures by their look as well, so a
    // key that draws something else makes a new object; text fields and
    // clips by kind (their content is state that code may change).
    static std::string kindKey(const ClipItem& item) {
        // Numbers as a stream writes them by default (six significant
        // digits), so keys that matched before still match.
        std::string k;
        char buf[64];
        auto put = [&](const char* format, auto value) {
            const int n = std::snprintf(buf, sizeof buf, format, value);
            k.append(buf, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)));
        };
        auto look = [&] {
            put(":%g", item.width);
            put("x%g", item.height);
            put("r%g", item.radius);
            put("c%ld", item.color ? static_cast<long>(*item.color) : -1L);
            put("a%g", item.fillAlpha);
            put("l%g", item.lineWidth);
            put("/%lu", static_cast<unsigned long>(item.lineColor));
            put("/%g", item.lineAlpha);
            if (const auto& s = item.shadow) {
                put("s%g", s->blur);
                put("/%g", s->dx);
                put("/%g", s->dy);
                put("/%lu", static_cast<unsigned long>(s->color));
                put("/%g", s->alpha);
            }
        };
        switch (item.kind) {
            case ClipItem::Kind::Rect: k = "rect"; look(); break;
            case ClipItem::Kind::Ellipse: k = "ellipse"; look(); break;
            case ClipItem::Kind::Poly:
                k = "poly";
                look();
                for (const auto& p : item.points) {
                    put(";%g", p.x);
                    put(",%g", p.y);
                }
                break;
            case ClipItem::Kind::Image: put("image:%p", static_cast<const void*>(item.texture.get())); break;
            case ClipItem::Kind::Text: k = "text"; break;
            case ClipItem::Kind::Clip: k = "clip/" + item.symbol; break;
        }
        return k;
    }

    // A shape's drop shadow: shadow="blur" and its optional offset, colour and alpha.
    std::optional<DropShadow> shadow(const pugi::xml_node& el, const std::string& sn) const {
        if (!el.attribute("shadow")) {
            for (const char* a : {"shadowX", "shadowY", "shadowColor", "shadowAlpha"})
                if (el.attribute(a)) fail(line(el), sn, std::string(a) + " needs shadow");
            return std::nullopt;
        }
        DropShadow s;
        s.blur = number(el, "shadow", 0, sn);
        s.dx = number(el, "shadowX", 0, sn);
        s.dy = number(el, "shadowY", 0, sn);
        if (s.blur < 0 || s.blur > 256) fail(line(el), sn, "shadow must be from 0 to 256");
        if (std::abs(s.dx) > 1024 || std::abs(s.dy) > 1024) fail(line(el), sn, "shadowX and shadowY must be within 1024");
        if (el.attribute("shadowColor")) s.color = colour(el, "shadowColor", sn);
        s.alpha = std::clamp(number(el, "shadowAlpha", 0.3, sn), 0.0, 1.0);
        return s;
    }

    ClipItem readItem(const pugi::xml_node& el, const std::string& sn) {
        ClipItem item;
        item.line = line(el);
        std::string n = el.name();
        item.name = el.attribute("name").value();
        item.at.x = number(el, "x", 0, sn);
        item.at.y = number(el, "y", 0, sn);
        double scale = number(el, "scale", 1, sn);
        item.at.scaleX = number(el, "scaleX", scale, sn);
        item.at.scaleY = number(el, "scaleY", scale, sn);
        item.at.rotation = number(el, "rotation", 0, sn);
        item.at.alpha = std::clamp(number(el, "alpha", 1, sn), 0.0, 1.0);
        item.pivotX = number(el, "pivotX", 0, sn);
        item.pivotY = number(el, "pivotY", 0, sn);
        item.visible = flag(el, "visible", true, sn);
        auto shapeStyle = [&] {
            if (el.attribute("color")) item.color = colour(el, "color", sn);
            item.fillAlpha = std::clamp(number(el, "fillAlpha", 1, sn), 0.0, 1.0);
            item.lineWidth = number(el, "line", 0, sn);
            if (el.attribute("lineColor")) item.lineColor = colour(el, "lineColor", sn);
            item.lineAlpha = std::clamp(number(el, "lineAlpha", 1, sn), 0.0, 1.0);
            if (!item.color && item.lineWidth <= 0) fail(item.line, sn, "<" + n + "> has neither color nor line");
            item.shadow = shadow(el, sn);
        };
#define KORVELO_COMMON "name", "x", "y", "scale", "scaleX", "scaleY", "rotation", "alpha", "pivotX", "pivotY", "visible"
#define KORVELO_SHADOW "shadow", "shadowX", "shadowY", "shadowColor", "shadowAlpha"
        if (n == "rect" || n == "ellipse") {
            allow(el, {KORVELO_COMMON, "width", "height", "radius", "color", "fillAlpha", "line", "lineColor", "lineAlpha", KORVELO_SHADOW}, sn);
            item.kind = n == "rect" ? ClipItem::Kind::Rect : ClipItem::Kind::Ellipse;
            item.width = extent(el, "width", 0, sn);
            item.height = extent(el, "height", 0, sn);
            item.radius = number(el, "radius", 0, sn);
            shapeStyle();
        } else if (n == "poly") {
            allow(el, {KORVELO_COMMON, "points", "color", "fillAlpha", "line", "lineColor", "lineAlpha", KORVELO_SHADOW}, sn);
            item.kind = ClipItem::Kind::Poly;
            std::istringstream pts(required(el, "points", sn));
            std::string pair;
            while (pts >> pair) {
                auto comma = pair.find(',');
                char* e1 = nullptr;
                char* e2 = nullptr;
                std::string a = pair.substr(0, comma), b = comma == std::string::npos ? "" : pair.substr(comma + 1);
                double px = std::strtod(a.c_str(), &e1), py = std::strtod(b.c_str(), &e2);
                if (comma == std::string::npos || a.empty() || b.empty() || *e1 || *e2)
                    fail(item.line, sn, "points: \"" + pair + "\" is not x,y");
                item.points.push_back({px, py});
            }
            if (item.points.size() < 3) fail(item.line, sn, "<poly> needs at least 3 points");
            shapeStyle();
        } else if (n == "image") {
            allow(el, {KORVELO_COMMON, "src"}, sn);
            item.kind = ClipItem::Kind::Image;
            std::string src = required(el, "src", sn);
            auto colon = src.find(':');
            if (colon != std::string::npos) {
                auto at = lib_->atlases_.find(src.substr(0, colon));
                if (at == lib_->atlases_.end()) fail(item.line, sn, "no atlas " + src.substr(0, colon) + " for image " + src);
                item.texture = at->second->getTexture(src.substr(colon + 1));
                if (!item.texture) fail(item.line, sn, "atlas " + src.substr(0, colon) + " has no texture " + src.substr(colon + 1));
            } else {
                auto bm = lib_->bitmaps_.find(src);
                if (bm == lib_->bitmaps_.end()) fail(item.line, sn, "no bitmap " + src);
                item.texture = bm->second;
            }
        } else if (n == "text") {
            allow(el, {KORVELO_COMMON, "width", "height", "font", "size", "color", "bold", "align", "leading", "multiline",
                       "wordWrap", "autoSize", "input", "password", "maxChars", "restrict", "html"}, sn);
            item.kind = ClipItem::Kind::Text;
            item.width = extent(el, "width", 100, sn);
            item.height = extent(el, "height", 20, sn);
            auto& t = item.text;
            t.font = el.attribute("font").value();
            t.size = number(el, "size", 12, sn);
            if (!(t.size > 0) || t.size > 512) fail(item.line, sn, "text size must be above 0 and at most 512");
            if (el.attribute("color")) t.color = colour(el, "color", sn);
            t.bold = flag(el, "bold", false, sn);
            t.align = el.attribute("align") ? el.attribute("align").value() : "left";
            if (t.align != "left" && t.align != "center" && t.align != "right") fail(item.line, sn, "align=\"" + t.align + "\"");
            t.leading = number(el, "leading", 0, sn);
            t.multiline = flag(el, "multiline", false, sn);
            t.wordWrap = flag(el, "wordWrap", false, sn);
            t.autoSize = el.attribute("autoSize") ? el.attribute("autoSize").value() : "none";
            if (t.autoSize != "none" && t.autoSize != "left" && t.autoSize != "center" && t.autoSize != "right")
                fail(item.line, sn, "autoSize=\"" + t.autoSize + "\"");
            t.input = flag(el, "input", false, sn);
            t.password = flag(el, "password", false, sn);
            t.maxChars = integer(el, "maxChars", 0, sn);
            t.restrict = el.attribute("restrict").value();
            t.html = flag(el, "html", false, sn);
            t.text = el.text().get();
        } else if (n == "clip") {
            allow(el, {KORVELO_COMMON, "symbol", "frame", "playing"}, sn);
            item.kind = ClipItem::Kind::Clip;
            item.symbol = required(el, "symbol", sn);
            item.startFrame = integer(el, "frame", 1, sn);
            item.playing = flag(el, "playing", true, sn);
            clipRefs_.push_back({sn, item.symbol, item.line, cur_});
        } else {
            fail(item.line, sn, "unknown element <" + n + ">");
        }
#undef KORVELO_COMMON
#undef KORVELO_SHADOW
        return item;
    }

    void checkReferences() {
        for (const auto& r : clipRefs_) {
            cur_ = r.doc;
            if (!lib_->symbols_.count(r.to)) fail(r.line, r.from, "<clip> names a missing symbol " + r.to);
        }
        // A symbol may not contain itself, directly or through others.
        std::map<std::string, std::vector<const Ref*>> edges;
        for (const auto& r : clipRefs_) edges[r.from].push_back(&r);
        std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
        std::function<void(const std::string&)> visit = [&](const std::string& s) {
            state[s] = 1;
            for (const Ref* r : edges[s]) {
                cur_ = r->doc;
                if (state[r->to] == 1) fail(r->line, s, "contains itself through " + r->to);
                if (state[r->to] == 0) visit(r->to);
            }
            state[s] = 2;
        };
        for (const auto& [name, sym] : lib_->symbols_)
            if (state[name] == 0) visit(name);
    }

    struct Ref {
        std::string from, to;
        int line;
        const Doc* doc;
    };
    // A file whose resources are being read, and the next element of it.
    struct Pending {
        Doc* doc;
        pugi::xml_node next;
    };
    enum class Phase : std::uint8_t { Start, Resources, Symbols, References, Done };

    std::filesystem::path root_;
    std::vector<std::unique_ptr<Doc>> docs_;
    const Doc* cur_ = nullptr;
    std::shared_ptr<ClipLibrary> library_;
    ClipLibrary* lib_ = nullptr;
    Phase phase_ = Phase::Start;
    std::vector<Pending> pending_;
    std::size_t symbolsRead_ = 0;
    std::vector<Ref> clipRefs_;
    std::map<std::string, std::string> atlasFiles_, bitmapFiles_;
};

// --- library ---------------------------------------------------------------------------

std::shared_ptr<ClipLibrary> ClipLibrary::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ClipError(path, 0, "", "cannot read the clip pack");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string xml = ss.str();
    auto p = std::filesystem::path(path);
    return ClipPackParser(xml, p.filename().string(), p.parent_path().string()).run();
}

std::shared_ptr<ClipLibrary> ClipLibrary::parse(const std::string& xml, const std::string& file, const std::string& baseDir) {
    return ClipPackParser(xml, file, baseDir).run();
}

ClipPackBuilder::ClipPackBuilder(const std::string& xml, const std::string& file, const std::string& baseDir)
    : parser_(std::make_unique<ClipPackParser>(xml, file, baseDir)) {}

ClipPackBuilder::~ClipPackBuilder() = default;

std::size_t ClipPackBuilder::step() {
    if (failed_) return 0;
    try {
        return parser_->step();
    } catch (...) {
        failed_ = true;
        throw;
    }
}

bool ClipPackBuilder::done() const { return failed_ || parser_->done(); }

std::shared_ptr<ClipLibrary> ClipPackBuilder::library() const {
    return failed_ || !parser_->done() ? nullptr : parser_->library();
}

std::vector<std::string> ClipLibrary::symbolNames() const {
    std::vector<std::string> out;
    for (const auto& [n, s] : symbols_) out.push_back(n);
    return out;
}

std::shared_ptr<const ClipSymbol> ClipLibrary::symbol(const std::string& name) const {
    auto it = symbols_.find(name);
    if (it == symbols_.end()) throw ClipError(file_, 0, "", "no symbol named " + name);
    return it->second;
}

std::shared_ptr<MovieClip> ClipLibrary::create(const std::string& name) const {
    auto sym = symbol(name);
    std::shared_ptr<MovieClip> clip;
    if (auto it = classRegistry().find(name); it != classRegistry().end() && it->second) clip = it->second();
    if (!clip && sym->button) clip = std::make_shared<SimpleButton>();
    if (!clip) clip = std::make_shared<MovieClip>();
    clip->attachSymbol(std::move(sym), shared_from_this());
    return clip;
}

std::shared_ptr<MovieClip> ClipLibrary::tryCreate(const std::string& name) const {
    if (!has(name)) {
        traceLine(file_ + ": no symbol named " + name);
        return nullptr;
    }
    return create(name);
}

void ClipLibrary::registerClass(const std::string& symbol, std::function<std::shared_ptr<MovieClip>()> factory) {
    classRegistry()[symbol] = std::move(factory);
}

void ClipLibrary::unregisterClass(const std::string& symbol) { classRegistry().erase(symbol); }

}  // namespace rt
