#pragma once
// The catalogue of effect samples and music pieces.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "media/sound/SoundClass.hpp"

namespace korvelo {

class Medias {
public:
    // Effects, in catalogue order.
    static constexpr SoundClass FlipDown{"sounds", "flipDown.ogg"};
    static constexpr SoundClass FlipUp{"sounds", "gears.ogg"};
    static constexpr SoundClass PopDown{"sounds", "popDown.ogg"};
    static constexpr SoundClass PopUp{"sounds", "popUp.ogg"};
    static constexpr SoundClass DropDown{"sounds", "dropDown.ogg"};
    static constexpr SoundClass LiftUp{"sounds", "liftUp.ogg"};
    static constexpr SoundClass SlideIn{"sounds", "slideIn.ogg"};
    static constexpr SoundClass ColumnChange{"sounds", "columnChange.ogg"};
    static constexpr SoundClass EnvironmentMain{"sounds", "env_main.ogg"};
    static constexpr SoundClass EnvironmentCashPoint{"sounds", "env_cashPoint.ogg"};
    static constexpr SoundClass EnvironmentCabinArea{"sounds", "env_cabinArea.ogg"};
    static constexpr SoundClass PickUpCloth{"sounds", "pickup_cloth.ogg"};
    static constexpr SoundClass PutDownCloth{"sounds", "putdown_cloth.ogg"};
    static constexpr SoundClass Eat1{"sounds", "eat1.ogg"};
    static constexpr SoundClass Eat2{"sounds", "eat2.ogg"};
    static constexpr SoundClass Kasa1Avaible{"sounds", "kasa1_musait.ogg"};
    static constexpr SoundClass Kasa2Avaible{"sounds", "kasa2_musait.ogg"};
    static constexpr SoundClass Kasa3Avaible{"sounds", "kasa3_musait.ogg"};
    static constexpr SoundClass TVKGUVENLIK{"sounds", "TVK_GUVENLIK.ogg"};
    static constexpr SoundClass Eat3{"sounds", "eat3.ogg"};
    static constexpr SoundClass InteractionTriggered{"sounds", "interactionTriggered.ogg"};
    static constexpr SoundClass InteractionMissed{"sounds", "interactionMissed.ogg"};
    static constexpr SoundClass ScoreCounter{"sounds", "score.ogg"};
    static constexpr SoundClass ItemReady{"sounds", "item_ready.ogg"};
    static constexpr SoundClass CabinDoorClose{"sounds", "cabin_door_close.ogg"};
    static constexpr SoundClass CabinDoorOpen{"sounds", "cabin_door_open.ogg"};
    static constexpr SoundClass GateAlarm{"sounds", "alarm_3.ogg"};
    static constexpr SoundClass LevelSelect{"sounds", "level_select.ogg"};
    static constexpr SoundClass PosterOpen{"sounds", "poster_open.ogg"};

    // Music pieces.
    static constexpr SoundClass OpeningScene{"musics", "opening_scene_full.ogg"};
    static constexpr SoundClass StartGame{"musics", "start_game.ogg"};
    static constexpr SoundClass CountDown{"musics", "announce_countdown.ogg"};
    static constexpr SoundClass Level1{"musics", "level1.ogg"};
    static constexpr SoundClass Level2{"musics", "level2.ogg"};
    static constexpr SoundClass Level3{"musics", "level3.ogg"};
    static constexpr SoundClass Level4{"musics", "level4.ogg"};
    static constexpr SoundClass Level5{"musics", "level5.ogg"};
    static constexpr SoundClass Level6{"musics", "level6.ogg"};
    static constexpr SoundClass Level7{"musics", "level7.ogg"};

    struct Entry {
        std::string_view name;
        const SoundClass* sound;
    };

    /// The 29 effect samples in catalogue order, by constant name.
    static std::span<const Entry> effects();
    /// The effect registry's names with their samples, in registration order.
    static std::span<const Entry> effectNames();
    /// Music key ("menu", "startGame", "countDown", "level1" .. "level7") to piece.
    static std::span<const Entry> musicKeys();

    /// Registers every name of effectNames() with SoundController.
    static void registerEffects();

    /// A new sample of the piece a music key names; null for a key outside
    /// the table (letter case counts) or a piece that cannot be loaded.
    static std::shared_ptr<rt::Sound> getMusic(std::string_view key);
};

}  // namespace korvelo
