/*
 * Holds the tables that tie text names to the program's sound samples, and the code that looks
 * them up. One table lists effects under their sample names, a second gives the names that effects
 * are played by, and a third maps music keys. registerEffects hands the second table to
 * SoundController, while getMusic creates a sound from the third when asked. In both, a sample
 * that fails to load is traced and does not stop the caller.
 */
#include "media/sound/Medias.hpp"

#include <array>
#include <exception>

#include "media/sound/SoundController.hpp"
#include "runtime/Trace.hpp"

namespace korvelo {

namespace {

using M = Medias;
using E = Medias::Entry;

// One entry per effect sample, the cabin doors included. This table is not what gets registered: a
// sample added only here has no playable name until kEffectNames lists it too. That table may also
// give one sample several names, as SlideIn has with "SlideRightIn" and "SlideLeftIn".
constexpr std::array kEffects{
    E{"FlipDown", &M::FlipDown},
    E{"FlipUp", &M::FlipUp},
    E{"PopDown", &M::PopDown},
    E{"PopUp", &M::PopUp},
    E{"DropDown", &M::DropDown},
    E{"LiftUp", &M::LiftUp},
    E{"SlideIn", &M::SlideIn},
    E{"ColumnChange", &M::ColumnChange},
    E{"EnvironmentMain", &M::EnvironmentMain},
    E{"EnvironmentCashPoint", &M::EnvironmentCashPoint},
    E{"EnvironmentCabinArea", &M::EnvironmentCabinArea},
    E{"PickUpCloth", &M::PickUpCloth},
    E{"PutDownCloth", &M::PutDownCloth},
    E{"Eat1", &M::Eat1},
    E{"Eat2", &M::Eat2},
    E{"Kasa1Avaible", &M::Kasa1Avaible},
    E{"Kasa2Avaible", &M::Kasa2Avaible},
    E{"Kasa3Avaible", &M::Kasa3Avaible},
    E{"TVKGUVENLIK", &M::TVKGUVENLIK},
    E{"Eat3", &M::Eat3},
    E{"InteractionTriggered", &M::InteractionTriggered},
    E{"InteractionMissed", &M::InteractionMissed},
    E{"ScoreCounter", &M::ScoreCounter},
    E{"ItemReady", &M::ItemReady},
    E{"CabinDoorClose", &M::CabinDoorClose},
    E{"CabinDoorOpen", &M::CabinDoorOpen},
    E{"GateAlarm", &M::GateAlarm},
    E{"LevelSelect", &M::LevelSelect},
    E{"PosterOpen", &M::PosterOpen},
};

// The cabin doors have samples but no name. The third snack asks for "Eat3",
// the fourth for "Eat4"; both sound with the same sample.
constexpr std::array kEffectNames{
    E{"FlipDown", &M::FlipDown},
    E{"FlipDownCC", &M::FlipDown},
    E{"FlipUp", &M::FlipUp},
    E{"FlipUpCC", &M::FlipUp},
    E{"PopDown", &M::PopDown},
    E{"PopUp", &M::PopUp},
    E{"DropDown", &M::DropDown},
    E{"LiftUp", &M::LiftUp},
    E{"SlideRightIn", &M::SlideIn},
    E{"SlideLeftIn", &M::SlideIn},
    E{"ColumnChange", &M::ColumnChange},
    E{"EnvironmentMain", &M::EnvironmentMain},
    E{"EnvironmentCashPoint", &M::EnvironmentCashPoint},
    E{"EnvironmentCabinArea", &M::EnvironmentCabinArea},
    E{"PickUpCloth", &M::PickUpCloth},
    E{"PutDownCloth", &M::PutDownCloth},
    E{"Eat1", &M::Eat1},
    E{"Eat2", &M::Eat2},
    E{"Kasa1Avaible", &M::Kasa1Avaible},
    E{"Kasa2Avaible", &M::Kasa2Avaible},
    E{"Kasa3Avaible", &M::Kasa3Avaible},
    E{"TVKGUVENLIK", &M::TVKGUVENLIK},
    E{"Eat3", &M::Eat3},
    E{"Eat4", &M::Eat3},
    E{"InteractionTriggered", &M::InteractionTriggered},
    E{"InteractionMissed", &M::InteractionMissed},
    E{"ScoreCounter", &M::ScoreCounter},
    E{"ItemReady", &M::ItemReady},
    E{"GateAlarm", &M::GateAlarm},
    E{"LevelSelect", &M::LevelSelect},
    E{"PosterOpen", &M::PosterOpen},
};

// The keys are the strings getMusic compares against, and they can differ from the member names:
// "menu" gives OpeningScene.
constexpr std::array kMusic{
    E{"menu", &M::OpeningScene}, E{"startGame", &M::StartGame}, E{"countDown", &M::CountDown},
    E{"level1", &M::Level1},     E{"level2", &M::Level2},       E{"level3", &M::Level3},
    E{"level4", &M::Level4},     E{"level5", &M::Level5},       E{"level6", &M::Level6},
    E{"level7", &M::Level7},
};

}  // namespace

// The spans view constant tables with static storage, so callers may keep them for the whole run.
std::span<const Medias::Entry> Medias::effects() { return kEffects; }
std::span<const Medias::Entry> Medias::effectNames() { return kEffectNames; }
std::span<const Medias::Entry> Medias::musicKeys() { return kMusic; }

void Medias::registerEffects() {
    // A sample that does not load leaves its name silent; the rest go on.
    for (const auto& e : kEffectNames) {
        // The try sits inside the loop so that one exception costs one name only. Names sharing a
        // sample are registered separately, so "FlipDown" and "FlipDownCC" each make their own
        // call with the same sample.
        try {
            SoundController::registerFX(std::string(e.name), *e.sound);
        } catch (const std::exception& err) {
            rt::trace(std::string(e.name), "error on loading effect", err.what());
        }
    }
}

// Returns null both for an unknown key and for a sample that cannot be created, so callers must
// check the result. Only the second case leaves a trace. The match is exact and case-sensitive:
// "level7" is found, "Level7" is not.
std::shared_ptr<rt::Sound> Medias::getMusic(std::string_view key) {
    for (const auto& e : kMusic) {
        if (e.name != key) continue;
        try {
            // Nothing is stored here: each successful lookup calls create again.
            return e.sound->create();
        } catch (const std::exception& err) {
            rt::trace(std::string(key), "error on loading music", err.what());
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace korvelo
