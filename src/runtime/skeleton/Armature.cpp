/*
 * Poses a bone hierarchy from keyframes and turns its visible slots into textured triangles.
 * build() wires bones, slots and nested armatures to shared skeleton data; play() and advance()
 * keep a clock in milliseconds, and applyPose() converts it to a frame and recomputes the whole
 * pose. appendGeometry() then reads the world matrices left by the last applyPose(), and bounds()
 * measures that same geometry. The raw data pointers rely on the armature holding the skeleton and
 * atlas they point into.
 */
#include "runtime/skeleton/Armature.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

namespace {

const std::string kNoAnimation;

Affine matrixOf(const BoneTransform& t) { return Affine::compose(t.x, t.y, t.rotation, t.skew, t.scaleX, t.scaleY); }

/// The signed shortest turn from `from` to `to`, in (-180, 180].
double shortestTurn(double from, double to) {
    // From 170 to -170 the remainder is -340, which the last step lifts to 20; a half turn either
    // way comes out as 180.
    double d = std::fmod(to - from, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

/// Samples a timeline at `frame`: x and y of the key pair around it.
/// `angle` interpolates x the shorter way round.
void sample(const std::vector<ValueKey>& keys, double frame, bool angle, double& x, double& y) {
    // First key after the frame.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](double f, const ValueKey& k) { return f < k.frame; });
    // Ahead of the first key its value is held. The list must not be empty, since next would then
    // be the end iterator; applyPose() checks this before calling.
    if (next == keys.begin()) {
        x = next->x;
        y = next->y;
        return;
    }
    const ValueKey& k = *(next - 1);
    if (next == keys.end()) {
        x = k.x;
        y = k.y;
        return;
    }
    // With keys sorted by frame, this frame is at or past k and before next, so the divisor is
    // above zero. Keys at 10 and 20 sampled at 15 give 0.5 before easing.
    const double t = k.ease.apply((frame - k.frame) / (next->frame - k.frame));
    x = k.x + (angle ? shortestTurn(k.x, next->x) : next->x - k.x) * t;
    y = k.y + (next->y - k.y) * t;
}

}  // namespace

std::shared_ptr<Armature> Armature::build(std::shared_ptr<const SkeletonData> skeleton,
                                          std::shared_ptr<const AtlasData> atlas, std::string_view name) {
    if (!skeleton) return nullptr;
    const ArmatureData* data = skeleton->armature(name);
    if (!data) return nullptr;
    auto a = std::make_shared<Armature>(Key{}, skeleton, std::move(atlas), *data);
    a->setup(skeleton);
    return a;
}

Armature::Armature(Key, std::shared_ptr<const SkeletonData> skeleton, std::shared_ptr<const AtlasData> atlas,
                   const ArmatureData& data)
    : skeleton_(std::move(skeleton)), atlas_(std::move(atlas)), data_(&data) {}

void Armature::setup(const std::shared_ptr<const SkeletonData>& skeleton) {
    bones_.resize(data_->bones.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) bones_[i].data = &data_->bones[i];
    slots_.resize(data_->slots.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        s.data = &data_->slots[i];
        s.displays.resize(s.data->displays.size());
        for (std::size_t j = 0; j < s.displays.size(); ++j) {
            Display& d = s.displays[j];
            d.data = &s.data->displays[j];
            d.local = matrixOf(d.data->transform);
            if (d.data->isArmature())
                d.armature = build(skeleton, atlas_, d.data->armature);
            else if (atlas_)
                d.region = atlas_->region(d.data->region);
        }
    }
    applyPose();
}

bool Armature::play(std::string_view animation, int playTimes) {
    const AnimationData* a = data_->animation(animation);
    if (!a) return false;
    animation_ = a;
    // Frames to milliseconds: 12 frames at 24 per second last 500.
    durationMs_ = a->duration * 1000.0 / skeleton_->frameRate;
    playTimes_ = playTimes < 0 ? a->playTimes : playTimes;
    timeMs_ = 0;
    loops_ = 0;
    playing_ = true;
    applyPose();
    return true;
}

bool Armature::showPose(std::string_view animation, double frame) {
    // play() rewinds and applies the first frame; the clock is then moved and the pose applied
    // again. With one play and no loops counted, resume() can still run it to the end.
    if (!play(animation, 1)) return false;
    playing_ = false;
    timeMs_ = std::clamp(frame, 0.0, animation_->duration) * 1000.0 / skeleton_->frameRate;
    applyPose();
    return true;
}

void Armature::resume() {
    if (!animation_) return;
    if (playTimes_ > 0 && loops_ >= playTimes_) return;  // finished one-shots stay on their last frame
    playing_ = true;
}

const std::string& Armature::animationName() const { return animation_ ? animation_->name : kNoAnimation; }

double Armature::currentFrame() const { return timeMs_ * skeleton_->frameRate / 1000.0; }

void Armature::advance(double dtMs) {
    bool looped = false;
    bool completed = false;
    // A stopped armature, or a step of zero or less, keeps its own pose but still passes the step
    // on to its visible sub-armatures below.
    if (playing_ && animation_ && dtMs > 0) {
        timeMs_ += dtMs;
        if (durationMs_ <= 0) {
            // A single pose: a finite one is done at once, a looping one never loops.
            if (playTimes_ > 0) {
                loops_ = playTimes_;
                playing_ = false;
                looped = completed = true;
            }
            timeMs_ = 0;
        } else if (timeMs_ >= durationMs_) {
            // Whole loops covered by the clock: with a length of 1000, a clock at 3200 gives 3,
            // leaving 200 when looping on, or stopping at 1000 when playTimes_ is 2.
            const double spans = std::floor(timeMs_ / durationMs_);
            looped = true;
            if (playTimes_ > 0 && loops_ + spans >= playTimes_) {
                loops_ = playTimes_;
                timeMs_ = durationMs_;
                playing_ = false;
                completed = true;
            } else {
                // An endless animation keeps counting, so the sum is capped before the cast to int
                // could overflow.
                loops_ = static_cast<int>(std::min<double>(loops_ + spans, std::numeric_limits<int>::max()));
                timeMs_ -= spans * durationMs_;
            }
        }
        applyPose();
    }
    // The new pose has already chosen the displays, so a sub-armature that just came into view
    // moves on in this same step.
    for (const Slot& s : slots_)
        if (const Display* d = s.current(); d && d->armature) d->armature->advance(dtMs);

    if (looped || completed) {
        // Keep this armature alive through its listeners, and report the
        // animation that finished even if a listener starts another one.
        auto self = shared_from_this();
        const std::string finished = animation_->name;
        if (looped) dispatch(LOOP_COMPLETE, Value(finished));
        if (completed) dispatch(COMPLETE, Value(finished));
    }
}

void Armature::applyPose() {
    // Starting from the setup values each time keeps the offsets below from piling up over
    // successive calls.
    for (Bone& b : bones_) b.pose = b.data->setup;
    for (Slot& s : slots_) s.displayIndex = s.data->displayIndex;
    if (animation_) {
        const double frame = timeMs_ * skeleton_->frameRate / 1000.0;
        for (const BoneTimeline& t : animation_->bones) {
            BoneTransform& p = bones_[static_cast<std::size_t>(t.bone)].pose;
            double x, y;
            if (!t.translate.empty()) {
                sample(t.translate, frame, false, x, y);
                // Translation and rotation keys are offsets and scale keys are factors on the
                // setup values: a setup x of 10 with a key of 5 gives 15.
                p.x += x;
                p.y += y;
            }
            if (!t.rotate.empty()) {
                sample(t.rotate, frame, true, x, y);
                p.rotation += x;
            }
            if (!t.scale.empty()) {
                sample(t.scale, frame, false, x, y);
                p.scaleX *= x;
                p.scaleY *= y;
            }
        }
        for (const SlotTimeline& t : animation_->slots) {
            if (t.keys.empty()) continue;
            auto next = std::upper_bound(t.keys.begin(), t.keys.end(), frame,
                                         [](double f, const DisplayKey& k) { return f < k.frame; });
            // Display keys step without blending; before the first key, that key already applies.
            // A negative index hides the slot.
            const DisplayKey& k = next == t.keys.begin() ? *next : *(next - 1);
            slots_[static_cast<std::size_t>(t.slot)].displayIndex = k.index;
        }
    }
    for (Bone& b : bones_) {
        const Affine local = matrixOf(b.pose);
        // Reads the parent's world matrix from this same pass, so parents must come before their
        // children in the bone list.
        b.world = b.data->parent >= 0 ? bones_[static_cast<std::size_t>(b.data->parent)].world * local : local;
    }
}

const Armature::Bone* Armature::bone(std::string_view n) const {
    const int i = data_->boneIndex(n);
    return i >= 0 ? &bones_[static_cast<std::size_t>(i)] : nullptr;
}

std::shared_ptr<Armature> Armature::childArmature(std::string_view boneName) const {
    const int bi = data_->boneIndex(boneName);
    if (bi < 0) return nullptr;
    for (const Slot& s : slots_) {
        if (s.data->bone != bi) continue;
        if (const Display* d = s.current(); d && d->armature) return d->armature;
        // This can return a sub-armature that is not on show, which advance() leaves where it is.
        for (const Display& d : s.displays)
            if (d.armature) return d.armature;
    }
    return nullptr;
}

void Armature::appendGeometry(const Affine& m, std::vector<SkinVertex>& vertices, std::vector<int>& indices) const {
    for (const Slot& s : slots_) {
        const Display* d = s.current();
        if (!d) continue;
        // Applied right to left: display to bone, bone to armature, then the caller's space. A
        // nested armature receives the product as its own m.
        const Affine placed = m * bones_[static_cast<std::size_t>(s.data->bone)].world * d->local;
        if (d->armature) {
            d->armature->appendGeometry(placed, vertices, indices);
            continue;
        }
        const AtlasRegion* r = d->region;
        if (!r || !atlas_ || atlas_->width <= 0 || atlas_->height <= 0) continue;
        // Half the size in armature units, so the quad is centred on its origin: 128 pixels at a
        // texture scale of 2 give 32.
        const double hw = r->width / atlas_->textureScale / 2;
        const double hh = r->height / atlas_->textureScale / 2;
        const float u0 = static_cast<float>(r->x) / static_cast<float>(atlas_->width);
        const float v0 = static_cast<float>(r->y) / static_cast<float>(atlas_->height);
        const float u1 = static_cast<float>(r->x + r->width) / static_cast<float>(atlas_->width);
        const float v1 = static_cast<float>(r->y + r->height) / static_cast<float>(atlas_->height);
        // Shifts the indices past vertices already appended: with 4 present, this quad uses 4, 5,
        // 6 and 4, 6, 7.
        const int base = static_cast<int>(vertices.size());
        auto corner = [&](double lx, double ly, float u, float v) {
            vertices.push_back({static_cast<float>(placed.mapX(lx, ly)), static_cast<float>(placed.mapY(lx, ly)), u, v});
        };
        corner(-hw, -hh, u0, v0);
        corner(hw, -hh, u1, v0);
        corner(hw, hh, u1, v1);
        corner(-hw, hh, u0, v1);
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    }
}

SkinBounds Armature::bounds() const {
    std::vector<SkinVertex> v;
    std::vector<int> idx;
    appendGeometry(Affine{}, v, idx);
    if (v.empty()) return {};
    float x0 = v[0].x, y0 = v[0].y, x1 = x0, y1 = y0;
    for (const auto& p : v) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, static_cast<double>(x1) - x0, static_cast<double>(y1) - y0};
}

}  // namespace rt
