/*
 * Loads bitmap fonts from XML, keeps them in a registry by name, and lays out and draws text with
 * them. A text looks its font up by name whenever its layout is requested, and rebuilds its cached
 * quads if it was marked dirty or the registry now gives a different font. Layout places scaled
 * glyph rectangles word by word, wraps them at the box width and then aligns each line. Rendering
 * turns those quads into textured triangles, one batch per font page.
 */
#include "runtime/text/BitmapFont.hpp"

#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "runtime/text/Fonts.hpp"

namespace rt {

namespace {

std::map<std::string, std::shared_ptr<BitmapFont>>& registry() {
    static std::map<std::string, std::shared_ptr<BitmapFont>> r;
    return r;
}

}  // namespace

BitmapFont::BitmapFont(const std::string& xml, std::vector<std::shared_ptr<Texture>> pages, const std::string& baseDir)
    : pages_(std::move(pages)) {
    pugi::xml_document doc;
    auto res = doc.load_string(xml.c_str());
    if (!res) throw std::runtime_error(std::string("bitmap font: bad XML: ") + res.description());
    auto font = doc.child("font");
    if (!font) throw std::runtime_error("bitmap font: no <font> element");
    auto info = font.child("info");
    auto common = font.child("common");
    if (!info || !common) throw std::runtime_error("bitmap font: <info> and <common> are required");
    face_ = info.attribute("face").as_string();
    if (face_.empty()) throw std::runtime_error("bitmap font: <info> has no face name");
    // The size may be written as a negative number; only its magnitude is used, and a size of 0
    // falls back to the line height.
    size_ = std::abs(info.attribute("size").as_double());
    lineHeight_ = common.attribute("lineHeight").as_double();
    base_ = common.attribute("base").as_double();
    if (size_ <= 0) size_ = lineHeight_;
    if (pages_.empty()) {
        // The map sorts pages by id, so their order in the XML does not matter. Glyphs use the id
        // as an index into pages_, hence the check for gaps: ids 0 and 2 fail at 2, when only one
        // page is loaded.
        std::map<int, std::string> files;
        for (auto p : font.child("pages").children("page")) files[p.attribute("id").as_int()] = p.attribute("file").as_string();
        for (const auto& [id, file] : files) {
            auto path = (std::filesystem::path(baseDir) / file).string();
            auto src = TextureSource::fromFile(path);
            if (!src) throw std::runtime_error("bitmap font " + face_ + ": cannot load page " + path);
            if (id != static_cast<int>(pages_.size())) throw std::runtime_error("bitmap font " + face_ + ": page ids must run from 0");
            pages_.push_back(Texture::fromSource(src));
        }
    }
    if (pages_.empty()) throw std::runtime_error("bitmap font " + face_ + ": no pages");
    for (auto c : font.child("chars").children("char")) {
        Glyph g;
        g.id = c.attribute("id").as_uint();
        g.x = c.attribute("x").as_double();
        g.y = c.attribute("y").as_double();
        g.width = c.attribute("width").as_double();
        g.height = c.attribute("height").as_double();
        g.xOffset = c.attribute("xoffset").as_double();
        g.yOffset = c.attribute("yoffset").as_double();
        g.xAdvance = c.attribute("xadvance").as_double();
        g.page = c.attribute("page").as_int();
        // Checked here because render visits existing pages only, so a glyph on another page would
        // silently never be drawn.
        if (g.page < 0 || g.page >= static_cast<int>(pages_.size()))
            throw std::runtime_error("bitmap font " + face_ + ": char " + std::to_string(g.id) + " on a missing page");
        glyphs_[g.id] = g;
    }
    // The pair is ordered: an amount for A then V says nothing about V then A.
    for (auto k : font.child("kernings").children("kerning"))
        kernings_[{k.attribute("first").as_uint(), k.attribute("second").as_uint()}] = k.attribute("amount").as_double();
}

std::shared_ptr<BitmapFont> BitmapFont::load(const std::string& xmlPath) {
    std::ifstream in(xmlPath, std::ios::binary);
    if (!in) throw std::runtime_error("bitmap font: cannot read " + xmlPath);
    std::stringstream ss;
    ss << in.rdbuf();
    // The empty page list makes the constructor load the pictures itself, relative to the XML
    // file's directory.
    return std::make_shared<BitmapFont>(ss.str(), std::vector<std::shared_ptr<Texture>>{},
                                        std::filesystem::path(xmlPath).parent_path().string());
}

const BitmapFont::Glyph* BitmapFont::glyph(std::uint32_t id) const {
    auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : &it->second;
}

double BitmapFont::kerning(std::uint32_t first, std::uint32_t second) const {
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0 : it->second;
}

// Reads the font's own name, so the font must not be null. Registering under a name in use
// replaces the earlier font.
void BitmapFont::registerFont(const std::shared_ptr<BitmapFont>& font) { registerFont(font, font->name()); }
void BitmapFont::registerFont(const std::shared_ptr<BitmapFont>& font, const std::string& name) { registry()[name] = font; }
std::shared_ptr<BitmapFont> BitmapFont::get(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}
void BitmapFont::unregisterFont(const std::string& name) { registry().erase(name); }

// --- BitmapText ------------------------------------------------------------------

BitmapText::BitmapText(double width, double height, std::string text, std::string fontName, double fontSize,
                       std::uint32_t color)
    : text_(std::move(text)), fontName_(std::move(fontName)), fontSize_(fontSize), color_(color & 0xFFFFFF),
      boxW_(width), boxH_(height) {
    setInteractive(false);
}

const std::vector<BitmapText::Quad>& BitmapText::layout() const {
    auto font = BitmapFont::get(fontName_);
    // Comparing fonts as well as the flag picks up one registered, replaced or removed after the
    // last layout. While the name stays unknown, both sides are null and the empty result is
    // reused.
    if (!dirty_ && font == font_) return quads_;
    dirty_ = false;
    font_ = font;
    quads_.clear();
    if (!font) return quads_;
    // A font made at size 32 and shown at 24 gets scale 0.75. A fontSize_ of 0 or less keeps the
    // font's own size. Leading is added unscaled.
    const double scale = fontSize_ > 0 ? fontSize_ / font->size() : 1;
    const double lineH = font->lineHeight() * scale + leading_;

    // Words and their widths, line by line.
    struct LineOut {
        std::vector<Quad> quads;
        double width = 0;
    };
    std::vector<LineOut> lines(1);
    double penX = 0;
    std::uint32_t prev = 0;
    std::vector<Quad> word;
    double wordStart = 0;
    // Returns how far the pen moves. A character the font lacks takes no room, and a glyph without
    // an area moves the pen but adds no quad.
    auto place = [&](std::vector<Quad>& into, std::uint32_t cp, double x) {
        const auto* g = font->glyph(cp);
        if (!g) return 0.0;
        if (g->width > 0 && g->height > 0)
            into.push_back({cp, {x + g->xOffset * scale, g->yOffset * scale, g->width * scale, g->height * scale}, g->page});
        return g->xAdvance * scale;
    };
    auto flushWord = [&]() {
        if (word.empty()) return;
        double wordEnd = penX;
        // Wrap before a word that passes the box edge (unless it starts the line).
        if (wordEnd > boxW_ && wordStart > 0) {
            double shift = wordStart;
            lines.emplace_back();
            for (auto& q : word) q.rect.x -= shift;
            penX -= shift;
            wordEnd -= shift;
        }
        for (auto& q : word) lines.back().quads.push_back(q);
        // Updated only when a word is placed, so spaces at the end of a line do not affect its
        // alignment.
        lines.back().width = std::max(lines.back().width, wordEnd);
        word.clear();
    };
    for (std::size_t i = 0; i < text_.size();) {
        std::uint32_t cp = decodeUtf8(text_, i);
        // Skipping the carriage return makes "\r\n" a single line break. The loop has no increment
        // because decodeUtf8 moves i forward.
        if (cp == '\r') continue;
        if (cp == '\n') {
            flushWord();
            lines.emplace_back();
            penX = 0;
            // Zero means no previous character, so no kerning is applied across a line break.
            prev = 0;
            continue;
        }
        if (cp == ' ' || cp == '\t') {
            flushWord();
            const auto* g = font->glyph(' ');
            // A tab is as wide as a space. A font without a space glyph uses a quarter of its
            // size.
            penX += (g ? g->xAdvance : font->size() / 4) * scale;
            prev = cp;
            continue;
        }
        if (word.empty()) wordStart = penX;
        if (prev) penX += font->kerning(prev, cp) * scale;
        penX += place(word, cp, penX);
        prev = cp;
    }
    // The last word has no space or line break after it to flush it.
    flushWord();

    // Leading belongs between lines only, so the last one is taken off: three lines of 20 with
    // leading 4 give 3 * 24 - 4 = 68.
    double totalH = lines.size() * lineH - leading_;
    double y0 = vAlign_ == VAlign::Top ? 0 : vAlign_ == VAlign::Bottom ? boxH_ - totalH : (boxH_ - totalH) / 2;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        double w = lines[l].width;
        // Each line is aligned by its own width: 60 in a box of 100 starts at 40 when
        // right-aligned and at 20 when centred.
        double x0 = hAlign_ == HAlign::Left ? 0 : hAlign_ == HAlign::Right ? boxW_ - w : (boxW_ - w) / 2;
        for (auto q : lines[l].quads) {
            q.rect.x += x0;
            q.rect.y += y0 + l * lineH;
            quads_.push_back(q);
        }
    }
    return quads_;
}

