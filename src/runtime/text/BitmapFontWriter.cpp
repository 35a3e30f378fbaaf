/*
 * Turns a set of characters into one packed glyph picture plus the XML that describes it.
 * generateBitmapFont gathers sorted code points, renders and trims each into a Cell, places the
 * cells in rows on the page, and then writes metrics, glyph records and kerning from those same
 * cells. The SDL_ttf handles stay open until the kerning is read, since line metrics and pair
 * distances come from them as well. Failures to start the library, open the face or find a glyph
 * are thrown as exceptions.
 */
#include "runtime/text/BitmapFontWriter.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "runtime/text/Fonts.hpp"

namespace rt {

namespace {

// The pixels stay empty for the blank and for a glyph without ink. Such a cell keeps x and y at 0
// and takes no room in the page, yet it is still listed in the XML for its advance.
struct Cell {
    std::uint32_t id;
    PixelMap pixels;     // tight box of the glyph (outline included)
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int x = 0, y = 0;    // place in the page
};

// Straight-alpha "over" of a surface onto a picture.
void blendSurface(PixelMap& dst, SDL_Surface* s, int dx, int dy) {
    // A fixed ARGB layout lets the shifts below find alpha at bit 24 and red at bit 16. The copy
    // is freed here, while `s` stays with the caller.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!c) return;
    for (int y = 0; y < c->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch);
        for (int x = 0; x < c->w; ++x) {
            Uint32 p = row[x];
            float sa = (p >> 24) / 255.0f;
            // Skipping clear pixels also keeps `oa` above zero, which the division in `mix` needs.
            if (sa <= 0) continue;
            std::uint32_t d = dst.getPixel32(dx + x, dy + y);
            float da = (d >> 24) / 255.0f, oa = sa + da * (1 - sa);
            auto mix = [&](int sh) {
                // Colours are weighted by their alpha and divided by the combined one, as neither
                // picture is premultiplied. White at alpha 128 over opaque black gives 255 * 0.502
                // = 128 at full opacity.
                float v = (((p >> sh) & 0xff) * sa + ((d >> sh) & 0xff) * da * (1 - sa)) / oa;
                return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
            };
            dst.setPixel32(dx + x, dy + y,
                           (static_cast<std::uint32_t>(oa * 255 + 0.5f) << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0));
        }
    }
    SDL_FreeSurface(c);
}

// Smallest power of two not below `v`: 100 gives 128, 128 stays 128, and zero or less gives 1.
int nextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Works one character at a time, so the ampersand of an entity just added is not escaped again.
// The result is meant for double-quoted attributes; apostrophes pass unchanged.
std::string escapeAttr(const std::string& s) {
    std::string o;
    for (char ch : s) {
        if (ch == '"') o += "&quot;";
        else if (ch == '&') o += "&amp;";
        else if (ch == '<') o += "&lt;";
        else o += ch;
    }
    return o;
}

}  // namespace

