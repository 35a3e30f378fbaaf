/*
 * Turns skeleton and atlas JSON into checked plain data, and evaluates the easing curves stored in
 * it. Both parse functions build a JSON tree and read it through small helpers that return a typed
 * value or throw PackError naming the place. Within an armature, names are replaced by indices
 * into its own vectors, so bones are read before slots and both before animations. References
 * between armatures stay names and are checked once the whole file is read. The caller gets a
 * complete object or an exception.
 */
#include "runtime/skeleton/SkeletonData.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

namespace rt {

using nlohmann::json;

// ---------------------------------------------------------------- easing

namespace {

double bezierAxis(double t, double p1, double p2) {
    // One coordinate of a cubic bezier from 0 to 1 with control values p1, p2.
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

}  // namespace

double Easing::apply(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    constexpr double kPi = 3.14159265358979323846;
    switch (kind) {
        case EaseKind::Linear: return t;
        case EaseKind::Stepped: return t >= 1 ? 1 : 0;
        case EaseKind::QuadIn: return t * t;
        case EaseKind::QuadOut: return 1 - (1 - t) * (1 - t);
        // Two parabolas that meet at 0.5: progress 0.25 gives 0.125, and 0.75 gives 1 - 2 * 0.0625
        // = 0.875.
        case EaseKind::QuadInOut: return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case EaseKind::SineInOut: return 0.5 - 0.5 * std::cos(kPi * t);
        case EaseKind::Bezier: {
            // x(s) is monotonic because x1 and x2 lie in [0, 1]: bisect for s.
            double lo = 0, hi = 1;
            // Each pass halves the interval while x(lo) <= t <= x(hi) holds, so 40 passes narrow s
            // to about 1e-12.
            for (int i = 0; i < 40; ++i) {
                const double mid = 0.5 * (lo + hi);
                if (bezierAxis(mid, x1, x2) < t)
                    lo = mid;
                else
                    hi = mid;
            }
            // The s found on the x axis gives the eased value on the y axis. y1 and y2 are not
            // limited to 0..1, so the result may overshoot. With the default control points both
            // axes are the same curve and the result is t, up to the bisection's precision.
            return bezierAxis(0.5 * (lo + hi), y1, y2);
        }
    }
    return t;
}

// ---------------------------------------------------------------- lookups

int ArmatureData::boneIndex(std::string_view n) const {
    // Also works on a half-filled vector: armatureOf calls this while still adding bones, to find
    // duplicates and resolve parents.
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return static_cast<int>(i);
    return -1;
}

int ArmatureData::slotIndex(std::string_view n) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return static_cast<int>(i);
    return -1;
}

const AnimationData* ArmatureData::animation(std::string_view n) const {
    for (const auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

// The result must point into the armatures vector, not at a copy, because checkNesting turns it
// into an index by subtracting the vector's start.
const ArmatureData* SkeletonData::armature(std::string_view n) const {
    for (const auto& a : armatures)
        if (a.name == n) return &a;
    return nullptr;
}

const AtlasRegion* AtlasData::region(std::string_view n) const {
    for (const auto& r : regions)
        if (r.name == n) return &r;
    return nullptr;
}

// ---------------------------------------------------------------- reading

namespace {

// Marked noreturn so that easingOf can end in a call to it without returning a value.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw PackError(where.empty() ? what : where + ": " + what);
}

json parseText(std::string_view text, const char* what) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        throw PackError(std::string(what) + " is not valid JSON: " + e.what());
    }
}

// find() on a JSON value that is not an object reports nothing found, so without this check a bare
// number in a key list would be read as a key made of defaults.
const json& requireObject(const json& j, const std::string& where) {
    if (!j.is_object()) fail(where, "expected an object");
    return j;
}

/// The array under `key`, or an empty one when absent.
const json& arrayOf(const json& obj, const char* key, const std::string& where) {
    // Static because a reference is returned: a local array would be gone before the caller could
    // loop over it.
    static const json kEmpty = json::array();
    auto it = obj.find(key);
    if (it == obj.end()) return kEmpty;
    if (!it->is_array()) fail(where, std::string("\"") + key + "\" must be an array");
    return *it;
}

// Only absence gives the fallback; a present value of another type, null included, is an error.
double number(const json& obj, const char* key, double fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) fail(where, std::string("\"") + key + "\" must be a number");
    const double v = it->get<double>();
    if (!std::isfinite(v)) fail(where, std::string("\"") + key + "\" must be finite");
    return v;
}

