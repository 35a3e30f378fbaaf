/*
 * Holds the one parameter object in a function-local slot and carries its sound levels out to the
 * channels. The sound accessors and calcXPIndex go through instance(), so the first of them to run
 * builds the object, reads the rank names and writes the levels. Setters store the new value
 * before passing it on. The rank index serves both the rank names and the multipliers.
 */
#include "app/utils/GameParams.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "media/sound/SoundController.hpp"
#include "runtime/Value.hpp"
#include "runtime/audio/Audio.hpp"

namespace korvelo::app {

namespace {

std::unique_ptr<GameParams>& slot() {
    static std::unique_ptr<GameParams> params;
    return params;
}

std::vector<std::string> rankNames() {
    const db::Table language = db::DataBase::table("Language");
    // An empty table counts as unfilled too. The throw comes while the object is still being
    // constructed, so the slot stays empty and a later instance() tries again.
    if (!language || language->length() == 0)
        throw std::logic_error("GameParams: the Language table is not filled yet");
    std::vector<std::string> names;
    for (const char* key : {"Capt_XPLevel1", "Capt_XPLevel2", "Capt_XPLevel3", "Capt_XPLevel4"}) {
        const rt::Value row = language->findBy(rt::Value::object({{"name", key}}));
        const auto caption = row.recordAs<db::LanguageData>();
        // A missing caption becomes an empty name instead of being skipped, which keeps four
        // entries, index for index with MULTIPLIERS.
        names.push_back(caption ? caption->caption : std::string());
    }
    return names;
}

void setChannelVolume(const char* channel, double level) {
    SoundController::getInstance(channel)->setVolume(level);
}

}  // namespace

GameParams::GameParams(Token) : xpNames_(rankNames()) {}

GameParams& GameParams::instance() {
    auto& params = slot();
    if (!params) {
        params = std::make_unique<GameParams>(Token{});
        params->applyLevels();
    }
    return *params;
}

void GameParams::reset() { slot().reset(); }

void GameParams::applyLevels() const {
    setChannelVolume(SOUND_MUSICS, _musicLevel);
    setChannelVolume(SOUND_VOICES, _voiceLevel);
    applyEffectsLevel(_fxLevel);
}

double GameParams::musicLevel() { return instance()._musicLevel; }
void GameParams::setMusicLevel(double level) {
    instance()._musicLevel = level;
    setChannelVolume(SOUND_MUSICS, level);
}

double GameParams::voiceLevel() { return instance()._voiceLevel; }
void GameParams::setVoiceLevel(double level) {
    instance()._voiceLevel = level;
    setChannelVolume(SOUND_VOICES, level);
}

double GameParams::fxLevel() { return instance()._fxLevel; }
void GameParams::setFxLevel(double level) {
    instance()._fxLevel = level;
    applyEffectsLevel(level);
}

bool GameParams::mute() { return instance()._mute; }
void GameParams::setMute(bool muted) {
    instance()._mute = muted;
    rt::audio().setMasterVolume(muted ? 0 : 1);
}

int GameParams::calcXPIndex(double xp) {
    const double rank = std::floor(xp / EXPERIENCE_MOD);
    const double last = static_cast<double>(instance().xpNames_.size()) - 1;
    // Written as a negation so that NaN ends here along with zero and negatives; the min then caps
    // large totals before the cast to int. 6000 points give floor(2.4) = 2, and 12000 give 4, held
    // to 3.
    if (!(rank > 0)) return 0;
    return static_cast<int>(std::min(rank, last));
}

double GameParams::experienceMultiplier(double xp) { return MULTIPLIERS.at(static_cast<std::size_t>(calcXPIndex(xp))); }

double GameParams::lowEnergyMultiplier(double) { return 3; }

GarmentActions* GameParams::actions(std::string_view garmentType) {
    if (garmentType == "pants") return &pants;
    if (garmentType == "tshirt") return &tshirt;
    if (garmentType == "shirt") return &shirt;
    if (garmentType == "sweatshirt") return &sweatshirt;
    return nullptr;
}

}  // namespace korvelo::app
