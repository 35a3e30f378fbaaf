/*
 * Keeps the one installed lock in a function-local static that exists from its first use, so
 * install and inProgress work in either order.
 */
#include "scene/interfaces/IInteractionLock.hpp"

namespace korvelo::scene {

namespace {
std::shared_ptr<IInteractionLock>& installed() {
    static std::shared_ptr<IInteractionLock> lock;
    return lock;
}
}  // namespace

void IInteractionLock::install(std::shared_ptr<IInteractionLock> lock) { installed() = std::move(lock); }

bool IInteractionLock::inProgress() {
    const auto& lock = installed();
    return lock && lock->interactionInProgress();
}

}  // namespace korvelo::scene
