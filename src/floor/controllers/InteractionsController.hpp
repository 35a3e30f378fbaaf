#pragma once
// The one dispatcher of customer interactions for the whole run. It gives
// each new customer its interactions, holds the global lock
// `currentInteraction` (the interaction in progress), hears every
// interaction it made before anyone else, applies their effects to the
// customer and the game model, holds the level clock and lowers the music,
// the ambience and "fx1" while a request runs, replaces an ended welcome or
// notice by a fresh notice, and passes the interaction events on.
//
// Events passed on (the interaction's own InteractionEvent, `interaction`
// still the raiser): "onActivated", "onStarted", "onCompleted", "onSwaped",
// "onFail" and "followUp".
//
// Started: the lock is taken, the current scene's camera locked; for a
// request (not a welcome or notice) the masters of "musics", "environmentFX"
// and "fx1" go to 0.5, 0.75 and 0 over 2 s (linear), the exclamation clears
// and the model's interactionCount rises; the clock is suspended.
// Ended ("onCompleted", "onSwaped", "onFail"), in order:
//   1. "onCompleted" or "onFail" of the lock's holder releases the lock (a
//      hand-over keeps it: the customer has made the next one current);
//   2. the interaction is no longer heard;
//   3. a welcome or notice: a random "Notice" row becomes the customer's new
//      primary interaction; a request: on "onCompleted" the masters return
//      to 1 over 2 s, and in every case the exclamation clears;
//   4. unless "onSwaped", the clock's hold is released;
//   5. "onCompleted", or "onFail" of the lock's holder (a request missed in
//      its close-up, whose camera a pop-up closed meanwhile left locked),
//      unlocks the current scene's camera;
//   6. the event is passed on;
//   7. a welcome or notice is killed (the event keeps it alive until its
//      delivery is over).
//
// Effects ("onEffect", an object of measure names and amounts): the
// customer's satisfaction takes "satisfaction"; the model's satisfaction
// only while the interaction is at a step with options: += d, its
// cumulative sum += the mean of the satisfactions the step offers (then
// raised to the satisfaction), and likewise the interaction sums; "score" +=
// round(d/2 + d × smile/200), halves up; every other measure of the model
// += d; other keys are ignored.
//
// `clear` (level start and end) forgets the lock and the handed-out ids, and
// also stops the masters' tweens and sets the three masters back to 1, so a
// level left while a request ran does not keep the next one's music ducked.
//
// `install` (start-up) makes the dispatcher the spawner's: every new
// customer is handed over through IInteractionDispatcher; and the answer of
// the scene framework's interaction lock (scene::IInteractionLock), which the
// scene view, the scene changes, the store manager and the garment handling
// read. An interaction killed while it held the lock (its customer removed)
// no longer counts as in progress: it can raise nothing that would release
// the lock.

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "floor/controllers/IInteractionDispatcher.hpp"
#include "runtime/Events.hpp"
#include "runtime/Value.hpp"
#include "runtime/display/Stage.hpp"

namespace korvelo::floor {

class IInteractionCustomer;
class Interaction;
class InteractionEvent;

class InteractionsController : public rt::EventDispatcher, public IInteractionDispatcher {
    struct Token {};

public:
    static constexpr const char* SINGLETON_ERROR = "This is a singleton class, you should use getInstance method!";
    /// The dispatcher hears its interactions before every other listener.
    static constexpr int LISTENER_PRIORITY = std::numeric_limits<int>::max() - 1;
    static constexpr double DUCK_SECONDS = 2;
    static constexpr double MUSIC_DUCKED = 0.5;
    static constexpr double AMBIENCE_DUCKED = 0.75;
    static constexpr double FX1_DUCKED = 0;

    /// Always fails with SINGLETON_ERROR: use instance().
    InteractionsController();
    explicit InteractionsController(Token);
    ~InteractionsController() override;

    /// The dispatcher, made on first use.
    static const std::shared_ptr<InteractionsController>& instance();
    /// Start-up: the spawner hands every new customer to the dispatcher, and
    /// the scene framework's interaction lock is answered by it.
    static void install();
    /// Forgets the current interaction and the handed-out ids; the masters
    /// stop their tweens and stand at 1.
    static void clear();
    /// The native stage the mini-games open on (held weakly; none opens
    /// without it).
    static void setStage(const std::shared_ptr<rt::Stage>& stage);
    [[nodiscard]] static std::shared_ptr<rt::Stage> stage();
    /// Whether an interaction is in progress: the current one, unless it was
    /// killed (the lock the scene view, the scene changes and the store
    /// manager read through scene::IInteractionLock once installed).
    [[nodiscard]] static bool interactionInProgress();

    [[nodiscard]] const std::shared_ptr<Interaction>& currentInteraction() const { return current_; }
    /// Makes an interaction the one in progress at once (a tap, before the
    /// customer's close-up).
    void muteInteraction(const std::shared_ptr<Interaction>& interaction);
    /// Gives a new customer its interactions: maybe a main one (rate,
    /// difficulty range, redraws against the ids handed out), then a welcome.
    void createInteraction(const std::shared_ptr<IInteractionCustomer>& customer, bool hasSecondary = true);
    /// The spawner's hand-over of a new customer: createInteraction with a
    /// secondary interaction asked for.
    void createInteraction(const std::shared_ptr<CharAI>& customer) override;
    /// Replaces the customer's secondary interaction by one of the row with
    /// that id (the old one is only no longer heard). An id without a row is
    /// traced and changes nothing.
    void activateInteraction(const std::shared_ptr<IInteractionCustomer>& customer, int interactionId);
    /// At time up: the customers whose secondary interaction waits, and
    /// neither of whose interactions is in progress, stop waiting (primary,
    /// then secondary).
    void killAllInteractions(const std::vector<std::shared_ptr<IInteractionCustomer>>& customers);
    /// The same over the live customers (`charAIs` of CharController).
    void killAllInteractions();

    [[nodiscard]] int minDifficulty() const { return minDifficulty_; }
    void setMinDifficulty(int value) { minDifficulty_ = value; }
    [[nodiscard]] int maxDifficulty() const { return maxDifficulty_; }
    void setMaxDifficulty(int value) { maxDifficulty_ = value; }
    [[nodiscard]] double interactionRate() const { return interactionRate_; }
    void setInteractionRate(double value) { interactionRate_ = value; }
    /// The ids of the main interactions handed out since the last clear.
    [[nodiscard]] const std::vector<int>& handedOut() const { return handedOut_; }

private:
    /// Makes, hears and inits an interaction of a row.
    std::shared_ptr<Interaction> make(const std::shared_ptr<IInteractionCustomer>& customer, const rt::Value& row,
                                      bool followUp);
    void hear(const std::shared_ptr<Interaction>& interaction, bool followUp);
    void stopHearing(const std::shared_ptr<Interaction>& interaction);
    void giveNotice(const std::shared_ptr<IInteractionCustomer>& customer);
    void passOn(InteractionEvent& e);

    void onActivated(InteractionEvent& e);
    void onStarted(InteractionEvent& e);
    void onEnded(InteractionEvent& e);
    void onEffect(InteractionEvent& e);

    static void duck(bool down);
    /// Locks or unlocks the current scene's camera (none: nothing).
    static void lockCamera(bool lock);

    std::shared_ptr<Interaction> current_;
    int minDifficulty_ = 0;
    int maxDifficulty_ = 0;
    double interactionRate_ = 1;
    std::vector<int> handedOut_;
};

}  // namespace korvelo::floor
