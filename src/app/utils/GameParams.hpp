#pragma once
// The game's tuning values and the player's sound settings.
//
// Sound. Music plays on "musics", the customers' voices on "voices", and the
// effects level reaches the ambience ("environmentFX"), the trigger channel
// "fx2", the announcements ("anounce"), the ducked "fx1" and the default
// effect channel "fx". The levels start at 0.55, 0.75 and 0.55 and reach the
// channels as soon as the parameter object is made, so what the settings
// sliders show is what plays. `mute` acts on the runtime's mixer below every
// channel: the channels keep their volumes, and unmuting brings each back at
// its own. Nothing is kept between runs.
//
// Experience. Every 2500 points is one rank, 0 to 3 (negative totals count
// as rank 0); the ranks shorten the garment-handling times by the
// experience multiplier (1, 0.9, 0.7, 0.5), and the rank names are the
// `Language` captions "Capt_XPLevel1" to "Capt_XPLevel4".
//
// The sound settings and the experience functions are class operations that
// act on the one parameter object (made on first use, which needs the
// `Language` table filled).

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvelo::app {

/// What handling one garment of a type costs and gives: XP in experience
/// points, durations in seconds before the experience multiplier, energy in
/// energy points.
struct GarmentActions {
    double foldXP = 0;
    double foldDuration = 1;
    double foldEnergy = -1;
    double placementXP = 1;
    double placementDuration = 1;
    double placementEnergy = -1;
    double labelingXP = 1;
    double labelingDuration = 1.5;
    double labelingEnergy = -1;
    double transferXP = 1;
    double transferDuration = 2;
    double transferEnergy = -1;
};

class GameParams {
    struct Token {};

public:
    static constexpr const char* SOUND_MUSICS = "musics";
    static constexpr const char* SOUND_VOICES = "voices";
    static constexpr const char* SOUND_ENVIRONMENTFX = "environmentFX";
    static constexpr const char* SOUND_FX1 = "fx1";
    static constexpr const char* SOUND_FX2 = "fx2";
    static constexpr const char* SOUND_FX3 = "anounce";

    /// Reachable only through instance().
    explicit GameParams(Token);
    GameParams(const GameParams&) = delete;
    GameParams& operator=(const GameParams&) = delete;

    /// The parameter object, made on first use: reads the rank names and
    /// writes the three stored levels to their channels. Throws
    /// std::logic_error while the `Language` table is not filled (nothing is
    /// made then).
    static GameParams& instance();
    /// Drops the parameter object (between tests); the next instance()
    /// makes a fresh one from the values above.
    static void reset();

    // --- sound -------------------------------------------------------------------
    [[nodiscard]] static double musicLevel();
    static void setMusicLevel(double level);
    [[nodiscard]] static double voiceLevel();
    static void setVoiceLevel(double level);
    [[nodiscard]] static double fxLevel();
    static void setFxLevel(double level);
    [[nodiscard]] static bool mute();
    static void setMute(bool muted);

    // --- experience --------------------------------------------------------------
    /// floor(xp / 2500) held within the ranks (0..3); NaN is rank 0.
    [[nodiscard]] static int calcXPIndex(double xp);
    /// 1, 0.9, 0.7 or 0.5 by rank.
    [[nodiscard]] static double experienceMultiplier(double xp);
    /// The garment-handling slow-down while the player has no energy left:
    /// 3 whatever the experience.
    [[nodiscard]] static double lowEnergyMultiplier(double xp);
    /// The rank names, index as calcXPIndex.
    [[nodiscard]] const std::vector<std::string>& XP_NAMES() const { return xpNames_; }

    // --- plain values ------------------------------------------------------------
    /// Heartbeat period in ms of clock time.
    double beatFreq = 10000;
    /// Announcement period in ms of clock time.
    double anounceFreq = 90000;

    /// The garment types' tables.
    GarmentActions pants{.foldDuration = 1};
    GarmentActions tshirt{.foldDuration = 1.5};
    GarmentActions shirt{.foldDuration = 2};
    GarmentActions sweatshirt{.foldDuration = 1.5};
    /// The table of a garment type name ("pants", "tshirt", "shirt",
    /// "sweatshirt"); null for any other.
    [[nodiscard]] GarmentActions* actions(std::string_view garmentType);

private:
    void applyLevels() const;

    static constexpr double EXPERIENCE_MOD = 2500;
    static constexpr std::array<double, 4> MULTIPLIERS{1, 0.9, 0.7, 0.5};

    double _musicLevel = 0.55;
    double _voiceLevel = 0.75;
    double _fxLevel = 0.55;
    bool _mute = false;
    std::vector<std::string> xpNames_;
};

}  // namespace korvelo::app
