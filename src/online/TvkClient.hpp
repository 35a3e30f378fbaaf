#pragma once
// The client of the remote service "Tvk": one operation per remote method,
// arguments in the server's order.

#include <cstdint>
#include <memory>
#include <string>

#include "online/RemotingServiceClient.hpp"

namespace korvelo::online {

/// The 23 arguments of the level record, in the order they are sent.
struct LevelRecordArgs {
    std::int32_t userId = -1;
    std::string version;
    double levelId = 1;
    std::string clientTimezone;
    std::string appAgent;
    std::string startDate;
    std::string endDate;
    std::string gameDuration;
    double smile = 0;
    double score = 0;
    double gainedXP = 0;
    double cleanliness = 0;
    double cumulativeCleanliness = 0;
    std::int32_t cleanlinessStar = 0;
    double satisfaction = 0;
    double cumulativeSatisfaction = 0;
    std::int32_t satisfactionStar = 0;
    rt::Value interactions = rt::Value::list();
    rt::Value timeline = rt::Value::list();
    rt::Value achievements = rt::Value::list();
    rt::Value specialTasks = rt::Value::list();
    rt::Value miniGames = rt::Value::list();
    /// Travels as a Boolean (a caller's 1 or 0 becomes true or false).
    bool success = false;
};

class TvkClient : public RemotingServiceClient {
  public:
    explicit TvkClient(std::shared_ptr<rt::net::RemotingConnection> connection);

    std::shared_ptr<IResponderSignal> Login(const std::string& userName, const std::string& password);
    std::shared_ptr<IResponderSignal> GetLevels(std::int32_t userId);
    std::shared_ptr<IResponderSignal> GetScoreList(std::int32_t userId, bool friendFilter);
    std::shared_ptr<IResponderSignal> GetAchievements(std::int32_t userId);
    /// Wire name "shareAchievements".
    std::shared_ptr<IResponderSignal> ShareAchievements(std::int32_t userId, bool isShareable);
    std::shared_ptr<IResponderSignal> LevelRecord(const LevelRecordArgs& record);
    std::shared_ptr<IResponderSignal> FBConnectRecord(std::int32_t userId, const std::string& accessToken);
    std::shared_ptr<IResponderSignal> ConflictControl(std::int32_t userId);
    std::shared_ptr<IResponderSignal> DataSync(const rt::Value& gameData);
};

}  // namespace korvelo::online
