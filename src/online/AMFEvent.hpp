/*
 * Defines the event that reports how a service request ended: the type text tells request and
 * outcome, and the inherited data field carries the payload, which AMFServices fills on success
 * and leaves empty on failure.
 */
#pragma once
// The outcome events of the service facade.

#include <memory>
#include <string>

#include "runtime/Events.hpp"

namespace korvelo::online {

class AMFEvent : public rt::Event {
  public:
    static constexpr const char* GET_LEVELS_SUCCESS = "getLevelsSuccess";
    static constexpr const char* GET_LEVELS_FAIL = "getLevelsFail";
    // The text differs from the constant's name, so a listener spelling it out must use
    // "getStatisticsSuccess".
    static constexpr const char* GET_SCORELIST_SUCCESS = "getStatisticsSuccess";
    static constexpr const char* GET_SCORELIST_FAIL = "getStatisticsFail";
    static constexpr const char* GET_ACHIEVEMENTS_SUCCESS = "getAchievementsSuccess";
    static constexpr const char* GET_ACHIEVEMENTS_FAIL = "getAchievementsFail";
    static constexpr const char* GET_SHARE_SUCCESS = "shareSuccess";
    static constexpr const char* GET_SHARE_FAIL = "shareFail";

    explicit AMFEvent(std::string type, rt::Value payload = {}, bool bubbles = false, bool cancelable = false)
        : rt::Event(std::move(type), bubbles, cancelable, std::move(payload)) {}

    // Builds an AMFEvent, not a plain rt::Event, so a copy keeps its class.
    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override {
        return std::make_shared<AMFEvent>(type(), data, bubbles(), cancelable());
    }
};

}  // namespace korvelo::online
