// The store and its streets: fixtures (racks, shelves, tables, stands),
// floors, walls, backdrops, the cash point, gates, cabins and the menu and
// night scenery. Fixture sizes and slot positions follow the stock tables:
// rails, shelf boards and table tops sit where the garments hang and lie.

#include <cmath>
#include <functional>
#include <map>

#include "Art.hpp"

namespace atlas {

namespace {

// Paints the shop and street pictures with vector shapes, one function per picture or family of
// pictures. paintStore looks a name up in table() and runs the function stored there, which sets
// up its own canvas, draws from back to front and turns the result into pixels. Lettering and the
// cut window glass come after that step, because they work on the pixel map and not on the canvas.
// The paintings share only constants and small helpers such as tube, panel and slab, and the
// scattered details draw from generators seeded with fixed words. Sizes and heights inside a
// painting are tied to the slot positions noted beside it, so moving a rail or board separates it
// from its garments.
constexpr double kPi = 3.14159265358979323846;
/// Width of the store's floors and back wall: 1110 / 0.68 and a little more.
constexpr int kStoreSpan = 1640;
const Color kOakDark = Color::hex(0xB88A5E);
const Color kMetal = Color::hex(0x9BA3AD);
const Color kGlass = Color::hex(0xBFE3EA);

using Painting = std::function<rt::PixelMap()>;

// A chrome tube between two points.
void tube(Canvas& c, double x0, double y0, double x1, double y1, double w = 4) {
    // Three strokes follow the same line, widest first. The dark one is 2 wider than w and so
    // shows as a rim of 1 on each side, while the white highlight stays at 1.2 for every width.
    c.stroke(Path().moveTo(x0, y0).lineTo(x1, y1), w + 2, kMetal.shade(-0.4f));
    c.stroke(Path().moveTo(x0, y0).lineTo(x1, y1), w, kChrome);
    c.stroke(Path().moveTo(x0, y0).lineTo(x1, y1), 1.2, kWhite);
}

// A soft contact shadow on the floor.
void floorShadow(Canvas& c, double cx, double cy, double rx, double ry) {
    // The smaller ellipse lies on top of the larger, so the middle is darker than the rim: 0.18
    // and 0.12 together cover about 0.28 (1 - 0.82 × 0.88).
    c.fill(Path().ellipse(cx, cy, rx, ry), Color::hex(0x3A2A1A, 0.18f));
    c.fill(Path().ellipse(cx, cy, rx * 0.7, ry * 0.6), Color::hex(0x3A2A1A, 0.12f));
}

// A wall panel of light wooden slats with a teal top trim.
void panel(Canvas& c, double x, double y, double w, double h) {
    Color wood = Color::hex(0xEADFCF);
    c.shape(Path().roundRect(x, y, w, h, 8), wood, 3, nullptr, 2);
    // Grooves start one slat in and stop more than 8 short of the right edge, which keeps them off
    // the rounded border. For the wall rack (x 8, width 344) that makes 15 lines, from 30 to 338.
    for (double sx = x + 22; sx < x + w - 8; sx += 22)
        c.stroke(Path().moveTo(sx, y + 10).lineTo(sx, y + h - 6), 1, wood.shade(-0.1f));
    c.fill(Path().roundRect(x + 2, y + 2, w - 4, 7, 3), kTeal.shade(0.1f));
}

// The point given is the hub, so the wheel reaches 5 below y, and callers must leave that room
// above the bottom of their canvas.
void wheel(Canvas& c, double x, double y) { c.shape(Path().ellipse(x, y, 5, 5), kInk.shade(0.2f), 1, nullptr, 1.2); }

// A wooden slab seen slightly from above: a top face and a front edge.
void slab(Canvas& c, double x, double y, double w, double depth, double thick, Color wood = kOak) {
    // The given y is the back edge of the top face. Its front edge lies at y + depth and the
    // underside at y + depth + thick, so the display table's slab at 48 with 12 and 12 has its
    // front edge at 60 and ends at 72.
    c.shape(Path().polygon({{x + depth, y}, {x + w - depth, y}, {x + w, y + depth}, {x, y + depth}}), wood.shade(0.1f),
            1, nullptr, 1.5);
    c.shape(Path().rect(x, y + depth, w, thick), wood.shade(-0.12f), 1, nullptr, 1.5);
}

// --- garment fixtures ------------------------------------------------------------------------

rt::PixelMap centerRack() {  // 300 × 200; rails at y 30 from 40 and towards 260
    Canvas c(300, 200);
    floorShadow(c, 150, 192, 135, 8);
    tube(c, 30, 190, 30, 27, 5);
    tube(c, 270, 190, 270, 27, 5);
    tube(c, 150, 182, 150, 27, 5);
    // The rail's centre is 3 above the hanging height of 30. With a width of 5 its chrome ends at
    // 29.5, so garments start right at its lower edge.
    tube(c, 24, 27, 276, 27, 5);
    tube(c, 14, 182, 286, 182, 5);
    for (double x : {18.0, 150.0, 282.0}) wheel(c, x, 190);
    c.shape(Path().roundRect(124, 10, 52, 14, 4), kTeal, 1, nullptr, 1.5);
    return toPixels(c);
}

rt::PixelMap octopusRack() {  // 260 × 220; arm ends at (40,40) (100,25) (160,25) (220,40)
    Canvas c(260, 220);
    floorShadow(c, 130, 212, 70, 8);
    c.shape(Path().ellipse(130, 208, 46, 9), kMetal.shade(-0.25f), 1.5);
    tube(c, 130, 206, 130, 18, 7);
    // These are the hanging points. Arm and ball are drawn 2 lower, which puts each point in the
    // upper part of its ball: for (40, 40) the ball spans y 38.5 to 45.5.
    for (Vec end : {Vec{40, 40}, Vec{100, 25}, Vec{160, 25}, Vec{220, 40}}) {
        tube(c, 130, end.x < 130 ? 60 : 60, end.x, end.y + 2, 4);
        c.shape(Path().ellipse(end.x, end.y + 2, 3.5, 3.5), kChrome, 1, nullptr, 1);
    }
    // Drawn after the pole and arms so that the cap, y 10 to 22, covers the pole's end at 18.
    c.shape(Path().ellipse(130, 16, 8, 6), kTeal, 1, nullptr, 1.4);
    return toPixels(c);
}

rt::PixelMap returnRack() {  // 200 × 190; rail at y 30 from 30 for 70; piles at y 185
    Canvas c(200, 190);
    floorShadow(c, 100, 184, 92, 6);
    tube(c, 22, 180, 22, 26, 5);
    tube(c, 178, 180, 178, 26, 5);
    tube(c, 16, 27, 184, 27, 5);
    // The return basket at the foot.
    c.shape(Path().roundRect(14, 150, 172, 30, 4), kTeal.shade(0.15f), 2, nullptr, 2);
    // The strict bound leaves out 180, so the bars run from 26 to 166 and stay inside the basket,
    // which spans 14 to 186.
    for (double x = 26; x < 180; x += 14) c.stroke(Path().moveTo(x, 152).lineTo(x, 178), 1.2, kTeal.shade(-0.3f));
    c.shape(Path().roundRect(70, 4, 60, 18, 5), kCoral, 1, nullptr, 1.5);
    for (double x : {20.0, 180.0}) wheel(c, x, 184);
    // Shapes must be finished before this call, since text writes into the pixel map and anything
    // drawn on the canvas afterwards would not appear in it.
    auto pm = toPixels(c);
    // The point is the middle of the coral sign, which spans x 70 to 130 and y 4 to 22; move both
    // together.
    text(pm, 100, 13, "İADE", 12, 0xFFFFFFFF);
    return pm;
}

rt::PixelMap wallRack() {  // 360 × 260; rails at (40..170, 40) and (190..320, 140); pile at y 255
    Canvas c(360, 260);
    panel(c, 8, 2, 344, 250);
    c.fill(Path().rect(8, 240, 344, 12), kOakDark);
    c.shape(Path().rect(176, 8, 8, 232), kOak, 2, nullptr, 1.5);
    // Each rail ends at the oak divider, which covers x 176 to 184, so the upper rail serves the
    // left half of the panel and the lower one the right half.
    tube(c, 30, 37, 176, 37, 5);
    tube(c, 184, 137, 330, 137, 5);
    // The test on x picks the bracket height for each side: 30 to 44 around the left rail at 37,
    // and 130 to 144 around the right rail at 137.
    for (double x : {30.0, 330.0}) c.shape(Path().rect(x - 4, x < 100 ? 30 : 130, 8, 14), kMetal, 1, nullptr, 1.2);
    return toPixels(c);
}

rt::PixelMap wallShelf() {  // 300 × 260; boards at y 80, 160, 240 under x 80 and 220
    Canvas c(300, 260);
    panel(c, 10, 0, 280, 252);
    c.shape(Path().rect(10, 0, 10, 252), kOak, 2, nullptr, 1.5);
    c.shape(Path().rect(280, 0, 10, 252), kOak, 2, nullptr, 1.5);
    // Each board starts 2 above its slot height and its top face is 6 deep, so a pile placed at y
    // 80 rests within the face between 78 and 84. Drawn last, the boards run over the side posts.
    for (double y : {80.0, 160.0, 240.0}) slab(c, 14, y - 2, 272, 6, 8);
    return toPixels(c);
}

rt::PixelMap wallRackBack() {  // 340 × 240; hooks at y 30 over x 60, 170, 280; boards at y 230
    Canvas c(340, 240);
    panel(c, 6, 0, 328, 238);
    tube(c, 16, 27, 324, 27, 5);
    for (double x : {60.0, 170.0, 280.0}) c.shape(Path().ellipse(x, 27, 4, 4), kChrome, 1, nullptr, 1);
    c.shape(Path().rect(10, 118, 320, 8), kTeal, 1, nullptr, 1.2);
    // The top face covers 228 to 233 and so holds the board height of 230; the front edge ends at
    // 240, exactly the canvas height.
    slab(c, 10, 228, 320, 5, 7);
    return toPixels(c);
}

rt::PixelMap displayTable() {  // 280 × 120; top at y 60; piles at y 100
    Canvas c(280, 120);
    floorShadow(c, 140, 114, 130, 6);
    for (double x : {18.0, 252.0}) c.shape(Path().rect(x, 64, 10, 50), kOakDark, 1, nullptr, 1.5);
    c.shape(Path().rect(22, 94, 236, 6), kOakDark.shade(-0.1f), 1, nullptr, 1.2);
    // The table top comes last because its front edge, y 60 to 72, has to hide the upper ends of
    // the legs, which start at 64.
    slab(c, 4, 48, 272, 12, 12);
    return toPixels(c);
}

rt::PixelMap wallHanger() {  // 240 × 180; hooks at y 20 over x 50, 120, 190; pile at y 175
    Canvas c(240, 180);
    panel(c, 10, 2, 220, 168);
    c.shape(Path().rect(14, 10, 212, 8), kOak, 1, nullptr, 1.4);
    for (double x : {50.0, 120.0, 190.0}) {
        // The hook drops to the slot height of 20 and then curls to the right, so x stays the
        // point where a hanger is placed.
        c.stroke(Path().moveTo(x, 12).lineTo(x, 20).quadTo(x, 25, x + 4, 22), 2.4, kMetal.shade(-0.2f));
    }
    c.fill(Path().rect(10, 160, 220, 10), kOakDark);
    return toPixels(c);
}

rt::PixelMap mannequinStand() {  // 120 × 240; a mannequin stands at (60, 230)
    Canvas c(120, 240);
    floorShadow(c, 60, 234, 56, 6);
    // The podium is built from the bottom up: lower disc, teal band, upper disc. The upper disc
    // must come last to hide the top of the band. It spans y 210 to 234, so a mannequin standing
    // at 230 has its feet on the disc.
    c.shape(Path().ellipse(60, 226, 56, 12), kWhite.shade(-0.06f), 2);
    c.shape(Path().rect(4, 226, 112, 8), kTeal, 1, nullptr, 1.5);
    c.shape(Path().ellipse(60, 222, 56, 12), kWhite, 2);
    // A tall sign behind the podium.
    c.shape(Path().roundRect(84, 6, 30, 70, 6), kCoral, 2, nullptr, 1.5);
    auto pm = toPixels(c);
    text(pm, 99, 24, "YENİ", 10, 0xFFFFFFFF);
    text(pm, 99, 44, "%30", 11, 0xFFFFFFFF);
    return pm;
}

rt::PixelMap shelfTower() {  // 160 × 300; boards at y 90, 180, 270 around x 80
    Canvas c(160, 300);
    floorShadow(c, 80, 296, 74, 5);
    c.shape(Path().rect(14, 4, 132, 290), Color::hex(0xEADFCF), 3, nullptr, 2);
    c.shape(Path().rect(10, 0, 10, 296), kOak, 2, nullptr, 1.5);
    c.shape(Path().rect(140, 0, 10, 296), kOak, 2, nullptr, 1.5);
    // As on the wall shelf, each board begins 2 above its slot height, so the slot lies on the 5
    // deep top face.
    for (double y : {90.0, 180.0, 270.0}) slab(c, 12, y - 2, 136, 5, 8);
    // Painted after the side posts so that the trim covers their upper ends and joins them into
    // one frame.
    c.shape(Path().rect(8, 0, 144, 10), kTeal, 1, nullptr, 1.5);
    return toPixels(c);
}

rt::PixelMap windowDisplay() {  // 300 × 260; two mannequins at (90, 250) and (210, 250)
    Canvas c(300, 260);
    c.shape(Path().roundRect(6, 10, 288, 214, 10), kTeal.shade(0.35f), 4, nullptr, 2);
    c.fill(Path().ellipse(150, 120, 120, 80), Color::hex(0xFFFFFF, 0.25f));
    // The platform runs from 236 to the bottom of the canvas at 260, which puts the mannequins'
    // standing height of 250 on it.
    c.shape(Path().roundRect(4, 236, 292, 24, 4), kWhite.shade(-0.05f), 2, nullptr, 2);
    c.fill(Path().rect(4, 236, 292, 5), kSun);
    auto pm = toPixels(c);
    text(pm, 150, 34, "YENİ SEZON", 18, 0xFFFFFFFF);
    return pm;
}

rt::PixelMap cabinInside() {  // 150 × 260; floor at y 250
    Canvas c(150, 260);
    c.shape(Path().rect(2, 0, 146, 258), Color::hex(0xF3E6D6), 3, nullptr, 2);
    gradient(c, 4, 200, 146, 256, kOak.shade(0.05f), kOakDark);
    c.shape(Path().roundRect(36, 30, 56, 140, 26), kGlass, 4, nullptr, 2);
    c.fill(Path().polygon({{48, 40}, {62, 40}, {44, 120}, {38, 100}}), Color::hex(0xFFFFFF, 0.5f));
    c.stroke(Path().moveTo(118, 50).lineTo(118, 62).quadTo(118, 68, 124, 66), 3, kMetal.shade(-0.2f));
    c.shape(Path().roundRect(102, 180, 36, 12, 4), kOak, 1, nullptr, 1.4);
    c.shape(Path().rect(106, 192, 4, 30), kOakDark, 1, nullptr, 1);
    c.shape(Path().rect(130, 192, 4, 30), kOakDark, 1, nullptr, 1);
    c.shape(Path().rect(0, 0, 150, 10), kTeal, 1, nullptr, 1.5);
    return toPixels(c);
}

rt::PixelMap cabinChair() {  // 120 × 120; the seat at y 60
    Canvas c(120, 120);
    floorShadow(c, 60, 114, 52, 5);
    c.shape(Path().roundRect(20, 8, 80, 54, 12), kCoral, 3);
    for (double x : {24.0, 90.0}) c.shape(Path().rect(x, 66, 6, 48), kInk.shade(0.25f), 1, nullptr, 1.2);
    c.shape(Path().roundRect(12, 56, 96, 16, 6), kCoral.shade(0.08f), 2);
    return toPixels(c);
}

rt::PixelMap cabinBench() {  // 200 × 90
    Canvas c(200, 90);
    floorShadow(c, 100, 84, 94, 5);
    for (double x : {20.0, 172.0}) c.shape(Path().rect(x, 44, 8, 40), kInk.shade(0.25f), 1, nullptr, 1.2);
    c.shape(Path().roundRect(6, 6, 188, 30, 10), kTeal.shade(0.2f), 3);
    c.shape(Path().roundRect(4, 34, 192, 16, 6), kTeal.shade(0.3f), 2);
    return toPixels(c);
}

// The canvas has the same size as cabinInside, so both can be placed at the same position and
// still line up. Closed, the curtain covers the cabin from x 2 to 148; open, the middle is left
// unpainted and the cabin shows between the two halves.
rt::PixelMap cabinDoor(bool open) {  // 150 × 260, over the cabin
    Canvas c(150, 260);
    Color curtain = kTeal;
    tube(c, 0, 8, 150, 8, 5);
    if (!open) {
        c.shape(Path().rect(2, 10, 146, 236), curtain, 4);
        // Nine folds from x 14 to 142. The small bend of each stroke keeps the curtain from
        // looking like a flat board.
        for (double x = 14; x < 148; x += 16)
            c.stroke(Path().moveTo(x, 12).quadTo(x + 3, 130, x, 244), 1.6, curtain.shade(-0.22f));
        c.shape(Path().roundRect(55, 100, 40, 24, 6), kSun, 1, nullptr, 1.4);
    } else {
        // Both halves narrow at y 130, where the ties are drawn, and mirror each other about x 75.
        // A change to one side needs the matching value on the other, which is 150 minus x.
        c.shape(Path().polygon({{2, 10}, {30, 10}, {22, 130}, {30, 246}, {2, 246}}), curtain, 3);
        c.shape(Path().polygon({{148, 10}, {120, 10}, {128, 130}, {120, 246}, {148, 246}}), curtain, 3);
        c.stroke(Path().moveTo(10, 14).quadTo(16, 130, 10, 242), 1.4, curtain.shade(-0.22f));
        c.stroke(Path().moveTo(140, 14).quadTo(134, 130, 140, 242), 1.4, curtain.shade(-0.22f));
        c.shape(Path().rect(16, 126, 14, 6), kSun, 1, nullptr, 1);
        c.shape(Path().rect(120, 126, 14, 6), kSun, 1, nullptr, 1);
    }
    return toPixels(c);
}

rt::PixelMap cabinMirror() {  // 110 × 220
    Canvas c(110, 220);
    floorShadow(c, 55, 216, 44, 4);
    c.shape(Path().roundRect(6, 4, 98, 208, 46), kOak, 2);
    // The glass is inset by 8 on every side, and what remains visible of the shape beneath it is
    // the oak frame.
    c.shape(Path().roundRect(14, 12, 82, 192, 40), kGlass, 2, nullptr, 1.5);
    c.fill(Path().polygon({{30, 30}, {50, 24}, {26, 150}, {20, 120}}), Color::hex(0xFFFFFF, 0.55f));
    return toPixels(c);
}

// --- store fixtures of the front plane --------------------------------------------------------

rt::PixelMap cashDesk() {  // 260 × 150
    Canvas c(260, 150);
    floorShadow(c, 130, 144, 124, 6);
    c.shape(Path().roundRect(8, 56, 244, 88, 8), kWhite, 3, nullptr, 2);
    c.fill(Path().rect(8, 120, 244, 8), kTeal);
    // The counter top is laid over the upper edge of the desk body and before the till parts,
    // which therefore stand on it. The till's foot, y 50 to 56, ends at the front edge of the top
    // face.
    slab(c, 2, 46, 256, 10, 10, kOak);
    // The till: screen, keys and the card terminal.
    c.shape(Path().rect(150, 18, 54, 34), kInk.shade(0.2f), 1.5, nullptr, 1.5);
    c.fill(Path().rect(155, 22, 44, 24), Color::hex(0x7ED6E0));
    c.shape(Path().rect(170, 50, 12, 6), kInk, 1, nullptr, 1);
    c.shape(Path().roundRect(60, 34, 20, 16, 3), kInk.shade(0.3f), 1, nullptr, 1.2);
    c.shape(Path().roundRect(96, 40, 36, 10, 3), kCoral, 1, nullptr, 1.2);
    auto pm = toPixels(c);
    text(pm, 130, 88, "KASA", 20, 0xFF1F7A8C);
    return pm;
}

rt::PixelMap cashQueueMark() {  // 200 × 24: stripes on the floor where the queue stands
    Canvas c(200, 24);
    c.fill(Path().polygon({{10, 2}, {190, 2}, {198, 22}, {2, 22}}), kSun.withAlpha(0.85f));
    // Eight stripes, the last at x 172 to 184, so they stay inside the slanted yellow field.
    for (double x = 18; x < 190; x += 22)
        c.fill(Path().polygon({{x, 4}, {x + 10, 4}, {x + 12, 20}, {x + 1, 20}}), kInk.withAlpha(0.8f));
    return toPixels(c);
}

// A doorway with a round top standing on the floor line; `closed` false
// leaves the sill out (for the casing).
Path arch(double x, double y, double w, double h, bool closed = true) {
    // For the half circle at the top, 0.5523 of the radius is the usual distance of the control
    // points when a cubic curve stands in for a quarter circle. A doorway 118 wide has r 59 and k
    // about 32.6, and its sides are straight below y + 59. The height must be at least half the
    // width, or the sides would run the wrong way.
    const double r = w / 2, k = 0.5523 * r;
    Path p;
    // The outline starts at the lower left and ends at the lower right, so closing it adds exactly
    // the bottom line. Left open, a stroke draws the sides and the arch but nothing across the
    // floor.
    p.moveTo(x, y + h).lineTo(x, y + r);
    p.cubicTo(x, y + r - k, x + r - k, y, x + r, y).cubicTo(x + r + k, y, x + w, y + r - k, x + w, y + r);
    p.lineTo(x + w, y + h);
    if (closed) p.close();
    return p;
}

rt::PixelMap archway(const std::string& label, Color sign) {  // 170 × 250
    Canvas c(170, 250);
    floorShadow(c, 85, 246, 80, 4);
    c.shape(Path().roundRect(6, 30, 158, 218, 10), kWall.shade(-0.06f), 3, nullptr, 2);
    // The passage beyond: its far wall fades into shade, its floor comes
    // towards us; both stay inside the opening.
    const double x = 26, y = 62, w = 118, h = 186;
    // One mask serves twice: as the area of the far wall and as the limit that trims the floor
    // below.
    const paint::Mask opening = c.coverage(arch(x, y, w, h));
    c.fillGradient(opening, y, y + h, Color::hex(0x5E4D40), Color::hex(0x806A57));
    paint::Mask floor = c.coverage(Path().polygon({{x + 34, 168}, {x + w - 34, 168}, {x + w + 8, y + h}, {x - 8, y + h}}));
    // The floor's near edge is 8 wider than the opening on each side, x 18 to 152 against 26 to
    // 144. Without this cut it would spill over the wall beside the doorway.
    floor.intersect(opening);
    c.fillGradient(floor, 168, y + h, Color::hex(0x8A7460), Color::hex(0xC9A47B));
    // A dark strip from 166 to 169 covers the seam at 168, where wall and floor meet.
    c.fill(Path().rect(x, 166, w, 3), Color::hex(0x4A3C32, 0.5f));
    // The oak casing round the opening.
    const Path casing = arch(x - 1, y - 1, w + 2, h + 1, false);
    // Ten wide in the outline tone and then six in oak leaves a dark line of 2 on each side of the
    // wood.
    c.stroke(casing, 10, Canvas::outlineTone(kOak));
    c.stroke(casing, 6, kOak);
    c.stroke(arch(x - 2.5, y - 2.5, w + 5, h + 2.5, false), 1.2, kOak.shade(0.25f));
    c.shape(Path().roundRect(18, 4, 134, 30, 8), sign, 1, nullptr, 1.8);
    auto pm = toPixels(c);
    text(pm, 85, 19, label, 14, 0xFFFFFFFF);
    return pm;
}

rt::PixelMap plant() {  // 90 × 170
    Canvas c(90, 170);
    floorShadow(c, 45, 166, 30, 4);
    Seeded rnd("plant");
    for (int i = 0; i < 9; ++i) {
        // Nine leaves fan out around straight up (y grows downwards, hence the minus): i 4 is
        // vertical, and the outermost lean 1.28 radians to each side.
        double a = -kPi / 2 + (i - 4) * 0.32;
        double len = rnd.range(60, 95);
        // The sideways reach is cut to 0.6 to keep the plant slim. The vertical leaf with length
        // 80 ends at (45, 30).
        Vec tip{45 + std::cos(a) * len * 0.6, 110 + std::sin(a) * len};
        // Two curves form a leaf, out along one side and back along the other. Their control
        // points lie 24 apart in x, which gives the leaf its width.
        c.shape(Path().moveTo(45, 112).quadTo(45 + std::cos(a) * 30 - 12, 80, tip.x, tip.y).quadTo(45 + std::cos(a) * 30 + 12, 84, 45, 112),
                Color::hex(0x4FA35A).shade(float(i % 3) * 0.06f), 2, nullptr, 1.5);
    }
    // The pot follows the leaves because it has to cover their common root at y 112.
    c.shape(Path().polygon({{22, 110}, {68, 110}, {62, 166}, {28, 166}}), kCoral, 3);
    c.fill(Path().rect(22, 110, 46, 8), kCoral.shade(-0.15f));
    return toPixels(c);
}

rt::PixelMap storePoster() {  // 420 × 200
    Canvas c(420, 200);
    c.shape(Path().roundRect(4, 4, 412, 192, 14), kTeal, 4, nullptr, 2);
    c.fill(Path().ellipse(330, 100, 78, 78), kSun.withAlpha(0.9f));
    // The figure spans x 288 to 372 and so shares its middle, 330, with the sun disc behind it;
    // the lettering keeps to the left part.
    c.shape(Path().polygon({{300, 60}, {340, 50}, {372, 74}, {360, 90}, {350, 84}, {350, 150}, {310, 150}, {310, 84}, {300, 90}, {288, 74}}),
            kCoral, 2);
    auto pm = toPixels(c);
    text(pm, 150, 70, "YENİ SEZON", 34, 0xFFFFFFFF);
    text(pm, 150, 122, "Şimdi mağazada", 20, 0xFFFFC857, false);
    return pm;
}

rt::PixelMap entranceGate() {  // 200 × 260
    Canvas c(200, 260);
    floorShadow(c, 100, 254, 96, 5);
    c.shape(Path().rect(4, 20, 192, 236), kMetal, 2, nullptr, 2);
    // The glass is translucent but lies over the metal plate, so it takes its tone from the metal
    // and does not show what is behind the gate.
    c.fill(Path().rect(16, 34, 168, 222), kGlass.withAlpha(0.55f));
    c.stroke(Path().moveTo(100, 34).lineTo(100, 256), 3, kMetal.shade(-0.3f));
    c.fill(Path().polygon({{26, 50}, {60, 40}, {30, 200}, {22, 160}}), Color::hex(0xFFFFFF, 0.5f));
    c.shape(Path().roundRect(40, 2, 120, 26, 6), kTeal, 1, nullptr, 1.5);
    auto pm = toPixels(c);
    text(pm, 100, 15, "GİRİŞ", 14, 0xFFFFFFFF);
    return pm;
}

// Both states share the canvas and the pillar positions, so switching between the pictures changes
// only the light and nothing moves.
rt::PixelMap tagScanner(bool on) {  // 150 × 210: two anti-theft pillars
    Canvas c(150, 210);
    floorShadow(c, 75, 204, 72, 5);
    Color glow = on ? Color::hex(0xFF3B30) : kTeal.shade(0.2f);
    for (double x : {10.0, 112.0}) {
        // The halo is drawn before its pillar and shows only around it. With a half width of 34
        // about centres 24 and 126 it runs past the outer edges of the canvas and is cropped
        // there.
        if (on) c.fill(Path().ellipse(x + 14, 100, 34, 100), Color::hex(0xFF3B30, 0.22f));
        c.shape(Path().roundRect(x, 10, 28, 192, 12), kWhite.shade(-0.05f), 3);
        c.shape(Path().roundRect(x + 8, 24, 12, 150, 6), glow, 1, nullptr, 1.2);
        c.shape(Path().roundRect(x - 2, 196, 32, 10, 3), kInk.shade(0.3f), 1, nullptr, 1.2);
    }
    return toPixels(c);
}

// --- the cash point close up -------------------------------------------------------------------

rt::PixelMap cashBackWall() {  // 1110 × 520: the wall behind the cashier
    Canvas c(1110, 520);
    gradient(c, 0, 0, 1110, 520, kWall.shade(0.04f), kWall.shade(-0.06f));
    c.fill(Path().rect(0, 40, 1110, 70), kTeal);
    // Three shelf units start at x 140, 470 and 800, each 250 wide, so the last ends at 1050 and
    // stays within the wall.
    for (int i = 0; i < 3; ++i) {
        double x = 140 + i * 330;
        slab(c, x, 260, 250, 8, 12);
        slab(c, x, 380, 250, 8, 12);
        for (int k = 0; k < 5; ++k) {
            // The remainder keeps the first index within 1 to 13 and the second within 1 to 3,
            // while the unequal steps keep neighbours different: i 2 and k 4 give 22 % 13 + 1 = 10
            // and 2.
            Color col = garmentColor((i * 5 + k * 3) % 13 + 1, k % 3 + 1);
            // Each box is 32 high and starts at 228 or 348, so its bottom meets the board at 260
            // or 380. Moving a board means moving its row of boxes too.
            c.shape(Path().roundRect(x + 14 + k * 46, 228, 40, 32, 4), col, 2);
            c.shape(Path().roundRect(x + 14 + k * 46, 348, 40, 32, 4), garmentColor((k * 4 + i) % 13 + 1, 2), 2);
        }
    }
    auto pm = toPixels(c);
    text(pm, 555, 75, "KORVELO", 40, 0xFFFFFFFF);
    return pm;
}

rt::PixelMap cashInsideDesk() {  // 1110 × 480: the counter seen from the customer, its top 300 in sight
    Canvas c(1110, 480);
    // Everything below is measured from t, so counter and goods move together. The handle of the
    // bag needs the most room: its curve peaks at t - 53, or y 7, and half its stroke adds 2. The
    // desk body ends at t + 420, exactly the canvas height of 480.
    const double t = 60;  // room above the counter for what stands on it
    c.shape(Path().rect(20, t + 60, 1070, 360), kWhite, 4, nullptr, 3);
    c.fill(Path().rect(20, t + 200, 1070, 14), kTeal);
    c.shape(Path().polygon({{0, t + 20}, {1110, t + 20}, {1090, t + 70}, {20, t + 70}}), kOak.shade(0.12f), 2, nullptr, 2);
    // The front edge starts 10 above the lower end of the counter's top face and covers that
    // overlap, leaving no gap between the two.
    c.shape(Path().rect(0, t + 60, 1110, 16), kOakDark, 1, nullptr, 2);
    // Till screen, a shopping bag and the card terminal on the counter.
    c.shape(Path().roundRect(700, t - 36, 170, 60, 6), kInk.shade(0.2f), 2, nullptr, 2);
    c.fill(Path().rect(712, t - 28, 146, 40), Color::hex(0x7ED6E0));
    c.shape(Path().rect(770, t + 22, 30, 14), kInk.shade(0.1f), 1, nullptr, 1.5);
    c.shape(Path().roundRect(250, t - 40, 90, 80, 6), kCoral, 3, nullptr, 2);
    c.stroke(Path().moveTo(272, t - 40).quadTo(295, t - 66, 318, t - 40), 4, kCoral.shade(-0.3f));
    c.shape(Path().roundRect(520, t + 4, 60, 40, 6), kInk.shade(0.35f), 1, nullptr, 1.5);
    c.fill(Path().rect(528, t + 10, 44, 14), Color::hex(0x7ED6E0));
    auto pm = toPixels(c);
    text(pm, 555, t + 140, "KORVELO", 44, 0xFF1F7A8C);
    return pm;
}

// --- floors, walls and backdrops -------------------------------------------------------------

rt::PixelMap planks(int w, int h, Color wood, int plankW) {
    // Lines close in on the middle towards the top, where distances from it are 0.86 of those at
    // the bottom. With w 1640 the joint at x 0 meets the upper edge at about 114.8. The loops run
    // from -w to 2w because joints that leave the picture at the bottom can still enter it at the
    // top.
    Canvas c(w, h);
    gradient(c, 0, 0, w, h, wood.shade(0.1f).mix(kWall, 0.15f), wood.shade(-0.04f));
    double cx = w / 2.0;
    for (int x = -w; x < 2 * w; x += plankW) {
        double xb = x, xt = cx + (x - cx) * 0.86;
        c.stroke(Path().moveTo(xt, 0).lineTo(xb, h), 1.4, wood.shade(-0.2f).withAlpha(0.7f));
    }
    Seeded rnd("planks");
    for (int x = -w; x < 2 * w; x += plankW) {
        // One draw per plank sets the depth of its cross joint, also for planks outside the
        // picture. A different width or plank size changes the number of draws and so rearranges
        // the joints.
        double t = rnd.range(0.2, 0.8);
        // The spread at depth t is interpolated between 0.86 at the back and 1 at the front, so
        // the ends of a cross joint meet the slanted lines on both sides. At t 0.5 the factor is
        // 0.93.
        double x0 = cx + (x - cx) * (0.86 + 0.14 * t), x1 = cx + (x + plankW - cx) * (0.86 + 0.14 * t);
        c.stroke(Path().moveTo(x0, t * h).lineTo(x1, t * h), 1.2, wood.shade(-0.18f).withAlpha(0.6f));
    }
    c.fill(Path().rect(0, 0, w, 2), wood.shade(-0.25f).withAlpha(0.4f));
    return toPixels(c);
}

// Day and night share the geometry and differ in stone colour and in the pools of lamplight. For a
// width of 1400 the frame begins at 220, which places the pools at about x 335 and 1065.
rt::PixelMap pavement(int w, int h, bool night) {
    Color stone = night ? Color::hex(0x3B4458) : Color::hex(0xC9C4BC);
    Canvas c(w, h);
    gradient(c, 0, 0, w, h, stone.shade(0.06f), stone.shade(-0.06f));
    double cx = w / 2.0;
    // Uses the same 0.86 narrowing as the planks, so both kinds of floor suggest the same depth.
    for (int x = -w; x < 2 * w; x += 60)
        c.stroke(Path().moveTo(cx + (x - cx) * 0.86, 0).lineTo(x, h), 1.5, stone.shade(-0.22f));
    for (double y : {h * 0.4, h * 0.75}) c.stroke(Path().moveTo(0, y).lineTo(w, y), 1.5, stone.shade(-0.2f));
    c.fill(Path().rect(0, 0, w, 4), stone.shade(-0.3f));
    // The lamps' light, under the lamps that stand at 0.12 and 0.88 of the
    // frame's width on the front plane (the pavement is centred on it).
    if (night)
        for (double x : {0.12, 0.88})
            c.fill(Path().ellipse((w - 960) / 2.0 + 960 * x, h * 0.5, 80, 14), Color::hex(0xFFD27A, 0.25f));
    return toPixels(c);
}

rt::PixelMap storeWall(int w, int h, bool cabin) {
    Canvas c(w, h);
    Color wall = cabin ? Color::hex(0xF6E9E2) : kWall;
    gradient(c, 0, 0, w, h, wall.shade(0.03f), wall.shade(-0.05f));
    // Ceiling trim with spotlights, a brand band, and the skirting board.
    c.fill(Path().rect(0, 0, w, 26), wall.shade(-0.12f));
    const Color light = Color::hex(0xFFF0C0);
    // Lamps stand 140 apart, twelve of them on a wall 1640 wide. Right under a lamp the three
    // cones overlap, and their alphas of 0.24 add up to about 0.56 (1 - 0.76³); further out fewer
    // cones overlap and the light thins.
    for (double x = 60; x < w; x += 140) {
        // Each cone fades out down the wall; three widths soften its sides.
        for (double k : {1.0, 0.78, 0.56})
            c.fillGradient(Path().polygon({{x - 8 * k, 26}, {x + 8 * k, 26}, {x + 66 * k, 250}, {x - 66 * k, 250}}), 26,
                           250 - 60 * (1 - k), light.withAlpha(0.24f), light.withAlpha(0));
        // The lamp housing follows its cones and covers their start at y 26.
        c.shape(Path().roundRect(x - 10, 14, 20, 14, 4), kInk.shade(0.3f), 1, nullptr, 1);
    }
    // The cones reach down to 250, so the band has to come after them to keep an even colour.
    c.fill(Path().rect(0, 150, w, 8), cabin ? kCoral.shade(0.2f) : kTeal);
    if (!cabin) {
        // Display frames, each with a t-shirt of the stock on its hanger.
        for (double x = 180; x + 160 < w; x += 370) {
            c.shape(Path().roundRect(x, 200, 160, 110, 8), kWhite, 2, nullptr, 2);
            c.fillGradient(Path().rect(x + 10, 210, 140, 90), 210, 300, kTeal.shade(0.52f), kTeal.shade(0.38f));
            c.shape(Path().ellipse(x + 80, 220, 3, 3), kChrome, 1, nullptr, 1);
            // The number grows by one per frame. On a wall 1640 wide the frames stand at x 180,
            // 550, 920 and 1290 and get numbers 2 to 5. The loop bound admits only frames that fit
            // whole.
            garmentOnHanger({"tshirt", int(x / 370) % 13 + 2, 2}).drawOnto(c, int(x) + 45, 218);
        }
    } else {
        for (double x = 120; x < w; x += 260) c.fill(Path().roundRect(x, 220, 90, 140, 45), kGlass.withAlpha(0.6f));
    }
    c.fill(Path().rect(0, h - 24, w, 24), kOakDark);
    c.fill(Path().rect(0, h - 24, w, 3), kOakDark.shade(-0.2f));
    return toPixels(c);
}

// Painted at half size, so lengths here count double on screen. Kinds 0 to 2 are day, store and
// cabin, and any other value paints the night sky; the road is added for 0 and 3 alone.
rt::PixelMap backdrop(int kind) {  // 555 × 325, shown at 1110 × 650
    Canvas c(555, 325);
    switch (kind) {
        case 0: {  // day sky over the street
            gradient(c, 0, 0, 555, 325, Color::hex(0x7CC6E8), Color::hex(0xE4F4FA));
            Seeded rnd("clouds");
            for (int i = 0; i < 7; ++i) {
                // The three draws happen in the order written, x, y and then the size. Reordering
                // them would give other clouds from the same seed.
                double x = rnd.range(20, 530), y = rnd.range(40, 200), s = rnd.range(0.6, 1.2);
                // Four overlapping puffs form one cloud, at -24, -8, 8 and 24 times s from its
                // middle, with every second one raised.
                for (int k = 0; k < 4; ++k)
                    c.fill(Path().ellipse(x + (k - 1.5) * 16 * s, y - (k % 2) * 8 * s, 18 * s, 12 * s),
                           Color::hex(0xFFFFFF, 0.85f));
            }
            break;
        }
        case 1:  // the store's ceiling with rows of lights
        case 2: {  // the cabin area's softer ceiling
            Color top = kind == 1 ? Color::hex(0xE9E4DA) : Color::hex(0xF2E2DA);
            gradient(c, 0, 0, 555, 325, top.shade(-0.08f), top.shade(0.04f));
            // Seven rows of eight lights. Kinds 1 and 2 share the grid and differ only in colour
            // and in the shape of the lamp.
            for (double y = 20; y < 300; y += 46)
                for (double x = 30; x < 555; x += 70) {
                    if (kind == 1)
                        c.fill(Path().roundRect(x, y, 40, 10, 4), Color::hex(0xFFFBEA));
                    else
                        c.fill(Path().ellipse(x + 20, y + 5, 10, 6), Color::hex(0xFFE9B8));
                }
            break;
        }
        default: {  // night sky
            gradient(c, 0, 0, 555, 325, Color::hex(0x0E1430), Color::hex(0x2B3A6B));
            Seeded rnd("stars");
            for (int i = 0; i < 90; ++i) {
                // The stars' centres stay above y 260, which keeps them clear of the road painted
                // from 300 on.
                double r = rnd.range(0.4, 1.4);
                c.fill(Path().ellipse(rnd.range(0, 555), rnd.range(0, 260), r, r), Color::hex(0xFFFFFF, 0.8f));
            }
        }
    }
    // The street's road under the pavement: it shows below the front plane
    // when the camera stands back (zoom -1, the plane scaled 0.87).
    if (kind == 0 || kind == 3) {
        const Color road = kind == 0 ? Color::hex(0x6E7480) : Color::hex(0x262C3C);
        c.fill(Path().rect(0, 300, 555, 25), road);
        c.fill(Path().rect(0, 300, 555, 2), road.shade(-0.25f));
        // Lane marks 22 long repeat every 48, halfway down the road strip.
        for (double x = 12; x < 555; x += 48) c.fill(Path().rect(x, 312, 22, 2), road.shade(0.35f));
    }
    return toPixels(c);
}

rt::PixelMap facade(bool night) {  // 900 × 420, the store front on the menu's second plane
    Canvas c(900, 420);
    Color wall = night ? Color::hex(0x59607A) : Color::hex(0xF3ECE1);
    c.shape(Path().rect(10, 40, 880, 380), wall, 4, nullptr, 2);
    // The sign band ends at 136, where the awning hangs on and drops to 170. Its stripes stop with
    // i 20, because the next would end at 900 and pass the limit of 890.
    c.fill(Path().rect(10, 40, 880, 96), night ? kTeal.shade(-0.45f) : kTeal);
    // Awning stripes.
    for (int i = 0; i < 22 && 60.0 + i * 40 <= 890; ++i)
        c.fill(Path().polygon({{20.0 + i * 40, 136}, {60.0 + i * 40, 136}, {64.0 + i * 40, 170}, {16.0 + i * 40, 170}}),
               (i % 2 ? kWhite : kCoral).shade(night ? -0.4f : 0.f));
    // Windows (glass lets the inside show) and the door.
    Color glass = night ? Color::hex(0xFFD27A, 0.55f) : kGlass.withAlpha(0.35f);
    // The wall behind the glass is opaque, so this translucent fill alone cannot show the shop.
    // That is done in the pixel map further down, inside the frames stroked here.
    for (double x : {40.0, 560.0}) {
        c.fill(Path().rect(x, 190, 300, 200), glass);
        c.stroke(Path().rect(x, 190, 300, 200), 6, night ? kInk : kOakDark);
    }
    c.fill(Path().rect(380, 190, 140, 226), glass);
    c.stroke(Path().rect(380, 190, 140, 226), 6, night ? kInk : kOakDark);
    c.stroke(Path().moveTo(450, 190).lineTo(450, 416), 4, night ? kInk : kOakDark);
    if (night) {
        // The shutter is half down for the night.
        c.shape(Path().rect(380, 190, 140, 120), Color::hex(0x7D8597), 2, nullptr, 2);
        // Slat lines stop before 310, the lower edge of the shutter, and keep 2 away from its
        // sides.
        for (double y = 200; y < 310; y += 10) c.stroke(Path().moveTo(382, y).lineTo(518, y), 1.2, Color::hex(0x5B6273));
    }
    c.fill(Path().rect(0, 404, 900, 16), night ? kInk : kOakDark);
    auto pm = toPixels(c);
    // Cut the glass so that the shop inside shows through it.
    std::uint32_t tint = night ? 0x8CFFD27Au : 0x40BFE3EAu;
    // The cut begins 4 inside each window. The frame stroke is 6 wide and centred on the edge, so
    // it takes up 3 and survives whole.
    for (double x : {40.0, 560.0}) pm.fillRect(int(x) + 4, 194, 292, 192, tint);
    // The door is cut as two panes, x 384 to 447 and 454 to 517, which spares the bar at 450. At
    // night they start at 314, just below the shutter; both versions end at 413, so a change of
    // start needs a matching height.
    pm.fillRect(384, night ? 314 : 194, 63, night ? 99 : 219, tint);
    pm.fillRect(454, night ? 314 : 194, 63, night ? 99 : 219, tint);
    if (night) {
        // Closed for the night: the windows glow over a dim shop inside.
        for (double x : {40.0, 560.0}) {
            // Fills the cut one row at a time, a little brighter towards the bottom: red climbs
            // from 122 to 153 and green from 98 to 121. Both stay below 256, so no channel runs
            // into the next.
            for (int y = 194; y < 386; ++y)
                pm.fillRect(int(x) + 4, y, 292, 1, 0xFF000000u | (std::uint32_t(0x7A + (y - 194) / 6) << 16) |
                                                     (std::uint32_t(0x62 + (y - 194) / 8) << 8) | 0x48u);
            // Three silhouettes of a rail, its clothes and a shelf stand 92 apart. The last shelf
            // ends at x + 282, inside the pane that ends at x + 296.
            for (int k = 0; k < 3; ++k) {
                pm.fillRect(int(x) + 24 + k * 92, 250, 70, 3, 0xFF4A3B2Eu);
                for (int g = 0; g < 6; ++g) pm.fillRect(int(x) + 26 + k * 92 + g * 11, 254, 9, 40, 0xFF5C4A3Au);
                pm.fillRect(int(x) + 20 + k * 92, 340, 78, 6, 0xFF4A3B2Eu);
            }
        }
    }
    // Reflections on the glass.
    for (double x : {40.0, 560.0})
        for (int k = 0; k < 40; ++k) pm.fillRect(int(x) + 30 + k / 2, 200 + k * 4, 26, 4, night ? 0x18FFFFFFu : 0x40FFFFFFu);
    return pm;
}

rt::PixelMap storeInside() {  // 900 × 400, seen through the windows
    Canvas c(900, 400);
    gradient(c, 0, 0, 900, 400, Color::hex(0xFFF4E0), Color::hex(0xE8D3B8));
    // Three racks, 290 apart. Nine garments at steps of 23 end at x0 + 210, just short of the
    // rail's end at x0 + 220, and the folded stacks end at y 300, where the board begins.
    for (int r = 0; r < 3; ++r) {
        double x0 = 60 + r * 290;
        tube(c, x0, 170, x0 + 220, 170, 4);
        for (int k = 0; k < 9; ++k) {
            Color col = garmentColor((r * 4 + k * 5) % 13 + 1, k % 3 + 1);
            c.shape(Path().roundRect(x0 + 6 + k * 23, 176, 20, 70, 4), col, 2, nullptr, 1.4);
        }
        slab(c, x0, 300, 220, 8, 10);
        for (int k = 0; k < 5; ++k)
            c.shape(Path().roundRect(x0 + 10 + k * 42, 280, 36, 20, 3), garmentColor((r + k * 3) % 13 + 1, 2), 1.5, nullptr, 1.2);
    }
    for (double x = 80; x < 900; x += 160) c.fill(Path().ellipse(x, 30, 40, 10), Color::hex(0xFFFBEA));
    return toPixels(c);
}

// Wide enough to reach past the frame on their planes behind the store
// front under a full pan, at every zoom of the night street.
rt::PixelMap buildings(bool far) {  // 1300 × 360 (near) or 1400 × 420 (far)
    const int h = far ? 420 : 360, span = far ? 1400 : 1300;
    Canvas c(span, h);
    // Each row has its own seed word, so the far skyline does not repeat the outline of the near
    // one.
    Seeded rnd(far ? "skyline" : "buildings");
    Color body = far ? Color::hex(0x27335C) : Color::hex(0x343F66);
    // The step sits at the end of the body because it depends on the width drawn there. A turn
    // advances by at least 64 (70 - 6), so the loop ends; the last building may run past the
    // canvas and is cropped.
    for (double x = 0; x < span;) {
        double w = rnd.range(70, 150), top = rnd.range(far ? 60 : 40, far ? 260 : 200);
        c.shape(Path().rect(x, top, w, h - top), body.shade(float(rnd.range(-0.06, 0.06))), 2, nullptr, 1.5);
        // Only the near row has windows. Their columns start 12 in and must leave room at the
        // right wall, so a building 100 wide gets three. Each place draws once and is lit below
        // 0.45, which means a change to the window grid also alters the buildings that follow.
        if (!far)
            for (double wy = top + 20; wy < h - 30; wy += 34)
                for (double wx = x + 12; wx + 16 < x + w - 6; wx += 28)
                    if (rnd.next() < 0.45) c.fill(Path().rect(wx, wy, 14, 18), Color::hex(0xFFD27A, 0.9f));
        // A negative draw makes neighbours overlap by up to 6, a positive one leaves a gap of up
        // to 10 through which the planes behind can show.
        x += w + rnd.range(-6, 10);
    }
    return toPixels(c);
}

// Day and night lamps have the same size and outline, so one can replace the other in place. The
// night halo comes first and lies behind the lantern; its radius of 44 about y 44 just touches the
// top of the canvas.
rt::PixelMap streetLamp(bool night) {  // 140 × 330
    Canvas c(140, 330);
    if (night) {
        c.fill(Path().ellipse(70, 44, 64, 44), Color::hex(0xFFD27A, 0.22f));
        c.fill(Path().ellipse(70, 44, 36, 26), Color::hex(0xFFD27A, 0.3f));
    }
    c.shape(Path().rect(64, 40, 12, 280), night ? Color::hex(0x2B3145) : kInk.shade(0.35f), 1.5);
    // The foot covers the lower end of the post, which stops at 320.
    c.shape(Path().roundRect(54, 312, 32, 14, 4), kInk.shade(0.2f), 1, nullptr, 1.5);
    c.shape(Path().polygon({{50, 26}, {90, 26}, {82, 58}, {58, 58}}), night ? Color::hex(0xFFE3A0) : Color::hex(0xF5F1E6),
            2);
    c.shape(Path().roundRect(46, 16, 48, 12, 4), kInk.shade(0.3f), 1, nullptr, 1.5);
    return toPixels(c);
}

rt::PixelMap moon() {  // 110 × 110
    Canvas c(110, 110);
    // A faint disc of radius 54 nearly fills the canvas and leaves a soft ring around the moon's
    // own radius of 38.
    c.fill(Path().ellipse(55, 55, 54, 54), Color::hex(0xFFF3C4, 0.18f));
    c.shape(Path().ellipse(55, 55, 38, 38), Color::hex(0xFFF0C2), 4);
    for (Vec v : {Vec{44, 44}, Vec{66, 62}, Vec{50, 72}})
        c.fill(Path().ellipse(v.x, v.y, 6, 5), Color::hex(0xE8D9A6));
    return toPixels(c);
}

// Built on the first call and shared afterwards. Building it paints nothing, as it holds only
// functions; those that need arguments are wrapped so that every entry can be called without any.
const std::map<std::string, Painting>& table() {
    // Keys must be unique: when a name is listed twice, the map keeps the first entry and drops
    // the second without a message.
    static const std::map<std::string, Painting> t = {
        {"centerRack", centerRack},
        {"octopusRack", octopusRack},
        {"returnRack", returnRack},
        {"wallRack", wallRack},
        {"wallShelf", wallShelf},
        {"wallRackBack", wallRackBack},
        {"displayTable", displayTable},
        {"wallHanger", wallHanger},
        {"mannequinStand", mannequinStand},
        {"shelfTower", shelfTower},
        {"windowDisplay", windowDisplay},
        {"cabinInside", cabinInside},
        {"cabinChair", cabinChair},
        {"cabinBench", cabinBench},
        {"cabinDoor-open", [] { return cabinDoor(true); }},
        {"cabinDoor-closed", [] { return cabinDoor(false); }},
        {"cabinMirror", cabinMirror},
        {"cashDesk", cashDesk},
        {"cashQueueMark", cashQueueMark},
        {"cabinCorridor", [] { return archway("KABİNLER", kCoral); }},
        {"storeCorridor", [] { return archway("MAĞAZA", kTeal); }},
        {"plant", plant},
        {"storePoster", storePoster},
        {"entranceGate", entranceGate},
        {"tagscanner-off", [] { return tagScanner(false); }},
        {"tagscanner-on", [] { return tagScanner(true); }},
        {"background-cashpoint", cashBackWall},
        {"cashpoint_insideDesk", cashInsideDesk},
        // The store's floors and back wall, drawn for the front plane, still
        // reach from column to column (1110 units apart) on its deepest
        // plane (scaled 0.68) and past the frame's edges under a full pan.
        {"floorStore", [] { return planks(kStoreSpan, 44, kOak, 90); }},
        {"floorCabin", [] { return planks(2220, 44, Color::hex(0xE2C29E), 110); }},
        // Pavements reach past the frame on the plane behind the front one
        // under a full pan.
        {"floorMenu", [] { return pavement(1400, 44, false); }},
        {"floorNight", [] { return pavement(1400, 44, true); }},
        {"wallStore", [] { return storeWall(kStoreSpan, 560, false); }},
        {"wallCabin", [] { return storeWall(2220, 560, true); }},
        {"background0", [] { return backdrop(0); }},
        {"background1", [] { return backdrop(1); }},
        {"background2", [] { return backdrop(2); }},
        {"background3", [] { return backdrop(3); }},
        {"storeFront", [] { return facade(false); }},
        {"storeFrontNight", [] { return facade(true); }},
        {"menuStoreInside", storeInside},
        {"nightBuildings", [] { return buildings(false); }},
        {"nightSkyline", [] { return buildings(true); }},
        {"streetLamp", [] { return streetLamp(false); }},
        {"streetLampNight", [] { return streetLamp(true); }},
        {"moon", moon},
    };
    return t;
}

}  // namespace

// Names must match exactly, including endings such as "-open" or "-off"; an unknown name gives an
// empty result and paints nothing. Each call paints anew, so a caller that needs a picture
// repeatedly should keep it.
std::optional<rt::PixelMap> paintStore(const std::string& name) {
    auto it = table().find(name);
    if (it == table().end()) return std::nullopt;
    return it->second();
}

}  // namespace atlas
