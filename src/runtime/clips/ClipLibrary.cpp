/*
 * Turns the XML of a clip pack into a ClipLibrary of symbols, atlases and pictures, and creates
 * movie clips from it. ClipPackParser works in steps: it opens the main file, reads resources and
 * included files depth first, then the symbols of each file, and last checks the references
 * between clips. That order lets a symbol use resources and symbols declared later or in another
 * file. Errors are thrown as ClipError and take their file from the parser's current document, so
 * that pointer has to follow the element being read.
 */
#include "runtime/clips/ClipLibrary.hpp"

#include "runtime/clips/Glow.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "runtime/Trace.hpp"

namespace rt {

namespace {

// A static inside the function is built on first use, so classes may be registered from the static
// initialisers of other files in whatever order those run. The registry goes by symbol name alone
// and is shared by the libraries of the process.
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

// The base class is initialised before the members, so describe() reads the strings before they
// are moved from.
ClipError::ClipError(std::string file, int line, std::string symbol, const std::string& message)
    : std::runtime_error(describe(file, line, symbol, message)), file_(std::move(file)), line_(line),
      symbol_(std::move(symbol)) {}

// Each key covers the frames from its own up to, but not including, frame + duration. With keys on
// frames 3 and 7 of a 10-frame symbol, frame 6 gives the first, frame 10 the second, and frame 2
// null, because nothing covers the frames before the first key. `index` is written only when a key
// is found.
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

namespace {

// The attributes an instance may carry, one slot each, found in one
// pass over the element (names in kItemAttributes' order).
enum Attr : std::uint8_t {
    aName, aX, aY, aScale, aScaleX, aScaleY, aRotation, aAlpha, aPivotX, aPivotY, aVisible,
    aWidth, aHeight, aRadius, aColor, aFillAlpha, aLine, aLineColor, aLineAlpha,
    aShadow, aShadowX, aShadowY, aShadowColor, aShadowAlpha,
    aPoints, aSrc,
    aFont, aSize, aBold, aAlign, aLeading, aMultiline, aWordWrap, aAutoSize, aInput, aPassword, aMaxChars,
    aRestrict, aHtml,
    aSymbol, aFrame, aPlaying,
    // The number of slots, which has to stay within the 64 bits of an AttrSet.
    aCount
};
// Must follow the order of Attr, since a slot number picks the name. A name left out at the end
// would leave a null pointer, which itemAttrs() cannot turn into a string_view.
constexpr std::array<const char*, aCount> kItemAttributes = {
    "name", "x", "y", "scale", "scaleX", "scaleY", "rotation", "alpha", "pivotX", "pivotY", "visible",
    "width", "height", "radius", "color", "fillAlpha", "line", "lineColor", "lineAlpha",
    "shadow", "shadowX", "shadowY", "shadowColor", "shadowAlpha",
    "points", "src",
    "font", "size", "bold", "align", "leading", "multiline", "wordWrap", "autoSize", "input", "password", "maxChars",
    "restrict", "html",
    "symbol", "frame", "playing"};
using AttrSet = std::uint64_t;
// Both ends are included, so the sets below depend on the order of the enum. bits(aWidth, aRadius)
// covers slots 11 to 13 and gives 0x3800; an attribute inserted between two ends joins each set
// that spans them.
constexpr AttrSet bits(Attr first, Attr last) {
    AttrSet set = 0;
    for (int a = first; a <= last; ++a) set |= AttrSet(1) << a;
    return set;
}
constexpr AttrSet bit(Attr a) { return AttrSet(1) << a; }
constexpr AttrSet kCommon = bits(aName, aVisible), kStyle = bits(aColor, aLineAlpha),
                         kShadow = bits(aShadow, aShadowAlpha);
// What each kind of instance takes.
constexpr AttrSet kShapeAttrs = kCommon | kStyle | kShadow;
constexpr AttrSet kRectAttrs = kShapeAttrs | bits(aWidth, aRadius);
constexpr AttrSet kPolyAttrs = kShapeAttrs | bit(aPoints);
constexpr AttrSet kImageAttrs = kCommon | bit(aSrc);
// Width, height and colour are added one by one because the slots between them, such as radius,
// are not for text.
constexpr AttrSet kTextAttrs = kCommon | bit(aWidth) | bit(aHeight) | bit(aColor) | bits(aFont, aHtml);
constexpr AttrSet kClipAttrs = kCommon | bits(aSymbol, aPlaying);

}  // namespace

// Builds one library and is then spent. Its steps share cur_, the document being read, from which
// fail() takes the file name and lineAt() the text to count lines in; code that moves on to an
// element of another file must set cur_ first.
class ClipPackParser {
public:
    // An empty folder becomes ".", so the path checks have a root to compare with. The main file's
    // path is normalised in the same way as those of included files, which lets readInclude()
    // recognise an attempt to include the main file again.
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
        // Each call does one piece and returns more than 0, the bytes read plus 1 where a file was
        // involved, so that even an empty file does not look like the end of the build. Only the
        // Done phase gives 0.
        switch (phase_) {
            case Phase::Start: {
                installGlow();  // clips of a pack may glow
                library_ = std::shared_ptr<ClipLibrary>(new ClipLibrary());
                lib_ = library_.get();
                Doc& main = *docs_.front();
                lib_->file_ = main.file;
                open(main, true);
                lib_->fps_ = number(main.doc.document_element(), "fps", 0, "");
                // Resource reading starts from the first child of the root; the bottom entry of
                // the stack is the main file and the entries above it are the includes being read.
                pending_.push_back({&main, main.doc.document_element().first_child()});
                phase_ = Phase::Resources;
                return main.xml.size() + 1;
            }
            case Phase::Resources:
                // With no resource left the call goes on into the symbols instead of returning, as
                // 0 would tell the caller that the build is done.
                if (std::size_t read = readNextResource()) return read;
                // Symbols after every file's atlases and pictures, so any file may use them.
                phase_ = Phase::Symbols;
                [[fallthrough]];
            case Phase::Symbols: {
                // One document per call, in the order they were opened. The resource phase is over
                // by now, so docs_ no longer grows and its size marks the last one.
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
        // The counts are of no use here, only the 0 at the end. An error leaves through the
        // exception, and the half-built library is never returned.
        while (step() != 0) {}
        return library_;
    }

private:
    // One file of the pack: the main file or an included one.
    struct Doc {
        // Kept after parsing, since line numbers are counted in this text.
        std::string xml;
        std::string file;  // as errors name it: the main file's name, includes relative to its folder
        // `path` is normalised and compared to find a file included twice; `dir` is the folder
        // that relative paths named in this file start from.
        std::filesystem::path path, dir;
        pugi::xml_document doc;
        /// Offsets of the line breaks, found on the first line number asked.
        mutable std::vector<std::ptrdiff_t> breaks;
        mutable bool indexed = false;
    };

    // Makes the document current before parsing, so a syntax error names this file and not the one
    // that includes it. load_buffer() works on a copy of the text, which leaves xml unchanged for
    // lineAt().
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
        // A stack of half-read files: an include pushes its file on top, so that file is read to
        // its end before the one below resumes after its <include>. Comments and other nodes that
        // are not elements are passed over.
        while (!pending_.empty()) {
            Pending& top = pending_.back();
            const pugi::xml_node el = top.next;
            if (!el) {
                pending_.pop_back();
                continue;
            }
            // The position moves on before the element is read, and `el` is a copy: readInclude()
            // pushes to pending_, which may reallocate and leave `top` dangling.
            top.next = el.next_sibling();
            if (el.type() != pugi::node_element) continue;
            cur_ = top.doc;
            std::string n = el.name();
            if (n == "atlas") return readAtlas(el);
            if (n == "bitmap") return readBitmap(el);
            if (n == "include") return readInclude(el);
            // Symbols are left for their own phase. Other names are refused here, so the symbol
            // phase can pick out its elements without checking the rest.
            if (n != "symbol") fail(line(el), "", "unknown element <" + n + ">");
        }
        return 0;
    }

