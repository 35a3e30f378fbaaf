#pragma once
// The state of the level being played: the player's measures, the store's
// service and tidiness sums with their attainable totals, the special-task
// items left, the running level's record and scenes, and the level log that
// goes out with the level record.
//
// Measures. Each has a read and a write accessor; the write accessor stores
// the value with its clamp or rounding and then raises "change" (a plain
// event, synchronous: a handler may write the model again, which raises
// further "change" events before the first write returns). Whether "change"
// is raised compares the written value, before its clamp or rounding, with
// the stored one; only `energy` compares after its clamp. So `smile` at 100
// with 105 written stores 100 and raises "change", while `energy` at 100
// with 105 written raises nothing. A value that is not a number always
// differs.
//
//   measure                    stored on write           after reset
//   energy, smile              clamped to 0..100         0
//   mood, stCount, gameTime    as written                0
//   xp                         rounded up                0
//   score                      as written, after the     0
//                              "ScoreCounter" effect
//   satisfaction,              at least 0                0
//   interactionSat
//   cumulativeSatisfaction,    at least 1                0
//   interactionCumulativeSat
//   cleanliness                at least 0                1
//   currentCleanliness         at least 0                100
//   cumulativeCleanliness      at least 1                1
//   interactionCount           as written, no "change"   0
//   taskCompleted (Boolean)    as written                false
// `setGameTime` writes the game time without an event. Before the first
// reset every measure is 0.
//
// The level log: five lists of plain objects, each null until the level
// start sets it to a new empty list. The entries are shared values: the
// store floor keeps the interaction entry it was given and appends its
// `steps`, and rewrites a special task's `data` in place. Times are the
// model's game time; `clientTimeStamp` and the task times are wall-clock
// ms since the epoch.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/db/datas/GameRecords.hpp"
#include "runtime/Events.hpp"
#include "runtime/Value.hpp"
#include "scene/models/layout/BaseScene.hpp"

namespace korvelo::app {

class GameModel : public rt::EventDispatcher {
    struct Token {};

public:
    static constexpr const char* CHANGE = "change";
    /// The effect played before every write of the score.
    static constexpr const char* SCORE_FX = "ScoreCounter";

    /// The level's store and cabin scenes by name. The scene registry owns
    /// them too, so each may be disposed twice; a second dispose does nothing.
    using Scenes = std::map<std::string, std::shared_ptr<scene::BaseScene>, std::less<>>;

    /// Reachable only through instance().
    explicit GameModel(Token) {}

    /// The one model, made on first use.
    static const std::shared_ptr<GameModel>& instance();

    // --- measures ---------------------------------------------------------------
    [[nodiscard]] double energy() const { return _energy; }
    void setEnergy(double v);
    [[nodiscard]] double smile() const { return _smile; }
    void setSmile(double v);
    [[nodiscard]] double mood() const { return _mood; }
    void setMood(double v);
    [[nodiscard]] double xp() const { return _xp; }
    void setXp(double v);
    [[nodiscard]] double score() const { return _score; }
    void setScore(double v);
    [[nodiscard]] double satisfaction() const { return _satisfaction; }
    void setSatisfaction(double v);
    [[nodiscard]] double cumulativeSatisfaction() const { return _cumulativeSatisfaction; }
    void setCumulativeSatisfaction(double v);
    [[nodiscard]] double interactionSat() const { return _interactionSat; }
    void setInteractionSat(double v);
    [[nodiscard]] double interactionCumulativeSat() const { return _interactionCumulativeSat; }
    void setInteractionCumulativeSat(double v);
    [[nodiscard]] double cleanliness() const { return _cleanliness; }
    void setCleanliness(double v);
    [[nodiscard]] double currentCleanliness() const { return _currentCleanliness; }
    void setCurrentCleanliness(double v);
    [[nodiscard]] double cumulativeCleanliness() const { return _cumulativeCleanliness; }
    void setCumulativeCleanliness(double v);
    [[nodiscard]] double gameTime() const { return _gameTime; }
    /// The write accessor: raises "change" when the value differs.
    void writeGameTime(double v);
    /// Writes the game time without any event (the level flow, every tick).
    void setGameTime(double ms) { _gameTime = ms; }
    [[nodiscard]] double stCount() const { return _stCount; }
    void setStCount(double v);
    [[nodiscard]] double interactionCount() const { return _interactionCount; }
    void setInteractionCount(double v) { _interactionCount = v; }
    [[nodiscard]] bool taskCompleted() const { return _taskCompleted; }
    void setTaskCompleted(bool v);

