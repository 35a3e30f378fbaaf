// A rough picture of one column of a scene, for looking at the atlases
// together: floors, walls and containers placed on the perspective grid the
// way the layouts place them, racks and shelves stocked from the slot table.
// Not the scene framework; an aid for judging the art.

#include <cmath>
#include <map>
#include <string>

#include <pugixml.hpp>

#include "Art.hpp"
#include "Preview.hpp"

namespace atlas {

namespace {

// Loads a layout XML, paints the assets of one column and pastes them onto a 960 by 540 frame that
// is saved as a PNG. previewScene walks cells, layers, containers and assets in painting order,
// because blit covers whatever is already there. depthRect and uniformScale turn a depth index
// into a place and a size, and expr splits position words from their offsets. Painted pictures are
// kept for the run, and one counter, pick, varies the stock across all slots.
struct Rect {
    double l, t, w, h;
};

// Each step multiplies the corner's distance to (167, 96) by 0.618, so deeper planes close in on
// that point without reaching it. Depth 0 is the full frame; depth 1 starts near (63.8, 36.7) and
// measures about 832 by 467.
Rect depthRect(int i) {
    double k = 167 * std::pow(0.618, i), m = 96 * std::pow(0.618, i);
    double l = 167 - k, t = 96 - m;
    return {l, t, 960 - 2 * l, 540 - 2 * t};
}

// Width and height shrink by different ratios, so the smaller one is used for both to keep a
// picture's proportions. From depth 0 to 1 they are 0.867 and 0.864, and 0.864 is taken.
double uniformScale(int to, int from) {
    Rect a = depthRect(to), b = depthRect(from);
    return std::min(a.w / b.w, a.h / b.h);
}

// Reads "word+=N" / "word-=N" / "word" / a number.
std::pair<std::string, double> expr(const std::string& s) {
    // The sign is the character before '=', so "left-=12" yields "left" and -12. With '=' below
    // index 2 there is no room for a word and a sign, and the text takes the number-or-word path.
    auto eq = s.find('=');
    if (eq == std::string::npos || eq < 2) {
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        if (end && *end == 0 && !s.empty()) return {"", v};
        return {s, 0};
    }
    double off = std::atof(s.c_str() + eq + 1);
    return {s.substr(0, eq - 1), s[eq - 1] == '-' ? -off : off};
}

// Samples the nearest source pixel and clips at the frame's edges. The result is written opaque:
// 200 at alpha 128 over 100 gives 150.
void blit(rt::PixelMap& dst, const rt::PixelMap& src, double x, double y, double scale) {
    int w = int(src.width() * scale), h = int(src.height() * scale);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int dx = int(x) + i, dy = int(y) + j;
            if (dx < 0 || dy < 0 || dx >= dst.width() || dy >= dst.height()) continue;
            std::uint32_t s = src.getPixel32(int(i / scale), int(j / scale));
            std::uint32_t a = s >> 24;
            if (!a) continue;
            std::uint32_t d = dst.getPixel32(dx, dy), out = 0xFF000000;
            for (int sh = 0; sh < 24; sh += 8) {
                std::uint32_t f = (s >> sh) & 0xff, b = (d >> sh) & 0xff;
                out |= ((f * a + b * (255 - a)) / 255) << sh;
            }
            dst.setPixel32(dx, dy, out);
        }
}

}  // namespace

