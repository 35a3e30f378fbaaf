/*
 * Turns a finished level into the arguments of one remote call and looks after that call until it
 * is answered. `levelRecordArgs` only reads the model and the summary, so the summary must be
 * built first. `LevelRecordSender` keeps the latest request; sending, answering and destruction
 * all pass through `detach`, so at most one request can call back into the sender.
 */
#include "app/helpers/LevelRecord.hpp"

#include <string>

#include "online/AMFServices.hpp"
#include "online/NetConnectionSingleton.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/platform/Device.hpp"

namespace korvelo::app {

std::string appAgent() {
    const rt::DeviceStrings& d = rt::deviceStrings();
    return "{manufacturer:'" + d.manufacturer + "',os:'" + d.os + "',version:'" + d.version + "'}";
}

online::LevelRecordArgs levelRecordArgs(const GameModel& model, const db::LevelData& level, const LevelSum& sum,
                                        std::int32_t userId) {
    online::LevelRecordArgs r;
    r.userId = userId;
    r.version = "1.1.0";
    r.levelId = level.levelId + 1.0;
    r.clientTimezone = std::to_string(rt::clock().timezoneOffsetMinutes());
    r.appAgent = appAgent();
    r.startDate = rt::numberToText(model.startDate());
    // Read from the wall clock here, so it marks when the arguments are built; build them just
    // before sending.
    r.endDate = rt::numberToText(rt::epochMs());
    r.gameDuration = rt::numberToText(level.ld);
    r.smile = model.smile();
    // The summary's sum includes the service and task bonuses, which `model.score()` does not.
    r.score = sum.scoreSum;
    r.gainedXP = model.xp();
    // Sent as a fraction, not in percent: 45 gained out of 50 gives 0.9.
    r.cleanliness = model.cleanliness() / model.cumulativeCleanliness();
    r.cumulativeCleanliness = model.cumulativeCleanliness();
    r.cleanlinessStar = sum.cleanlinessStar;
    r.satisfaction = model.satisfaction() / model.cumulativeSatisfaction();
    r.cumulativeSatisfaction = model.cumulativeSatisfaction();
    r.satisfactionStar = sum.satisfactionStar;
    r.interactions = model.interactions();
    r.timeline = model.timeline();
    r.achievements = model.achievements();
    r.specialTasks = model.specialTasks();
    r.miniGames = model.miniGames();
    r.success = sum.success;
    return r;
}

LevelRecordSender::~LevelRecordSender() {
    detach();
}

void LevelRecordSender::detach() {
    // The handlers capture `this`, so they must be cleared before the sender goes away or moves on
    // to another request. The request is null until the first send, and its handle stays in place
    // afterwards for `lastRequest`.
    if (_lastRequest) _lastRequest->setResultHandler(nullptr).setErrorHandler(nullptr);
}

void LevelRecordSender::send(const online::LevelRecordArgs& record) {
    detach();
    // The client lives only for this call; the request handle is what the sender keeps.
    online::TvkClient client(online::NetConnectionSingleton::getNetConnection());
    _lastRequest = client.LevelRecord(record);
    _lastRequest->setResultHandler([this](const rt::Value& result) { onSaveGameCallback(result); })
        .setErrorHandler([this](const rt::Value& error) { onSaveGameFail(error); });
}

void LevelRecordSender::onSaveGameCallback(const rt::Value& result) {
    // Clears both handlers first, so this request cannot report a second outcome.
    detach();
    online::AMFServices::getLevels();
    rt::trace(SAVED, result);
}

void LevelRecordSender::onSaveGameFail(const rt::Value& error) {
    detach();
    rt::trace(SAVE_FAILED, error);
}

}  // namespace korvelo::app
