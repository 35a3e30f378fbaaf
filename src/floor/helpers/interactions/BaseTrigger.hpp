#pragma once
// The triggers that bring a customer's interaction to the waiting state.
// The interaction row names the kind in `trigger` and gives the settings in
// `triggerParameters`; a trigger raises "activeted" (TriggerEvent) when it
// fires, and the interaction reads its effect sound, voice and action set
// then.
//
//   kind               fires
//   "TimeTrigger"      once, Rnd::integer(minDelay, maxDelay) whole seconds of
//                      level-clock time after it was made (30..59 for "30"
//                      and "60"): a one-shot schedule "timeTrigger", so it
//                      stands still while the clock is paused or held
//   "LocationTrigger"  each time the customer raises the event named by
//                      "activity"; "visited" and "left" only when the
//                      navigation row's containerType equals "where",
//                      "enteringStore" and "exitingStore" whatever "where"
//                      says
//   "Initial"          no trigger: the interaction fires itself in init
// Any other text makes no trigger, and the interaction never waits.
//
// The bounds are numbers or numeric texts (the empty text reads 0). A time
// trigger has an effect sound but no voice and no actions. `kill` stops a
// trigger for good: the schedule is dropped, or the four listeners taken
// off the customer.

#include <memory>
#include <string>

#include "app/helpers/Schedule.hpp"
#include "runtime/Events.hpp"
#include "runtime/Value.hpp"

namespace korvelo::floor {

class IInteractionCustomer;

class BaseTrigger : public rt::EventDispatcher {
public:
    static constexpr const char* TIME_TRIGGER = "TimeTrigger";
    static constexpr const char* LOCATION_TRIGGER = "LocationTrigger";
    static constexpr const char* INITIAL = "Initial";

    /// The trigger of a kind, armed; null for "Initial" and unknown kinds.
    static std::shared_ptr<BaseTrigger> create(const std::string& kind,
                                               const std::shared_ptr<IInteractionCustomer>& customer,
                                               const rt::Value& parameters);

    virtual void kill() {}
    [[nodiscard]] virtual const std::string& soundFX() const;
    [[nodiscard]] virtual const std::string& voice() const;
    /// The action set run when it fires (null for none).
    [[nodiscard]] virtual const rt::Value& action() const;

protected:
    /// Raises "activeted".
    void fire();
};

class TimeTrigger final : public BaseTrigger {
    struct Token {};

public:
    static constexpr const char* SCHEDULE = "timeTrigger";

    TimeTrigger(Token, const rt::Value& parameters);
    /// Draws the delay and arms the schedule.
    static std::shared_ptr<TimeTrigger> create(const rt::Value& parameters);

    void kill() override;
    [[nodiscard]] const std::string& soundFX() const override { return soundFX_; }
    [[nodiscard]] double minDelay() const { return minDelay_; }
    [[nodiscard]] double maxDelay() const { return maxDelay_; }
    /// The drawn delay in seconds.
    [[nodiscard]] int delay() const { return delay_; }

private:
    void onTime();
    [[nodiscard]] app::ScheduleCallback callback();

    double minDelay_ = 0;
    double maxDelay_ = 0;
    int delay_ = 0;
    std::string soundFX_;
    bool armed_ = false;
};

class LocationTrigger final : public BaseTrigger {
    struct Token {};

public:
    LocationTrigger(Token, const rt::Value& parameters);
    /// Listens to the customer's four movement events at once.
    static std::shared_ptr<LocationTrigger> create(const std::shared_ptr<IInteractionCustomer>& customer,
                                                   const rt::Value& parameters);

    void kill() override;
    [[nodiscard]] const std::string& soundFX() const override { return soundFX_; }
    [[nodiscard]] const std::string& voice() const override { return voice_; }
    void setVoice(std::string voice) { voice_ = std::move(voice); }
    [[nodiscard]] const rt::Value& action() const override { return action_; }
    void setAction(rt::Value action) { action_ = std::move(action); }
    [[nodiscard]] const std::string& activity() const { return activity_; }
    void setActivity(std::string activity) { activity_ = std::move(activity); }
    [[nodiscard]] const std::string& where() const { return where_; }
    void setWhere(std::string where) { where_ = std::move(where); }

private:
    void onCustomerEvent(rt::Event& e);

    std::weak_ptr<rt::EventDispatcher> customerEvents_;
    std::string soundFX_, voice_, activity_, where_;
    rt::Value action_;
};

}  // namespace korvelo::floor