    // Errors about the <include> itself are raised before open() makes the new file current, so
    // they name the including file and line. The main file is in docs_ too, so a file that
    // includes it, or itself, ends in the "included twice" error.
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
        // The document stays where it is when its unique_ptr moves into docs_, so this reference
        // remains good.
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
        // Works in two ways: the path is joined and normalised as text for the result, while the
        // check below compares real paths, with symbolic links resolved. weakly_canonical() also
        // takes a path whose last parts do not exist, which leaves a missing file to the caller's
        // own error.
        fs::path full = (cur_->dir / p).lexically_normal();
        std::error_code ec;
        fs::path rootReal = fs::weakly_canonical(root_, ec);
        fs::path real = fs::weakly_canonical(full, ec);
        // Compares folder by folder, not as text: the path is inside when each part of the root is
        // matched. Under the root /game/pack, /game/pack/img/a.png passes, while /game/pack2/a.png
        // differs in its second folder and fails.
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

    // Refuses a misspelt attribute instead of silently using its default. Instances go through
    // itemAttrs() for the same purpose.
    void allow(const pugi::xml_node& el, std::initializer_list<const char*> names, const std::string& symbol) const {
        for (auto a : el.attributes()) {
            bool ok = false;
            for (const char* n : names) ok = ok || std::strcmp(a.name(), n) == 0;
            if (!ok) fail(line(el), symbol, "unknown attribute " + std::string(a.name()) + " on <" + el.name() + ">");
        }
    }
    // The value readers take the attribute itself (none: the default) and
    // its name for the error; the forms with a name look it up.
    double number(const pugi::xml_node& el, const char* attr, double def, const std::string& symbol) const {
        return number(el, el.attribute(attr), attr, def, symbol);
    }
    // A missing attribute gives `def` unchecked, whereas one that is present but empty is an
    // error. "12px" stops both scans before the end and is refused; "1e999" overflows to infinity,
    // which the finite check turns down along with "inf" and "nan".
    double number(const pugi::xml_node& el, const pugi::xml_attribute& a, const char* attr, double def,
                  const std::string& symbol) const {
        if (!a) return def;
        const char* v = a.value();
        const char* vEnd = v + std::strlen(v);
        double d = 0;
        // Plain decimals read without the C library's locale-aware scan;
        // anything else (a sign, spaces, hexadecimal) as strtod reads it.
        if (auto [p, ec] = std::from_chars(v, vEnd, d); ec != std::errc() || p != vEnd) {
            char* end = nullptr;
            d = std::strtod(v, &end);
            if (!*v || *end) d = std::numeric_limits<double>::quiet_NaN();
        }
        if (!*v || !std::isfinite(d)) fail(line(el), symbol, std::string(attr) + "=\"" + v + "\" is not a number");
        return d;
    }
    int integer(const pugi::xml_node& el, const char* attr, int def, const std::string& symbol) const {
        return integer(el, el.attribute(attr), attr, def, symbol);
    }
    // Reads the value as a double first, so "3.0" gives 3 and "2.5" is refused. The range check
    // has to come before the cast, as converting a double that does not fit an int is undefined
    // behaviour.
    int integer(const pugi::xml_node& el, const pugi::xml_attribute& a, const char* attr, int def,
                const std::string& symbol) const {
        double d = number(el, a, attr, def, symbol);
        if (d != std::floor(d)) fail(line(el), symbol, std::string(attr) + " must be a whole number");
        if (std::abs(d) > kMaxWhole) fail(line(el), symbol, std::string(attr) + " is out of range");
        return static_cast<int>(d);
    }
    // Sizes of shapes and text boxes: positive and below what a picture can hold.
    double extent(const pugi::xml_node& el, const pugi::xml_attribute& a, const char* attr, double def,
                  const std::string& symbol) const {
        double d = number(el, a, attr, def, symbol);
        if (!(d > 0) || d > kMaxExtent)
            fail(line(el), symbol, "<" + std::string(el.name()) + "> " + attr + " must be above 0 and at most 8192");
        return d;
    }
    static constexpr double kMaxWhole = 1'000'000, kMaxExtent = 8192;
    bool flag(const pugi::xml_node& el, const char* attr, bool def, const std::string& symbol) const {
        return flag(el, el.attribute(attr), attr, def, symbol);
    }
    // Only the four exact spellings count; "True", "yes" or an empty value is an error and does
    // not fall back to the default.
    bool flag(const pugi::xml_node& el, const pugi::xml_attribute& a, const char* attr, bool def,
              const std::string& symbol) const {
        if (!a) return def;
        const std::string_view v = a.value();
        if (v == "true" || v == "1") return true;
        if (v == "false" || v == "0") return false;
        fail(line(el), symbol, std::string(attr) + "=\"" + std::string(v) + "\" must be true or false");
    }
    // Has no default, so callers ask for it only when the attribute is there. "#FF8000",
    // "0xFF8000" and "FF8000" all give 16744448; the short form "#FFF" fails the length check.
    std::uint32_t colour(const pugi::xml_node& el, const pugi::xml_attribute& a, const char* attr,
                         const std::string& symbol) const {
        const char* v = a.value();
        const char* hex = v;
        if (*hex == '#') hex += 1;
        else if (hex[0] == '0' && hex[1] == 'x') hex += 2;
        char* end = nullptr;
        unsigned long c = std::strtoul(hex, &end, 16);
        if (std::strlen(hex) != 6 || *end) fail(line(el), symbol, std::string(attr) + "=\"" + v + "\" is not a colour #RRGGBB");
        return static_cast<std::uint32_t>(c);
    }
    std::string required(const pugi::xml_node& el, const char* attr, const std::string& symbol) const {
        return required(el, el.attribute(attr), attr, symbol);
    }
    // A missing attribute reads as an empty string in pugixml, so absent and empty end in the same
    // error.
    std::string required(const pugi::xml_node& el, const pugi::xml_attribute& a, const char* attr,
                         const std::string& symbol) const {
        std::string v = a.value();
        if (v.empty()) fail(line(el), symbol, "<" + std::string(el.name()) + "> needs " + attr);
        return v;
    }

