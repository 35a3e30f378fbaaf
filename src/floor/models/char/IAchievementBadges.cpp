/*
 * Keeps the one installed answer in a function-local static, created on first use, so install and
 * installed share it whatever the initialisation order.
 */
#include "floor/models/char/IAchievementBadges.hpp"

namespace korvelo::floor {

namespace {
std::shared_ptr<IAchievementBadges>& slot() {
    static std::shared_ptr<IAchievementBadges> badges;
    return badges;
}
}  // namespace

void IAchievementBadges::install(std::shared_ptr<IAchievementBadges> badges) { slot() = std::move(badges); }

std::shared_ptr<IAchievementBadges> IAchievementBadges::installed() { return slot(); }

}  // namespace korvelo::floor