bool previewScene(const std::string& content, const std::string& layout, int columnIndex, const std::string& out,
                  const std::map<std::string, GarmentLook>& stock) {
    pugi::xml_document doc, slots;
    if (!doc.load_file(layout.c_str())) return false;
    slots.load_file((content + "/datas/placeholders.xml").c_str());
    std::map<std::string, rt::PixelMap> cache;
    // Map entries keep their address when others are added, so the returned pointers stay valid
    // while the cache grows.
    auto picture = [&](const std::string& name) -> const rt::PixelMap* {
        auto it = cache.find(name);
        if (it == cache.end()) {
            auto pm = paintTexture(name, stock);
            if (!pm) return nullptr;
            it = cache.emplace(name, std::move(*pm)).first;
        }
        return &it->second;
    };
    rt::PixelMap frame(960, 540, 0xFF000000);
    auto root = doc.document_element();
    if (auto bg = picture(root.attribute("background").as_string())) blit(frame, *bg, 0, -100, 1110.0 / bg->width());

    std::vector<pugi::xml_node> cells;
    for (auto c : root.child("cells").children("CellData")) cells.push_back(c);
    // Garments by type for stocking: the first few of each.
    const char* kinds[] = {"tshirt", "shirt", "sweatshirt", "pants"};
    int pick = 0;
    // Changes kind on each call and number on every fourth: pick 5 gives "shirt_02", and the names
    // start over after 36.
    auto garment = [&](const std::string& code) {
        std::string kind = kinds[pick % 4];
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s_%02d_%s_01", kind.c_str(), pick / 4 % 9 + 1, code.c_str());
        ++pick;
        return std::string(buf);
    };
    // Cells are painted last to first, which leaves the first cell of the file in front.
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        int p = it->attribute("phiIndex").as_int();
        Rect r = depthRect(p);
        int col = 0;
        for (auto column : it->child("columns").children("ColumnData")) {
            if (col++ != columnIndex) continue;
            std::vector<std::pair<int, pugi::xml_node>> layers;
            for (auto l : column.child("layers").children()) layers.push_back({l.attribute("zIndex").as_int(), l});
            // Higher zIndex is painted first and ends up behind; the stable sort keeps file order
            // among equals.
            std::stable_sort(layers.begin(), layers.end(), [](auto& a, auto& b) { return a.first > b.first; });
            for (auto& [z, layer] : layers) {
                for (auto c : layer.child("containers").children()) {
                    auto lay = c.child("LayoutData");
                    // Offsets are scaled from the plane they were written for, separately in x and
                    // y. Without the attribute that plane is the cell's own and the factor is 1.
                    int orgin = lay.attribute("orgin").as_int(p);
                    double sx = r.w / depthRect(orgin).w, sy = r.h / depthRect(orgin).h;
                    for (auto a : c.child("assets").children("AssetData")) {
                        std::string src = a.attribute("src").as_string();
                        src = src.substr(0, src.find(','));
                        const rt::PixelMap* pm = picture(src);
                        if (!pm) continue;
                        double s = uniformScale(p, a.attribute("export").as_int(0));
                        double w = pm->width() * s, h = pm->height() * s;
                        auto [xw, xo] = expr(lay.attribute("x").as_string("0"));
                        auto [yw, yo] = expr(lay.attribute("y").as_string("0"));
                        double x = xw == "left" ? r.l + xo * sx : xw == "right" ? r.l + r.w + xo * sx
                                 : xw == "center" ? r.l + r.w / 2 + xo * sx : xw.rfind("stage", 0) == 0 ? 480 + xo : xo;
                        double y = yw == "bottom" ? r.t + r.h + yo * sy : yw == "top" ? r.t + yo * sy
                                 : yw == "center" ? r.t + r.h / 2 + yo * sy : yw.rfind("stage", 0) == 0 ? 270 + yo : yo;
                        std::string px = lay.attribute("pivotX").as_string(), py = lay.attribute("pivotY").as_string();
                        // Other pivot values leave x and y as the picture's top left corner.
                        if (px == "center") x -= w / 2;
                        if (px == "right") x -= w;
                        if (py == "bottom") y -= h;
                        if (py == "center") y -= h / 2;
                        blit(frame, *pm, x, y, s);
                        // Stock the fixture from its slots.
                        int cid = c.attribute("containerId").as_int(0);
                        if (!cid) continue;
                        for (auto slot : slots.document_element().children()) {
                            if (slot.attribute("containerId").as_int() != cid) continue;
                            std::string type = slot.attribute("placeHolderType").as_string();
                            std::string growth = slot.attribute("growth").as_string();
                            // Slot tables count in half picture pixels, so a slot x of 80 lies 40
                            // pixels into the fixture's picture.
                            double gx = slot.attribute("x").as_double() / 2, gy = slot.attribute("y").as_double() / 2;
                            double len = slot.attribute("growthLength").as_double() / 2;
                            auto put = [&](const std::string& name, double ox, double oy, double pivx, double pivy) {
                                if (auto g = picture(name)) blit(frame, *g, x + (gx + ox - pivx) * s, y + (gy + oy - pivy) * s, s);
                            };
                            if (type == "Hanger" && growth == "ZN") put(garment("OHZ"), 0, 0, 35, 4);
                            // Both ends of the rail count: a halved length of 70 takes five
                            // garments, at 0, 15, 30, 45 and 60.
                            if (type == "Hanger" && (growth == "XP" || growth == "XN"))
                                for (double d = 0; d <= len; d += 15)
                                    put(garment(growth == "XP" ? "OHXP" : "OHXN"), growth == "XP" ? d : -d, 0, 12, 4);
                            if (type == "Shelf")
                                for (int k = 0; k < 4; ++k) put(garment("OFY"), 0, -6.0 * k, 30, 14);
                            // Placing a pile moves pick on, so a second such slot directly after
                            // it stays empty until other stock brings pick back to a multiple of
                            // 3.
                            if (type == "Disorganized" && pick % 3 == 0) put(garment("D"), 0, 0, 30, 28);
                            if (type == "Mannequin") put("mannequin_0" + std::to_string(pick % 9 + 1) + "_MNQ_01", 0, 0, 45, 220), ++pick;
                        }
                    }
                }
            }
        }
    }
    return frame.savePng(out);
}

}  // namespace atlas
