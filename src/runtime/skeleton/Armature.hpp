#pragma once
// A living armature: bones posed by one animation at a time, slots showing
// atlas regions or sub-armatures.
//
// play() starts an animation from its first frame; advance(dt) moves it on
// (the world clock calls it once per frame for the armatures on it; a
// sub-armature is advanced by its parent while its slot shows it). Each
// finished loop raises LOOP_COMPLETE (data: the animation's name) after the
// pose of that advance has been applied, so a listener may play another
// animation at once; an animation with a finite playTimes then stops on its
// last frame and raises COMPLETE as well. One advance raises at most one
// LOOP_COMPLETE, however many loops it spans.
//
// showPose() samples an animation at one frame and stops there: clothing
// skins are such stopped poses.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Events.hpp"
#include "runtime/skeleton/Affine.hpp"
#include "runtime/skeleton/SkeletonData.hpp"

namespace rt {

/// Corner of a drawn region: position in the drawing's space, texture
/// coordinates in 0..1 of the pack's picture.
struct SkinVertex {
    float x, y, u, v;
};

struct SkinBounds {
    double x = 0, y = 0, width = 0, height = 0;
    [[nodiscard]] bool empty() const { return width <= 0 && height <= 0; }
};

class Armature : public EventDispatcher {
    struct Key {};

public:
    static constexpr const char* LOOP_COMPLETE = "loopComplete";
    static constexpr const char* COMPLETE = "complete";

    struct Bone {
        const BoneData* data = nullptr;
        BoneTransform pose;  // the local transform now
        Affine world;        // in the armature's space
    };

    struct Display {
        const DisplayData* data = nullptr;
        const AtlasRegion* region = nullptr;  // for an image display
        std::shared_ptr<Armature> armature;   // for a sub-armature display
        Affine local;                         // the display's transform on its bone
    };

    struct Slot {
        const SlotData* data = nullptr;
        int displayIndex = -1;
        std::vector<Display> displays;
        [[nodiscard]] const Display* current() const {
            return displayIndex >= 0 ? &displays[static_cast<std::size_t>(displayIndex)] : nullptr;
        }
    };

    /// Builds the named armature of a skeleton with its sub-armatures, in its
    /// setup pose; null when the skeleton has no such armature. Image
    /// displays whose region the atlas lacks draw nothing.
    static std::shared_ptr<Armature> build(std::shared_ptr<const SkeletonData> skeleton,
                                           std::shared_ptr<const AtlasData> atlas, std::string_view name);

    Armature(Key, std::shared_ptr<const SkeletonData> skeleton, std::shared_ptr<const AtlasData> atlas,
             const ArmatureData& data);

    [[nodiscard]] const std::string& name() const { return data_->name; }
    [[nodiscard]] const ArmatureData& data() const { return *data_; }
    [[nodiscard]] const AtlasData* atlas() const { return atlas_.get(); }
    [[nodiscard]] bool hasAnimation(std::string_view animation) const { return data_->animation(animation); }

    /// Plays an animation from its start; `playTimes` below 0 takes the
    /// animation's own (0 loops forever). False, changing nothing, when the
    /// armature has no such animation.
    bool play(std::string_view animation, int playTimes = -1);
    /// Shows an animation's pose at `frame`, stopped. False when unknown.
    bool showPose(std::string_view animation, double frame = 0);
    /// Holds the animation where it is; resume() carries on from there.
    void stop() { playing_ = false; }
    void resume();
    [[nodiscard]] bool isPlaying() const { return playing_; }
    /// The animation last played or shown ("" before any).
    [[nodiscard]] const std::string& animationName() const;
    /// Position in the current animation, in frames.
    [[nodiscard]] double currentFrame() const;

    /// Moves the current animation on by `dtMs` and advances the
    /// sub-armatures on show.
    void advance(double dtMs);

    [[nodiscard]] const std::vector<Bone>& bones() const { return bones_; }
    [[nodiscard]] const std::vector<Slot>& slots() const { return slots_; }
    /// The named bone, or null.
    [[nodiscard]] const Bone* bone(std::string_view name) const;
    /// The sub-armature carried by the named bone: the one its first
    /// armature-carrying slot shows, else that slot's first one. Null for a
    /// missing bone or a bone without one.
    [[nodiscard]] std::shared_ptr<Armature> childArmature(std::string_view boneName) const;

    /// Appends two triangles per visible region, sub-armatures included, in
    /// draw order, mapped through `m`. Indices count from the first vertex
    /// of `vertices` as passed in.
    void appendGeometry(const Affine& m, std::vector<SkinVertex>& vertices, std::vector<int>& indices) const;
    /// The box around everything drawn now, in the armature's space.
    [[nodiscard]] SkinBounds bounds() const;

private:
    void applyPose();
    void setup(const std::shared_ptr<const SkeletonData>& skeleton);

    std::shared_ptr<const SkeletonData> skeleton_;
    std::shared_ptr<const AtlasData> atlas_;
    const ArmatureData* data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    const AnimationData* animation_ = nullptr;
    double timeMs_ = 0;
    double durationMs_ = 0;
    int playTimes_ = 0;
    int loops_ = 0;
    bool playing_ = false;
};

}  // namespace rt
