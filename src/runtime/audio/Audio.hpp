#pragma once
// Sound playback: decoded samples, playbacks on named mixer channels, the
// mixer's overall volume.
//
// A `Sound` is one decoded sample, from a file or from bytes already in
// memory; decoding happens once per file while any sample of it is alive, so
// asking for the same file again is cheap. Playing a sample gives a
// `SoundChannel`, the playback: it starts at an offset with a volume, plays
// the part from that offset a number of times in a row, can change its
// volume, pause, resume and stop, and reports its position in milliseconds
// from the start of the sample. The position is kept on the runtime clock
// (rt::now()) and does not advance while the playback is paused.
//
// When a playback reaches the end of its last pass it raises "soundComplete",
// always on the main thread and never from inside a call of the playback's
// own operations; a stopped playback raises nothing. Each channel name
// stands for one mixer channel: starting a playback on a name cuts the one
// playing there before, silently. An empty name takes any free channel.
//
// The back end is a process-wide service like the clock: the SDL_mixer one
// (MixerAudio) in the game, FakeAudio in tests. ScopedAudio installs one for
// a scope.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Events.hpp"

namespace rt {

class SoundChannel;

class Sound : public std::enable_shared_from_this<Sound> {
public:
    virtual ~Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    /// The name the sample was loaded under (its path as given).
    [[nodiscard]] const std::string& name() const { return name_; }
    /// The sample's length in milliseconds.
    [[nodiscard]] virtual double lengthMs() const = 0;
    /// Decodes now what the back end would otherwise decode at the first
    /// playback or length asked for. A long sample takes several frames to
    /// decode: a caller that knows it will play one soon calls this where a
    /// long frame comes anyway (a level being built).
    virtual void prepare() {}

    /// Starts a playback at `startMs` (clamped to 0 .. length; at or past the
    /// end it completes at once) with `volume` 0..1 on the named channel. The
    /// part from `startMs` to the end plays `loops` times in a row; 0 and 1
    /// both play it once.
    std::shared_ptr<SoundChannel> play(double startMs = 0, double volume = 1, const std::string& channel = {},
                                       int loops = 0);

protected:
    explicit Sound(std::string name) : name_(std::move(name)) {}
    /// The back end's side of play(): arguments already clamped, `passes` at
    /// least 1.
    virtual std::shared_ptr<SoundChannel> start(double startMs, double volume, const std::string& channel,
                                                int passes) = 0;

private:
    std::string name_;
};

/// One playback. Position bookkeeping lives here; the back end supplies the
/// device side through the protected hooks.
class SoundChannel : public EventDispatcher {
public:
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

    ~SoundChannel() override = default;

    [[nodiscard]] const std::shared_ptr<Sound>& sound() const { return sound_; }
    [[nodiscard]] const std::string& channelName() const { return channel_; }

    /// Milliseconds from the start of the sample, within the current pass;
    /// frozen while paused, the sample's length once it has ended, where it
    /// was when stopped.
    [[nodiscard]] double position() const;
    /// How many times the part from the start offset plays (at least 1).
    [[nodiscard]] int passes() const { return passes_; }
    [[nodiscard]] double volume() const { return volume_; }
    /// 0..1, applied at once.
    void setVolume(double volume);

    /// True from the start until the end or a stop (paused counts as playing).
    [[nodiscard]] bool isPlaying() const { return state_ == State::Playing || state_ == State::Paused; }
    [[nodiscard]] bool isPaused() const { return state_ == State::Paused; }

    /// Holds the playback where it is; the position stops advancing.
    void pause();
    /// Goes on from where pause() held it.
    void resume();
    /// Ends the playback; no "soundComplete" follows.
    void stop();

protected:
    SoundChannel(std::shared_ptr<Sound> sound, double startMs, double volume, std::string channel, int passes = 1);

    /// Milliseconds of playing left until the end of the last pass.
    [[nodiscard]] double remainingMs() const;

    /// Called by the back end on the main thread when the device has played
    /// the sample to its end: records the end and raises "soundComplete".
    void finished();

    virtual void deviceVolume(double volume) = 0;
    virtual void devicePause() = 0;
    virtual void deviceResume() = 0;
    virtual void deviceStop() = 0;

private:
    enum class State { Playing, Paused, Ended, Stopped };
    /// Milliseconds played since the start, all passes together.
    [[nodiscard]] double playedMs() const;

    std::shared_ptr<Sound> sound_;
    std::string channel_;
    double startMs_;
    double startedAt_;
    double pausedAt_ = 0;
    double pausedTotal_ = 0;
    double endPosition_ = 0;
    double volume_;
    int passes_;
    State state_ = State::Playing;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Decodes a sound file (or reuses the decoded data of one still alive).
    /// Throws std::runtime_error when the file cannot be read or decoded.
    virtual std::shared_ptr<Sound> load(const std::string& path) = 0;
    /// Decodes a sound from the bytes of a file (any format the back end
    /// reads, told by its content); `name` names the sample. Throws
    /// std::runtime_error when the bytes do not decode.
    virtual std::shared_ptr<Sound> decode(const std::vector<std::uint8_t>& bytes, const std::string& name) = 0;

    /// The mixer's overall volume 0..1, below every channel's own volume.
    [[nodiscard]] virtual double masterVolume() const = 0;
    virtual void setMasterVolume(double volume) = 0;

    /// Stops every playback (without notices).
    virtual void stopAll() = 0;
};

/// The current back end. Until one is installed, the first call opens the
/// SDL_mixer back end, or a silent FakeAudio when no audio device opens.
AudioBackend& audio();
/// Installs a back end; null drops it (the next audio() opens the default).
void setAudio(std::shared_ptr<AudioBackend> backend);
/// True when a back end is installed.
bool hasAudio();

/// Installs a back end for the lifetime of this object and restores the
/// previous one afterwards.
class ScopedAudio {
public:
    explicit ScopedAudio(std::shared_ptr<AudioBackend> backend);
    ~ScopedAudio();
    ScopedAudio(const ScopedAudio&) = delete;
    ScopedAudio& operator=(const ScopedAudio&) = delete;

private:
    std::shared_ptr<AudioBackend> previous_;
};

/// Loads through the current back end.
inline std::shared_ptr<Sound> loadSound(const std::string& path) { return audio().load(path); }
/// Decodes bytes through the current back end.
inline std::shared_ptr<Sound> decodeSound(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    return audio().decode(bytes, name);
}

}  // namespace rt
