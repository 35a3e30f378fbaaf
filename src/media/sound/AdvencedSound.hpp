#pragma once
// A pausable sound: one sample that starts at an offset, loops a number of
// times, pauses and resumes where it stopped, seeks, and reports its end.
//
// Events, without payload: "playing" (play, resume), "paused" (pause),
// "stopped" (every stop), "completed" (the last loop ended). They are raised
// synchronously from the calls that cause them; "completed" comes from the
// frame loop when the playback ends.
//
// Loops: 0 plays once, n plays n + 1 times, -1 without end, any other
// negative count once. Every replay starts at 0, not at the first start time.
//
// After dispose() the sound is inert: it has no sample, plays nothing and
// raises nothing, whatever is asked of it.

#include <memory>
#include <optional>
#include <string>

#include "runtime/Events.hpp"
#include "runtime/audio/Audio.hpp"

namespace korvelo {

class AdvencedSound : public rt::EventDispatcher {
public:
    static constexpr const char* PLAYING = "playing";
    static constexpr const char* PAUSED = "paused";
    static constexpr const char* STOPPED = "stopped";
    static constexpr const char* COMPLETED = "completed";

    /// Seeking never starts closer than this to the end of the sample.
    static constexpr double SEEK_END_MARGIN_MS = 500;

    /// `output` is the mixer channel name the sound plays on (any free one
    /// when empty). A null sample throws std::invalid_argument.
    explicit AdvencedSound(std::shared_ptr<rt::Sound> sample, std::optional<double> volume = {},
                           std::string output = {});
    ~AdvencedSound() override;
    AdvencedSound(const AdvencedSound&) = delete;
    AdvencedSound& operator=(const AdvencedSound&) = delete;

    void play(double startTime = 0, int loop = -1);
    void pause();
    void resume();
    void toggle();
    void stop();
    void seek(double time);
    void dispose();

    /// Milliseconds from the start of the sample: the running playback's
    /// position, else where resume() would start.
    [[nodiscard]] double position() const;
    /// The sample's length in milliseconds (0 once disposed).
    [[nodiscard]] double duration() const;
    [[nodiscard]] bool isPaused() const { return paused_; }
    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] int loop() const { return loop_; }
    [[nodiscard]] bool isDisposed() const { return disposed_; }

    /// The running playback's volume, none when nothing plays.
    [[nodiscard]] std::optional<double> soundTransform() const;
    /// Kept for every later start and applied to a running playback.
    void setSoundTransform(double volume);

    [[nodiscard]] const std::shared_ptr<rt::Sound>& sound() const { return sound_; }
    void setSound(std::shared_ptr<rt::Sound> sample);

private:
    void start(double time);
    void stopPlayback();
    void onPlaybackEnd(const rt::SoundChannel* ended);

    std::shared_ptr<rt::Sound> sound_;
    std::shared_ptr<rt::SoundChannel> channel_;
    rt::ListenerId endListener_ = 0;
    std::optional<double> transform_;
    std::string output_;
    double lastPausedTime_ = 0;
    int loop_ = 0;
    int count_ = 0;
    bool paused_ = false;
    bool playing_ = false;
    bool disposed_ = false;
};

}  // namespace korvelo
