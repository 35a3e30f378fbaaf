#pragma once
// One shift a player played, as the level flow would report it, and the
// level record that carries it to the gateway (the tests and the viewers
// store results through it to fill the level lists and score lists).

#include <string>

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

}  // namespace testing_support