    std::size_t readAtlas(const pugi::xml_node& el) {
        allow(el, {"id", "file"}, "");
        std::string id = required(el, "id", ""), file = required(el, "file", "");
        auto where = inside(file, el);
        // The id is claimed before files are opened, so a second atlas of the same name is
        // reported without reading its picture.
        unique(atlasFiles_, id, "atlas", el);
        std::ifstream in(where, std::ios::binary);
        if (!in) fail(line(el), "", "cannot read atlas " + file);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string desc = ss.str();
        try {
            // The description is looked into first, since it names the picture; the atlas can only
            // be built once that picture is read. The name is taken from the atlas file's own
            // folder, which may differ from that of the XML file.
            auto [image, cache] = TextureAtlas::peek(desc);
            auto picture = PictureFile::read((where.parent_path() / image).string());
            if (!picture) fail(line(el), "", "cannot load atlas picture " + image);
            lib_->atlases_[id] =
                std::make_shared<TextureAtlas>(Texture::fromSource(TextureSource::fromPicture(picture)), desc);
            return desc.size() + picture->size() + 1;
        } catch (const ClipError&) {
            // ClipError is a std::runtime_error too. Without this clause the next one would catch
            // the picture error raised above and wrap it in a second file and line.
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
        auto picture = PictureFile::read(where.string());
        if (!picture) fail(line(el), "", "cannot load picture " + file);
        lib_->bitmaps_[id] = Texture::fromSource(TextureSource::fromPicture(picture));
        return picture->size() + 1;
    }

    // Ids of atlases and pictures are the library's: one file each.
    void unique(std::map<std::string, std::string>& seen, const std::string& id, const char* what,
                const pugi::xml_node& el) {
        // emplace() leaves an existing entry alone, so the map still holds the place of the first
        // definition for the message. Atlases and pictures have a map each, so one id may serve
        // both an atlas and a picture.
        auto [it, fresh] = seen.emplace(id, cur_->file + ":" + std::to_string(line(el)));
        if (!fresh) fail(line(el), "", std::string(what) + " " + id + " defined twice (first in " + it->second + ")");
    }

    // Reads the children first and resolves what depends on the whole symbol afterwards: the frame
    // count, how long each key lasts and which layer masks which. The symbol enters the library at
    // the very end, once these checks have passed.
    void readSymbol(const pugi::xml_node& el) {
        allow(el, {"name", "frames", "button"}, "");
        auto sym = std::make_shared<ClipSymbol>();
        sym->name = required(el, "name", "");
        sym->file = cur_->file;
        sym->line = line(el);
        const std::string& sn = sym->name;
        if (auto first = lib_->symbols_.find(sn); first != lib_->symbols_.end())
            fail(sym->line, sn, "defined twice (first in " + first->second->file + ":" + std::to_string(first->second->line) + ")");
        // The attribute is only a minimum: a label or key on a later frame extends the symbol.
        // frames="5" with a key on frame 8 gives 8 frames.
        int frames = integer(el, "frames", 1, sn);
        sym->button = flag(el, "button", false, sn);
        if (frames < 1) fail(sym->line, sn, "frames must be at least 1");
        std::map<std::string, int> layerIndex;
        // Runs parallel to sym->layers, one entry per layer in the same order; the second pass
        // depends on equal indexes. Names are resolved there so that a layer may be masked by one
        // that comes after it.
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
                    // Unnamed layers are not entered, so there may be several of them, but
                    // maskedBy cannot refer to them.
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
                // The last key ends one past the final frame. With 10 frames and keys on 1 and 5,
                // the durations are 5 - 1 = 4 and 11 - 5 = 6.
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
        // Stable, so labels on the same frame keep their document order.
        std::stable_sort(sym->labels.begin(), sym->labels.end(),
                         [](const FrameLabel& a, const FrameLabel& b) { return a.frame < b.frame; });
        lib_->symbols_[sn] = sym;
    }

    // Fills the layer's keys in strictly rising frame order. Durations are not set here, because
    // they need the next key and the symbol's final length; readSymbol() works them out
    // afterwards.
    void readKeys(const pugi::xml_node& layerEl, ClipLayer& layer, const std::string& sn) {
        for (auto keyEl : layerEl.children()) {
            if (keyEl.type() != pugi::node_element) continue;
            if (std::string(keyEl.name()) != "key") fail(line(keyEl), sn, "unknown element <" + std::string(keyEl.name()) + "> in a layer");
            allow(keyEl, {"frame", "tween", "ease"}, sn);
            ClipKey key;
            key.line = line(keyEl);
            key.frame = integer(keyEl, "frame", 1, sn);
            if (key.frame < 1) fail(line(keyEl), sn, "key on frame " + std::to_string(key.frame));
            // Equal frames are refused too, or a key would last 0 frames. As the frame defaults to
            // 1, a second key without a frame attribute also fails here.
            if (!layer.keys.empty() && key.frame <= layer.keys.back().frame)
                fail(line(keyEl), sn, "keys of layer " + layer.name + " must go forward (frame " + std::to_string(key.frame) + ")");
            std::string tween = keyEl.attribute("tween").value();
            if (!tween.empty() && tween != "motion" && tween != "none")
                fail(line(keyEl), sn, "tween=\"" + tween + "\" (motion or none)");
            key.tween = tween == "motion";
            key.ease = std::clamp(number(keyEl, "ease", 0, sn), -1.0, 1.0);
            // Both sets start afresh for each key: names have to be unique within a key but may
            // return in the next one, and unnamed instances are counted from 0 again so that their
            // numbers line up between keys.
            std::map<std::string, int> unnamedCount;
            std::set<std::string> names;
            for (auto itemEl : keyEl.children()) {
                if (itemEl.type() != pugi::node_element) continue;
                ClipItem item = readItem(itemEl, sn);
                if (!item.name.empty()) {
                    if (!names.insert(item.name).second)
                        fail(item.line, sn, "two instances named " + item.name + " on frame " + std::to_string(key.frame));
                    // The identity is the same in two keys when the instance is the same in both.
                    // A named one goes by name and kind. Unnamed ones go by kind and position
                    // among their equals: two identical rects in a key end in ":0" and ":1", and a
                    // single such rect in the next key matches the first.
                    item.identity = "n:" + item.name + ":" + kindKey(item);
                } else {
                    std::string k = kindKey(item);
                    item.identity = "u:" + k + ":" + std::to_string(unnamedCount[k]++);
                }
                key.items.push_back(std::move(item));
            }
            layer.keys.push_back(std::move(key));
        }
        // Checked after the loop, since only then is it known which key is the last.
        for (std::size_t k = 0; k < layer.keys.size(); ++k)
            if (layer.keys[k].tween && k + 1 == layer.keys.size())
                fail(layer.keys[k].line, sn, "the last key of layer " + layer.name + " has a motion tween but no key to go to");
    }

    // What an instance is: shapes and pictures by their look as well, so a
    // key that draws something else makes a new object; text fields and
    // clips by kind (their content is state that code may change).
    static std::string kindKey(const ClipItem& item) {
        // Numbers as a stream writes them by default (six significant
        // digits, printf's %g), so keys that matched before still match.
        std::string k;
        char buf[64];
        // Appends one prefix character and the number. The prefixes keep neighbouring values
        // apart, so 12 and 3 cannot read like 1 and 23. If the number does not fit the buffer, the
        // prefix alone is added.
        auto put = [&](char prefix, auto value) {
            buf[0] = prefix;
            std::to_chars_result r;
            if constexpr (std::is_floating_point_v<decltype(value)>)
                r = std::to_chars(buf + 1, buf + sizeof buf, value, std::chars_format::general, 6);
            else
                r = std::to_chars(buf + 1, buf + sizeof buf, value);
            k.append(buf, r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - buf) : 1);
        };
        // A red 100 by 50 rect with square corners and full fill starts
        // "rect:100x50r0c16711680a1". No fill is written as -1, which no colour can be, so it
        // stays distinct from black, which is 0.
        auto look = [&] {
            put(':', item.width);
            put('x', item.height);
            put('r', item.radius);
            put('c', item.color ? static_cast<long>(*item.color) : -1L);
            put('a', item.fillAlpha);
            put('l', item.lineWidth);
            put('/', static_cast<unsigned long>(item.lineColor));
            put('/', item.lineAlpha);
            if (const auto& sh = item.shadow) {
                put('s', sh->blur);
                put('/', sh->dx);
                put('/', sh->dy);
                put('/', static_cast<unsigned long>(sh->color));
                put('/', sh->alpha);
            }
        };
        switch (item.kind) {
            case ClipItem::Kind::Rect: k = "rect"; look(); break;
            case ClipItem::Kind::Ellipse: k = "ellipse"; look(); break;
            case ClipItem::Kind::Poly:
                k = "poly";
                look();
                for (const auto& p : item.points) {
                    put(';', p.x);
                    put(',', p.y);
                }
                break;
            case ClipItem::Kind::Image:
                k = "image";
                // Stands for the texture object by its address, so two images match when they
                // share one texture. Such a key has meaning only within the running process.
                put(':', reinterpret_cast<std::uintptr_t>(item.texture.get()));
                break;
            case ClipItem::Kind::Text: k = "text"; break;
            case ClipItem::Kind::Clip: k = "clip/" + item.symbol; break;
        }
        return k;
    }

