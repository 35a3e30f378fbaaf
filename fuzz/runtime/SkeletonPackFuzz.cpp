// Feeds arbitrary bytes to the skeleton pack loader. The input is split at
// the first NUL into a skeleton and an atlas description. Anything but a
// PackError escaping, a crash or a sanitizer report is a finding; a
// skeleton that loads must keep the promises armatures build on, and its
// armatures must build, play every animation and draw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <memory>
#include <vector>

#include "runtime/skeleton/Armature.hpp"
#include "runtime/skeleton/SkeletonData.hpp"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

void checkSkeleton(const rt::SkeletonData& s) {
    for (const auto& a : s.armatures) {
        for (std::size_t i = 0; i < a.bones.size(); ++i) require(a.bones[i].parent < static_cast<int>(i));
        for (const auto& slot : a.slots) {
            require(slot.bone >= 0 && slot.bone < static_cast<int>(a.bones.size()));
            require(slot.displayIndex >= -1 && slot.displayIndex < static_cast<int>(slot.displays.size()));
            for (const auto& d : slot.displays) require(!d.isArmature() || s.armature(d.armature));
        }
        for (const auto& anim : a.animations) {
            for (const auto& t : anim.bones) require(t.bone >= 0 && t.bone < static_cast<int>(a.bones.size()));
            for (const auto& t : anim.slots) {
                require(t.slot >= 0 && t.slot < static_cast<int>(a.slots.size()));
                for (const auto& k : t.keys) require(k.frame <= anim.duration);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const auto cut = all.find('\0');
    std::shared_ptr<const rt::SkeletonData> skeleton;
    try {
        auto parsed = std::make_shared<rt::SkeletonData>(rt::SkeletonData::parse(all.substr(0, cut)));
        checkSkeleton(*parsed);
        skeleton = parsed;
    } catch (const rt::PackError&) {
    }
    if (skeleton) {
        for (const auto& a : skeleton->armatures) {
            auto armature = rt::Armature::build(skeleton, nullptr, a.name);
            require(armature != nullptr);
            for (const auto& anim : a.animations) {
                armature->play(anim.name);
                for (int i = 0; i < 3; ++i) armature->advance(41.5);
                armature->showPose(anim.name, anim.duration / 2);
                armature->resume();
                armature->advance(1e6);
            }
            std::vector<rt::SkinVertex> v;
            std::vector<int> idx;
            armature->appendGeometry(rt::Affine{}, v, idx);
        }
    }
    if (cut != std::string_view::npos) {
        try {
            const rt::AtlasData atlas = rt::AtlasData::parse(all.substr(cut + 1));
            for (const auto& r : atlas.regions) require(r.x + r.width <= atlas.width && r.y + r.height <= atlas.height);
        } catch (const rt::PackError&) {
        }
    }
    return 0;
}
