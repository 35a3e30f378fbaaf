#pragma once
// Makes a bitmap font (BMFont XML + one PNG page) from a TrueType face:
// each asked-for character drawn white (so a text's colour tints it), with
// an optional dark outline, packed in rows into a power-of-two page.
// Same input, same bytes.

#include <cstdint>
#include <string>

#include "runtime/display/PixelMap.hpp"

namespace rt {

struct BitmapFontSpec {
    std::string ttfPath;
    /// The face name the description gives (the registry key).
    std::string face;
    int size = 32;
    /// UTF-8; duplicates are dropped. A blank is always included.
    std::string chars = "0123456789";
    /// Outline width in pixels (0: none) and its colour (0xRRGGBB).
    int outline = 0;
    std::uint32_t outlineColor = 0x2B2D42;
    int padding = 2;
    /// The distance between baselines the description gives, in pixels at
    /// `size`; 0 takes the face's own line skip (plus the outline).
    int lineHeight = 0;
    /// Name of the page file written into the description.
    std::string pageFile = "font.png";
};

struct GeneratedBitmapFont {
    std::string xml;
    PixelMap page;
};

/// Throws std::runtime_error when the face cannot be opened or lacks a glyph.
GeneratedBitmapFont generateBitmapFont(const BitmapFontSpec& spec);

}  // namespace rt
