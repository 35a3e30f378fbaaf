// Bones, slots, sub-armatures and animations of the customer figures.
//
// Angles are degrees, clockwise on screen. A limb hanging down swings its
// far end toward -x for positive angles (forward, for a side view facing
// left); a torso or head leans forward for negative angles. Front-view
// motions are written for the figure's left limbs on +x; the back view runs
// the same motions mirrored.
#include <algorithm>
#include <cmath>
#include <map>

#include "Pack.hpp"

namespace figures {

namespace {

constexpr double kPi = 3.14159265358979323846;

/// One animation under construction.
class Anim {
public:
    // Mirroring is applied while keys are added, not in json(), so the flag is fixed at
    // construction. The writer is held by reference and must outlive the animation.
    Anim(std::string name, int duration, const PackWriter& w, bool mirror)
        : name_(std::move(name)), duration_(duration), w_(w), mirror_(mirror) {}

    using Keys1 = std::vector<std::pair<double, double>>;
    // The meaning of x and y depends on the call: scene-unit offsets for move, plain factors for
    // scale.
    struct Key2 {
        double frame, x, y;
    };

    // Keys are appended as given, without sorting or merging. A second rot on the same bone would
    // continue the first list, so a bone's rotation belongs in one call, in frame order. The last
    // key has no span after it and therefore gets no ease.
    Anim& rot(const std::string& bone, const Keys1& keys, const char* ease = "sineInOut") {
        // Keep this reference inside the call: ordered_json stores members in a vector, so adding
        // another track type to the bone can move the list.
        Json& list = track(bone)["rotate"];
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Json k{{"frame", keys[i].first}, {"angle", tidy(mirror_ ? -keys[i].second : keys[i].second)}};
            if (i + 1 < keys.size()) k["ease"] = ease;
            list.push_back(k);
        }
        return *this;
    }
    // Mirroring flips x but leaves y, since up and down are the same from behind. Offsets are
    // converted to pack units here, so callers pass scene units.
    Anim& move(const std::string& bone, const std::vector<Key2>& keys, const char* ease = "sineInOut") {
        Json& list = track(bone)["translate"];
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Json k{{"frame", keys[i].frame}, {"x", w_.u(mirror_ ? -keys[i].x : keys[i].x)}, {"y", w_.u(keys[i].y)}};
            if (i + 1 < keys.size()) k["ease"] = ease;
            list.push_back(k);
        }
        return *this;
    }
    // Factors have no unit and no side, so they are rounded but neither converted nor mirrored.
    Anim& scale(const std::string& bone, const std::vector<Key2>& keys, const char* ease = "sineInOut") {
        Json& list = track(bone)["scale"];
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Json k{{"frame", keys[i].frame}, {"x", tidy(keys[i].x)}, {"y", tidy(keys[i].y)}};
            if (i + 1 < keys.size()) k["ease"] = ease;
            list.push_back(k);
        }
        return *this;
    }
    // Writes one display key at frame 0 that holds for the whole animation. An index of -1 selects
    // no display and so hides the slot.
    Anim& show(const std::string& slot, int index = 0) {
        slots_.push_back({{"name", slot}, {"display", Json::array({{{"frame", 0}, {"index", index}}})}});
        return *this;
    }
    /// A smooth loop through evenly spaced poses (periodic Catmull-Rom),
    /// written as linear keys every two frames.
    Anim& cycle(const std::string& bone, const std::vector<double>& poses, double phaseFrames = 0) {
        Keys1 keys;
        // The list of poses must not be empty, because n is the divisor of the wrapping below.
        const int n = static_cast<int>(poses.size());
        // The closing key falls on the last frame only for an even duration; an odd one would stop
        // a frame short of the loop point.
        for (int f = 0; f <= duration_; f += 2) {
            // Turns the frame into a position in the pose list. With 24 frames, 4 poses and a
            // phase of 12, frame 0 gives 2 + 16 = 18, which wraps to pose 2. The added n * 4 keeps
            // the value positive for phases down to minus four durations.
            const double t = std::fmod((f + phaseFrames) / duration_ * n + n * 4.0, n);
            const int i = static_cast<int>(t);
            const double s = t - i;
            // Wraps in both directions: at(-1) is the last pose and at(n) the first, which makes
            // the curve smooth across the loop point.
            auto at = [&](int k) { return poses[static_cast<std::size_t>(((k % n) + n) % n)]; };
            const double p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
            // The curve passes exactly through each pose at s = 0. For poses 24, 4, -20, 8 over 24
            // frames, frame 2 has s = 1/3 between 24 and 4 and gives about 20.148.
            const double v = 0.5 * (2 * p1 + (-p0 + p2) * s + (2 * p0 - 5 * p1 + 4 * p2 - p3) * s * s +
                                    (-p0 + 3 * p1 - 3 * p2 + p3) * s * s * s);
            keys.push_back({f, v});
        }
        // The samples already follow the curve, so easing between them would make the motion
        // stutter every two frames.
        return rot(bone, keys, "linear");
    }
    /// The same for the Hip's height (scene units).
    Anim& bob(const std::string& bone, const std::vector<double>& heights) {
        std::vector<Key2> keys;
        const int n = static_cast<int>(heights.size());
        // Unlike cycle, this sets one eased key per height. Four heights over 24 frames land on 0,
        // 6, 12, 18 and 24; i % n repeats the first height at the end to close the loop.
        for (int i = 0; i <= n; ++i) keys.push_back({static_cast<double>(duration_) * i / n, 0, heights[static_cast<std::size_t>(i % n)]});
        return move(bone, keys);
    }

    [[nodiscard]] int duration() const { return duration_; }

    [[nodiscard]] Json json() const {
        Json a;
        a["name"] = name_;
        a["duration"] = duration_;
        a["playTimes"] = 0;
        Json bones = Json::array();
        // Walks order_ because the map is sorted by name; the output keeps the order in which
        // bones were first keyed.
        for (const auto& name : order_) bones.push_back(tracks_.at(name));
        if (!bones.empty()) a["bones"] = bones;
        if (!slots_.empty()) a["slots"] = slots_;
        return a;
    }

