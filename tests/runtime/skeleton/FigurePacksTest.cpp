// The eighteen customer figure packs of the content folder: each loads, holds
// what the figure display plays, and its walk keeps a foot on the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/display/PixelMap.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"

using namespace rt;

namespace {

// The folder is fixed when the tests are compiled, so they do not depend on the working directory.
const std::filesystem::path kPacks = std::filesystem::path(KORVELO_CONTENT_DIR) / "characters";

// A file that cannot be opened gives an empty string and no error, so callers notice it only when
// they parse the text.
std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// scale is how much larger than the scene a pack is built: measured sizes are divided by it before
// they are compared. textureScale is the number of picture pixels per armature unit.
struct PackInfo {
    std::string pack, armature, view;
    double scale, textureScale;
};

// Lists the packs by gender, then number, then view, which gives 2 * 3 * 3 = 18. The names are
// assembled here, for example FemaleFront_1 with the armature Character_Front_Anim_Female_1, and
// must match the folder names and the skeleton files exactly.
std::vector<PackInfo> allPacks() {
    std::vector<PackInfo> out;
    for (const char* gender : {"Female", "Male"})
        for (int n = 1; n <= 3; ++n)
            for (const char* view : {"Front", "Back", "Side"}) {
                // Front packs are built at twice the size of the others and have a coarser
                // picture.
                const bool front = std::string(view) == "Front";
                out.push_back({std::string(gender) + view + "_" + std::to_string(n),
                               std::string("Character_") + view + "_Anim_" + gender + "_" + std::to_string(n), view,
                               front ? 2.0 : 1.0, front ? 0.75 : 1.0});
            }
    return out;
}

/// Every pack, registered once for the whole suite.
SkeletonFactory& packs() {
    // Built at the first call and never freed, so parsing happens once per process and nothing
    // depends on the order of destruction at exit.
    static SkeletonFactory* factory = [] {
        auto* f = new SkeletonFactory;
        for (const auto& p : allPacks())
            f->addPack(p.pack, readText(kPacks / p.pack / "skeleton.json"), readText(kPacks / p.pack / "atlas.json"),
                       p.textureScale);
        return f;
    }();
    return *factory;
}

const char* kBodyAnimations[] = {"idle",           "walking",         "walking-with-shopping-bag", "walking-with-garment",
                                 "rummaging-top-1", "rummaging-top-2", "rummaging-bottom-1",        "rummaging-bottom-2",
                                 "impatient",       "talking"};
// No view has to own all of these. The test that uses the list skips a bone that the figure lacks,
// so a misspelt name here would go unnoticed until the count at its end falls too low.
const char* kClothingBones[] = {"Arm_L_U", "Arm_R_U", "Arm_L", "Arm_R", "Leg_L_U", "Leg_R_U", "Leg_L",
                                "Leg_R",   "Foot_L",  "Foot_R", "Skirt", "Body",  "skirtTop", "skirtBottom"};

}  // namespace