// Reads through double, so 3.0 is accepted and 3.5 refused. The range is tested before the cast
// because converting a double that does not fit an int is undefined.
int integer(const json& obj, const char* key, int fallback, int lo, int hi, const std::string& where) {
    const double v = number(obj, key, fallback, where);
    if (v != std::floor(v) || v < lo || v > hi)
        fail(where, std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
    return static_cast<int>(v);
}

// An absent optional field comes back as the empty string, just like one written as "". A required
// field may still be empty, since only its presence and type are checked.
std::string text(const json& obj, const char* key, const std::string& where, bool required = true) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) fail(where, std::string("missing \"") + key + "\"");
        return {};
    }
    if (!it->is_string()) fail(where, std::string("\"") + key + "\" must be text");
    return it->get<std::string>();
}

BoneTransform transformOf(const json& obj, const std::string& where) {
    BoneTransform t;
    t.x = number(obj, "x", 0, where);
    t.y = number(obj, "y", 0, where);
    t.rotation = number(obj, "rotation", 0, where);
    t.skew = number(obj, "skew", 0, where);
    t.scaleX = number(obj, "scaleX", 1, where);
    t.scaleY = number(obj, "scaleY", 1, where);
    return t;
}

// A missing ease gives the default Easing, which is linear. An array of any length but four falls
// through to the failure at the end.
Easing easingOf(const json& key, const std::string& where) {
    Easing e;
    auto it = key.find("ease");
    if (it == key.end()) return e;
    if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        static const std::pair<const char*, EaseKind> kNames[] = {
            {"linear", EaseKind::Linear},       {"stepped", EaseKind::Stepped},
            {"quadIn", EaseKind::QuadIn},       {"quadOut", EaseKind::QuadOut},
            {"quadInOut", EaseKind::QuadInOut}, {"sineInOut", EaseKind::SineInOut},
        };
        for (const auto& [name, kind] : kNames)
            if (s == name) {
                e.kind = kind;
                return e;
            }
        fail(where, "unknown ease \"" + s + "\"");
    }
    if (it->is_array() && it->size() == 4) {
        double v[4];
        for (int i = 0; i < 4; ++i) {
            const auto& n = (*it)[static_cast<std::size_t>(i)];
            if (!n.is_number() || !std::isfinite(n.get<double>())) fail(where, "bezier ease needs four numbers");
            v[i] = n.get<double>();
        }
        // Only the x values are limited: within 0..1 x(s) never turns back, which the bisection in
        // Easing::apply relies on.
        if (v[0] < 0 || v[0] > 1 || v[2] < 0 || v[2] > 1) fail(where, "bezier ease x values must lie in 0..1");
        e.kind = EaseKind::Bezier;
        e.x1 = v[0];
        e.y1 = v[1];
        e.x2 = v[2];
        e.y2 = v[3];
        return e;
    }
    fail(where, "\"ease\" must be a name or four numbers");
}

// Reads one timeline: the frame rules are common to all key types, while read fills the fields
// particular to Key. lastFrame is raised but never lowered, so passing the same variable for
// several timelines collects the latest frame among them.
template <class Key, class Read>
std::vector<Key> keysOf(const json& list, const std::string& where, double& lastFrame, Read read) {
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string w = where + " key " + std::to_string(i);
        const json& k = requireObject(list[i], w);
        Key key;
        key.frame = number(k, "frame", 0, w);
        if (key.frame < 0) fail(w, "\"frame\" must not be negative");
        // Equal frames are refused too, so neighbouring keys have a span above zero between them.
        // Frames 0, 6, 6 fail at key 2.
        if (!keys.empty() && key.frame <= keys.back().frame) fail(w, "frames must increase");
        read(k, key, w);
        keys.push_back(key);
    }
    if (!keys.empty()) lastFrame = std::max(lastFrame, keys.back().frame);
    return keys;
}