private:
    // Finds the bone's track or starts one holding just its name. Rotation, translation and scale
    // of a bone thus end up in the same object, whichever call comes first.
    Json& track(const std::string& bone) {
        auto it = tracks_.find(bone);
        if (it == tracks_.end()) {
            order_.push_back(bone);
            it = tracks_.emplace(bone, Json{{"name", bone}}).first;
        }
        return it->second;
    }
    std::string name_;
    int duration_;
    const PackWriter& w_;
    bool mirror_;
    std::vector<std::string> order_;
    std::map<std::string, Json> tracks_;
    Json slots_ = Json::array();
};

/// A sub-armature showing one of several displays per pose.
Json poseArmature(const std::string& name, const std::vector<Json>& displays,
                  const std::vector<std::pair<std::string, int>>& poses) {
    Json a;
    a["name"] = name;
    a["bones"] = Json::array({{{"name", "root"}}});
    a["slots"] = Json::array({{{"name", "part"}, {"bone", "root"}, {"displays", displays}}});
    Json anims = Json::array();
    // A pose is an animation with a single key at frame 0. Displays that no pose names are still
    // reachable by index, which the blink and talking loops rely on.
    for (const auto& [pose, index] : poses)
        anims.push_back({{"name", pose}, {"slots", Json::array({{{"name", "part"}, {"display", Json::array({{{"frame", 0}, {"index", index}}})}}})}});
    a["animations"] = anims;
    return a;
}

// Gathers bones, slots and sub-armatures in three arrays and joins them into one skeleton at the
// end of build. The arrays are appended to and not cleared, so an instance is good for one build.
// The customer and the writer are references and must outlive it.
class Rig {
public:
    Rig(const Customer& c, View v, PackWriter& w) : c_(c), v_(v), w_(w), b_(c) {}

    Json build(const std::string& armatureName);

private:
    // Positions are relative to the parent, in scene units, and a zero offset is left out of the
    // description. An empty parent marks the root.
    void bone(const std::string& name, const std::string& parent, double x, double y) {
        Json j{{"name", name}};
        if (!parent.empty()) j["parent"] = parent;
        if (x != 0) j["x"] = w_.u(x);
        if (y != 0) j["y"] = w_.u(y);
        bones_.push_back(j);
    }
    // The order of calls is the drawing order: a later slot covers an earlier one.
    void slot(const std::string& name, const std::string& boneName, Json displays, int index = 0) {
        Json s{{"name", name}, {"bone", boneName}};
        // Zero is the default and is left out; -1 is written, so the slot starts hidden until an
        // animation shows it.
        if (index != 0) s["displayIndex"] = index;
        s["displays"] = std::move(displays);
        slots_.push_back(s);
    }
    void image(const std::string& name, const std::string& boneName, const Part& part, int index = 0) {
        // A part without layers leaves no slot behind, so callers can ask for optional pieces
        // without checking first.
        if (part.layers.empty()) return;
        // The region is named after the slot, and the writer renders a name once. A writer already
        // used for another view would hand back that view's picture.
        slot(name, boneName, Json::array({w_.image(name, part)}), index);
    }
    // One outfit with a skirt is enough, because both outfits share the same bones and slots.
    bool hasSkirt() const { return c_.outfits[0].kind == Bottom::Skirt || c_.outfits[1].kind == Bottom::Skirt; }
    // In the side view the right limbs lie behind the body; the other views have no far side.
    bool far(const std::string& boneName) const { return v_ == View::Side && boneName.find("_R") != std::string::npos; }
    Part clothing(const std::string& boneName, const Outfit& o) const;
    void clothingSlot(const std::string& boneName);
    void faceSlots();
    std::vector<Anim> animations();
    void walkLegs(Anim& a) const;
    void walkArms(Anim& a, bool left, bool right) const;

    const Customer& c_;
    View v_;
    PackWriter& w_;
    Body b_;
    Json bones_ = Json::array();
    Json slots_ = Json::array();
    Json subs_ = Json::array();
};

// Picks the drawing from the bone's name. The length separates upper from lower limbs: "Arm_L" has
// 5 characters and is the forearm, "Arm_L_U" has 7 and is the upper arm. Any name not matched
// becomes a foot, so a new clothing bone needs its own test above the last line.
Part Rig::clothing(const std::string& n, const Outfit& o) const {
    const bool f = far(n);
    if (n == "Body") return torso(c_, o, v_);
    if (n == "Skirt") return skirt(c_, o, v_);
    if (n.rfind("Arm_", 0) == 0) return n.size() > 5 ? upperArm(c_, o, v_, f) : foreArm(c_, o, v_, f);
    if (n.rfind("Leg_", 0) == 0) return n.size() > 5 ? thigh(c_, o, v_, f) : shin(c_, o, v_, f);
    return foot(c_, o, v_, f);
}

// Builds a sub-armature with one pose per outfit, so clothes can be switched without touching the
// animations that move the bones.
void Rig::clothingSlot(const std::string& n) {
    std::vector<Json> displays;
    std::vector<std::pair<std::string, int>> poses;
    for (int k = 0; k < 2; ++k) {
        const Outfit& o = c_.outfits[k];
        const std::string pose = "Clothing" + std::to_string(k + 1);
        // An outfit without a skirt still gets its pose, pointing at no display, so switching to
        // it hides the skirt of the other outfit.
        if (n == "Skirt" && o.kind != Bottom::Skirt) {
            poses.push_back({pose, -1});
            continue;
        }
        displays.push_back(w_.image(n + "_" + std::to_string(k + 1), clothing(n, o)));
        // The index counts displays, not outfits. With trousers first and a skirt second,
        // Clothing1 maps to -1 and Clothing2 to 0.
        poses.push_back({pose, static_cast<int>(displays.size()) - 1});
    }
    const std::string sub = "Cloth_" + n;
    subs_.push_back(poseArmature(sub, displays, poses));
    // Slot and bone share the name, so the bone has to be created in build under exactly this
    // name.
    slot(n, n, Json::array({{{"armature", sub}}}));
}

