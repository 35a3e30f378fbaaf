#pragma once
// A player for a GameSession who does what a person at the screen does:
// signs in through the login pop-up, opens the level list with Play,
// chooses a level, reads the mission brief, works the shift and answers
// the summary, each through taps at what is shown, flicks over the store
// and text typed into the focused field.
//
// The shift, looked at every 250 ms of game time, as a good floor worker
// works it (what pays: the service level is moved by every answer against
// the mean of its step's options, by every request that runs out, and at
// every heartbeat by the store's tidiness; tidiness counts the garments
// lying loose):
//   * a running interaction: a mini-game on show is played (a walkthrough's
//     lit spots, the procedure board in its order), warnings are closed,
//     and the answer that pleases the customer most is tapped after a
//     second's reading;
//   * the customers, in either of the level's scenes, the request whose
//     wait runs out first before any other: one that a tap starts (Main2,
//     Sub) or a main request behind the customer's welcome or notice; then
//     welcomes. A notice with nothing behind it is left alone, for the
//     request that comes later. The camera is flicked to the customer's
//     column (and out to its plane), a customer beyond the screen's edge
//     is brought in by a slow drag, and a request that cannot be reached
//     yet keeps the player by it;
//   * a main request whose customer shows neither welcome nor notice yet:
//     the player stands by in its column, tidying there meanwhile;
//   * the garments: a loose one in view picked while a hand is free, the
//     cards at work waited for (a placement needs the camera to stay),
//     else the camera on to the rack with the most loose garments, or with
//     the hands full to a rack that shows a carried garment; and to the
//     other scene (through its sign) when that one has work and this one
//     none;
//   * the special task, once its brief has been read (the garment it names),
//     before the garment work: while a hand is free and no card is being
//     placed, a loose piece of the task garment or the flag of a stack
//     still holding items is brought into view and tapped; the task's
//     folded cards are taken to a rack that shows their garment and left
//     there to be placed. With onlyTheTask the player does nothing else on
//     the floor;
//   * else the stack a carried garment or the special task flags.
// A scene still coming in is watched until it is in. Each step waits (in
// game time) for what it needs on the screen and throws std::runtime_error
// naming what never came.
//
// LocalBackEnd is the back end such a player meets on one machine: the
// local gateway with the tests' players, the settings pointing at it, the
// user's store in a temporary folder and the password kept in memory.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/controllers/GameController.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/helpers/InventoryHandler.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "floor/models/char/CharAI.hpp"
#include "floor/views/ui/CharDisplay.hpp"
#include "floor/models/layout/CharContainer.hpp"
#include "floor/models/layout/CharLayer.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/views/layout/DisorganizedHolder.hpp"
#include "floor/views/layout/GarmentDisplay.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "floor/views/layout/SpecialTaskFlag.hpp"
#include "hud/events/GaugeEvent.hpp"
#include "hud/views/gui/DialogueOptions.hpp"
#include "hud/views/gui/GaugeInventoryItem.hpp"
#include "hud/views/gui/GaugeInventoryQue.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "hud/views/gui/dialogue/DialoguePanel.hpp"
#include "hud/views/gui/dialogue/OptionsView.hpp"
#include "kit/ui/controlers/ScrollableControl.hpp"
#include "minigames/GameMc.hpp"
#include "minigames/GameParts.hpp"
#include "minigames/ProcedureGameModal.hpp"
#include "minigames/ProcedureItem.hpp"
#include "minigames/WalkthroughClip.hpp"
#include "online/AMFServices.hpp"
#include "online/Cookie.hpp"
#include "online/NetConnectionSingleton.hpp"
#include "online/OnlineSettings.hpp"
#include "online/UserObject.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/persist/Credentials.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/views/ContainerView.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/views/LayerView.hpp"
#include "scene/views/SceneView.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "screens/views/gui/modals/AchievementsModal.hpp"
#include "screens/views/gui/modals/LevelItem.hpp"
#include "screens/views/gui/modals/ModalEOL.hpp"
#include "screens/views/gui/modals/ModalLabeling.hpp"
#include "screens/views/gui/modals/ModalLevels.hpp"
#include "screens/views/gui/modals/ModalLogin.hpp"
#include "screens/views/gui/modals/ModalMissionBrief.hpp"
#include "screens/views/gui/modals/ModalTransfer.hpp"
#include "support/GameSession.hpp"
#include "support/GatewayProcess.hpp"
#include "support/OnlineSandbox.hpp"
#include "support/VisiblePoint.hpp"

namespace testing_support {

class LocalBackEnd : public OnlineSandbox {
public:
    /// `users`: the gateway's users file (the tests' two players unless
    /// given); `state`: the gateway's state file to start from (see
    /// gatewayStateOf), empty for a gateway that has seen nobody play.
    explicit LocalBackEnd(std::string users = gatewayUsersFile(), const std::string& state = {})
        : OnlineSandbox("korvelo-player", std::make_shared<rt::MemoryCredentialStore>()) {
        useGateway(std::make_unique<GatewayProcess>("normal", std::vector<std::string>{}, std::move(users), state));
    }
};

class ScriptedPlayer {
public:
    explicit ScriptedPlayer(GameSession& game) : game_(game) {}

    /// What the shift's frames let a caller see (a review tool's shots).
    using Watch = std::function<void()>;

    static korvelo::app::GameController& controller() { return *korvelo::app::GameController::instance(); }

    /// The login pop-up over the menu, filled in and sent; waits until the
    /// pop-up has closed on a signed-in user.
    void signIn(const std::string& name, const std::string& password) {
        using korvelo::screens::ModalLogin;
        std::shared_ptr<ModalLogin> login;
        need(game_.runUntil([&] { return (login = GameSession::popUp<ModalLogin>()) != nullptr; }, 30000),
             "the login pop-up over the menu");
        game_.run(1000);
        game_.typeInto(*need(login->childAs<rt::TextField>("mcControls.mcUsername.txtInput"), "the user name field"),
                       name);
        game_.typeInto(*need(login->childAs<rt::TextField>("mcControls.mcPassword.txtInput"), "the password field"),
                       password);
        game_.tap(*need(login->child("mcControls.mcBtnSend"), "the login button"));
        need(game_.runUntil([&] { return LocalBackEnd::user().isLoggedIn(); }, 5000), "the sign-in");
        need(game_.runUntil([&] { return !GameSession::popUp<ModalLogin>(); }, 3000), "the login pop-up closing");
        game_.run(1000);
    }

