#pragma once
// Named sound channels and the effect registry.
//
// A channel plays one sound at a time at volume × master; a new sound
// replaces the one before. Channels are made on first use by getInstance()
// and live for the whole run. `master` is the factor that fades and ducking
// animate: every value written takes effect at once; it is the tweenable
// property "master" of a channel (rt::Tween::to(channel, seconds, {{"master", 0}})).
//
// The effect registry maps effect names to samples created once, at
// registration, and shared by every play of that effect.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "media/sound/AdvencedSound.hpp"
#include "media/sound/SoundClass.hpp"

namespace korvelo {

class SoundController {
public:
    static constexpr const char* DEFAULT_FX_CHANNEL = "fx";

    /// Reachable only through getInstance(); a direct construction throws
    /// std::logic_error.
    explicit SoundController(std::string channelName);
    SoundController(const SoundController&) = delete;
    SoundController& operator=(const SoundController&) = delete;

    /// The channel of that name, made on first use.
    static std::shared_ptr<SoundController> getInstance(const std::string& channelName);

    /// Creates a sample of the class now and keeps it under the name,
    /// replacing an earlier registration of the name. Throws when the sample
    /// cannot be loaded (nothing is registered then).
    static void registerFX(const std::string& name, const SoundClass& soundClass);
    /// The registered sample of a name, or null.
    static std::shared_ptr<rt::Sound> registeredFX(const std::string& name);
    /// Plays a registered effect on a channel without a "stopped" for the
    /// effect it cuts; an unregistered name does nothing at all.
    static void fx(const std::string& name, int loop = 0, const std::string& channel = DEFAULT_FX_CHANNEL);

    /// Plays the registered sample of a name, or a sample. The previous sound
    /// is stopped first (raising "stopped") when `stopPrevious`, and released
    /// in every case. With nothing to play it throws std::invalid_argument,
    /// and the channel keeps the released, inert sound.
    std::shared_ptr<AdvencedSound> play(const std::string& name, int loop = 0, bool stopPrevious = true);
    std::shared_ptr<AdvencedSound> play(std::shared_ptr<rt::Sound> sample, int loop = 0, bool stopPrevious = true);

    /// The sound played last (kept after it ends), or null before the first play.
    [[nodiscard]] const std::shared_ptr<AdvencedSound>& current() const { return current_; }
    [[nodiscard]] const std::string& channelName() const { return name_; }

    [[nodiscard]] double volume() const { return volume_; }
    void setVolume(double volume);
    [[nodiscard]] double master() const { return master_; }
    void setMaster(double master);
    /// true sets master to 0, false to 1.
    [[nodiscard]] bool mute() const { return mute_; }
    void setMute(bool mute);

    /// Drops every channel and registration (shutdown, and between tests).
    static void reset();

private:
    std::shared_ptr<AdvencedSound> playSample(std::shared_ptr<rt::Sound> sample, int loop, bool stopPrevious);
    void apply();

    std::string name_;
    std::shared_ptr<AdvencedSound> current_;
    double volume_ = 1;
    double master_ = 1;
    bool mute_ = false;
};

/// The channels that the effects level of the settings reaches: the
/// ambience, the announcements, the trigger channel, the ducked "fx1" and
/// the channel that effects fired by name play on.
inline constexpr std::array<std::string_view, 5> EFFECT_LEVEL_CHANNELS{"environmentFX", "fx1", "fx2", "anounce",
                                                                       SoundController::DEFAULT_FX_CHANNEL};
/// Sets the volume of every channel of EFFECT_LEVEL_CHANNELS.
void applyEffectsLevel(double level);

}  // namespace korvelo