void Rig::faceSlots() {
    const FacePlaces f = facePlaces(c_, v_);
    // Eyes: lids over the pupils (the whites are painted on the head).
    subs_.push_back(poseArmature("Face_Eyes",
                                 {w_.image("lids_open", lids(c_, v_, Lids::Open)), w_.image("lids_happy", lids(c_, v_, Lids::Happy)),
                                  w_.image("lids_impatient", lids(c_, v_, Lids::Impatient)),
                                  w_.image("lids_closed", lids(c_, v_, Lids::Closed))},
                                 {{"Neutral", 0}, {"Happy", 1}, {"Impatient", 2}}));
    {
        // Shows the closed lids on frames 0 to 2 and the open ones on 3 and 4. It ends on the open
        // lids whatever expression was shown before.
        Json blink{{"name", "Blink"}, {"duration", 5}, {"playTimes", 0},
                   {"slots", Json::array({{{"name", "part"}, {"display", Json::array({{{"frame", 0}, {"index", 3}}, {{"frame", 3}, {"index", 0}}})}}})}};
        // Relies on the eye armature being the last one pushed; another push in between would give
        // the blink to the wrong armature.
        subs_.back()["animations"].push_back(blink);
    }
    // Pupils look around by moving.
    {
        Json a{{"name", "Face_EyeBalls"}};
        a["bones"] = Json::array({{{"name", "root"}}, {{"name", "look"}, {"parent", "root"}}});
        a["slots"] = Json::array({{{"name", "pupils"}, {"bone", "look"}, {"displays", Json::array({w_.image("pupils", pupils(c_, v_))})}}});
        // From the front the impatient look also drifts sideways by 5% of rx; in profile it goes
        // just upward.
        const double dx = v_ == View::Side ? 0 : -0.05 * b_.rx;
        // Each look is a fixed offset of the one bone, given in scene units. Negative y is up.
        auto look = [&](const char* name, double x, double y) {
            return Json{{"name", name},
                        {"bones", Json::array({{{"name", "look"}, {"translate", Json::array({{{"frame", 0}, {"x", w_.u(x)}, {"y", w_.u(y)}}})}}})}};
        };
        a["animations"] = Json::array({look("Neutral", 0, 0), look("Happy", 0, -0.02 * b_.ry), look("Impatient", dx, -0.04 * b_.ry)});
        subs_.push_back(a);
    }
    // Brows: one bone each, posed by moving and turning.
    {
        Json a{{"name", "Face_Brows"}};
        a["bones"] = Json::array({{{"name", "root"}}});
        a["slots"] = Json::array();
        const bool pair = v_ != View::Side;
        const std::vector<std::pair<std::string, double>> brows =
            pair ? std::vector<std::pair<std::string, double>>{{"brow_l", f.eyeSpacing}, {"brow_r", -f.eyeSpacing}}
                 : std::vector<std::pair<std::string, double>>{{"brow_l", 0}};
        for (const auto& [name, x] : brows) {
            a["bones"].push_back({{"name", name}, {"parent", "root"}, {"x", w_.u(x)}});
            // Both brows use the one "brow" region; the right display flips it with a scaleX of
            // -1, so it is rendered once.
            a["slots"].push_back({{"name", name}, {"bone", name}, {"displays", Json::array({w_.image("brow", brow(c_, v_), name == "brow_r" ? -1 : 1)})}});
        }
        struct Pose {
            const char* name;
            double y, angle;  // angle of the left brow; the right one mirrors it
        };
        // Heights are fractions of ry: Happy raises the brows by 5% of it and turns the left one
        // by -5 degrees. Surprized and Angry exist for the brows alone; the eyes and lips have no
        // pose of those names.
        const Pose poses[] = {{"Neutral", 0, 0}, {"Happy", -0.05, -5}, {"Impatient", 0.03, 3}, {"Surprized", -0.11, -2}, {"Angry", 0.04, -16}};
        a["animations"] = Json::array();
        for (const Pose& p : poses) {
            Json tl = Json::array();
            for (const auto& [name, x] : brows) {
                // Turning the right brow the other way keeps the pair symmetric, so Angry gives
                // -16 on the left and 16 on the right.
                const double angle = name == "brow_r" ? -p.angle : p.angle;
                tl.push_back({{"name", name},
                              {"translate", Json::array({{{"frame", 0}, {"x", 0}, {"y", w_.u(p.y * b_.ry)}}})},
                              {"rotate", Json::array({{{"frame", 0}, {"angle", angle}}})}});
            }
            a["animations"].push_back({{"name", p.name}, {"bones", tl}});
        }
        subs_.push_back(a);
    }
    // Lips: a mouth per expression and a talking loop.
    subs_.push_back(poseArmature("Face_Lips",
                                 {w_.image("mouth_neutral", mouth(c_, v_, Mouth::Neutral)),
                                  w_.image("mouth_happy", mouth(c_, v_, Mouth::HappyTeeth)),
                                  w_.image("mouth_impatient", mouth(c_, v_, Mouth::Impatient)),
                                  w_.image("mouth_open", mouth(c_, v_, Mouth::Open)), w_.image("mouth_mid", mouth(c_, v_, Mouth::Mid))},
                                 {{"Neutral", 0}, {"HappyTeeth", 1}, {"Impatient", 2}}));
    {
        Json keys = Json::array();
        // Pairs of start frame and display index: 4 is half open, 3 open and 0 the neutral mouth.
        // Six steps of 3 frames fill the duration of 18, so the last one is held as long as the
        // others.
        const int seq[][2] = {{0, 4}, {3, 3}, {6, 0}, {9, 3}, {12, 4}, {15, 0}};
        for (const auto& k : seq) keys.push_back({{"frame", k[0]}, {"index", k[1]}});
        subs_.back()["animations"].push_back(
            {{"name", "Lips_Talk"}, {"duration", 18}, {"playTimes", 0}, {"slots", Json::array({{{"name", "part"}, {"display", keys}}})}});
    }
    // The pupils go in before the lids, so that closing lids cover them.
    slot("EyeBalls_Anim", "EyeBalls_Anim", Json::array({{{"armature", "Face_EyeBalls"}}}));
    slot("Eyes_Anim", "Eyes_Anim", Json::array({{{"armature", "Face_Eyes"}}}));
    slot("Eyebrow_Anim", "Eyebrow_Anim", Json::array({{{"armature", "Face_Brows"}}}));
    slot("Lips_Anim", "Lips_Anim", Json::array({{{"armature", "Face_Lips"}}}));
}

