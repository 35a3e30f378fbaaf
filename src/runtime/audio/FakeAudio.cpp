/*
 * Simulates playback by listing each started channel in a shared State and scheduling its end as a
 * delay of the time it has left. Starting a sound stops whatever holds the same channel name,
 * lists and logs the new playback, then arms its delay; reaching the end or being stopped takes it
 * off the list. The back end owns the State, while sounds and channels reach it through weak
 * pointers and may outlive it: after that a channel's end skips the list and a new start throws.
 */
#include "runtime/audio/FakeAudio.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "runtime/Time.hpp"

namespace rt {

namespace {

class FakeChannel;

struct Decoded {
    double lengthMs;
};

}  // namespace

struct FakeAudio::State {
    std::map<std::string, double> defined;
    // Weak, so sounds loaded from one path share a Decoded while any of them lives; after the last
    // is gone, load() makes it anew and counts another decode.
    std::map<std::string, std::weak_ptr<Decoded>> cache;
    // Running and paused playbacks by channel name; anonymous ones under
    // unique keys of their own.
    std::map<std::string, std::shared_ptr<SoundChannel>> active;
    std::vector<Start> starts;
    double master = 1;
    int decodes = 0;
    int anonymous = 0;
};

namespace {

class FakeSound final : public Sound {
public:
    FakeSound(std::string name, std::shared_ptr<Decoded> data, std::shared_ptr<FakeAudio::State> state)
        : Sound(std::move(name)), data_(std::move(data)), state_(std::move(state)) {}
    [[nodiscard]] double lengthMs() const override { return data_->lengthMs; }

protected:
    std::shared_ptr<SoundChannel> start(double startMs, double volume, const std::string& channel,
                                        int passes) override;

private:
    std::shared_ptr<Decoded> data_;
    std::weak_ptr<FakeAudio::State> state_;
};

class FakeChannel final : public SoundChannel {
public:
    FakeChannel(std::shared_ptr<Sound> sound, double startMs, double volume, std::string channel, int passes,
                std::string key, std::weak_ptr<FakeAudio::State> state)
        : SoundChannel(std::move(sound), startMs, volume, std::move(channel), passes),
          key_(std::move(key)),
          state_(std::move(state)) {}

    // Kept out of the constructor because shared_from_this() needs a shared_ptr that already owns
    // the channel. The delay holds a weak pointer, so a pending end does not keep a dropped
    // channel alive.
    void arm() {
        std::weak_ptr<FakeChannel> self = std::static_pointer_cast<FakeChannel>(shared_from_this());
        end_ = delay(remainingMs(), [self] {
            if (auto ch = self.lock()) ch->reachEnd();
        });
    }

protected:
    void deviceVolume(double) override {}
    void devicePause() override { end_.cancel(); }
    void deviceResume() override { arm(); }
    void deviceStop() override {
        end_.cancel();
        release();
    }

private:
    void reachEnd() {
        // The list may hold the last reference, which release() drops; this one keeps the channel
        // alive until finished() returns.
        auto keep = shared_from_this();
        release();
        finished();
    }
    void release() {
        auto st = state_.lock();
        if (!st) return;
        auto it = st->active.find(key_);
        // The key may already belong to a newer playback of the same name, so the entry goes only
        // if it is this channel.
        if (it != st->active.end() && it->second.get() == this) st->active.erase(it);
    }

    std::string key_;
    std::weak_ptr<FakeAudio::State> state_;
    Delay end_;
};

std::shared_ptr<SoundChannel> FakeSound::start(double startMs, double volume, const std::string& channel,
                                               int passes) {
    auto st = state_.lock();
    if (!st) throw std::runtime_error("audio: the back end of " + name() + " is gone");
    // Anonymous playbacks get keys no channel name can take.
    std::string key = channel;
    if (key.empty()) {
        key.push_back('\x01');
        key += std::to_string(st->anonymous++);
    }
    if (auto it = st->active.find(key); it != st->active.end()) {
        // A copy, since stopping can erase the entry that `it` points to and with it the last
        // reference.
        auto previous = it->second;
        previous->stop();
    }
    auto ch = std::make_shared<FakeChannel>(shared_from_this(), startMs, volume, channel, passes, key, st);
    st->active[key] = ch;
    st->starts.push_back({name(), channel, startMs, volume, passes});
    ch->arm();
    return ch;
}

}  // namespace

FakeAudio::FakeAudio() : state_(std::make_shared<State>()) {}

// Runs while state_ still exists, so the stopped channels can take themselves off the list.
FakeAudio::~FakeAudio() { stopAll(); }

void FakeAudio::define(const std::string& path, double lengthMs) { state_->defined[path] = lengthMs; }

std::shared_ptr<Sound> FakeAudio::make(const std::string& name, double lengthMs) {
    return std::make_shared<FakeSound>(name, std::make_shared<Decoded>(Decoded{lengthMs}), state_);
}

std::shared_ptr<Sound> FakeAudio::load(const std::string& path) {
    // A path not seen before gets an empty entry here, which locks to null just as an expired one
    // does.
    std::shared_ptr<Decoded> data = state_->cache[path].lock();
    if (!data) {
        double length = 1000;
        if (auto it = state_->defined.find(path); it != state_->defined.end())
            length = it->second;
        else if (std::error_code ec; !std::filesystem::is_regular_file(path, ec))
            throw std::runtime_error("audio: cannot open " + path);
        data = std::make_shared<Decoded>(Decoded{length});
        state_->cache[path] = data;
        ++state_->decodes;
    }
    return std::make_shared<FakeSound>(path, std::move(data), state_);
}

std::shared_ptr<Sound> FakeAudio::decode(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (bytes.empty()) throw std::runtime_error("audio: cannot decode " + name + ": no data");
    auto it = state_->defined.find(name);
    // Counted here because make() does not count. Nothing is cached, so decoding the same bytes
    // twice adds two.
    ++state_->decodes;
    return make(name, it == state_->defined.end() ? 1000 : it->second);
}

double FakeAudio::masterVolume() const { return state_->master; }

void FakeAudio::setMasterVolume(double volume) { state_->master = std::clamp(volume, 0.0, 1.0); }

void FakeAudio::stopAll() {
    // Iterates over a copy, as a stopped channel erases itself from the map.
    auto active = state_->active;
    for (auto& [key, ch] : active) ch->stop();
}

std::shared_ptr<SoundChannel> FakeAudio::playing(const std::string& channel) const {
    auto it = state_->active.find(channel);
    return it == state_->active.end() ? nullptr : it->second;
}

const std::vector<FakeAudio::Start>& FakeAudio::starts() const { return state_->starts; }

void FakeAudio::clearStarts() { state_->starts.clear(); }

int FakeAudio::decodes() const { return state_->decodes; }

}  // namespace rt