    // An instance element's attributes by slot, and the first one in
    // document order that its kind does not take.
    struct ItemAttrs {
        std::array<pugi::xml_attribute, aCount> slot;
        pugi::xml_attribute refused;
        const pugi::xml_attribute& operator[](Attr a) const { return slot[a]; }
    };
    // Sorts the attributes into slots without judging them. The first one refused is handed back
    // instead of thrown, so readItem() can report an unknown element before it complains about the
    // attributes.
    static ItemAttrs itemAttrs(const pugi::xml_node& el, AttrSet allowed) {
        // The names sorted once, for a binary search per attribute.
        static const auto sorted = [] {
            std::array<std::pair<std::string_view, Attr>, aCount> s{};
            for (int a = 0; a < aCount; ++a) s[a] = {kItemAttributes[a], static_cast<Attr>(a)};
            std::sort(s.begin(), s.end());
            return s;
        }();
        ItemAttrs out;
        for (auto a : el.attributes()) {
            const std::string_view name = a.name();
            auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                                       [](const auto& entry, std::string_view n) { return entry.first < n; });
            const bool known = it != sorted.end() && it->first == name;
            if (known && (allowed & bit(it->second))) {
                // Where an attribute is repeated, the first one counts, as it does when pugixml
                // looks an attribute up by name.
                if (!out.slot[it->second]) out.slot[it->second] = a;
            } else if (!out.refused) {
                out.refused = a;
            }
        }
        return out;
    }