// Works in a fixed order: bones, then slots from back to front for the view, then animations. The
// slot calls also render the regions and collect the sub-armatures, which is why the skeleton is
// joined last.
Json Rig::build(const std::string& armatureName) {
    const double H = b_.H;
    const bool side = v_ == View::Side;
    // Which way the figure's left lies on screen.
    const double left = v_ == View::Front ? 1 : -1;

    // Parents are listed before their children throughout. Legs and skirt hang from Hip, arms and
    // head from Body, so leaning the torso leaves the legs in place.
    bone("root", "", 0, 0);
    bone("Hip", "root", 0, b_.hipY);
    bone("Body", "Hip", 0, 0);
    bone("Head", "Body", side ? -0.008 * H : 0, b_.neckY);
    // The back view has no face bones, and its branch below does not call faceSlots either; the
    // two must agree.
    if (v_ != View::Back) {
        const FacePlaces f = facePlaces(c_, v_);
        bone("Eyes_Anim", "Head", f.eyesX, f.eyesY);
        bone("EyeBalls_Anim", "Head", f.eyesX, f.eyesY);
        bone("Eyebrow_Anim", "Head", f.eyesX, f.browY);
        bone("Lips_Anim", "Head", f.lipsX, f.lipsY);
    }
    for (const char* s : {"L", "R"}) {
        // In profile both shoulders share one x. Otherwise L sits on +x from the front and on -x
        // from behind.
        const double sx = side ? 0.004 * H : (std::string(s) == "L" ? left : -left) * b_.shoulderX;
        // In profile the hip joints are set 0.012 H apart, the left one forward, so the far leg is
        // not fully covered.
        const double lx = side ? (std::string(s) == "L" ? -0.006 : 0.006) * H : (std::string(s) == "L" ? left : -left) * b_.hipJointX;
        const std::string S = s;
        bone("Arm_" + S + "_U", "Body", sx, b_.shoulderY + 0.028 * H);
        // A child's y is the length of the segment above it, which puts elbow, wrist, knee and
        // ankle at the far end of their parents.
        bone("Arm_" + S, "Arm_" + S + "_U", 0, b_.upperArm);
        bone("Hand_" + S, "Arm_" + S, 0, b_.foreArm);
        bone("Leg_" + S + "_U", "Hip", lx, 0.02 * H);
        bone("Leg_" + S, "Leg_" + S + "_U", 0, b_.thigh);
        bone("Foot_" + S, "Leg_" + S, 0, b_.shin);
    }
    // The animations test hasSkirt() as well before they key this bone, so they do not refer to
    // one that is absent.
    if (hasSkirt()) bone("Skirt", "Hip", 0, 0);
    // The bag hangs from the near hand in profile and from the right hand otherwise; the bag walk
    // frees the matching arm from the normal swing.
    bone("Bag", side ? "Hand_L" : "Hand_R", 0, 0.045 * H);
    bone("Garment", "Body", side ? -0.115 * H : 0, side ? -0.125 * H : -0.1 * H);

    const auto carried = [&] {
        // Starts hidden; only the garment walk switches it on.
        image("Garment", "Garment", garment(c_, v_), -1);
    };
    const auto bag = [&] { image("Bag", "Bag", shoppingBag(c_, v_), -1); };
    // Goes from foot to thigh, so each upper piece overlaps the one below it at the joint.
    const auto legs = [&](const std::string& s) {
        clothingSlot("Foot_" + s);
        clothingSlot("Leg_" + s);
        clothingSlot("Leg_" + s + "_U");
    };
    // The reverse of the legs: the forearm covers the upper arm, and the hand lies on top.
    const auto arm = [&](const std::string& s) {
        clothingSlot("Arm_" + s + "_U");
        clothingSlot("Arm_" + s);
        image("Hand_" + s, "Hand_" + s, hand(c_, v_, far("Hand_" + s)));
    };

    // Hangs from root rather than Hip, so it stays on the ground while the figure bobs or
    // crouches.
    image("Shadow", "root", shadow(c_, v_));
    if (v_ == View::Front) {
        image("HairBack", "Head", hairBack(c_, v_));
        legs("R");
        legs("L");
        if (hasSkirt()) clothingSlot("Skirt");
        clothingSlot("Body");
        image("Head", "Head", head(c_, v_));
        faceSlots();
        image("HairFront", "Head", hairFront(c_, v_));
        // Both upper arms go in before either forearm, so a forearm crossing the chest covers the
        // opposite upper arm too.
        clothingSlot("Arm_R_U");
        clothingSlot("Arm_L_U");
        clothingSlot("Arm_R");
        clothingSlot("Arm_L");
        carried();
        // Hands come after the garment, so they appear to hold it while the forearms stay
        // underneath.
        image("Hand_R", "Hand_R", hand(c_, v_, false));
        image("Hand_L", "Hand_L", hand(c_, v_, false));
        bag();
    } else if (v_ == View::Back) {
        // From behind, the carried garment is hidden by the back, and the
        // poses that reach forward hide their forearms and hands (see
        // hideForearms).
        legs("R");
        legs("L");
        if (hasSkirt()) clothingSlot("Skirt");
        carried();
        clothingSlot("Body");
        image("Head", "Head", head(c_, v_));
        // The hair covers the head from behind, and no separate back hair layer is needed in this
        // view.
        image("HairFront", "Head", hairFront(c_, v_));
        clothingSlot("Arm_R_U");
        clothingSlot("Arm_L_U");
        for (const char* s : {"R", "L"}) {
            clothingSlot(std::string("Arm_") + s);
            image(std::string("Hand_") + s, std::string("Hand_") + s, hand(c_, v_, false));
        }
        bag();
    } else {
        // Far limbs come first and the near arm last; the torso and head are sandwiched between
        // them.
        arm("R");
        legs("R");
        image("HairBack", "Head", hairBack(c_, v_));
        legs("L");
        if (hasSkirt()) clothingSlot("Skirt");
        clothingSlot("Body");
        image("Head", "Head", head(c_, v_));
        faceSlots();
        image("HairFront", "Head", hairFront(c_, v_));
        const bool shortHair = c_.hairStyle == HairStyle::Quiff || c_.hairStyle == HairStyle::Buzz ||
                               c_.hairStyle == HairStyle::Receding || c_.hairStyle == HairStyle::CurlyPuff;
        // Drawn over the front hair, and just for the styles listed above.
        if (shortHair) image("Ear", "Head", ear(c_));
        carried();
        arm("L");
        bag();
    }

    // Copies the arrays as they are now, so a bone or slot added after this point would be lost.
    Json armature{{"name", armatureName}, {"bones", bones_}, {"slots", slots_}};
    armature["animations"] = Json::array();
    for (const Anim& a : animations()) armature["animations"].push_back(a.json());

    Json skeleton;
    // Durations are counted in these frames: 24 frames of walking last one second, 48 of idle two.
    skeleton["frameRate"] = 24;
    // The figure itself comes first, followed by the sub-armatures its slots refer to by name.
    skeleton["armatures"] = Json::array({armature});
    for (const auto& s : subs_) skeleton["armatures"].push_back(s);
    return skeleton;
}

