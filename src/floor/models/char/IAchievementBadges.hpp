#pragma once
// What a customer's quick welcome asks of the level flow: showing the badges
// of the achievements it has just earned, one after another. The level flow
// installs the one answer (its badge pop-ups); with none installed the
// achievements are still earned, but no badge shows.

#include <functional>
#include <memory>

#include "runtime/Value.hpp"

namespace korvelo::floor {

class IAchievementBadges {
public:
    virtual ~IAchievementBadges() = default;
    /// Shows a badge for each code of `codes` (a list of texts) in turn and
    /// calls `afterLast` when the last one has closed.
    virtual void showAchievement(const rt::Value& codes, std::function<void()> afterLast) = 0;

    /// Installs the one answer (null: none).
    static void install(std::shared_ptr<IAchievementBadges> badges);
    [[nodiscard]] static std::shared_ptr<IAchievementBadges> installed();
};

}  // namespace korvelo::floor
