#pragma once
// A player for a GameSession who does what a person at the screen does:
// signs in through the login pop-up, opens the level list with Play,
// chooses a level, reads the mission brief, works the shift and answers
// the summary, each through taps at what is shown, flicks over the store
// and text typed into the focused field.
//
// The shift, looked at every 250 ms of game time: a running interaction's
// answers are read for a second and the one that pleases the customer most
// is tapped, its warnings closed; otherwise a customer with a welcome or a
// request waiting is tapped (the camera flicked to its column first), else
// a loose garment where the camera looks, else the stack a carried garment
// or the special task flags is brought into view and tapped. Each step waits (in game time) for what it needs on the
// screen and throws std::runtime_error naming what never came.
//
// LocalBackEnd is the back end such a player meets on one machine: the
// local gateway with the tests' players, the settings pointing at it, the
// user's store in a temporary folder and the password kept in memory.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/controllers/GameController.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "app/helpers/GameModel.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "floor/models/char/CharAI.hpp"
#include "floor/models/layout/CharContainer.hpp"
#include "floor/models/layout/CharLayer.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/views/layout/DisorganizedHolder.hpp"
#include "floor/views/layout/GarmentDisplay.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "hud/views/gui/DialogueOptions.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "hud/views/gui/dialogue/DialoguePanel.hpp"
#include "hud/views/gui/dialogue/OptionsView.hpp"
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
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "screens/views/gui/modals/AchievementsModal.hpp"
#include "screens/views/gui/modals/LevelItem.hpp"
#include "screens/views/gui/modals/ModalEOL.hpp"
#include "screens/views/gui/modals/ModalLevels.hpp"
#include "screens/views/gui/modals/ModalLogin.hpp"
#include "screens/views/gui/modals/ModalMissionBrief.hpp"
#include "support/GameSession.hpp"
#include "support/GatewayProcess.hpp"
#include "support/OnlineSandbox.hpp"
#include "support/VisiblePoint.hpp"

namespace testing_support {

class LocalBackEnd : public OnlineSandbox {
public:
    /// `users`: the gateway's users file (the tests' two players unless given).
    explicit LocalBackEnd(std::string users = gatewayUsersFile())
        : OnlineSandbox("korvelo-player", std::make_shared<rt::MemoryCredentialStore>()) {
        useGateway(std::make_unique<GatewayProcess>("normal", std::vector<std::string>{}, std::move(users)));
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
        game_.tap(*rows[index]);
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
        const auto& level = korvelo::app::GameModel::instance()->levelData();
        const double limit = (level ? level->ld * 60000 : 0) + korvelo::app::GameController::EXTENDED_TIME + 300000;
        need(game_.runUntil(
                 [&] {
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
        int stacksTapped = 0;
        int flicks = 0;
    };
    [[nodiscard]] const Work& work() const { return work_; }

    /// One look at the floor and at most one act on it (see the top).
    void tendTheFloor() {
        using korvelo::app::IGameController;
        if (game_.elapsed() < nextLook_) return;
        nextLook_ = game_.elapsed() + 250;
        auto& c = controller();
        if (c.status() != IGameController::RUNNING || c.isPaused() || korvelo::app::ManagerWarnController::currentModal())
            return;
        const auto& bottom = c.gaugesBottom();
        if (korvelo::floor::InteractionsController::interactionInProgress()) {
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
            if (layout && layout->visible() && layout->stage() && readFor(layout.get(), 1000)) {
                if (auto option = bestOption(*layout)) {
                    game_.tap(*option);
                    ++work_.answers;
                    reading_ = nullptr;
                }
            }
            return;
        }
        reading_ = nullptr;
        auto scene = korvelo::scene::SceneController::currentScene();
        if (!scene) return;
        if (auto customer = waitingCustomer(*scene)) {
            if (bringIntoView(*scene, columnOf(*customer->charLayer()), -1)) return;
            if (auto point = visiblePoint(*customer->charContainer()->view())) {
                game_.tapAt(*point);
                ++work_.customersTapped;
                nextLook_ = game_.elapsed() + 1000;
            }
            return;
        }
        if (auto garment = looseGarment(*scene)) {
            if (auto point = visiblePoint(*garment)) {
                game_.tapAt(*point);
                ++work_.garmentsPicked;
                return;
            }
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
    /// satisfaction effect), found by the start of its text.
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
                    if (o->effects.isObject())
                        if (auto v = o->effects.asObject()->get("satisfaction"); v.isNumber()) value = v.asNumber();
                }
            if (!best || value > bestValue) {
                best = option;
                bestValue = value;
            }
        }
        return best;
    }

    /// A customer of this scene whom a tap serves now: its welcome or
    /// notice waits (a request waiting then follows it), or a request that a
    /// tap starts by itself (Main2, Sub).
    static std::shared_ptr<korvelo::floor::CharAI> waitingCustomer(const korvelo::scene::BaseScene& scene) {
        using korvelo::floor::Interaction;
        for (const auto& customer : korvelo::floor::CharController::instance()->charAIs()) {
            auto layer = customer->charLayer();
            if (!layer || sceneOf(*layer) != &scene || !customer->charContainer()) continue;
            auto primary = customer->primaryInteraction();
            auto request = customer->secondaryInteraction();
            if ((primary && primary->isActive()) ||
                (request && request->isActive() && (request->type() == Interaction::MAIN2 || request->type() == Interaction::SUB)))
                return customer;
        }
        return nullptr;
    }
    /// A loose garment of this scene where the camera looks.
    static std::shared_ptr<korvelo::floor::GarmentDisplay> looseGarment(const korvelo::scene::BaseScene& scene) {
        const auto& camera = *scene.cameraController();
        for (const auto& rack : korvelo::floor::InventoryController::instance()->containers()) {
            if (sceneOf(*rack) != &scene || columnOf(*rack) != camera.columnIndex() || depthOf(*rack) < camera.zoom())
                continue;
            for (const auto& pile : rack->disorganizedHolders())
                for (const auto& garment : pile->garmentDisplays())
                    if (garment->stage()) return garment;
        }
        return nullptr;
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
    /// A quick swipe over the store from a point where nothing is tapped.
    void flick(int dx, int dy) {
        const auto& stage = game_.stage();
        const double w = stage->stageWidth(), h = stage->stageHeight();
        const double inch = rt::Application::dpi();
        const double lengthX = dx * std::min(w * 0.3, 3 * inch), lengthY = dy * 1.6 * inch;
        std::optional<rt::Point> from;
        for (double fy : {0.45, 0.35, 0.55, 0.3, 0.65})
            for (double fx : {0.5, 0.4, 0.6, 0.3, 0.7}) {
                const rt::Point p{w * fx - lengthX / 2, h * fy - lengthY / 2};
                auto hit = stage->hitTestStage(p.x, p.y);
                if (!from && !takesTaps(hit)) from = p;
            }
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
    /// Whether a touch there reaches something of the floor or the HUD.
    static bool takesTaps(const std::shared_ptr<rt::DisplayObject>& hit) {
        for (auto o = hit; o; o = o->parent())
            if (dynamic_cast<korvelo::floor::GarmentDisplay*>(o.get()) ||
                dynamic_cast<korvelo::floor::OrganizedHolder*>(o.get()) ||
                dynamic_cast<korvelo::scene::ContainerView*>(o.get()) || o == controller().gaugesBottom() ||
                o == controller().gaugesTop())
                return true;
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
};

}  // namespace testing_support
