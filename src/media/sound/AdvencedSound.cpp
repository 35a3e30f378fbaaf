/*
 * Drives one sample through at most one playback channel at a time. Play, resume, seek and loop
 * replays all go through start, which opens a channel and listens for its end; stopPlayback
 * detaches that listener before it stops the channel. Without a channel, lastPausedTime_ holds the
 * position that resume will start from. The public calls update the flags before they dispatch, so
 * listeners see the new state.
 */
#include "media/sound/AdvencedSound.hpp"

#include <algorithm>
#include <stdexcept>

#include "runtime/Trace.hpp"

namespace korvelo {

AdvencedSound::AdvencedSound(std::shared_ptr<rt::Sound> sample, std::optional<double> volume, std::string output)
    : sound_(std::move(sample)), transform_(volume), output_(std::move(output)) {
    if (!sound_) throw std::invalid_argument("sample should be  class or instance of Sound ");
}

AdvencedSound::~AdvencedSound() { stopPlayback(); }

// A playback already running is replaced without a "stopped" event, and the replay count begins
// again at zero.
void AdvencedSound::play(double startTime, int loop) {
    if (disposed_) return;
    stopPlayback();
    playing_ = true;
    paused_ = false;
    lastPausedTime_ = startTime;
    loop_ = loop;
    count_ = 0;
    start(startTime);
    dispatch(PLAYING);
}

void AdvencedSound::pause() {
    if (disposed_ || !channel_) return;
    paused_ = true;
    playing_ = false;
    // The position must be read before stopPlayback, which gives up the channel.
    lastPausedTime_ = channel_->position();
    stopPlayback();
    dispatch(PAUSED);
}

// Leaves loop_ and count_ alone, so a resumed sound finishes the replays it had left.
void AdvencedSound::resume() {
    if (disposed_ || !paused_) return;
    paused_ = false;
    playing_ = true;
    start(lastPausedTime_);
    dispatch(PLAYING);
}

void AdvencedSound::toggle() {
    if (!playing_)
        resume();
    else
        pause();
}

void AdvencedSound::stop() {
    if (disposed_) return;
    paused_ = false;
    playing_ = false;
    lastPausedTime_ = 0;
    stopPlayback();
    dispatch(STOPPED);
}

void AdvencedSound::seek(double time) {
    if (disposed_) return;
    // With no channel only the start offset moves: a paused sound stays paused and resumes from
    // the new time, which is not clamped here.
    if (!channel_) {
        lastPausedTime_ = time;
        return;
    }
    stopPlayback();
    // Short samples have no room for the margin: they restart at 0.
    double latest = std::max(0.0, duration() - SEEK_END_MARGIN_MS);
    // With a 2000 ms sample the latest start is 1500, so a seek to 1900 lands on 1500. No event is
    // raised and the replay count is kept.
    start(std::clamp(time, 0.0, latest));
    playing_ = true;
}

void AdvencedSound::dispose() {
    stopPlayback();
    sound_.reset();
    disposed_ = true;
    paused_ = false;
    playing_ = false;
}

double AdvencedSound::position() const { return channel_ ? channel_->position() : lastPausedTime_; }

double AdvencedSound::duration() const { return sound_ ? sound_->lengthMs() : 0; }

std::optional<double> AdvencedSound::soundTransform() const {
    if (!channel_) return std::nullopt;
    return channel_->volume();
}

void AdvencedSound::setSoundTransform(double volume) {
    if (disposed_) return;
    transform_ = volume;
    if (channel_) channel_->setVolume(volume);
}

// A running playback keeps the sample it was started with; the new one is heard from the next
// start, loop replays included.
void AdvencedSound::setSound(std::shared_ptr<rt::Sound> sample) {
    if (disposed_) return;
    if (!sample) throw std::invalid_argument("sample should be  class or instance of Sound ");
    sound_ = std::move(sample);
}

void AdvencedSound::start(double time) {
    channel_ = sound_->play(time, transform_.value_or(1.0), output_);
    // The raw pointer is kept only to compare identities in onPlaybackEnd and is never
    // dereferenced.
    const rt::SoundChannel* started = channel_.get();
    endListener_ = channel_->addEventListener(rt::SoundChannel::SOUND_COMPLETE,
                                              [this, started](rt::Event&) { onPlaybackEnd(started); });
}

void AdvencedSound::stopPlayback() {
    if (!channel_) return;
    auto ch = std::move(channel_);
    channel_ = nullptr;
    ch->removeEventListener(endListener_);
    endListener_ = 0;
    ch->stop();
}

void AdvencedSound::onPlaybackEnd(const rt::SoundChannel* ended) {
    // An end reported by a channel that is no longer the current one must not advance the loop or
    // clear its successor.
    if (ended != channel_.get()) return;
    channel_->removeEventListener(endListener_);
    channel_ = nullptr;
    endListener_ = 0;
    // With loop_ at 2, count_ goes 0 to 1 to 2 over two replays, and the third ending completes
    // the sound. Replays raise no event.
    if (loop_ == -1 || count_ < loop_) {
        ++count_;
        start(0);
        return;
    }
    playing_ = false;
    lastPausedTime_ = 0;
    rt::trace("completed");
    dispatch(COMPLETED);
}

}  // namespace korvelo
