#pragma once
// A picture that steps through a list of textures: the frame clip of the
// scene tree (rt::MovieClip is the editor-drawn clip of the native layer).
//
// Frames count from 1, as the editor-drawn clips do; a frame outside
// 1..totalFrames is clamped. A playing clip advances at `fps` frames per
// second of the frame loop's time, in its Animation phase, and only while it
// is on the stage: it joins that clock when it reaches the stage and leaves
// it when it leaves the stage or is disposed. A looping clip goes on from
// the last frame to the first; one that does not loop stops on its last.
//
// The clip is an Image of its current frame's texture, so it measures,
// draws and hit-tests as that picture does. A frame without a texture
// (null) shows nothing.

#include <memory>
#include <vector>

#include "runtime/Events.hpp"
#include "runtime/display/Shapes.hpp"

namespace rt {

class FrameClip : public Image {
public:
    explicit FrameClip(std::vector<std::shared_ptr<Texture>> frames, double fps = 24);
    ~FrameClip() override;

    [[nodiscard]] const std::vector<std::shared_ptr<Texture>>& frames() const { return frames_; }
    [[nodiscard]] int totalFrames() const { return static_cast<int>(frames_.size()); }
    [[nodiscard]] int currentFrame() const { return current_; }
    /// Shows a frame (clamped to 1..totalFrames) without changing playback.
    void setCurrentFrame(int frame);

    [[nodiscard]] double fps() const { return fps_; }
    /// Frames per second; 0 or less holds the clip.
    void setFps(double fps) { fps_ = fps; }
    bool loop = true;

    [[nodiscard]] bool isPlaying() const { return playing_; }
    void play() { playing_ = true; }
    /// Holds the clip on the frame it shows.
    void stop() { playing_ = false; }

    /// Moves a playing clip on by `seconds` (the clock does this each frame).
    void advanceTime(double seconds);
    /// True while the clip is on the animation clock (on the stage).
    [[nodiscard]] bool onClock() const { return clocked_; }

    void dispose() override;

private:
    void show(int frame);
    void join();
    void leave();

    std::vector<std::shared_ptr<Texture>> frames_;
    double fps_;
    double elapsed_ = 0;
    int current_ = 1;
    bool playing_ = false;
    bool clocked_ = false;
};

}  // namespace rt
