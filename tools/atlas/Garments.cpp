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

Canvas hangingFrontCanvas(const GarmentLook& g) {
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
        return c;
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
    return c;
}

// --- edge on, on a hanger (24 wide, hook at (12, 4)) ---------------------------------------
// Turned a little towards the aisle, so that a rail of them, 15 apart, overlaps
// like a full rail: the garment fills most of its 24 and shows a strip of its face.

rt::PixelMap hangingSide(const GarmentLook& g, bool towardsNegative) {
    Color col = garmentColor(g.color, g.tone);
    int h = g.type == "tshirt" ? 68 : g.type == "shirt" ? 80 : g.type == "sweatshirt" ? 78 : 94;
    Canvas c(24, h);
    Path body;
    if (g.type == "pants") {
        c.stroke(Path().moveTo(3, 9).lineTo(21, 9), 2.2, kHanger);
        hook(c, 12, 4, 0, 0);
        body = Path().polygon({{4, 10}, {20, 10}, {20, 92}, {5, 92}});
        c.shape(body, col, 2);
        c.fill(Path().rect(15, 17, 4, 74), col.shade(0.16f));
        detail(c, Path().moveTo(4, 16).lineTo(20, 16), col, 1);
        detail(c, Path().moveTo(12, 38).lineTo(12.5, 92), col, 1);
    } else {
        c.stroke(Path().moveTo(12, 10).lineTo(12, 16), 2, kHanger);
        hook(c, 12, 4, 0, 0);
        double bottom = h - 3;
        double half = g.type == "sweatshirt" ? 9.5 : 8.5;
        body = Path().polygon({{12 - half + 2, 12}, {12 + half - 2, 12}, {12 + half, 24}, {12 + half, bottom},
                               {12 - half, bottom}, {12 - half, 24}});
        if (g.type == "sweatshirt") c.shape(Path().ellipse(14, 15, 7, 6), col.shade(-0.12f), 1, nullptr, 1.3);
        c.shape(body, col, 2);
        // The sleeve along the near side, the face of the garment as a lighter strip.
        double sleeveEnd = g.type == "tshirt" ? 32 : bottom - 8;
        c.shape(Path().capsule(9, 16, 6, 8.5, sleeveEnd, 5), col.shade(-0.08f), 1, nullptr, 1.2);
        c.fill(Path().rect(12 + half - 6, 25, 4.5, bottom - 27), col.shade(0.18f));
        if (g.type == "shirt") c.shape(Path().polygon({{6, 11}, {18, 11}, {14, 19}}), col.mix(kWhite, 0.3f), 1, nullptr, 1);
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
//
// Seen from the front and a little above: the top face, then the folded front
// edge, which is all that shows of the garments lower in a stack (6 px each).
// The outline tells the type: a t-shirt is a flat "T" with its short sleeves
// out, a shirt raises its collar, a sweatshirt is thick with the hood lying on
// top, pants are narrow and stepped where the legs fold over the waistband.

/// Fills `p` where it overlaps `within` (details that stay on the garment).
void on(Canvas& c, const Path& within, const Path& p, Color col) {
    paint::Mask m = c.coverage(p);
    m.intersect(c.coverage(within));
    c.fill(m, col);
}

rt::PixelMap folded(const GarmentLook& g) {
    Color col = garmentColor(g.color, g.tone);
    Color edge = Canvas::darkTone(col).shade(-0.06f);  // the folded front edge faces away from the light
    Color line = Canvas::outlineTone(col);
    Canvas c(60, 16);
    if (g.type == "tshirt") {
        Path body = Path().polygon({{5, 4.5}, {12, 3.5}, {24, 3.5}, {30, 5.5}, {36, 3.5}, {48, 3.5}, {55, 4.5},
                                    {55.5, 8.5}, {50, 9}, {50, 14}, {10, 14}, {10, 9}, {4.5, 8.5}});
        c.shape(body, col, 1.5, nullptr, 1.5);
        on(c, body, Path().rect(9, 10.5, 42, 5), edge);
        // Crew neck: the rib round the opening and the back of the neck inside.
        on(c, body, Path().ellipse(30, 4.2, 5.4, 2.4), line.withAlpha(0.5f));
        detail(c, Path().moveTo(24, 4).quadTo(30, 9.2, 36, 4), col.shade(-0.3f), 1.3);
        // Sleeve hems and the fold under them.
        detail(c, Path().moveTo(6.5, 7.2).lineTo(11, 7.6), col, 0.9);
        detail(c, Path().moveTo(53.5, 7.2).lineTo(49, 7.6), col, 0.9);
        detail(c, Path().moveTo(10.5, 10.5).lineTo(49.5, 10.5), col, 0.8);
    } else if (g.type == "shirt") {
        Path body = Path().roundRect(9, 5, 42, 9, 1.2);
        c.shape(body, col, 1.5, nullptr, 1.5);
        on(c, body, Path().rect(8, 10.5, 44, 5), edge);
        detail(c, Path().moveTo(10, 10.5).lineTo(50, 10.5), col, 0.8);
        // The placket down the middle, buttons on it and one on the front edge.
        c.fill(Path().rect(28.6, 7, 2.8, 7.2), col.shade(0.1f));
        detail(c, Path().moveTo(28.6, 7).lineTo(28.6, 14), col, 0.7);
        for (double y : {8.6, 12.6}) c.fill(Path().ellipse(30, y, 1.05, 1.05), kWhite.shade(-0.25f));
        // The buttoned collar stands over the fold, its points turned down.
        Color collar = col.mix(kWhite, 0.22f);
        c.shape(Path().roundRect(22.5, 1.6, 15, 4.4, 1.6), collar, 0.8, nullptr, 1.2);
        c.shape(Path().polygon({{29.6, 4.4}, {22.8, 3.6}, {24.2, 8.6}}), collar, 0.8, nullptr, 1.1);
        c.shape(Path().polygon({{30.4, 4.4}, {37.2, 3.6}, {35.8, 8.6}}), collar, 0.8, nullptr, 1.1);
        // Cuffs folded onto the back show at the sides.
        c.fill(Path().rect(10.2, 6.2, 3, 3.6), col.shade(-0.18f));
        c.fill(Path().rect(46.8, 6.2, 3, 3.6), col.shade(-0.18f));
    } else if (g.type == "sweatshirt") {
        Path body = Path().roundRect(3.5, 5, 53, 9, 4);
        c.shape(body, col, 1.5, nullptr, 1.5);
        on(c, body, Path().rect(3, 10.2, 54, 6), edge);
        // The ribbed hem along the front edge.
        on(c, body, Path().rect(3, 12.2, 54, 3), col.shade(-0.24f));
        for (double x = 8; x < 54; x += 3) detail(c, Path().moveTo(x, 12.4).lineTo(x, 14.2), col.shade(-0.1f), 0.6);
        // The hood lies folded on top, its opening towards us.
        Path hood = Path().spline({{17, 8.5}, {19, 3.7}, {30, 2.1}, {41, 3.7}, {43, 8.5}, {30, 9.5}});
        c.shape(hood, col.shade(-0.06f), 1.2, nullptr, 1.3);
        c.fill(Path().ellipse(30, 6.3, 6.5, 2.2), line.withAlpha(0.6f));
        // Drawstrings hang over the front edge.
        for (double x : {26.5, 33.5}) {
            c.stroke(Path().moveTo(x, 7.5).lineTo(x + (x < 30 ? -0.6 : 0.6), 12.4), 1, kWhite.shade(-0.08f));
            c.fill(Path().rect(x + (x < 30 ? -1.2 : 0), 12, 1.2, 1.6), kChrome.shade(-0.2f));
        }
    } else {
        // Pants folded in three: the waistband end on the left, the legs
        // folded over from the right, a step lower.
        Path body = Path().polygon({{11, 4.8}, {35, 4.8}, {36.5, 7.2}, {49, 7.2}, {49.5, 14}, {10.5, 14}});
        c.shape(body, col, 1.5, nullptr, 1.5);
        on(c, body, Path().rect(10, 10.8, 40, 5), edge);
        // Waistband with its loops and button, a back-pocket stitch.
        on(c, body, Path().rect(10, 4.8, 26, 2.6), col.shade(-0.16f));
        detail(c, Path().moveTo(11, 7.4).lineTo(35.5, 7.4), col, 0.7);
        for (double x : {16.0, 28.0}) c.shape(Path().rect(x, 4, 1.8, 3.4), col.shade(-0.08f), 0, nullptr, 0.7);
        c.fill(Path().ellipse(22, 6.1, 1.1, 1.1), kSun.shade(-0.25f));
        detail(c, Path().moveTo(24.5, 7.6).lineTo(24.5, 10.6), col, 0.7);
        // The two legs' hems on the folded end and the crease between the legs.
        detail(c, Path().moveTo(37.5, 7.2).lineTo(37.5, 10.8), col, 0.8);
        detail(c, Path().moveTo(30, 11).lineTo(30, 14.3), col, 0.9);
        detail(c, Path().moveTo(11, 10.8).lineTo(49, 10.8), col, 0.8);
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
    // What sticks out of the heap tells the type at a glance. Everything
    // stays a pixel inside the cell, so no edge cuts the picture.
    if (g.type == "pants") {
        c.shape(Path().capsule(36, 21, 10, 52.5, 25, 8.5), col.shade(-0.05f), 1.5, nullptr, 1.5);
        c.fill(Path().ellipse(54.6, 25.2, 1.6, 3.2), col.shade(-0.3f));
        c.shape(Path().capsule(22, 23, 10, 7.5, 25.5, 8.5), col.shade(-0.1f), 1.5, nullptr, 1.5);
        c.fill(Path().ellipse(5.4, 25.6, 1.6, 3.2), col.shade(-0.34f));
    } else if (g.type == "tshirt") {
        c.shape(Path().polygon({{40, 12}, {57, 14}, {53, 24}, {40, 22}}), col.shade(-0.05f), 1.5, nullptr, 1.5);
    } else if (g.type == "shirt") {
        c.shape(Path().capsule(40, 17, 8, 55, 26, 6), col.shade(-0.05f), 1.5, nullptr, 1.5);
        c.fill(Path().polygon({{52, 23}, {58, 27}, {56, 30}, {50, 27}}), col.shade(-0.22f));
    } else {
        c.shape(Path().capsule(40, 18, 9, 54, 25, 8), col.shade(-0.05f), 1.5, nullptr, 1.5);
        c.fill(Path().polygon({{51, 22}, {58, 24}, {57, 29}, {50, 27}}), col.shade(-0.22f));
    }
    c.shape(blob(29, 20.5, 23.5, 8.5, 13, 0.12), col, 3);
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
    const auto [top, topCol, legCol] = mannequinOutfit(n);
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

Canvas garmentOnHanger(const GarmentLook& g) { return hangingFrontCanvas(g); }

Path garmentFront(const std::string& type) {
    if (type == "tshirt") return tshirtFront();
    if (type == "shirt") return shirtFront();
    if (type == "sweatshirt") return hoodieFront();
    return pantsFront();
}

Outfit mannequinOutfit(int n) {
    const char* tops[] = {"tshirt", "shirt", "sweatshirt"};
    Outfit o{tops[(n - 1) % 3], garmentColor((n * 5 + 2) % 13 + 1, (n % 3) + 1),
             garmentColor((n * 7 + 3) % 13 + 1, ((n + 1) % 3) + 1)};
    if (n % 4 == 0) o.legs = garmentColor(4, 3);  // dark denim
    return o;
}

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
    if (code == "OHZ") return toPixels(hangingFrontCanvas(look));
    if (code == "OHXP") return hangingSide(look, false);
    if (code == "OHXN") return hangingSide(look, true);
    if (code == "OFY") return folded(look);
    return crumpled(name, look);
}

}  // namespace atlas
