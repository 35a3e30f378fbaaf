#pragma once
// The SDL_mixer back end. Opens the audio device on construction (throws
// std::runtime_error when it cannot) and closes it when the back end and
// every sample and playback made from it are gone.
//
// SDL_mixer reports the end of a playback on its audio thread. That thread
// only raises a per-channel atomic flag; the frame loop's Input phase (or a
// direct poll()) turns the flags into "soundComplete" on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/FrameLoop.hpp"
#include "runtime/audio/Audio.hpp"

namespace rt {

class MixerAudio final : public AudioBackend {
public:
    MixerAudio();
    ~MixerAudio() override;

    std::shared_ptr<Sound> load(const std::string& path) override;
    std::shared_ptr<Sound> decode(const std::vector<std::uint8_t>& bytes, const std::string& name) override;
    [[nodiscard]] double masterVolume() const override;
    void setMasterVolume(double volume) override;
    void stopAll() override;

    /// Delivers the ends of playback the device has reported since the last
    /// call. The frame loop calls it in its Input phase.
    void poll();

    /// The decoders SDL_mixer offers for samples ("OGG", "WAVE", ...).
    [[nodiscard]] static std::string decoders();

    struct Core;

private:
    std::shared_ptr<Core> core_;
    HookId hook_ = 0;
};

}  // namespace rt
