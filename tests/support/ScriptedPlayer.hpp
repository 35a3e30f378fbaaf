#pragma once
// A player for a GameSession who does what a person at the screen does:
// signs in through the login pop-up, opens the level list with Play,
// chooses a level, reads the mission brief, works the shift and answers
// the summary, each through taps at what is shown and text typed into the
// focused field. Each step waits (in game time) for what it needs on the
// screen and throws std::runtime_error naming what never came.
//
// LocalBackEnd is the back end such a player meets on one machine: the
// local gateway with the tests' players, the settings pointing at it, the
// user's store in a temporary folder and the password kept in memory.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/controllers/GameController.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "online/AMFServices.hpp"
#include "online/Cookie.hpp"
#include "online/NetConnectionSingleton.hpp"
#include "online/OnlineSettings.hpp"
#include "online/UserObject.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/persist/Credentials.hpp"
#include "scene/controllers/SceneController.hpp"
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

namespace testing_support {

class LocalBackEnd {
public:
    /// `users`: the gateway's users file (the tests' two players unless given).
    explicit LocalBackEnd(std::string users = gatewayUsersFile()) {
        char tmpl[] = "/tmp/korvelo-player-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
        dir_ = tmpl;
        korvelo::online::Cookie::reset(dir_);
        rt::setCredentialStore(std::make_shared<rt::MemoryCredentialStore>());
        user().resetForTests();
        user().removeAllEventListeners();
        gateway = std::make_unique<GatewayProcess>("normal", std::vector<std::string>{}, std::move(users));
        korvelo::online::OnlineSettings s;
        s.gatewayUrl = gateway->url();
        s.webHostUrl = gateway->url("/");
        korvelo::online::OnlineSettings::set(s);
        korvelo::online::NetConnectionSingleton::reset();
    }
    ~LocalBackEnd() {
        gateway.reset();
        korvelo::online::AMFServices::reset();
        korvelo::online::NetConnectionSingleton::reset();
        user().removeAllEventListeners();
        user().resetForTests();
        rt::setCredentialStore(nullptr);
        korvelo::online::Cookie::reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    LocalBackEnd(const LocalBackEnd&) = delete;
    LocalBackEnd& operator=(const LocalBackEnd&) = delete;

    static korvelo::online::UserObject& user() { return *korvelo::online::UserObject::instance(); }

    std::unique_ptr<GatewayProcess> gateway;

private:
    std::string dir_;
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
        std::shared_ptr<korvelo::app::IModal> message;
        double messageSince = 0;
        const auto& level = korvelo::app::GameModel::instance()->levelData();
        const double limit = (level ? level->ld * 60000 : 0) + korvelo::app::GameController::EXTENDED_TIME + 300000;
        need(game_.runUntil(
                 [&] {
                     if (watch) watch();
                     for (const auto& badge : GameSession::popUps<korvelo::screens::AchievementsModal>())
                         if (seen.insert(badge.get()).second) badges.push_back(badge->achievementId());
                     const auto current = ManagerWarnController::currentModal();
                     summary = std::dynamic_pointer_cast<korvelo::screens::ModalEOL>(current);
                     if (summary) return true;
                     if (current != message) {
                         message = current;
                         messageSince = game_.elapsed();
                     } else if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(message);
                                clip && game_.elapsed() - messageSince >= 2000) {
                         if (auto ok = shownChild(*clip, "mcBtnOk")) game_.tap(*ok);
                         messageSince = game_.elapsed();
                     }
                     return false;
                 },
                 limit),
             "the summary at the shift's end");
        return summary;
    }

    /// A tap on one of the summary's buttons ("mcBtnBackToMenu",
    /// "mcBtnReplay", "mcBtnNextLevel") once it has come in.
    void answerSummary(const korvelo::screens::ModalEOL& summary, const std::string& button) {
        game_.run(1000);
        game_.tap(*need(shownChild(summary, button), "the summary's " + button));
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
    static void need(bool ok, const std::string& what) {
        if (!ok) throw std::runtime_error("never came: " + what);
    }
    template <class T>
    static std::shared_ptr<T> need(std::shared_ptr<T> p, const std::string& what) {
        if (!p) throw std::runtime_error("not on the screen: " + what);
        return p;
    }

    GameSession& game_;
};

}  // namespace testing_support