ArmatureData armatureOf(const json& aj, const std::string& where0) {
    requireObject(aj, where0);
    ArmatureData a;
    a.name = text(aj, "name", where0);
    const std::string where = "armature \"" + a.name + "\"";

    for (const json& bj : arrayOf(aj, "bones", where)) {
        requireObject(bj, where + " bone");
        BoneData b;
        b.name = text(bj, "name", where + " bone");
        const std::string bw = where + " bone \"" + b.name + "\"";
        if (a.boneIndex(b.name) >= 0) fail(bw, "defined twice");
        const std::string parent = text(bj, "parent", bw, false);
        if (!parent.empty()) {
            // Only bones already stored can be found, so a parent's index is lower than its
            // child's. This rules out cycles and self-parenting, and lets a single forward pass
            // meet each parent before its children.
            b.parent = a.boneIndex(parent);
            if (b.parent < 0) fail(bw, "parent \"" + parent + "\" must be defined before it");
        }
        b.setup = transformOf(bj, bw);
        a.bones.push_back(std::move(b));
    }

    for (const json& sj : arrayOf(aj, "slots", where)) {
        requireObject(sj, where + " slot");
        SlotData s;
        s.name = text(sj, "name", where + " slot");
        const std::string sw = where + " slot \"" + s.name + "\"";
        if (a.slotIndex(s.name) >= 0) fail(sw, "defined twice");
        const std::string bone = text(sj, "bone", sw);
        s.bone = a.boneIndex(bone);
        if (s.bone < 0) fail(sw, "unknown bone \"" + bone + "\"");
        for (const json& dj : arrayOf(sj, "displays", sw)) {
            requireObject(dj, sw + " display");
            DisplayData d;
            d.region = text(dj, "region", sw, false);
            d.armature = text(dj, "armature", sw, false);
            // Equal emptiness means that both names are given or neither is. Refusing both cases
            // lets isArmature() alone tell the two kinds of display apart.
            if (d.region.empty() == d.armature.empty()) fail(sw, "a display names either a region or an armature");
            d.transform = transformOf(dj, sw);
            s.displays.push_back(std::move(d));
        }
        s.displayIndex = integer(sj, "displayIndex", 0, -1, static_cast<int>(s.displays.size()) - 1, sw);
        if (s.displays.empty()) s.displayIndex = -1;
        a.slots.push_back(std::move(s));
    }

    for (const json& nj : arrayOf(aj, "animations", where)) {
        requireObject(nj, where + " animation");
        AnimationData an;
        an.name = text(nj, "name", where + " animation");
        const std::string nw = where + " animation \"" + an.name + "\"";
        if (a.animation(an.name)) fail(nw, "defined twice");
        an.playTimes = integer(nj, "playTimes", 0, 0, 1 << 20, nw);
        // Shared by the bone and slot timelines of this animation; it ends up as the default
        // duration and its lower bound.
        double last = 0;
        for (const json& tj : arrayOf(nj, "bones", nw)) {
            requireObject(tj, nw + " bone timeline");
            BoneTimeline t;
            const std::string bone = text(tj, "name", nw + " bone timeline");
            const std::string tw = nw + " bone \"" + bone + "\"";
            t.bone = a.boneIndex(bone);
            if (t.bone < 0) fail(tw, "unknown bone");
            // Makes a reader whose missing coordinates take the timeline's neutral value, 0 for an
            // offset and 1 for a factor. dx and dy are captured by value because the returned
            // reader outlives this call.
            auto readXY = [](double dx, double dy) {
                return [dx, dy](const json& k, ValueKey& key, const std::string& w) {
                    key.x = number(k, "x", dx, w);
                    key.y = number(k, "y", dy, w);
                    key.ease = easingOf(k, w);
                };
            };
            t.translate = keysOf<ValueKey>(arrayOf(tj, "translate", tw), tw + " translate", last, readXY(0, 0));
            t.scale = keysOf<ValueKey>(arrayOf(tj, "scale", tw), tw + " scale", last, readXY(1, 1));
            t.rotate = keysOf<ValueKey>(arrayOf(tj, "rotate", tw), tw + " rotate", last,
                                        [](const json& k, ValueKey& key, const std::string& w) {
                                            key.x = number(k, "angle", 0, w);
                                            key.ease = easingOf(k, w);
                                        });
            an.bones.push_back(std::move(t));
        }
        for (const json& tj : arrayOf(nj, "slots", nw)) {
            requireObject(tj, nw + " slot timeline");
            SlotTimeline t;
            const std::string slot = text(tj, "name", nw + " slot timeline");
            const std::string tw = nw + " slot \"" + slot + "\"";
            t.slot = a.slotIndex(slot);
            if (t.slot < 0) fail(tw, "unknown slot");
            // Bounds the slot's display keys: with two displays they may use -1, 0 and 1.
            const int maxIndex = static_cast<int>(a.slots[static_cast<std::size_t>(t.slot)].displays.size()) - 1;
            t.keys = keysOf<DisplayKey>(arrayOf(tj, "display", tw), tw + " display", last,
                                        [maxIndex](const json& k, DisplayKey& key, const std::string& w) {
                                            key.index = integer(k, "index", 0, -1, maxIndex, w);
                                        });
            an.slots.push_back(std::move(t));
        }
        an.duration = number(nj, "duration", last, nw);
        // With the last key at frame 24, a duration of 20 is refused, while 30 leaves 6 frames
        // after that key.
        if (an.duration < last) fail(nw, "\"duration\" ends before its last key");
        a.animations.push_back(std::move(an));
    }
    return a;
}

