#pragma once
// TrueType fonts for the native text fields, on SDL_ttf.
//
// Faces are registered by family name and weight (regular or bold); a font
// is one face opened at a pixel size (sizes are pixels, as the native layer
// counts them). Unknown families fall back to the default family, a missing
// bold to the regular face of the family, so a text is always drawn.
//
// The content folder's fonts/ directory is registered on first use when
// nothing else was registered.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/display/PixelMap.hpp"

typedef struct _TTF_Font TTF_Font;

namespace rt {

/// One face at one pixel size. Measurement and drawing of UTF-8 text.
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    [[nodiscard]] const std::string& family() const { return family_; }
    [[nodiscard]] bool bold() const { return bold_; }
    [[nodiscard]] int pixelSize() const { return size_; }
    [[nodiscard]] int ascent() const;
    [[nodiscard]] int descent() const;  // negative below the baseline
    [[nodiscard]] int height() const;   // ascent - descent
    [[nodiscard]] int lineSkip() const;
    /// Advance width of a text in pixels (kerning included).
    [[nodiscard]] int measure(std::string_view utf8) const;
    /// How many bytes of `utf8` fit into `maxWidth` pixels (whole code points).
    [[nodiscard]] std::size_t fitBytes(std::string_view utf8, int maxWidth) const;
    /// True when the face has a glyph for the code point.
    [[nodiscard]] bool hasGlyph(std::uint32_t codePoint) const;
    /// Draws a text in `argb` onto `target` with its top-left corner at (x, y),
    /// blended over what is there. Returns the width drawn.
    int draw(PixelMap& target, int x, int y, std::string_view utf8, std::uint32_t argb) const;

    [[nodiscard]] TTF_Font* ttf() const { return font_; }

private:
    friend class Fonts;
    Font() = default;
    TTF_Font* font_ = nullptr;
    std::string family_;
    bool bold_ = false;
    int size_ = 0;
};

class Fonts {
public:
    static Fonts& instance();

    /// Registers a TrueType file under the family and weight its face names.
    /// Throws std::runtime_error when the file cannot be opened as a font.
    void registerFile(const std::string& path);
    /// Registers a file under a family name of our choosing.
    void registerFile(const std::string& family, bool bold, const std::string& path);
    /// Registers every .ttf / .otf file of a directory; returns how many.
    int registerDirectory(const std::string& dir);

    [[nodiscard]] bool hasFamily(const std::string& family) const;
    [[nodiscard]] std::vector<std::string> families() const;
    /// The family used when a text asks for an unknown one.
    [[nodiscard]] const std::string& defaultFamily() const { return default_; }
    void setDefaultFamily(std::string family) { default_ = std::move(family); }

    /// The face for a family and weight at a pixel size (opened once, kept).
    /// Throws std::runtime_error when no font at all is registered.
    const Font& get(const std::string& family, bool bold, int pixelSize);

private:
    Fonts() = default;
    void ensureDefaults();
    std::string pathFor(const std::string& family, bool bold, std::string* usedFamily, bool* usedBold) const;

    std::map<std::pair<std::string, bool>, std::string> files_;
    std::map<std::tuple<std::string, bool, int>, std::unique_ptr<Font>> open_;
    std::string default_ = "Noto Sans";
    bool defaultsTried_ = false;
};

/// Decodes one code point from UTF-8 at `i`, advancing `i` (U+FFFD for bad bytes).
std::uint32_t decodeUtf8(std::string_view s, std::size_t& i);
void appendUtf8(std::string& out, std::uint32_t cp);
/// Number of code points.
std::size_t utf8Length(std::string_view s);

}  // namespace rt
