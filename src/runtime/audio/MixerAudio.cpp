#include "runtime/audio/MixerAudio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "runtime/FrameLoop.hpp"
#include "runtime/Trace.hpp"

namespace rt {

namespace {

constexpr int kMaxChannels = 64;
constexpr int kInitialChannels = 16;

// Written by SDL_mixer's audio thread, read and cleared on the main thread.
std::array<std::atomic<bool>, kMaxChannels> gFinished{};

void onChannelFinished(int channel) {
    if (channel >= 0 && channel < kMaxChannels) gFinished[static_cast<std::size_t>(channel)].store(true);
}

int toMixerVolume(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME)); }

class MixerChannel;

}  // namespace

struct MixerAudio::Core {
    // A sample's data: decoded at once from bytes, or from its file when
    // first needed (a length asked for, a playback started).
    struct Chunk {
        Chunk(Mix_Chunk* c, std::shared_ptr<Core> k) : chunk(c), core(std::move(k)) {}
        Chunk(std::string file, std::shared_ptr<Core> k) : core(std::move(k)), path(std::move(file)) {}
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;
        ~Chunk() {
            if (chunk) Mix_FreeChunk(chunk);
        }
        /// The decoded sample, or null when its file no longer decodes
        /// (traced once; the sample then plays as silence of no length).
        Mix_Chunk* decoded();
        Mix_Chunk* chunk = nullptr;
        std::shared_ptr<Core> core;  // the device stays open while data is alive
        std::string path;            // still to decode, unless empty
    };
    struct Slot {
        std::string name;
        std::shared_ptr<MixerChannel> active;
        bool endDue = false;
    };

    Core();
    ~Core();
    int slotFor(const std::string& name);
    void poll();
    void stopAll();

    int freq = 0;
    Uint16 format = 0;
    int channels = 0;
    int frameBytes = 0;
    double master = 1;
    std::vector<Slot> slots;
    std::map<std::string, std::weak_ptr<Chunk>> cache;
};

namespace {

class MixerSound final : public Sound {
public:
    MixerSound(std::string name, std::shared_ptr<MixerAudio::Core::Chunk> data)
        : Sound(std::move(name)), data_(std::move(data)) {}

    void prepare() override { data_->decoded(); }

    [[nodiscard]] double lengthMs() const override {
        const auto& core = *data_->core;
        const Mix_Chunk* chunk = data_->decoded();
        double frames = chunk ? static_cast<double>(chunk->alen) / core.frameBytes : 0;
        return frames * 1000.0 / core.freq;
    }

protected:
    std::shared_ptr<SoundChannel> start(double startMs, double volume, const std::string& channel,
                                        int passes) override;

private:
    std::shared_ptr<MixerAudio::Core::Chunk> data_;
};

class MixerChannel final : public SoundChannel {
public:
    MixerChannel(std::shared_ptr<Sound> sound, std::shared_ptr<MixerAudio::Core::Chunk> data, double startMs,
                 double volume, std::string channel, int passes, int slot)
        : SoundChannel(std::move(sound), startMs, volume, std::move(channel), passes),
          data_(std::move(data)),
          slot_(slot) {
        const auto& core = *data_->core;
        sub_.allocated = 0;
        sub_.volume = MIX_MAX_VOLUME;
        const Mix_Chunk* chunk = data_->decoded();
        if (!chunk) return;  // nothing to play: it ends at once
        auto frame = static_cast<Uint32>(core.frameBytes);
        auto offset = static_cast<Uint32>(startMs / 1000.0 * core.freq) * frame;
        offset = std::min(offset, chunk->alen / frame * frame);
        sub_.abuf = chunk->abuf + offset;
        sub_.alen = chunk->alen - offset;
    }

    /// Starts the device; false when there is nothing left to play.
    bool begin() {
        if (sub_.alen < static_cast<Uint32>(data_->core->frameBytes)) return false;
        Mix_Volume(slot_, toMixerVolume(volume()));
        // The device repeats the part from the offset: loops counts the passes after the first.
        if (Mix_PlayChannel(slot_, &sub_, passes() - 1) < 0) {
            trace("audio: cannot play", sound()->name(), Mix_GetError());
            return false;
        }
        return true;
    }

    void deliverEnd() { finished(); }

protected:
    void deviceVolume(double v) override { Mix_Volume(slot_, toMixerVolume(v)); }
    void devicePause() override { Mix_Pause(slot_); }
    void deviceResume() override { Mix_Resume(slot_); }
    void deviceStop() override {
        // Halting reports the end synchronously on this thread; clear it.
        Mix_HaltChannel(slot_);
        gFinished[static_cast<std::size_t>(slot_)].store(false);
        auto& slot = data_->core->slots[static_cast<std::size_t>(slot_)];
        if (slot.active.get() == this) {
            slot.endDue = false;
            auto keep = std::move(slot.active);
        }
    }

private:
    std::shared_ptr<MixerAudio::Core::Chunk> data_;
    Mix_Chunk sub_{};
    int slot_;
};

std::shared_ptr<SoundChannel> MixerSound::start(double startMs, double volume, const std::string& channel,
                                                int passes) {
    auto& core = *data_->core;
    int index = core.slotFor(channel);
    auto& slot = core.slots[static_cast<std::size_t>(index)];
    if (slot.active) {
        auto previous = slot.active;
        previous->stop();
    }
    auto ch = std::make_shared<MixerChannel>(shared_from_this(), data_, startMs, volume, channel, passes, index);
    gFinished[static_cast<std::size_t>(index)].store(false);
    slot.active = ch;
    slot.endDue = !ch->begin();
    return ch;
}

std::weak_ptr<MixerAudio::Core>& openCore() {
    static std::weak_ptr<MixerAudio::Core> core;
    return core;
}

}  // namespace

