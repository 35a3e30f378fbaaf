/*
 * Plays the menu's pop-ups and the menu scene with simulated pointer, key and text input and has
 * the host take a shot at chosen moments. Both entry points build a Shots, which starts a gateway
 * process filled with results, runs its sequence and undoes the process-wide set-up in its
 * destructor. Two kinds of time are kept apart: run moves the manual clock that animations follow,
 * while waitFor lets real time pass for the network with that clock standing still. The steps
 * share the signed-in user, the modal group and the current gateway, so their order matters and
 * each closes what it opened.
 */
#include "MenuShots.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

#include "app/controllers/ModalController.hpp"
#include "app/utils/AppParams.hpp"
#include "app/utils/ModalEvent.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "online/AMFServices.hpp"
#include "online/Cookie.hpp"
#include "online/NetConnectionSingleton.hpp"
#include "online/OnlineSettings.hpp"
#include "online/TvkClient.hpp"
#include "online/UserObject.hpp"
#include "runtime/persist/Credentials.hpp"
#include "runtime/text/TextField.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "screens/interfaces/ILevelFlow.hpp"
#include "screens/views/layout/MenuView.hpp"
#include "screens/views/layout/elements/LayoutWidgets.hpp"
#include "screens/views/gui/modals/ModalHelp.hpp"
#include "screens/views/gui/modals/ModalLevels.hpp"
#include "screens/views/gui/modals/ModalLogin.hpp"
#include "screens/views/gui/modals/ModalSettings.hpp"
#include "screens/views/gui/modals/ModalStatistics.hpp"
#include "screens/views/gui/modals/UserItem.hpp"
#include "support/GatewayProcess.hpp"
#include "support/PlayedLevel.hpp"

namespace korvelo::screensview {

namespace {

using app::ModalController;
using screens::BaseModal;

constexpr double kFrameMs = 1000.0 / 60;

// Seven players' shifts; Zeynep (3) is the one signed in.
const std::vector<testing_support::Played> kResults{
    {1, 1, 420, 640, 0.82, 0.74, 3, 2, true, R"([{"achievementId":1},{"achievementId":7}])"},
    {1, 2, 380, 610, 0.78, 0.81, 3, 3, true, R"([{"achievementId":2}])"},
    {1, 3, 150, 260, 0.51, 0.47, 1, 1, false, "[]"},
    {2, 1, 640, 820, 0.91, 0.86, 4, 4, true, R"([{"achievementId":1},{"achievementId":8}])"},
    {2, 2, 560, 700, 0.88, 0.79, 4, 3, true, "[]"},
    {2, 3, 520, 690, 0.84, 0.83, 4, 4, true, "[]"},
    {3, 1, 520, 700, 0.88, 0.69, 4, 3, true,
     R"([{"achievementId":1},{"achievementId":7},{"achievementId":19},{"achievementId":22}])"},
    {3, 2, 470, 640, 0.79, 0.84, 3, 4, true, R"([{"achievementId":2},{"achievementId":11}])"},
    {3, 3, 610, 760, 0.94, 0.88, 5, 4, true, R"([{"achievementId":3},{"achievementId":10},{"achievementId":17}])"},
    {3, 4, 210, 300, 0.58, 0.49, 2, 1, false, "[]"},
    {4, 1, 300, 420, 0.66, 0.61, 2, 2, true, "[]"},
    {5, 1, 700, 880, 0.95, 0.92, 5, 5, true, R"([{"achievementId":16}])"},
    {5, 2, 680, 860, 0.93, 0.9, 5, 5, true, "[]"},
    {5, 3, 650, 820, 0.9, 0.91, 5, 5, true, "[]"},
    {5, 4, 640, 800, 0.91, 0.88, 5, 4, true, "[]"},
    {6, 1, 450, 560, 0.8, 0.72, 3, 3, true, "[]"},
    {7, 1, 390, 520, 0.77, 0.7, 3, 2, true, "[]"},
    {7, 2, 360, 480, 0.73, 0.66, 3, 2, true, "[]"},
};

// The constructor only stores references and setUp does the work that can throw. By then the
// object is complete, so the destructor also runs when a step fails. The host must outlive it.
class Shots {
public:
    explicit Shots(ShotHost& host) : host_(host), s_(host.session()) {}

