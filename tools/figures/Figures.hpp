#pragma once
// The six customers and the parts they are drawn from.
//
// Coordinates are scene units (the size a figure has on a scene at scale 1),
// y pointing down, each part in the space of the bone that carries it: a
// limb hangs from its joint at (0, 0) along +y, the torso rises from the hip
// along -y. Side views face left (toward -x). The pack writer scales parts
// to the pack's scale and pixel density.

#include <cstdint>
#include <string>
#include <vector>

#include "Paint.hpp"

namespace figures {

using paint::Color;
using paint::Path;

enum class View { Front, Back, Side };
enum class Bottom { Trousers, Skirt, Shorts };
enum class Neck { Round, Collar, Hood };
enum class HairStyle { LongStraight, CurlyPuff, Bob, Quiff, Buzz, Receding };

struct Outfit {
    std::uint32_t top;
    bool longSleeves;
    Neck neck;
    std::uint32_t bottom;
    Bottom kind;
    std::uint32_t legs;  // tights under a skirt; 0 for bare skin
    std::uint32_t shoes;
};

struct Customer {
    bool female;
    int number;
    double height;
    std::uint32_t skin;
    std::uint32_t hair;
    HairStyle hairStyle;
    std::uint32_t lips;
    bool beard;
    bool glasses;
    std::uint32_t garment;  // the folded garment carried to the cabins
    Outfit outfits[2];
};

const std::vector<Customer>& customers();

/// Proportions derived from a customer's height.
struct Body {
    explicit Body(const Customer& c);
    double H;
    double hipY;        // the Hip bone above the ground (negative y)
    double shoulderY;   // shoulder line relative to the Body bone
    double neckY;       // the Head bone relative to the Body bone
    double shoulderX, waistX, hipX, hipJointX;
    double upperArm, foreArm, thigh, shin;
    // Limb widths at the shoulder, elbow and wrist, the hip, knee and ankle:
    // the two parts of a limb meet at one width, so the joint closes.
    double armW, elbowW, wristW, thighW, kneeW, ankleW;
    double rx, ry, headCY;  // head radii and centre relative to the Head bone
};

struct Layer {
    enum Style { Shape, Flat, Line };
    Path path;
    Color color;
    Style style = Shape;
    double line = 2;         // outline or line width in pixels
    bool clipToBase = false; // limited to the part's first layer
    // A shape's outline is drawn only between these two heights: a limb
    // drawn over its neighbour leaves out the outline round the joint they
    // share, so the two read as one.
    double outlineBelow = -1e300;
    double outlineAbove = 1e300;
    // Where a shape takes its lighter tone; empty: where the shape shifted
    // towards the light (up-left) still covers.
    Path light;
};

struct Part {
    std::vector<Layer> layers;
    Part& shape(Path p, Color c, double outline = 2) {
        layers.push_back({std::move(p), c, Layer::Shape, outline, false});
        return *this;
    }
    Part& flat(Path p, Color c, bool clip = false) {
        layers.push_back({std::move(p), c, Layer::Flat, 0, clip});
        return *this;
    }
    Part& line(Path p, Color c, double width, bool clip = false) {
        layers.push_back({std::move(p), c, Layer::Line, width, clip});
        return *this;
    }
    /// Gives the last layer its lighter tone inside `light` only.
    Part& litBy(Path light) {
        layers.back().light = std::move(light);
        return *this;
    }
    /// Limits the last layer's outline to heights between `below` and `above`.
    Part& outlineBetween(double below, double above) {
        layers.back().outlineBelow = below;
        layers.back().outlineAbove = above;
        return *this;
    }
    /// A two-tone shape limited to the first layer.
    Part& detail(Path p, Color c, double outline = 1.5) {
        layers.push_back({std::move(p), c, Layer::Shape, outline, true});
        return *this;
    }
};

// ---- parts (Art.cpp). `far` darkens the far-side limbs of a side view.
Part upperArm(const Customer& c, const Outfit& o, View v, bool far);
Part foreArm(const Customer& c, const Outfit& o, View v, bool far);
Part hand(const Customer& c, View v, bool far);
Part thigh(const Customer& c, const Outfit& o, View v, bool far);
Part shin(const Customer& c, const Outfit& o, View v, bool far);
Part foot(const Customer& c, const Outfit& o, View v, bool far);
Part torso(const Customer& c, const Outfit& o, View v);
Part skirt(const Customer& c, const Outfit& o, View v);
Part head(const Customer& c, View v);
/// The near ear of a side view, drawn over short hair.
Part ear(const Customer& c);
Part hairBack(const Customer& c, View v);
Part hairFront(const Customer& c, View v);
Part shoppingBag(const Customer& c, View v);
Part garment(const Customer& c, View v);
/// The soft shadow on the floor under the figure.
Part shadow(const Customer& c, View v);

// Face parts, relative to their face bone.
enum class Lids { Open, Happy, Impatient, Closed };
enum class Mouth { Neutral, HappyTeeth, Impatient, Open, Mid };
Part lids(const Customer& c, View v, Lids which);
Part pupils(const Customer& c, View v);
Part brow(const Customer& c, View v);
Part mouth(const Customer& c, View v, Mouth which);

/// Where the face bones sit relative to the Head bone.
struct FacePlaces {
    double eyesX, eyesY, browY, lipsX, lipsY, eyeSpacing;
};
FacePlaces facePlaces(const Customer& c, View v);

}  // namespace figures