/// Checks that sub-armatures name armatures of the file, never contain
/// themselves, and that no build would create an unbounded number of them.
void checkNesting(const SkeletonData& s) {
    const std::size_t n = s.armatures.size();
    std::vector<int> state(n, 0);      // 0 unseen, 1 on the path, 2 done
    std::vector<double> count(n, 0);   // armatures one build creates
    // Depth-first walk, held in a std::function so that it can call itself. A child's count is
    // final before its parent adds it, and finished armatures are not walked again however often
    // they are shared.
    std::function<void(std::size_t)> visit = [&](std::size_t i) {
        state[i] = 1;
        double total = 1;
        for (const auto& slot : s.armatures[i].slots)
            for (const auto& d : slot.displays) {
                if (!d.isArmature()) continue;
                const ArmatureData* child = s.armature(d.armature);
                const std::string where = "armature \"" + s.armatures[i].name + "\" slot \"" + slot.name + "\"";
                if (!child) fail(where, "unknown armature \"" + d.armature + "\"");
                const auto j = static_cast<std::size_t>(child - s.armatures.data());
                // State 1 marks the armatures on the current path, this one included, so meeting
                // one again is a cycle. Without this test it would be passed over with a count of
                // 0.
                if (state[j] == 1) fail(where, "armature \"" + d.armature + "\" contains itself");
                if (state[j] == 0) visit(j);
                // Each armature display counts, shown or not, and repeats count again. If Eyes has
                // no sub-armatures its count is 1; a Head with two Eyes displays has 3, and a Body
                // with two such Heads has 7.
                total += count[j];
            }
        // Tested for each armature, so no stored count exceeds the limit. In a chain where each
        // armature holds two of the next, counts run 1, 3, 7 up to 1023, and one more level gives
        // 2047 and fails.
        if (total > SkeletonData::kMaxArmaturesPerBuild)
            fail("armature \"" + s.armatures[i].name + "\"", "builds too many sub-armatures");
        count[i] = total;
        state[i] = 2;
    };
    // Starts from every armature, since one that no other contains needs checking too.
    for (std::size_t i = 0; i < n; ++i)
        if (state[i] == 0) visit(i);
}

}  // namespace

SkeletonData SkeletonData::parse(std::string_view textIn) {
    const json root = parseText(textIn, "skeleton");
    requireObject(root, "skeleton");
    SkeletonData s;
    s.frameRate = number(root, "frameRate", 24, "skeleton");
    if (s.frameRate <= 0 || s.frameRate > 1000) fail("skeleton", "\"frameRate\" must be above 0 and at most 1000");
    for (const json& aj : arrayOf(root, "armatures", "skeleton")) {
        ArmatureData a = armatureOf(aj, "skeleton armature");
        if (s.armature(a.name)) fail("armature \"" + a.name + "\"", "defined twice");
        s.armatures.push_back(std::move(a));
    }
    // Has to wait until all armatures are stored, because a display may name one that comes later
    // in the file.
    checkNesting(s);
    return s;
}

AtlasData AtlasData::parse(std::string_view textIn) {
    const json root = parseText(textIn, "atlas");
    requireObject(root, "atlas");
    AtlasData a;
    a.image = text(root, "image", "atlas", false);
    constexpr int kMaxSide = 1 << 14;
    a.width = integer(root, "width", 0, 0, kMaxSide, "atlas");
    a.height = integer(root, "height", 0, 0, kMaxSide, "atlas");
    a.textureScale = number(root, "textureScale", 1, "atlas");
    if (a.textureScale <= 0) fail("atlas", "\"textureScale\" must be above 0");
    for (const json& rj : arrayOf(root, "regions", "atlas")) {
        requireObject(rj, "atlas region");
        AtlasRegion r;
        r.name = text(rj, "name", "atlas region");
        const std::string w = "atlas region \"" + r.name + "\"";
        if (a.region(r.name)) fail(w, "defined twice");
        r.x = integer(rj, "x", 0, 0, kMaxSide, w);
        r.y = integer(rj, "y", 0, 0, kMaxSide, w);
        r.width = integer(rj, "width", 0, 0, kMaxSide, w);
        r.height = integer(rj, "height", 0, 0, kMaxSide, w);
        // Each term is at most kMaxSide, so the sums cannot overflow an int. In a picture 1024
        // wide, a region at x 950 may be 74 wide but not 75.
        if (r.x + r.width > a.width || r.y + r.height > a.height) fail(w, "lies outside the picture");
        a.regions.push_back(std::move(r));
    }
    return a;
}

}  // namespace rt