// ---------------------------------------------------------------- motion

void Rig::walkLegs(Anim& a) const {
    const double H = b_.H;
    if (v_ == View::Side) {
        // Contact, mid-stance, toe-off, mid-swing: the near leg; the far leg
        // half a cycle later.
        const std::vector<double> thighs = {24, 4, -20, 8};
        // All knee angles are negative: the shin folds back toward +x. A positive value would bend
        // the knee forward.
        const std::vector<double> knees = {-4, -8, -18, -55};
        // Rotations add up along the leg. At mid-stance 4 - 8 + 4 = 0 keeps the sole level; at
        // contact 24 - 4 - 8 = 12 lifts the toes, and at toe-off -20 - 18 + 10 = -28 points them
        // down. Change one list and the others have to follow.
        const std::vector<double> feet = {-8, 4, 10, 39};
        for (const auto& [s, phase] : {std::pair{"L", 0.0}, std::pair{"R", 12.0}}) {
            const std::string S = s;
            a.cycle("Leg_" + S + "_U", thighs, phase).cycle("Leg_" + S, knees, phase).cycle("Foot_" + S, feet, phase);
        }
        // The body sinks at both contacts and rises over each standing leg, so there are two
        // bounces in a cycle of two steps.
        a.bob("Hip", {0.008 * H, -0.005 * H, 0.008 * H, -0.005 * H});
        a.rot("Body", {{0, -3}, {6, -2}, {12, -3}, {18, -2}, {24, -3}});
        a.rot("Head", {{0, 2}, {12, 2}, {24, 2}});
        // Swings with the near thigh, forward at its contact and back at its toe-off.
        if (hasSkirt()) a.cycle("Skirt", {3, 0, -3, 0});
        return;
    }
    // Toward or away from the camera: the lifted leg shortens as its knee
    // comes forward and its foot rises.
    for (const auto& [s, phase] : {std::pair{"L", 0.0}, std::pair{"R", 12.0}}) {
        const std::string S = s;
        // Flips the sideways turn for the right leg, so both legs turn outward or inward alike.
        const double in = S == "L" ? 1 : -1;
        std::vector<Anim::Key2> thigh, footScale;
        Anim::Keys1 turn;
        // Length factors and angles for the same four moments as in profile; the last entry is the
        // lifted leg, with its thigh shortened to 0.84.
        const double lift[] = {1, 1, 0.97, 0.84};
        const double turns[] = {0, -1, 0, 2};
        const double toe[] = {1, 1, 0.92, 1.1};
        for (int i = 0; i < 4; ++i) {
            // The right leg's keys come out at frames 12, 18, 0 and 6, hence the sorting below.
            // The left leg is lifted at frame 18 and the right one at 6.
            const double f = std::fmod(i * 6 + phase, 24.0);
            thigh.push_back({f, 1, lift[i]});
            footScale.push_back({f, 1, toe[i]});
            turn.push_back({f, in * turns[i]});
        }
        auto byFrame = [](auto& v) { std::sort(v.begin(), v.end(), [](auto& x, auto& y) { return x.frame < y.frame; }); };
        byFrame(thigh);
        byFrame(footScale);
        // Pairs compare by their first member, the frame.
        std::sort(turn.begin(), turn.end());
        // Close the loop at frame 24.
        auto close2 = [](std::vector<Anim::Key2>& v) {
            // Expects sorted keys. Both phases are multiples of 6, so a key at frame 0 exists for
            // either leg and its copy ends the loop without a jump.
            if (v.front().frame == 0) v.push_back({24, v.front().x, v.front().y});
        };
        close2(thigh);
        close2(footScale);
        if (turn.front().first == 0) turn.push_back({24, turn.front().second});
        a.scale("Leg_" + S + "_U", thigh).scale("Foot_" + S, footScale).rot("Leg_" + S + "_U", turn);
    }
    a.bob("Hip", {0.006 * H, -0.005 * H, 0.006 * H, -0.005 * H});
    // At frame 6, with the right leg lifted, the hip rises on that side by 1.5 degrees. The body
    // turns back by 1, so the shoulders tilt by just 0.5.
    a.rot("Hip", {{0, 0}, {6, 1.5}, {12, 0}, {18, -1.5}, {24, 0}});
    a.rot("Body", {{0, 0}, {6, -1}, {12, 0}, {18, 1}, {24, 0}});
    // Cancels the hip's roll completely, so the skirt hangs straight.
    if (hasSkirt()) a.rot("Skirt", {{0, 0}, {6, -1.5}, {12, 0}, {18, 1.5}, {24, 0}});
}

