#pragma once
// Bitmap fonts (BMFont XML description + PNG pages) and the bitmap-font
// text of the scene tree.
//
//   <font>
//     <info face="KorveloNumbers" size="32"/>
//     <common lineHeight="38" base="30" scaleW="256" scaleH="128" pages="1"/>
//     <pages><page id="0" file="numbers.png"/></pages>
//     <chars count="..."><char id="48" x="0" y="0" width="20" height="26"
//            xoffset="1" yoffset="4" xadvance="21" page="0"/> ...</chars>
//     <kernings><kerning first="49" second="49" amount="-1"/></kernings>
//   </font>
//
// Fonts are registered by their face name; a BitmapText names the font it
// draws with, so it can be made before or after the font is loaded.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

class BitmapFont {
public:
    struct Glyph {
        std::uint32_t id = 0;
        double x = 0, y = 0, width = 0, height = 0;  // in the page, pixels
        double xOffset = 0, yOffset = 0, xAdvance = 0;
        int page = 0;
    };

    /// Parses a description; `pages` are the page textures in id order, or
    /// empty to load each page's file relative to `baseDir`. Throws
    /// std::runtime_error naming the problem.
    BitmapFont(const std::string& xml, std::vector<std::shared_ptr<Texture>> pages, const std::string& baseDir = "");
    /// Loads a description file and its pages from beside it.
    static std::shared_ptr<BitmapFont> load(const std::string& xmlPath);

    [[nodiscard]] const std::string& name() const { return face_; }
    /// The size the glyphs were drawn at.
    [[nodiscard]] double size() const { return size_; }
    [[nodiscard]] double lineHeight() const { return lineHeight_; }
    [[nodiscard]] double baseline() const { return base_; }
    [[nodiscard]] const Glyph* glyph(std::uint32_t id) const;
    [[nodiscard]] double kerning(std::uint32_t first, std::uint32_t second) const;
    [[nodiscard]] const std::vector<std::shared_ptr<Texture>>& pages() const { return pages_; }
    [[nodiscard]] std::size_t glyphCount() const { return glyphs_.size(); }

    // --- registry --------------------------------------------------------------
    static void registerFont(const std::shared_ptr<BitmapFont>& font);
    static void registerFont(const std::shared_ptr<BitmapFont>& font, const std::string& name);
    static std::shared_ptr<BitmapFont> get(const std::string& name);
    static void unregisterFont(const std::string& name);

private:
    std::string face_;
    double size_ = 0, lineHeight_ = 0, base_ = 0;
    std::map<std::uint32_t, Glyph> glyphs_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, double> kernings_;
    std::vector<std::shared_ptr<Texture>> pages_;
};

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Center, Bottom };

/// Text in a bitmap font inside a box of the scene tree. The font is scaled
/// to `fontSize`; lines wrap at word boundaries to the box width (a word
/// wider than the box stays whole and overflows); `leading` adds to the
/// line height (negative tightens). The box is the bounds and the hit area.
class BitmapText : public DisplayObject {
public:
    BitmapText(double width, double height, std::string text, std::string fontName, double fontSize = -1,
               std::uint32_t color = 0xFFFFFF);

    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); dirty_ = true; }
    [[nodiscard]] const std::string& fontName() const { return fontName_; }
    void setFontName(std::string n) { fontName_ = std::move(n); dirty_ = true; }
    /// Negative: the font's own size.
    [[nodiscard]] double fontSize() const { return fontSize_; }
    void setFontSize(double s) { fontSize_ = s; dirty_ = true; }
    [[nodiscard]] std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t c) { color_ = c & 0xFFFFFF; }
    [[nodiscard]] HAlign hAlign() const { return hAlign_; }
    void setHAlign(HAlign a) { hAlign_ = a; dirty_ = true; }
    [[nodiscard]] VAlign vAlign() const { return vAlign_; }
    void setVAlign(VAlign a) { vAlign_ = a; dirty_ = true; }
    [[nodiscard]] double leading() const { return leading_; }
    void setLeading(double l) { leading_ = l; dirty_ = true; }
    [[nodiscard]] double boxWidth() const { return boxW_; }
    [[nodiscard]] double boxHeight() const { return boxH_; }
    void setBoxSize(double w, double h) { boxW_ = w; boxH_ = h; dirty_ = true; }

    /// One placed glyph, in the box's coordinates.
    struct Quad {
        std::uint32_t id;
        Rectangle rect;
        int page;
    };
    /// The laid-out glyphs (empty when the font is not registered).
    [[nodiscard]] const std::vector<Quad>& layout() const;
    /// Bounds of the laid-out glyphs in the box.
    [[nodiscard]] Rectangle textBounds() const;

protected:
    [[nodiscard]] Rectangle localBounds() const override { return {0, 0, boxW_, boxH_}; }
    void render(const RenderContext& ctx) override;

private:
    std::string text_, fontName_;
    double fontSize_;
    std::uint32_t color_;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Center;
    double leading_ = 0;
    double boxW_, boxH_;
    mutable bool dirty_ = true;
    mutable std::vector<Quad> quads_;
    mutable std::shared_ptr<BitmapFont> font_;
};

}  // namespace rt