    // login comes first, with nobody signed in. settings then puts player 3 into the user object,
    // and the later steps run with that user still there.
    void all() {
        setUp();
        login();
        host_.newRow();
        settings();
        loading();
        host_.newRow();
        levels();
        help();
        host_.newRow();
        statistics();
        host_.newRow();
    }

    /// The menu scene, as the player meets it.
    void scene() {
        setUp();
        host_.showBackdrop(false);
        menuScene();
        host_.showBackdrop(true);
    }

    // Undoes setUp from the top down: pop-ups and scenes go while the services they may use still
    // exist, the connection is dropped before its gateway process ends, and the cookies let go of
    // the folder before it is deleted.
    ~Shots() {
        ModalController::killAll();
        scene::SceneController::resetInstance();
        screens::ILevelFlow::install(nullptr);
        online::AMFServices::reset();
        online::NetConnectionSingleton::reset();
        gateway_.reset();
        online::UserObject::instance()->resetForTests();
        rt::setTextInputBackend({});
        online::Cookie::reset();
        // With an error code remove_all reports failure instead of throwing, which would end the
        // program from a destructor. `dir_` is still empty when setUp failed to make the folder.
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

private:
    // --- set-up -------------------------------------------------------------------

    void setUp() {
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array.
        char tmpl[] = "/tmp/korvelo-screensview-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
        dir_ = tmpl;
        online::Cookie::reset(dir_);
        rt::setCredentialStore(std::make_shared<rt::MemoryCredentialStore>());
        // The backend's functions do nothing, so focusing a field asks nothing of the system; the
        // text comes from the stage's textInput calls instead.
        rt::setTextInputBackend({[](const rt::Rectangle&) {}, [] {}, [] { return rt::Rectangle{}; }});
        gateway_ = std::make_unique<testing_support::GatewayProcess>(
            "normal", std::vector<std::string>{}, std::string(KORVELO_SOURCE_DIR) + "/tools/screensview/players.json");
        // The connection must lead to the new gateway before the results are sent.
        point(*gateway_);
        for (const auto& r : kResults) store(r);
        auto& user = *online::UserObject::instance();
        user.resetForTests();
    }

    // Waits for the answer before returning, because the handler writes to a local of this call.
    // It also means the results reach the gateway one by one, in the table's order.
    void store(const testing_support::Played& played) {
        bool stored = false;
        online::TvkClient(online::NetConnectionSingleton::getNetConnection())
            .LevelRecord(testing_support::levelRecordOf(played))
            ->setResultHandler([&](const rt::Value&) { stored = true; });
        waitFor([&] { return stored; }, "a level record");
    }

    /// Frames at a standing clock until `done` holds (the network is real).
    void waitFor(const std::function<bool()>& done, const char* what) {
        // The limit of 15 s is real time and applies to each wait separately. A condition that
        // already holds returns without a frame.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error(std::string("the gateway did not answer: ") + what);
            // A frame of zero length gives the session a turn without moving animations, so a shot
            // looks the same however long the network took. The short sleep keeps the loop from
            // spinning.
            s_.advance(1, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Fills the user object directly, without asking the gateway. `linked` is stored inverted, as
    // whether a login is still required.
    void signIn(int userId, const std::string& name, bool linked, double xp) {
        auto& user = *online::UserObject::instance();
        user.setUserId(userId);
        user.setName(name);
        user.setIsLoggedIn(true);
        user.setFbLoginRequired(!linked);
        user.setCurrentXP(xp);
    }

    // Opens the pop-up in the group that shown searches. The result is null when the created modal
    // isn't a T.
    template <class T>
    std::shared_ptr<T> open() {
        return std::dynamic_pointer_cast<T>(ModalController::createModal(
            s_.stage(), BaseModal::classOf<T>(s_.clips()), app::AppParams::MODAL_MENU, true,
            ModalController::KILL_GROUP, "", 0));
    }

    // Rounds to whole frames: 0.15 s is 9 frames. Without the added 0.5, a quotient a hair under 9
    // would be cut to 8.
    void run(double seconds) { s_.advance(static_cast<int>(seconds * 1000 / kFrameMs + 0.5), kFrameMs); }

    // A path that finds no clip gives a default point, not an error, so after renaming a clip look
    // at the shots to see that its tap still lands.
    rt::Point centreOf(const rt::MovieClip& clip, const std::string& path) {
        auto c = clip.child(path);
        if (!c) return {};
        auto b = c->getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    void hover(rt::Point p) { s_.stage()->pointerMove(0, p.x, p.y); }
    // Moves before pressing, so the target gets the pointer first, and presses and releases with
    // no time between. The pointer stays there; callers send it to (5, 5) when the shot shouldn't
    // show the button under the pointer.
    void tap(rt::Point p) {
        hover(p);
        s_.stage()->pointerDown(0, p.x, p.y);
        s_.stage()->pointerUp(0, p.x, p.y);
    }

    // --- the pop-ups ------------------------------------------------------------------

    void login() {
        auto p = open<screens::ModalLogin>();
        run(0.15);
        host_.shoot("login-sliding", "sign-in sliding in (0.15 s)");
        // Together with the 0.15 s above, 0.55 s have passed before the first tap.
        run(0.4);
        tap(centreOf(*p, "mcControls.mcUsername.txtInput"));
        s_.stage()->textInput("zeynep@korvelo.test");
        tap(centreOf(*p, "mcControls.mcPassword.txtInput"));
        s_.stage()->textInput("yanlis-parola");
        hover(centreOf(*p, "mcControls.mcBtnSend"));
        run(0.05);
        host_.shoot("login-filled", "sign-in filled, pointer over GİRİŞ YAP");
        tap(centreOf(*p, "mcControls.mcBtnSend"));
        hover({5, 5});
        // Shot before the next frame, which may already bring the answer.
        host_.shoot("login-waiting", "sign-in sent, waiting");
        // Ends with any answer; whether it was a refusal is for the shot to show.
        waitFor([&] { return !p->waiting(); }, "the sign-in");
        hover({5, 5});
        run(0.5);
        host_.shoot("login-refused", "wrong password: the error slides out");
        // Empty fields: the warning marks.
        s_.stage()->keyDown(screens::ModalLogin::ENTER);
        run(0.05);
        host_.shoot("login-marks", "sent empty: both warning marks");
        ModalController::killAll();
    }

    void settings() {
        signIn(3, "Zeynep Demir", true, 3100);
        online::UserObject::instance()->setShareAchievements(true);
        auto p = open<screens::ModalSettings>();
        run(0.5);
        hover(centreOf(*p, "mcSliderVoice.mcSliderKnob"));
        run(0.05);
        host_.shoot("settings", "settings: levels from the game, sharing on, pointer on a knob");
        tap(centreOf(*p, "mcBtnMute"));
        hover({5, 5});
        run(0.05);
        host_.shoot("settings-muted", "settings: muted");
        // A second tap takes the mute back, so it doesn't carry over into later steps.
        tap(centreOf(*p, "mcBtnMute"));
        ModalController::killAll();
    }

    /// The waiting look of the lists, against a gateway that answers late.
    void loading() {
        // The answers are held back 4000 ms of real time, while run(0.6) only moves the manual
        // clock. The shots are thus taken well before an answer is due, with no wait for it.
        testing_support::GatewayProcess slow("delay", {"--delay", "4000"},
                                             std::string(KORVELO_SOURCE_DIR) + "/tools/screensview/players.json");
        point(slow);
        auto levels = open<screens::ModalLevels>();
        run(0.6);
        host_.shoot("levels-loading", "level list waiting for the server");
        ModalController::killAll();
        auto stats = open<screens::ModalStatistics>();
        run(0.6);
        host_.shoot("statistics-loading", "statistics waiting for the server");
        ModalController::killAll();
        // Services are reset and the connection led back to the main gateway before `slow` ends
        // with this function; the next steps need the stored results.
        online::AMFServices::reset();
        point(*gateway_);
    }

    // The settings go in before the connection is reset, so that a connection made afterwards
    // finds the new address.
    void point(const testing_support::GatewayProcess& gateway) {
        online::OnlineSettings settings;
        settings.gatewayUrl = gateway.url();
        settings.webHostUrl = gateway.url("/");
        online::OnlineSettings::set(settings);
        online::NetConnectionSingleton::reset();
    }

    void levels() {
        auto p = open<screens::ModalLevels>();
        waitFor([&] { return !p->loading(); }, "the level list");
        run(0.5);
        auto rows = p->rows();
        // Index 2 is the third row; a shorter list is shot without a pointer on it.
        if (rows.size() > 2) hover(centreOf(*rows[2], "txtTitleLevel"));
        run(0.05);
        host_.shoot("levels", "level list of the gateway: stars, locks, pointer over Çarşamba");
        hover({5, 5});
        ModalController::killAll();
    }

    void help() {
        auto p = open<screens::ModalHelp>();
        run(0.5);
        // Shoots before turning, so page 1 is the one the pop-up opens on. The tap after the last
        // page has no shot of its own.
        for (int page = 1; page <= p->pageCount(); ++page) {
            host_.shoot("help-" + std::to_string(page), "help page " + std::to_string(page));
            tap(centreOf(*p, "mcBtnNext"));
            hover({5, 5});
            run(0.05);
        }
        ModalController::killAll();
    }

    void statistics() {
        auto p = open<screens::ModalStatistics>();
        waitFor([&] { return !p->loading(); }, "the achievements");
        run(0.5);
        host_.shoot("statistics-achievements", "statistics: achievements of Zeynep");
        using Tab = screens::ModalStatistics::Tab;
        for (auto [tab, name, caption] :
             {std::tuple{Tab::Leaderboard, "statistics-leaderboard", "statistics: leaderboard with photos"},
              std::tuple{Tab::Friends, "statistics-friends", "statistics: friends (linked players)"}}) {
            // The tab is tapped at the middle of its host's bounds; an x of 100 with a width of 40
            // gives 120.
            auto b = p->tab(tab)->host()->getBounds(nullptr);
            tap({b.x + b.width / 2, b.y + b.height / 2});
            hover({5, 5});
            waitFor([&] { return !p->loading(); }, "the score list");
            // The photos load apart from the list, so they need a second wait. Only rows that name
            // a photo and have no pixel data yet hold it up; rows without a photo pass.
            waitFor(
                [&] {
                    for (const auto& item : p->list()->items())
                        if (auto row = std::dynamic_pointer_cast<screens::UserItem>(item))
                            if (!row->photoUrl().empty() && !row->photo()->getRawData()) return false;
                    return true;
                },
                "the photos");
            run(0.3);
            host_.shoot(name, caption);
        }
        // Scrolled down a step.
        if (auto bar = p->list()->vscroller()) {
            // The scroll position is given in track units, so the track's height asks for the end.
            // Without a track it stays at 0. The loop ended on the friends tab, so that is the
            // list scrolled.
            bar->setScroll(bar->trackRect() ? bar->trackRect()->height : 0);
            run(0.4);
            host_.shoot("statistics-scrolled", "statistics: friends scrolled to the end");
        }
        ModalController::killAll();
    }

    // --- the menu scene -----------------------------------------------------------------

    /// The viewer's level flow: it notes the level the menu starts.
    struct NotedFlow : screens::ILevelFlow {
        // Filled by newGame when the menu starts a level and read for the last caption; it stays
        // empty if none starts, and a null level leaves "?".
        std::string started;
        std::shared_ptr<rt::Animation> gotoScene(const std::string&) override { return nullptr; }
        std::shared_ptr<rt::Animation> backToLevel() override { return nullptr; }
        void newGame(const std::shared_ptr<db::LevelData>& level) override { started = level ? level->name : "?"; }
    };

    /// Taps the centre of a menu button picture.
    void press(const scene::BaseScene& menu, const char* container, const char* assetName) {
        // Finds the button by the asset name in its record, not by position, so a moved button is
        // still hit. An unknown container or asset throws instead of tapping somewhere else.
        auto c = menu.findContainer(container);
        if (!c) throw std::runtime_error(std::string("the menu has no ") + container);
        for (const auto& [key, object] : c->getSpriteObjects())
            if (object.data && object.data->assetName == assetName) {
                auto b = object.image->getBounds(nullptr);
                tap({b.x + b.width / 2, b.y + b.height / 2});
                hover({5, 5});
                return;
            }
        throw std::runtime_error(std::string("the menu has no button ") + assetName);
    }

    /// The pop-up open in the group "menu".
    template <class T>
    std::shared_ptr<T> shown() {
        // Returns the first match in the group. Asked for BaseModal it takes whichever pop-up
        // stands first, so an earlier one must have left the group by then.
        const auto& groups = ModalController::instances();
        auto it = groups.find(app::AppParams::MODAL_MENU);
        if (it != groups.end())
            for (const auto& p : it->second)
                if (auto t = std::dynamic_pointer_cast<T>(p)) return t;
        throw std::runtime_error("the menu opened no pop-up");
    }

    // Returns on acceptance and refusal alike, so the same steps serve both attempts in menuScene.
    void signInThrough(screens::ModalLogin& p, const char* password) {
        tap(centreOf(p, "mcControls.mcUsername.txtInput"));
        s_.stage()->textInput("zeynep@korvelo.test");
        tap(centreOf(p, "mcControls.mcPassword.txtInput"));
        s_.stage()->textInput(password);
        tap(centreOf(p, "mcControls.mcBtnSend"));
        hover({5, 5});
        waitFor([&] { return !p.waiting(); }, "the sign-in");
    }

    void menuScene() {
        // The widgets and the level flow are put in place before the menu is created, so that they
        // are there when its layout is built and its buttons are used.
        screens::registerLayoutWidgets();
        auto flow = std::make_shared<NotedFlow>();
        screens::ILevelFlow::install(flow);
        auto& stage = *s_.stage();
        // Fits 960 × 540 into the stage and centres it. On 1280 × 800 the factors are 1.33 and
        // 1.48; the smaller wins, the menu is 720 high and starts at y = 40.
        const double fit = std::min(stage.stageWidth() / 960.0, stage.stageHeight() / 540.0);
        auto root = rt::make<rt::Sprite>();
        root->setScale(fit);
        root->setPosition((stage.stageWidth() - 960 * fit) / 2, (stage.stageHeight() - 540 * fit) / 2);
        stage.scene()->addChild(root);
        scene::SceneController::setDisplayRoot(root);
        scene::SceneController::addSceneData(s_.sceneRecord("menu"));
        auto menu = scene::SceneController::createScene(
            "menu", screens::MenuView::classOf(screens::MenuView::popUpsOf(s_.clips())));
        if (!menu) throw std::runtime_error("no menu layout");
        // A plain reference, good for as long as `menu` keeps the scene alive. The unlock listener
        // below uses it too.
        auto& camera = *menu->cameraController();
        scene::SceneController::showScene(menu);
        run(1.0);
        host_.shoot("scene-arriving", "menu arriving (1 s)");
        run(2.0);

        // Nobody is signed in: the sign-in opens over the menu, its camera
        // locked while it is open.
        auto login = open<screens::ModalLogin>();
        login->setData({});
        camera.setLock(true);
        // The listener lasts as long as this object, so it is kept in a local of the whole
        // function; as a temporary it would be gone before the sign-in closes.
        rt::ScopedListener unlock = rt::listen(login, app::ModalEvent::CLOSED, [&](rt::Event&) { camera.setLock(false); });
        run(0.6);
        host_.shoot("scene-signed-out", "menu signed out, the sign-in over it");
        signInThrough(*login, "yanlis-parola");
        run(0.5);
        host_.shoot("scene-refused", "menu: a wrong password refused");
        signInThrough(*login, kZeynepPassword);
        run(0.2);
        host_.shoot("scene-accepted", "menu: signed in, the sign-in leaving, the greeting dropping in");
        run(1.2);
        host_.shoot("scene-greeting", "menu: the greeting of Zeynep Demir");
        host_.newRow();

        // Each pop-up through its button, the camera moved back to −1.
        struct Button {
            const char* container;
            const char* asset;
            const char* name;
            const char* caption;
        };
        for (const Button& b : {Button{"leftMenu", "btnSettings", "settings", "settings"},
                                Button{"leftMenu", "btnHelp", "help", "help"},
                                Button{"rightMenu", "btnStatistics", "statistics", "statistics"}}) {
            press(*menu, b.container, b.asset);
            // One side is made a std::string because comparing two char pointers would compare
            // addresses, not text.
            if (b.name == std::string("settings")) {
                run(0.2);
                host_.shoot("scene-settings-opening", "settings sliding in, the camera moving back (0.2 s)");
            }
            // Lets outstanding requests finish, so the shot shows loaded contents. A pop-up that
            // asked for nothing passes at once.
            waitFor([] { return online::NetConnectionSingleton::getNetConnection()->pending() == 0; }, b.name);
            run(0.7);
            host_.shoot(std::string("scene-") + b.name, std::string("menu with ") + b.caption + ", camera at " +
                                                           std::to_string(camera.zoom()) + ", locked");
            tap(centreOf(*shown<BaseModal>(), "mcBtnBack"));
            hover({5, 5});
            // Gives the closing pop-up time to leave before the next button is pressed, since
            // shown<BaseModal> would otherwise find the old one first. The camera needs this time
            // to return as well.
            run(0.8);
        }
        host_.shoot("scene-back", "menu after a pop-up: camera back at " + std::to_string(camera.zoom()) + ", free");
        host_.newRow();

        // A level chosen: the list slides out, the camera zooms to 2, the
        // level starts at the zoom's end.
        press(*menu, "middleMenu", "btnPlay");
        auto levels = shown<screens::ModalLevels>();
        waitFor([&] { return !levels->loading(); }, "the level list");
        run(0.7);
        host_.shoot("scene-levels", "menu with the level list");
        auto rows = levels->rows();
        // The third row is tapped next, so a shorter list has to stop here.
        if (rows.size() < 3) throw std::runtime_error("a short level list");
        tap(centreOf(*rows[2], "txtTitleLevel"));
        hover({5, 5});
        run(0.15);
        host_.shoot("scene-chosen", "Çarşamba chosen: the list slides out");
        // After the 0.15 s above, 0.2 s more are left to the list's slide and 0.25 s to the zoom,
        // 27 frames in one go. The caption counts only the zoom's part.
        run(0.2 + 0.25);
        host_.shoot("scene-zooming", "the camera zooming to " + std::to_string(camera.zoom()) + " (0.25 s)");
        // Brings the zoom to 0.65 s. The caption is put together after this, so it names the level
        // newGame has noted by then.
        run(0.4);
        host_.shoot("scene-started", "zoom 2 reached: the level flow starts " + flow->started);
        host_.newRow();
        // Takes the scene down before its root leaves the stage. The destructor makes the first
        // three calls again, so they have to bear being repeated.
        ModalController::killAll();
        scene::SceneController::resetInstance();
        screens::ILevelFlow::install(nullptr);
        root->removeFromParent();
    }

    ShotHost& host_;
    review::Session& s_;
    std::string dir_;
    // Empty until setUp. `loading` leads the connection away from it for a while, but the process
    // runs on and keeps its results.
    std::unique_ptr<testing_support::GatewayProcess> gateway_;
};

}  // namespace

void shootMenuPopUps(ShotHost& host) {
    Shots shots(host);
    shots.all();
}

void shootMenuScene(ShotHost& host) {
    Shots shots(host);
    shots.scene();
}

}  // namespace korvelo::screensview
