/*
 * Maps family and weight to font files, opens faces on demand, and measures or draws UTF-8 text
 * with them. A request to Fonts::get goes through the default registration, the cache of open
 * faces and then the fallback search, and the resulting Font is owned by that cache. Callers hold
 * references, which last until a registration for the same family and weight drops the entry. The
 * UTF-8 helpers keep text cuts on code point boundaries and are also usable without a font.
 */
#include "runtime/text/Fonts.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace rt {

namespace {

void ensureTtf() {
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
}

}  // namespace

// Needs `i` below the size of `s`. It moves `i` forward by at least one byte, so loops over
// malformed text still end.
std::uint32_t decodeUtf8(std::string_view s, std::size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A stray continuation byte, an invalid lead or a sequence cut off by the end of the text
    // consumes just one byte.
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte: five, four or three for one, two or three
    // further bytes. For C3 A9, 3 shifted by six and joined with 0x29 gives U+00E9.
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            // Only the lead is consumed, so the byte that broke the sequence is decoded afresh and
            // a valid character there is not lost.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Each branch splits the value into groups of six bits behind a length-marking lead. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Counts by decoding, so a malformed byte adds one, just as it yields one U+FFFD.
std::size_t utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        decodeUtf8(s, i);
        ++n;
    }
    return n;
}

// --- Font ----------------------------------------------------------------------

Font::~Font() {
    // The registry is a static object destroyed at exit, possibly after SDL_ttf has shut down; a
    // face must not be closed then.
    if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

int Font::ascent() const { return TTF_FontAscent(font_); }
int Font::descent() const { return TTF_FontDescent(font_); }
int Font::height() const { return TTF_FontHeight(font_); }
int Font::lineSkip() const { return TTF_FontLineSkip(font_); }

int Font::measure(std::string_view utf8) const {
    if (utf8.empty()) return 0;
    // A view need not end in a zero byte, which SDL_ttf's C string calls require.
    std::string s(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font_, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::size_t Font::fitBytes(std::string_view utf8, int maxWidth) const {
    // Whole code points only: walk forward while the prefix fits.
    std::size_t fit = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t next = i;
        decodeUtf8(utf8, next);
        // The whole prefix is measured again each time because kerning makes widths more than a
        // sum of single advances. A result of 0 means that not even the first character fits, so a
        // wrapping loop has to make its own progress.
        if (measure(utf8.substr(0, next)) > maxWidth) break;
        fit = i = next;
    }
    return fit;
}

bool Font::hasGlyph(std::uint32_t codePoint) const { return TTF_GlyphIsProvided32(font_, codePoint) != 0; }

int Font::draw(PixelMap& target, int x, int y, std::string_view utf8, std::uint32_t argb) const {
    if (utf8.empty()) return 0;
    std::string s(utf8);
    SDL_Color c{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                static_cast<Uint8>(argb >> 24)};
    SDL_Surface* surf = TTF_RenderUTF8_Blended(font_, s.c_str(), c);
    if (!surf) return 0;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    if (!conv) return 0;
    SDL_LockSurface(conv);
    auto& px = target.bytes();
    const int tw = target.width(), th = target.height();
    for (int row = 0; row < conv->h; ++row) {
        int ty = y + row;
        // Rows and columns outside the target are skipped one by one, so a text may start at
        // negative coordinates or run past an edge.
        if (ty < 0 || ty >= th) continue;
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) + row * conv->pitch);
        for (int col = 0; col < conv->w; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= tw) continue;
            Uint32 p = src[col];
            float sa = ((p >> 24) & 0xff) / 255.0f;
            if (sa <= 0) continue;
            // Four bytes per pixel in the order red, green, blue, alpha. In a target 100 wide,
            // pixel (3, 2) starts at (2 * 100 + 3) * 4 = 812.
            std::uint8_t* d = &px[(static_cast<std::size_t>(ty) * tw + tx) * 4];
            float da = d[3] / 255.0f;
            // Source-over with straight alpha: `oa` is above zero here because clear source pixels
            // were skipped. Alpha is stored last, since the colour mixes use the old one through
            // `da`.
            float oa = sa + da * (1 - sa);
            auto mix = [&](int sc, std::uint8_t dc) {
                return static_cast<std::uint8_t>(std::clamp((sc * sa + dc * da * (1 - sa)) / oa + 0.5f, 0.0f, 255.0f));
            };
            d[0] = mix((p >> 16) & 0xff, d[0]);
            d[1] = mix((p >> 8) & 0xff, d[1]);
            d[2] = mix(p & 0xff, d[2]);
            d[3] = static_cast<std::uint8_t>(oa * 255.0f + 0.5f);
        }
    }
    SDL_UnlockSurface(conv);
    // Read before the surface is freed. This is the full rendered width, including columns clipped
    // away.
    int w = conv->w;
    SDL_FreeSurface(conv);
    return w;
}

// --- Fonts ---------------------------------------------------------------------

Fonts& Fonts::instance() {
    static Fonts fonts;
    return fonts;
}

