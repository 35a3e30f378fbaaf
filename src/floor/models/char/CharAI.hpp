#pragma once
// The mind of one customer: it walks the customer's layer between the named
// containers of the store's scenes (a path finder on the navigation table
// "containers") and decides at every arrival what the customer does next;
// on the way it drives the figure (view, body state, facing, skin, face,
// badges) and raises its movement events (AIEvents).
//
// Timing. Every wait is on the level clock ("default"), which stands still
// while the game is paused and while an interaction holds it, except the
// rummaging wait, a tween delay: the game's pause holds it, an interaction
// does not. The customer's timed work runs on five handlers of its own
// (rummaging, cabin, idle, stay, cabin queue), so cancelling them never
// touches another customer's.
//
//   quantity                       value
//   walk speed                     135 units/s, whatever a walk asks for
//   rummaging wait                 5 s (tween delay), with more than 5000 ms left
//   cabin wait                     7500 ms, clock "running" and more than 7500 ms left
//   cabin queue retry              3000 ms, clock "running" and more than 1000 ms left
//   wait at the cash point         3 s (an idle wait)
//   stay check                     every 1000 ms, started with the clock
//                                  "running" and more than 1000 ms left
//   rummaging outcome              "makeAMess" 0.4, "pickItem" 0.35, "makeDecision" 0.15
//   after taking a garment         0.8 move on (0.35 pay, else a cabin), 0.2 decide
//   after the cabin wait           0.5 pay, else 0.5 a return rack, else drop it there
//   garments rummaged and taken    "pants", "shirt", "sweatshirt"
//   garment taken into a cabin     Garments row 40, by a customer with empty hands
//   layer z                        999 at a container's N side, 0 at its P side
//                                  and after every navigation step
//
// Decisions (makeDecision): nothing while idle; otherwise the move stops and
// a decision set beforehand (setDecision) runs instead of choosing. The
// candidates are the rows, in table order, that are a cabin (carrying a
// garment, not standing in a cabin), a return rack (carrying a garment, not
// standing at one), a rack (not leaving) or an entrance (leaving). They are
// shuffled and tried in turn: the row the customer stands at is skipped; a
// cabin tries gotoCabin, and once no cabin is free every later cabin is
// skipped; any other row is followed. With no candidate at all the customer
// stays. When candidates were found but none started a move, a leaving
// customer with empty hands standing at an entrance is removed there, and
// any other waits 2 s (idle) and decides again.
//
// Arrivals (the route's last row reached): the body goes "idle", then by the
// row's type: a rack, rummaging; a return rack, the garment dropped there; a
// cabin, the cabin wait; a cabin queue, the queue retry; a cash point,
// paying; an entrance, "exitingStore" when leaving (then a decision with a
// garment, else removal) or "enteringStore" (then a decision), either
// skipped while an idle wait has begun meanwhile; any other, a decision. An
// arrival without a current row is traced and decides again.
//
// Cabins. A cabin is a row with a return-rack record and a pass-through
// door. gotoCabin takes the first free one of the shuffled cabins (its door
// neither locked nor reserved), reserves its door and follows it; a walk
// that ends in the cabin locks the door, and setting out from inside the
// cabin unlocks it and ends the reservation. The customer gives its door up
// also when it sets out for a row of its own choosing that is neither the
// cabin nor its door (not the door and waypoint legs the path finder adds),
// and when it is removed: the reservation and the lock it set end.
//
// Removal (kill) ends every handler, both interactions, the door, the layer
// (with its figure) and the customer's place in the spawner's list; the
// navigation notices still to come are ignored.
//
// Interactions. `primaryInteraction` and `secondaryInteraction` hold none
// until the dispatcher gives the customer its own; a customer without a
// secondary one pays (gotoCashPoint), one whose secondary is not completed
// does not.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/helpers/Schedule.hpp"
#include "data/db/datas/LayoutRecords.hpp"
#include "floor/helpers/interactions/IInteractionCustomer.hpp"
#include "floor/models/char/ICharAI.hpp"
#include "runtime/Value.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/helpers/PathFinder.hpp"

namespace korvelo::db {
class EmotionData;
class GarmentData;
}  // namespace korvelo::db

namespace korvelo::app {
class GameClock;
}

