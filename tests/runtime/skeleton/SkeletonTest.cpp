/*
 * Tests the skeleton runtime on a small figure written as JSON text, from parsing up to the clock.
 * The text is parsed into shared, constant skeleton and atlas data, from which any number of
 * armatures are built; each armature keeps its own animation, time and pose. Advancing an armature
 * moves its time, updates bones, slots and sub-armatures, and then sends loop and complete
 * notices. At 10 frames per second the expected values can be worked out by hand: 250 ms is frame
 * 2.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runtime/skeleton/Armature.hpp"
#include "runtime/skeleton/SkeletonData.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"

using namespace rt;

namespace {

// A small figure: a hip with an arm, a hidden hat, blinking eyes on a face
// bone and a clothing sub-armature on "Body". 10 frames per second, so one
// frame is 100 ms.
const char* kSkeleton = R"({
  "frameRate": 10,
  "armatures": [
    { "name": "Figure",
      "bones": [
        { "name": "root" },
        { "name": "hip", "parent": "root", "y": -50 },
        { "name": "arm", "parent": "hip", "x": 10, "rotation": 90 },
        { "name": "Eyes_Anim", "parent": "hip", "y": -20 },
        { "name": "Body", "parent": "hip" }
      ],
      "slots": [
        { "name": "torso", "bone": "hip", "displays": [ { "region": "torso" }, { "region": "eye_open" } ] },
        { "name": "hat", "bone": "hip", "displayIndex": -1, "displays": [ { "region": "torso" } ] },
        { "name": "eyes", "bone": "Eyes_Anim", "displays": [ { "armature": "Eyes" } ] },
        { "name": "body", "bone": "Body", "displays": [ { "armature": "Cloth" } ] }
      ],
      "animations": [
        { "name": "swing", "duration": 10, "bones": [ { "name": "arm",
            "rotate": [ { "frame": 0, "angle": 0 }, { "frame": 10, "angle": 40 } ],
            "translate": [ { "frame": 0, "x": 0 }, { "frame": 5, "x": 10 } ] } ] },
        { "name": "once", "playTimes": 1, "bones": [ { "name": "arm",
            "rotate": [ { "frame": 0, "angle": 0 }, { "frame": 10, "angle": 40 } ] } ] },
        { "name": "twice", "playTimes": 2, "duration": 4 }
      ] },
    { "name": "Eyes",
      "bones": [ { "name": "root" } ],
      "slots": [ { "name": "e", "bone": "root", "displays": [ { "region": "eye_open" }, { "region": "eye_shut" } ] } ],
      "animations": [
        { "name": "Neutral", "slots": [ { "name": "e", "display": [ { "frame": 0, "index": 0 } ] } ] },
        { "name": "Blink", "duration": 4, "slots": [ { "name": "e",
            "display": [ { "frame": 0, "index": 1 }, { "frame": 2, "index": 0 } ] } ] }
      ] },
    { "name": "Cloth",
      "bones": [ { "name": "root" } ],
      "slots": [ { "name": "c", "bone": "root", "displays": [ { "region": "torso" }, { "region": "eye_shut" } ] } ],
      "animations": [
        { "name": "Clothing1", "slots": [ { "name": "c", "display": [ { "frame": 0, "index": 0 } ] } ] },
        { "name": "Clothing2", "slots": [ { "name": "c", "display": [ { "frame": 0, "index": 1 } ] } ] }
      ] }
  ]
})";

// At half a pixel per point every region is twice as large in the figure as in the picture: the
// torso's 20 x 10 pixels become 40 x 20 points.
const char* kAtlas = R"({
  "image": "figure.png", "width": 64, "height": 32, "textureScale": 0.5,
  "regions": [
    { "name": "torso", "x": 0, "y": 0, "width": 20, "height": 10 },
    { "name": "eye_open", "x": 20, "y": 0, "width": 4, "height": 4 },
    { "name": "eye_shut", "x": 24, "y": 0, "width": 4, "height": 2 }
  ]
})";

// Holds the parsed data so that a test can build several armatures from it. The armatures then
// share the data but no state.
struct Built {
    std::shared_ptr<const SkeletonData> skeleton;
    std::shared_ptr<const AtlasData> atlas;
    std::shared_ptr<Armature> build(const char* name) const { return Armature::build(skeleton, atlas, name); }
};

Built fixture(const char* skeleton = kSkeleton) {
    return {std::make_shared<SkeletonData>(SkeletonData::parse(skeleton)),
            std::make_shared<AtlasData>(AtlasData::parse(kAtlas))};
}

// Gives the message of the PackError that parsing raises. Any other kind of exception passes
// through and fails the test.
std::string errorOf(const std::string& skeleton) {
    try {
        SkeletonData::parse(skeleton);
    } catch (const PackError& e) {
        return e.what();
    }
    // A text that matches none of the expected messages, so a pack accepted by mistake fails the
    // comparison and says so in the output.
    return "(no error)";
}

/// One armature "A" whose bones are given as JSON.
std::string withBones(const std::string& bones) {
    return R"({ "armatures": [ { "name": "A", "bones": [ )" + bones + " ] } ] }";
}

/// One armature "A" with a bone "b" and one animation "x" whose bone timeline is given.
std::string withTimeline(const std::string& timeline, const std::string& extra = "") {
    // extra goes in straight after the animation's name, so it has to begin with a comma, as in ,
    // "duration": 5.
    return R"({ "armatures": [ { "name": "A", "bones": [ { "name": "b" } ],
        "animations": [ { "name": "x" )" +
           extra + R"(, "bones": [ { "name": "b", )" + timeline + " } ] } ] } ] }";
}

}  // namespace

// ---------------------------------------------------------------- parsing

TEST(SkeletonParse, FillsDefaults) {
    const SkeletonData s = SkeletonData::parse(kSkeleton);
    // States as little as possible: no frame rate, no setup values, no duration and keys without
    // angle or ease. What is read from it below was filled in by the parser.
    const SkeletonData bare = SkeletonData::parse(R"({ "armatures": [ { "name": "A", "bones": [ { "name": "b" } ],
        "animations": [ { "name": "x", "bones": [ { "name": "b", "rotate": [ { "frame": 3 }, { "frame": 7 } ] } ] } ] } ] })");
    EXPECT_EQ(bare.frameRate, 24);
    const ArmatureData& a = bare.armatures[0];
    const BoneTransform& t = a.bones[0].setup;
    EXPECT_EQ(a.bones[0].parent, -1);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.rotation, 0);
    EXPECT_EQ(t.skew, 0);
    EXPECT_EQ(t.scaleX, 1);
    EXPECT_EQ(t.scaleY, 1);
    const AnimationData& x = a.animations[0];
    EXPECT_EQ(x.playTimes, 0) << "animations loop unless told";
    EXPECT_EQ(x.duration, 7) << "the duration defaults to the last key";
    EXPECT_EQ(x.bones[0].rotate[0].ease.kind, EaseKind::Linear);

    const ArmatureData& fig = *s.armature("Figure");
    EXPECT_EQ(fig.slots[0].displayIndex, 0);
    // -1 is kept as given and means that the slot shows nothing; it is not an index.
    EXPECT_EQ(fig.slots[1].displayIndex, -1);
    // Parents are stored as positions in the bones array, and hip is the second entry. A bone
    // without a parent has -1.
    EXPECT_EQ(fig.bones[2].parent, 1);
}

TEST(SkeletonParse, HiddenSlotDrawsNothing) {
    const auto figure = fixture().build("Figure");
    std::vector<SkinVertex> v;
    std::vector<int> idx;
    figure->appendGeometry(Affine{}, v, idx);
    // torso, the eyes' open region and the clothing: the hat (display -1) is absent.
    EXPECT_EQ(v.size(), 12u);
    // Three quads are drawn, each with 4 vertices and two triangles, so 3 * 4 = 12 vertices and 3
    // * 6 = 18 indices.
    EXPECT_EQ(idx.size(), 18u);
    EXPECT_EQ(figure->slots()[1].current(), nullptr);
}

// Each text breaks one rule of the format, and the message has to name the culprit. Since parents
// must come before their children, a single pass can resolve them and a cycle of bones cannot be
// written. Armatures may refer to later ones, so there a cycle has to be looked for, as the pair A
// and B shows.
TEST(SkeletonParse, BrokenPacksSayWhatIsWrong) {
    const struct {
        // For the displayIndex case the slot has one display, so the only valid values are -1 for
        // hidden and 0.
        std::string json;
        std::string message;
    } cases[] = {
        {"{ not json", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {withBones(R"({ "name": "b", "parent": "ghost" })"), "parent \"ghost\" must be defined before it"},
        {withBones(R"({ "name": "b" }, { "name": "b" })"), "bone \"b\": defined twice"},
        {withBones(R"({ "name": "b", "x": "left" })"), "\"x\" must be a number"},
        {withBones(R"({ "x": 1 })"), "missing \"name\""},
        {R"({ "armatures": [ { "name": "A", "slots": [ { "name": "s", "bone": "nobody" } ] } ] })",
         "unknown bone \"nobody\""},
        {R"({ "armatures": [ { "name": "A", "bones": [ { "name": "b" } ],
             "slots": [ { "name": "s", "bone": "b", "displayIndex": 2, "displays": [ { "region": "r" } ] } ] } ] })",
         "\"displayIndex\" must be a whole number from -1 to 0"},
        {R"({ "armatures": [ { "name": "A", "bones": [ { "name": "b" } ],
             "slots": [ { "name": "s", "bone": "b", "displays": [ { "armature": "Nowhere" } ] } ] } ] })",
         "unknown armature \"Nowhere\""},
        {R"({ "armatures": [ { "name": "A", "bones": [ { "name": "b" } ],
             "slots": [ { "name": "s", "bone": "b", "displays": [ { "armature": "B" } ] } ] },
           { "name": "B", "bones": [ { "name": "b" } ],
             "slots": [ { "name": "s", "bone": "b", "displays": [ { "armature": "A" } ] } ] } ] })",
         "contains itself"},
        {withTimeline(R"("rotate": [ { "frame": 4 }, { "frame": 4 } ])"), "frames must increase"},
        {withTimeline(R"("rotate": [ { "frame": -1 } ])"), "\"frame\" must not be negative"},
        {withTimeline(R"("rotate": [ { "frame": 0, "ease": "bouncy" } ])"), "unknown ease \"bouncy\""},
        {withTimeline(R"("rotate": [ { "frame": 0, "ease": [0, 0, 2, 1] } ])"), "x values must lie in 0..1"},
        {withTimeline(R"("rotate": [ { "frame": 9 } ])", R"(, "duration": 5)"), "ends before its last key"},
        {withTimeline(R"("rotate": [ { "frame": 0 } ])", R"(, "playTimes": 1.5)"), "\"playTimes\" must be a whole"},
        {R"({ "frameRate": 0 })", "\"frameRate\" must be above 0"},
    };
    // Only part of the message is compared, so its wording around that part may change.
    for (const auto& c : cases) EXPECT_NE(errorOf(c.json).find(c.message), std::string::npos) << c.json << "\n -> " << errorOf(c.json);
}

TEST(SkeletonParse, RefusesSubArmatureTreesThatExplode) {
    // Eleven levels of an armature showing the next one twice: 2^11 armatures per build.
    std::string json = R"({ "armatures": [ )";
    // Twelve definitions, L0 to L11, make a short file, but building L0 would create 1 + 2 + 4 and
    // so on up to 2048, or 4095 armatures in all. The tree has no cycle, so the check against
    // self-containment would let it through.
    for (int i = 0; i <= 11; ++i) {
        if (i) json += ", ";
        json += R"({ "name": "L)" + std::to_string(i) + R"(", "bones": [ { "name": "b" } ], "slots": [ )";
        // The last level gets no slots, which ends the chain.
        if (i < 11)
            for (int k = 0; k < 2; ++k)
                json += std::string(k ? ", " : "") + R"({ "name": "s)" + std::to_string(k) +
                        R"(", "bone": "b", "displays": [ { "armature": "L)" + std::to_string(i + 1) + R"(" } ] })";
        json += " ] }";
    }
    json += " ] }";
    EXPECT_NE(errorOf(json).find("builds too many sub-armatures"), std::string::npos) << errorOf(json);
}

TEST(SkeletonParse, AtlasRegionsStayInsideThePicture) {
    const AtlasData a = AtlasData::parse(kAtlas);
    EXPECT_EQ(a.textureScale, 0.5);
    ASSERT_NE(a.region("eye_shut"), nullptr);
    EXPECT_EQ(a.region("eye_shut")->x, 24);
    EXPECT_EQ(a.region("nope"), nullptr);
    // Starting at x 4 with width 5 the region ends at 9, one pixel beyond the picture's 8.
    EXPECT_THROW(AtlasData::parse(R"({ "width": 8, "height": 8, "regions": [ { "name": "r", "x": 4, "width": 5, "height": 1 } ] })"),
                 PackError);
    // Region sizes are divided by this scale, so 0 cannot be accepted.
    EXPECT_THROW(AtlasData::parse(R"({ "textureScale": 0 })"), PackError);
}

// ---------------------------------------------------------------- factory

TEST(SkeletonFactory, ParsesEachPackOnceAndBuildsByName) {
    SkeletonFactory f;
    EXPECT_TRUE(f.addPack("Pack", kSkeleton, kAtlas, 0.75));
    // The same name again is not read at all: broken text changes nothing.
    EXPECT_FALSE(f.addPack("Pack", "{ broken", "{ broken"));
    // The atlas text says 0.5. This makes the third argument of addPack after the texts win over
    // the file.
    EXPECT_EQ(f.pack("Pack")->atlas->textureScale, 0.75) << "the given texture scale replaces the atlas's own";

    const auto a = f.buildArmature("Figure");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Figure");
    const auto b = f.buildArmature("Figure", "Pack");
    EXPECT_NE(a, b) << "every build is an armature of its own";
    // Comparing addresses, not contents, shows that the second build did not copy or parse the
    // data again.
    EXPECT_EQ(&a->data(), &b->data()) << "sharing one parsed skeleton";
    // With a pack named, only that pack is searched. The figure does exist in "Pack", but that
    // does not help.
    EXPECT_EQ(f.buildArmature("Figure", "Other"), nullptr);
    EXPECT_EQ(f.buildArmature("Nobody"), nullptr);
}

TEST(SkeletonFactory, BrokenPackRegistersNothing) {
    SkeletonFactory f;
    // The skeleton is sound by itself. The fault appears only when its region names are looked up
    // in the atlas.
    const std::string missingRegion = R"({ "armatures": [ { "name": "A", "bones": [ { "name": "b" } ],
        "slots": [ { "name": "s", "bone": "b", "displays": [ { "region": "gone" } ] } ] } ] })";
    try {
        f.addPack("P", missingRegion, kAtlas);
        FAIL() << "a region missing from the atlas must be refused";
    } catch (const PackError& e) {
        EXPECT_NE(std::string(e.what()).find("region \"gone\", which the atlas lacks"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(f.hasPack("P"));
    // Valid JSON again, but an array where the atlas has to be an object.
    EXPECT_THROW(f.addPack("P", kSkeleton, "[]"), PackError);
    // The skeleton was fine this time, yet nothing of the pack may stay behind when the atlas
    // fails.
    EXPECT_FALSE(f.hasPack("P"));
    EXPECT_TRUE(f.addPack("P", kSkeleton, kAtlas)) << "the name stays free for a sound pack";
}

// ---------------------------------------------------------------- bones

TEST(SkeletonBones, WorldMatrices) {
    const struct {
        const char* what;
        std::string bones;
        const char* bone;
        // Order a, b, c, d, tx, ty: a and b are where the bone's x axis points, c and d its y
        // axis, and tx and ty its origin. Skew turns only the y axis, so 30 degrees with scaleY 2
        // gives c = -2 * sin 30 = -1 and d = 2 * cos 30 = sqrt(3), while a and b stay 1 and 0.
        Affine expected;
    } cases[] = {
        {"at 0 degrees", R"({ "name": "b", "x": 5, "y": 7 })", "b", {1, 0, 0, 1, 5, 7}},
        {"at 90 degrees", R"({ "name": "b", "x": 5, "rotation": 90 })", "b", {0, 1, -1, 0, 5, 0}},
        {"with skew", R"({ "name": "b", "skew": 30, "scaleY": 2 })", "b", {1, 0, -1, std::sqrt(3.0), 0, 0}},
        {"through three levels",
         R"({ "name": "r", "x": 100 }, { "name": "c", "parent": "r", "x": 10, "rotation": 90 },
            { "name": "g", "parent": "c", "x": 10, "scaleX": 2 })",
         "g", {0, 2, -1, 0, 110, 10}},
        {"skew under a rotated parent",
         R"({ "name": "r", "rotation": 90 }, { "name": "c", "parent": "r", "skew": 90 })", "c", {0, 1, 0, -1, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto s = std::make_shared<SkeletonData>(SkeletonData::parse(withBones(c.bones)));
        // These armatures have no slots and so need no atlas. The world matrices are read without
        // any advance, so build must already have computed the setup pose.
        const auto a = Armature::build(s, nullptr, "A");
        const Affine& m = a->bone(c.bone)->world;
        // The three-level case puts c at (110, 0), turned by 90 degrees. The child's offset of 10
        // along x therefore points down, to (110, 10), and its scaleX of 2 lengthens b.
        const double got[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
        const double want[] = {c.expected.a, c.expected.b, c.expected.c, c.expected.d, c.expected.tx, c.expected.ty};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << c.what << ", element " << i;
    }
}

TEST(SkeletonBones, RegionsAreCentredAndSizedInPoints) {
    // The torso (20 x 10 px at 0.5 px per point: 40 x 20) centred on the hip at (0, -50).
    const auto figure = fixture().build("Figure");
    std::vector<SkinVertex> v;
    std::vector<int> idx;
    figure->appendGeometry(Affine::translation(100, 0), v, idx);
    ASSERT_GE(v.size(), 4u);
    // The first quad is the torso, moved 100 to the right by the matrix passed in: 100 - 40 / 2 =
    // 80 and -50 - 20 / 2 = -60. Vertex 2 is the opposite corner, at (120, -40).
    EXPECT_FLOAT_EQ(v[0].x, 80);
    EXPECT_FLOAT_EQ(v[0].y, -60);
    EXPECT_FLOAT_EQ(v[2].x, 120);
    EXPECT_FLOAT_EQ(v[2].y, -40);
    // Texture coordinates are fractions of the atlas size of 64 x 32, not of the region.
    EXPECT_FLOAT_EQ(v[2].u, 20.0f / 64);
    EXPECT_FLOAT_EQ(v[2].v, 10.0f / 32);
    // Taken in the armature's own space, so the shift by 100 above does not show. The eyes reach
    // up to -70 - 4 = -74 and the torso down to -40, which makes the height 34.
    const SkinBounds b = figure->bounds();
    EXPECT_DOUBLE_EQ(b.x, -20);
    EXPECT_DOUBLE_EQ(b.y, -74) << "the eyes (4 x 4 px, 8 x 8 points) sit 20 above the hip";
    EXPECT_DOUBLE_EQ(b.width, 40);
    EXPECT_DOUBLE_EQ(b.height, 34);
}

// ---------------------------------------------------------------- sampling

TEST(SkeletonAnimation, SamplesKeysAtTheirEdges) {
    // "swing" loops over 10 frames (1 s): arm turns 0 -> 40 over the whole
    // loop and moves 0 -> 10 over its first half, then holds.
    // "once" plays one time over the same turn.
    const struct {
        const char* animation;
        double ms;
        // Timeline values are added to the setup pose, in which the arm has rotation 90 and x 10.
        // At 250 ms, frame 2.5, the turn is 40 * 2.5 / 10 = 10 and the move 10 * 2.5 / 5 = 5, so
        // 100 and 15 are expected.
        double rotation, x;
        bool playing;
    } cases[] = {
        {"swing", 0, 90, 10, true},         // at the first key
        {"swing", 250, 100, 15, true},      // between keys
        {"swing", 999, 129.96, 20, true},   // just before the end
        {"swing", 1000, 90, 10, true},      // exactly at the end: round to the start
        {"swing", 700, 118, 20, true},      // after the translate timeline's last key
        {"swing", 1500, 110, 20, true},     // in the second loop
        {"once", 999, 129.96, 10, true},
        {"once", 1000, 130, 10, false},     // exactly at the end: stops on the last key
        {"once", 1500, 130, 10, false},     // after the end
    };
    const Built b = fixture();
    for (const auto& c : cases) {
        // Each case starts from a new armature, so its time is the distance from the beginning and
        // not from the case before.
        const auto a = b.build("Figure");
        ASSERT_TRUE(a->play(c.animation));
        a->advance(c.ms);
        // pose is the bone's transform relative to its parent; the hip's offset of -50 is not part
        // of it.
        const auto& pose = a->bone("arm")->pose;
        EXPECT_NEAR(pose.rotation, c.rotation, 1e-9) << c.animation << " at " << c.ms << " ms";
        EXPECT_NEAR(pose.x, c.x, 1e-9) << c.animation << " at " << c.ms << " ms";
        EXPECT_EQ(a->isPlaying(), c.playing) << c.animation << " at " << c.ms << " ms";
    }
}

TEST(SkeletonAnimation, EachEasingShapesTheMove) {
    // x moves 0 -> 100 over 10 frames; sampled at a quarter and at half way.
    const struct {
        const char* ease;
        // Worked out from each curve at t = 0.25 and 0.5: quadIn is t * t, which gives 6.25 at a
        // quarter, and quadOut is 1 - (1 - t) * (1 - t), which gives 43.75. A stepped key holds
        // its value until the next one. Four numbers are the two control points of a cubic curve;
        // with both on the diagonal it is a straight line, hence 25 and 50.
        double quarter, half;
    } cases[] = {
        {R"("linear")", 25, 50},
        {R"("stepped")", 0, 0},
        {R"("quadIn")", 6.25, 25},
        {R"("quadOut")", 43.75, 75},
        {R"("quadInOut")", 12.5, 50},
        {R"("sineInOut")", 50 - 50 * std::cos(3.14159265358979323846 / 4), 50},
        {"[0.3333333333333333, 0.3333333333333333, 0.6666666666666666, 0.6666666666666666]", 25, 50},
        {"[0.42, 0, 0.58, 1]", 12.92, 50},  // the familiar ease-in-out curve, symmetric about its middle
    };
    for (const auto& c : cases) {
        const auto s = std::make_shared<SkeletonData>(SkeletonData::parse(
            withTimeline(std::string(R"("translate": [ { "frame": 0, "x": 0, "ease": )") + c.ease +
                         R"( }, { "frame": 10, "x": 100 } ])")));
        // No frame rate is given, so 24 applies and 10 frames last 10 / 24 of a second. A quarter
        // of that is 10 / 24 * 250, about 104 ms.
        for (const auto& [ms, want] : {std::pair{10.0 / 24 * 250, c.quarter}, std::pair{10.0 / 24 * 500, c.half}}) {
            const auto a = Armature::build(s, nullptr, "A");
            a->play("x");
            a->advance(ms);
            EXPECT_NEAR(a->bone("b")->pose.x, want, 0.1) << c.ease << " at " << ms << " ms";
        }
    }
}

TEST(SkeletonAnimation, RotationTakesTheShortWayAcross180) {
    const struct {
        // middle is the value half way along the shorter arc, and it is not brought back into a
        // fixed range. From 350 to 10 the difference of -340 becomes +20, so the middle is 360 and
        // not 0 or 180.
        double from, to, middle;
    } cases[] = {
        {170, -170, 180},
        {-170, 170, -180},
        {350, 10, 360},
        {-90, 90, 0},  // exactly opposite: either way is as short; this one turns forward
    };
    for (const auto& c : cases) {
        const auto s = std::make_shared<SkeletonData>(SkeletonData::parse(withTimeline(
            R"("rotate": [ { "frame": 0, "angle": )" + std::to_string(c.from) + R"( }, { "frame": 24, "angle": )" +
            std::to_string(c.to) + " } ]")));
        const auto a = Armature::build(s, nullptr, "A");
        a->play("x");
        // The keys lie 24 frames apart at the default 24 frames per second, so 500 ms is exactly
        // half way.
        a->advance(500);
        EXPECT_NEAR(a->bone("b")->pose.rotation, c.middle, 1e-9) << c.from << " -> " << c.to;
    }
}

TEST(SkeletonAnimation, StopHoldsAndResumeCarriesOn) {
    const auto a = fixture().build("Figure");
    a->play("swing");
    a->advance(200);
    a->stop();
    a->advance(300);
    // Only the first 200 ms count: frame 2 is 8 degrees on top of the setup 90. The 300 ms spent
    // stopped are lost, so after resuming for 300 ms the arm is at frame 5, which is 20 + 90 =
    // 110.
    EXPECT_NEAR(a->bone("arm")->pose.rotation, 98, 1e-9);
    a->resume();
    a->advance(300);
    EXPECT_NEAR(a->bone("arm")->pose.rotation, 110, 1e-9);
    // play reports an unknown name by returning false and keeps the current animation, so callers
    // may try names without checking first.
    EXPECT_FALSE(a->play("no such animation"));
    EXPECT_EQ(a->animationName(), "swing") << "an unknown name changes nothing";
}

TEST(SkeletonAnimation, PosesShowStoppedAndReplaceEachOther) {
    const auto figure = fixture().build("Figure");
    const auto cloth = figure->childArmature("Body");
    ASSERT_NE(cloth, nullptr);
    ASSERT_TRUE(cloth->showPose("Clothing2"));
    EXPECT_EQ(cloth->slots()[0].displayIndex, 1);
    EXPECT_FALSE(cloth->isPlaying());
    figure->play("swing");
    // This reaches the clothing as well, since a figure advances its sub-armatures.
    figure->advance(100);
    EXPECT_EQ(cloth->slots()[0].displayIndex, 1) << "a stopped pose stays while its parent animates";
    cloth->showPose("Clothing1");
    EXPECT_EQ(cloth->slots()[0].displayIndex, 0);
}

// ---------------------------------------------------------------- notices

TEST(SkeletonAnimation, LoopCompleteComesOncePerLoopAfterThePose) {
    const auto figure = fixture().build("Figure");
    const auto eyes = figure->childArmature("Eyes_Anim");
    ASSERT_NE(eyes, nullptr);
    std::vector<std::string> heard;
    eyes->addEventListener(Armature::LOOP_COMPLETE, [&](Event& e) {
        heard.push_back(e.data.asText());
        // What the figure does after its first blink: back to the open eyes.
        eyes->play("Neutral");
    });
    eyes->play("Blink");
    EXPECT_EQ(eyes->slots()[0].displayIndex, 1) << "the blink starts shut";
    // Three steps of 100 ms end at frame 3 of 4, past the key that opens the eyes but before the
    // end of the loop, so no notice is due yet.
    for (int i = 0; i < 3; ++i) figure->advance(100);  // sub-armatures advance with their parent
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(eyes->slots()[0].displayIndex, 0) << "opened again at frame 2";
    // The fourth step reaches frame 4. The notice names the animation that has just looped,
    // although the listener replaces it at once.
    figure->advance(100);
    ASSERT_EQ(heard, std::vector<std::string>{"Blink"});
    EXPECT_EQ(eyes->animationName(), "Neutral") << "a listener may play another animation at once";
    // Neutral has its only key at frame 0, so its duration defaults to 0. Without an exception for
    // that, a long step would keep reporting loops of no length.
    figure->advance(2000);
    EXPECT_EQ(heard.size(), 1u) << "Neutral is a single pose: it never loops";
}

TEST(SkeletonAnimation, LongStepsAndFiniteAnimations) {
    const auto a = fixture().build("Figure");
    int loops = 0, completes = 0;
    a->addEventListener(Armature::LOOP_COMPLETE, [&](Event&) { ++loops; });
    a->addEventListener(Armature::COMPLETE, [&](Event&) { ++completes; });
    a->play("swing");
    // 3500 ms are 35 frames, or three and a half loops of ten. The pose is the one at frame 5, 20
    // + 90 = 110 degrees, but the three ends passed give a single notice.
    a->advance(3500);
    EXPECT_EQ(loops, 1) << "one advance, one notice, however many loops";
    EXPECT_NEAR(a->bone("arm")->pose.rotation, 110, 1e-9);

    // The counter starts again because "swing" has already added to it; completes is still 0, as a
    // looping animation does not complete.
    loops = 0;
    a->play("twice");  // 4 frames, two times
    a->advance(400);
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(a->isPlaying());
    a->advance(400);
    // The end of the last pass sends both notices, so loops reaches 2 in the same step in which
    // completes becomes 1.
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(a->isPlaying());
    // resume carries on after stop, but it must not restart an animation that has used up its
    // plays. That takes another call of play.
    a->resume();
    EXPECT_FALSE(a->isPlaying()) << "a finished animation stays finished";
    a->advance(1000);
    EXPECT_EQ(completes, 1);
}

// ---------------------------------------------------------------- sub-armatures

TEST(SkeletonAnimation, SubArmaturesByBone) {
    const auto figure = fixture().build("Figure");
    const auto eyes = figure->childArmature("Eyes_Anim");
    ASSERT_NE(eyes, nullptr);
    // The lookup goes by the bone's name, while name() gives the name of the armature shown there;
    // the two need not agree.
    EXPECT_EQ(eyes->name(), "Eyes");
    EXPECT_EQ(figure->childArmature("Body")->name(), "Cloth");
    EXPECT_EQ(figure->childArmature("arm"), nullptr) << "a bone without one";
    EXPECT_EQ(figure->childArmature("Lips_Anim"), nullptr) << "a missing bone";
    EXPECT_NE(fixture().build("Figure")->childArmature("Eyes_Anim"), eyes) << "each figure has its own";
}

// ---------------------------------------------------------------- clock

TEST(SkeletonClock, AdvancesOnlyWhatIsOnIt) {
    WorldClock clock;
    const Built b = fixture();
    const auto awake = b.build("Figure");
    const auto asleep = b.build("Figure");
    awake->play("swing");
    asleep->play("swing");
    clock.add(awake);
    clock.add(asleep);
    // Added a second time on purpose. A duplicate entry would advance the figure twice per tick,
    // and currentFrame below would be 1 and not 0.5.
    clock.add(awake);
    EXPECT_EQ(clock.size(), 2u);
    clock.remove(asleep.get());
    EXPECT_FALSE(clock.contains(asleep.get()));
    // 50 ms at 10 frames per second is half a frame. Both figures play the same animation, so
    // being off the clock is the only reason for asleep to stay at 0.
    clock.advance(50);
    EXPECT_NEAR(awake->currentFrame(), 0.5, 1e-9);
    EXPECT_EQ(asleep->currentFrame(), 0) << "a sleeping armature does not move";
}

TEST(SkeletonClock, ClampsLongFramesSoFiguresDoNotLeap) {
    WorldClock clock;
    const auto a = fixture().build("Figure");
    a->play("swing");
    clock.add(a);
    clock.advance(5000);  // the first frame after a pause
    // The step was cut to 100 ms, which is one frame. Passing on the full 5000 ms would run 50
    // frames, five whole loops, and end on frame 0.
    EXPECT_NEAR(a->currentFrame(), 1, 1e-9);
    clock.advance(-20);
    // NaN fails every comparison, so a plain limit check can let it through. Once added to an
    // armature's time it would never leave.
    clock.advance(std::nan(""));
    EXPECT_NEAR(a->currentFrame(), 1, 1e-9) << "negative and NaN steps move nothing";
}

TEST(SkeletonClock, ListenersMayChangeTheClockWhileItRuns) {
    WorldClock clock;
    const Built b = fixture();
    // Not const like the others, because the test drops it at the end.
    auto first = b.build("Figure");
    const auto second = b.build("Figure");
    const auto third = b.build("Figure");
    first->play("twice");
    second->play("swing");
    third->play("swing");
    // The order matters: first has to be advanced before second, so that its notice can still take
    // second off the clock within the same step.
    clock.add(first);
    clock.add(second);
    first->addEventListener(Armature::LOOP_COMPLETE, [&](Event&) {
        clock.remove(second.get());
        clock.add(third);
    });
    // "twice" lasts 4 frames, so the listener runs during the fourth step. By then second has been
    // advanced three times, and third joins while the step is under way.
    for (int i = 0; i < 4; ++i) clock.advance(100);
    EXPECT_NEAR(second->currentFrame(), 3, 1e-9) << "removed in the frame it would have been advanced";
    EXPECT_EQ(third->currentFrame(), 0) << "added ones wait for the next frame";
    clock.advance(100);
    EXPECT_NEAR(third->currentFrame(), 1, 1e-9);

    // The clock does not own its armatures, so this releases the figure. Only third is left to be
    // counted after the next step.
    first.reset();  // dropped without leaving: the clock lets go by itself
    clock.advance(100);
    EXPECT_EQ(clock.size(), 1u);
}