TEST(FigurePacks, EveryPackLoadsWithItsArmatureAndPicture) {
    for (const auto& p : allPacks()) {
        SCOPED_TRACE(p.pack);
        const SkeletonPack* pack = packs().pack(p.pack);
        ASSERT_NE(pack, nullptr) << "missing or broken";
        // Holds because packs() hands its texture scale to addPack, which puts it in place of the
        // one in the atlas file.
        EXPECT_DOUBLE_EQ(pack->atlas->textureScale, p.textureScale);
        // The image name is relative to the pack's own folder. Its real size has to equal the size
        // the atlas states, since texture coordinates are fractions of that size.
        const auto picture = PixelMap::load((kPacks / p.pack / pack->atlas->image).string());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), pack->atlas->width);
        EXPECT_EQ(picture->height(), pack->atlas->height);
        const auto a = packs().buildArmature(p.armature, p.pack);
        ASSERT_NE(a, nullptr);
        // Shown at 1 / scale, a customer stands between 150 and 250 scene
        // units tall on the origin, in every body animation.
        for (const char* anim : kBodyAnimations) {
            ASSERT_TRUE(a->play(anim)) << anim;
            // 0 stands for looping without end.
            EXPECT_EQ(a->data().animation(anim)->playTimes, 0) << anim << " loops";
            // Moves a quarter of a second into the animation, so that the measured pose is not
            // merely the first key.
            a->advance(250);
            const SkinBounds b = a->bounds();
            // rfind with position 0 is a test for a prefix. The two bottom-shelf animations may be
            // as low as 110, all others must exceed 150. A front figure 400 units tall counts as
            // 400 / 2 = 200.
            EXPECT_GT(b.height / p.scale, std::string(anim).rfind("rummaging-bottom", 0) == 0 ? 110 : 150) << anim;
            EXPECT_LT(b.height / p.scale, 260) << anim;
            // Feet on the floor (the regions keep a few transparent pixels round the art).
            EXPECT_GT((b.y + b.height) / p.scale, -3) << anim << ": feet on the floor";
            // y grows downwards and the floor is at 0, so y + height is the lowest edge of the
            // figure. A front pack whose box ends at 10 gives 5, which lies within the allowed -3
            // to 12.
            EXPECT_LT((b.y + b.height) / p.scale, 12) << anim << ": feet on the floor";
        }
    }
}

TEST(FigurePacks, FacesAndSkinsAreSubArmatures) {
    // Pairs each face bone with the animations its sub-armature has to offer. The bone name is the
    // key by which childArmature finds it.
    const std::vector<std::pair<const char*, std::vector<const char*>>> face = {
        {"Eyes_Anim", {"Neutral", "Happy", "Impatient", "Blink"}},
        {"EyeBalls_Anim", {"Neutral", "Happy", "Impatient"}},
        {"Eyebrow_Anim", {"Neutral", "Happy", "Impatient", "Surprized", "Angry"}},
        {"Lips_Anim", {"Neutral", "HappyTeeth", "Impatient", "Lips_Talk"}},
    };
    for (const auto& p : allPacks()) {
        SCOPED_TRACE(p.pack);
        const auto a = packs().buildArmature(p.armature, p.pack);
        ASSERT_NE(a, nullptr);
        // Seen from behind a customer shows no face; the figure skips the
        // missing bones.
        for (const auto& [bone, anims] : face) {
            // Asked before the view is known to have a face. For a missing bone the answer is
            // null, and the back view leaves the loop before using it.
            const auto sub = a->childArmature(bone);
            if (p.view == "Back") {
                EXPECT_EQ(a->bone(bone), nullptr) << bone;
                continue;
            }
            ASSERT_NE(sub, nullptr) << bone;
            for (const char* anim : anims) EXPECT_TRUE(sub->hasAnimation(anim)) << bone << " " << anim;
        }
        int dressed = 0;
        for (const char* bone : kClothingBones) {
            if (!a->bone(bone)) continue;
            const auto sub = a->childArmature(bone);
            ASSERT_NE(sub, nullptr) << bone;
            ASSERT_TRUE(sub->showPose("Clothing1")) << bone;
            // Remembers which display the first skin selects, to compare with the second. A bone
            // counts as dressed only if the index differs, so a piece that looks the same in both
            // skins is allowed.
            const int first = sub->slots()[0].displayIndex;
            ASSERT_TRUE(sub->showPose("Clothing2")) << bone;
            // showPose leaves the sub-armature stopped, so the parent's animation does not run the
            // clothing on to something else.
            EXPECT_FALSE(sub->isPlaying());
            if (first != sub->slots()[0].displayIndex) ++dressed;
        }
        // Up to 14 bones can count, so a view may lack a few or have some that do not change.
        EXPECT_GE(dressed, 10) << "the two skins differ on most clothing bones";
    }
}