namespace korvelo::floor {

class CharContainer;
class CharDisplay;
class CharLayer;
class DoorContainer;
class GarmentContainer;
class ICharInteraction;
class QueContainer;

class CharAI : public scene::PathFinder, public ICharAI, public IInteractionCustomer {
    struct Token {};

public:
    static constexpr double WALK_SPEED = 135;
    static constexpr double RUMMAGING_DELAY = 5;  // seconds, a tween delay
    static constexpr double CABIN_DELAY = 7500;
    static constexpr double CABIN_QUE_DELAY = 3000;
    static constexpr double PURCHASE_IDLE = 3;  // seconds
    static constexpr double LIFE_CHECK = 1000;
    static constexpr double START_MARGIN = 1000;
    static constexpr double RUMMAGING_MARGIN = 5000;
    static constexpr double CABIN_MARGIN = 7500;
    static constexpr double CABIN_QUE_MARGIN = 1000;
    /// The wait of a decision that found no move to start.
    static constexpr double RETRY_IDLE = 2;
    static constexpr double CABIN_GARMENT_ID = 40;
    static constexpr double Z_SIDE_N = 999;
    static constexpr double Z_SIDE_P = 0;
    /// The close-up: in front of every layer of the column, at the right,
    /// 2.35 times the size, the feet just below the screen. The offset is
    /// fitted to the figures' height: 2.35 times a figure is about 515 units
    /// high, so its head stands a fifth of the way down and its upper body
    /// rises above the cash desk's counter. Out of close-up the customer
    /// stands where it stood before.
    static constexpr double CLOSE_UP_Z = -9999;
    static constexpr const char* CLOSE_UP_X = "right-=175";
    static constexpr const char* CLOSE_UP_Y = "bottom+=80";
    static constexpr double CLOSE_UP_SCALE = 2.35;
    /// A request starts this long after its close-up has ended (seconds).
    static constexpr double REQUEST_START_DELAY = 0.25;

    /// An operation a decision set beforehand runs, with its first argument.
    using Operation = bool (CharAI::*)(const rt::Value&);

    /// Use create().
    CharAI(Token, const std::shared_ptr<CharLayer>& layer, const std::shared_ptr<CharContainer>& container);
    ~CharAI() override;
    /// The customer of a layer and its container.
    static std::shared_ptr<CharAI> create(const std::shared_ptr<CharLayer>& layer,
                                          const std::shared_ptr<CharContainer>& container);

    // --- behaviour --------------------------------------------------------------
    /// Starts the customer at an entrance row: its stay and the walk there,
    /// or, with the clock not "running" or 1000 ms or less left, the way out.
    void born(const std::shared_ptr<db::NavPathData>& entrance);
    /// Chooses and starts the next move (see the header comment).
    void makeDecision();
    /// The next decision runs `operation` with the first of `args` (further
    /// arguments are ignored) instead of choosing.
    void setDecision(Operation operation, std::vector<rt::Value> args = {});
    [[nodiscard]] bool hasDecision() const { return decision_ != nullptr; }
    /// To a free cabin; `sender` true marks the customer sent and, with no
    /// cabin free, sends it to a cabin queue instead.
    bool gotoCabin(const rt::Value& sender = {});
    /// Out through a random entrance; 1 leaves with a shopping bag. False
    /// without an entrance, or after the level's time (the interactions are
    /// then deactivated).
    bool exitStore(const rt::Value& first = {});
    /// To a random cash point, unless the secondary interaction is there
    /// and not completed.
    bool gotoCashPoint(const rt::Value& unused = {});
    /// To a random container of a type; false when there is none.
    bool gotoContainerByType(const std::string& type);
    /// Stands still facing front for `seconds` of clock time (at most the
    /// time left), then decides; after the level's time it leaves instead.
    void idle(double seconds);
    /// The garment is gone, dropped nowhere.
    void clearInventory();
    /// Ends the move and the rummaging, cabin and idle waits.
    void stop() override;
    /// Removes the customer (see the header comment).
    void kill() override;
    [[nodiscard]] bool killed() const { return killed_; }

    // --- path finder legs -------------------------------------------------------
    std::shared_ptr<rt::Timeline> walkTo(rt::Point point, double speed = WALK_SPEED) override;
    std::shared_ptr<rt::Timeline> gotoCell(const std::shared_ptr<scene::BaseCell>& cell) override;
    void followPath(const std::shared_ptr<db::NavPathData>& row) override;

    // --- state ------------------------------------------------------------------
    [[nodiscard]] std::shared_ptr<CharLayer> charLayer() const { return charLayer_.lock(); }
    [[nodiscard]] std::shared_ptr<CharContainer> charContainer() const { return charContainer_.lock(); }
    [[nodiscard]] const std::shared_ptr<CharDisplay>& currentDisplay() const { return currentDisplay_; }

