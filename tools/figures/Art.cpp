// The parts of the customer figures, drawn in the house style.
#include <algorithm>
#include <cmath>

#include "Figures.hpp"

namespace figures {

namespace {

using paint::Vec;

// Full precision matters little to the drawing, but cloud() compares its range with 2 * kPi, so
// the default argument and that test must use this same constant.
constexpr double kPi = 3.14159265358979323846;
const Color kInk = Color::hex(0x2B2D42);
const Color kWhite = Color::hex(0xFBFBF8);

Color hex(std::uint32_t c) { return Color::hex(c); }
/// Far-side limbs of a side view sit in shadow.
Color depth(Color c, bool far) { return far ? c.shade(-0.16f) : c; }

/// Points given in head units (x in rx, y in ry) around the head centre.
std::vector<Vec> headPoints(const Body& b, std::initializer_list<Vec> pts, double dx = 0) {
    // The unit head runs from -1 to 1 on both axes, and y grows downward: {0, -1} is the crown,
    // {0, 1} the chin, {-1, 0} the left side. Points beyond 1 stand out from the skull, as hair
    // does. dx is added after scaling, so it is in figure units and not in head units.
    std::vector<Vec> out;
    for (const Vec& p : pts) out.push_back({dx + p.x * b.rx, b.headCY + p.y * b.ry});
    return out;
}

/// Mirrors the x of head points (for left-right pairs).
std::vector<Vec> mirrored(std::vector<Vec> pts) {
    // Negating x turns a clockwise outline into an anticlockwise one, so the order is reversed as
    // well to keep the winding of the original. The points are taken by value, so the caller can
    // still draw its own side afterwards.
    for (auto& p : pts) p.x = -p.x;
    std::reverse(pts.begin(), pts.end());
    return pts;
}

// The curve joins its last point to its first by itself, so the point lists here do not repeat the
// starting point.
Path spline(const std::vector<Vec>& pts) { return Path().spline(pts, true); }

/// A closed curve around the centre whose radius ripples (curls, puffs).
std::vector<Vec> cloud(double cx, double cy, double rx, double ry, int bumps, double depthOfBumps, double from = 0,
                       double to = 2 * kPi) {
    // Four samples fall on each ripple, a quarter period apart. Starting from 0 the phase offset
    // of 0.3 puts them at cosines of about 0.96, -0.30, -0.96 and 0.30, so each ripple keeps a
    // clear peak and trough. With depthOfBumps 0.05 the radius stays between 0.95 and 1.05 of rx
    // and ry. Fewer samples would flatten the curls.
    std::vector<Vec> pts;
    const int n = bumps * 4;
    for (int i = 0; i <= n; ++i) {
        const double t = from + (to - from) * i / n;
        const double k = 1 + depthOfBumps * std::cos(bumps * t * 2 * kPi / (to - from) + 0.3);
        pts.push_back({cx + std::cos(t) * rx * k, cy + std::sin(t) * ry * k});
    }
    // After a full turn the last sample lies on the first, and a doubled point would spoil the
    // closed spline, so it goes: 11 bumps give 45 samples and 44 points. An arc keeps both ends,
    // since hairFront() carries on from them. The small tolerance absorbs rounding in the range.
    if (to - from >= 2 * kPi - 1e-9) pts.pop_back();
    return pts;
}

Color skinOf(const Customer& c) { return hex(c.skin); }

/// The lit part of a limb hanging from (0, 0) to (0, L), w0 wide at the top
/// and w1 at the bottom: all but a band down its far side, as wide as a share
/// of the limb, so two limbs meeting at one width shade alike at the joint.
Path limbLight(double w0, double w1, double L) {
    // The polygon is made far larger than the limb so that its outer sides never show; just the
    // edge from (x0, 0) to (x1, L) matters. A limb 40 wide reaches x = 20 and is lit up to x =
    // 11.2, which leaves a shaded band of 8.8 on the +x side. Above the joint and below L the edge
    // runs straight on, to cover the round ends.
    const double big = 2 * std::max(w0, w1) + L;
    const double x0 = 0.28 * w0, x1 = 0.28 * w1;
    return Path().polygon({{-big, -big}, {x0, -big}, {x0, 0}, {x1, L}, {x1, L + big}, {-big, L + big}});
}

/// A tapered limb from its joint at (0, 0) down to (0, L), lit as limbLight.
Part& limb(Part& p, double w0, double w1, double L, Color c) {
    // Widths are full widths, not radii, for both the capsule and the light. The part is handed
    // back so that a caller can chain outlineBetween() onto the limb just added; that call has to
    // come before another shape goes in.
    return p.shape(Path().capsule(0, 0, w0, 0, L, w1), c).litBy(limbLight(w0, w1, L));
}

// Zero means bare legs here, so a leg colour of exactly 0 cannot be asked for: it would come out
// as skin. Both thigh() and shin() ask this function, which keeps the two halves of a skirt
// wearer's leg in one colour.
Color legsOf(const Customer& c, const Outfit& o) { return o.legs ? hex(o.legs) : skinOf(c); }

}  // namespace

// ---------------------------------------------------------------- limbs

Part upperArm(const Customer& c, const Outfit& o, View, bool far) {
    // Limb parts are drawn in the space of their own bone: the upper joint at (0, 0), the lower
    // one at (0, L), y downward. The view is ignored because the arm looks the same from each
    // direction; just the far flag changes its colours.
    const Body b(c);
    const double L = b.upperArm;
    Part p;
    // The sleeve widens the arm by 6 percent. foreArm() starts its sleeve with the same 1.06 *
    // elbowW, and both use plain elbowW when the arm is bare, so outline and shading meet at the
    // elbow. Change the factor in both places or a step appears there.
    if (o.longSleeves) {
        limb(p, b.armW * 1.06, b.elbowW * 1.06, L, depth(hex(o.top), far));
        p.line(Path().moveTo(-b.armW * 0.18, L * 0.25).quadTo(-b.armW * 0.05, L * 0.6, -b.armW * 0.15, L * 0.92),
               depth(hex(o.top).shade(-0.22f), far), 1.2, true);
    } else {
        limb(p, b.armW, b.elbowW, L, depth(skinOf(c), far));
        // The short sleeve is a detail on top of the bare arm, so it is clipped to the arm's
        // shape. Its slightly larger widths make sure that it covers the skin right up to the
        // outline; they do not make the arm thicker. It ends a little below 0.45 of the length.
        p.detail(Path().capsule(0, -b.armW * 0.1, b.armW * 1.1, 0, L * 0.45, b.armW * 1.06), depth(hex(o.top), far), 2);
    }
    return p;
}

// The forearm lies over the upper arm: no outline above the elbow.
Part foreArm(const Customer& c, const Outfit& o, View, bool far) {
    const Body b(c);
    const double L = b.foreArm;
    Part p;
    if (o.longSleeves) {
        const Color sleeve = depth(hex(o.top), far);
        // The range is in y along the bone, and 1e300 stands for no limit. The round cap above y =
        // 0 thus has no outline and melts into the upper arm, however the elbow is bent, while the
        // rest of the forearm keeps its edge.
        limb(p, b.elbowW * 1.06, b.wristW * 1.14, L, sleeve).outlineBetween(0, 1e300);
        // The cuff rectangle is wider than the sleeve and runs 0.028 * H past the wrist; clipping
        // trims it to the sleeve's own edge, so it needs no taper of its own.
        p.detail(Path().rect(-b.elbowW, L - 0.022 * b.H, 2 * b.elbowW, 0.05 * b.H), sleeve.shade(-0.12f), 1.5);
    } else {
        limb(p, b.elbowW, b.wristW, L, depth(skinOf(c), far)).outlineBetween(0, 1e300);
    }
    return p;
}

Part hand(const Customer& c, View v, bool far) {
    const Body b(c);
    const Color skin = depth(skinOf(c), far);
    Part p;
    if (v == View::Side) {
        p.shape(Path().ellipse(0, 0.032 * b.H, 0.021 * b.H, 0.036 * b.H), skin);
        // In side views the figure faces -x, so the thumb sits on that side. It reaches to -0.024
        // * H while the palm ends at -0.021 * H, which lets a thin sliver stand out in front of
        // the hand.
        p.shape(Path().ellipse(-0.016 * b.H, 0.02 * b.H, 0.008 * b.H, 0.015 * b.H), skin, 1.5);
    } else {
        p.shape(Path().ellipse(0, 0.032 * b.H, 0.026 * b.H, 0.036 * b.H), skin);
        p.line(Path().moveTo(-0.006 * b.H, 0.05 * b.H).lineTo(-0.006 * b.H, 0.062 * b.H), skin.shade(-0.35f), 1, true);
        p.line(Path().moveTo(0.006 * b.H, 0.05 * b.H).lineTo(0.006 * b.H, 0.062 * b.H), skin.shade(-0.35f), 1, true);
    }
    return p;
}

// The thigh lies over the shin: no outline below the knee.
Part thigh(const Customer& c, const Outfit& o, View, bool far) {
    const Body b(c);
    const double L = b.thigh;
    Part p;
    // Each case must end at the width with which shin() begins: kneeW for trousers, 0.92 * kneeW
    // for a skirt or shorts. As the thigh has no outline below L, a difference would show as a
    // notch at the knee.
    switch (o.kind) {
        case Bottom::Trousers:
            limb(p, b.thighW, b.kneeW, L, depth(hex(o.bottom), far)).outlineBetween(-1e300, L);
            p.line(Path().moveTo(b.thighW * 0.12, L * 0.15).lineTo(b.thighW * 0.05, L * 0.95),
                   depth(hex(o.bottom).shade(-0.2f), far), 1.2, true);
            break;
        case Bottom::Skirt:
            limb(p, b.thighW * 0.9, b.kneeW * 0.92, L, depth(legsOf(c, o), far)).outlineBetween(-1e300, L);
            break;
        case Bottom::Shorts:
            limb(p, b.thighW * 0.9, b.kneeW * 0.92, L, depth(skinOf(c), far)).outlineBetween(-1e300, L);
            // Unlike the short sleeve, the shorts are a shape of their own and not a clipped
            // detail: at 1.08 * thighW they are wider than the leg of 0.9 * thighW, and they must
            // stand out from it with their own outline.
            p.shape(Path().capsule(0, -0.01 * b.H, b.thighW * 1.08, 0, L * 0.62, b.thighW * 1.0), depth(hex(o.bottom), far));
            break;
    }
    return p;
}

Part shin(const Customer& c, const Outfit& o, View, bool far) {
    const Body b(c);
    const double L = b.shin;
    Part p;
    if (o.kind == Bottom::Trousers) {
        // Round at the knee, straight down to a flat hem just over the shoe.
        const Color t = depth(hex(o.bottom), far);
        // hw is half the hem's width, while r is half the knee's. The factor 0.5523 is the usual
        // handle length with which a cubic curve follows a quarter circle, so the two curves below
        // form a half circle over the knee. A capsule would round the hem too, hence the hand-made
        // path.
        const double r = b.kneeW / 2, hw = b.ankleW * 0.62, hem = L + 0.006 * b.H, k = 0.5523 * r;
        p.shape(Path()
                    .moveTo(-r, 0)
                    .cubicTo(-r, -k, -k, -r, 0, -r)
                    .cubicTo(k, -r, r, -k, r, 0)
                    .lineTo(hw, hem)
                    .lineTo(-hw, hem)
                    .close(),
                t)
            .litBy(limbLight(b.kneeW, 2 * hw, hem));
        // The band starts 0.02 * H above the hem and runs 0.01 * H past it; the surplus is clipped
        // away, so the band ends exactly at the hem.
        p.detail(Path().rect(-b.kneeW, hem - 0.02 * b.H, 2 * b.kneeW, 0.03 * b.H), t.shade(-0.1f), 1.5);
    } else {
        // The bare shin stops 0.014 * H short of the ankle because the capsule's round end
        // continues beyond its end point. That end is meant to disappear in the shoe's collar.
        limb(p, b.kneeW * 0.92, b.ankleW * 0.84, L - 0.014 * b.H, depth(legsOf(c, o), far));
    }
    return p;
}

// Shoes: a profile with a heel and a sole seen from the side, the rounded toe
// and its laces seen from the front, the heel counter seen from behind. The
// ankle (0, 0) sits inside the shoe's collar.
Part foot(const Customer& c, const Outfit& o, View v, bool far) {
    const Body b(c);
    const double H = b.H;
    const Color shoe = depth(hex(o.shoes), far);
    // The colour channels run from 0 to 1, so the sum is at most 3 and the test picks out pale
    // shoes. Those get a darker sole and laces, and darker shoes get lighter ones: a mid grey of
    // 0.5 each sums to 1.5 and takes the light sole. The sum is taken after depth(), so a far shoe
    // is judged by its shadowed colour.
    const bool light = shoe.r + shoe.g + shoe.b > 2.2f;
    const Color sole = light ? shoe.shade(-0.3f) : shoe.shade(0.5f);
    const Color lace = light ? shoe.shade(-0.35f) : shoe.shade(0.55f);
    Part p;
    if (v == View::Side) {
        // The points run from the back of the collar down the heel, along the floor to the toe and
        // back up over the instep. The toe lies at -0.084 * H and the heel near 0.03 * H, as the
        // figure faces -x. The floor is about 0.041 * H below the ankle.
        const Path profile = spline({{0.026 * H, -0.012 * H},
                                     {0.03 * H, 0.02 * H},
                                     {0.026 * H, 0.04 * H},
                                     {-0.03 * H, 0.041 * H},
                                     {-0.078 * H, 0.038 * H},
                                     {-0.084 * H, 0.024 * H},
                                     {-0.06 * H, 0.008 * H},
                                     {-0.03 * H, -0.002 * H},
                                     {-0.008 * H, -0.014 * H}});
        p.shape(profile, shoe);
        // Longer than the shoe at both ends and deeper than its underside, so that clipping to the
        // profile gives the sole its rounded toe and heel. The separate heel block is laid over it
        // next and must stay after it.
        p.detail(Path().rect(-0.1 * H, 0.031 * H, 0.14 * H, 0.02 * H), sole, 1.5);
        p.detail(Path().rect(0.008 * H, 0.024 * H, 0.03 * H, 0.02 * H), sole.shade(-0.1f), 1.2);  // the heel
        for (double x : {-0.046, -0.034, -0.022})
            p.line(Path().moveTo(x * H, 0.004 * H + (x + 0.046) * 0.3 * H).lineTo((x + 0.008) * H, -0.004 * H + (x + 0.046) * 0.3 * H),
                   lace, 1.1, true);
        return p;
    }
    // w is half the width of the shoe at its widest, with the heel seen from behind a little
    // narrower than the toe box. Sole rectangles below reach 1.2 * w to each side so that
    // clipping, not the rectangle, sets their ends.
    const double w = (v == View::Front ? 0.044 : 0.038) * H;
    if (v == View::Front) {
        // Toe box widening from the ankle to the floor, the sole under it.
        p.shape(spline({{-0.55 * w, -0.008 * H}, {0.55 * w, -0.008 * H}, {0.92 * w, 0.018 * H}, {w, 0.036 * H},
                        {0.6 * w, 0.046 * H}, {-0.6 * w, 0.046 * H}, {-w, 0.036 * H}, {-0.92 * w, 0.018 * H}}),
                shoe);
        p.detail(Path().rect(-1.2 * w, 0.038 * H, 2.4 * w, 0.02 * H), sole, 1.5);
        p.flat(Path().ellipse(-0.25 * w, 0.026 * H, 0.34 * w, 0.006 * H), shoe.shade(0.22f), true);
        for (double y : {0.004, 0.013})
            p.line(Path().moveTo(-0.36 * w, y * H).lineTo(0.36 * w, y * H), lace, 1.2, true);
    } else {
        // From behind: the rounded heel counter over a thicker heel.
        p.shape(spline({{-0.6 * w, -0.008 * H}, {0.6 * w, -0.008 * H}, {0.95 * w, 0.016 * H}, {0.9 * w, 0.036 * H},
                        {0, 0.044 * H}, {-0.9 * w, 0.036 * H}, {-0.95 * w, 0.016 * H}}),
                shoe);
        p.detail(Path().rect(-1.2 * w, 0.032 * H, 2.4 * w, 0.02 * H), sole, 1.5);
        p.line(Path().moveTo(0, -0.004 * H).lineTo(0, 0.02 * H), shoe.shade(-0.25f), 1.4, true);
    }
    return p;
}

// ---------------------------------------------------------------- torso

Part torso(const Customer& c, const Outfit& o, View v) {
    // The origin is at the hips and y grows downward, so the shoulders have a negative y and the
    // hem lies at +0.035 * H, below the hip joint. Fixed heights such as -0.09 * H for the waist
    // are measured from the hips, and those written with top follow the customer's shoulders.
    const Body b(c);
    const double H = b.H, top = b.shoulderY, bottom = 0.035 * H;
    const Color shirt = hex(o.top);
    Part p;
    Path outline;
    if (v == View::Side) {
        // The chest bulges toward -x, the side the figure faces; the rest of the profile is shared
        // by both builds.
        const double chest = c.female ? 0.064 : 0.056;
        outline = spline({{-0.028 * H, top - 0.012 * H},
                          {-0.05 * H, top + 0.012 * H},
                          {-chest * H, top + 0.07 * H},
                          {-0.053 * H, -0.14 * H},
                          {-0.05 * H, -0.09 * H},
                          {-0.056 * H, -0.03 * H},
                          {-0.052 * H, bottom},
                          {0.0, bottom + 0.006 * H},
                          {0.05 * H, bottom - 0.002 * H},
                          {0.058 * H, -0.04 * H},
                          {0.046 * H, -0.1 * H},
                          {0.042 * H, -0.16 * H},
                          {0.05 * H, top + 0.05 * H},
                          {0.036 * H, top},
                          {0.016 * H, top - 0.014 * H}});
    } else {
        // S goes 0.3 of an arm's width beyond the shoulder joint, so the torso reaches under the
        // top of the arm. W and P are half widths of waist and hips, n that of the neck opening.
        const double S = b.shoulderX + 0.3 * b.armW, W = b.waistX, P = b.hipX, n = 0.028 * H;
        std::vector<Vec> left = {{-n, top - 0.012 * H},     {-S * 0.75, top - 0.005 * H}, {-S, top + 0.022 * H},
                                 {-S + 0.004 * H, top + 0.085 * H}, {-W - 0.004 * H, -0.14 * H}, {-W, -0.09 * H},
                                 {-P * 0.97, -0.03 * H},    {-P, bottom - 0.004 * H}};
        // The left side is listed from the neck down to the hem, then the middle of the hem, then
        // the same points with x negated from the hem back up. That gives 8 + 1 + 8 = 17 points in
        // one continuous turn; appending the right side from the top down would make the outline
        // cross itself.
        std::vector<Vec> all = left;
        all.push_back({0, bottom + 0.006 * H});
        for (auto it = left.rbegin(); it != left.rend(); ++it) all.push_back({-it->x, it->y});
        outline = spline(all);
    }
    // This must be the first layer, since the waist, neck and pocket details below are clipped to
    // it. The step after it changes the outline of layers.back(), so nothing may be added in
    // between.
    p.shape(outline, shirt);
    // The hips run on into the legs: no outline across the thighs.
    if (o.kind != Bottom::Skirt) p.layers.back().outlineAbove = -0.01 * H;
    // Trousers or skirt waist below the top's hem.
    const Color bottomColour = hex(o.bottom);
    // The rectangle is much wider than the body and reaches well past the hem, so clipping leaves
    // everything from -0.052 * H down in the colour of the trousers or skirt. The collar's button
    // line ends at that same height.
    p.detail(Path().rect(-0.2 * H, -0.052 * H, 0.4 * H, 0.2 * H), bottomColour, 2);
    if (o.kind != Bottom::Skirt)
        p.line(Path().moveTo(-0.2 * H, -0.036 * H).lineTo(0.2 * H, -0.036 * H), bottomColour.shade(-0.35f), 1.5, true);

    const Color skin = skinOf(c);
    // A little more than the 0.028 * H used for the outline's neck, so the patch of skin reaches
    // the edges of the opening and leaves no strip of shirt beside it.
    const double n = 0.03 * H;
    if (v == View::Front) {
        switch (o.neck) {
            // The ellipse is centred on the top edge of the torso. Its upper half is clipped away
            // and the lower half, down to top + 0.012 * H, remains as a round neckline.
            case Neck::Round: p.detail(Path().ellipse(0, top - 0.012 * H, n, 0.024 * H), skin); break;
            case Neck::Collar:
                // Order matters for the collar: first a V of bare skin, then a flap on each side
                // over its edges, both ending at the V's tip at top + 0.05 * H. The button line
                // starts at that tip, and the three buttons follow at 0.08, 0.135 and 0.19 of H
                // below top, slightly to one side of the line.
                p.detail(Path().polygon({{-n, top - 0.02 * H}, {n, top - 0.02 * H}, {0, top + 0.05 * H}}), skin);
                p.detail(Path().polygon({{-n * 1.2, top - 0.012 * H}, {-0.002 * H, top + 0.05 * H}, {-n * 1.35, top + 0.03 * H}}),
                         shirt.shade(0.25f));
                p.detail(Path().polygon({{n * 1.2, top - 0.012 * H}, {0.002 * H, top + 0.05 * H}, {n * 1.35, top + 0.03 * H}}),
                         shirt.shade(0.25f));
                p.line(Path().moveTo(0, top + 0.05 * H).lineTo(0, -0.052 * H), shirt.shade(-0.3f), 1.2, true);
                for (int i = 0; i < 3; ++i)
                    p.flat(Path().ellipse(0.006 * H, top + (0.08 + 0.055 * i) * H, 0.0045 * H, 0.0045 * H),
                           shirt.shade(-0.35f), true);
                break;
            case Neck::Hood:
                // The hood's folds go down first and the skin of the neck over them, so just the
                // rim of the hood is left round the neck. The cords come later because they hang
                // over the folds. The pocket ends at -0.07 * H, clear of the waist at -0.052 * H.
                p.detail(spline({{-n * 1.6, top - 0.01 * H}, {0, top + 0.035 * H}, {n * 1.6, top - 0.01 * H},
                                 {n * 1.3, top + 0.03 * H}, {0, top + 0.06 * H}, {-n * 1.3, top + 0.03 * H}}),
                         shirt.shade(-0.12f));
                p.detail(Path().ellipse(0, top - 0.012 * H, n * 0.9, 0.02 * H), skin);
                p.line(Path().moveTo(-0.012 * H, top + 0.045 * H).lineTo(-0.014 * H, top + 0.1 * H), kWhite, 1.5, true);
                p.line(Path().moveTo(0.012 * H, top + 0.045 * H).lineTo(0.014 * H, top + 0.1 * H), kWhite, 1.5, true);
                p.detail(Path().roundRect(-0.05 * H, -0.125 * H, 0.1 * H, 0.055 * H, 0.012 * H), shirt.shade(-0.06f));
                break;
        }
    } else if (v == View::Back) {
        // A round neck adds nothing from behind, as the shirt simply closes there. The spine
        // crease drawn afterwards is shared by the three necklines.
        if (o.neck == Neck::Hood)
            p.detail(Path().ellipse(0, top + 0.04 * H, 0.05 * H, 0.045 * H), shirt.shade(-0.12f));
        else if (o.neck == Neck::Collar)
            p.detail(Path().roundRect(-n * 1.3, top - 0.02 * H, n * 2.6, 0.03 * H, 0.01 * H), shirt.shade(0.25f));
        p.line(Path().moveTo(0, top + 0.06 * H).quadTo(0.004 * H, -0.12 * H, 0, -0.06 * H), shirt.shade(-0.18f), 1.2, true);
    } else {
        // From the side the hood hangs behind the neck, at +x, while the skin of a round neckline
        // shows in front, at -x.
        if (o.neck == Neck::Hood)
            p.detail(Path().ellipse(0.034 * H, top + 0.012 * H, 0.03 * H, 0.036 * H), shirt.shade(-0.12f));
        else if (o.neck == Neck::Collar)
            p.detail(Path().polygon({{-0.02 * H, top - 0.02 * H}, {0.03 * H, top - 0.02 * H}, {0.0, top + 0.03 * H},
                                     {-0.04 * H, top + 0.02 * H}}),
                     shirt.shade(0.25f));
        else
            p.detail(Path().ellipse(-0.028 * H, top - 0.012 * H, 0.016 * H, 0.02 * H), skin);
    }
    return p;
}

// The skirt uses the torso's origin at the hips, so its heights can be compared with those in
// torso(). It starts at -0.06 * H, just above the torso's change of colour at -0.052 * H, and so
// covers that seam.
Part skirt(const Customer& c, const Outfit& o, View v) {
    const double H = Body(c).H;
    const Color s = hex(o.bottom);
    Part p;
    if (v == View::Side) {
        p.shape(Path()
                    .moveTo(-0.058 * H, -0.06 * H)
                    .lineTo(0.052 * H, -0.06 * H)
                    .lineTo(0.088 * H, 0.19 * H)
                    .quadTo(0, 0.21 * H, -0.09 * H, 0.185 * H)
                    .close(),
                s);
        p.line(Path().moveTo(0.0, -0.03 * H).lineTo(0.0, 0.2 * H), s.shade(-0.2f), 1.2, true);
    } else {
        p.shape(Path()
                    .moveTo(-0.068 * H, -0.06 * H)
                    .lineTo(0.068 * H, -0.06 * H)
                    .lineTo(0.1 * H, 0.19 * H)
                    .quadTo(0, 0.215 * H, -0.1 * H, 0.19 * H)
                    .close(),
                s);
        // Each pleat spreads by half its distance from the middle on its way down, 0.035 to 0.0525
        // of H, which nearly matches the flare of the skirt itself from 0.068 to 0.1. The lines
        // run past the curved hem on purpose and are clipped there.
        for (double x : {-0.035, 0.0, 0.035})
            p.line(Path().moveTo(x * H, -0.02 * H).lineTo(x * 1.5 * H, 0.21 * H), s.shade(-0.2f), 1.2, true);
    }
    // The band begins 0.01 * H above the skirt, so after clipping 0.016 * H of it can be seen,
    // from -0.06 * H to -0.044 * H.
    p.detail(Path().rect(-0.12 * H, -0.07 * H, 0.24 * H, 0.026 * H), s.shade(-0.1f), 1.5);
    return p;
}

// ---------------------------------------------------------------- head

FacePlaces facePlaces(const Customer& c, View v) {
    // These places tie the separate face parts to the head. The eyes sit slightly below the centre
    // of the skull, and the next height is 0.27 * ry above them. In the side view there is one
    // eye, moved forward to -0.62 * rx, and the spacing is 0; otherwise the pair stands at plus
    // and minus 0.38 * rx. The values are filled in by position, so their order must match the
    // struct.
    const Body b(c);
    const double eyesY = b.headCY + 0.1 * b.ry;
    if (v == View::Side) return {-0.62 * b.rx, eyesY, eyesY - 0.27 * b.ry, -0.74 * b.rx, b.headCY + 0.6 * b.ry, 0};
    return {0, eyesY, eyesY - 0.27 * b.ry, 0, b.headCY + 0.6 * b.ry, 0.38 * b.rx};
}

Part head(const Customer& c, View v) {
    const Body b(c);
    const Color skin = skinOf(c);
    const FacePlaces f = facePlaces(c, v);
    // Half width and half height of the eye white. lids() and pupils() work out the same sizes for
    // themselves, so a change here has to be made there too or the lids no longer cover the eyes.
    const double ew = 0.2 * b.rx, eh = 0.17 * b.ry;
    Part p;
    // The first layer bounds every clipped detail: the head itself. The neck
    // and ears are drawn as plain layers after it, under the head's own
    // outline drawn once more on top.
    Path face;
    if (v == View::Side) {
        // The profile runs from the crown down the back of the skull at +x, under the jaw, and up
        // the front at -x. The point at {-1.08, 0.24} is the tip of the nose, with lips and chin
        // below it.
        face = spline(headPoints(b, {{0.05, -1.0},  {0.62, -0.88}, {1.05, -0.45}, {1.12, 0.05},  {0.95, 0.45},
                                     {0.55, 0.66},  {0.1, 0.86},   {-0.45, 0.99}, {-0.74, 0.9},  {-0.8, 0.72},
                                     {-0.86, 0.6},  {-0.84, 0.48}, {-0.94, 0.34}, {-1.08, 0.24}, {-0.92, 0.02},
                                     {-0.95, -0.2}, {-0.88, -0.52}, {-0.55, -0.88}}));
    } else {
        const double cy = b.headCY, rx = b.rx, ry = b.ry;
        face = Path()
                   .moveTo(0, cy - ry)
                   .cubicTo(0.56 * rx, cy - ry, rx, cy - 0.62 * ry, rx, cy - 0.08 * ry)
                   .cubicTo(rx, cy + 0.4 * ry, 0.72 * rx, cy + 0.78 * ry, 0.32 * rx, cy + 0.96 * ry)
                   .quadTo(0, cy + 1.04 * ry, -0.32 * rx, cy + 0.96 * ry)
                   .cubicTo(-0.72 * rx, cy + 0.78 * ry, -rx, cy + 0.4 * ry, -rx, cy - 0.08 * ry)
                   .cubicTo(-rx, cy - 0.62 * ry, -0.56 * rx, cy - ry, 0, cy - ry)
                   .close();
    }
    // A fully transparent copy of the face, there to be the clipping bound. Without it the neck
    // would be the first layer, and the beard and the sheen on a bald crown would be cut to the
    // neck. The visible face is added further down with the same path, so both must stay
    // identical.
    p.flat(face, Color{0, 0, 0, 0});
    const double neckX = v == View::Side ? 0.22 * b.rx : 0;
    const double neckW = (v == View::Side ? 0.052 : 0.044) * b.H;
    // The neck runs from just below the head's origin up to 0.4 * ry under the skull's centre,
    // deep inside the face. The face drawn later hides that upper end, so the neck appears to come
    // out from under the jaw.
    p.shape(Path().capsule(neckX, 0.012 * b.H, neckW, neckX, b.headCY + 0.4 * b.ry, neckW * 0.95), skin.shade(-0.08f));
    if (v == View::Side) {
        p.shape(Path().ellipse(0.2 * b.rx, b.headCY + 0.12 * b.ry, 0.17 * b.rx, 0.26 * b.ry), skin, 1.5);
    } else {
        // The ears reach from 0.81 to 1.15 of rx. They go in before the face, which then covers
        // their inner part and leaves the outer rim.
        for (double s : {-1.0, 1.0})
            p.shape(Path().ellipse(s * 0.98 * b.rx, b.headCY + 0.12 * b.ry, 0.17 * b.rx, 0.25 * b.ry), skin, 1.5);
    }
    p.shape(face, skin);
    if (v == View::Back) {
        // A bald crown catches the light.
        if (c.hairStyle == HairStyle::Receding)
            p.flat(Path().ellipse(-0.2 * b.rx, b.headCY - 0.68 * b.ry, 0.38 * b.rx, 0.17 * b.ry), skin.shade(0.35f), true);
        return p;
    }

    // One entry in the side view, two from the front. The whites and the glasses both loop over
    // this list, so they cannot drift apart. The back view has already returned by now.
    const std::vector<double> eyes = v == View::Side ? std::vector<double>{f.eyesX} : std::vector<double>{-f.eyeSpacing, f.eyeSpacing};
    for (double x : eyes) p.shape(Path().ellipse(x, f.eyesY, v == View::Side ? ew * 0.75 : ew, eh), kWhite, 1);
    if (v == View::Front)
        p.line(Path().moveTo(-0.07 * b.rx, f.eyesY + 0.4 * b.ry).quadTo(0, f.eyesY + 0.48 * b.ry, 0.09 * b.rx, f.eyesY + 0.38 * b.ry),
               skin.shade(-0.35f), 1.3);
    if (c.female) {
        const Color blush = Color::hex(0xFF7A70, 0.28f);
        if (v == View::Side)
            p.flat(Path().ellipse(-0.42 * b.rx, f.eyesY + 0.36 * b.ry, 0.17 * b.rx, 0.1 * b.ry), blush);
        else
            for (double s : {-1.0, 1.0})
                p.flat(Path().ellipse(s * 0.56 * b.rx, f.eyesY + 0.36 * b.ry, 0.16 * b.rx, 0.09 * b.ry), blush);
    }
    // The outline goes a little beyond the chin, to 1.08 of ry from the front, where the face ends
    // at 1.0. Being a detail, it is cut along the jaw, so the beard follows the face without
    // repeating its curve. Its upper edge at 0.45 lies above the mouth's height of 0.6, so the
    // beard surrounds the mouth.
    if (c.beard) {
        const Color beard = hex(c.hair).shade(0.1f);
        const double cy = b.headCY;
        Path bp;
        if (v == View::Side) {
            bp = spline(headPoints(b, {{0.55, 0.3}, {0.5, 0.7}, {0.1, 0.92}, {-0.45, 1.04}, {-0.8, 0.92},
                                       {-0.9, 0.78}, {-0.7, 0.82}, {-0.62, 0.55}, {-0.3, 0.62}, {0.2, 0.4}}));
        } else {
            std::vector<Vec> pts = headPoints(b, {{-1.0, 0.05}, {-0.95, 0.5}, {-0.6, 0.92}, {0, 1.08}, {0.6, 0.92},
                                                  {0.95, 0.5}, {1.0, 0.05}, {0.86, 0.2}, {0.55, 0.6}, {0.3, 0.5},
                                                  {0, 0.45}, {-0.3, 0.5}, {-0.55, 0.6}, {-0.86, 0.2}});
            bp = spline(pts);
        }
        p.detail(bp, beard, 1.5);
        (void)cy;
    }
    if (c.glasses) {
        const Color frame = Color::hex(0x3A3A40);
        // From the front a lens has a half width of 1.55 * 0.2 = 0.31 of rx around an eye at 0.38,
        // so its inner edge is at 0.07. The bridge is drawn between exactly those edges, and the
        // side arm starts at the lens edge in the same way. A new lens size must be changed in
        // both expressions.
        for (double x : eyes) p.line(Path().ellipse(x, f.eyesY, ew * (v == View::Side ? 1.2 : 1.55), eh * 1.45), frame, 1.5);
        if (v == View::Side)
            p.line(Path().moveTo(f.eyesX + ew * 1.2, f.eyesY - 0.02 * b.ry).lineTo(0.2 * b.rx, f.eyesY - 0.05 * b.ry), frame, 1.5);
        else
            p.line(Path().moveTo(-f.eyeSpacing + ew * 1.55, f.eyesY).quadTo(0, f.eyesY - eh, f.eyeSpacing - ew * 1.55, f.eyesY),
                   frame, 1.5);
    }
    return p;
}

Part ear(const Customer& c) {
    // The ellipse is the same as the ear in the side view of head(), with a fold line added. It is
    // a separate part so that the ear can also be placed over other parts; keep the two ellipses
    // alike or both will show.
    const Body b(c);
    Part p;
    p.shape(Path().ellipse(0.2 * b.rx, b.headCY + 0.12 * b.ry, 0.17 * b.rx, 0.26 * b.ry), skinOf(c), 1.5);
    p.line(Path().moveTo(0.14 * b.rx, b.headCY + 0.02 * b.ry).quadTo(0.26 * b.rx, b.headCY + 0.1 * b.ry, 0.16 * b.rx, b.headCY + 0.26 * b.ry),
           skinOf(c).shade(-0.3f), 1.1, true);
    return p;
}

// ---------------------------------------------------------------- hair

Part hairBack(const Customer& c, View v) {
    // This is the hair that lies behind the head, in a darker tone than hairFront() uses. Short
    // styles and the bob's side view leave the part empty, which callers have to expect as a
    // normal result.
    const Body b(c);
    const Color hair = hex(c.hair).shade(-0.12f);
    Part p;
    if (v == View::Back) return p;  // from behind, all hair is in front of the head
    switch (c.hairStyle) {
        case HairStyle::LongStraight:
            if (v == View::Front)
                p.shape(spline(headPoints(b, {{0, -1.12}, {0.9, -0.9}, {1.22, -0.2}, {1.25, 0.9}, {1.32, 2.0}, {1.2, 2.55},
                                              {0.6, 2.62}, {-0.6, 2.62}, {-1.2, 2.55}, {-1.32, 2.0}, {-1.25, 0.9},
                                              {-1.22, -0.2}, {-0.9, -0.9}})),
                        hair);
            else
                p.shape(spline(headPoints(b, {{0.0, -1.05}, {0.75, -0.85}, {1.2, -0.3}, {1.25, 0.6}, {1.3, 1.8},
                                              {1.15, 2.5}, {0.6, 2.55}, {0.35, 1.6}, {0.3, 0.7}, {0.0, 0.2}})),
                        hair);
            break;
        case HairStyle::CurlyPuff:
            // The puff sits 0.3 * rx toward the back of the head in the side view. hairFront()
            // uses the same centre and nearly the same radii, so the front piece lies on this one.
            p.shape(spline(cloud(v == View::Side ? 0.3 * b.rx : 0, b.headCY - 0.18 * b.ry, 1.42 * b.rx, 1.18 * b.ry, 11, 0.05)),
                    hair);
            break;
        case HairStyle::Bob:
            if (v == View::Front)
                p.shape(spline(headPoints(b, {{0, -1.1}, {0.95, -0.9}, {1.25, -0.2}, {1.28, 0.6}, {1.2, 1.0}, {0.8, 1.06},
                                              {-0.8, 1.06}, {-1.2, 1.0}, {-1.28, 0.6}, {-1.25, -0.2}, {-0.95, -0.9}})),
                        hair);
            break;
        default: break;
    }
    return p;
}

Part hairFront(const Customer& c, View v) {
    const Body b(c);
    const Color hair = hex(c.hair);
    const Color strand = hair.shade(-0.25f);
    Part p;
    // Shortens the shapes below: a list in head units goes straight to a closed curve in figure
    // units.
    auto pts = [&](std::initializer_list<Vec> l) { return spline(headPoints(b, l)); };
    switch (c.hairStyle) {
        case HairStyle::LongStraight:
            if (v == View::Front) {
                // One closed band: up the outer left side, over the crown, down the right side,
                // then back along the hairline. The inner points, such as {0.15, -0.62}, leave the
                // face open, so moving them moves the hairline, and moving the outer ones changes
                // the volume of the hair.
                p.shape(pts({{-1.1, 0.9}, {-1.12, 0.1}, {-1.08, -0.45}, {-0.8, -0.95}, {-0.1, -1.14}, {0.6, -1.03},
                             {1.05, -0.56}, {1.12, 0.1}, {1.14, 0.95}, {0.92, 0.98}, {0.86, 0.2}, {0.62, -0.45},
                             {0.15, -0.62}, {-0.3, -0.45}, {-0.72, -0.2}, {-0.86, 0.3}, {-0.95, 0.92}}),
                        hair);
                p.line(Path().moveTo(-0.1 * b.rx, b.headCY - 1.0 * b.ry).quadTo(-0.6 * b.rx, b.headCY - 0.7 * b.ry, -0.9 * b.rx, b.headCY + 0.2 * b.ry),
                       strand, 1.2, true);
            } else if (v == View::Back) {
                p.shape(pts({{0, -1.12}, {0.9, -0.92}, {1.18, -0.3}, {1.2, 0.8}, {1.28, 2.0}, {1.15, 2.55}, {0, 2.66},
                             {-1.15, 2.55}, {-1.28, 2.0}, {-1.2, 0.8}, {-1.18, -0.3}, {-0.9, -0.92}}),
                        hair);
                for (double x : {-0.5, 0.0, 0.5})
                    p.line(Path().moveTo(x * 0.6 * b.rx, b.headCY - 0.6 * b.ry).quadTo(x * b.rx, b.headCY + 1.0 * b.ry, x * 1.1 * b.rx, b.headCY + 2.4 * b.ry),
                           strand, 1.2, true);
            } else {
                p.shape(pts({{-0.88, -0.55}, {-0.55, -0.97}, {0.1, -1.12}, {0.78, -0.9}, {1.17, -0.36}, {1.2, 0.3},
                             {0.86, 0.34}, {0.55, 0.0}, {0.3, -0.35}, {-0.2, -0.5}, {-0.72, -0.36}}),
                        hair);
                p.line(Path().moveTo(-0.3 * b.rx, b.headCY - 1.0 * b.ry).quadTo(0.5 * b.rx, b.headCY - 0.8 * b.ry, 0.9 * b.rx, b.headCY + 0.2 * b.ry),
                       strand, 1.2, true);
            }
            break;
        case HairStyle::CurlyPuff: {
            const double cx = v == View::Side ? 0.3 * b.rx : 0, cy = b.headCY - 0.18 * b.ry;
            if (v == View::Back) {
                p.shape(spline(cloud(cx, cy, 1.42 * b.rx, 1.2 * b.ry, 11, 0.05)), hair);
            } else {
                // The upper part of the puff with a curly hairline over the forehead.
                std::vector<Vec> arc = cloud(cx, cy, 1.42 * b.rx, 1.18 * b.ry, 6, 0.05, kPi * 1.08, kPi * 1.92);
                // The ends are read before the loop, because each push_back() changes what
                // arc.back() is. x0 is the right end and x1 the left, so the hairline runs back
                // from right to left and closes the shape without crossing it.
                const double x0 = arc.back().x, x1 = arc.front().x;
                for (int i = 1; i < 8; ++i) {
                    const double t = static_cast<double>(i) / 8;
                    const double x = x0 + (x1 - x0) * t;
                    // Odd points lie 0.43 * ry above the head's centre and even ones 0.57, which
                    // makes the zigzag of curls. The last term lowers the line toward the temples,
                    // by 0.25 * ry at a distance of rx. Seen from the front, the middle point i =
                    // 4 has x = 0 and so sits at 0.57 * ry.
                    arc.push_back({x, b.headCY - (0.5 - 0.07 * ((i % 2) ? 1 : -1)) * b.ry + std::abs(x) / b.rx * 0.25 * b.ry});
                }
                p.shape(spline(arc), hair);
            }
            // Five short strands fan out over the top, at 1.15, 1.32, 1.49, 1.66 and 1.83 times
            // pi. They end at 1.25 * rx and 1.05 * ry, inside the smallest radius of the rippled
            // edge, so they stay within the hair.
            for (int i = 0; i < 5; ++i) {
                const double a = kPi * (1.15 + 0.17 * i);
                p.line(Path().moveTo(cx + std::cos(a) * 1.0 * b.rx, cy + std::sin(a) * 0.8 * b.ry)
                           .quadTo(cx + std::cos(a + 0.2) * 1.15 * b.rx, cy + std::sin(a + 0.2) * 0.95 * b.ry,
                                   cx + std::cos(a + 0.1) * 1.25 * b.rx, cy + std::sin(a + 0.1) * 1.05 * b.ry),
                       strand, 1.2, true);
            }
            break;
        }
        case HairStyle::Bob:
            if (v == View::Front)
                p.shape(pts({{-1.12, 0.92}, {-1.16, -0.2}, {-0.9, -0.9}, {0, -1.14}, {0.9, -0.9}, {1.16, -0.2},
                             {1.12, 0.92}, {0.95, 0.96}, {0.9, -0.28}, {0.6, -0.38}, {0, -0.36}, {-0.6, -0.38},
                             {-0.9, -0.28}, {-0.95, 0.96}}),
                        hair);
            else if (v == View::Back) {
                // From behind: a bell from the crown to the jaw, fullest at the
                // ears, ending in locks that turn under; strands fan out from
                // the crown and a sheen crosses the top.
                p.shape(pts({{0, -1.14}, {0.62, -1.03}, {1.06, -0.64}, {1.25, -0.05}, {1.28, 0.5}, {1.2, 0.86},
                             {1.04, 1.03}, {0.8, 0.97}, {0.6, 1.05}, {0.38, 0.96}, {0.19, 1.03}, {0, 0.95},
                             {-0.19, 1.03}, {-0.38, 0.96}, {-0.6, 1.05}, {-0.8, 0.97}, {-1.04, 1.03}, {-1.2, 0.86},
                             {-1.28, 0.5}, {-1.25, -0.05}, {-1.06, -0.64}, {-0.62, -1.03}}),
                        hair);
                // The strands start close together near the crown, at half their x, and end at
                // 1.15 times it, which makes them fan out. Their x values are uneven so that the
                // hair does not look combed into stripes.
                for (double x : {-0.75, -0.35, 0.1, 0.5, 0.85})
                    p.line(Path()
                               .moveTo(x * 0.5 * b.rx, b.headCY - 0.62 * b.ry)
                               .quadTo(x * 1.15 * b.rx, b.headCY + 0.1 * b.ry, x * 1.15 * b.rx, b.headCY + 0.9 * b.ry),
                           strand, 1.2, true);
                p.line(Path()
                           .moveTo(-0.7 * b.rx, b.headCY - 0.42 * b.ry)
                           .quadTo(0, b.headCY - 1.0 * b.ry, 0.7 * b.rx, b.headCY - 0.42 * b.ry),
                       kWhite.withAlpha(0.45f), 3.2, true);
                // Leaves the switch here, because the two strands after this chain are placed for
                // the front and side views; the back view has drawn its own.
                break;
            } else
                p.shape(pts({{-0.95, -0.3}, {-0.7, -0.86}, {0.05, -1.12}, {0.8, -0.9}, {1.22, -0.3}, {1.26, 0.5},
                             {1.12, 1.0}, {0.55, 1.03}, {0.38, 0.5}, {0.3, -0.1}, {-0.3, -0.36}, {-0.8, -0.28}}),
                        hair);
            // Each strand moves outward as it falls: the left one goes from -0.4 through a control
            // point at -0.64 to -0.88 of rx, following the curve of the hair.
            for (double x : {-0.4, 0.35})
                p.line(Path().moveTo(x * b.rx, b.headCY - 1.0 * b.ry).quadTo(x * 1.6 * b.rx, b.headCY - 0.5 * b.ry, x * 2.2 * b.rx, b.headCY + 0.5 * b.ry),
                       strand, 1.2, true);
            break;
        case HairStyle::Quiff:
            if (v == View::Front)
                p.shape(pts({{-1.04, 0.05}, {-1.06, -0.45}, {-0.8, -0.95}, {-0.3, -1.22}, {0.3, -1.32}, {0.8, -1.05},
                             {1.06, -0.5}, {1.04, 0.05}, {0.92, -0.2}, {0.6, -0.55}, {0.1, -0.62}, {-0.5, -0.58},
                             {-0.9, -0.25}}),
                        hair);
            else if (v == View::Back)
                p.shape(pts({{-1.08, 0.1}, {-1.1, -0.5}, {-0.8, -0.98}, {0, -1.18}, {0.8, -0.98}, {1.1, -0.5},
                             {1.08, 0.1}, {0.95, 0.55}, {0.5, 0.72}, {0, 0.75}, {-0.5, 0.72}, {-0.95, 0.55}}),
                        hair);
            else
                p.shape(pts({{-0.92, -0.45}, {-0.78, -1.02}, {-0.2, -1.28}, {0.5, -1.06}, {1.08, -0.55}, {1.16, 0.1},
                             {0.95, 0.5}, {0.62, 0.5}, {0.45, 0.1}, {0.2, -0.3}, {-0.3, -0.55}, {-0.7, -0.52}}),
                        hair);
            // One strand serves the three views, so its coordinates have to suit the three shapes
            // above. Check each of them when the height of the quiff changes.
            p.line(Path().moveTo(-0.4 * b.rx, b.headCY - 1.05 * b.ry).quadTo(0.1 * b.rx, b.headCY - 1.25 * b.ry, 0.5 * b.rx, b.headCY - 0.8 * b.ry),
                   strand, 1.2, true);
            break;
        // The outline stays within a few hundredths of the skull, 1.06 to 1.07 at the crown, and
        // is drawn with a thinner edge, so the hair reads as a close crop. There are no strands in
        // this style.
        case HairStyle::Buzz:
            if (v == View::Front)
                p.shape(pts({{-1.02, -0.1}, {-1.03, -0.5}, {-0.75, -0.93}, {0, -1.06}, {0.75, -0.93}, {1.03, -0.5},
                             {1.02, -0.1}, {0.9, -0.35}, {0.5, -0.62}, {0, -0.68}, {-0.5, -0.62}, {-0.9, -0.35}}),
                        hair, 1.5);
            else if (v == View::Back)
                p.shape(pts({{-1.04, 0}, {-1.05, -0.5}, {-0.75, -0.95}, {0, -1.07}, {0.75, -0.95}, {1.05, -0.5},
                             {1.04, 0}, {0.9, 0.5}, {0, 0.65}, {-0.9, 0.5}}),
                        hair, 1.5);
            else
                p.shape(pts({{-0.86, -0.55}, {-0.6, -0.94}, {0.05, -1.07}, {0.75, -0.9}, {1.1, -0.45}, {1.13, 0.1},
                             {0.9, 0.45}, {0.55, 0.4}, {0.4, 0.0}, {0.1, -0.4}, {-0.4, -0.6}}),
                        hair, 1.5);
            break;
        case HairStyle::Receding:
            if (v == View::Front) {
                // The tuft covers the left temple and the right one is its mirror image, so the
                // two stay symmetrical from one list of points. Between them nothing is drawn, and
                // the skin of the head shows as the bare top.
                std::vector<Vec> tuft = headPoints(b, {{-1.07, 0.18}, {-1.1, -0.35}, {-0.9, -0.72}, {-0.68, -0.66},
                                                       {-0.84, -0.3}, {-0.87, 0.14}});
                p.shape(spline(tuft), hair, 1.5);
                p.shape(spline(mirrored(tuft)), hair, 1.5);
            } else if (v == View::Back) {
                // From behind: the fringe that is left round the back of the
                // head, from the ears down to the nape, thinning out in tufts
                // under the bare crown; the ears stand out over it.
                // Round the sides and the nape the hair is the head's outline;
                // the thinning top edge has none.
                p.shape(pts({{-1.06, 0.3}, {-1.06, -0.12}, {-0.92, -0.42}, {-0.68, -0.4}, {-0.44, -0.5}, {-0.18, -0.44},
                             {0.08, -0.54}, {0.34, -0.46}, {0.6, -0.52}, {0.86, -0.4}, {1.06, -0.12}, {1.06, 0.3},
                             {1.0, 0.66}, {0.74, 0.92}, {0.4, 1.04}, {0.16, 1.1}, {0, 1.05}, {-0.16, 1.1},
                             {-0.4, 1.04}, {-0.74, 0.92}, {-1.0, 0.66}}),
                        hair, 1.5)
                    .outlineBetween(b.headCY - 0.2 * b.ry, 1e300);
                for (double x : {-0.55, 0.05, 0.6})
                    p.line(Path()
                               .moveTo(x * b.rx, b.headCY - 0.25 * b.ry)
                               .quadTo((x - 0.2) * b.rx, b.headCY + 0.3 * b.ry, (x - 0.1) * b.rx, b.headCY + 0.85 * b.ry),
                           strand, 1.1, true);
                // head() has already drawn ears in the back view, but the fringe above covers
                // their inner part. They are drawn again here over the hair, slightly smaller and
                // further out.
                for (double side : {-1.0, 1.0})
                    p.shape(Path().ellipse(side * 0.99 * b.rx, b.headCY + 0.14 * b.ry, 0.16 * b.rx, 0.24 * b.ry), skinOf(c), 1.5);
            } else {
                p.shape(pts({{0.1, -0.62}, {0.7, -0.8}, {1.1, -0.42}, {1.15, 0.1}, {0.92, 0.48}, {0.62, 0.45},
                             {0.45, 0.1}, {0.3, -0.35}}),
                        hair, 1.5);
            }
            break;
    }
    return p;
}

// ---------------------------------------------------------------- carried things

Part shoppingBag(const Customer& c, View v) {
    const double H = Body(c).H;
    const double w = v == View::Side ? 0.055 * H : 0.13 * H;
    const Color bag = Color::hex(0x1F7A8C);
    Part p;
    // The origin is the grip: both handles meet at (0, 0.004 * H) and the bag hangs below. Their
    // lower ends go 0.005 * H past the bag's top edge, so the bag has to be drawn after them to
    // hide those ends.
    p.line(Path().moveTo(-w * 0.28, 0.065 * H).quadTo(-w * 0.2, -0.005 * H, 0, 0.004 * H), bag.shade(-0.3f), 2.2);
    p.line(Path().moveTo(w * 0.28, 0.065 * H).quadTo(w * 0.2, -0.005 * H, 0, 0.004 * H), bag.shade(-0.3f), 2.2);
    p.shape(Path().roundRect(-w / 2, 0.06 * H, w, 0.17 * H, 0.006 * H), bag);
    p.detail(Path().rect(-w, 0.06 * H, 2 * w, 0.018 * H), bag.shade(-0.15f), 1.2);
    // The round mark is 0.05 * H across, almost the full 0.055 * H of the bag's side, so it is
    // left out of the side view.
    if (v != View::Side) p.shape(Path().ellipse(0, 0.145 * H, 0.025 * H, 0.025 * H), Color::hex(0xFFC857), 1.5);
    return p;
}

namespace {
/// Where the carried garment's centre lies from its bone: over the forearms,
/// between the hands.
paint::Vec garmentCentre(const Customer& c, View v) {
    // In the side view the garment is held forward, toward -x, and a little above its bone;
    // otherwise it is centred and slightly below. garment() takes its position from here, so the
    // cloth can be moved without changing its drawing.
    const double H = Body(c).H;
    if (v == View::Side) return {-0.03 * H, -0.028 * H};
    return {0, 0.01 * H};
}
}  // namespace

// The folded garment carried to the cabins: one size in every view (seen
// face on from the front and behind, end on from the side), centred on
// `garmentCentre` from its bone, where the hands hold it.
Part garment(const Customer& c, View v) {
    const double H = Body(c).H;
    const Color g = hex(c.garment);
    // The size does not depend on the view, so the garment does not jump in size when the figure
    // turns. Inner lines below are given as shares of w and h from the top left corner. They end
    // above 0.58 * h, where the darker front edge begins.
    const double w = 0.15 * H, h = 0.08 * H;
    const paint::Vec o = garmentCentre(c, v);
    const double x0 = o.x - w / 2, y0 = o.y - h / 2;
    Part p;
    p.shape(Path().roundRect(x0, y0, w, h, 0.012 * H), g);
    // The folded front edge, darker, under the top face.
    p.detail(Path().rect(x0 - 1, y0 + h * 0.58, w + 2, h), g.shade(-0.12f), 1.2);
    if (v == View::Side) {
        // End on: the layers of the fold.
        for (double k : {0.22, 0.42})
            p.line(Path().moveTo(x0 + 0.08 * w, y0 + k * h).lineTo(x0 + 0.92 * w, y0 + k * h), g.shade(-0.22f), 1.1, true);
    } else {
        // Face on: the crew neck at the far edge and the sleeves folded in.
        const double n = 0.2 * w;
        // The ellipse is centred on the garment's top edge, so clipping leaves its lower half as
        // the neck opening. The lighter line over it is the ribbing and spans the same half width
        // n.
        p.flat(Path().ellipse(o.x, y0, n, 0.24 * h), g.shade(-0.35f), true);
        p.line(Path().moveTo(o.x - n, y0 + 0.02 * h).quadTo(o.x, y0 + 0.5 * h, o.x + n, y0 + 0.02 * h), g.shade(0.25f), 1.6, true);
        for (double x : {-0.32, 0.32})
            p.line(Path().moveTo(o.x + x * w, y0 + 0.1 * h).lineTo(o.x + x * w * 1.08, y0 + 0.56 * h), g.shade(-0.22f), 1.1, true);
    }
    return p;
}

Part shadow(const Customer& c, View v) {
    const double H = Body(c).H;
    const double rx = (v == View::Side ? 0.13 : 0.1) * H, ry = 0.022 * H;
    Part p;
    // Concentric ellipses of faint ink: darkest in the middle, soft at the rim.
    for (int i = 0; i < 5; ++i) {
        // The rings shrink to 1, 0.84, 0.68, 0.52 and 0.36 of the full size. At the rim one layer
        // of 0.07 ink shows, while in the middle five lie on each other and add up to about 1 -
        // 0.93^5 = 0.30. More rings or a higher alpha darken the middle fastest.
        const double k = 1 - 0.16 * i;
        p.flat(Path().ellipse(0, 0, rx * k, ry * k), kInk.withAlpha(0.07f));
    }
    return p;
}

// ---------------------------------------------------------------- face

Part lids(const Customer& c, View v, Lids which) {
    const Body b(c);
    const FacePlaces f = facePlaces(c, v);
    // The same sizes as the whites in head(), with the narrower side view already included in ew.
    // The part's origin is the middle of the eye line, hence y = 0 for the eyes, and x = 0 for the
    // single eye of the side view where head() uses eyesX.
    const double ew = 0.2 * b.rx * (v == View::Side ? 0.75 : 1), eh = 0.17 * b.ry;
    const Color skin = skinOf(c);
    const Color lash = kInk;
    const std::vector<double> eyes = v == View::Side ? std::vector<double>{0} : std::vector<double>{-f.eyeSpacing, f.eyeSpacing};
    Part p;
    for (double x : eyes) {
        switch (which) {
            case Lids::Open:
                // Open eyes need just a lash line. The curve rises half as far as its control
                // point suggests: from ends at 0.05 * eh and a control point at -1.5 * eh, its top
                // is at about -0.73 * eh.
                p.line(Path().moveTo(x - ew * 1.08, eh * 0.05).quadTo(x, -eh * 1.5, x + ew * 1.08, eh * 0.05), lash, 1.6);
                break;
            case Lids::Happy:
                // The skin patch is larger than the white by a quarter or more, so that it also
                // hides the white's outline. The arch drawn over it bends upward for a smile; the
                // closed eye uses the same patch with a lash line that bends down.
                p.flat(Path().ellipse(x, 0, ew * 1.25, eh * 1.3), skin);
                p.line(Path().moveTo(x - ew, eh * 0.35).quadTo(x, -eh * 1.3, x + ew, eh * 0.35), lash, 1.8);
                break;
            case Lids::Impatient:
                // The patch covers the upper part of the eye, from -1.35 * eh to -0.1 * eh, and
                // the lash line lies on its lower edge. The lower half stays open, which gives the
                // flat, bored look. Move the two together.
                p.flat(Path().rect(x - ew * 1.25, -eh * 1.35, ew * 2.5, eh * 1.25), skin);
                p.line(Path().moveTo(x - ew * 1.1, -eh * 0.1).lineTo(x + ew * 1.1, -eh * 0.02), lash, 1.7);
                break;
            case Lids::Closed:
                p.flat(Path().ellipse(x, 0, ew * 1.25, eh * 1.3), skin);
                p.line(Path().moveTo(x - ew * 1.05, -eh * 0.05).quadTo(x, eh * 0.8, x + ew * 1.05, -eh * 0.05), lash, 1.7);
                break;
        }
    }
    return p;
}

Part pupils(const Customer& c, View v) {
    const Body b(c);
    const FacePlaces f = facePlaces(c, v);
    // The pupil is a true circle sized by the eye's height. Its lowest point is at 0.08 + 0.72 =
    // 0.80 of eh, so it stays inside the white. From the side it is moved slightly forward, toward
    // -x.
    const double eh = 0.17 * b.ry, r = eh * 0.72;
    const std::vector<double> eyes =
        v == View::Side ? std::vector<double>{-0.05 * b.rx} : std::vector<double>{-f.eyeSpacing, f.eyeSpacing};
    Part p;
    for (double x : eyes) {
        p.flat(Path().ellipse(x, eh * 0.08, r, r), Color::hex(c.female ? 0x4A3222 : 0x3B2A20));
        p.flat(Path().ellipse(x - r * 0.35, -r * 0.3, r * 0.32, r * 0.32), kWhite);
    }
    return p;
}

Part brow(const Customer& c, View v) {
    const Body b(c);
    // w is half the length of a single brow, centred on its own origin; unlike lids() and pupils()
    // this part does not hold a pair. The end at -w hangs lower than the one at +w, so the shape
    // is not symmetrical and its direction matters.
    const double w = 0.24 * b.rx * (v == View::Side ? 0.8 : 1);
    Part p;
    p.line(Path().moveTo(-w, w * 0.25).quadTo(-w * 0.1, -w * 0.4, w, w * 0.05), hex(c.hair).shade(-0.3f),
           c.female ? 1.8 : 2.4);
    return p;
}

Part mouth(const Customer& c, View v, Mouth which) {
    const Body b(c);
    // m is half the width of the resting mouth seen from the front, and the other shapes are sized
    // in it. The origin is the middle of the mouth from the front. In the side view it is the
    // lips' front edge, and the mouth runs from there toward +x, into the cheek.
    const double m = 0.3 * b.rx;
    const Color line = hex(c.lips).shade(-0.2f);
    const Color dark = Color::hex(0x5A1F24);
    const Color teeth = kWhite;
    const Color tongue = Color::hex(0xD96A6A);
    Part p;
    if (v == View::Side) {
        switch (which) {
            case Mouth::Neutral: p.line(Path().moveTo(0, 0).quadTo(0.35 * m, 0.2 * m, 0.62 * m, -0.06 * m), line, 1.4); break;
            case Mouth::HappyTeeth:
                p.shape(Path().moveTo(-0.05 * m, -0.16 * m).lineTo(0.66 * m, -0.22 * m).quadTo(0.4 * m, 0.55 * m, -0.05 * m, 0.45 * m).close(),
                        dark, 1);
                // The teeth are an oversized rectangle clipped to the dark mouth, so the mouth has
                // to be the first layer. They follow the upper lip that way and end in a straight
                // line at -0.06 * m.
                p.flat(Path().rect(-m, -0.3 * m, 2 * m, 0.24 * m), teeth, true);
                break;
            case Mouth::Impatient: p.line(Path().moveTo(0, 0.05 * m).lineTo(0.52 * m, 0.12 * m), line, 1.5); break;
            case Mouth::Open:
                p.shape(Path().ellipse(0.2 * m, 0.14 * m, 0.28 * m, 0.38 * m), dark, 1);
                p.flat(Path().ellipse(0.2 * m, 0.42 * m, 0.22 * m, 0.16 * m), tongue, true);
                break;
            case Mouth::Mid: p.shape(Path().ellipse(0.22 * m, 0.08 * m, 0.3 * m, 0.17 * m), dark, 1); break;
        }
        return p;
    }
    switch (which) {
        case Mouth::Neutral: p.line(Path().moveTo(-m, 0).quadTo(0, m * 0.5, m, 0), line, 1.6); break;
        case Mouth::HappyTeeth:
            // The upper lip dips to about -0.05 * m in the middle and the lower one to about 0.68
            // * m. The teeth fill the part down to 0.12 * m. The tongue is centred almost on the
            // lower lip, so clipping leaves its upper half, from 0.46 * m down.
            p.shape(Path().moveTo(-1.15 * m, -0.15 * m).quadTo(0, 0.05 * m, 1.15 * m, -0.15 * m).cubicTo(1.0 * m, 0.95 * m, -1.0 * m, 0.95 * m, -1.15 * m, -0.15 * m).close(),
                    dark, 1.2);
            p.flat(Path().rect(-1.3 * m, -0.3 * m, 2.6 * m, 0.42 * m), teeth, true);
            p.flat(Path().ellipse(0, 0.68 * m, 0.55 * m, 0.22 * m), tongue, true);
            break;
        // The middle is higher than the corners, 0.02 * m against 0.14 * m, so the line turns down
        // at its ends. The neutral mouth bends the other way, 0.25 * m below its corners.
        case Mouth::Impatient: p.line(Path().moveTo(-0.75 * m, 0.14 * m).quadTo(0, -0.1 * m, 0.75 * m, 0.14 * m), line, 1.7); break;
        case Mouth::Open:
            p.shape(Path().ellipse(0, 0.12 * m, 0.5 * m, 0.5 * m), dark, 1.2);
            p.flat(Path().ellipse(0, 0.5 * m, 0.36 * m, 0.2 * m), tongue, true);
            break;
        case Mouth::Mid: p.shape(Path().ellipse(0, 0.06 * m, 0.68 * m, 0.22 * m), dark, 1.2); break;
    }
    return p;
}

}  // namespace figures