TEST(FigurePacks, BlinkEndsItsFirstLoopQuickly) {
    for (const auto& p : allPacks()) {
        if (p.view == "Back") continue;
        SCOPED_TRACE(p.pack);
        // The whole figure is a temporary and is let go after this statement. From here the eyes
        // are advanced on their own, without a parent.
        const auto eyes = packs().buildArmature(p.armature, p.pack)->childArmature("Eyes_Anim");
        ASSERT_NE(eyes, nullptr);
        int loops = 0;
        eyes->addEventListener(Armature::LOOP_COMPLETE, [&](Event&) { ++loops; });
        eyes->play("Blink");
        // Thirty steps of a 60th of a second cap the wait at 500 ms. The loop stops at the first
        // notice, so a slow blink leaves loops at 0 and fails below.
        for (int i = 0; i < 30 && loops == 0; ++i) eyes->advance(1000.0 / 60);
        EXPECT_EQ(loops, 1) << "a blink lasts under half a second";
    }
}

// Samples both ankles over one second of each walk. The feet must pass each other in both
// directions, and the lower ankle must stay close to its standing height, or the figure would seem
// to float. Side packs have scale 1, so the world values need no division here.
TEST(FigurePacks, SideWalksPlantOneFootAndSwapThem) {
    for (const auto& p : allPacks()) {
        if (p.view != "Side") continue;
        SCOPED_TRACE(p.pack);
        for (const char* anim : {"walking", "walking-with-shopping-bag", "walking-with-garment"}) {
            // A new armature for each animation, so that no pose or time is carried over from the
            // one before.
            const auto a = packs().buildArmature(p.armature, p.pack);
            a->play(anim);
            // Standing (the setup pose), both ankles are level.
            const double ankleHeight = packs().buildArmature(p.armature, p.pack)->bone("Foot_L")->world.ty;
            // Starting values beyond any real position, so the first sample replaces both.
            double minAhead = 1e9, maxAhead = -1e9, worstLift = 0;
            for (int f = 0; f < 24; ++f) {
                // Read before the advance at the end of the loop, so the first of the 24 samples
                // is the walk's opening pose.
                const auto& l = a->bone("Foot_L")->world;
                const auto& r = a->bone("Foot_R")->world;
                // The difference changes sign when the feet swap places. A walk that only
                // shuffled, with one foot always in front, would fail one of the two limits after
                // the loop.
                minAhead = std::min(minAhead, r.tx - l.tx);
                maxAhead = std::max(maxAhead, r.tx - l.tx);
                // The lower ankle stays near standing height: a foot is on the floor.
                worstLift = std::max(worstLift, std::abs(std::max(l.ty, r.ty) - ankleHeight));
                a->advance(1000.0 / 24);
            }
            EXPECT_LT(minAhead, -15) << anim << ": the near foot leads";
            EXPECT_GT(maxAhead, 15) << anim << ": then the far foot";
            EXPECT_LT(worstLift, 12) << anim;
        }
    }
}

