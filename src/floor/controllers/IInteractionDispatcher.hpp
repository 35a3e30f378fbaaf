#pragma once
// The interaction dispatcher as the spawner meets it: each new customer is
// handed over once, right after it is made and before its values are set,
// to receive its interactions (an "Initial" one becomes active at once).

#include <memory>

namespace korvelo::floor {

class CharAI;

class IInteractionDispatcher {
public:
    virtual ~IInteractionDispatcher() = default;
    virtual void createInteraction(const std::shared_ptr<CharAI>& customer) = 0;
};

}  // namespace korvelo::floor