Rectangle BitmapText::textBounds() const {
    Rectangle r;
    for (const auto& q : layout()) r = r.united(q.rect);
    return r;
}

void BitmapText::render(const RenderContext& ctx) {
    // Must come before font_ is read, because layout() refreshes it.
    const auto& quads = layout();
    if (quads.empty() || !font_) return;
    Tint c{((color_ >> 16) & 0xff) / 255.0f, ((color_ >> 8) & 0xff) / 255.0f, (color_ & 0xff) / 255.0f, 1};
    // A draw call takes one texture, so quads are grouped by page.
    for (std::size_t page = 0; page < font_->pages().size(); ++page) {
        const auto& tex = font_->pages()[page];
        const auto& src = tex->source();
        if (!src) continue;
        const float pw = static_cast<float>(src->pixelWidth()), ph = static_cast<float>(src->pixelHeight());
        std::vector<Vertex> v;
        std::vector<int> idx;
        for (const auto& q : quads) {
            if (q.page != static_cast<int>(page)) continue;
            // Not null here: layout() made the quad from a glyph of this same font.
            const auto* g = font_->glyph(q.id);
            // Glyph positions are in page pixels; dividing by the page size gives texture
            // coordinates, so x 64 on a page 256 wide becomes 0.25.
            float u0 = static_cast<float>(g->x) / pw, v0 = static_cast<float>(g->y) / ph;
            float u1 = static_cast<float>(g->x + g->width) / pw, v1 = static_cast<float>(g->y + g->height) / ph;
            int base = static_cast<int>(v.size());
            auto x0 = static_cast<float>(q.rect.x), y0 = static_cast<float>(q.rect.y);
            auto x1 = static_cast<float>(q.rect.right()), y1 = static_cast<float>(q.rect.bottom());
            v.push_back({x0, y0, u0, v0, c});
            v.push_back({x1, y0, u1, v0, c});
            v.push_back({x1, y1, u1, v1, c});
            v.push_back({x0, y1, u0, v1, c});
            // Two triangles share the diagonal from top left to bottom right. base moves the
            // indices to this quad's corners, so the second quad uses 4, 5, 6, 4, 6, 7.
            for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
        }
        if (!v.empty()) ctx.drawTriangles(tex.get(), std::move(v), idx);
    }
}

}  // namespace rt
