/*
 * Does the device-independent half of sound playback: it clamps requests, works out positions from
 * clock readings and holds the one installed back end. A playback moves between Playing and Paused
 * until it becomes Ended or Stopped, which it never leaves. Pausing, resuming and stopping record
 * the new state before calling the device hook.
 */
#include "runtime/audio/Audio.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "runtime/audio/MixerAudio.hpp"

namespace rt {

std::shared_ptr<SoundChannel> Sound::play(double startMs, double volume, const std::string& channel, int loops) {
    startMs = std::clamp(startMs, 0.0, lengthMs());
    volume = std::clamp(volume, 0.0, 1.0);
    return start(startMs, volume, channel, std::max(1, loops));
}

SoundChannel::SoundChannel(std::shared_ptr<Sound> sound, double startMs, double volume, std::string channel,
                           int passes)
    : sound_(std::move(sound)),
      channel_(std::move(channel)),
      startMs_(startMs),
      startedAt_(now()),
      volume_(volume),
      passes_(std::max(1, passes)) {}

double SoundChannel::playedMs() const {
    double until = state_ == State::Paused ? pausedAt_ : now();
    // Started at 1000, paused from 1500 to 1800 and read at 2000, this gives 700. During a pause
    // the clock is read as `pausedAt_`, because `pausedTotal_` grows only on resume.
    return std::max(0.0, until - startedAt_ - pausedTotal_);
}

double SoundChannel::remainingMs() const {
    if (state_ == State::Ended || state_ == State::Stopped) return 0;
    double pass = std::max(0.0, sound_->lengthMs() - startMs_);
    return std::max(0.0, pass * passes_ - playedMs());
}

double SoundChannel::position() const {
    double length = sound_->lengthMs();
    switch (state_) {
        case State::Playing:
        case State::Paused: {
            double pass = length - startMs_, played = playedMs();
            // Also keeps a zero `pass` away from fmod. With length 1000, start 400 and two passes,
            // 700 ms played gives 400 + 100 = 500, and from 1200 ms on the length.
            if (pass <= 0 || played >= pass * passes_) return length;
            return std::clamp(startMs_ + std::fmod(played, pass), 0.0, length);
        }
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
    // Must precede the state change: once Stopped, position() just returns `endPosition_`.
    endPosition_ = position();
    state_ = State::Stopped;
    deviceStop();
}

void SoundChannel::finished() {
    // An end reported after stop() is dropped here, so no event follows.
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
            // The silent back end stays installed, so later calls do not try the device again
            // until it is replaced or dropped.
            backend = std::make_shared<FakeAudio>();
        }
    }
    return *backend;
}

void setAudio(std::shared_ptr<AudioBackend> backend) { current() = std::move(backend); }

bool hasAudio() { return current() != nullptr; }

// Nested scopes must end in reverse order, since each puts back what it found, even null.
ScopedAudio::ScopedAudio(std::shared_ptr<AudioBackend> backend) : previous_(current()) {
    current() = std::move(backend);
}

ScopedAudio::~ScopedAudio() { current() = std::move(previous_); }

}  // namespace rt
