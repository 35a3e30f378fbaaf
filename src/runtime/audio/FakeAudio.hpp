#pragma once
// A back end without a device: playbacks run on the runtime clock and end
// through runtime delays, so tests drive them with rt::ManualTime. It is
// also the silent stand-in when no audio device opens.
//
// Sample lengths come from define(); a file that was not defined loads with
// a length of 1000 ms if it exists on disk, and fails to load otherwise.
// Decoding bytes gives the length defined for the sample's name (1000 ms
// when none was), and fails on no bytes at all.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/Audio.hpp"

namespace rt {

class FakeAudio final : public AudioBackend {
public:
    /// One playback start, in order.
    struct Start {
        std::string sound;
        std::string channel;
        double startMs;
        double volume;
        int passes = 1;
    };

    FakeAudio();
    ~FakeAudio() override;

    /// Gives `path` a sample of `lengthMs`, whether or not the file exists.
    void define(const std::string& path, double lengthMs);
    /// A sample not tied to any file.
    std::shared_ptr<Sound> make(const std::string& name, double lengthMs);

    std::shared_ptr<Sound> load(const std::string& path) override;
    std::shared_ptr<Sound> decode(const std::vector<std::uint8_t>& bytes, const std::string& name) override;
    [[nodiscard]] double masterVolume() const override;
    void setMasterVolume(double volume) override;
    void stopAll() override;

    /// The playback running (or paused) on a channel name, or null.
    [[nodiscard]] std::shared_ptr<SoundChannel> playing(const std::string& channel) const;
    /// Every playback start since construction or clearStarts().
    [[nodiscard]] const std::vector<Start>& starts() const;
    void clearStarts();
    /// How many times load() decoded (not reused) a file, and decode() bytes.
    [[nodiscard]] int decodes() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace rt