// The flags let an animation keep an arm for itself. Such an arm must be left out here, as its own
// keys would otherwise be appended to these.
void Rig::walkArms(Anim& a, bool leftArm, bool rightArm) const {
    if (v_ == View::Side) {
        // The arm is back at -22 while the leg on the same side is forward at 24, and the elbow
        // bends from 6 to 30 degrees as the arm swings forward.
        if (leftArm) a.rot("Arm_L_U", {{0, -22}, {12, 20}, {24, -22}}).rot("Arm_L", {{0, 6}, {12, 30}, {24, 6}});
        if (rightArm) a.rot("Arm_R_U", {{0, 20}, {12, -22}, {24, 20}}).rot("Arm_R", {{0, 30}, {12, 6}, {24, 30}});
        return;
    }
    // The arm opposite the lifted leg comes forward: shorter, elbow bent.
    if (leftArm)
        a.scale("Arm_L_U", {{0, 1, 0.98}, {6, 1, 0.88}, {18, 1, 1}, {24, 1, 0.98}})
            .rot("Arm_L_U", {{0, -3}, {6, -2}, {18, -5}, {24, -3}})
            .rot("Arm_L", {{0, 3}, {6, 9}, {18, 1}, {24, 3}});
    // The left arm's keys mirrored and half a cycle later: the left is shortest at frame 6, when
    // the right leg is lifted, and the right at 18.
    if (rightArm)
        a.scale("Arm_R_U", {{0, 1, 0.98}, {6, 1, 1}, {18, 1, 0.88}, {24, 1, 0.98}})
            .rot("Arm_R_U", {{0, 3}, {6, 5}, {18, 2}, {24, 3}})
            .rot("Arm_R", {{0, -3}, {6, -1}, {18, -9}, {24, -3}});
}

