#pragma once
// Whether a customer interaction is in progress: the global lock that the
// scene view asks before it follows a drag. The store floor's interaction
// dispatcher answers it and installs itself once; with nothing installed no
// interaction is in progress.

#include <memory>

namespace korvelo::scene {

class IInteractionLock {
public:
    virtual ~IInteractionLock() = default;
    /// True while an interaction runs.
    [[nodiscard]] virtual bool interactionInProgress() const = 0;

    /// Installs the one answer (null: none, so no interaction).
    static void install(std::shared_ptr<IInteractionLock> lock);
    /// What the installed lock answers; false without one.
    [[nodiscard]] static bool inProgress();
};

}  // namespace korvelo::scene
