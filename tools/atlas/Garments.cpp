// Garment pictures: four silhouettes (t-shirt, shirt, sweatshirt, pants)
// hanging face on, hanging edge on (both directions), folded on a shelf and
// crumpled in a pile, and mannequins wearing outfits.

#include <cmath>
#include <regex>

#include "Art.hpp"

namespace atlas {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Color kHanger = Color::hex(0x8E96A0);


void hook(Canvas& c, double x, double y, double spread, double drop) {
    // The wire hook above the pivot, and the shoulder bar below it.
    c.stroke(Path().moveTo(x, y + 6).lineTo(x, y + 3).quadTo(x, y - 3, x + 4, y - 1).quadTo(x + 6, y + 1, x + 5, y + 3),
             1.6, kHanger.shade(-0.2f));
    if (spread > 0)
        c.stroke(Path().moveTo(x - spread, y + drop).lineTo(x, y + 6).lineTo(x + spread, y + drop), 2, kHanger);
}

void detail(Canvas& c, const Path& p, Color base, double w = 1.4) { c.stroke(p, w, Canvas::outlineTone(base)); }

// --- face on, on a hanger (70 wide, hook at (35, 4)) ------------------------------------

Path tshirtFront() {
    return Path().polygon({{27, 12}, {31, 16}, {35, 17}, {39, 16}, {43, 12}, {52, 14}, {67, 26}, {61, 36},
                           {54, 31}, {55, 66}, {15, 66}, {16, 31}, {9, 36}, {3, 26}, {18, 14}});
}

Path shirtFront() {
    return Path().polygon({{27, 12}, {35, 20}, {43, 12}, {52, 14}, {63, 21}, {67, 68}, {59, 69}, {55, 33},
                           {55, 78}, {15, 78}, {15, 33}, {11, 69}, {3, 68}, {7, 21}, {18, 14}});
}

Path hoodieFront() {
    return Path().polygon({{24, 12}, {35, 18}, {46, 12}, {54, 15}, {65, 23}, {68, 66}, {58, 68}, {55, 36},
                           {56, 76}, {14, 76}, {15, 36}, {12, 68}, {2, 66}, {5, 23}, {16, 15}});
}

Path pantsFront() {
    return Path().polygon({{17, 10}, {53, 10}, {56, 90}, {38, 90}, {35, 36}, {32, 90}, {14, 90}});
}

rt::PixelMap hangingFront(const GarmentLook& g) {
    Color col = garmentColor(g.color, g.tone);
    int h = g.type == "tshirt" ? 70 : g.type == "shirt" ? 82 : g.type == "sweatshirt" ? 80 : 94;
    Canvas c(70, h);
    if (g.type == "pants") {
        c.stroke(Path().moveTo(14, 9).lineTo(56, 9), 2.4, kHanger);
        hook(c, 35, 4, 0, 0);
        c.shape(pantsFront(), col);
        detail(c, Path().moveTo(17, 17).lineTo(53, 17), col);
        detail(c, Path().moveTo(35, 17).lineTo(35, 32), col);
        detail(c, Path().moveTo(20, 20).quadTo(25, 26, 28, 20), col, 1.1);
        detail(c, Path().moveTo(50, 20).quadTo(45, 26, 42, 20), col, 1.1);
        for (double x : {16.0, 54.0}) c.fill(Path().rect(x - 2, 6, 4, 7), kHanger.shade(-0.25f));
        return toPixels(c);
    }
    hook(c, 35, 4, 26, 16);
    if (g.type == "tshirt") {
        c.shape(tshirtFront(), col);
        detail(c, Path().moveTo(27, 12).quadTo(35, 22, 43, 12), col, 1.8);
        detail(c, Path().moveTo(10, 33).lineTo(15, 29), col, 1);
        detail(c, Path().moveTo(60, 33).lineTo(55, 29), col, 1);
    } else if (g.type == "shirt") {
        c.shape(shirtFront(), col);
        Color collar = col.mix(kWhite, 0.25f);
        c.shape(Path().polygon({{27, 11}, {35, 21}, {30, 23}, {25, 14}}), collar, 1, nullptr, 1.2);
        c.shape(Path().polygon({{43, 11}, {35, 21}, {40, 23}, {45, 14}}), collar, 1, nullptr, 1.2);
        detail(c, Path().moveTo(35, 21).lineTo(35, 78), col, 1.1);
        for (double y = 30; y < 76; y += 11) c.fill(Path().ellipse(37.5, y, 1.2, 1.2), Canvas::outlineTone(col));
        c.fill(Path().rect(4, 64, 8, 4), col.shade(-0.18f));
        c.fill(Path().rect(58, 64, 8, 4), col.shade(-0.18f));
        c.shape(Path().rect(40, 30, 9, 9), col, 1, nullptr, 1);
    } else {
        // Hood lying behind the neck, kangaroo pocket, ribbed cuffs and hem.
        c.shape(Path().ellipse(35, 14, 13, 7), col.shade(-0.12f), 1, nullptr, 1.5);
        c.shape(hoodieFront(), col);
        c.shape(Path().polygon({{23, 56}, {47, 56}, {51, 68}, {19, 68}}), col, 1, nullptr, 1.3);
        c.fill(Path().rect(14, 70, 42, 6), col.shade(-0.2f));
        c.fill(Path().rect(2, 62, 10, 5), col.shade(-0.2f));
        c.fill(Path().rect(58, 62, 10, 5), col.shade(-0.2f));
        c.stroke(Path().moveTo(31, 18).lineTo(30, 32), 1.3, kWhite.shade(-0.1f));
        c.stroke(Path().moveTo(39, 18).lineTo(40, 32), 1.3, kWhite.shade(-0.1f));
    }
    return toPixels(c);
}

// --- edge on, on a hanger (24 wide, hook at (12, 4)) ---------------------------------------

rt::PixelMap hangingSide(const GarmentLook& g, bool towardsNegative) {
    Color col = garmentColor(g.color, g.tone);
    int h = g.type == "tshirt" ? 68 : g.type == "shirt" ? 80 : g.type == "sweatshirt" ? 78 : 94;
    Canvas c(24, h);
    Path body;
    if (g.type == "pants") {
        c.stroke(Path().moveTo(4, 9).lineTo(20, 9), 2.2, kHanger);
        hook(c, 12, 4, 0, 0);
        body = Path().polygon({{7, 10}, {17, 10}, {16, 92}, {8, 92}});
        c.shape(body, col, 2);
        detail(c, Path().moveTo(7, 16).lineTo(17, 16), col, 1);
        detail(c, Path().moveTo(12, 40).lineTo(12, 92), col, 1);
    } else {
        c.stroke(Path().moveTo(12, 10).lineTo(12, 16), 2, kHanger);
        hook(c, 12, 4, 0, 0);
        double bottom = h - 3;
        double half = g.type == "sweatshirt" ? 7 : 5.5;
        body = Path().polygon({{12 - half + 1, 12}, {12 + half - 1, 12}, {12 + half, 24}, {12 + half, bottom},
                               {12 - half, bottom}, {12 - half, 24}});
        if (g.type == "sweatshirt") c.shape(Path().ellipse(15, 15, 6, 6), col.shade(-0.12f), 1, nullptr, 1.3);
        c.shape(body, col, 2);
        // The sleeve seen edge on, the face of the garment as a lighter stripe.
        double sleeveEnd = g.type == "tshirt" ? 30 : bottom - 8;
        c.shape(Path().capsule(13, 16, 5, 14, sleeveEnd, 4), col.shade(-0.08f), 1, nullptr, 1.2);
        c.fill(Path().rect(12 + half - 3, 24, 2, bottom - 26), col.shade(0.18f));
        if (g.type == "shirt") c.shape(Path().polygon({{8, 11}, {16, 11}, {14, 18}}), col.mix(kWhite, 0.3f), 1, nullptr, 1);
        if (g.type == "sweatshirt") c.fill(Path().rect(12 - half, bottom - 5, 2 * half, 5), col.shade(-0.2f));
    }
    auto pm = toPixels(c);
    if (!towardsNegative) return pm;
    rt::PixelMap flipped(pm.width(), pm.height());
    for (int y = 0; y < pm.height(); ++y)
        for (int x = 0; x < pm.width(); ++x) flipped.setPixel32(pm.width() - 1 - x, y, pm.getPixel32(x, y));
    // Keep the hook over the pivot: the flipped hook opens the other way.
    return flipped;
}

// --- folded on a shelf (60 × 16, pivot (30, 14)) ----------------------------------------

rt::PixelMap folded(const GarmentLook& g) {
    Color col = garmentColor(g.color, g.tone);
    Canvas c(60, 16);
    if (g.type == "pants") {
        c.shape(Path().roundRect(8, 3, 44, 11, 2), col, 1.5, nullptr, 1.5);
        c.fill(Path().rect(9, 4, 42, 3), col.shade(-0.16f));
        detail(c, Path().moveTo(30, 7).lineTo(30, 13), col, 1);
        detail(c, Path().moveTo(12, 9).quadTo(16, 12, 20, 9), col, 0.9);
    } else if (g.type == "sweatshirt") {
        c.shape(Path().roundRect(3, 1, 54, 14, 3), col, 1.5, nullptr, 1.5);
        c.fill(Path().rect(4, 11, 52, 3), col.shade(-0.2f));
        detail(c, Path().moveTo(20, 2).quadTo(30, 9, 40, 2), col, 1.2);
        c.stroke(Path().moveTo(27, 5).lineTo(27, 10), 1, kWhite.shade(-0.1f));
        c.stroke(Path().moveTo(33, 5).lineTo(33, 10), 1, kWhite.shade(-0.1f));
    } else {
        c.shape(Path().roundRect(5, 3, 50, 11, 2), col, 1.5, nullptr, 1.5);
        if (g.type == "shirt") {
            Color collar = col.mix(kWhite, 0.25f);
            c.shape(Path().polygon({{22, 3}, {30, 9}, {38, 3}}), collar, 1, nullptr, 1);
            c.fill(Path().ellipse(30, 11.5, 1, 1), Canvas::outlineTone(col));
        } else {
            detail(c, Path().moveTo(23, 3).quadTo(30, 9, 37, 3), col, 1.4);
        }
        detail(c, Path().moveTo(14, 4).lineTo(14, 13), col, 0.8);
        detail(c, Path().moveTo(46, 4).lineTo(46, 13), col, 0.8);
    }
    return toPixels(c);
}

// --- crumpled in a pile (60 × 32, pivot (30, 28)) ------------------------------------------

rt::PixelMap crumpled(const std::string& name, const GarmentLook& g) {
    Color col = garmentColor(g.color, g.tone);
    Seeded rnd(name);
    Canvas c(60, 32);
    auto blob = [&](double cx, double cy, double rx, double ry, int n, double wobble) {
        std::vector<Vec> pts;
        for (int i = 0; i < n; ++i) {
            double a = 2 * kPi * i / n;
            double r = 1 + rnd.range(-wobble, wobble);
            pts.push_back({cx + std::cos(a) * rx * r, cy + std::sin(a) * ry * r});
        }
        return Path().spline(pts, true);
    };
    // What sticks out of the heap tells the type at a glance.
    if (g.type == "pants") {
        c.shape(Path().capsule(36, 22, 10, 57, 27, 9), col.shade(-0.05f), 1.5, nullptr, 1.5);
        c.shape(Path().capsule(22, 24, 10, 4, 29, 9), col.shade(-0.1f), 1.5, nullptr, 1.5);
    } else if (g.type == "tshirt") {
        c.shape(Path().polygon({{40, 12}, {57, 14}, {53, 24}, {40, 22}}), col.shade(-0.05f), 1.5, nullptr, 1.5);
    } else if (g.type == "shirt") {
        c.shape(Path().capsule(40, 17, 8, 55, 26, 6), col.shade(-0.05f), 1.5, nullptr, 1.5);
        c.fill(Path().polygon({{52, 23}, {58, 27}, {56, 30}, {50, 27}}), col.shade(-0.22f));
    } else {
        c.shape(Path().capsule(40, 18, 9, 55, 25, 8), col.shade(-0.05f), 1.5, nullptr, 1.5);
        c.fill(Path().polygon({{51, 22}, {58, 24}, {57, 29}, {50, 27}}), col.shade(-0.22f));
    }
    c.shape(blob(29, 21, 25, 9, 13, 0.14), col, 3);
    c.shape(blob(rnd.range(22, 34), 17, 13, 6, 9, 0.18), col.shade(0.06f), 2, nullptr, 1.4);
    for (int k = 0; k < 4; ++k) {
        double x = rnd.range(8, 44), y = rnd.range(14, 26);
        detail(c, Path().moveTo(x, y).quadTo(x + 4, y - 3, x + rnd.range(6, 11), y + rnd.range(-2, 2)), col, 1);
    }
    if (g.type == "tshirt") c.fill(Path().ellipse(20, 15, 6, 3), Canvas::outlineTone(col).withAlpha(0.6f));
    if (g.type == "shirt") {
        c.shape(Path().polygon({{10, 12}, {22, 14}, {14, 20}}), col.mix(kWhite, 0.3f), 1, nullptr, 1);
        for (double x : {26.0, 32.0}) c.fill(Path().ellipse(x, 22, 1.1, 1.1), Canvas::outlineTone(col));
    }
    if (g.type == "sweatshirt") {
        c.shape(Path().ellipse(13, 15, 8, 6), col.shade(-0.1f), 1, nullptr, 1.3);
        c.fill(Path().ellipse(13, 16, 4, 3), Canvas::outlineTone(col).withAlpha(0.7f));
        c.stroke(Path().moveTo(20, 18).quadTo(23, 24, 21, 28), 1, kWhite.shade(-0.1f));
        c.stroke(Path().moveTo(23, 18).quadTo(27, 23, 26, 28), 1, kWhite.shade(-0.1f));
    }
    if (g.type == "pants") {
        c.fill(Path().rect(14, 12, 24, 4), col.shade(-0.18f));
        c.fill(Path().rect(24, 11, 2, 6), Canvas::outlineTone(col));
    }
    return toPixels(c);
}

// --- mannequins (90 × 230, pivot (45, 220)) --------------------------------------------------

rt::PixelMap mannequin(int n) {
    const char* tops[] = {"tshirt", "shirt", "sweatshirt"};
    std::string top = tops[(n - 1) % 3];
    Color topCol = garmentColor((n * 5 + 2) % 13 + 1, (n % 3) + 1);
    Color legCol = garmentColor((n * 7 + 3) % 13 + 1, ((n + 1) % 3) + 1);
    if (n % 4 == 0) legCol = garmentColor(4, 3);  // dark denim
    Color skin = Color::hex(0xEDE7DD);
    Canvas c(90, 230);
    // Stand: base disc and pole.
    c.shape(Path().ellipse(45, 222, 26, 6), kChrome.shade(-0.2f), 1.5);
    c.shape(Path().rect(43, 196, 4, 26), kChrome, 1, nullptr, 1.2);
    // Head and neck (a faceless form).
    c.shape(Path().rect(40, 28, 10, 10), skin, 1.5);
    c.shape(Path().ellipse(45, 17, 11, 14), skin, 3);
    // Legs in the trousers.
    c.shape(Path().polygon({{28, 106}, {62, 106}, {63, 198}, {48, 198}, {45, 128}, {42, 198}, {27, 198}}), legCol);
    c.stroke(Path().moveTo(29, 112).lineTo(61, 112), 1.2, Canvas::outlineTone(legCol));
    c.shape(Path().roundRect(26, 196, 16, 6, 3), kInk, 1, nullptr, 1);
    c.shape(Path().roundRect(48, 196, 16, 6, 3), kInk, 1, nullptr, 1);
    // Arms and the top.
    bool longSleeves = top != "tshirt";
    Color sleeve = longSleeves ? topCol.shade(-0.05f) : skin;
    c.shape(Path().capsule(24, 44, 11, 18, 104, 8), sleeve);
    c.shape(Path().capsule(66, 44, 11, 72, 104, 8), sleeve);
    if (!longSleeves) {
        c.shape(Path().capsule(24, 44, 13, 21, 62, 12), topCol.shade(-0.05f));
        c.shape(Path().capsule(66, 44, 13, 69, 62, 12), topCol.shade(-0.05f));
    } else {
        c.shape(Path().ellipse(18, 106, 5, 5), skin, 1, nullptr, 1.2);
        c.shape(Path().ellipse(72, 106, 5, 5), skin, 1, nullptr, 1.2);
    }
    if (top == "sweatshirt") c.shape(Path().ellipse(45, 38, 14, 7), topCol.shade(-0.12f), 1, nullptr, 1.5);
    c.shape(Path().polygon({{26, 40}, {38, 36}, {45, 42}, {52, 36}, {64, 40}, {63, 110}, {27, 110}}), topCol);
    if (top == "shirt") {
        detail(c, Path().moveTo(45, 42).lineTo(45, 110), topCol, 1.1);
        c.shape(Path().polygon({{38, 36}, {45, 44}, {41, 47}}), topCol.mix(kWhite, 0.3f), 1, nullptr, 1);
        c.shape(Path().polygon({{52, 36}, {45, 44}, {49, 47}}), topCol.mix(kWhite, 0.3f), 1, nullptr, 1);
    } else if (top == "sweatshirt") {
        c.shape(Path().polygon({{34, 86}, {56, 86}, {59, 100}, {31, 100}}), topCol, 1, nullptr, 1.3);
        c.fill(Path().rect(27, 104, 36, 6), topCol.shade(-0.2f));
    } else {
        detail(c, Path().moveTo(38, 37).quadTo(45, 47, 52, 37), topCol, 1.6);
    }
    return toPixels(c);
}

}  // namespace

std::optional<rt::PixelMap> paintGarment(const std::string& name, const std::map<std::string, GarmentLook>& stock) {
    static const std::regex garment(R"(^((tshirt|shirt|sweatshirt|pants)_\d\d)_(OHZ|OHXP|OHXN|OFY|D)_01$)");
    static const std::regex dummy(R"(^mannequin_(\d\d)_MNQ_01$)");
    std::smatch m;
    if (std::regex_match(name, m, dummy)) return mannequin(std::stoi(m[1]));
    if (!std::regex_match(name, m, garment)) return std::nullopt;
    GarmentLook look{m[2], 1, 2};
    if (auto it = stock.find(m[1]); it != stock.end()) look = it->second;
    if (look.tone == 0) look.tone = 2;
    std::string code = m[3];
    if (code == "OHZ") return hangingFront(look);
    if (code == "OHXP") return hangingSide(look, false);
    if (code == "OHXN") return hangingSide(look, true);
    if (code == "OFY") return folded(look);
    return crumpled(name, look);
}

}  // namespace atlas
