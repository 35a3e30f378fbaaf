// Interface pictures of the scene layer: the menu's widget buttons and
// signs, the customers' badges, the holder flags, the logo and banner, and
// the store manager's figures.

#include <cmath>
#include <functional>
#include <map>

#include "Art.hpp"

namespace atlas {

namespace {

constexpr double kPi = 3.14159265358979323846;
using Painting = std::function<rt::PixelMap()>;

void softShadow(Canvas& c, const Path& p, double dy = 4) { c.fill(p.translated(0, dy), Color::hex(0x2B2D42, 0.22f)); }

// A round icon button (96 × 100) with a glyph drawn by `glyph` on a disc.
rt::PixelMap roundButton(Color disc, const std::function<void(Canvas&)>& glyph) {
    Canvas c(96, 100);
    Path d = Path().ellipse(48, 46, 42, 42);
    softShadow(c, d);
    c.shape(d, disc, 3, nullptr, 2.5);
    c.fill(Path().ellipse(48, 32, 30, 16), Color::hex(0xFFFFFF, 0.18f));
    glyph(c);
    return toPixels(c);
}

// A pill button with a caption.
rt::PixelMap pill(int w, int h, Color fill, const std::string& caption, int size) {
    Canvas c(w, h + 6);
    Path p = Path().roundRect(3, 3, w - 6, h - 6, (h - 6) / 2.0);
    softShadow(c, p);
    c.shape(p, fill, 3, nullptr, 2.5);
    c.fill(Path().roundRect(14, 8, w - 28, (h - 6) / 2.5, (h - 6) / 5.0), Color::hex(0xFFFFFF, 0.2f));
    auto pm = toPixels(c);
    text(pm, w / 2.0, h / 2.0, caption, size, 0xFFFFFFFF);
    return pm;
}

rt::PixelMap settings() {
    return roundButton(kTeal, [](Canvas& c) {
        Path gear;
        std::vector<Vec> pts;
        for (int i = 0; i < 16; ++i) {
            double a = 2 * kPi * i / 16, r = (i % 2) ? 24 : 30;
            pts.push_back({48 + std::cos(a) * r, 46 + std::sin(a) * r});
        }
        c.shape(Path().polygon(pts), kWhite, 1, nullptr, 1.5);
        c.fill(Path().ellipse(48, 46, 10, 10), kTeal);
    });
}

rt::PixelMap help() {
    auto pm = roundButton(kTeal, [](Canvas&) {});
    text(pm, 48, 44, "?", 48, 0xFFFFFFFF);
    return pm;
}

rt::PixelMap statistics() {
    return roundButton(kTeal, [](Canvas& c) {
        c.shape(Path().rect(28, 50, 11, 22), kSun, 1, nullptr, 1.4);
        c.shape(Path().rect(43, 34, 11, 38), kWhite, 1, nullptr, 1.4);
        c.shape(Path().rect(58, 42, 11, 30), kCoral.shade(0.1f), 1, nullptr, 1.4);
        c.stroke(Path().moveTo(24, 74).lineTo(72, 74), 3, kWhite);
    });
}

rt::PixelMap social() {
    return roundButton(Color::hex(0x3B5CA8), [](Canvas& c) {
        // Two friends side by side.
        c.shape(Path().ellipse(38, 36, 9, 9), kWhite, 1, nullptr, 1.2);
        c.shape(Path().roundRect(24, 48, 28, 24, 12), kWhite, 1, nullptr, 1.2);
        c.shape(Path().ellipse(60, 38, 8, 8), kSun, 1, nullptr, 1.2);
        c.shape(Path().roundRect(48, 50, 26, 22, 11), kSun, 1, nullptr, 1.2);
    });
}

rt::PixelMap logoutBadge() {  // 200 × 90: a card with room for the greeting on the left
    Canvas c(200, 90);
    Path card = Path().roundRect(3, 3, 194, 78, 12);
    softShadow(c, card);
    c.shape(card, kWhite, 2, nullptr, 2);
    c.shape(Path().roundRect(150, 18, 38, 50, 8), kCoral, 2, nullptr, 1.5);
    c.stroke(Path().moveTo(160, 43).lineTo(180, 43), 3, kWhite);
    c.stroke(Path().moveTo(173, 36).lineTo(180, 43).lineTo(173, 50), 3, kWhite);
    return toPixels(c);
}

rt::PixelMap sign(int w, int h, Color fill, const std::string& caption, bool hanging) {
    Canvas c(w, h + (hanging ? 18 : 4));
    double top = hanging ? 18 : 0;
    if (hanging) {
        c.stroke(Path().moveTo(w * 0.25, 0).lineTo(w * 0.25, top + 4), 2, kInk.shade(0.3f));
        c.stroke(Path().moveTo(w * 0.75, 0).lineTo(w * 0.75, top + 4), 2, kInk.shade(0.3f));
    }
    Path p = Path().roundRect(3, top + 2, w - 6, h - 6, 10);
    softShadow(c, p, 3);
    c.shape(p, fill, 3, nullptr, 2.5);
    auto pm = toPixels(c);
    text(pm, w / 2.0, top + h / 2.0 - 1, caption, 18, 0xFFFFFFFF);
    return pm;
}

rt::PixelMap barBackground() {  // 64 × 12
    Canvas c(64, 12);
    c.shape(Path().roundRect(1, 1, 62, 10, 5), kInk.shade(0.1f), 1, nullptr, 1.5);
    return toPixels(c);
}

rt::PixelMap barFill() {  // 64 × 12: white, tinted by the bar
    Canvas c(64, 12);
    c.fill(Path().roundRect(3, 3, 58, 6, 3), Color::hex(0xFFFFFF));
    c.fill(Path().roundRect(5, 3.5, 54, 2, 1), Color::hex(0xFFFFFF, 0.6f));
    return toPixels(c);
}

rt::PixelMap exclamation() {  // 26 × 42
    Canvas c(26, 42);
    c.shape(Path().roundRect(2, 2, 22, 38, 11), kSun, 2, nullptr, 2);
    c.shape(Path().polygon({{9, 8}, {17, 8}, {15, 26}, {11, 26}}), kInk, 1, nullptr, 1);
    c.shape(Path().ellipse(13, 32, 3.2, 3.2), kInk, 1, nullptr, 1);
    return toPixels(c);
}

rt::PixelMap flag(Color cloth, bool arrow, int w, int h) {
    Canvas c(w, h);
    c.shape(Path().rect(2, 2, 4, h - 4), kInk.shade(0.3f), 1, nullptr, 1.2);
    c.shape(Path().polygon({{6, 3}, {double(w - 2), 6}, {double(w - 8), h * 0.36}, {double(w - 2), h * 0.66}, {6, h * 0.62}}),
            cloth, 2, nullptr, 1.8);
    if (arrow) {
        double cx = (w + 4) / 2.0, cy = h * 0.34;
        c.stroke(Path().moveTo(cx - 6, cy - 1).lineTo(cx - 1, cy + 5).lineTo(cx + 8, cy - 6), 3, kWhite);
    }
    return toPixels(c);
}

rt::PixelMap logo() {  // 380 × 96
    Canvas c(380, 96);
    Path p = Path().roundRect(4, 4, 372, 84, 18);
    softShadow(c, p);
    c.shape(p, kWhite, 2, nullptr, 2.5);
    c.shape(Path().ellipse(52, 46, 28, 28), kCoral, 2, nullptr, 2);
    c.shape(Path().polygon({{40, 36}, {46, 30}, {52, 34}, {58, 30}, {64, 36}, {60, 42}, {60, 60}, {44, 60}, {44, 42}}),
            kWhite, 1, nullptr, 1.4);
    auto pm = toPixels(c);
    text(pm, 216, 46, "KORVELO", 46, 0xFF1F7A8C);
    return pm;
}

rt::PixelMap banner() {  // 150 × 230
    Canvas c(150, 230);
    c.stroke(Path().moveTo(6, 6).lineTo(144, 6), 4, kInk.shade(0.3f));
    c.shape(Path().polygon({{14, 8}, {136, 8}, {136, 220}, {75, 196}, {14, 220}}), kCoral, 3, nullptr, 2.5);
    auto pm = toPixels(c);
    text(pm, 75, 60, "BÜYÜK", 20, 0xFFFFFFFF);
    text(pm, 75, 90, "İNDİRİM", 20, 0xFFFFFFFF);
    text(pm, 75, 140, "%50", 34, 0xFFFFC857);
    return pm;
}

// The store manager from the waist up, facing left: "inform", "warning" or
// "approve", a woman or a man. The pop-ups stand the figure on a line 160 px
// above its bottom and put that line 100 px below the scene's bottom edge,
// so the last 260 px of the picture are below the frame: the figure is drawn
// head to waist in the top 340 px of a 240 × 600 picture, and the blazer
// runs on to the bottom so that nothing ends in the air where more shows.
rt::PixelMap manager(bool female, const std::string& mood) {
    Canvas c(240, 600);
    Color skin = female ? Color::hex(0xE8B894) : Color::hex(0xC98E66);
    Color hair = female ? Color::hex(0x5A3522) : Color::hex(0x2A2220);
    Color blazer = kTeal;
    double cx = 120;
    // Body: blazer over a shirt, name tag.
    c.shape(Path().polygon({{cx - 80, 600}, {cx - 70, 210}, {cx - 40, 186}, {cx + 40, 186}, {cx + 70, 210}, {cx + 80, 600}}),
            blazer, 4);
    c.shape(Path().polygon({{cx - 22, 186}, {cx + 22, 186}, {cx + 10, 260}, {cx - 10, 260}}), kWhite, 2, nullptr, 1.5);
    c.shape(Path().polygon({{cx - 22, 186}, {cx - 4, 230}, {cx - 30, 300}, {cx - 42, 200}}), blazer.shade(-0.1f), 2, nullptr, 1.5);
    c.shape(Path().polygon({{cx + 22, 186}, {cx + 4, 230}, {cx + 30, 300}, {cx + 42, 200}}), blazer.shade(-0.1f), 2, nullptr, 1.5);
    c.shape(Path().roundRect(cx + 34, 236, 30, 12, 3), kSun, 1, nullptr, 1.2);
    // Neck and head.
    c.shape(Path().rect(cx - 13, 160, 26, 32), skin.shade(-0.06f), 1.5);
    if (female) {
        // Long hair falling behind the shoulders on both sides of the face.
        c.shape(Path().polygon({{cx - 40, 96}, {cx - 56, 120}, {cx - 60, 206}, {cx - 30, 200}, {cx - 30, 120}}), hair, 3);
        c.shape(Path().polygon({{cx + 40, 96}, {cx + 56, 120}, {cx + 60, 206}, {cx + 30, 200}, {cx + 30, 120}}), hair, 3);
    }
    c.shape(Path().ellipse(cx, 118, 44, 52), skin, 4);
    if (female)
        c.shape(Path().moveTo(cx - 46, 110).quadTo(cx - 40, 56, cx + 4, 60).quadTo(cx + 46, 62, cx + 46, 112)
                    .quadTo(cx + 10, 80, cx - 46, 110),
                hair, 3);
    else
        c.shape(Path().moveTo(cx - 44, 104).quadTo(cx - 40, 58, cx, 60).quadTo(cx + 42, 60, cx + 44, 104)
                    .quadTo(cx + 26, 80, cx - 44, 104),
                hair, 3);
    // Face: brows, eyes and the mouth by mood.
    double browTilt = mood == "warning" ? 5 : mood == "approve" ? -3 : 0;
    for (double s : {-1.0, 1.0}) {
        double ex = cx + s * 17 - 4;
        c.stroke(Path().moveTo(ex - 9, 104 + (s < 0 ? browTilt : -browTilt) * 0.2 - (s > 0 ? browTilt : 0) * 0.6)
                     .lineTo(ex + 9, 104 + (s < 0 ? browTilt : 0) * 0.6),
                 3, hair);
        if (mood == "approve")
            c.stroke(Path().moveTo(ex - 6, 122).quadTo(ex, 114, ex + 6, 122), 3, kInk);
        else
            c.fill(Path().ellipse(ex, 120, 4.5, 5.5), kInk);
    }
    if (mood == "approve")
        c.shape(Path().moveTo(cx - 22, 140).quadTo(cx - 4, 166, cx + 16, 140).close(), Color::hex(0xB4443C), 1, nullptr, 1.5);
    else if (mood == "warning")
        c.stroke(Path().moveTo(cx - 18, 150).quadTo(cx - 4, 140, cx + 10, 150), 3, Color::hex(0x8E3A34));
    else
        c.stroke(Path().moveTo(cx - 18, 144).quadTo(cx - 4, 154, cx + 10, 144), 3, Color::hex(0x8E3A34));
    if (female) {
        c.fill(Path().ellipse(cx - 30, 136, 6, 4), Color::hex(0xF08A7E, 0.45f));
        c.fill(Path().ellipse(cx + 24, 136, 6, 4), Color::hex(0xF08A7E, 0.45f));
    }
    // The raised hand: an open palm (inform), a raised finger (warning) or a
    // thumb up (approve), on the figure's right (the picture's left).
    c.shape(Path().capsule(cx - 70, 230, 24, cx - 96, 170, 20), blazer.shade(-0.05f), 3);
    double hx = cx - 98, hy = 150;
    if (mood == "inform") {
        c.shape(Path().roundRect(hx - 14, hy - 16, 28, 34, 10), skin, 2, nullptr, 2);
        for (int k = 0; k < 4; ++k) c.shape(Path().capsule(hx - 10 + k * 7, hy - 14, 6, hx - 11 + k * 7, hy - 30, 5), skin, 1, nullptr, 1.6);
    } else if (mood == "warning") {
        c.shape(Path().roundRect(hx - 13, hy - 8, 26, 28, 10), skin, 2, nullptr, 2);
        c.shape(Path().capsule(hx - 4, hy - 6, 8, hx - 4, hy - 36, 7), skin, 1, nullptr, 1.6);
    } else {
        // A fist with its thumb up: fingers folded across the front.
        c.shape(Path().capsule(hx - 8, hy - 2, 12, hx - 10, hy - 30, 11), skin, 1, nullptr, 1.8);
        c.shape(Path().roundRect(hx - 14, hy - 6, 32, 30, 10), skin, 2, nullptr, 2);
        for (int k = 0; k < 3; ++k)
            c.stroke(Path().moveTo(hx - 4, hy + 2 + k * 7).lineTo(hx + 14, hy + 2 + k * 7), 1.6, skin.shade(-0.35f));
    }
    return toPixels(c);
}

const std::map<std::string, Painting>& table() {
    static const std::map<std::string, Painting> t = {
        {"btnSettings", settings},
        {"btnHelp", help},
        {"btnStatistics", statistics},
        {"btnFacebook", social},
        {"btnPlay", [] { return pill(240, 86, kCoral, "OYNA", 34); }},
        {"btnLogout", logoutBadge},
        {"btnCabin", [] { return sign(160, 64, kCoral, "KABİNLER", true); }},
        {"btnExit", [] { return sign(150, 60, Color::hex(0x3C9A4E), "ÇIKIŞ", false); }},
        {"progressbar_bg", barBackground},
        {"progressbar_area", barFill},
        {"exclamation", exclamation},
        {"placementFlag", [] { return flag(Color::hex(0x3C9A4E), true, 36, 46); }},
        {"specialTaskFlag", [] { return flag(kCoral, false, 46, 56); }},
        {"korveloLogo", logo},
        {"menuBanner", banner},
    };
    return t;
}

}  // namespace

std::optional<rt::PixelMap> paintUi(const std::string& name) {
    auto it = table().find(name);
    if (it != table().end()) return it->second();
    for (const char* who : {"female", "male"})
        for (const char* mood : {"inform1", "warning", "approve"})
            if (name == std::string(who) + "_manager_" + mood + "_right")
                return manager(std::string(who) == "female", std::string(mood) == "inform1" ? "inform" : mood);
    return std::nullopt;
}

}  // namespace atlas