GeneratedBitmapFont generateBitmapFont(const BitmapFontSpec& spec) {
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
    TTF_Font* font = TTF_OpenFont(spec.ttfPath.c_str(), spec.size);
    if (!font) throw std::runtime_error("cannot open font " + spec.ttfPath + ": " + TTF_GetError());
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The outline is a setting of the handle, so a second one carries it. The plain handle keeps
    // supplying the fill, advances and kerning without the outline's effect.
    TTF_Font* outlined = nullptr;
    if (spec.outline > 0) {
        outlined = TTF_OpenFont(spec.ttfPath.c_str(), spec.size);
        TTF_SetFontHinting(outlined, TTF_HINTING_LIGHT);
        TTF_SetFontOutline(outlined, spec.outline);
    }
    // The ordered set removes duplicates and fixes the order of cells and XML records, whatever
    // the order in `chars`.
    std::set<std::uint32_t> ids{' '};
    for (std::size_t i = 0; i < spec.chars.size();) {
        std::uint32_t cp = decodeUtf8(spec.chars, i);
        // Control characters such as line breaks are dropped. A malformed byte arrives as U+FFFD
        // and, like other characters, must have a glyph in the face.
        if (cp >= 0x20) ids.insert(cp);
    }
    const int o = std::max(0, spec.outline);
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Color ink{static_cast<Uint8>(spec.outlineColor >> 16), static_cast<Uint8>(spec.outlineColor >> 8),
                        static_cast<Uint8>(spec.outlineColor), 255};
    std::vector<Cell> cells;
    for (std::uint32_t id : ids) {
        // Both handles are closed before the throw because they are raw pointers that no
        // destructor releases.
        if (!TTF_GlyphIsProvided32(font, id)) {
            TTF_CloseFont(font);
            if (outlined) TTF_CloseFont(outlined);
            throw std::runtime_error("font " + spec.ttfPath + " has no glyph for U+" + std::to_string(id));
        }
        Cell cell;
        cell.id = id;
        int minx, maxx, miny, maxy, advance;
        TTF_GlyphMetrics32(font, id, &minx, &maxx, &miny, &maxy, &advance);
        // The advance leaves out the outline, so spacing matches the plain face and neighbouring
        // outlines may overlap.
        cell.xAdvance = advance;
        if (id != ' ') {
            std::string s;
            appendUtf8(s, id);
            SDL_Surface* fill = TTF_RenderUTF8_Blended(font, s.c_str(), white);
            SDL_Surface* line = outlined ? TTF_RenderUTF8_Blended(outlined, s.c_str(), ink) : nullptr;
            // Room for the outline is added on all four sides. The lower bound of 1 still gives a
            // valid picture when rendering returned nothing.
            int w = (fill ? fill->w : 0) + 2 * o, h = (fill ? fill->h : 0) + 2 * o;
            PixelMap full(std::max(1, w), std::max(1, h), 0);
            // The outline goes down first so that the fill covers its middle; the fill is shifted
            // by `o` to sit centred within it.
            if (line) blendSurface(full, line, 0, 0);
            if (fill) blendSurface(full, fill, o, o);
            if (fill) SDL_FreeSurface(fill);
            if (line) SDL_FreeSurface(line);
            // Trim to the ink.
            int l = full.width(), t = full.height(), r = -1, b = -1;
            // The box starts inverted, so the first inked pixel sets all four edges. If none is
            // found, `r` stays -1 and the cell remains empty.
            for (int y = 0; y < full.height(); ++y)
                for (int x = 0; x < full.width(); ++x)
                    if (full.getPixel32(x, y) >> 24) {
                        l = std::min(l, x);
                        t = std::min(t, y);
                        r = std::max(r, x);
                        b = std::max(b, y);
                    }
            if (r >= 0) {
                cell.pixels = PixelMap(r - l + 1, b - t + 1, 0);
                cell.pixels.copyPixels(full, l, t, r - l + 1, b - t + 1, 0, 0);
                // Offsets from the pen position at the top of the line.
                cell.xOffset = l - o;
                cell.yOffset = t - o;
            }
        }
        cells.push_back(std::move(cell));
    }
    // Rows, tallest first, into the narrowest power-of-two page that keeps it roughly square.
    std::vector<Cell*> order;
    // These pointers are valid only while `cells` does not grow, so it must be complete by now.
    for (auto& c : cells) order.push_back(&c);
    // Similar heights share a row and waste less space. The stable sort keeps equal heights in
    // code point order, which makes the packing repeatable.
    std::stable_sort(order.begin(), order.end(), [](const Cell* a, const Cell* b) { return a->pixels.height() > b->pixels.height(); });
    long area = 0;
    int widest = 0;
    for (auto* c : order) {
        area += long(c->pixels.width() + spec.padding) * (c->pixels.height() + spec.padding);
        widest = std::max(widest, c->pixels.width() + 2 * spec.padding);
    }
    // Ten 20x26 glyphs with padding 2 need 10 * 22 * 28 = 6160 pixels; the root, about 78, plus 1
    // rounds up to a width of 128. The first term ensures that the widest glyph fits with padding
    // on both sides.
    int pageW = std::max(nextPow2(widest), nextPow2(static_cast<int>(std::sqrt(double(area)) + 1)));
    int x = spec.padding, y = spec.padding, rowH = 0;
    for (auto* c : order) {
        if (c->pixels.empty()) continue;
        // In that example five glyphs fit, the sixth would end at 134, and a new row starts at y =
        // 2 + 26 + 2 = 30.
        if (x + c->pixels.width() + spec.padding > pageW) {
            x = spec.padding;
            y += rowH + spec.padding;
            rowH = 0;
        }
        c->x = x;
        c->y = y;
        x += c->pixels.width() + spec.padding;
        rowH = std::max(rowH, c->pixels.height());
    }
    // The height is known only after the last row: 30 + 26 + 2 = 58 becomes 64 in the example.
    int pageH = nextPow2(y + rowH + spec.padding);
    GeneratedBitmapFont out;
    out.page = PixelMap(pageW, pageH, 0);
    for (const auto& c : cells)
        if (!c.pixels.empty()) out.page.copyPixels(c.pixels, 0, 0, c.pixels.width(), c.pixels.height(), c.x, c.y);

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\"?>\n<font>\n";
    xml << "  <info face=\"" << escapeAttr(spec.face) << "\" size=\"" << spec.size << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" padding=\"0,0,0,0\" spacing=\"" << spec.padding << "," << spec.padding << "\" outline=\"" << o << "\"/>\n";
    // A given line height is used as it stands, without the outline added.
    const int lineHeight = spec.lineHeight > 0 ? spec.lineHeight : TTF_FontLineSkip(font) + 2 * o;
    xml << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << TTF_FontAscent(font) + o << "\" scaleW=\"" << pageW
        << "\" scaleH=\"" << pageH << "\" pages=\"1\" packed=\"0\"/>\n";
    xml << "  <pages>\n    <page id=\"0\" file=\"" << escapeAttr(spec.pageFile) << "\"/>\n  </pages>\n";
    xml << "  <chars count=\"" << cells.size() << "\">\n";
    for (const auto& c : cells)
        xml << "    <char id=\"" << c.id << "\" x=\"" << c.x << "\" y=\"" << c.y << "\" width=\"" << c.pixels.width() << "\" height=\""
            << c.pixels.height() << "\" xoffset=\"" << c.xOffset << "\" yoffset=\"" << c.yOffset << "\" xadvance=\"" << c.xAdvance
            << "\" page=\"0\" chnl=\"15\"/>\n";
    xml << "  </chars>\n";
    // Pairs are collected first because their count is written ahead of them. Each ordered pair is
    // asked for, so 11 characters mean 121 queries; zero amounts are left out.
    std::vector<std::tuple<std::uint32_t, std::uint32_t, int>> kerns;
    for (std::uint32_t a : ids)
        for (std::uint32_t b : ids) {
            int k = TTF_GetFontKerningSizeGlyphs32(font, a, b);
            if (k != 0) kerns.emplace_back(a, b, k);
        }
    xml << "  <kernings count=\"" << kerns.size() << "\">\n";
    for (const auto& [a, b, k] : kerns) xml << "    <kerning first=\"" << a << "\" second=\"" << b << "\" amount=\"" << k << "\"/>\n";
    xml << "  </kernings>\n</font>\n";
    out.xml = xml.str();
    TTF_CloseFont(font);
    if (outlined) TTF_CloseFont(outlined);
    return out;
}

}  // namespace rt
