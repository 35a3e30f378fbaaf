/*
 * Keeps one shared record of the level in play and tells listeners when a measure moves. The
 * numeric setters defined here settle the value to store, compare the written value with the old
 * one and hand both results to `write`, which stores before it dispatches. Access by name goes
 * through a table of the same accessors, so clamps, sound and events are the same on either route.
 * The log methods copy the current measures into new entries and need their lists set beforehand.
 * `reset` empties the scene map, so `disposeScenes` has work to do only before it.
 */
#include "app/helpers/GameModel.hpp"

#include <array>
#include <cmath>
#include <stdexcept>

#include "data/db/engine/Values.hpp"
#include "media/sound/SoundController.hpp"
#include "runtime/Time.hpp"

namespace korvelo::app {

namespace {

// NaN passes through both bounds, as it does through the comparisons.
double atLeast(double v, double floor) { return v < floor ? floor : v; }
double within(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }
bool differs(double written, double stored) { return !(written == stored); }

// Ties a measure's name to its pair of accessors. Holding member functions rather than fields
// makes a write by name keep the clamp and the event of the direct setter.
struct MeasureAccess {
    std::string_view name;
    double (GameModel::*get)() const;
    void (GameModel::*set)(double);
};

// Every measure but the Boolean `taskCompleted`, which is handled apart.
constexpr std::array<MeasureAccess, 15> kMeasures{{
    {"energy", &GameModel::energy, &GameModel::setEnergy},
    {"smile", &GameModel::smile, &GameModel::setSmile},
    {"mood", &GameModel::mood, &GameModel::setMood},
    {"xp", &GameModel::xp, &GameModel::setXp},
    {"score", &GameModel::score, &GameModel::setScore},
    {"satisfaction", &GameModel::satisfaction, &GameModel::setSatisfaction},
    {"cumulativeSatisfaction", &GameModel::cumulativeSatisfaction, &GameModel::setCumulativeSatisfaction},
    {"interactionSat", &GameModel::interactionSat, &GameModel::setInteractionSat},
    {"interactionCumulativeSat", &GameModel::interactionCumulativeSat, &GameModel::setInteractionCumulativeSat},
    {"cleanliness", &GameModel::cleanliness, &GameModel::setCleanliness},
    {"currentCleanliness", &GameModel::currentCleanliness, &GameModel::setCurrentCleanliness},
    {"cumulativeCleanliness", &GameModel::cumulativeCleanliness, &GameModel::setCumulativeCleanliness},
    {"gameTime", &GameModel::gameTime, &GameModel::writeGameTime},
    {"stCount", &GameModel::stCount, &GameModel::setStCount},
    {"interactionCount", &GameModel::interactionCount, &GameModel::setInteractionCount},
}};
constexpr std::string_view kTaskCompleted = "taskCompleted";

// Exact, case-sensitive search; null means the name is not in the table. The pointer leads into a
// constant of static lifetime, so callers may keep it.
const MeasureAccess* access(std::string_view name) {
    for (const auto& m : kMeasures)
        if (m.name == name) return &m;
    return nullptr;
}

/// The list to append to; the level start sets it.
rt::List& logList(const rt::Value& list, const char* name) {
    // Checked before every append, so a level that has not set its lists fails with the list's
    // name instead of dereferencing an absent list.
    if (!list.isList()) throw std::logic_error(std::string("GameModel: the level log list ") + name + " is not set");
    return *list.asList();
}

}  // namespace

const std::shared_ptr<GameModel>& GameModel::instance() {
    // A function-local static is built once, on the first call, even when threads race for it.
    // `std::make_shared` needs a public constructor, which is why a Token is passed.
    static const std::shared_ptr<GameModel> model = std::make_shared<GameModel>(Token{});
    return model;
}

// `changed` is worked out by the caller while `field` still holds the old value; comparing in here
// after the store would lose the difference. The store comes before the dispatch so that a handler
// reading the model sees the new value.
void GameModel::write(double& field, double stored, bool changed) {
    field = stored;
    if (changed) dispatch(CHANGE);
}

void GameModel::setEnergy(double v) {
    // Clamping first lets the comparison use the value really stored: at 100, a write of 120
    // becomes 100 and stays silent.
    const double clamped = within(v, 0, 100);
    write(_energy, clamped, differs(clamped, _energy));
}
void GameModel::setSmile(double v) { write(_smile, within(v, 0, 100), differs(v, _smile)); }
void GameModel::setMood(double v) { write(_mood, v, differs(v, _mood)); }
// The unrounded value is compared, so with 3 stored a write of 2.4 stores 3 again and still raises
// CHANGE.
void GameModel::setXp(double v) { write(_xp, std::ceil(v), differs(v, _xp)); }
void GameModel::setScore(double v) {
    // Comes ahead of the comparison, so writing an unchanged score is heard too, though it raises
    // no event.
    SoundController::fx(SCORE_FX);
    write(_score, v, differs(v, _score));
}
void GameModel::setSatisfaction(double v) { write(_satisfaction, atLeast(v, 0), differs(v, _satisfaction)); }
void GameModel::setCumulativeSatisfaction(double v) {
    // The floor of 1 keeps a written total usable as a divisor for the percentages and ratios of
    // the summary and the level record. The comparison sees the value before the floor: with 0
    // stored, writing 0 stores 1 without an event.
    write(_cumulativeSatisfaction, atLeast(v, 1), differs(v, _cumulativeSatisfaction));
}
void GameModel::setInteractionSat(double v) { write(_interactionSat, atLeast(v, 0), differs(v, _interactionSat)); }
void GameModel::setInteractionCumulativeSat(double v) {
    write(_interactionCumulativeSat, atLeast(v, 1), differs(v, _interactionCumulativeSat));
}
void GameModel::setCleanliness(double v) { write(_cleanliness, atLeast(v, 0), differs(v, _cleanliness)); }
void GameModel::setCurrentCleanliness(double v) {
    write(_currentCleanliness, atLeast(v, 0), differs(v, _currentCleanliness));
}
void GameModel::setCumulativeCleanliness(double v) {
    write(_cumulativeCleanliness, atLeast(v, 1), differs(v, _cumulativeCleanliness));
}
// Used by the name table for "gameTime", so a write by name raises CHANGE, unlike `setGameTime`.
void GameModel::writeGameTime(double v) { write(_gameTime, v, differs(v, _gameTime)); }
void GameModel::setStCount(double v) { write(_stCount, v, differs(v, _stCount)); }
// Repeats the steps of `write`, which takes only a double field: compare, store, then dispatch.
void GameModel::setTaskCompleted(bool v) {
    const bool changed = v != _taskCompleted;
    _taskCompleted = v;
    if (changed) dispatch(CHANGE);
}

bool GameModel::hasMeasure(std::string_view name) { return name == kTaskCompleted || access(name) != nullptr; }

rt::Value GameModel::measure(std::string_view name) const {
    if (name == kTaskCompleted) return _taskCompleted;
    // Calls the getter through its member pointer; the number becomes an `rt::Value` on return.
    if (const MeasureAccess* m = access(name)) return (this->*(m->get))();
    return rt::Value::missing();
}

bool GameModel::setMeasure(std::string_view name, const rt::Value& value) {
    // The Boolean is handled first because it has no row in the table and converts by truthiness,
    // not as a number.
    if (name == kTaskCompleted) {
        setTaskCompleted(db::truthy(value));
        return true;
    }
    const MeasureAccess* m = access(name);
    if (!m) return false;
    (this->*(m->set))(db::toNumber(value));
    // True means that the name was known, not that the value changed.
    return true;
}

// Assigns the fields directly, since the setters would raise events and would store 1 where the
// cumulative sums must return to 0.
void GameModel::reset() {
    _energy = _smile = _mood = _xp = _score = 0;
    _satisfaction = _cumulativeSatisfaction = _interactionSat = _interactionCumulativeSat = 0;
    // With its total also at 1, tidiness starts at 1 / 1, that is 100 percent.
    _cleanliness = 1;
    _currentCleanliness = 100;
    _cumulativeCleanliness = 1;
    _gameTime = _stCount = _interactionCount = 0;
    _taskCompleted = false;
    _levels.clear();
    _cabins.clear();
    _scenes = Scenes{};
}

void GameModel::disposeScenes() {
    // A copy: a scene's dispose may reach back into the model.
    const Scenes scenes = _scenes;
    // Entries may hold a null scene, hence the test. The copied pointers keep each scene alive
    // until the loop ends, even if a dispose empties the model's own map.
    for (const auto& [name, scene] : scenes)
        if (scene) scene->dispose();
}

rt::Value GameModel::newInteractionEntry(int chrId, int interactionId) {
    rt::List& list = logList(_interactions, "interactions");
    // XP and game time are taken as they stand now; later changes to the measures leave the entry
    // as it is.
    rt::Value entry = rt::Value::object({{"chrId", chrId},
                                         {"currentXP", _xp},
                                         {"interactionId", interactionId},
                                         {"steps", nullptr},
                                         {"time", _gameTime},
                                         {"clientTimeStamp", rt::epochMs()}});
    list.items.push_back(entry);
    return entry;
}

void GameModel::newTimelineEntry() {
    // A snapshot of the measures at this moment, so the calls, in order, trace how they developed
    // over the level.
    rt::List& list = logList(_timeline, "timeline");
    list.items.push_back(rt::Value::object({{"time", _gameTime},
                                            {"cleanliness", _cleanliness},
                                            {"cumulativeCleanliness", _cumulativeCleanliness},
                                            {"currentCleanliness", _currentCleanliness},
                                            {"satisfaction", _satisfaction},
                                            {"cumulativeSatisfaction", _cumulativeSatisfaction},
                                            {"smile", _smile},
                                            {"energy", _energy},
                                            {"mood", _mood}}));
}

void GameModel::newAchievementEntry(int achievementId) {
    rt::List& list = logList(_achievements, "achievements");
    list.items.push_back(rt::Value::object(
        {{"achievementId", achievementId}, {"time", _gameTime}, {"clientTimeStamp", rt::epochMs()}}));
}

rt::Value GameModel::newSpecialTaskEntry(int taskId) {
    rt::List& list = logList(_specialTasks, "specialTasks");
    // The data object is made apart from its entry so that the caller receives just this part;
    // what the caller fills in later shows up in the logged entry, which shares it.
    rt::Value data = rt::Value::object();
    list.items.push_back(rt::Value::object({{"taskId", taskId}, {"data", data}}));
    return data;
}

rt::Value GameModel::newMiniGameEntry(int gameId) {
    rt::List& list = logList(_miniGames, "miniGames");
    // Shared with the log in the same way as a special task's data.
    rt::Value data = rt::Value::object();
    list.items.push_back(rt::Value::object({{"gameId", gameId}, {"data", data}}));
    return data;
}

}  // namespace korvelo::app
