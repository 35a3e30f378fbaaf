#include "runtime/audio/Audio.hpp"

#include <algorithm>
#include <exception>

#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "runtime/audio/MixerAudio.hpp"

namespace rt {

std::shared_ptr<SoundChannel> Sound::play(double startMs, double volume, const std::string& channel) {
    startMs = std::clamp(startMs, 0.0, lengthMs());
    volume = std::clamp(volume, 0.0, 1.0);
    return start(startMs, volume, channel);
}

SoundChannel::SoundChannel(std::shared_ptr<Sound> sound, double startMs, double volume, std::string channel)
    : sound_(std::move(sound)), channel_(std::move(channel)), startMs_(startMs), startedAt_(now()), volume_(volume) {}

double SoundChannel::position() const {
    double length = sound_->lengthMs();
    switch (state_) {
        case State::Playing:
            return std::clamp(startMs_ + (now() - startedAt_ - pausedTotal_), 0.0, length);
        case State::Paused:
            return std::clamp(startMs_ + (pausedAt_ - startedAt_ - pausedTotal_), 0.0, length);
        case State::Ended:
            return length;
        case State::Stopped:
            return endPosition_;
    }
    return 0;
}

void SoundChannel::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (isPlaying()) deviceVolume(volume_);
}

void SoundChannel::pause() {
    if (state_ != State::Playing) return;
    pausedAt_ = now();
    state_ = State::Paused;
    devicePause();
}

void SoundChannel::resume() {
    if (state_ != State::Paused) return;
    pausedTotal_ += now() - pausedAt_;
    state_ = State::Playing;
    deviceResume();
}

void SoundChannel::stop() {
    if (!isPlaying()) return;
    endPosition_ = position();
    state_ = State::Stopped;
    deviceStop();
}

void SoundChannel::finished() {
    if (!isPlaying()) return;
    state_ = State::Ended;
    dispatch(SOUND_COMPLETE);
}

namespace {

std::shared_ptr<AudioBackend>& current() {
    // The frame loop, the clock and the timer queue must outlive the back
    // end, which holds a hook, reads the time and owns delays.
    FrameLoop::instance();
    now();
    nextTimerInMs();
    static std::shared_ptr<AudioBackend> backend;
    return backend;
}

}  // namespace

AudioBackend& audio() {
    auto& backend = current();
    if (!backend) {
        try {
            backend = std::make_shared<MixerAudio>();
        } catch (const std::exception& e) {
            trace("audio: no sound device, playing silently:", e.what());
            backend = std::make_shared<FakeAudio>();
        }
    }
    return *backend;
}

void setAudio(std::shared_ptr<AudioBackend> backend) { current() = std::move(backend); }

bool hasAudio() { return current() != nullptr; }

ScopedAudio::ScopedAudio(std::shared_ptr<AudioBackend> backend) : previous_(current()) {
    current() = std::move(backend);
}

ScopedAudio::~ScopedAudio() { current() = std::move(previous_); }

}  // namespace rt
