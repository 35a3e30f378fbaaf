#pragma once
// The level flow: the one controller at the centre of the game. It wires the
// game up once (`init`), leads to the menu, starts a level from its record up
// to the mission brief, starts the clock and every schedule when the brief
// closes, reacts to the level clock (heartbeat, announcements, special task,
// closing time), keeps the HUD bars in step with the game model, opens
// pop-ups with the camera held, and pauses the level.
//
// Status ("menu", "newGame", "running", "ended") is the one application-wide
// state word the shell reads: the back key quits only in "menu", and
// deactivation pauses only in "running".
//
// init(setup), once, in this order: the game parameters (GameParams::instance
// before anything plays); the 30 effect names (Medias::registerEffects); the
// mini-games and the store's container classes made known; the six customer
// kinds handed to the floor; the scene registry's "transitionEnd" and
// "transitionBegin" and the game model's "change"; the "menu" scene (with the
// menu view class) and the "night" scene (default view); the top bar at
// (0, 0) and the bottom bar on the stage's overlay, hidden; the bars' events
// ("gainEnergy", "gainSimle", the pause button); the bars and the badges
// handed to the floor (IStoreFloor::attachHud), and its task completion;
// the user record's "change".
//
// Pop-ups open in two ways: openModal (login, pause menu, badges), which
// locks the current scene's camera from "modalOpened" to "modalClosed" (a
// customer interaction in progress then keeps it locked until its end), and
// ManagerWarnController::createManager (brief, messages, task briefs,
// summary), with the manager's figure.
//
// The level clock has one pause flag, shared by the player's pause and the
// manager's messages (whichever resumes first lets it run).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/helpers/LevelRecord.hpp"
#include "app/helpers/Schedule.hpp"
#include "app/interfaces/IGameController.hpp"
#include "app/interfaces/IStoreFloor.hpp"
#include "app/utils/IModal.hpp"
#include "runtime/Events.hpp"
#include "runtime/Value.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/views/ViewClasses.hpp"
#include "screens/interfaces/ILevelFlow.hpp"

namespace korvelo {
class GaugesBottom;
class GaugesTop;
}  // namespace korvelo

namespace korvelo::db {
class LevelData;
class ManagerWarningData;
}  // namespace korvelo::db

namespace korvelo::app {

class GameController : public rt::EventDispatcher, public IGameController, public screens::ILevelFlow {
    struct Token {};

public:
    static constexpr const char* FEMALE_MANAGER = "female_manager_";
    static constexpr const char* MALE_MANAGER = "male_manager_";
    /// The overtime after the level's duration, in ms.
    static constexpr double EXTENDED_TIME = 60000;
    /// The first opening customer comes this long after the brief, in ms.
    static constexpr double FIRST_SPAWN = 2000;

    /// What the shell hands over at start-up.
    struct Setup {
        /// The stage the pop-ups and HUD bars go on.
        std::shared_ptr<rt::Stage> stage;
        /// The clip pack of the HUD bars and the pop-ups.
        std::shared_ptr<const rt::ClipLibrary> pack;
        /// The view classes of the menu scene (none: the default scene
        /// view), of the level's store scenes (none: LevelView) and of its
        /// fitting-cabin scenes (none: CabinAreaView).
        scene::SceneViewClass menuView, levelView, cabinView;
        /// The store floor (none: an empty floor).
        std::shared_ptr<IStoreFloor> floor;
    };

    explicit GameController(Token);
    ~GameController() override;

    /// The one controller, made on first use (after the data tables are
    /// filled). resetInstance drops it (tests, shutdown).
    static const std::shared_ptr<GameController>& instance();
    static void resetInstance();

    /// What init wires: given by the shell's maker before the shell calls
    /// init.
    void configure(Setup setup);
    /// The one-time wiring (above) with the configured setup; the
    /// controller is then the screens' level flow (ILevelFlow::installed).
    /// A second call throws std::logic_error.
    void init() override;
    /// configure, then init.
    void init(Setup setup);

    [[nodiscard]] std::string status() const override { return _status; }
    void setStatus(std::string status) { _status = std::move(status); }

    /// Shows the menu scene and plays "PosterOpen" (nothing changes when the
    /// menu is already current).
    void initMenu() override;
    /// Starts the level of that record (see the source for its steps); the
    /// mission brief opens once the first store scene has come in and the
    /// camera has zoomed to the front plane. A level whose first store scene
    /// cannot be made does not start (a trace; the status stays as it was).
    void newGame(const std::shared_ptr<db::LevelData>& level) override;
    /// Moves to the running level's scene of that id and returns the playing
    /// scene change; none while an interaction is in progress, for an
    /// unknown id, or when nothing moves.
    std::shared_ptr<rt::Animation> gotoScene(const std::string& sceneId) override;
    /// gotoScene with the level's first store scene.
    std::shared_ptr<rt::Animation> backToLevel() override;
    /// Opens a pop-up on the stage with the current scene's camera locked
    /// from its "modalOpened" to its "modalClosed" (or on, while a customer
    /// interaction is in progress); `data` is written after its creation.
    std::shared_ptr<IModal> openModal(const ModalClass& popUpClass, std::function<void(rt::Event&)> opened,
                                      std::function<void(rt::Event&)> closed, const std::string& group,
                                      rt::Value data = {}, int killExist = 1, double backgroundAlpha = 0);
    /// Shows the achievement badges of `codes` one after another from
    /// `index` (each in the group "achievement", centred on the stage), then
    /// calls `callback`. A sequence started while another one's badge is on
    /// screen destroys that badge (same group) and takes the other's
    /// callback over: it runs after this sequence's own.
    void showAchievement(std::vector<std::string> codes, std::function<void()> callback = {}, std::size_t index = 0);

