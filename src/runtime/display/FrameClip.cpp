/*
 * Steps a picture through its textures on one clock shared by the clips. Reaching the stage puts a
 * clip on that clock, which ties itself to the frame loop when a clip is added and passes each
 * frame's time on in seconds. advanceTime saves up that time and spends it in whole frames through
 * show, which sets the frame number and texture together. Leaving the stage, disposal and
 * destruction take the clip off again.
 */
#include "runtime/display/FrameClip.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/FrameLoop.hpp"

namespace rt {

namespace {

// The clips on the stage, advanced once per frame in the Animation phase.
struct FrameClock {
    std::vector<std::weak_ptr<FrameClip>> clips;
    HookId hook = 0;

    void add(const std::shared_ptr<FrameClip>& clip) {
        auto& loop = FrameLoop::instance();
        // A stored id counts only while the loop still has it; otherwise the tick is hooked in
        // anew.
        if (!hook || !loop.has(hook))
            hook = loop.add(FramePhase::Animation, [this](double, double dtMs) { tick(dtMs); });
        clips.push_back(clip);
    }
    void remove(const FrameClip* clip) {
        std::erase_if(clips, [clip](const auto& w) {
            auto c = w.lock();
            // In a clip's destructor its weak pointer no longer locks, so the expired test is what
            // drops its entry.
            return !c || c.get() == clip;
        });
    }
    void tick(double dtMs) {
        // A clip may leave the stage (or be dropped) while another advances.
        auto snapshot = clips;
        // The snapshot may still list a clip that has just left, hence the onClock test.
        for (const auto& w : snapshot)
            if (auto c = w.lock(); c && c->onClock()) c->advanceTime(dtMs / 1000.0);
        std::erase_if(clips, [](const auto& w) { return w.expired(); });
    }
};

FrameClock& frameClock() {
    static FrameClock clock;
    return clock;
}

}  // namespace

FrameClip::FrameClip(std::vector<std::shared_ptr<Texture>> frames, double fps)
    : Image(frames.empty() ? nullptr : frames.front()), frames_(std::move(frames)), fps_(fps) {
    addEventListener("addedToStage", [this](Event&) { join(); });
    addEventListener("removedFromStage", [this](Event&) { leave(); });
}

FrameClip::~FrameClip() {
    if (clocked_) frameClock().remove(this);
}

void FrameClip::setCurrentFrame(int frame) {
    elapsed_ = 0;
    show(frame);
}

void FrameClip::show(int frame) {
    current_ = frames_.empty() ? 1 : std::clamp(frame, 1, totalFrames());
    setTexture(frames_.empty() ? nullptr : frames_[static_cast<std::size_t>(current_ - 1)]);
}

void FrameClip::advanceTime(double seconds) {
    if (!playing_ || !(fps_ > 0) || !(seconds > 0) || totalFrames() < 2) return;
    elapsed_ += seconds;
    // A hair of slack, so that sums of frame times land on their frame.
    const double steps = std::floor(elapsed_ * fps_ + 1e-9);
    if (steps < 1) return;
    // The remainder carries over: at 24 fps, 0.1 s is 2.4 frames, so 2 are shown and about 0.0167
    // s stays.
    elapsed_ -= steps / fps_;
    const int total = totalFrames();
    if (loop) {
        // Wraps counting from 0: frame 4 of 5 plus 3 steps gives 6 mod 5 = 1, shown as frame 2.
        show(static_cast<int>(std::fmod(current_ - 1 + steps, total)) + 1);
    } else if (current_ + steps >= total) {
        show(total);
        playing_ = false;
        elapsed_ = 0;
    } else {
        show(current_ + static_cast<int>(steps));
    }
}

void FrameClip::join() {
    if (clocked_ || disposed()) return;
    clocked_ = true;
    elapsed_ = 0;
    frameClock().add(std::static_pointer_cast<FrameClip>(self()));
}

void FrameClip::leave() {
    if (!clocked_) return;
    clocked_ = false;
    frameClock().remove(this);
}

void FrameClip::dispose() {
    leave();
    Image::dispose();
}

}  // namespace rt
