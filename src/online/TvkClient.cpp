/*
 * Maps each operation to one callService call on the service "Tvk". The arguments travel as a
 * positional list without field names, so their order and number are the contract with the server.
 * Nothing is checked on the way: a userId of -1 is sent like any other. Each operation returns a
 * handle, and both the answer and a failure reach the caller through its handlers.
 */
#include "online/TvkClient.hpp"

namespace korvelo::online {

TvkClient::TvkClient(std::shared_ptr<rt::net::RemotingConnection> connection)
    : RemotingServiceClient(std::move(connection), "Tvk") {}

std::shared_ptr<IResponderSignal> TvkClient::Login(const std::string& userName, const std::string& password) {
    return callService("Login", {userName, password});
}

std::shared_ptr<IResponderSignal> TvkClient::GetLevels(std::int32_t userId) {
    return callService("GetLevels", {userId});
}

std::shared_ptr<IResponderSignal> TvkClient::GetScoreList(std::int32_t userId, bool friendFilter) {
    return callService("GetScoreList", {userId, friendFilter});
}

std::shared_ptr<IResponderSignal> TvkClient::GetAchievements(std::int32_t userId) {
    return callService("GetAchievements", {userId});
}

std::shared_ptr<IResponderSignal> TvkClient::ShareAchievements(std::int32_t userId, bool isShareable) {
    // The lower-case first letter is part of the wire name, which the handle's method() reports
    // too.
    return callService("shareAchievements", {userId, isShareable});
}

// The fields of the record are flattened into 23 positions rather than sent as one object. Adding,
// dropping or swapping an entry shifts what the server reads at the positions after it, and
// neighbours of the same type would swap without a compile error.
std::shared_ptr<IResponderSignal> TvkClient::LevelRecord(const LevelRecordArgs& r) {
    return callService("LevelRecord", {r.userId,
                                       r.version,
                                       r.levelId,
                                       r.clientTimezone,
                                       r.appAgent,
                                       r.startDate,
                                       r.endDate,
                                       r.gameDuration,
                                       r.smile,
                                       r.score,
                                       r.gainedXP,
                                       r.cleanliness,
                                       r.cumulativeCleanliness,
                                       r.cleanlinessStar,
                                       r.satisfaction,
                                       r.cumulativeSatisfaction,
                                       r.satisfactionStar,
                                       r.interactions,
                                       r.timeline,
                                       r.achievements,
                                       r.specialTasks,
                                       r.miniGames,
                                       r.success});
}

std::shared_ptr<IResponderSignal> TvkClient::FBConnectRecord(std::int32_t userId,
                                                             const std::string& accessToken) {
    return callService("FBConnectRecord", {userId, accessToken});
}

std::shared_ptr<IResponderSignal> TvkClient::ConflictControl(std::int32_t userId) {
    return callService("ConflictControl", {userId});
}

std::shared_ptr<IResponderSignal> TvkClient::DataSync(const rt::Value& gameData) {
    // The whole value is the single argument; its contents are not spread over positions.
    return callService("DataSync", {gameData});
}

}  // namespace korvelo::online