    /// Measures by name (the keys of an effects object): the same accessors.
    [[nodiscard]] static bool hasMeasure(std::string_view name);
    /// The measure's value (a number, or a Boolean for `taskCompleted`);
    /// missing for a name that is not a measure.
    [[nodiscard]] rt::Value measure(std::string_view name) const;
    /// Writes through the measure's accessor; false for a name that is not a
    /// measure. Values that are not numbers are read as numbers by the data
    /// layer's rule (truthiness for `taskCompleted`).
    bool setMeasure(std::string_view name, const rt::Value& value);

    /// Every measure back to its reset value, `levels`, `cabins` and the
    /// scene map emptied (the scenes are not disposed), without events.
    /// `levelData` and the log lists stay.
    void reset();
    /// Disposes every scene of the scene map; the map keeps its entries.
    void disposeScenes();

    // --- the level -------------------------------------------------------------
    [[nodiscard]] const std::shared_ptr<db::LevelData>& levelData() const { return _levelData; }
    void setLevelData(std::shared_ptr<db::LevelData> v) { _levelData = std::move(v); }
    /// The level's store scene names, the first being the one it starts in.
    [[nodiscard]] const std::vector<std::string>& levels() const { return _levels; }
    void setLevels(std::vector<std::string> v) { _levels = std::move(v); }
    /// The level's fitting-cabin scene names.
    [[nodiscard]] const std::vector<std::string>& cabins() const { return _cabins; }
    void setCabins(std::vector<std::string> v) { _cabins = std::move(v); }
    [[nodiscard]] const Scenes& scenes() const { return _scenes; }
    [[nodiscard]] Scenes& scenes() { return _scenes; }
    void setScenes(Scenes v) { _scenes = std::move(v); }
    /// Wall-clock ms since the epoch at the level start.
    [[nodiscard]] double startDate() const { return _startDate; }
    void setStartDate(double ms) { _startDate = ms; }

    // --- the level log ---------------------------------------------------------
    [[nodiscard]] const rt::Value& interactions() const { return _interactions; }
    void setInteractions(rt::Value list) { _interactions = std::move(list); }
    [[nodiscard]] const rt::Value& timeline() const { return _timeline; }
    void setTimeline(rt::Value list) { _timeline = std::move(list); }
    [[nodiscard]] const rt::Value& achievements() const { return _achievements; }
    void setAchievements(rt::Value list) { _achievements = std::move(list); }
    [[nodiscard]] const rt::Value& specialTasks() const { return _specialTasks; }
    void setSpecialTasks(rt::Value list) { _specialTasks = std::move(list); }
    [[nodiscard]] const rt::Value& miniGames() const { return _miniGames; }
    void setMiniGames(rt::Value list) { _miniGames = std::move(list); }

    /// Appends {chrId, currentXP, interactionId, steps: null, time,
    /// clientTimeStamp} and returns the entry, which the caller keeps to add
    /// its steps. Each append throws std::logic_error while its list has not
    /// been set.
    rt::Value newInteractionEntry(int chrId, int interactionId);
    /// Appends {time, cleanliness, cumulativeCleanliness, currentCleanliness,
    /// satisfaction, cumulativeSatisfaction, smile, energy, mood}.
    void newTimelineEntry();
    /// Appends {achievementId, time, clientTimeStamp}.
    void newAchievementEntry(int achievementId);
    /// Appends {taskId, data: {}} and returns the data object.
    rt::Value newSpecialTaskEntry(int taskId);
    /// Appends {gameId, data: {}} and returns the data object.
    rt::Value newMiniGameEntry(int gameId);

private:
    /// Stores `stored` into `field` and raises "change" when `differs`.
    void write(double& field, double stored, bool differs);

    double _energy = 0, _smile = 0, _mood = 0, _xp = 0, _score = 0;
    double _satisfaction = 0, _cumulativeSatisfaction = 0, _interactionSat = 0, _interactionCumulativeSat = 0;
    double _cleanliness = 0, _currentCleanliness = 0, _cumulativeCleanliness = 0;
    double _gameTime = 0, _stCount = 0, _interactionCount = 0;
    bool _taskCompleted = false;

    std::shared_ptr<db::LevelData> _levelData;
    std::vector<std::string> _levels, _cabins;
    Scenes _scenes;
    double _startDate = 0;
    rt::Value _interactions, _timeline, _achievements, _specialTasks, _miniGames;
};

}  // namespace korvelo::app
