#pragma once
// Editor-drawn clips at run time: a timeline of frames (from 1) with
// labels, and the instances each frame shows.
//
// Playback: every clip that plays advances once per display frame (or at
// its pack's rate) from the ClipClock, which runs in the frame loop's
// Animation phase and is held by nothing (the game's pause does not stop
// it). A playing clip loops from its last frame to the first.
//
// Frame scripts registered with addFrameScript run when the playhead enters
// their frame, by playing or by a goto (at once, inside the goto). The
// script of the frame a clip is built on runs at its first clock tick,
// so that scripts registered right after creation still see frame 1.
//
// gotoAndStop / gotoAndPlay take a frame (clamped to 1..totalFrames, so past
// the end is the last frame) or a label (an unknown label throws ClipError).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/FrameLoop.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/display/Shapes.hpp"

namespace rt {

class MovieClip : public Sprite {
public:
    MovieClip() = default;
    ~MovieClip() override;

    /// Builds this clip from a symbol and shows its frame 1 (without running
    /// its script yet). Done by ClipLibrary::create.
    void attachSymbol(std::shared_ptr<const ClipSymbol> symbol, std::shared_ptr<const ClipLibrary> library);
    [[nodiscard]] const std::string& symbolName() const;
    [[nodiscard]] const std::shared_ptr<const ClipSymbol>& symbol() const { return symbol_; }
    [[nodiscard]] const std::shared_ptr<const ClipLibrary>& library() const { return library_; }

    // --- timeline ----------------------------------------------------------------
    [[nodiscard]] int totalFrames() const { return symbol_ ? symbol_->totalFrames : 1; }
    [[nodiscard]] int currentFrame() const { return current_; }
    /// The label standing on or before the current frame ("" for none).
    [[nodiscard]] std::string currentLabel() const;
    /// The label standing exactly on the current frame ("" for none).
    [[nodiscard]] std::string currentFrameLabel() const;
    [[nodiscard]] const std::vector<FrameLabel>& currentLabels() const;
    [[nodiscard]] bool hasLabel(const std::string& label) const;
    /// The frame of a label (the last one of that name); throws ClipError.
    [[nodiscard]] int frameOf(const std::string& label) const;
    [[nodiscard]] bool isPlaying() const { return playing_; }

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label) { gotoAndStop(frameOf(label)); }
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label) { gotoAndPlay(frameOf(label)); }
    void nextFrame() { gotoAndStop(current_ + 1); }
    void prevFrame() { gotoAndStop(current_ - 1); }
    /// Stops this clip and every clip inside it.
    void stopAll();
    /// Plays this clip and every clip inside it.
    void playAll();

    /// Runs `script` whenever the playhead enters `frame` (replacing an
    /// earlier script of that frame); an empty function removes it.
    void addFrameScript(int frame, std::function<void()> script);

    /// One step of the timeline as the clock does it (tests drive it).
    void advance();

    // --- children ----------------------------------------------------------------
    /// A descendant by a dotted path of names ("mcPage1.mcBtnOk"), or null.
    [[nodiscard]] std::shared_ptr<DisplayObject> child(const std::string& path) const;
    template <class T>
    [[nodiscard]] std::shared_ptr<T> childAs(const std::string& path) const {
        return std::dynamic_pointer_cast<T>(child(path));
    }

    void dispose() override;

private:
    friend class ClipClock;
    struct Instance {
        std::shared_ptr<DisplayObject> object;
        Placement applied;
        int layer = 0;
    };
    void enterFrame(int frame);
    void showFrame(int frame);
    void runScript(int frame);
    std::shared_ptr<DisplayObject> build(const ClipItem& item, const Placement& at) const;
    void tick(double framesPerTick);

    std::shared_ptr<const ClipSymbol> symbol_;
    std::shared_ptr<const ClipLibrary> library_;
    std::map<std::string, Instance> instances_;
    std::map<int, std::function<void()>> scripts_;
    std::vector<int> shownKeys_;  // key index per layer of the frame shown
    bool shownOnce_ = false;
    int current_ = 1;
    bool playing_ = true;
    bool pendingScript_ = false;
    double acc_ = 0;
};

/// A button symbol of the pack: shows frame 1 (up), 2 (over) while the
/// pointer is over it, 3 (down) while pressed on it; a fourth frame, when
/// the symbol has one, is the hit area and never shown. Hand cursor on,
/// children take no pointer. Its timeline never plays.
class SimpleButton : public MovieClip {
public:
    SimpleButton();
    /// Whether the button reacts to the pointer.
    [[nodiscard]] bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    [[nodiscard]] std::shared_ptr<DisplayObject> hitTest(Point local) override;

private:
    void show(int frame);
    bool over_ = false, down_ = false, enabled_ = true;
};

/// Advances every live clip once per display frame.
class ClipClock {
public:
    /// Hooks the clock into the frame loop's Animation phase (once; again
    /// after the loop was reset). The pack rate is followed against the
    /// loop's fps.
    static void install();
    static void uninstall();
    /// One display frame for every clip (the hook calls this).
    static void tick();
    /// Clips currently known to the clock (dead ones dropped).
    static std::size_t liveClips();

private:
    friend class MovieClip;
    static void add(const std::shared_ptr<MovieClip>& clip);
};

}  // namespace rt
