#pragma once
// What a customer needs of each of its two interactions (the interaction
// step machine implements it): whether it waits for the player, whether it
// is over, and the two ways it ends early: deactivated (it never waits
// again) when the customer leaves after the level's time, killed with the
// customer.

namespace korvelo::floor {

class ICharInteraction {
public:
    virtual ~ICharInteraction() = default;
    /// Waiting for the player's tap.
    [[nodiscard]] virtual bool isActive() const = 0;
    /// Run to its end (answered, missed or failed).
    [[nodiscard]] virtual bool isCompleted() const = 0;
    virtual void deactivate() = 0;
    virtual void kill() = 0;
};

}  // namespace korvelo::floor