    /// Play on the menu; the level list once its rows are there.
    std::shared_ptr<korvelo::screens::ModalLevels> openLevelList() {
        using korvelo::screens::ModalLevels;
        game_.tap(*need(menuButton("middleMenu", "btnPlay"), "the menu's Play button"));
        std::shared_ptr<ModalLevels> levels;
        need(game_.runUntil(
                 [&] {
                     levels = GameSession::popUp<ModalLevels>();
                     return levels && !levels->rows().empty();
                 },
                 5000),
             "the level list with its rows");
        game_.run(1000);
        return levels;
    }

    /// A tap on row `index` of the list; the level's brief once it is there.
    std::shared_ptr<korvelo::screens::ModalMissionBrief> chooseLevel(const korvelo::screens::ModalLevels& list,
                                                                    std::size_t index) {
        const auto rows = list.rows();
        if (index >= rows.size()) throw std::runtime_error("the level list has no row " + std::to_string(index + 1));
        // A row below the list's fold: the scrollbar's knob dragged down to
        // the end of its track.
        if (!visiblePoint(*rows[index])) {
            auto knob = need(shownChild(list, "mcVScroller.mcKnob"), "the level list's scrollbar");
            auto track = need(shownChild(list, "mcVScroller.mcScrollTrack"), "the level list's scroll track");
            const auto grip = visiblePoint(*knob);
            need(grip.has_value(), "the level list's scrollbar knob in sight");
            const auto end = track->getBounds(nullptr);
            const double down = end.y + end.height - grip->y;
            game_.stage()->pointerMove(0, grip->x, grip->y);
            game_.stage()->pointerDown(0, grip->x, grip->y);
            for (int i = 1; i <= 8; ++i) {
                game_.frame(30);
                game_.stage()->pointerMove(0, grip->x, grip->y + down * i / 8);
            }
            game_.stage()->pointerUp(0, grip->x, grip->y + down);
            game_.run(1000);
        }
        const auto point = visiblePoint(*rows[index]);
        need(point.has_value(), "row " + std::to_string(index + 1) + " of the level list in sight");
        game_.tapAt(*point);
        return awaitBrief();
    }

    /// The mission brief as the manager's current pop-up, once it is there.
    std::shared_ptr<korvelo::screens::ModalMissionBrief> awaitBrief() {
        std::shared_ptr<korvelo::screens::ModalMissionBrief> brief;
        need(game_.runUntil(
                 [&] {
                     brief = std::dynamic_pointer_cast<korvelo::screens::ModalMissionBrief>(
                         korvelo::app::ManagerWarnController::currentModal());
                     return brief != nullptr;
                 },
                 20000),
             "the mission brief");
        return brief;
    }

    /// OK on page 1; OK on page 2 once its countdown has run; the shift
    /// runs then.
    void readBrief(const korvelo::screens::ModalMissionBrief& brief) {
        taskGarment_ = 0;  // a new day: no special task read yet
        game_.run(1000);
        game_.tap(*need(shownChild(brief, "mcPage1.mcBtnOk"), "the brief's first OK"));
        game_.run(500);
        game_.tap(*need(shownChild(brief, "mcPage2.mcBtnOk"), "the brief's second OK"));
        game_.run(6500);
        game_.tap(*need(shownChild(brief, "mcPage2.mcBtnOk"), "the brief's second OK after the countdown"));
        need(game_.runUntil([] { return controller().status() == korvelo::app::IGameController::RUNNING; }, 3000),
             "the shift starting");
    }

    /// Works the shift until the summary opens: the store manager's messages
    /// and task briefs read for 2 s and closed by their OK. The codes of the
    /// badges shown on the way are added to `badges`, in order; `watch` runs
    /// after every frame.
    std::shared_ptr<korvelo::screens::ModalEOL> workTheShift(std::vector<std::string>& badges,
                                                             const Watch& watch = {}) {
        using korvelo::app::ManagerWarnController;
        std::set<const void*> seen;
        std::shared_ptr<korvelo::screens::ModalEOL> summary;
        // The level clock stands still while a customer is served, so a busy
        // shift takes longer than its clock shows: the shift may run several
        // times its length, but its clock must not stand still for long.
        const auto& level = korvelo::app::GameModel::instance()->levelData();
        const double shift = (level ? level->ld * 60000 : 0) + korvelo::app::GameController::EXTENDED_TIME;
        const double limit = 4 * shift + 300000;
        double clockSeen = clockTime(), movedAt = game_.elapsed();
        need(game_.runUntil(
                 [&] {
                     if (clockTime() != clockSeen) {
                         clockSeen = clockTime();
                         movedAt = game_.elapsed();
                     }
                     need(game_.elapsed() - movedAt < kStandStill, "the level clock going on (it stood still for 3 min)");
                     if (watch) watch();
                     tendTheFloor();
                     for (const auto& badge : GameSession::popUps<korvelo::screens::AchievementsModal>())
                         if (seen.insert(badge.get()).second) badges.push_back(badge->achievementId());
                     summary = std::dynamic_pointer_cast<korvelo::screens::ModalEOL>(ManagerWarnController::currentModal());
                     if (summary) return true;
                     answerManager();
                     return false;
                 },
                 limit),
             "the summary at the shift's end");
        return summary;
    }

    /// The store manager's message or task brief on show, read for 2 s and
    /// closed by its OK (call once a frame).
    void answerManager() {
        const auto current = korvelo::app::ManagerWarnController::currentModal();
        if (current != message_) {
            message_ = current;
            messageSince_ = game_.elapsed();
            readTaskBrief(current);
        } else if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(message_);
                   clip && !std::dynamic_pointer_cast<korvelo::screens::ModalEOL>(clip) &&
                   !std::dynamic_pointer_cast<korvelo::screens::ModalMissionBrief>(clip) &&
                   game_.elapsed() - messageSince_ >= 2000) {
            if (auto ok = shownChild(*clip, "mcBtnOk")) game_.tap(*ok);
            messageSince_ = game_.elapsed();
        }
    }

