#pragma once
// The factory that every figure shares, and the world clock that moves the
// armatures on it.
//
// The factory parses a pack's skeleton and atlas once, under the pack's name;
// later registrations under that name are ignored without being read. It then
// builds armatures by name from the packs it holds.
//
// The world clock holds armatures weakly: one that is dropped simply leaves
// it. advance(dt) is called once per frame; a frame longer than kMaxStepMs
// (after a pause, a stall or a breakpoint) counts as kMaxStepMs so that the
// figures do not leap. An armature off the clock costs nothing.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/Texture.hpp"
#include "runtime/skeleton/Armature.hpp"
#include "runtime/skeleton/ArmatureDisplay.hpp"
#include "runtime/skeleton/SkeletonData.hpp"

namespace rt {

struct SkeletonPack {
    std::string name;
    std::shared_ptr<const SkeletonData> skeleton;
    std::shared_ptr<const AtlasData> atlas;
    std::shared_ptr<Texture> texture;  // the pack's picture, when drawn
};

class SkeletonFactory {
public:
    /// The factory the game's figures share.
    static SkeletonFactory& shared();

    /// Registers a pack. `textureScale` above 0 replaces the atlas's own;
    /// `texture` is the picture the atlas describes, made at that scale.
    /// Answers false, reading nothing, when the name is registered already;
    /// throws PackError (registering nothing) when the pack is broken,
    /// including a region that an image display names but the atlas lacks.
    bool addPack(const std::string& name, std::string_view skeletonJson, std::string_view atlasJson,
                 double textureScale = 0, std::shared_ptr<Texture> texture = nullptr);
    [[nodiscard]] bool hasPack(std::string_view name) const { return pack(name) != nullptr; }
    [[nodiscard]] const SkeletonPack* pack(std::string_view name) const;

    /// Builds an armature by name from the named pack, or from the first pack
    /// holding it when `packName` is empty. Null when there is none.
    [[nodiscard]] std::shared_ptr<Armature> buildArmature(std::string_view armatureName,
                                                          std::string_view packName = {}) const;
    /// The same, wrapped in a display object drawing from the pack's picture.
    [[nodiscard]] std::shared_ptr<ArmatureDisplay> buildArmatureDisplay(std::string_view armatureName,
                                                                        std::string_view packName = {}) const;

    /// Forgets every pack (tests).
    void clear() { packs_.clear(); }

private:
    std::vector<SkeletonPack> packs_;
};

class WorldClock {
public:
    static constexpr double kMaxStepMs = 100;

    /// The clock the game root advances.
    static WorldClock& shared();

    /// Puts an armature on the clock (once, however often it is added).
    void add(const std::shared_ptr<Armature>& armature);
    void remove(const Armature* armature);
    [[nodiscard]] bool contains(const Armature* armature) const;
    /// Armatures on the clock and still alive.
    [[nodiscard]] std::size_t size() const;

    /// Advances every armature on the clock by `dtMs`, at most kMaxStepMs.
    /// Armatures added or removed by a listener meanwhile take effect from
    /// the next advance (a removed one is not advanced again).
    void advance(double dtMs);

    /// Takes every armature off (tests).
    void clear();

private:
    struct Entry {
        std::weak_ptr<Armature> armature;
        const Armature* key;  // null once removed
    };
    std::vector<Entry> entries_;
    bool advancing_ = false;
};

}  // namespace rt