    // A shape's drop shadow: shadow="blur" and its optional offset, colour and alpha.
    std::optional<DropShadow> shadow(const pugi::xml_node& el, const ItemAttrs& at, const std::string& sn) const {
        if (!at[aShadow]) {
            // Without a blur there is no shadow for these to change, so they are an error and not
            // ignored. A hard shadow is asked for with shadow="0".
            for (Attr a : {aShadowX, aShadowY, aShadowColor, aShadowAlpha})
                if (at[a]) fail(line(el), sn, std::string(kItemAttributes[a]) + " needs shadow");
            return std::nullopt;
        }
        DropShadow s;
        s.blur = number(el, at[aShadow], "shadow", 0, sn);
        s.dx = number(el, at[aShadowX], "shadowX", 0, sn);
        s.dy = number(el, at[aShadowY], "shadowY", 0, sn);
        if (s.blur < 0 || s.blur > 256) fail(line(el), sn, "shadow must be from 0 to 256");
        if (std::abs(s.dx) > 1024 || std::abs(s.dy) > 1024) fail(line(el), sn, "shadowX and shadowY must be within 1024");
        if (at[aShadowColor]) s.color = colour(el, at[aShadowColor], "shadowColor", sn);
        s.alpha = std::clamp(number(el, at[aShadowAlpha], "shadowAlpha", 0.3, sn), 0.0, 1.0);
        return s;
    }

