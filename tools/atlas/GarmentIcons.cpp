// Garment icons for the interface: each garment face on (mannequins as the
// outfit they wear), the same garment folded on a white tile, and a grey
// silhouette per garment type that stands for a garment still to be done.
// Every icon is 144 × 144 and centred, so views can swap them freely.

#include <cmath>
#include <regex>

#include "Art.hpp"

namespace atlas {

namespace {

// The positions below are written out for this size (72 is the middle), so changing it alone would
// leave the drawings off centre.
constexpr int kIcon = 144;
const Color kSilhouette = Color::hex(0xD3D8E0);

// The transform that fits a box into a square of `size` centred at (cx, cy).
Xform fit(const paint::Box& b, double size, double cx, double cy) {
    // The longer side decides the scale, so the whole box fits. Pants span 42 by 80, which gives
    // 118 / 80 = 1.475; their middle, x = 35, scales to 51.6 and the shift of 20.4 brings it to
    // 72. The scaling has to come before the shift, as the shift is worked out in icon pixels.
    double s = size / std::max(b.width(), b.height());
    return Xform::translate(cx - (b.x0 + b.width() / 2) * s, cy - (b.y0 + b.height() / 2) * s).after(Xform::scale(s, s));
}

// Length of the transformed x unit vector, which is the scale factor as long as both axes scale
// alike. Transforming a path moves its points but not the pen width, so callers multiply their
// widths by this.
double scaleOf(const Xform& m) { return std::sqrt(m.a * m.a + m.b * m.b); }

void shadow(Canvas& c, double cx, double y, double rx) {
    c.fill(Path().ellipse(cx, y, rx, rx * 0.16), Color::hex(0x2B2D42, 0.16f));
}

// The details of a top drawn face on, in the 70-wide box of garmentFront.
void topDetails(Canvas& c, const std::string& type, Color col, const Xform& m) {
    double s = scaleOf(m);
    auto line = [&](const Path& p, double w) { c.stroke(p.transformed(m), w * s, Canvas::outlineTone(col)); };
    if (type == "tshirt") {
        line(Path().moveTo(27, 12).quadTo(35, 22, 43, 12), 1.8);
        line(Path().moveTo(10, 33).lineTo(15, 29), 1);
        line(Path().moveTo(60, 33).lineTo(55, 29), 1);
    } else if (type == "shirt") {
        Color collar = col.mix(kWhite, 0.3f);
        c.shape(Path().polygon({{27, 11}, {35, 21}, {30, 23}, {25, 14}}).transformed(m), collar, 1 * s, nullptr, 1.2 * s);
        c.shape(Path().polygon({{43, 11}, {35, 21}, {40, 23}, {45, 14}}).transformed(m), collar, 1 * s, nullptr, 1.2 * s);
        line(Path().moveTo(35, 21).lineTo(35, 78), 1.1);
        // Five buttons, at y = 30, 41, 52, 63 and 74, just right of the placket at x = 35.
        for (double y = 30; y < 76; y += 11)
            c.fill(Path().ellipse(37.5, y, 1.3, 1.3).transformed(m), Canvas::outlineTone(col));
        c.shape(Path().rect(40, 30, 9, 9).transformed(m), col, 1 * s, nullptr, 1 * s);
    } else {
        c.shape(Path().polygon({{23, 56}, {47, 56}, {51, 68}, {19, 68}}).transformed(m), col, 1 * s, nullptr, 1.3 * s);
        c.fill(Path().rect(14, 70, 42, 6).transformed(m), col.shade(-0.2f));
        c.stroke(Path().moveTo(31, 18).lineTo(30, 32).transformed(m), 1.4 * s, kWhite.shade(-0.1f));
        c.stroke(Path().moveTo(39, 18).lineTo(40, 32).transformed(m), 1.4 * s, kWhite.shade(-0.1f));
    }
}

void pantsDetails(Canvas& c, Color col, const Xform& m) {
    double s = scaleOf(m);
    auto line = [&](const Path& p, double w) { c.stroke(p.transformed(m), w * s, Canvas::outlineTone(col)); };
    line(Path().moveTo(17, 17).lineTo(53, 17), 1.2);
    line(Path().moveTo(35, 17).lineTo(35, 32), 1.2);
    line(Path().moveTo(20, 20).quadTo(25, 26, 28, 20), 1);
    line(Path().moveTo(50, 20).quadTo(45, 26, 42, 20), 1);
}

// A garment type face on, its hood behind the neck for sweatshirts.
void front(Canvas& c, const std::string& type, Color col, const Xform& m) {
    double s = scaleOf(m);
    // Has to be painted before the body, which then covers the front of the ellipse and leaves the
    // rest showing as the hood.
    if (type == "sweatshirt") c.shape(Path().ellipse(35, 14, 13, 7).transformed(m), col.shade(-0.12f), 1.5 * s, nullptr, 1.5 * s);
    c.shape(garmentFront(type).transformed(m), col, 2.2 * s, nullptr, 1.6 * s);
    if (type == "pants") pantsDetails(c, col, m);
    else topDetails(c, type, col, m);
}

rt::PixelMap faceOn(const GarmentLook& g) {
    Canvas c(kIcon, kIcon);
    Color col = garmentColor(g.color, g.tone);
    shadow(c, 72, 134, 44);
    front(c, g.type, col, fit(garmentFront(g.type).bounds(), 118, 72, 70));
    return toPixels(c);
}

// A mannequin's outfit: the top over the trousers, the two sharing one centre.
rt::PixelMap outfit(int n) {
    Canvas c(kIcon, kIcon);
    Outfit o = mannequinOutfit(n);
    shadow(c, 72, 136, 36);
    // Fixed scales are used here instead of fit(), so that top and trousers keep their proportions
    // to each other. Subtracting 35 times the scale puts the garment's middle line on x = 72.
    Xform legs = Xform::translate(72 - 35 * 0.95, 52).after(Xform::scale(0.95, 0.95));
    front(c, "pants", o.legs, legs);
    Xform top = Xform::translate(72 - 35 * 1.05, 2).after(Xform::scale(1.05, 1.05));
    // Drawn last to hide the waistband: the trousers start at y = 10 * 0.95 + 52 = 61.5, and even
    // the shortest top, the t-shirt, ends at 66 * 1.05 + 2 = 71.3.
    front(c, o.top, o.topColor, top);
    return toPixels(c);
}

// One garment folded square, seen from above, inside a tile's box.
void foldedPiece(Canvas& c, const std::string& type, Color col, double cx, double cy, double w, double h) {
    double x = cx - w / 2, y = cy - h / 2;
    Color edge = Canvas::outlineTone(col);
    c.shape(Path().roundRect(x, y, w, h, 6), col, 3, nullptr, 2.2);
    if (type == "pants") {
        // The inset of 2 on each side keeps the band from painting over the outline.
        c.fill(Path().rect(x + 2, y + 2, w - 4, h * 0.22), col.shade(-0.16f));
        c.stroke(Path().moveTo(cx, y + h * 0.3).lineTo(cx, y + h - 3), 1.6, edge);
        c.stroke(Path().moveTo(x + w * 0.12, y + h * 0.5).quadTo(x + w * 0.2, y + h * 0.66, x + w * 0.3, y + h * 0.5), 1.4, edge);
        // Leaves before the sleeve seams and necklines, which belong to tops only.
        return;
    }
    // The sleeves folded back show as two seams.
    c.stroke(Path().moveTo(x + w * 0.22, y + 3).lineTo(x + w * 0.22, y + h - 3), 1.4, edge);
    c.stroke(Path().moveTo(x + w * 0.78, y + 3).lineTo(x + w * 0.78, y + h - 3), 1.4, edge);
    if (type == "shirt") {
        Color collar = col.mix(kWhite, 0.3f);
        c.shape(Path().polygon({{cx - 16, y + 1}, {cx, y + h * 0.36}, {cx + 16, y + 1}}), collar, 1, nullptr, 1.4);
        // Gives three buttons, at 0.5, 0.7 and 0.9 of the height. The limit lies well away from
        // those steps, so rounding in the sum cannot add or drop one.
        for (double k = 0.5; k < 0.95; k += 0.2) c.fill(Path().ellipse(cx, y + h * k, 1.8, 1.8), edge);
    } else if (type == "sweatshirt") {
        c.shape(Path().ellipse(cx, y + h * 0.18, w * 0.2, h * 0.16), col.shade(-0.12f), 1, nullptr, 1.4);
        c.fill(Path().rect(x + 2, y + h * 0.8, w - 4, h * 0.2 - 2), col.shade(-0.2f));
    } else {
        c.stroke(Path().moveTo(cx - 14, y + 2).quadTo(cx, y + h * 0.3, cx + 14, y + 2), 2, edge);
    }
}

Canvas tileCanvas() {
    Canvas c(kIcon, kIcon);
    // The tile ends at y = 140 and its shadow, 3 lower, at 143, so both stay inside the icon.
    Path t = Path().roundRect(3, 2, 138, 138, 22);
    c.fill(t.translated(0, 3), Color::hex(0x2B2D42, 0.12f));
    c.fill(t, Color::hex(0xFFFFFF));
    c.stroke(t, 2, Color::hex(0xDDE1E8));
    return c;
}

rt::PixelMap folded(const std::string& type, Color col) {
    Canvas c = tileCanvas();
    if (type == "pants") {
        // The lower, slightly darker copy goes first and the upper one covers part of it. Here
        // they span y = 68 to 108 and 42 to 82, so 26 pixels of the lower one show.
        foldedPiece(c, type, col.shade(-0.04f), 72, 88, 104, 40);
        foldedPiece(c, type, col, 72, 62, 104, 40);
    } else {
        foldedPiece(c, type, col.shade(-0.04f), 72, 82, 96, 56);
        foldedPiece(c, type, col, 72, 66, 96, 56);
    }
    return toPixels(c);
}

rt::PixelMap foldedOutfit(int n) {
    Canvas c = tileCanvas();
    Outfit o = mannequinOutfit(n);
    // The trousers span y = 78 to 114 and the top 30 to 86, so the top, painted second, rests 8
    // pixels over them.
    foldedPiece(c, "pants", o.legs, 72, 96, 104, 36);
    foldedPiece(c, o.top, o.topColor, 72, 58, 96, 56);
    return toPixels(c);
}

rt::PixelMap silhouette(const std::string& type) {
    Canvas c(kIcon, kIcon);
    Xform m = fit(garmentFront(type).bounds(), 118, 72, 70);
    if (type == "sweatshirt") c.fill(Path().ellipse(35, 14, 13, 7).transformed(m), kSilhouette);
    c.fill(garmentFront(type).transformed(m), kSilhouette);
    // Only the body is outlined, and the width is in icon pixels, not scaled with the garment.
    c.stroke(garmentFront(type).transformed(m), 3, kSilhouette.shade(-0.08f));
    return toPixels(c);
}

}  // namespace

std::optional<rt::PixelMap> paintGarmentIcon(const std::string& name, const std::map<std::string, GarmentLook>& stock) {
    static const std::regex icon(R"(^(icon|folded)_(.+)$)");
    static const std::regex dummy(R"(^mannequin_(\d\d)$)");
    static const std::regex shape(R"(^silhouette_(tshirt|shirt|sweatshirt|pants)$)");
    std::smatch m;
    if (std::regex_match(name, m, shape)) return silhouette(m[1]);
    // The part after the prefix may be anything at this point; the mannequin pattern and the stock
    // lookup decide below whether it is known. For "folded_shirt_04" the two groups are "folded"
    // and "shirt_04".
    if (!std::regex_match(name, m, icon)) return std::nullopt;
    bool isFolded = m[1] == "folded";
    // Copied into a string of its own because the matches in d point into it and must stay valid
    // while d is read.
    std::string garment = m[2];
    std::smatch d;
    // Mannequins are tried before the stock, so they need no entry there; their outfit follows
    // from the number alone.
    if (std::regex_match(garment, d, dummy)) return isFolded ? foldedOutfit(std::stoi(d[1])) : outfit(std::stoi(d[1]));
    auto it = stock.find(garment);
    // paintGarment falls back to a default look for a garment not in stock, but here the name
    // counts as unknown and no picture is made.
    if (it == stock.end()) return std::nullopt;
    GarmentLook look = it->second;
    if (look.tone == 0) look.tone = 2;
    return isFolded ? folded(look.type, garmentColor(look.color, look.tone)) : faceOn(look);
}

}  // namespace atlas
