#pragma once
// One shift a player played, as the level flow would report it, and the
// level record that carries it to the gateway (the tests and the viewers
// store results through it to fill the level lists and score lists), or the
// gateway's state file holding such records from the start.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/TvkClient.hpp"
#include "runtime/Value.hpp"

namespace testing_support {

struct Played {
    int userId = 1;
    int levelId = 1;
    double score = 0;
    double gainedXP = 0;
    double satisfaction = 0;  // fractions 0..1
    double cleanliness = 0;
    int satisfactionStar = 0;
    int cleanlinessStar = 0;
    bool success = false;
    std::string achievements = "[]";  // the record's achievement entries, as JSON
};

/// The level record of a played shift, with plain values for the rest.
inline korvelo::online::LevelRecordArgs levelRecordOf(const Played& p) {
    korvelo::online::LevelRecordArgs r;
    r.userId = p.userId;
    r.version = "1.1.0";
    r.levelId = p.levelId;
    r.clientTimezone = "-180";
    r.startDate = "1";
    r.endDate = "2";
    r.gameDuration = "240";
    r.score = p.score;
    r.gainedXP = p.gainedXP;
    r.satisfaction = p.satisfaction;
    r.cleanliness = p.cleanliness;
    r.satisfactionStar = p.satisfactionStar;
    r.cleanlinessStar = p.cleanlinessStar;
    r.success = p.success;
    r.achievements = rt::parseJson(p.achievements);
    return r;
}

/// The text of a gateway state file (tools/gateway/service.js) holding the
/// level records of these shifts, in order, each with the 23 fields the
/// gateway takes, and no shares or links.
inline std::string gatewayStateOf(const std::vector<Played>& shifts) {
    auto records = nlohmann::json::array();
    double received = 1700000000000;
    for (const auto& p : shifts) {
        const auto r = levelRecordOf(p);
        records.push_back({{"userId", r.userId},
                           {"version", r.version},
                           {"levelId", r.levelId},
                           {"clientTimezone", r.clientTimezone},
                           {"appAgent", "tests"},
                           {"startDate", r.startDate},
                           {"endDate", r.endDate},
                           {"gameDuration", r.gameDuration},
                           {"smile", 100},
                           {"score", r.score},
                           {"gainedXP", r.gainedXP},
                           {"cleanliness", r.cleanliness},
                           {"cumulativeCleanliness", 1},
                           {"cleanlinessStar", r.cleanlinessStar},
                           {"satisfaction", r.satisfaction},
                           {"cumulativeSatisfaction", 1},
                           {"satisfactionStar", r.satisfactionStar},
                           {"interactions", nlohmann::json::array()},
                           {"timeline", nlohmann::json::array()},
                           {"achievements", nlohmann::json::parse(p.achievements)},
                           {"specialTasks", nlohmann::json::array()},
                           {"miniGames", nlohmann::json::array()},
                           {"success", r.success},
                           {"receivedAt", received += 60000}});
    }
    return nlohmann::json{{"records", records}, {"share", nlohmann::json::object()}, {"links", nlohmann::json::object()}}
        .dump(1);
}

/// Shifts of levels 1 to `levels` of the player, each passed with a
/// score and stars that grow level by level.
inline std::vector<Played> passedLevels(int levels, int userId = 1) {
    std::vector<Played> out;
    for (int k = 1; k <= levels; ++k) {
        Played p;
        p.userId = userId;
        p.levelId = k;
        p.score = 9000 + 500 * k;
        p.gainedXP = 40 + 5 * k;
        p.satisfaction = 0.8;
        p.cleanliness = 0.85;
        p.satisfactionStar = 1 + k % 3;
        p.cleanlinessStar = 1 + (k + 1) % 3;
        p.success = true;
        out.push_back(p);
    }
    return out;
}

}  // namespace testing_support