TEST(FigurePacks, GoldenWalkPose) {
    // World matrices of every bone of one figure after seven 60 Hz frames of
    // its walk. Regenerate with KORVELO_UPDATE_GOLDEN=1 after a deliberate
    // change to the pack or the runtime.
    const auto golden = std::filesystem::path(KORVELO_SOURCE_DIR) / "tests/runtime/skeleton/golden/FemaleSide_1_walking.json";
    const auto a = packs().buildArmature("Character_Side_Anim_Female_1", "FemaleSide_1");
    ASSERT_NE(a, nullptr);
    a->play("walking");
    for (int i = 0; i < 7; ++i) a->advance(1000.0 / 60);
    // The ordered variant keeps the bones in skeleton order, so a regenerated file differs only
    // where poses do.
    nlohmann::ordered_json now = nlohmann::ordered_json::object();
    for (const auto& b : a->bones()) {
        const Affine& m = b.world;
        now[b.data->name] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    }
    // Being set is enough, whatever the value. The skip ends the test, so a pose just written is
    // not compared with itself.
    if (std::getenv("KORVELO_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(golden.parent_path());
        std::ofstream(golden) << now.dump(1) << '\n';
        GTEST_SKIP() << "golden pose written";
    }
    const auto want = nlohmann::ordered_json::parse(readText(golden));
    // Equal counts together with the lookup of each wanted name make sure that no bone was added,
    // lost or renamed.
    ASSERT_EQ(want.size(), now.size());
    for (const auto& [name, m] : want.items()) {
        ASSERT_TRUE(now.contains(name)) << name;
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(now[name][i].get<double>(), m[i].get<double>(), 1e-6) << name << " element " << i;
    }
}

namespace {

/// The box round a slot's picture as drawn now, in the armature's space;
/// empty when the slot shows nothing.
SkinBounds slotBox(const Armature& a, const std::string& slot) {
    for (const auto& s : a.slots()) {
        if (s.data->name != slot) continue;
        const Armature::Display* d = s.current();
        // No display means a hidden slot, and a display without a region shows a sub-armature,
        // which has no picture of its own to measure.
        if (!d || !d->region) return {};
        // The display's own offset is applied first and the bone's world matrix after it.
        const Affine m = a.bones()[static_cast<std::size_t>(s.data->bone)].world * d->local;
        // A region is centred on its display, so half sizes are enough. 60 pixels at a texture
        // scale of 0.75 are 80 units, and hw is 40.
        const double hw = d->region->width / a.atlas()->textureScale / 2, hh = d->region->height / a.atlas()->textureScale / 2;
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        // All four corners are mapped, because after a rotation any of them can be the outermost
        // one.
        for (const auto& [x, y] : {std::pair{-hw, -hh}, std::pair{hw, -hh}, std::pair{hw, hh}, std::pair{-hw, hh}}) {
            x0 = std::min(x0, m.mapX(x, y));
            x1 = std::max(x1, m.mapX(x, y));
            y0 = std::min(y0, m.mapY(x, y));
            y1 = std::max(y1, m.mapY(x, y));
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    return {};
}

double overlapArea(const SkinBounds& a, const SkinBounds& b) {
    const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Both sides are tested before multiplying: boxes apart on both axes give two negative
    // numbers, whose product would look like an overlap.
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

TEST(FigurePacks, TheCarriedGarmentIsOneSizeInEveryViewAndInTheHands) {
    for (const char* gender : {"Female", "Male"})
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(std::string(gender) + std::to_string(n));
            std::vector<SkinBounds> sizes;
            for (const auto& p : allPacks()) {
                // Keeps the three views of the customer at hand and passes over the other fifteen
                // packs.
                if (p.pack != std::string(gender) + p.view + "_" + std::to_string(n)) continue;
                const auto a = packs().buildArmature(p.armature, p.pack);
                ASSERT_NE(a, nullptr);
                a->play("walking-with-garment");
                // frame counts in 24ths of a second and only serves the message and the
                // first-sample test. Each step of 6 matches the 250 ms advanced below, giving
                // samples at 0, 250, 500 and 750 ms.
                for (int frame = 0; frame < 24; frame += 6) {
                    const SkinBounds g = slotBox(*a, "Garment");
                    ASSERT_FALSE(g.empty()) << p.view << ": the garment shows while it is carried";
                    // Measured once per view and divided by the scale, since the front packs are
                    // drawn twice as large and could not be compared otherwise.
                    if (frame == 0) sizes.push_back({0, 0, g.width / p.scale, g.height / p.scale});
                    // Seen from behind the back hides the hands; otherwise each
                    // shown hand lies well over the garment.
                    for (const char* hand : {"Hand_L", "Hand_R"}) {
                        const SkinBounds h = slotBox(*a, hand);
                        // A hidden hand has an empty box and proves nothing about the garment.
                        if (p.view == "Back" || h.empty()) continue;
                        // The share is taken of the hand's box, not the garment's, so it asks that
                        // 30 percent of the hand lies over the garment.
                        EXPECT_GT(overlapArea(h, g), 0.3 * h.width * h.height) << p.view << " " << hand << " frame " << frame;
                    }
                    a->advance(250);
                }
            }
            // One size for each view. This has to hold before sizes[0] is used as the reference,
            // which is the front view because allPacks lists it first.
            ASSERT_EQ(sizes.size(), 3u);
            for (const auto& s : sizes) {
                EXPECT_NEAR(s.width, sizes[0].width, 0.12 * sizes[0].width) << "front, back and side: one width";
                EXPECT_NEAR(s.height, sizes[0].height, 0.12 * sizes[0].height) << "and one height";
            }
        }
}