    /// A tap on one of the summary's buttons ("mcBtnBackToMenu",
    /// "mcBtnReplay", "mcBtnNextLevel") once it has come in.
    void answerSummary(const korvelo::screens::ModalEOL& summary, const std::string& button) {
        game_.run(1000);
        game_.tap(*need(shownChild(summary, button), "the summary's " + button));
    }

    // --- the shift's work ----------------------------------------------------------

    /// What the player did on the floor, for a caller to check.
    struct Work {
        int customersTapped = 0;
        int answers = 0;
        int warningsClosed = 0;
        int garmentsPicked = 0;
        int garmentsPlaced = 0;
        int stacksTapped = 0;
        int flicks = 0;
        /// Requests seen waiting (an exclamation over the customer): started
        /// by the player, or ended without it.
        int requestsServed = 0;
        int requestsLetGo = 0;
        /// Taps and drags in mini-games.
        int miniGameMoves = 0;
        /// Taps on the signs between the store and the fitting cabins.
        int sceneChanges = 0;
        /// Slow drags that brought a customer beyond the edge into sight.
        int pans = 0;
        /// Items of the special task taken: flags tapped and loose pieces picked.
        int taskItemsTaken = 0;
    };
    [[nodiscard]] const Work& work() const { return work_; }

    /// One look at the floor and at most one act on it (see the top).
    void tendTheFloor() {
        using korvelo::app::IGameController;
        if (game_.elapsed() < nextLook_) return;
        nextLook_ = game_.elapsed() + 250;
        noteRequests();
        auto& c = controller();
        if (c.status() != IGameController::RUNNING || c.isPaused() || korvelo::app::ManagerWarnController::currentModal())
            return;
        const auto& bottom = c.gaugesBottom();
        if (korvelo::floor::InteractionsController::interactionInProgress()) {
            if (playMiniGame()) return;
            const auto& warning = bottom->instantWaring();
            if (warning->visible() && warning->stage()) {
                if (readFor(warning.get(), 800)) {
                    if (auto ok = shownChild(*warning, "mcBtnOk")) {
                        game_.tap(*ok);
                        ++work_.warningsClosed;
                    }
                }
                return;
            }
            const auto& layout = bottom->dialogueOptions()->current();
            const auto& running = korvelo::floor::InteractionsController::instance()->currentInteraction();
            const void* step = running ? running->currentStep().get() : nullptr;
            const bool shown = layout && layout->visible() && layout->stage();
            // One answer a step: the options of a step answered stay a moment.
            if (!shown || step != answeredStep_) answeredStep_ = nullptr;
            if (shown && !answeredStep_ && readFor(layout.get(), 1000)) {
                if (auto option = bestOption(*layout)) {
                    game_.tap(*option);
                    ++work_.answers;
                    answeredStep_ = step;
                    reading_ = nullptr;
                }
            }
            return;
        }
        reading_ = nullptr;
        anchor_ = -1;
        auto scene = korvelo::scene::SceneController::currentScene();
        // A scene still coming in takes no flicks yet: its things are watched
        // arriving.
        if (!scene || !scene->view() || !scene->view()->animation() ||
            scene->view()->animation()->state() != korvelo::scene::AnimTiming::IN_COMPLETE)
            return;
        if (onlyTheTask_) {
            tendTheTask(*scene);
            return;
        }
        if (serveCustomer(*scene) || awaitRequest(*scene) || tendTheTask(*scene) || tidyUp(*scene)) return;
        if (otherSceneNeedsUs(*scene)) {
            changeScene(*scene);
            return;
        }
        if (auto stack = wantedStack(*scene)) {
            auto rack = stack->container();
            if (bringIntoView(*scene, columnOf(*rack), depthOf(*rack))) return;
            if (stack->taskCount() > 0)
                if (auto point = visiblePoint(*stack)) {
                    game_.tapAt(*point);
                    ++work_.stacksTapped;
                }
        }
    }

    /// The special task's garment as its brief named it (0 before a brief).
    [[nodiscard]] int taskGarment() const { return taskGarment_; }
    /// Whether the player works only the special task (and reads the
    /// manager's pop-ups), leaving the customers and the store's mess alone.
    void setOnlyTheTask(bool only) { onlyTheTask_ = only; }

    // --- what the screen shows -----------------------------------------------------

    /// The picture of a button of the current scene (the menu's), or null.
    static std::shared_ptr<rt::DisplayObject> menuButton(const char* container, const char* asset) {
        auto scene = korvelo::scene::SceneController::currentScene();
        auto c = scene ? scene->findContainer(container) : nullptr;
        if (!c) return nullptr;
        for (const auto& [key, object] : c->getSpriteObjects())
            if (object.data && object.data->assetName == asset) return object.image;
        return nullptr;
    }
    /// The child of a pop-up at `path` when it shows on the stage, or null.
    static std::shared_ptr<rt::DisplayObject> shownChild(const rt::MovieClip& popUp, const std::string& path) {
        auto c = popUp.child(path);
        for (auto p = c; p; p = p->parent())
            if (!p->visible()) return nullptr;
        return c && c->stage() ? c : nullptr;
    }

private:
    /// Whether `what` has been read for `ms` (the time starts at its first look).
    bool readFor(const void* what, double ms) {
        if (reading_ != what) {
            reading_ = what;
            readingSince_ = game_.elapsed();
        }
        return game_.elapsed() - readingSince_ >= ms;
    }

    /// The option shown that pleases the customer most (its row's
    /// satisfaction effect, or that of the criterion that decides it now),
    /// found by the start of its text.
    static std::shared_ptr<rt::DisplayObject> bestOption(const korvelo::OptionsView& layout) {
        auto table = korvelo::db::DataBase::table("StepOptions");
        const auto& running = korvelo::floor::InteractionsController::instance()->currentInteraction();
        const auto step = running ? running->currentStep() : nullptr;
        std::shared_ptr<rt::DisplayObject> best;
        double bestValue = -1e9;
        for (const char* name : korvelo::OptionsView::OPTION_NAMES) {
            auto option = layout.childAs<rt::MovieClip>(name);
            if (!option || !option->visible()) continue;
            auto field = option->childAs<rt::TextField>("mcTFControl.txtOption");
            double value = -1e8;
            if (field && table && step)
                for (const auto& row : table->rows()->items) {
                    auto o = row.recordAs<korvelo::db::StepOptionData>();
                    if (!o || o->stepId != step->stepId) continue;
                    const std::string head = o->text.substr(0, o->text.find('{'));
                    if (field->text().rfind(head, 0) != 0) continue;
                    // An answer whose outcome hangs on the customer's mood
                    // and the like: the outcome it has now.
                    rt::Value effects = o->effects;
                    if (o->hasCriteria)
                        if (auto outcome = running->processCriterias(rt::Value(o->optionCriterias())))
                            effects = outcome->effects;
                    if (effects.isObject())
                        if (auto v = effects.asObject()->get("satisfaction"); v.isNumber()) value = v.asNumber();
                }
            if (!best || value > bestValue) {
                best = option;
                bestValue = value;
            }
        }
        return best;
    }