MixerAudio::Core::Core() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("audio: SDL audio: ") + SDL_GetError());
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::string error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("audio: cannot open the device: " + error);
    }
    Mix_QuerySpec(&freq, &format, &channels);
    frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    Mix_AllocateChannels(kInitialChannels);
    for (auto& f : gFinished) f.store(false);
    Mix_ChannelFinished(&onChannelFinished);
}

// Samples may keep the device open past the last back end, even into the
// program's exit; the core therefore never touches the frame loop.
MixerAudio::Core::~Core() {
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    slots.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudio::Core::slotFor(const std::string& name) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!name.empty() && slots[i].name == name) return static_cast<int>(i);
        if (name.empty() && slots[i].name.empty() && !slots[i].active) return static_cast<int>(i);
    }
    if (slots.size() >= kMaxChannels) {
        // Out of mixer channels: anonymous playbacks cut the oldest anonymous one.
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i].name.empty()) return static_cast<int>(i);
        throw std::runtime_error("audio: more than 64 named channels");
    }
    slots.push_back(Slot{name, nullptr, false});
    int count = static_cast<int>(slots.size());
    if (count > Mix_AllocateChannels(-1)) Mix_AllocateChannels(std::min(kMaxChannels, count * 2));
    return count - 1;
}

void MixerAudio::Core::poll() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        auto& slot = slots[i];
        if (!slot.active) continue;
        bool ended = gFinished[i].exchange(false) || slot.endDue;
        if (!ended) continue;
        auto ch = std::move(slot.active);
        slot.active = nullptr;
        slot.endDue = false;
        ch->deliverEnd();
    }
}

void MixerAudio::Core::stopAll() {
    for (auto& slot : slots)
        if (auto ch = slot.active) ch->stop();
}

MixerAudio::MixerAudio() {
    core_ = openCore().lock();
    if (!core_) {
        core_ = std::make_shared<Core>();
        openCore() = core_;
    }
    hook_ = FrameLoop::instance().add(FramePhase::Input, [core = core_.get()](double, double) { core->poll(); });
}

// Running playbacks hold the device through their data; stopping them lets
// it close once the last sample is dropped.
MixerAudio::~MixerAudio() {
    FrameLoop::instance().remove(hook_);
    core_->stopAll();
}

namespace {

// Decodes a whole stream into a sample; null with SDL_mixer's error.
Mix_Chunk* decodeStream(SDL_RWops* stream) {
    // The stream is closed here rather than by the decoder, which leaks it
    // when the data is not a sound it knows.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 0);
    SDL_RWclose(stream);
    return chunk;
}

}  // namespace

Mix_Chunk* MixerAudio::Core::Chunk::decoded() {
    if (path.empty()) return chunk;
    const std::string file = std::move(path);
    path.clear();
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    chunk = stream ? decodeStream(stream) : nullptr;
    if (!chunk) trace("audio: cannot decode", file, stream ? Mix_GetError() : SDL_GetError());
    return chunk;
}

// Decoding a long sample takes far longer than a frame, and a game
// registers many it may never play; so a file is only opened and its
// format checked here (its headers read by the streaming decoder), and it
// is decoded when first needed.
std::shared_ptr<Sound> MixerAudio::load(const std::string& path) {
    auto data = core_->cache[path].lock();
    if (!data) {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) throw std::runtime_error("audio: cannot open " + path + ": " + SDL_GetError());
        Mix_Music* probe = Mix_LoadMUS_RW(file, 0);
        SDL_RWclose(file);
        if (!probe) throw std::runtime_error("audio: cannot decode " + path + ": " + Mix_GetError());
        Mix_FreeMusic(probe);
        data = std::make_shared<Core::Chunk>(path, core_);
        core_->cache[path] = data;
    }
    return std::make_shared<MixerSound>(path, std::move(data));
}

std::shared_ptr<Sound> MixerAudio::decode(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!memory) throw std::runtime_error("audio: cannot read " + name + ": " + SDL_GetError());
    Mix_Chunk* chunk = decodeStream(memory);
    if (!chunk) throw std::runtime_error("audio: cannot decode " + name + ": " + Mix_GetError());
    return std::make_shared<MixerSound>(name, std::make_shared<Core::Chunk>(chunk, core_));
}

double MixerAudio::masterVolume() const { return core_->master; }

void MixerAudio::setMasterVolume(double volume) {
    core_->master = std::clamp(volume, 0.0, 1.0);
    Mix_MasterVolume(toMixerVolume(core_->master));
}

void MixerAudio::stopAll() { core_->stopAll(); }

void MixerAudio::poll() { core_->poll(); }

std::string MixerAudio::decoders() {
    std::string out;
    for (int i = 0; i < Mix_GetNumChunkDecoders(); ++i) {
        if (!out.empty()) out += ' ';
        out += Mix_GetChunkDecoder(i);
    }
    return out;
}

}  // namespace rt