    /// The player's pause: the clock and every running tween held, the
    /// music and voices paused; unless `appRequest`, the bars out and the
    /// pause menu open. The pause button asks for it only while not paused.
    void pauseGame(bool appRequest);
    /// pauseGame(false): the shell's pause of a running level.
    void pauseGame() override { pauseGame(false); }
    /// The pause menu's "play": the clock, tweens, music and voices resumed;
    /// unless `appRequest`, the bars in.
    void resumeGame(bool appRequest = false);
    /// The end of the level: status "ended", the summary built, the
    /// end-of-level achievements earned and their badges shown, then the
    /// bars out and the summary beside the manager; the level record goes
    /// out as the first badge (or the summary) is asked for.
    void endGame();
    /// Leaves the level for the menu.
    void backToMenu();
    /// The same level again, through the night scene.
    void restartGame();
    /// The next row of the level list (the first after the last), through
    /// the night scene brightening from dark.
    void nextLevel();
    /// The level records sent at the ends of levels.
    [[nodiscard]] const LevelRecordSender& levelRecords() const { return records_; }

    [[nodiscard]] bool isPaused() const override { return _paused; }
    /// The configured store floor (none: an empty floor).
    [[nodiscard]] const std::shared_ptr<IStoreFloor>& storeFloor() const { return setup_.floor; }
    [[nodiscard]] const std::shared_ptr<GaugesTop>& gaugesTop() const { return _gaugesTop; }
    [[nodiscard]] const std::shared_ptr<GaugesBottom>& gaugesBottom() const { return _gaugesBottom; }
    /// The level's manager figure prefix ("female_manager_" or "male_manager_").
    [[nodiscard]] const std::string& managerViusal() const { return managerViusal_; }
    /// The heartbeat's marks of the messages already shown in this level.
    [[nodiscard]] const std::map<std::string, bool, std::less<>>& warningMarks() const { return warningMarks_; }
    [[nodiscard]] const std::shared_ptr<scene::BaseScene>& menuScene() const { return _menuScene; }
    [[nodiscard]] const std::shared_ptr<scene::BaseScene>& nightScene() const { return _nightScene; }

    // --- the level clock's handlers ---------------------------------------------
    /// One heartbeat (every 10 s of level time): energy drain, smile, the
    /// store's tidiness and its pull on the service level, the manager's
    /// comment, a timeline entry, one waiting manager call replayed.
    void onHeartBeat(const ScheduleArgs& args = {});
    /// One announcement over the store's loudspeaker.
    void onAnounce(const ScheduleArgs& args = {});
    /// The special task's moment.
    void onSpecialTaskActivated();
    /// Spawns one customer (every spawn schedule shares this key).
    void spawnCharacter();

private:
    std::shared_ptr<rt::Timeline> changeScene(const std::string& sceneId);
    void showBadge(int sequence, std::vector<std::string> codes, std::size_t index);
    void openGameMenu();
    void gameMenuHandler(const std::string& action, const std::weak_ptr<IModal>& menu);
    void eolHandler(const std::string& action);
    void showSummary(const std::shared_ptr<LevelSum>& sum);
    /// What every way out of a level begins with: tweens resumed, the pause
    /// flag down, every pop-up and the manager's queue gone, the level torn
    /// down.
    void leaveLevel();
    void disposeGame();
    /// Through the night scene to a new start of `level` after 2 s and the
    /// backdrop's turn; `brighten` fades the night scene from dark meanwhile.
    void throughTheNight(std::shared_ptr<db::LevelData> level, bool brighten);
    void wireBars();
    void onUserDAtaChange();
    void onSceneTranstionBegin();
    void onSceneTranstionEnd(rt::Event& e);
    void openLogin();
    void onBriefClosed();
    void onInteractionFollowUp(const std::shared_ptr<db::ManagerWarningData>& warning);
    void onSpecilaTaskCompleted();
    void onGameModelChanged();
    void onUpdate();
    void onTimeUp();
    void onCountdown();
    void onCompleted();
    void onWarnOpened(rt::Event& e);
    void onWarnClosed(rt::Event& e);
    void setPaused(bool value);
    /// The mission brief of the running level, with the manager's figure.
    void openBrief();
    void listenToClock();
    void stopListeningToClock();
    [[nodiscard]] std::shared_ptr<db::ManagerWarningData> warning(std::string_view name) const;
    void presentWarning(const std::shared_ptr<db::ManagerWarningData>& row, const ModalClass& popUpClass,
                        rt::Value data);
    template <class T>
    [[nodiscard]] ModalClass popUp() const;

    Setup setup_;
    bool initialised_ = false;
    std::shared_ptr<scene::BaseScene> _menuScene;
    std::shared_ptr<scene::BaseScene> _nightScene;
    bool _paused = false;
    std::shared_ptr<GaugesTop> _gaugesTop;
    std::shared_ptr<GaugesBottom> _gaugesBottom;
    std::string managerViusal_;
    /// The customer kinds handed to the floor at init; their pictures are
    /// decoded when a level is built.
    std::vector<CharResource::Kind> customerKinds_;
    std::map<std::string, bool, std::less<>> warningMarks_;
    std::string _status = MENU;
    /// The level's special-task kind, read at its start.
    int specialTask_ = 0;
    /// The level's stored score when it began (the summary's record badge).
    double storedScore_ = 0;
    LevelRecordSender records_;
    /// The badge sequence now showing, and the callbacks to run after it.
    int badgeSequence_ = 0;
    bool badgesShowing_ = false;
    std::function<void()> badgesDone_;
    std::vector<std::function<void()>> handedOn_;
    std::vector<rt::ScopedListener> clockListeners_;
    std::vector<rt::ScopedListener> startListeners_;
};

}  // namespace korvelo::app
