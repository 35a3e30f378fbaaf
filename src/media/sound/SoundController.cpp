/*
 * Keeps two process-wide maps, channels by name and effect samples by name, and plays sounds
 * through them. Both play() overloads and, for registered names, fx() end in playSample(), which
 * releases the channel's previous sound and starts the next at volume × master. A later change of
 * either factor reaches the current sound through apply().
 */
#include "media/sound/SoundController.hpp"

#include <stdexcept>

#include "runtime/Trace.hpp"
#include "runtime/tween/TweenProperties.hpp"

namespace korvelo {

namespace {

struct Registries {
    std::map<std::string, std::shared_ptr<SoundController>, std::less<>> channels;
    std::map<std::string, std::shared_ptr<rt::Sound>, std::less<>> effects;
};

Registries& registries() {
    static Registries r;
    return r;
}

// Set only while getInstance() constructs a channel.
bool constructing = false;

// Fades and ducking tween a channel's `master`.
void defineTweenProperties() {
    static const bool defined = [] {
        rt::TweenProperties::define<SoundController>("master", &SoundController::master, &SoundController::setMaster);
        return true;
    }();
    (void)defined;
}

}  // namespace

SoundController::SoundController(std::string channelName) : name_(std::move(channelName)) {
    if (!constructing) throw std::logic_error("Singleton class use getInstance() method");
}

std::shared_ptr<SoundController> SoundController::getInstance(const std::string& channelName) {
    auto& channels = registries().channels;
    if (auto it = channels.find(channelName); it != channels.end()) return it->second;
    defineTweenProperties();
    // make_shared needs a public constructor, so this flag is what tells the constructor that the
    // call comes from here. Both exits clear it, or a direct construction would pass after a
    // failed one.
    constructing = true;
    std::shared_ptr<SoundController> made;
    try {
        made = std::make_shared<SoundController>(channelName);
    } catch (...) {
        constructing = false;
        throw;
    }
    constructing = false;
    channels.emplace(channelName, made);
    return made;
}

void SoundController::registerFX(const std::string& name, const SoundClass& soundClass) {
    // The right side of the assignment is evaluated first, so when create() throws, no null entry
    // appears and an earlier sample stays.
    registries().effects[name] = soundClass.create();
}

std::shared_ptr<rt::Sound> SoundController::registeredFX(const std::string& name) {
    auto& effects = registries().effects;
    auto it = effects.find(name);
    return it == effects.end() ? nullptr : it->second;
}

void SoundController::fx(const std::string& name, int loop, const std::string& channel) {
    auto sample = registeredFX(name);
    // Returns before getInstance(), so an unknown name neither makes a channel nor cuts the sound
    // playing there.
    if (!sample) return;
    getInstance(channel)->play(sample, loop, false);
}

std::shared_ptr<AdvencedSound> SoundController::play(const std::string& name, int loop, bool stopPrevious) {
    rt::trace("play sound", name);
    return playSample(registeredFX(name), loop, stopPrevious);
}

std::shared_ptr<AdvencedSound> SoundController::play(std::shared_ptr<rt::Sound> sample, int loop, bool stopPrevious) {
    rt::trace("play sound", sample ? sample->name() : std::string("null"));
    return playSample(std::move(sample), loop, stopPrevious);
}

std::shared_ptr<AdvencedSound> SoundController::playSample(std::shared_ptr<rt::Sound> sample, int loop,
                                                           bool stopPrevious) {
    // The old sound is released before the next one is constructed; if that construction throws,
    // current_ still holds the disposed sound.
    if (current_) {
        if (stopPrevious) current_->stop();
        current_->dispose();
    }
    auto sound = std::make_shared<AdvencedSound>(std::move(sample), volume_ * master_, name_);
    current_ = sound;
    sound->play(0, loop);
    return sound;
}

void SoundController::setVolume(double volume) {
    volume_ = volume;
    apply();
}

void SoundController::setMaster(double master) {
    master_ = master;
    apply();
}

void SoundController::setMute(bool mute) {
    mute_ = mute;
    // Unmuting writes 1 whatever master was before: a channel ducked to 0.3 comes back at full
    // level.
    setMaster(mute ? 0 : 1);
}

void SoundController::apply() {
    if (current_) current_->setSoundTransform(volume_ * master_);
}

void SoundController::reset() {
    auto& r = registries();
    // A channel held elsewhere outlives the map, so its sound is disposed here rather than left to
    // the channel's end.
    for (auto& [name, channel] : r.channels)
        if (channel->current_) channel->current_->dispose();
    r.channels.clear();
    r.effects.clear();
}

void applyEffectsLevel(double level) {
    for (auto name : EFFECT_LEVEL_CHANNELS) SoundController::getInstance(std::string(name))->setVolume(level);
}

}  // namespace korvelo