    // "x,y x,y …": pairs split by white space, each pair by its first comma.
    void readPoints(ClipItem& item, const char* text, const std::string& sn) const {
        const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
        const char* p = text;
        std::string a, b;
        while (true) {
            while (*p && space(*p)) ++p;
            if (!*p) break;
            const char* from = p;
            while (*p && !space(*p)) ++p;
            const std::string_view pair(from, static_cast<std::size_t>(p - from));
            const auto comma = pair.find(',');
            // strtod() needs text that ends in a null character, which a view into the attribute
            // does not have. The two strings are declared outside the loop so that their storage
            // can be reused.
            a.assign(pair.substr(0, comma));
            b.assign(comma == std::string_view::npos ? std::string_view() : pair.substr(comma + 1));
            char* e1 = nullptr;
            char* e2 = nullptr;
            double px = std::strtod(a.c_str(), &e1), py = std::strtod(b.c_str(), &e2);
            if (comma == std::string_view::npos || a.empty() || b.empty() || *e1 || *e2)
                fail(item.line, sn, "points: \"" + std::string(pair) + "\" is not x,y");
            item.points.push_back({px, py});
        }
    }

    // Reads what the kinds have in common, then the part of the one kind. An unknown element is
    // given the common attributes, so it gets as far as the check of its name below.
    ClipItem readItem(const pugi::xml_node& el, const std::string& sn) {
        ClipItem item;
        item.line = line(el);
        const char* n = el.name();
        const bool rect = std::strcmp(n, "rect") == 0, ellipse = std::strcmp(n, "ellipse") == 0;
        const bool poly = std::strcmp(n, "poly") == 0, image = std::strcmp(n, "image") == 0;
        const bool text = std::strcmp(n, "text") == 0, clip = std::strcmp(n, "clip") == 0;
        const AttrSet allowed = rect || ellipse ? kRectAttrs
                                : poly          ? kPolyAttrs
                                : image         ? kImageAttrs
                                : text          ? kTextAttrs
                                : clip          ? kClipAttrs
                                                : kCommon;
        const ItemAttrs at = itemAttrs(el, allowed);
        item.name = at[aName].value();
        item.at.x = number(el, at[aX], "x", 0, sn);
        item.at.y = number(el, at[aY], "y", 0, sn);
        // Serves as the default for both axes: scale="2" scaleY="3" gives 2 across and 3 down.
        double scale = number(el, at[aScale], "scale", 1, sn);
        item.at.scaleX = number(el, at[aScaleX], "scaleX", scale, sn);
        item.at.scaleY = number(el, at[aScaleY], "scaleY", scale, sn);
        item.at.rotation = number(el, at[aRotation], "rotation", 0, sn);
        item.at.alpha = std::clamp(number(el, at[aAlpha], "alpha", 1, sn), 0.0, 1.0);
        item.pivotX = number(el, at[aPivotX], "pivotX", 0, sn);
        item.pivotY = number(el, at[aPivotY], "pivotY", 0, sn);
        item.visible = flag(el, at[aVisible], "visible", true, sn);
        if (!(rect || ellipse || poly || image || text || clip))
            fail(item.line, sn, "unknown element <" + std::string(n) + ">");
        if (at.refused) fail(item.line, sn, "unknown attribute " + std::string(at.refused.name()) + " on <" + n + ">");
        auto shapeStyle = [&] {
            if (at[aColor]) item.color = colour(el, at[aColor], "color", sn);
            item.fillAlpha = std::clamp(number(el, at[aFillAlpha], "fillAlpha", 1, sn), 0.0, 1.0);
            item.lineWidth = number(el, at[aLine], "line", 0, sn);
            if (at[aLineColor]) item.lineColor = colour(el, at[aLineColor], "lineColor", sn);
            item.lineAlpha = std::clamp(number(el, at[aLineAlpha], "lineAlpha", 1, sn), 0.0, 1.0);
            // A shape with neither fill nor line would draw nothing.
            if (!item.color && item.lineWidth <= 0) fail(item.line, sn, "<" + std::string(n) + "> has neither color nor line");
            item.shadow = shadow(el, at, sn);
        };
        if (rect || ellipse) {
            item.kind = rect ? ClipItem::Kind::Rect : ClipItem::Kind::Ellipse;
            item.width = extent(el, at[aWidth], "width", 0, sn);
            item.height = extent(el, at[aHeight], "height", 0, sn);
            item.radius = number(el, at[aRadius], "radius", 0, sn);
            shapeStyle();
        } else if (poly) {
            item.kind = ClipItem::Kind::Poly;
            readPoints(item, required(el, at[aPoints], "points", sn).c_str(), sn);
            if (item.points.size() < 3) fail(item.line, sn, "<poly> needs at least 3 points");
            shapeStyle();
        } else if (image) {
            item.kind = ClipItem::Kind::Image;
            std::string src = required(el, at[aSrc], "src", sn);
            // The first colon separates atlas and texture, so "ui:btn:up" asks the atlas "ui" for
            // "btn:up". Without a colon the whole text is the id of a picture. Both maps are
            // complete by now, since resources are read before symbols.
            auto colon = src.find(':');
            if (colon != std::string::npos) {
                auto found = lib_->atlases_.find(src.substr(0, colon));
                if (found == lib_->atlases_.end()) fail(item.line, sn, "no atlas " + src.substr(0, colon) + " for image " + src);
                item.texture = found->second->getTexture(src.substr(colon + 1));
                if (!item.texture) fail(item.line, sn, "atlas " + src.substr(0, colon) + " has no texture " + src.substr(colon + 1));
            } else {
                auto bm = lib_->bitmaps_.find(src);
                if (bm == lib_->bitmaps_.end()) fail(item.line, sn, "no bitmap " + src);
                item.texture = bm->second;
            }
        } else if (text) {
            item.kind = ClipItem::Kind::Text;
            item.width = extent(el, at[aWidth], "width", 100, sn);
            item.height = extent(el, at[aHeight], "height", 20, sn);
            auto& t = item.text;
            t.font = at[aFont].value();
            t.size = number(el, at[aSize], "size", 12, sn);
            if (!(t.size > 0) || t.size > 512) fail(item.line, sn, "text size must be above 0 and at most 512");
            if (at[aColor]) t.color = colour(el, at[aColor], "color", sn);
            t.bold = flag(el, at[aBold], "bold", false, sn);
            t.align = at[aAlign] ? at[aAlign].value() : "left";
            if (t.align != "left" && t.align != "center" && t.align != "right") fail(item.line, sn, "align=\"" + t.align + "\"");
            t.leading = number(el, at[aLeading], "leading", 0, sn);
            t.multiline = flag(el, at[aMultiline], "multiline", false, sn);
            t.wordWrap = flag(el, at[aWordWrap], "wordWrap", false, sn);
            t.autoSize = at[aAutoSize] ? at[aAutoSize].value() : "none";
            if (t.autoSize != "none" && t.autoSize != "left" && t.autoSize != "center" && t.autoSize != "right")
                fail(item.line, sn, "autoSize=\"" + t.autoSize + "\"");
            t.input = flag(el, at[aInput], "input", false, sn);
            t.password = flag(el, at[aPassword], "password", false, sn);
            t.maxChars = integer(el, at[aMaxChars], "maxChars", 0, sn);
            t.restrict = at[aRestrict].value();
            t.html = flag(el, at[aHtml], "html", false, sn);
            t.text = el.text().get();
        } else {
            item.kind = ClipItem::Kind::Clip;
            item.symbol = required(el, at[aSymbol], "symbol", sn);
            item.startFrame = integer(el, at[aFrame], "frame", 1, sn);
            item.playing = flag(el, at[aPlaying], "playing", true, sn);
            // Only noted here, as the symbol may be defined later or in another file. The document
            // is stored with it because cur_ will have moved on by the time checkReferences()
            // needs the file name.
            clipRefs_.push_back({sn, item.symbol, item.line, cur_});
        }
        return item;
    }