    // --- the special task ----------------------------------------------------------

    /// Notes the garment a special task's brief names.
    void readTaskBrief(const std::shared_ptr<korvelo::app::IModal>& popUp) {
        if (auto labeling = std::dynamic_pointer_cast<korvelo::screens::ModalLabeling>(popUp);
            labeling && labeling->garmentData())
            taskGarment_ = static_cast<int>(labeling->garmentData()->garmentId);
        else if (auto transfer = std::dynamic_pointer_cast<korvelo::screens::ModalTransfer>(popUp);
                 transfer && transfer->garmentIdFrom() > 0)
            taskGarment_ = transfer->garmentIdFrom();
    }
    /// One step of the special task (see the top); false when the task asks
    /// nothing of the player now. Once it is done (its gauge gone, its
    /// flags down) a piece a customer drops again is still picked up: the
    /// summary counts the task's items lying loose at the end.
    bool tendTheTask(const korvelo::scene::BaseScene& scene) {
        if (taskGarment_ == 0) return false;
        const auto& que = controller().gaugesBottom()->gaugeInventoryQue();
        if (!que || !que->placingGarments().empty()) return false;  // the camera stays for a placement
        if (que->isAvaible()) {
            for (const auto& rack : byDistance(scene, taskRacks(scene))) {
                if (auto skip = outOfReach_.find(rack.get()); skip != outOfReach_.end() && skip->second > game_.elapsed())
                    continue;
                if (bringIntoView(scene, columnOf(*rack), depthOf(*rack))) return true;
                if (auto point = taskTarget(*rack)) {
                    game_.tapAt(*point);
                    ++work_.taskItemsTaken;
                    return true;
                }
                // In view, but something stands in front of all of it: the
                // others first, this one again in a while.
                outOfReach_[rack.get()] = game_.elapsed() + 15000;
            }
        }
        // The task's folded cards wait for a rack near the camera that shows
        // their garment: to the nearest stack flagged for one of them.
        if (!taskCardWaits(*que)) return false;
        std::vector<std::shared_ptr<korvelo::floor::GarmentContainer>> showing;
        for (const auto& rack : korvelo::floor::InventoryController::instance()->containers())
            if (sceneOf(*rack) == &scene)
                for (const auto& stack : rack->organizedHolders())
                    if (stack->placementFlag()) {
                        showing.push_back(rack);
                        break;
                    }
        const auto racks = byDistance(scene, showing);
        return !racks.empty() && bringIntoView(scene, columnOf(*racks.front()), depthOf(*racks.front()));
    }
    /// The racks of this scene with a loose piece of the task garment or a
    /// stack flagged with items of the task left.
    std::vector<std::shared_ptr<korvelo::floor::GarmentContainer>> taskRacks(const korvelo::scene::BaseScene& scene) const {
        std::vector<std::shared_ptr<korvelo::floor::GarmentContainer>> out;
        for (const auto& rack : korvelo::floor::InventoryController::instance()->containers())
            if (sceneOf(*rack) == &scene && (loosePiece(*rack) || flaggedStack(*rack))) out.push_back(rack);
        return out;
    }
    /// A loose piece of the task garment on the rack, or null.
    std::shared_ptr<korvelo::floor::GarmentDisplay> loosePiece(const korvelo::floor::GarmentContainer& rack) const {
        for (const auto& pile : rack.disorganizedHolders())
            for (const auto& garment : pile->garmentDisplays())
                if (garment->instanceData() && static_cast<int>(garment->instanceData()->garmentId) == taskGarment_)
                    return garment;
        return nullptr;
    }
    /// A stack of the rack whose special-task flag shows items left, or null.
    static std::shared_ptr<korvelo::floor::OrganizedHolder> flaggedStack(const korvelo::floor::GarmentContainer& rack) {
        for (const auto& stack : rack.organizedHolders())
            if (stack->specialTaskFlag() && stack->taskCount() > 0) return stack;
        return nullptr;
    }
    /// Where to tap on a rack in view for an item of the task: a loose
    /// piece, else the flag of a stack with items left; none while nothing
    /// of either can be touched.
    std::optional<rt::Point> taskTarget(const korvelo::floor::GarmentContainer& rack) const {
        if (auto piece = loosePiece(rack))
            if (auto point = visiblePoint(*piece)) return point;
        if (auto stack = flaggedStack(rack)) return visiblePoint(*stack->specialTaskFlagView());
        return std::nullopt;
    }
    /// Whether a card of the task garment is folded and no rack near the
    /// camera shows its garment to place it on.
    bool taskCardWaits(const korvelo::GaugeInventoryQue& que) const {
        const auto near = korvelo::floor::InventoryHandler::nearRacks();
        for (const auto& card : que.foldedGarments()) {
            if (card->garmentId() != taskGarment_ && card->previousGarmentId() != taskGarment_) continue;
            const bool placeable = std::any_of(near.begin(), near.end(), [&](const auto& rack) {
                return rack->hasOrganized(card->garmentId()) || rack->hasOrganized(card->previousGarmentId());
            });
            if (!placeable) return true;
        }
        return false;
    }
    /// The racks ordered by how far the camera has to go: the column it
    /// looks at and its depth first.
    static std::vector<std::shared_ptr<korvelo::floor::GarmentContainer>> byDistance(
        const korvelo::scene::BaseScene& scene, std::vector<std::shared_ptr<korvelo::floor::GarmentContainer>> racks) {
        const auto& camera = *scene.cameraController();
        auto distance = [&](const auto& rack) {
            return std::abs(columnOf(*rack) - camera.columnIndex()) * 10 + std::abs(depthOf(*rack) - camera.zoom());
        };
        std::stable_sort(racks.begin(), racks.end(),
                         [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
        return racks;
    }

    // --- mini-games ---------------------------------------------------------------

    /// A mini-game on show, played as the store's training teaches it: a
    /// walkthrough's lit spot tapped once read; on the procedure board the
    /// instruction read and closed, the procedure's actions dragged into the
    /// answer list in their order (a card out of place back to the pool
    /// first), the check pressed, and the result read and closed. False when
    /// none shows.
    bool playMiniGame() {
        for (const auto& walkthrough : GameSession::popUps<korvelo::minigames::WalkthroughClip>()) {
            if (!walkthrough->stage()) continue;
            if (auto spot = walkthrough->armedHotSpot(); spot && readFor(spot.get(), 600)) {
                game_.tap(*spot);
                reading_ = nullptr;
                ++work_.miniGameMoves;
            }
            return true;
        }
        auto popUp = GameSession::popUp<korvelo::minigames::ProcedureGameModal>();
        if (!popUp || !popUp->stage() || !popUp->board()) return false;
        playBoard(*popUp->board());
        return true;
    }
    void playBoard(korvelo::minigames::GameMc& board) {
        using korvelo::minigames::ProcedureItem;
        for (const char* ok : {"resultMc.okayButton", "popupMc.okayButton"})
            if (auto button = shownChild(board, ok)) {
                if (readFor(button.get(), 1500)) {
                    game_.tap(*button);
                    reading_ = nullptr;
                }
                return;
            }
        if (board.delaysPending() || shownChild(board, "coverMc")) return;  // the looks of a check, or won
        const auto cardsOf = [](const korvelo::ScrollableControl& list) {
            std::vector<std::shared_ptr<ProcedureItem>> cards;
            for (const auto& item : list.items())
                if (auto card = std::dynamic_pointer_cast<ProcedureItem>(item)) cards.push_back(card);
            return cards;
        };
        const auto& order = board.correctOrder();
        const auto answers = cardsOf(*board.answerList());
        std::size_t right = 0;
        while (right < answers.size() && right < order.size() && answers[right]->actionId() == order[right]) ++right;
        if (right == order.size()) {
            auto check = board.childAs<korvelo::minigames::MyButton>("okayButton");
            if (check && check->enabled()) game_.tap(*check);
            ++work_.miniGameMoves;
            return;
        }
        if (right < answers.size()) {
            dragCard(*answers[right], *board.poolList(), static_cast<int>(cardsOf(*board.poolList()).size()));
            return;
        }
        for (const auto& card : cardsOf(*board.poolList()))
            if (card->actionId() == order[right]) {
                dragCard(*card, *board.answerList(), static_cast<int>(right));
                return;
            }
    }
    /// Drags a card by a point of it that shows, so that it lands before
    /// place `index` of `list` (its top a little less than half a card above
    /// that place).
    void dragCard(const korvelo::minigames::ProcedureItem& card, const korvelo::ScrollableControl& list, int index) {
        const auto from = visiblePoint(card);
        if (!from) return;
        const rt::Point top = card.localToGlobal({0, 0});
        const double h = card.height();
        const rt::Point want = list.container()->localToGlobal({8, index * (h + korvelo::minigames::GameMc::LIST_GAP) - 22});
        const rt::Point to{from->x + want.x - top.x, from->y + want.y - top.y};
        const auto& stage = game_.stage();
        stage->pointerMove(0, from->x, from->y);
        stage->pointerDown(0, from->x, from->y);
        for (int step = 1; step <= 8; ++step) {
            stage->pointerMove(0, from->x + (to.x - from->x) * step / 8, from->y + (to.y - from->y) * step / 8);
            game_.frame(16);
        }
        stage->pointerUp(0, to.x, to.y);
        ++work_.miniGameMoves;
    }

    // --- customers ----------------------------------------------------------------

    /// A request seen waiting (the exclamation over its customer) and when,
    /// on the level clock.
    struct SeenRequest {
        std::weak_ptr<korvelo::floor::Interaction> request;
        double since = 0;
        bool served = false;
    };

    /// The level clock's time (it stands still while an interaction runs,
    /// as every request's countdown does).
    static double clockTime() { return korvelo::app::GameClock::getInstance()->time(); }

    /// Notes the requests that wait now and counts those that are over:
    /// started while the player served them, or let go.
    void noteRequests() {
        using korvelo::floor::InteractionsController;
        const auto& running = InteractionsController::instance()->currentInteraction();
        for (auto it = requests_.begin(); it != requests_.end();) {
            auto request = it->second.request.lock();
            if (request && request == running && !it->second.served) {
                it->second.served = true;
                ++work_.requestsServed;
            }
            if (request && (request->isActive() || request == running)) {
                ++it;
                continue;
            }
            if (!it->second.served) ++work_.requestsLetGo;
            it = requests_.erase(it);
        }
        for (const auto& customer : korvelo::floor::CharController::instance()->charAIs())
            if (auto request = customer->secondaryInteraction();
                request && request->isActive() && customer->exclamation())
                requests_.try_emplace(request.get(), SeenRequest{request, clockTime()});
    }

    /// What a tap on a customer serves now, by urgency, in either of the
    /// level's scenes: a request (one that a tap starts by itself, Main2 or
    /// Sub, or a main request behind the customer's welcome or notice,
    /// which hands over to it), the one whose wait runs out first; then a
    /// welcome, the shortest count first. A notice with no request behind
    /// it is kept: it is what a request that comes later will need. Each
    /// with its time left in ms.
    std::vector<std::pair<double, std::shared_ptr<korvelo::floor::CharAI>>> customersToServe() const {
        using korvelo::floor::Interaction;
        std::vector<std::pair<double, std::shared_ptr<korvelo::floor::CharAI>>> out;
        for (const auto& customer : korvelo::floor::CharController::instance()->charAIs()) {
            if (!customer->charLayer() || !customer->charContainer() || customer->isSuspended()) continue;
            if (auto skip = unanswered_.find(customer.get()); skip != unanswered_.end() && skip->second > game_.elapsed())
                continue;
            auto primary = customer->primaryInteraction();
            auto request = customer->secondaryInteraction();
            const bool primaryWaits =
                primary && primary->isActive() && !customer->marked4Exit() && !customer->sentToCabin();
            if (request && request->isActive() &&
                (request->type() == Interaction::MAIN2 || request->type() == Interaction::SUB ||
                 (request->type() == Interaction::MAIN && primaryWaits)))
                out.emplace_back(timeLeft(*request), customer);
            else if (primaryWaits && primary->type() == Interaction::WELCOME)
                out.emplace_back(kGreeting + customer->counter() * 1000, customer);
        }
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    }
    /// The longest the level clock may stand still in a shift (game ms).
    static constexpr double kStandStill = 180000;
    /// Greetings come after every request.
    static constexpr double kGreeting = 1e9;
    /// The ms a request seen waiting has left before it runs out.
    double timeLeft(const korvelo::floor::Interaction& request) const {
        const double now = clockTime();
        auto seen = requests_.find(&request);
        return (seen != requests_.end() ? seen->second.since : now) + request.lifetime() * 1000.0 - now;
    }

    /// The zoom a customer needs: its own plane when it stands in front of
    /// the one the camera shows (out of sight), else any (-1).
    static int planeOf(const korvelo::scene::BaseScene& scene, const korvelo::floor::CharLayer& layer) {
        const int depth = depthOf(layer);
        return depth >= 0 && depth < scene.cameraController()->zoom() ? depth : -1;
    }

    /// Brings the most urgent customer a tap serves into view and taps it;
    /// a request in the other scene takes the player there. False when no
    /// one can be reached. A customer the tap did not reach is left for a
    /// few seconds.
    bool serveCustomer(const korvelo::scene::BaseScene& scene) {
        for (const auto& [left, customer] : customersToServe()) {
            if (sceneOf(*customer->charLayer()) != &scene) {
                if (left >= kGreeting) continue;
                changeScene(scene);
                return true;
            }
            if (bringIntoView(scene, columnOf(*customer->charLayer()), planeOf(scene, *customer->charLayer())))
                return true;
            const auto& view = *customer->charContainer()->view();
            auto point = visiblePoint(view);
            if (!point) point = panTo(view);
            if (!point && left < kGreeting) {
                // Something of a nearer plane stands in front of it: closer
                // to its plane; else a request out of reach for now keeps
                // the player by it.
                if (bringIntoView(scene, -1, depthOf(*customer->charLayer()))) return true;
                if (anchor_ < 0) anchor_ = columnOf(*customer->charLayer());
            }
            if (!point) continue;
            game_.tapAt(*point);
            ++work_.customersTapped;
            // Looked at again once the close-up has had time to begin; if
            // nothing began, that customer waits while the others go first.
            unanswered_[customer.get()] = game_.elapsed() + 4000;
            nextLook_ = game_.elapsed() + 1000;
            return true;
        }
        return false;
    }

    /// A main request that waits while its customer shows neither welcome
    /// nor notice yet cannot be started; the player stands by where it is
    /// (its scene, its column), so that the tap comes the moment its notice
    /// shows: the most urgent such request, or null.
    std::shared_ptr<korvelo::floor::CharAI> requestToAwait() const {
        std::shared_ptr<korvelo::floor::CharAI> best;
        double soonest = 0;
        for (const auto& customer : korvelo::floor::CharController::instance()->charAIs()) {
            auto request = customer->secondaryInteraction();
            if (!customer->charLayer() || !request || !request->isActive() ||
                request->type() != korvelo::floor::Interaction::MAIN)
                continue;
            if (const double left = timeLeft(*request); !best || left < soonest) {
                best = customer;
                soonest = left;
            }
        }
        return best;
    }
    /// Goes to the scene and column of the request to await; false when
    /// there is none or the player stands there already (the garments of
    /// that column are then worked: see tidyUp).
    bool awaitRequest(const korvelo::scene::BaseScene& scene) {
        if (anchor_ >= 0) return false;  // a request already holds the player here
        auto customer = requestToAwait();
        if (!customer) return false;
        if (sceneOf(*customer->charLayer()) != &scene) {
            changeScene(scene);
            return true;
        }
        anchor_ = columnOf(*customer->charLayer());
        return bringIntoView(scene, anchor_, planeOf(scene, *customer->charLayer()));
    }

    /// The sign of the scene that leads to the level's other one (the
    /// fitting cabins' from the store, the way out from the cabins), tapped
    /// once in view.
    void changeScene(const korvelo::scene::BaseScene& scene) {
        for (const auto& [container, asset] : {std::pair{"cabinSign", "btnCabin"}, std::pair{"exitSign", "btnExit"}}) {
            auto sign = scene.findContainer(container);
            if (!sign) continue;
            // Its plane shows from further out too: closer only while
            // something stands in front of it.
            if (bringIntoView(scene, columnOf(*sign), -1)) return;
            for (const auto& [key, object] : sign->getSpriteObjects())
                if (object.data && object.data->assetName == asset && object.image)
                    if (auto point = visiblePoint(*object.image)) {
                        game_.tapAt(*point);
                        ++work_.sceneChanges;
                        nextLook_ = game_.elapsed() + 1500;
                        return;
                    }
            bringIntoView(scene, -1, depthOf(*sign));
            return;
        }
    }

    // --- garments -----------------------------------------------------------------

    /// One step of tidying: a loose garment where the camera looks picked
    /// while a hand is free; the cards at work waited for (a placement
    /// needs the camera to stay); else the camera on to the rack with the
    /// most loose garments, or, with the hands full or nothing loose, to a
    /// rack that shows a carried garment. False when there is nothing to do.
    bool tidyUp(const korvelo::scene::BaseScene& scene) {
        const auto& que = controller().gaugesBottom()->gaugeInventoryQue();
        if (!que) return false;
        hearPlacements(que);
        if (que->isAvaible())
            if (auto point = looseGarmentInView(scene)) {
                game_.tapAt(*point);
                ++work_.garmentsPicked;
                return true;
            }
        if (!que->placingGarments().empty() || !que->foldingGarments().empty() || !que->pickedGarments().empty() ||
            !que->ready4Fold().empty() || placeableHere(*que))
            return true;
        std::shared_ptr<korvelo::floor::GarmentContainer> target;
        if (que->isAvaible()) target = messiestRack(scene, anchor_);
        if (target && !bringIntoView(scene, columnOf(*target), depthOf(*target))) {
            // In view, yet something stands in front of every piece: the
            // other racks first, this one again in a while.
            outOfReach_[target.get()] = game_.elapsed() + 10000;
            return true;
        }
        if (target) return true;
        if (!que->foldedGarments().empty()) target = nearestShowing(scene, anchor_);
        return target && bringIntoView(scene, columnOf(*target), depthOf(*target));
    }
    /// Whether the level's other scene has work while this one has none:
    /// loose garments there, or, with folded cards that nothing here shows,
    /// racks there that show them.
    bool otherSceneNeedsUs(const korvelo::scene::BaseScene& scene) {
        // A scene just entered is looked over first.
        if (&scene != lastScene_) {
            lastScene_ = &scene;
            enteredAt_ = game_.elapsed();
        }
        if (game_.elapsed() - enteredAt_ < kStayInScene) return false;
        const auto& que = controller().gaugesBottom()->gaugeInventoryQue();
        bool looseThere = false, showingHere = false, showingThere = false;
        for (const auto& rack : korvelo::floor::InventoryController::instance()->containers()) {
            const bool here = sceneOf(*rack) == &scene;
            for (const auto& pile : rack->disorganizedHolders())
                if (!here && !pile->garmentDisplays().empty() && que && que->isAvaible()) looseThere = true;
            for (const auto& stack : rack->organizedHolders())
                if (stack->placementFlag()) (here ? showingHere : showingThere) = true;
        }
        return looseThere || (showingThere && !showingHere);
    }
    /// Whether a folded card waits for a rack near the camera that shows
    /// its garment (the garment handler places it there).
    static bool placeableHere(const korvelo::GaugeInventoryQue& que) {
        const auto near = korvelo::floor::InventoryHandler::nearRacks();
        for (const auto& card : que.foldedGarments())
            for (const auto& rack : near)
                if (rack->hasOrganized(card->garmentId()) || rack->hasOrganized(card->previousGarmentId())) return true;
        return false;
    }
    /// How many camera steps lie between where it looks and the rack.
    static int stepsTo(const korvelo::scene::BaseScene& scene, const korvelo::floor::GarmentContainer& rack) {
        const auto& camera = *scene.cameraController();
        return std::abs(columnOf(rack) - camera.columnIndex()) + std::abs(depthOf(rack) - camera.zoom());
    }
    /// The rack of this scene with the most loose garments (the nearer of
    /// two alike), or null when nothing lies loose.
    std::shared_ptr<korvelo::floor::GarmentContainer> messiestRack(const korvelo::scene::BaseScene& scene,
                                                                   int column) const {
        std::shared_ptr<korvelo::floor::GarmentContainer> best;
        std::size_t most = 0;
        for (const auto& rack : korvelo::floor::InventoryController::instance()->containers()) {
            if (sceneOf(*rack) != &scene || (column >= 0 && columnOf(*rack) != column)) continue;
            if (auto skip = outOfReach_.find(rack.get()); skip != outOfReach_.end() && skip->second > game_.elapsed())
                continue;
            std::size_t loose = 0;
            for (const auto& pile : rack->disorganizedHolders()) loose += pile->garmentDisplays().size();
            if (loose > most || (loose == most && loose > 0 && stepsTo(scene, *rack) < stepsTo(scene, *best))) {
                best = rack;
                most = loose;
            }
        }
        return best;
    }
    /// The nearest rack of this scene with a stack flagged for a carried
    /// garment, or null.
    static std::shared_ptr<korvelo::floor::GarmentContainer> nearestShowing(const korvelo::scene::BaseScene& scene,
                                                                            int column) {
        std::shared_ptr<korvelo::floor::GarmentContainer> best;
        for (const auto& rack : korvelo::floor::InventoryController::instance()->containers()) {
            if (sceneOf(*rack) != &scene || (column >= 0 && columnOf(*rack) != column)) continue;
            const auto& stacks = rack->organizedHolders();
            if (std::none_of(stacks.begin(), stacks.end(), [](const auto& s) { return s->placementFlag(); })) continue;
            if (!best || stepsTo(scene, *rack) < stepsTo(scene, *best)) best = rack;
        }
        return best;
    }
    /// Counts the cards that reach their stack, as they slide away.
    void hearPlacements(const std::shared_ptr<korvelo::GaugeInventoryQue>& que) {
        if (heardQue_.lock() == que) return;
        heardQue_ = que;
        placements_ = rt::listen(que, korvelo::GaugeEvent::STATE_CHANGED, [this](rt::Event& e) {
            if (e.data.isNumber() && e.data.asNumber() == korvelo::GaugeInventoryItem::STATE_PLACED)
                ++work_.garmentsPlaced;
        });
    }

    /// A point of a loose garment of this scene where the camera looks that
    /// a touch reaches, or none.
    std::optional<rt::Point> looseGarmentInView(const korvelo::scene::BaseScene& scene) const {
        const auto& camera = *scene.cameraController();
        for (const auto& rack : korvelo::floor::InventoryController::instance()->containers()) {
            if (sceneOf(*rack) != &scene || columnOf(*rack) != camera.columnIndex() || depthOf(*rack) < camera.zoom())
                continue;
            for (const auto& pile : rack->disorganizedHolders())
                for (const auto& garment : pile->garmentDisplays())
                    if (garment->stage())
                        if (auto point = visiblePoint(*garment)) return point;
        }
        return std::nullopt;
    }
    /// A stack of this scene flagged for a carried garment or the special task.
    static std::shared_ptr<korvelo::floor::OrganizedHolder> wantedStack(const korvelo::scene::BaseScene& scene) {
        for (const auto& rack : korvelo::floor::InventoryController::instance()->containers()) {
            if (sceneOf(*rack) != &scene) continue;
            for (const auto& stack : rack->organizedHolders())
                if (stack->placementFlag() || stack->taskCount() > 0) return stack;
        }
        return nullptr;
    }

    // A layer stands in a column of a cell of the scene; a container in a layer.
    static const korvelo::scene::BaseScene* sceneOf(const korvelo::scene::BaseLayer& layer) {
        auto column = layer.parent();
        auto cell = column ? column->parent() : nullptr;
        return cell ? cell->parent().get() : nullptr;
    }
    static int columnOf(const korvelo::scene::BaseLayer& layer) {
        auto column = layer.parent();
        return column ? static_cast<int>(column->data()->index) : -1;
    }
    static int depthOf(const korvelo::scene::BaseLayer& layer) {
        auto column = layer.parent();
        auto cell = column ? column->parent() : nullptr;
        return cell ? static_cast<int>(cell->data()->phiIndex) : -1;
    }
    static const korvelo::scene::BaseScene* sceneOf(const korvelo::scene::BaseContainer& c) {
        auto layer = c.parent();
        return layer ? sceneOf(*layer) : nullptr;
    }
    static int columnOf(const korvelo::scene::BaseContainer& c) {
        auto layer = c.parent();
        return layer ? columnOf(*layer) : -1;
    }
    static int depthOf(const korvelo::scene::BaseContainer& c) {
        auto layer = c.parent();
        return layer ? depthOf(*layer) : -1;
    }

    /// Flicks the camera one step toward `column` and zoom `depth` (-1:
    /// any); false when it is there already.
    bool bringIntoView(const korvelo::scene::BaseScene& scene, int column, int depth) {
        const auto& camera = *scene.cameraController();
        if (column >= 0 && camera.columnIndex() != column) {
            // A flick to the left brings the column on the right.
            flick(camera.columnIndex() < column ? -1 : 1, 0);
            return true;
        }
        if (depth >= 0 && camera.zoom() != depth) {
            // A flick down goes one plane deeper.
            flick(0, camera.zoom() < depth ? 1 : -1);
            return true;
        }
        return false;
    }
    /// A customer beyond the screen's edge, though its badges show there,
    /// is brought in by a slow drag of the store toward it (the planes slide
    /// aside under the finger); the point to tap it at once the finger has
    /// lifted, before the store slides back, or none.
    std::optional<rt::Point> panTo(const rt::DisplayObject& object) {
        const auto& stage = game_.stage();
        const double w = stage->stageWidth();
        const auto b = object.getBounds(nullptr);
        const double dx = b.x + b.width < w * 0.1 ? 1 : b.x > w * 0.9 ? -1 : 0;
        if (dx == 0) return std::nullopt;
        auto from = flickStart(dx * w * 0.35, 0);
        if (!from) return std::nullopt;
        stage->pointerMove(0, from->x, from->y);
        stage->pointerDown(0, from->x, from->y);
        for (int i = 1; i <= 10; ++i) {
            game_.frame(40);
            stage->pointerMove(0, from->x + dx * w * 0.035 * i, from->y);
        }
        stage->pointerUp(0, from->x + dx * w * 0.35, from->y);
        game_.frame(40);
        game_.frame(40);
        ++work_.pans;
        return visiblePoint(object);
    }
    /// Where a drag of (dx, dy) pixels may start so that it reaches the
    /// store's own view, or none.
    std::optional<rt::Point> flickStart(double lengthX, double lengthY) const {
        const auto& stage = game_.stage();
        const double w = stage->stageWidth(), h = stage->stageHeight();
        for (double fy : {0.45, 0.35, 0.55, 0.3, 0.65, 0.25, 0.75, 0.2, 0.8})
            for (double fx : {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8, 0.1, 0.9}) {
                const rt::Point p{w * fx - lengthX / 2, h * fy - lengthY / 2};
                if (reachesTheStore(stage->hitTestStage(p.x, p.y))) return p;
            }
        return std::nullopt;
    }
    /// A quick swipe over the store from a point where nothing takes the touch.
    void flick(int dx, int dy) {
        const auto& stage = game_.stage();
        const double w = stage->stageWidth();
        const double inch = rt::Application::dpi();
        const double lengthX = dx * std::min(w * 0.3, 3 * inch), lengthY = dy * 1.6 * inch;
        const auto from = flickStart(lengthX, lengthY);
        if (!from) return;
        stage->pointerMove(0, from->x, from->y);
        stage->pointerDown(0, from->x, from->y);
        for (int i = 1; i <= 4; ++i) {
            game_.frame(16);
            stage->pointerMove(0, from->x + lengthX * i / 4, from->y + lengthY * i / 4);
        }
        stage->pointerUp(0, from->x + lengthX, from->y + lengthY);
        ++work_.flicks;
        game_.run(1000);
    }
    /// Whether a touch there reaches the store's own view, which hears a
    /// flick, before anything that answers a touch (a garment, a stack, a
    /// customer, a sign, a button) and not on the HUD or a pop-up.
    static bool reachesTheStore(const std::shared_ptr<rt::DisplayObject>& hit) {
        for (auto o = hit; o; o = o->parent()) {
            if (dynamic_cast<korvelo::scene::SceneView*>(o.get())) return true;
            if (o->hasEventListener(rt::TouchEvent::TOUCH) || o->hasEventListener(rt::MouseEvent::CLICK) ||
                o->hasEventListener(rt::MouseEvent::MOUSE_DOWN))
                return false;
        }
        return false;
    }
    std::optional<rt::Point> visiblePoint(const rt::DisplayObject& object) const {
        return testing_support::visiblePoint(*game_.stage(), object);
    }

    static void need(bool ok, const std::string& what) {
        if (!ok) throw std::runtime_error("never came: " + what);
    }
    template <class T>
    static std::shared_ptr<T> need(std::shared_ptr<T> p, const std::string& what) {
        if (!p) throw std::runtime_error("not on the screen: " + what);
        return p;
    }

    GameSession& game_;
    Work work_;
    double nextLook_ = 0;
    std::shared_ptr<korvelo::app::IModal> message_;
    double messageSince_ = 0;
    const void* reading_ = nullptr;
    double readingSince_ = 0;
    /// The step of the interaction in progress answered last (null: none).
    const void* answeredStep_ = nullptr;
    std::map<const void*, SeenRequest> requests_;
    /// Customers tapped lately, left alone until the time given.
    std::map<const void*, double> unanswered_;
    std::weak_ptr<korvelo::GaugeInventoryQue> heardQue_;
    /// The column a request to await stands in (-1: none); the garment work
    /// stays there meanwhile.
    int anchor_ = -1;
    /// Racks whose loose garments something stood in front of, left until
    /// the time given.
    std::map<const void*, double> outOfReach_;
    /// The scene the garment work last saw, and since when (ms).
    const void* lastScene_ = nullptr;
    double enteredAt_ = 0;
    /// The special task's garment, from its brief (0: none read).
    int taskGarment_ = 0;
    bool onlyTheTask_ = false;
    static constexpr double kStayInScene = 8000;
    rt::ScopedListener placements_;
};

}  // namespace testing_support
