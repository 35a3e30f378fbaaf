/*
 * Keeps parsed packs by name and builds armatures from them, and steps the running armatures once
 * per frame. Packs are searched in the order they were added, and the parsed data is handed on as
 * shared pointers. The clock watches armatures through weak pointers, so someone else has to keep
 * them alive. While it advances, removals only blank an entry's key, and the entries are erased
 * when the pass is over.
 */
#include "runtime/skeleton/SkeletonFactory.hpp"

#include <algorithm>

namespace rt {

SkeletonFactory& SkeletonFactory::shared() {
    static SkeletonFactory factory;
    return factory;
}

bool SkeletonFactory::addPack(const std::string& name, std::string_view skeletonJson, std::string_view atlasJson,
                              double textureScale, std::shared_ptr<Texture> texture) {
    if (hasPack(name)) return false;
    // Parsing and the region check both come before push_back, so an exception leaves packs_ as it
    // was.
    auto skeleton = std::make_shared<SkeletonData>(SkeletonData::parse(skeletonJson));
    auto atlas = std::make_shared<AtlasData>(AtlasData::parse(atlasJson));
    if (textureScale > 0) atlas->textureScale = textureScale;
    for (const auto& a : skeleton->armatures)
        for (const auto& s : a.slots)
            for (const auto& d : s.displays)
                if (!d.isArmature() && !atlas->region(d.region))
                    throw PackError("pack \"" + name + "\": armature \"" + a.name + "\" slot \"" + s.name +
                                    "\" shows region \"" + d.region + "\", which the atlas lacks");
    packs_.push_back({name, std::move(skeleton), std::move(atlas), std::move(texture)});
    return true;
}

// The pointer refers into packs_, so a later addPack or clear can invalidate it.
const SkeletonPack* SkeletonFactory::pack(std::string_view name) const {
    for (const auto& p : packs_)
        if (p.name == name) return &p;
    return nullptr;
}

std::shared_ptr<Armature> SkeletonFactory::buildArmature(std::string_view armatureName,
                                                         std::string_view packName) const {
    for (const auto& p : packs_) {
        if (!packName.empty() && p.name != packName) continue;
        if (p.skeleton->armature(armatureName)) return Armature::build(p.skeleton, p.atlas, armatureName);
    }
    return nullptr;
}

std::shared_ptr<ArmatureDisplay> SkeletonFactory::buildArmatureDisplay(std::string_view armatureName,
                                                                       std::string_view packName) const {
    for (const auto& p : packs_) {
        if (!packName.empty() && p.name != packName) continue;
        if (p.skeleton->armature(armatureName))
            return make<ArmatureDisplay>(Armature::build(p.skeleton, p.atlas, armatureName), p.texture);
    }
    return nullptr;
}

// ---------------------------------------------------------------- clock

WorldClock& WorldClock::shared() {
    static WorldClock clock;
    return clock;
}

void WorldClock::add(const std::shared_ptr<Armature>& armature) {
    if (!armature || contains(armature.get())) return;
    entries_.push_back({armature, armature.get()});
}

void WorldClock::remove(const Armature* armature) {
    for (auto& e : entries_)
        if (e.key == armature) e.key = nullptr;
    // During a pass the entry is only blanked: erasing would shift later entries under the index
    // loop in advance.
    if (!advancing_) std::erase_if(entries_, [](const Entry& e) { return e.key == nullptr; });
}

bool WorldClock::contains(const Armature* armature) const {
    if (!armature) return false;
    // The address alone is not enough, since a new armature may get the address of one that has
    // died.
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.key == armature && !e.armature.expired(); });
}

std::size_t WorldClock::size() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
        return e.key != nullptr && !e.armature.expired();
    }));
}

void WorldClock::clear() {
    for (auto& e : entries_) e.key = nullptr;
    if (!advancing_) entries_.clear();
}

void WorldClock::advance(double dtMs) {
    if (advancing_) return;  // a listener advancing the clock again would run frames inside frames
    dtMs = dtMs > 0 ? std::min(dtMs, kMaxStepMs) : 0.0;  // NaN and negative steps count as 0
    advancing_ = true;
    // The count is fixed first, so entries appended by a listener wait for the next pass. Indexing
    // is needed because such an append may reallocate the vector.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!entries_[i].key) continue;
        // The locked pointer keeps the armature alive through its own advance, even if a listener
        // drops the last other reference.
        if (auto a = entries_[i].armature.lock())
            a->advance(dtMs);
        else
            entries_[i].key = nullptr;
    }
    advancing_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.key == nullptr; });
}

}  // namespace rt
