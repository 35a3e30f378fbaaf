#pragma once
// Customer figures for the store floor's tests: a tiny pack written to a
// temporary folder ("Fake_Side", with timings that are easy to count), the
// shipped packs of one customer kind, and the badge textures.
//
// The fake pack at 24 frames per second: a 40 × 100 body on "Body"; body
// animations "idle" (48 frames), "walking" (24), "talking" (24); face bones
// "Eyes_Anim" (sub-armature "Eyes": "Neutral", "Happy", "Impatient" of 24
// frames, "Blink" of 6 frames, 250 ms), "EyeBalls_Anim" ("Balls": "Neutral",
// "Happy"), "Lips_Anim" ("Lips": "Neutral", "HappyTeeth", "Lips_Talk");
// clothing bones "Arm_L" and "Skirt" ("Cloth": "Clothing1", "Clothing2"),
// and no "Eyebrow_Anim".

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "floor/FloorFixture.hpp"
#include "media/game/resource/CharResource.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"

namespace korvelo::floor::testing {

inline const char* kFakeSkeleton = R"({
  "frameRate": 24,
  "armatures": [
    { "name": "Fake_Side",
      "bones": [ {"name": "root"}, {"name": "Body", "parent": "root", "y": -50},
                 {"name": "Eyes_Anim", "parent": "Body", "y": -40}, {"name": "EyeBalls_Anim", "parent": "Body", "y": -40},
                 {"name": "Lips_Anim", "parent": "Body", "y": -30}, {"name": "Arm_L", "parent": "Body"},
                 {"name": "Skirt", "parent": "Body", "y": 30} ],
      "slots": [ {"name": "body", "bone": "Body", "displays": [ {"region": "box"} ]},
                 {"name": "eyes", "bone": "Eyes_Anim", "displays": [ {"armature": "Eyes"} ]},
                 {"name": "balls", "bone": "EyeBalls_Anim", "displays": [ {"armature": "Balls"} ]},
                 {"name": "lips", "bone": "Lips_Anim", "displays": [ {"armature": "Lips"} ]},
                 {"name": "arm", "bone": "Arm_L", "displays": [ {"armature": "Cloth"} ]},
                 {"name": "skirt", "bone": "Skirt", "displays": [ {"armature": "Cloth"} ]} ],
      "animations": [ {"name": "idle", "duration": 48}, {"name": "walking", "duration": 24},
                      {"name": "talking", "duration": 24} ] },
    { "name": "Eyes", "bones": [ {"name": "root"} ], "slots": [],
      "animations": [ {"name": "Neutral", "duration": 24}, {"name": "Happy", "duration": 24},
                      {"name": "Impatient", "duration": 24}, {"name": "Blink", "duration": 6} ] },
    { "name": "Balls", "bones": [ {"name": "root"} ], "slots": [],
      "animations": [ {"name": "Neutral", "duration": 24}, {"name": "Happy", "duration": 24} ] },
    { "name": "Lips", "bones": [ {"name": "root"} ], "slots": [],
      "animations": [ {"name": "Neutral", "duration": 24}, {"name": "HappyTeeth", "duration": 24},
                      {"name": "Lips_Talk", "duration": 12} ] },
    { "name": "Cloth", "bones": [ {"name": "root"} ], "slots": [],
      "animations": [ {"name": "Clothing1", "duration": 1}, {"name": "Clothing2", "duration": 1} ] }
  ]
})";

inline const char* kFakeAtlas = R"({
  "image": "texture.png", "width": 1024, "height": 120, "textureScale": 1,
  "regions": [ {"name": "box", "x": 0, "y": 0, "width": 40, "height": 100} ]
})";

/// The customer textures, the fake pack on disk and the shipped packs.
struct CustomerTest : FloorTest {
    std::filesystem::path packDir;
    std::string skeletonPath, atlasPath, texturePath;

    void SetUp() override {
        FloorTest::SetUp();
        rt::SkeletonFactory::shared().clear();
        rt::WorldClock::shared().clear();
        store->addTexture("progressbar_bg",
                          rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(60, 12, 0xFF333333))));
        store->addTexture("progressbar_area",
                          rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(56, 8, 0xFFFFFFFF))));
        store->addTexture("exclamation",
                          rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(14, 30, 0xFFFFCC00))));
        packDir = std::filesystem::temp_directory_path() /
                  ("korvelo-customer-pack-" + std::to_string(::getpid()));
        std::filesystem::create_directories(packDir);
        skeletonPath = (packDir / "skeleton.json").string();
        atlasPath = (packDir / "atlas.json").string();
        texturePath = std::string(KORVELO_CONTENT_DIR) + "/characters/FemaleSide_1/texture.png";
        std::ofstream(skeletonPath) << kFakeSkeleton;
        std::ofstream(atlasPath) << kFakeAtlas;
    }
    void TearDown() override {
        rt::WorldClock::shared().clear();
        rt::SkeletonFactory::shared().clear();
        std::filesystem::remove_all(packDir);
        FloorTest::TearDown();
    }

    /// The fake pack as a pack of a view, at a scale.
    std::shared_ptr<CharResource> fakePack(const std::string& viewState = "side", double scale = 1,
                                           const std::string& name = "Fake_Side") const {
        auto pack = std::make_shared<CharResource>(name, viewState, Resource{skeletonPath}, Resource{texturePath},
                                                   Resource{atlasPath}, scale, 1);
        return pack;
    }

    /// The three shipped packs of the first female customer (front, back, side).
    static std::vector<std::shared_ptr<CharResource>> shippedPacks() {
        static const std::vector<CharResource::Kind> kinds = CharResource::startupKinds();
        return kinds.front().records;
    }

    /// Advances the world clock by `ms` in frame-sized steps.
    static void animate(double ms, double step = 1000.0 / 60) {
        for (double done = 0; done < ms; done += step) rt::WorldClock::shared().advance(std::min(step, ms - done));
    }
};

}  // namespace korvelo::floor::testing