// Keys are written once for the front and once for the side; the back view takes the front keys
// with mirroring switched on. Animations repeat, so the first and last keys of a track are equal,
// or a single key holds the pose.
std::vector<Anim> Rig::animations() {
    const double H = b_.H;
    const bool side = v_ == View::Side;
    const bool mirror = v_ == View::Back;
    std::vector<Anim> out;
    // The reference points into the vector, and the next anim call may move its elements. That is
    // why every animation sits in its own block and finishes before the next begins.
    auto anim = [&](const char* name, int duration) -> Anim& {
        out.emplace_back(name, duration, w_, mirror);
        return out.back();
    };
    // Scale a forearm along its length and keep its hand's size.
    auto foreshorten = [](Anim& a, const std::string& s, double k) {
        // The hand inherits the forearm's scale, so it gets the inverse: with k = 0.7 it is scaled
        // by 1.429. k must not be zero.
        a.scale("Arm_" + s, {{0, 1, k}}).scale("Hand_" + s, {{0, 1, 1 / k}});
    };
    // Seen from behind, a forearm reaching in front of the body is hidden by
    // it: the pose leaves it and its hand out.
    auto hideForearms = [&](Anim& a, bool leftArm, bool rightArm) {
        // The hand has a slot of its own, so hiding the forearm alone would leave it floating.
        if (v_ != View::Back) return;
        if (leftArm) a.show("Arm_L", -1).show("Hand_L", -1);
        if (rightArm) a.show("Arm_R", -1).show("Hand_R", -1);
    };
    // A squat seen from the front: the thighs come towards us. The hips are
    // squashed to `k` of their height, which shortens the thighs turned out
    // by `turnOut` degrees; the shins turn back upright and undo the squash
    // in that same upright frame, so they keep their shape (no shear) and
    // the knees stay closed. The body undoes it too and is then scaled by
    // `body`.
    auto squat = [&](Anim& a, double k, double turnOut, double body) {
        // With k = 0.45 and body = 0.9 the body is scaled by 2, which leaves 0.45 * 2 = 0.9 of its
        // normal height.
        a.scale("Hip", {{0, 1, k}}).scale("Body", {{0, 1, body / k}});
        if (hasSkirt()) a.scale("Skirt", {{0, 1, 1 / k}});
        // The left thigh turns by -turnOut, outward on +x, and the shin by the same amount back,
        // so their sum is zero. The right leg uses opposite signs.
        a.rot("Leg_L_U", {{0, -turnOut}}).rot("Leg_L", {{0, turnOut}}).scale("Leg_L", {{0, 1, 1 / k}});
        a.rot("Leg_R_U", {{0, turnOut}}).rot("Leg_R", {{0, -turnOut}}).scale("Leg_R", {{0, 1, 1 / k}});
    };

    {
        // A slow breath: the body grows by 1.2% until frame 24 and returns, with the head and arms
        // moving in the same rhythm.
        Anim& a = anim("idle", 48);
        a.scale("Body", {{0, 1, 1}, {24, 1, 1.012}, {48, 1, 1}});
        a.rot("Head", {{0, 0}, {24, 1.2}, {48, 0}});
        if (side) {
            a.rot("Arm_L_U", {{0, 3}, {24, 4.5}, {48, 3}}).rot("Arm_L", {{0, 6}, {24, 8}, {48, 6}});
            a.rot("Arm_R_U", {{0, -2}, {24, -1}, {48, -2}}).rot("Arm_R", {{0, 6}});
            a.rot("Leg_L_U", {{0, 2}}).rot("Leg_R_U", {{0, -2}});
        } else {
            a.rot("Arm_L_U", {{0, -3}, {24, -4.5}, {48, -3}}).rot("Arm_L", {{0, 2}, {24, 3}, {48, 2}});
            a.rot("Arm_R_U", {{0, 3}, {24, 4.5}, {48, 3}}).rot("Arm_R", {{0, -2}, {24, -3}, {48, -2}});
        }
    }
    {
        Anim& a = anim("walking", 24);
        walkLegs(a);
        walkArms(a, true, true);
    }
    {
        Anim& a = anim("walking-with-shopping-bag", 24);
        walkLegs(a);
        a.show("Bag");
        if (side) {
            // The near arm carries the bag and is left out, as it gets a smaller swing of its own
            // below.
            walkArms(a, false, true);
            a.rot("Arm_L_U", {{0, -6}, {12, 6}, {24, -6}}).rot("Arm_L", {{0, 3}});
            // Turns against the arm. Body, upper arm, forearm and bag add up to -3 - 6 + 3 + 5 =
            // -1 at frame 0 and -3 + 6 + 3 - 5 = 1 at frame 12, so the bag hangs almost upright.
            a.rot("Bag", {{0, 5}, {12, -5}, {24, 5}});
        } else {
            walkArms(a, true, false);
            a.rot("Arm_R_U", {{0, 5}, {12, 6.5}, {24, 5}}).rot("Arm_R", {{0, -1}});
            a.rot("Bag", {{0, -3}, {12, 3}, {24, -3}});
        }
    }
    {
        Anim& a = anim("walking-with-garment", 24);
        walkLegs(a);
        a.show("Garment");
        // Forearms under the garment, the hands round its front end (side)
        // or its lower corners (front).
        if (side) {
            // Body, upper arm and forearm add up to -3 + 2 + 86 = 85 degrees, so the forearm is
            // nearly level and points forward; the hand curls up by another 25.
            a.rot("Arm_L_U", {{0, 2}, {12, 3}, {24, 2}}).rot("Arm_L", {{0, 86}, {12, 85}, {24, 86}}).rot("Hand_L", {{0, 25}});
            a.rot("Arm_R_U", {{0, 0}, {12, 1}, {24, 0}}).rot("Arm_R", {{0, 88}, {12, 87}, {24, 88}}).rot("Hand_R", {{0, 25}});
            a.move("Garment", {{0, 0, 0}, {6, 0, 0.003 * H}, {12, 0, 0}, {18, 0, 0.003 * H}, {24, 0, 0}});
        } else {
            a.rot("Arm_L_U", {{0, -4}}).rot("Arm_L", {{0, 60}}).rot("Arm_R_U", {{0, 4}}).rot("Arm_R", {{0, -60}});
            // The forearm points at the viewer, so a tenth of its length remains and the hand is
            // scaled by 10 to keep its size.
            foreshorten(a, "L", 0.1);
            foreshorten(a, "R", 0.1);
            hideForearms(a, true, true);
        }
    }
    {
        Anim& a = anim("rummaging-top-1", 32);
        if (side) {
            // The arms work in turn: at frame 8 the left elbow is stretched to 10 while the right
            // one is bent to 28, and at 16 it is the other way round.
            a.rot("Arm_L_U", {{0, 72}, {8, 80}, {16, 70}, {24, 78}, {32, 72}}).rot("Arm_L", {{0, 25}, {8, 10}, {16, 30}, {24, 12}, {32, 25}});
            a.rot("Arm_R_U", {{0, 78}, {8, 70}, {16, 80}, {24, 70}, {32, 78}}).rot("Arm_R", {{0, 12}, {8, 28}, {16, 10}, {24, 26}, {32, 12}});
            a.rot("Body", {{0, -2}}).rot("Head", {{0, -3}, {16, -5}, {32, -3}});
        } else {
            // -18 + 132 = 114 degrees is past level, so the forearm reaches inward and slightly up
            // in front of the chest.
            a.rot("Arm_L_U", {{0, -18}}).rot("Arm_L", {{0, 132}, {8, 120}, {16, 138}, {24, 124}, {32, 132}});
            a.rot("Arm_R_U", {{0, 18}}).rot("Arm_R", {{0, -124}, {8, -136}, {16, -120}, {24, -138}, {32, -124}});
            foreshorten(a, "L", 0.7);
            foreshorten(a, "R", 0.7);
            hideForearms(a, true, true);
            a.rot("Body", {{0, 0}, {16, 1.5}, {32, 0}}).rot("Head", {{0, 0}, {16, -2}, {32, 0}});
        }
    }
    {
        Anim& a = anim("rummaging-top-2", 32);
        if (side) {
            // At 150 degrees and more the near arm reaches above the head, while the far arm just
            // hangs.
            a.rot("Arm_L_U", {{0, 150}, {16, 158}, {32, 150}}).rot("Arm_L", {{0, 20}, {8, 0}, {16, 25}, {24, -5}, {32, 20}});
            a.rot("Arm_R_U", {{0, 5}}).rot("Arm_R", {{0, 10}});
            a.rot("Head", {{0, 6}, {16, 8}, {32, 6}});
        } else {
            a.rot("Arm_R_U", {{0, 148}, {16, 155}, {32, 148}}).rot("Arm_R", {{0, 10}, {8, -15}, {16, 5}, {24, -20}, {32, 10}});
            a.rot("Arm_L_U", {{0, -30}}).rot("Arm_L", {{0, 85}});
            // Only the left forearm crosses the body; the raised right arm stays visible from
            // behind.
            hideForearms(a, true, false);
            a.rot("Head", {{0, -4}, {16, -6}, {32, -4}}).rot("Body", {{0, -2}});
        }
    }
    {
        Anim& a = anim("rummaging-bottom-1", 32);
        if (side) {
            // Shifts the hips back and a little down to balance the torso leaning forward by 38
            // degrees.
            a.move("Hip", {{0, 0.025 * H, 0.012 * H}});
            a.rot("Body", {{0, -38}, {16, -36}, {32, -38}}).rot("Head", {{0, 16}});
            // 10 - 7 - 3 = 0 keeps the foot level, and so does 4 - 3 - 1 for the other leg.
            a.rot("Leg_L_U", {{0, 10}}).rot("Leg_L", {{0, -7}}).rot("Foot_L", {{0, -3}});
            a.rot("Leg_R_U", {{0, 4}}).rot("Leg_R", {{0, -3}}).rot("Foot_R", {{0, -1}});
            a.rot("Arm_L_U", {{0, 45}, {8, 38}, {16, 50}, {24, 40}, {32, 45}}).rot("Arm_L", {{0, 10}, {8, 25}, {16, 5}, {24, 22}, {32, 10}});
            a.rot("Arm_R_U", {{0, 40}, {8, 48}, {16, 38}, {24, 50}, {32, 40}}).rot("Arm_R", {{0, 22}, {8, 8}, {16, 25}, {24, 6}, {32, 22}});
        } else {
            // Squashing the thighs shortens the legs, so the hips have to drop with them. Offset,
            // squash and turn-out belong together: change one alone and the feet leave the ground.
            a.move("Hip", {{0, 0, 0.046 * H}});
            squat(a, 0.85, 12, 0.93);
            a.move("Head", {{0, 0, 0.01 * H}});
            a.rot("Arm_L_U", {{0, -8}}).rot("Arm_L", {{0, 30}, {8, 18}, {16, 34}, {24, 20}, {32, 30}});
            a.rot("Arm_R_U", {{0, 8}}).rot("Arm_R", {{0, -20}, {8, -34}, {16, -18}, {24, -32}, {32, -20}});
            foreshorten(a, "L", 0.85);
            foreshorten(a, "R", 0.85);
            hideForearms(a, true, true);
        }
    }
    {
        Anim& a = anim("rummaging-bottom-2", 32);
        if (side) {
            // A deep crouch. The leg angles again add up to zero, 55 - 75 + 20 and 50 - 70 + 20,
            // and the hip offset has to fit the folded legs.
            a.move("Hip", {{0, 0.085 * H, 0.114 * H}});
            a.rot("Leg_L_U", {{0, 55}}).rot("Leg_L", {{0, -75}}).rot("Foot_L", {{0, 20}});
            a.rot("Leg_R_U", {{0, 50}}).rot("Leg_R", {{0, -70}}).rot("Foot_R", {{0, 20}});
            a.rot("Body", {{0, -25}, {16, -23}, {32, -25}}).rot("Head", {{0, 12}});
            a.rot("Arm_L_U", {{0, 55}, {8, 48}, {16, 60}, {24, 50}, {32, 55}}).rot("Arm_L", {{0, 30}, {8, 15}, {16, 35}, {24, 18}, {32, 30}});
            a.rot("Arm_R_U", {{0, 50}, {8, 58}, {16, 48}, {24, 60}, {32, 50}}).rot("Arm_R", {{0, 18}, {8, 32}, {16, 15}, {24, 34}, {32, 18}});
        } else {
            a.move("Hip", {{0, 0, 0.115 * H}});
            // At 0.45 the shins and the skirt are scaled by 1 / 0.45, about 2.222, to undo the
            // squash of the hips.
            squat(a, 0.45, 24, 0.9);
            a.move("Head", {{0, 0, 0.014 * H}});
            a.rot("Arm_L_U", {{0, -12}}).rot("Arm_L", {{0, 40}, {8, 28}, {16, 44}, {24, 30}, {32, 40}});
            a.rot("Arm_R_U", {{0, 12}}).rot("Arm_R", {{0, -30}, {8, -44}, {16, -28}, {24, -42}, {32, -30}});
            foreshorten(a, "L", 0.75);
            foreshorten(a, "R", 0.75);
            hideForearms(a, true, true);
        }
    }
    {
        Anim& a = anim("impatient", 24);
        a.rot("Head", {{0, 0}, {8, -3}, {16, 3}, {24, 0}});
        if (side) {
            a.rot("Arm_L_U", {{0, -30}}).rot("Arm_L", {{0, 85}}).rot("Arm_R_U", {{0, -4}}).rot("Arm_R", {{0, 8}});
            // Two taps, toes up at frames 3 and 9, then the foot rests from 12 to 24. Linear keys
            // keep the taps crisp.
            a.rot("Foot_L", {{0, 0}, {3, 16}, {6, 0}, {9, 16}, {12, 0}, {24, 0}}, "linear");
            a.rot("Body", {{0, 1}, {12, 2}, {24, 1}});
        } else {
            // Both forearms fold across the body, at -32 + 88 = 56 degrees on the left and the
            // mirror of it on the right.
            a.rot("Arm_L_U", {{0, -32}}).rot("Arm_L", {{0, 88}}).rot("Arm_R_U", {{0, 32}}).rot("Arm_R", {{0, -88}});
            hideForearms(a, true, true);
            // From the front a tap shows as the foot getting shorter and rising a little, at the
            // same frames as in profile.
            a.scale("Foot_R", {{0, 1, 1}, {3, 1, 0.8}, {6, 1, 1}, {9, 1, 0.8}, {12, 1, 1}, {24, 1, 1}}, "linear");
            a.move("Foot_R", {{0, 0, 0}, {3, 0, -0.006 * H}, {6, 0, 0}, {9, 0, -0.006 * H}, {12, 0, 0}, {24, 0, 0}}, "linear");
            a.rot("Hip", {{0, 1.5}, {12, 2}, {24, 1.5}}).rot("Body", {{0, -1}});
        }
    }
    {
        Anim& a = anim("talking", 24);
        a.rot("Head", {{0, 0}, {4, 2}, {8, -1}, {12, 2.5}, {18, -1.5}, {24, 0}});
        a.move("Head", {{0, 0, 0}, {6, 0, 0.002 * H}, {12, 0, 0}, {18, 0, 0.002 * H}, {24, 0, 0}});
        if (side) {
            // The forearm's keys do not line up with those of the upper arm, which keeps the
            // gesture from looking mechanical.
            a.rot("Arm_L_U", {{0, 18}, {12, 24}, {24, 18}}).rot("Arm_L", {{0, 70}, {5, 88}, {10, 64}, {16, 84}, {24, 70}});
            a.rot("Arm_R_U", {{0, -2}}).rot("Arm_R", {{0, 8}});
        } else {
            // 14 - 112 = -98 degrees brings the right forearm across the body, so it is the one
            // hidden from behind.
            a.rot("Arm_R_U", {{0, 14}, {12, 18}, {24, 14}}).rot("Arm_R", {{0, -112}, {5, -95}, {10, -118}, {16, -100}, {24, -112}});
            foreshorten(a, "R", 0.8);
            hideForearms(a, false, true);
            a.rot("Arm_L_U", {{0, -3}}).rot("Arm_L", {{0, 2}});
            a.rot("Body", {{0, 0}, {12, 1}, {24, 0}});
        }
    }
    (void)kPi;
    return out;
}

}  // namespace

// Uses a new Rig for each call, since build adds to its arrays. The call also renders the figure's
// regions into w, so the atlas must be written afterwards.
Json buildSkeleton(const Customer& c, View v, const std::string& armatureName, PackWriter& w) {
    Rig rig(c, v, w);
    return rig.build(armatureName);
}

}  // namespace figures