    // Runs after the last symbol is read, in two passes. The first makes sure that each target
    // exists; the second, a depth-first walk from symbol to symbol, can then rely on it.
    void checkReferences() {
        for (const auto& r : clipRefs_) {
            cur_ = r.doc;
            if (!lib_->symbols_.count(r.to)) fail(r.line, r.from, "<clip> names a missing symbol " + r.to);
        }
        // A symbol may not contain itself, directly or through others.
        std::map<std::string, std::vector<const Ref*>> edges;
        for (const auto& r : clipRefs_) edges[r.from].push_back(&r);
        std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
        // If A holds B and B holds A, visiting A marks it 1 and moves on to B, whose reference
        // finds A still on the path, so the error names B as containing itself through A. A symbol
        // marked 2 is not walked again, however many others use it.
        std::function<void(const std::string&)> visit = [&](const std::string& s) {
            state[s] = 1;
            // The walk may add entries to `edges` while this loop is running; a std::map keeps
            // references to its elements valid through that.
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
    // The document that errors and line numbers refer to, and whose folder relative paths start
    // from.
    const Doc* cur_ = nullptr;
    std::shared_ptr<ClipLibrary> library_;
    ClipLibrary* lib_ = nullptr;
    Phase phase_ = Phase::Start;
    std::vector<Pending> pending_;
    std::size_t symbolsRead_ = 0;
    std::vector<Ref> clipRefs_;
    // For each id, the file and line where it was first defined, as "file:line".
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

// Defined here because the unique_ptr has to see the complete ClipPackParser to delete it.
ClipPackBuilder::~ClipPackBuilder() = default;

// An error is passed on once and ends the build: the parser may have stopped halfway through a
// phase, so it is not stepped again. Later calls return 0, done() is true and library() stays
// null, which is how a caller tells failure from success.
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

// Null until the last phase has passed, so a library whose references are still unchecked does not
// get out.
std::shared_ptr<ClipLibrary> ClipPackBuilder::library() const {
    return failed_ || !parser_->done() ? nullptr : parser_->library();
}

void ClipLibrary::preparePictures() const {
    for (const auto& [id, atlas] : atlases_) atlas->texture()->source()->prepare();
    for (const auto& [id, bitmap] : bitmaps_) bitmap->source()->prepare();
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

// Picks the object in three stages: a class registered for the name, then a SimpleButton if the
// symbol is a button, then a plain MovieClip. A factory that is empty or returns null falls
// through to the next stage. The library has to be owned by a shared_ptr, as load() and parse()
// return it, or shared_from_this() throws.
std::shared_ptr<MovieClip> ClipLibrary::create(const std::string& name) const {
    auto sym = symbol(name);
    std::shared_ptr<MovieClip> clip;
    if (auto it = classRegistry().find(name); it != classRegistry().end() && it->second) clip = it->second();
    if (!clip && sym->button) clip = std::make_shared<SimpleButton>();
    if (!clip) clip = std::make_shared<MovieClip>();
    clip->attachSymbol(std::move(sym), shared_from_this());
    return clip;
}

// Only a missing name turns into a trace and null; an exception from a registered factory still
// reaches the caller.
std::shared_ptr<MovieClip> ClipLibrary::tryCreate(const std::string& name) const {
    if (!has(name)) {
        traceLine(file_ + ": no symbol named " + name);
        return nullptr;
    }
    return create(name);
}

// Replaces an earlier factory for the same name. The registry is read on each create(), so clips
// that already exist keep their class.
void ClipLibrary::registerClass(const std::string& symbol, std::function<std::shared_ptr<MovieClip>()> factory) {
    classRegistry()[symbol] = std::move(factory);
}

void ClipLibrary::unregisterClass(const std::string& symbol) { classRegistry().erase(symbol); }

}  // namespace rt
