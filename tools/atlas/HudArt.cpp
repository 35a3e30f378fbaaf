// Pictures of the in-level HUD: the six smile faces, the four snacks, the
// clock's dial, the star, the gauges' icons and the marks of the garment
// cards. Painted at twice the size the HUD shows them, so they stay crisp on
// a screen twice the design width.

#include <cmath>
#include <functional>
#include <map>

#include "Art.hpp"

namespace atlas {

namespace {

constexpr double kPi = 3.14159265358979323846;
using Painting = std::function<rt::PixelMap()>;

const Color kGreen = Color::hex(0x3C9A4E);
// Half transparent, so the cheeks blend with the disc beneath them.
const Color kBlush = Color::hex(0xF08A7E, 0.5f);

// A point on a circle; 0 degrees is straight up, positive turns clockwise.
Vec polar(double cx, double cy, double r, double degrees) {
    // The canvas's y grows downwards, so the cosine is subtracted to put 0 degrees at the top.
    // From (120, 118) with radius 80, 0 degrees gives (120, 38) and 90 degrees gives (200, 118).
    double a = degrees * kPi / 180;
    return {cx + r * std::sin(a), cy - r * std::cos(a)};
}

// Samples 25 points along the outer arc and 25 along the inner one, and joins them into a closed
// ring sector. With r0 = 0 the inner points all fall on the centre and the result is a pie slice,
// which dial() uses for its plate.
Path band(double cx, double cy, double r0, double r1, double a0, double a1) {
    std::vector<Vec> pts;
    const int n = 24;
    for (int i = 0; i <= n; ++i) pts.push_back(polar(cx, cy, r1, a0 + (a1 - a0) * i / n));
    // The inner arc runs backwards, from a1 to a0; in the same direction as the outer arc the
    // outline would cross itself.
    for (int i = n; i >= 0; --i) pts.push_back(polar(cx, cy, r0, a0 + (a1 - a0) * i / n));
    return Path().polygon(pts);
}

// Ten corners 36 degrees apart, even ones on the outer radius and odd ones on the inner, so the
// first tip points straight up.
Path starPath(double cx, double cy, double outer, double inner) {
    std::vector<Vec> pts;
    for (int i = 0; i < 10; ++i) pts.push_back(polar(cx, cy, i % 2 ? inner : outer, i * 36.0));
    return Path().polygon(pts);
}

// Paints a faint copy of the path moved down by dy. Call it before painting the shape itself,
// which then covers all but the lower rim of the shadow.
void softShadow(Canvas& c, const Path& p, double dy = 4) { c.fill(p.translated(0, dy), Color::hex(0x2B2D42, 0.2f)); }

// --- smile faces (160 × 160): 1 frowns, 6 laughs -------------------------------------------

rt::PixelMap face(int step) {
    Canvas c(160, 160);
    // The disc ends at y 146 and its shadow at y 151, which leaves room for both inside the 160
    // pixels.
    Path disc = Path().ellipse(80, 78, 68, 68);
    softShadow(c, disc, 5);
    c.shape(disc, kSun, 6, nullptr, 3);
    c.fill(Path().ellipse(62, 44, 26, 14), Color::hex(0xFFFFFF, 0.28f));
    const Color ink = kInk;
    const Color mouth = Color::hex(0x8E3A34);
    if (step >= 4) {
        c.fill(Path().ellipse(40, 96, 12, 8), kBlush);
        c.fill(Path().ellipse(120, 96, 12, 8), kBlush);
    }
    // Eyes: happy arcs at the top two steps, round dots below, worried with brows at the bottom.
    for (double s : {-1.0, 1.0}) {
        // s mirrors the face about x 80: the left eye sits at x 56 and the right one at x 104.
        double ex = 80 + s * 24;
        if (step >= 5) {
            c.stroke(Path().moveTo(ex - 11, 68).quadTo(ex, 54, ex + 11, 68), 5, ink);
        } else {
            c.fill(Path().ellipse(ex, 64, 7, 10), ink);
            c.fill(Path().ellipse(ex - 2, 60, 2.4, 3), Color::hex(0xFFFFFF, 0.9f));
        }
        // The sign of s tilts the brows opposite ways, with their inner ends raised: the left runs
        // from (44, 48) to (68, 40), the right from (92, 40) to (116, 48).
        if (step == 1) c.stroke(Path().moveTo(ex - 12, 44 - s * 4).lineTo(ex + 12, 44 + s * 4), 4.5, ink);
    }
    // The curve's control point sets the mood: below the ends it smiles, above them it frowns.
    // Step 4 dips from y 98 to 113 in the middle, step 3 only from 104 to 111. Step 1 takes the
    // default branch, as would any number outside 2 to 6.
    switch (step) {
        case 6: {
            Path m = Path().moveTo(44, 92).quadTo(80, 96, 116, 92).quadTo(112, 134, 80, 136).quadTo(48, 134, 44, 92);
            c.shape(m, mouth, 1, nullptr, 2.5);
            // Teeth and tongue are painted over the finished mouth, so they have to stay within
            // its outline: the teeth start 6 pixels in from each corner, and the tongue ends at y
            // 132, above the lip at y 136.
            c.fill(Path().moveTo(50, 94).quadTo(80, 98, 110, 94).lineTo(108, 104).quadTo(80, 108, 52, 104).close(),
                   Color::hex(0xFFFFFF));
            c.fill(Path().ellipse(80, 124, 16, 8), Color::hex(0xE8736A));
            break;
        }
        case 5: {
            Path m = Path().moveTo(50, 96).quadTo(80, 100, 110, 96).quadTo(104, 126, 80, 127).quadTo(56, 126, 50, 96);
            c.shape(m, mouth, 1, nullptr, 2.5);
            c.fill(Path().moveTo(56, 98).quadTo(80, 101, 104, 98).lineTo(102, 105).quadTo(80, 108, 58, 105).close(),
                   Color::hex(0xFFFFFF));
            break;
        }
        case 4: c.stroke(Path().moveTo(48, 98).quadTo(80, 128, 112, 98), 6, mouth); break;
        case 3: c.stroke(Path().moveTo(56, 104).quadTo(80, 118, 104, 104), 5.5, mouth); break;
        case 2: c.stroke(Path().moveTo(58, 110).lineTo(102, 110), 5.5, mouth); break;
        default: c.stroke(Path().moveTo(54, 118).quadTo(80, 98, 106, 118), 5.5, mouth); break;
    }
    return toPixels(c);
}

// --- snacks (112 × 112) ---------------------------------------------------------------------

rt::PixelMap tea() {
    Canvas c(112, 112);
    // Saucer, the tulip glass of tea, and steam above it.
    c.shape(Path().ellipse(56, 94, 40, 10), Color::hex(0xD8363C), 2, nullptr, 2);
    c.fill(Path().ellipse(56, 92, 28, 6), Color::hex(0xF4F1EA));
    Path glass = Path().moveTo(36, 34).quadTo(34, 52, 44, 62).quadTo(36, 76, 40, 92).lineTo(72, 92)
                     .quadTo(76, 76, 68, 62).quadTo(78, 52, 76, 34).close();
    c.fill(glass, Color::hex(0xE9F3F6, 0.85f));
    // The tea follows the glass a few pixels inside it and starts at y 44, ten below the rim, so
    // the top of the glass looks empty.
    Path tea = Path().moveTo(38, 44).quadTo(38, 56, 46, 63).quadTo(39, 76, 42, 90).lineTo(70, 90)
                   .quadTo(73, 76, 66, 63).quadTo(74, 56, 74, 44).close();
    c.shape(tea, Color::hex(0xB5471B), 2, nullptr, 1.2);
    // The glass is outlined only after the tea is painted, so that its edge stays on top.
    c.stroke(glass, 2.2, Color::hex(0x8FA3AD));
    c.fill(Path().roundRect(42, 46, 5, 14, 2.5), Color::hex(0xFFFFFF, 0.5f));
    for (double x : {48.0, 62.0})
        c.stroke(Path().moveTo(x, 28).quadTo(x - 6, 20, x, 14).quadTo(x + 6, 8, x, 2), 3, Color::hex(0xB8BEC6, 0.8f));
    return toPixels(c);
}

rt::PixelMap apple() {
    Canvas c(112, 112);
    Color red = Color::hex(0xD8363C);
    // The two halves mirror each other about x 56: matching control points add up to 112, such as
    // 76 and 36 or 100 and 12. Change them in pairs to keep the apple even.
    Path body = Path().moveTo(56, 34).cubicTo(76, 20, 100, 34, 96, 62).cubicTo(93, 88, 74, 102, 56, 94)
                    .cubicTo(38, 102, 19, 88, 16, 62).cubicTo(12, 34, 36, 20, 56, 34).close();
    softShadow(c, body);
    c.shape(body, red, 5, nullptr, 2.5);
    c.fill(Path().ellipse(36, 52, 7, 12), Color::hex(0xFFFFFF, 0.35f));
    c.stroke(Path().moveTo(56, 36).quadTo(54, 22, 60, 12), 4, Color::hex(0x6B4A2B));
    c.shape(Path().moveTo(60, 22).quadTo(74, 6, 90, 14).quadTo(78, 30, 60, 22), kGreen, 2, nullptr, 1.8);
    return toPixels(c);
}

rt::PixelMap simit() {
    Canvas c(112, 112);
    Color crust = Color::hex(0xB86B2E);
    Path outer = Path().ellipse(56, 58, 46, 40), inner = Path().ellipse(56, 58, 18, 14);
    // The ring is built from coverage masks, because the hole has to be cut out of the outer
    // ellipse before anything is filled.
    paint::Mask ring = c.coverage(outer);
    ring.subtract(c.coverage(inner));
    paint::Mask shade = c.coverage(outer.translated(0, 5));
    shade.intersect(ring);
    c.fill(c.coverage(outer.translated(0, 4)), Color::hex(0x2B2D42, 0.18f));
    c.fill(ring, Canvas::darkTone(crust));
    // Moving both ellipses up and left and keeping only what lies on the ring leaves the dark tone
    // showing at the outer lower right and at the hole's upper left, as on a round roll lit from
    // the upper left.
    paint::Mask light = c.coverage(outer.translated(-3, -3));
    paint::Mask hole = c.coverage(inner.translated(-3, -3));
    light.subtract(hole);
    light.intersect(ring);
    c.fill(light, Canvas::lightTone(crust));
    c.stroke(outer, 2.5, Canvas::outlineTone(crust));
    c.stroke(inner, 2.5, Canvas::outlineTone(crust));
    // The atlas check compares pixels byte for byte, so the seeds must fall in the same places on
    // each run. Another seed text, or another order of the draws below, changes the picture.
    Seeded rnd("simit");
    for (int i = 0; i < 46; ++i) {
        double a = rnd.range(0, 2 * kPi), r = rnd.range(0.5, 0.92);
        // r keeps the seeds off both edges: sideways they lie 32 to 43.8 pixels from the centre,
        // between the hole at 18 and the rim at 46.
        double x = 56 + std::cos(a) * (18 + r * 28) * 1.0, y = 58 + std::sin(a) * (14 + r * 26);
        c.fill(Path().ellipse(x, y, 2.2, 1.3), Color::hex(0xF6E7C1));
    }
    return toPixels(c);
}

rt::PixelMap toast() {
    Canvas c(112, 112);
    Color bread = Color::hex(0xE0A55B);
    Path back = Path().roundRect(18, 30, 76, 64, 14);
    softShadow(c, back);
    c.shape(back, bread.shade(-0.08f), 3, nullptr, 2.5);
    c.fill(Path().roundRect(14, 56, 84, 12, 5), Color::hex(0xF4D63A));
    c.fill(Path().polygon({{24, 66}, {34, 76}, {44, 66}}), Color::hex(0xF4D63A));
    c.fill(Path().polygon({{66, 66}, {78, 78}, {88, 66}}), Color::hex(0xF4D63A));
    // The upper slice goes on last and ends at y 62, so it hides the top of the cheese and leaves
    // the strip from y 62 to 68 and the two drips in view.
    Path top = Path().roundRect(16, 22, 80, 40, 14);
    c.shape(top, bread, 3, nullptr, 2.5);
    for (int k = 0; k < 3; ++k)
        c.stroke(Path().moveTo(30 + k * 20, 30).lineTo(42 + k * 20, 54), 4, Color::hex(0x9C5B22, 0.55f));
    return toPixels(c);
}

// --- marks and icons ------------------------------------------------------------------------

rt::PixelMap star() {
    Canvas c(96, 96);
    // The centre sits 2 pixels below the middle because the star reaches 44 up but only about 36
    // down, to its lower tips.
    Path s = starPath(48, 50, 44, 20);
    softShadow(c, s, 3);
    c.shape(s, kSun, 4, nullptr, 2.5);
    return toPixels(c);
}

// The clock's face: an arc from -40 to +40 degrees around (120, 118), green
// early, yellow later and coral at the end of the shift, with ticks.
rt::PixelMap dial() {
    Canvas c(240, 128);
    const double cx = 120, cy = 118;
    c.fill(band(cx, cy, 0, 112, -52, 52), Color::hex(0xF4F6F9));
    // The three zones share their borders at 0 and 24 degrees; move both neighbours together or a
    // gap or overlap appears. The outline is stroked once around the whole arc, so no line
    // separates the colours.
    c.fill(band(cx, cy, 84, 104, -40, 0), kGreen.shade(0.15f));
    c.fill(band(cx, cy, 84, 104, 0, 24), kSun);
    c.fill(band(cx, cy, 84, 104, 24, 40), kCoral);
    c.stroke(band(cx, cy, 84, 104, -40, 40), 2, Color::hex(0x2B2D42, 0.25f));
    for (int a = -40; a <= 40; a += 10) {
        // Multiples of 20 get long, thick ticks from radius 62, the others short ones from 70. The
        // remainder of -40 or -20 by 20 is also 0, so both sides match.
        Vec p0 = polar(cx, cy, a % 20 == 0 ? 62 : 70, a), p1 = polar(cx, cy, 80, a);
        c.stroke(Path().moveTo(p0.x, p0.y).lineTo(p1.x, p1.y), a % 20 == 0 ? 4 : 2.5, kInk.withAlpha(0.7f));
    }
    return toPixels(c);
}

rt::PixelMap bolt(Color col) {
    Canvas c(56, 88);
    Path b = Path().polygon({{34, 2}, {6, 50}, {26, 50}, {18, 86}, {50, 32}, {30, 32}, {40, 2}});
    c.shape(b, col, 2, nullptr, 2.5);
    return toPixels(c);
}

// A shopping bag with a heart: the service level.
rt::PixelMap service() {
    Canvas c(88, 88);
    // The handle comes first, so that the bag, whose top is at y 28, covers its ends at y 32.
    c.stroke(Path().moveTo(30, 32).quadTo(30, 12, 44, 12).quadTo(58, 12, 58, 32), 5, kTeal.shade(-0.3f));
    Path bag = Path().roundRect(14, 28, 60, 54, 8);
    c.shape(bag, kTeal, 3, nullptr, 2.5);
    Path heart = Path().moveTo(44, 70).cubicTo(24, 56, 28, 38, 40, 42).quadTo(44, 44, 44, 48).quadTo(44, 44, 48, 42)
                     .cubicTo(60, 38, 64, 56, 44, 70).close();
    c.shape(heart, kCoral, 2, nullptr, 1.6);
    return toPixels(c);
}

// A folded stack with a sparkle: the store's tidiness.
rt::PixelMap tidy() {
    Canvas c(88, 88);
    Color a = Color::hex(0x2E5BCE), b = Color::hex(0xF07E28), d = Color::hex(0x3C9A4E);
    // Each box is 18 high and starts where the one above ends, while the widths shrink by 4 around
    // the same middle, x 40.
    c.shape(Path().roundRect(10, 60, 60, 18, 4), a, 2, nullptr, 2);
    c.shape(Path().roundRect(12, 42, 56, 18, 4), b, 2, nullptr, 2);
    c.shape(Path().roundRect(14, 24, 52, 18, 4), d, 2, nullptr, 2);
    c.shape(starPath(72, 18, 14, 5), kSun, 1, nullptr, 1.6);
    return toPixels(c);
}

// A speech bubble with an exclamation mark: a customer who waits.
rt::PixelMap request() {
    Canvas c(88, 88);
    Path bubble = Path().roundRect(8, 8, 72, 56, 20);
    // The tail joins the bubble's path, so one call paints both. Its base lies inside the bubble,
    // whose lower edge is at y 64.
    bubble.add(Path().polygon({{22, 58}, {18, 80}, {40, 60}}));
    c.shape(bubble, Color::hex(0xFFFFFF), 2, nullptr, 2.5);
    c.fill(Path().roundRect(39, 16, 10, 28, 5), kCoral);
    c.fill(Path().ellipse(44, 52, 6, 6), kCoral);
    return toPixels(c);
}

// A price tag: the relabeling task.
rt::PixelMap tag() {
    Canvas c(88, 88);
    Path t = Path().polygon({{30, 10}, {78, 10}, {78, 58}, {38, 82}, {8, 52}});
    c.shape(t.transformed(Xform::translate(0, 0)), kSun, 3, nullptr, 2.5);
    // The tag's hole is painted white, not cut out, so it stays opaque on the HUD.
    c.fill(Path().ellipse(64, 24, 6, 6), Color::hex(0xFFFFFF));
    c.stroke(Path().ellipse(64, 24, 6, 6), 2, Canvas::outlineTone(kSun));
    c.stroke(Path().moveTo(30, 52).lineTo(50, 32), 3, Canvas::outlineTone(kSun));
    c.stroke(Path().moveTo(38, 60).lineTo(52, 46), 3, Canvas::outlineTone(kSun));
    return toPixels(c);
}

rt::PixelMap arrow(Color col) {
    Canvas c(72, 48);
    Path a = Path().polygon({{4, 16}, {40, 16}, {40, 4}, {68, 24}, {40, 44}, {40, 32}, {4, 32}});
    c.shape(a, col, 2, nullptr, 2);
    return toPixels(c);
}

rt::PixelMap check() {
    Canvas c(72, 72);
    Path d = Path().ellipse(36, 36, 32, 32);
    softShadow(c, d, 3);
    c.shape(d, kGreen, 3, nullptr, 2.5);
    c.stroke(Path().moveTo(20, 37).lineTo(31, 48).lineTo(52, 25), 7, Color::hex(0xFFFFFF));
    return toPixels(c);
}

// A garment going onto a shelf: the placing mark, as an empty outline
// and as the fill that the progress reveals.
rt::PixelMap placing(bool filled) {
    Canvas c(80, 80);
    // Only the colours depend on filled. Both pictures must keep the same geometry, so that the
    // full one lines up with the empty one while it is revealed.
    Color col = filled ? kTeal : Color::hex(0xC9CED6);
    c.shape(Path().roundRect(8, 62, 64, 10, 4), filled ? Color::hex(0x8C6A43) : col, 2, nullptr, 2);
    c.shape(Path().polygon({{30, 6}, {50, 6}, {50, 30}, {62, 30}, {40, 54}, {18, 30}, {30, 30}}), col, 2, nullptr, 2);
    return toPixels(c);
}

// Built on the first call and shared afterwards. An entry added here also reaches the atlas, since
// hudArtNames() lists the keys; painters that take an argument are wrapped in a lambda.
const std::map<std::string, Painting>& table() {
    static const std::map<std::string, Painting> t = {
        {"smile1", [] { return face(1); }},
        {"smile2", [] { return face(2); }},
        {"smile3", [] { return face(3); }},
        {"smile4", [] { return face(4); }},
        {"smile5", [] { return face(5); }},
        {"smile6", [] { return face(6); }},
        {"snack1", tea},
        {"snack2", apple},
        {"snack3", simit},
        {"snack4", toast},
        {"star", star},
        {"clockDial", dial},
        {"bolt", [] { return bolt(kSun); }},
        {"iconService", service},
        {"iconTidy", tidy},
        {"iconRequest", request},
        {"iconTag", tag},
        {"arrowTransfer", [] { return arrow(kTeal); }},
        {"checkBadge", check},
        {"placeEmpty", [] { return placing(false); }},
        {"placeFull", [] { return placing(true); }},
    };
    return t;
}

}  // namespace

// The map hands out its keys in sorted order, whatever the order of the entries in the table.
std::vector<std::string> hudArtNames() {
    std::vector<std::string> names;
    for (const auto& [n, p] : table()) names.push_back(n);
    return names;
}

// Paints afresh on each call and keeps no copy. An unknown name gives nullopt, which the atlas
// writer reports and counts as a failure.
std::optional<rt::PixelMap> paintHud(const std::string& name) {
    auto it = table().find(name);
    if (it == table().end()) return std::nullopt;
    return it->second();
}

}  // namespace atlas