    [[nodiscard]] const std::string& animState() const { return animState_; }
    void setAnimState(const std::string& state);
    [[nodiscard]] const std::string& skinName() const { return skinName_; }
    void setSkinName(const std::string& skin);
    /// "0"/"front", "1"/"back", "2"/"side"; any other keeps the view shown.
    [[nodiscard]] const std::string& displayState() const { return displayState_; }
    void setDisplayState(const std::string& state);
    [[nodiscard]] int displayDirection() const { return displayDirection_; }
    void setDisplayDirection(int direction);

    [[nodiscard]] double satisfaction() const { return satisfaction_; }
    void setSatisfaction(double value);
    [[nodiscard]] double counter() const { return counter_; }
    void setCounter(double value);
    [[nodiscard]] bool exclamation() const { return exclamation_; }
    void setExclamation(bool value);
    [[nodiscard]] bool marked4Exit() const { return marked4Exit_; }
    /// Also refreshes the badges.
    void setMarked4Exit(bool value);
    /// The face of a step (none: every face "Neutral").
    void setEmotion(std::shared_ptr<db::EmotionData> emotion);
    [[nodiscard]] const std::shared_ptr<db::EmotionData>& emotion() const { return emotion_; }

    [[nodiscard]] double lifeTime() const { return lifeTime_; }
    void setLifeTime(double seconds) { lifeTime_ = seconds; }
    /// Clock time of the stay so far, in ms.
    [[nodiscard]] double elapsed() const { return elapsed_; }
    [[nodiscard]] bool hasItem() const { return item_ != nullptr; }
    [[nodiscard]] const std::shared_ptr<db::GarmentData>& item() const { return item_; }
    [[nodiscard]] bool hasBag() const { return bag_; }
    [[nodiscard]] bool isIdle() const { return isIdle_; }
    void setIsIdle(bool value) { isIdle_ = value; }
    [[nodiscard]] bool isSuspended() const { return isSuspended_; }
    [[nodiscard]] bool sentToCabin() const { return sentToCabin_; }
    void setSentToCabin(bool value) { sentToCabin_ = value; }
    [[nodiscard]] int resourceIndex() const { return resourceIndex_; }
    void setResourceIndex(int index) { resourceIndex_ = index; }
    [[nodiscard]] const std::string& voicePrefix() const { return voicePrefix_; }
    void setVoicePrefix(std::string prefix) { voicePrefix_ = std::move(prefix); }

    /// The interactions as the customer holds them; the interaction engine's
    /// interactions, or others that only wait and end.
    void setPrimaryInteraction(std::shared_ptr<ICharInteraction> interaction) { primary_ = std::move(interaction); }
    void setSecondaryInteraction(std::shared_ptr<ICharInteraction> interaction) {
        secondary_ = std::move(interaction);
    }
    /// The interactions of the interaction engine (none for others).
    [[nodiscard]] std::shared_ptr<Interaction> primaryInteraction() const override;
    void setPrimaryInteraction(std::shared_ptr<Interaction> interaction) override;
    [[nodiscard]] std::shared_ptr<Interaction> secondaryInteraction() const override;
    void setSecondaryInteraction(std::shared_ptr<Interaction> interaction) override;
    /// True while the secondary interaction is there and waits.
    [[nodiscard]] bool hasInteraction() const override;

    // --- the player's side --------------------------------------------------------
    /// Runs an interaction that waits: the customer holds still (suspended)
    /// until its "onCompleted", it becomes the interaction in progress at
    /// once, and it starts, for a request 0.25 s after the close-up, else at
    /// once facing front, impatient. False, changing nothing, for none or
    /// one that does not wait. A request whose waiting ended before its
    /// delayed start (its time ran out during the close-up) does not start:
    /// the customer is let go, zoomed out, decides, and the lock it took is
    /// released if it still holds.
    bool runInteraction(const std::shared_ptr<Interaction>& interaction) override;
    /// Into close-up: the camera zooms to the customer's plane (moving the
    /// customer to the scene's deepest zoom first when it stands deeper),
    /// the layer plays out, then stands in front of everything at the
    /// right, 2.35 times its size, and plays in. Null when in close-up already.
    std::shared_ptr<rt::Timeline> closeUp();
    /// Out of close-up: zoom 0, the layer back among the components at its
    /// size and depth order, the close-up's x kept. Null when not in close-up.
    std::shared_ptr<rt::Timeline> wide();
    [[nodiscard]] bool inCloseUp() const { return closeUp_; }
    /// Drawn on the first read: whole part 40..99, fraction part 50..99.
    [[nodiscard]] CustomerPrice price() override;
    /// Drawn on the first read: 2..4.
    [[nodiscard]] int itemcount() override;
    [[nodiscard]] std::shared_ptr<rt::EventDispatcher> events() override { return shared_from_this(); }

