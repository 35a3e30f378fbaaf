#pragma once
// Skeleton packs: the parsed, immutable data that armatures are built from.
//
// A pack is three files: a skeleton description (JSON), one picture (PNG) and
// an atlas description (JSON) naming rectangles of that picture.
//
// Skeleton JSON
// -------------
//   {
//     "frameRate": 24,                       // frames per second, default 24
//     "armatures": [ {
//       "name": "Character_Side_Anim_Male_1",
//       "bones": [                           // parents before their children
//         { "name": "root" },
//         { "name": "Body", "parent": "root",
//           "x": 0, "y": -120,               // all transform fields optional:
//           "rotation": 0, "skew": 0,        //   x, y, rotation, skew: 0
//           "scaleX": 1, "scaleY": 1 }       //   scaleX, scaleY: 1
//       ],
//       "slots": [                           // draw order, back to front
//         { "name": "torso", "bone": "Body",
//           "displayIndex": 0,               // default 0; -1 shows nothing
//           "displays": [
//             { "region": "torso_blue", "x": 0, "y": 0, "rotation": 0,
//               "scaleX": 1, "scaleY": 1 },  // an atlas region, centred on
//                                            // the display's origin
//             { "armature": "Eyes" }         // another armature of this file
//           ] }
//       ],
//       "animations": [ {
//         "name": "walking",
//         "duration": 24,                    // frames; default: the last key
//         "playTimes": 0,                    // 0 loops forever (default)
//         "bones": [ { "name": "Leg_L_U",
//           "translate": [ { "frame": 0, "x": 0, "y": 0, "ease": "sineInOut" } ],
//           "rotate":    [ { "frame": 0, "angle": 20 }, { "frame": 12, "angle": -20 } ],
//           "scale":     [ { "frame": 0, "x": 1, "y": 1 } ] } ],
//         "slots": [ { "name": "mouth",
//           "display": [ { "frame": 0, "index": 1 }, { "frame": 6, "index": -1 } ] } ]
//       } ]
//     } ]
//   }
//
// Transforms: a bone's local matrix is translate(x, y) . rotate(rotation) .
// skew(skew) . scale(scaleX, scaleY), angles in degrees, clockwise on screen
// (y points down); the skew leans the y axis further by `skew` degrees. A
// bone's world matrix is its parent's world matrix times its local matrix.
//
// Animation keys are offsets from the setup pose: translate adds to x and y,
// rotate adds degrees, scale multiplies. A bone without a timeline stays in its
// setup pose. Between two keys the value moves from one to the next through
// the earlier key's "ease": "linear" (default), "stepped" (holds until the
// next key), "quadIn", "quadOut", "quadInOut", "sineInOut", or a cubic bezier
// [x1, y1, x2, y2] as in CSS timing functions. Rotation takes the shorter way
// round, so a turn from 170 to -170 passes through 180. Before the first key a
// timeline holds the first key's value and after the last key the last one's.
// Slot display keys are stepped. Keys of a timeline have strictly increasing
// frames.
//
// Atlas JSON
// ----------
//   {
//     "image": "FemaleFront_1.png", "width": 1024, "height": 512,
//     "textureScale": 0.75,                  // pixels per point, default 1
//     "regions": [ { "name": "torso_blue", "x": 0, "y": 0, "width": 90, "height": 140 } ]
//   }
//
// Regions are pixel rectangles of the picture; a region is drawn width /
// textureScale by height / textureScale points large.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

/// A pack that cannot be read: broken JSON or a description that does not
/// hold together. The message says where.
class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BoneTransform {
    double x = 0, y = 0, rotation = 0, skew = 0, scaleX = 1, scaleY = 1;
};

enum class EaseKind : std::uint8_t { Linear, Stepped, QuadIn, QuadOut, QuadInOut, SineInOut, Bezier };

struct Easing {
    EaseKind kind = EaseKind::Linear;
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;  // bezier control points
    /// Maps progress in [0, 1] between two keys to the value's progress.
    [[nodiscard]] double apply(double t) const;
};

struct BoneData {
    std::string name;
    int parent = -1;  // index into ArmatureData::bones, -1 for a root
    BoneTransform setup;
};

struct DisplayData {
    /// An atlas region, or (with `armature` set) a sub-armature.
    std::string region;
    std::string armature;
    BoneTransform transform;
    [[nodiscard]] bool isArmature() const { return !armature.empty(); }
};

struct SlotData {
    std::string name;
    int bone = 0;
    int displayIndex = 0;
    std::vector<DisplayData> displays;
};

/// A key of a translate, rotate (x holds the angle) or scale timeline.
struct ValueKey {
    double frame = 0;
    double x = 0, y = 0;
    Easing ease;
};

struct BoneTimeline {
    int bone = 0;
    std::vector<ValueKey> translate, rotate, scale;
};

struct DisplayKey {
    double frame = 0;
    int index = 0;
};

struct SlotTimeline {
    int slot = 0;
    std::vector<DisplayKey> keys;
};

struct AnimationData {
    std::string name;
    double duration = 0;  // frames
    int playTimes = 0;    // 0 loops forever
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<AnimationData> animations;

    [[nodiscard]] int boneIndex(std::string_view name) const;
    [[nodiscard]] int slotIndex(std::string_view name) const;
    [[nodiscard]] const AnimationData* animation(std::string_view name) const;
};

struct SkeletonData {
    double frameRate = 24;
    std::vector<ArmatureData> armatures;

    [[nodiscard]] const ArmatureData* armature(std::string_view name) const;

    /// Most armatures one build may create, sub-armatures included.
    static constexpr int kMaxArmaturesPerBuild = 1024;

    /// Parses and checks a skeleton description; throws PackError.
    static SkeletonData parse(std::string_view json);
};

struct AtlasRegion {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

struct AtlasData {
    std::string image;
    int width = 0, height = 0;
    double textureScale = 1;
    std::vector<AtlasRegion> regions;

    [[nodiscard]] const AtlasRegion* region(std::string_view name) const;

    /// Parses and checks an atlas description; throws PackError.
    static AtlasData parse(std::string_view json);
};

}  // namespace rt