void Fonts::registerFile(const std::string& path) {
    ensureTtf();
    // The face is opened only to read its names and style, so the size has no effect on what is
    // registered.
    TTF_Font* f = TTF_OpenFont(path.c_str(), 12);
    if (!f) throw std::runtime_error("cannot open font " + path + ": " + TTF_GetError());
    const char* fam = TTF_FontFaceFamilyName(f);
    // Copied into a string because the name belongs to the face, which is closed below. A face
    // without a family name goes by its file name without extension.
    std::string family = fam ? fam : std::filesystem::path(path).stem().string();
    bool bold = (TTF_GetFontStyle(f) & TTF_STYLE_BOLD) != 0;
    // Either the style flag or the word "Bold" in the style name is enough, so "Bold Italic"
    // counts as bold.
    if (const char* style = TTF_FontFaceStyleName(f)) bold = bold || std::string_view(style).find("Bold") != std::string_view::npos;
    TTF_CloseFont(f);
    registerFile(family, bold, path);
}

void Fonts::registerFile(const std::string& family, bool bold, const std::string& path) {
    // A second file for the same family and weight replaces the first. Erasing the open faces
    // destroys them, so references from an earlier `get` for that pair must not be used
    // afterwards.
    files_[{family, bold}] = path;
    // Faces opened from an earlier file of that name are stale now.
    for (auto it = open_.begin(); it != open_.end();)
        it = (std::get<0>(it->first) == family && std::get<1>(it->first) == bold) ? open_.erase(it) : std::next(it);
}

int Fonts::registerDirectory(const std::string& dir) {
    namespace fs = std::filesystem;
    // With the error code, a directory that cannot be opened yields no entries and the result is 0
    // instead of an exception.
    std::error_code ec;
    std::vector<std::string> paths;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        auto ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (e.is_regular_file() && (ext == ".ttf" || ext == ".otf")) paths.push_back(e.path().string());
    }
    // Directory order is unspecified. Sorting makes it repeatable which file wins when two share a
    // family and weight.
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) registerFile(p);
    return static_cast<int>(paths.size());
}

bool Fonts::hasFamily(const std::string& family) const {
    return files_.count({family, false}) || files_.count({family, true});
}

std::vector<std::string> Fonts::families() const {
    std::vector<std::string> out;
    // The map is ordered by family first, so both weights of a family are neighbours and comparing
    // with the last name is enough to avoid duplicates.
    for (const auto& [key, path] : files_)
        if (out.empty() || out.back() != key.first) out.push_back(key.first);
    return out;
}

void Fonts::ensureDefaults() {
    // Fonts registered beforehand suppress the defaults. The flag is set before the attempt, so a
    // folder that yields nothing is not scanned on each request.
    if (defaultsTried_ || !files_.empty()) return;
    defaultsTried_ = true;
#ifdef KORVELO_CONTENT_DIR
    registerDirectory(std::string(KORVELO_CONTENT_DIR) + "/fonts");
#endif
}

std::string Fonts::pathFor(const std::string& family, bool bold, std::string* usedFamily, bool* usedBold) const {
    // Tries the family in the asked weight, then its regular face, then the default family in the
    // same way. A bold request for a family with only a regular file thus stays in that family,
    // even if the default has a bold.
    for (const auto* fam : {&family, &default_}) {
        for (bool b : {bold, false}) {
            auto it = files_.find({*fam, b});
            if (it != files_.end()) {
                *usedFamily = *fam;
                *usedBold = b;
                return it->second;
            }
        }
    }
    if (!files_.empty()) {
        *usedFamily = files_.begin()->first.first;
        *usedBold = files_.begin()->first.second;
        return files_.begin()->second;
    }
    // An empty path means that nothing is registered; the two output values are then left
    // untouched.
    return {};
}

const Font& Fonts::get(const std::string& family, bool bold, int pixelSize) {
    ensureTtf();
    ensureDefaults();
    pixelSize = std::clamp(pixelSize, 1, 1000);
    // The key holds the request, not the face found, so a repeated request for an unknown family
    // is answered from the cache. Clamping comes first, which lets sizes 0 and 1 share an entry.
    auto key = std::make_tuple(family, bold, pixelSize);
    if (auto it = open_.find(key); it != open_.end()) return *it->second;
    std::string fam;
    bool b = false;
    std::string path = pathFor(family, bold, &fam, &b);
    if (path.empty()) throw std::runtime_error("no fonts registered");
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) throw std::runtime_error("cannot open font " + path + ": " + TTF_GetError());
    // A bold asked of a family without a bold face is drawn emboldened.
    if (bold && !b) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // Plain `new` is used because the constructor is private and open to Fonts as a friend, but
    // not to std::make_unique.
    auto font = std::unique_ptr<Font>(new Font());
    font->font_ = f;
    // The family is the one actually used after fallback, while the weight below is the one asked
    // for, since a missing bold is emboldened.
    font->family_ = fam;
    font->bold_ = bold;
    font->size_ = pixelSize;
    // Taken before the pointer moves into the map. The Font itself stays where it is, so the
    // reference survives later insertions.
    auto& ref = *font;
    open_.emplace(key, std::move(font));
    return ref;
}

}  // namespace rt