    // --- figure refresh -----------------------------------------------------------
    /// The figure: one view awake, dressed, turned and playing as the customer is.
    void invalidate();
    /// The badges: exclamation, countdown, bar, and whether they show.
    void invalidateUI();
    /// The face of the current view.
    void invalidateEmotions();

    /// Whether a handler of the customer is pending (tests and tools).
    [[nodiscard]] bool rummaging() const;
    [[nodiscard]] bool cabinWaiting() const;
    [[nodiscard]] bool queueWaiting() const;
    [[nodiscard]] bool lifeTimeRunning() const;
    [[nodiscard]] bool idleWaiting() const;

protected:
    void onNavigation(scene::NavigationEvent& event) override;
    void onCompleted(scene::NavigationEvent& event) override;

private:
    /// A touch that began on the customer (see runInteraction).
    void onTouch();
    /// The interaction's "onCompleted": free again, out of close-up first.
    void unSuspend();
    /// The delayed start of a request after its close-up.
    void startRequest(const std::shared_ptr<Interaction>& interaction);
    /// The move into or out of close-up, ending in `place`.
    std::shared_ptr<rt::Timeline> moveCloseUp(const std::shared_ptr<rt::Timeline>& zoom, bool into);
    void onLifeTime(const app::ScheduleArgs& args);
    void onIdleEnd();
    void onCabinDelay();
    void onCabinQue();
    void arrive();
    void rummaging(const std::shared_ptr<GarmentContainer>& rack);
    void onRummaged(const std::shared_ptr<GarmentContainer>& rack);
    void pickItem(const std::shared_ptr<GarmentContainer>& rack);
    void dropItem(const std::shared_ptr<GarmentContainer>& rack);
    void cabinWait();
    void queueWait();
    void purchasing(const std::shared_ptr<QueContainer>& queue);
    void atEntrance(const std::shared_ptr<db::NavPathData>& row);
    /// Follows a row the customer chose itself (not a leg of the path
    /// finder's): the door it holds is given up unless the row is its cabin
    /// or that cabin's door.
    void setOutFor(const std::shared_ptr<db::NavPathData>& row);
    void releaseDoor();
    void raise(const char* type, const std::shared_ptr<db::NavPathData>& row);
    void setZ(double z);
    [[nodiscard]] const std::string& walkingState() const;
    [[nodiscard]] std::shared_ptr<CharAI> self();
    [[nodiscard]] static std::shared_ptr<app::GameClock> clock();
    [[nodiscard]] static bool clockRunningWith(double margin);

    template <auto Member>
    [[nodiscard]] app::ScheduleCallback handler() {
        return app::ScheduleCallback::bind<Member>(self());
    }

    std::weak_ptr<CharLayer> charLayer_;
    std::weak_ptr<CharContainer> charContainer_;
    std::shared_ptr<CharDisplay> currentDisplay_;

    std::string animState_;
    std::string skinName_;
    std::string displayState_;
    int displayDirection_ = -1;
    double satisfaction_ = 100;
    double counter_ = 0;
    bool exclamation_ = false;
    bool marked4Exit_ = false;
    std::shared_ptr<db::EmotionData> emotion_;

    double lifeTime_ = 10;
    double elapsed_ = 0;
    bool bag_ = false;
    std::shared_ptr<db::GarmentData> item_;
    bool isIdle_ = false;
    bool isSuspended_ = false;
    bool sentToCabin_ = false;
    bool killed_ = false;
    bool closeUp_ = false;
    std::optional<CustomerPrice> price_;
    int itemcount_ = 0;
    std::shared_ptr<rt::Tween> requestStart_;
    /// The vertical placement the close-up replaced.
    rt::Value standingY_;
    int resourceIndex_ = 0;
    std::string voicePrefix_;

    Operation decision_ = nullptr;
    std::vector<rt::Value> decisionArgs_;
    std::shared_ptr<ICharInteraction> primary_, secondary_;

    std::shared_ptr<rt::Tween> rummagingDelay_;
    /// The door this customer reserved, its cabin, and whether it locked it.
    std::weak_ptr<DoorContainer> door_;
    std::shared_ptr<db::NavPathData> doorCabin_;
    bool doorLocked_ = false;
};

}  // namespace korvelo::floor
