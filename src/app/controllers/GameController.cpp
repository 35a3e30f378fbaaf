/*
 * Runs a level of the store game from the menu to its summary and on to the next level, as a
 * single shared object listening to the scene registry, the game model, the level clock and the
 * store floor. The road of a level is newGame, the brief, onBriefClosed, which starts the clock
 * and its schedules, then the heartbeats, and finally onCompleted, endGame and showSummary.
 * Restart, next level and exit all pass through leaveLevel, which takes down pop-ups, tweens,
 * clock and floor before another scene opens. The figures live in GameModel; onGameModelChanged
 * copies them to the two bars and also grants the special task's reward. init must run before the
 * rest, because it creates the bars and the menu and night scenes that the other steps
 * dereference.
 */
#include "app/controllers/GameController.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "app/controllers/AchievementsController.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "app/controllers/ModalController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "app/helpers/LevelSummary.hpp"
#include "app/helpers/TaskBriefs.hpp"
#include "app/utils/AppParams.hpp"
#include "app/utils/GameParams.hpp"
#include "app/utils/ModalEvent.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/engine/Values.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/utils/ArrayUtils.hpp"
#include "data/utils/Rnd.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/models/layout/ContainerClasses.hpp"
#include "hud/events/GaugeEvent.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "media/AssetManager.hpp"
#include "media/sound/AdvencedSound.hpp"
#include "media/sound/Medias.hpp"
#include "media/sound/SoundController.hpp"
#include "minigames/MiniGames.hpp"
#include "online/AMFServices.hpp"
#include "online/UserObject.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/events/SceneEvent.hpp"
#include "scene/interfaces/IInteractionLock.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/BaseView.hpp"
#include "scene/components/BackgroundRotator.hpp"
#include "scene/views/SceneView.hpp"
#include "screens/views/gui/modals/AchievementsModal.hpp"
#include "screens/views/gui/modals/ModalEOL.hpp"
#include "screens/views/gui/modals/ModalGameMenu.hpp"
#include "screens/views/gui/modals/ModalLabeling.hpp"
#include "screens/views/gui/modals/ModalLogin.hpp"
#include "screens/views/gui/modals/ModalManagerDialogue.hpp"
#include "screens/views/gui/modals/ModalMissionBrief.hpp"
#include "screens/views/gui/modals/ModalSettings.hpp"
#include "screens/views/gui/modals/ModalTransfer.hpp"
#include "screens/views/layout/CabinAreaView.hpp"
#include "screens/views/layout/LevelView.hpp"

namespace korvelo::app {

namespace {

using scene::SceneController;

// Passed as the last argument of createSchedule for the heartbeat, the announcements and the
// steady spawn; the one-off schedules leave that argument out.
constexpr double kInfinite = std::numeric_limits<double>::infinity();
/// The ambience's fade at every scene change, in seconds.
constexpr double kAmbienceFade = 5;
/// The spawn schedules' name and the prefix of the opening ones.
constexpr const char* kSpawn = "charSpawn";

// Holds the one instance, built on first use. It hands out a reference so that instance() can fill
// the pointer and resetInstance() can move it out.
std::shared_ptr<GameController>& slot() {
    static std::shared_ptr<GameController> instance;
    return instance;
}

// Cuts a comma-separated list without trimming spaces. "a,b" gives two ids, "a,,b" gives three
// with an empty one in the middle, "a," gives just "a", and an empty text gives an empty list,
// which newGame takes as a level with nowhere to start.
std::vector<std::string> splitIds(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string id; std::getline(in, id, ',');) out.push_back(id);
    return out;
}

// Makes the factory that createScene calls to build a view of the given type. The static cast has
// no run-time check, so View has to derive from SceneView.
template <class View>
scene::SceneViewClass viewClassOf() {
    return [](const std::shared_ptr<scene::BaseScene>& model, const std::shared_ptr<scene::PhiLayout>& coordinate) {
        return std::static_pointer_cast<scene::SceneView>(scene::BaseView::create<View>(model, coordinate));
    };
}

/// A number of the level's record that may be missing (NaN) counts as 0.
double orZero(double v) { return std::isnan(v) ? 0 : v; }

/// The special-task kind of a level (its `st` may be any text).
int taskKind(const db::LevelData& level) {
    const double st = db::toNumber(level.st);
    // Text that is no number counts as kind 0, which onBriefClosed and onGameModelChanged both
    // take as a level without a special task.
    return std::isnan(st) ? 0 : db::toInt32(st);
}

// The static map owns a pointer per channel name, so the returned reference outlives the call; map
// entries do not move when others are added. Each call asks getInstance again, so a reference
// taken earlier sees whichever controller the name now stands for.
const std::shared_ptr<SoundController>& channel(const char* name) {
    static std::map<std::string, std::shared_ptr<SoundController>, std::less<>> held;
    auto& c = held[name];
    c = SoundController::getInstance(name);
    return c;
}

/// Plays the music piece of a key on "musics"; a key without a piece plays
/// nothing (and the caller goes on).
void playMusic(std::string_view key, int loop) {
    auto piece = Medias::getMusic(key);
    if (!piece) {
        rt::trace("GameController: no music for the key", std::string(key));
        return;
    }
    channel(GameParams::SOUND_MUSICS)->play(std::move(piece), loop);
}

/// Every "\n" or "\N" of a caption as a line break.
std::string withLineBreaks(std::string text) {
    // After a replacement the search goes on from the new line break, which is no backslash, so it
    // cannot match twice. A backslash followed by something else, or standing last in the text, is
    // stepped over and kept; without that step the loop would find it forever.
    for (std::size_t at = 0; (at = text.find('\\', at)) != std::string::npos;) {
        if (at + 1 < text.size() && (text[at + 1] == 'n' || text[at + 1] == 'N'))
            text.replace(at, 2, "\n");
        else
            ++at;
    }
    return text;
}

// Does nothing when no scene is on show or the scene has no camera, so pop-ups may call it at any
// moment, including before the first scene.
void lockCurrentCamera(bool lock) {
    auto current = SceneController::currentScene();
    if (!current) return;
    if (const auto& camera = current->cameraController()) camera->setLock(lock);
}

}  // namespace

GameController::GameController(Token) {}

GameController::~GameController() = default;

// Creates the controller on first call but does not start it; init has to follow. make_shared is
// needed because the handlers take their weak pointers from shared_from_this. The reference is to
// the slot itself, so it turns null after resetInstance.
const std::shared_ptr<GameController>& GameController::instance() {
    auto& s = slot();
    if (!s) s = std::make_shared<GameController>(Token{});
    return s;
}

// Empties the slot first, so a call to instance() from here on makes a fresh controller. The
// object itself may live on while someone else holds it, which is why its listeners, the floor's
// callbacks and the bars are detached by hand instead of being left to the destructor.
void GameController::resetInstance() {
    auto s = std::move(slot());
    if (!s) return;
    // Another level flow may have been installed since; only this controller's own registration is
    // withdrawn.
    if (screens::ILevelFlow::installed().get() == s.get()) screens::ILevelFlow::install(nullptr);
    s->stopListeningToClock();
    s->startListeners_.clear();
    if (s->setup_.floor) {
        s->setup_.floor->onFollowUp = nullptr;
        s->setup_.floor->onTaskCompleted = nullptr;
        s->setup_.floor->onInteractionEnded = nullptr;
    }
    // Both bars are null when init has not run, hence the check in the loop.
    for (auto* bar : {static_cast<rt::DisplayObject*>(s->_gaugesTop.get()),
                      static_cast<rt::DisplayObject*>(s->_gaugesBottom.get())})
        if (bar) bar->removeFromParent(true);
}

// Ties a pop-up type to the asset pack of the current setup, giving the class value that openModal
// and createManager expect.
template <class T>
ModalClass GameController::popUp() const {
    return screens::BaseModal::classOf<T>(setup_.pack);
}

// --- start-up ----------------------------------------------------------------------

void GameController::configure(Setup setup) { setup_ = std::move(setup); }

void GameController::init(Setup setup) {
    configure(std::move(setup));
    init();
}

// Wires everything that outlives a single level. The flag is set before the work starts, so an
// attempt that throws halfway cannot be repeated on the same object; a second call throws
// logic_error.
void GameController::init() {
    if (initialised_) throw std::logic_error("GameController: init runs once");
    initialised_ = true;
    GameParams::instance();
    Medias::registerEffects();
    minigames::registerMiniGames(setup_.pack);
    floor::registerContainerClasses();
    if (!setup_.levelView) setup_.levelView = viewClassOf<screens::LevelView>();
    if (!setup_.cabinView) setup_.cabinView = viewClassOf<screens::CabinAreaView>();
    if (setup_.floor) {
        // The kinds are kept as well as handed to the floor, because newGame goes through their
        // records again to prepare the figures.
        customerKinds_ = CharResource::startupKinds();
        for (const auto& kind : customerKinds_) setup_.floor->addCustomerKind(kind);
    }

    // The listeners capture a weak pointer: a strong one stored in the controller's own handles or
    // in its bars would form a cycle and keep it alive for good.
    std::weak_ptr<GameController> weak = std::static_pointer_cast<GameController>(shared_from_this());
    auto registry = SceneController::instance();
    startListeners_.push_back(rt::listen(registry, scene::SceneEvent::TRANSITION_END, [weak](rt::Event& e) {
        if (auto self = weak.lock()) self->onSceneTranstionEnd(e);
    }));
    startListeners_.push_back(rt::listen(registry, scene::SceneEvent::TRANSITION_BEGIN, [weak](rt::Event&) {
        if (auto self = weak.lock()) self->onSceneTranstionBegin();
    }));
    startListeners_.push_back(rt::listen(GameModel::instance(), GameModel::CHANGE, [weak](rt::Event&) {
        if (auto self = weak.lock()) self->onGameModelChanged();
    }));

    // These two scenes are made once and held for the controller's whole life. Level scenes are
    // built anew by newGame and live in the model's scene map, so changeScene cannot reach the
    // menu or the night by id.
    _menuScene = SceneController::createScene("menu", setup_.menuView);
    _nightScene = SceneController::createScene("night");

    _gaugesTop = std::make_shared<GaugesTop>(setup_.pack);
    _gaugesTop->setPosition(0, 0);
    _gaugesBottom = std::make_shared<GaugesBottom>(setup_.pack);
    if (setup_.stage) {
        setup_.stage->overlay()->addChild(_gaugesTop);
        setup_.stage->overlay()->addChild(_gaugesBottom);
    }
    // The bars stay hidden over the menu until newGame shows them.
    _gaugesTop->setVisible(false);
    _gaugesBottom->setVisible(false);
    wireBars();

    if (setup_.floor) {
        // The floor gets the bars and a way to show badges without knowing this class; its badges
        // thus join the same queue as those of endGame and of the special task.
        setup_.floor->attachHud({setup_.stage, setup_.pack, _gaugesTop, _gaugesBottom,
                                 [weak](std::vector<std::string> codes, std::function<void()> afterLast) {
                                     if (auto self = weak.lock()) self->showAchievement(std::move(codes), std::move(afterLast));
                                 }});
        setup_.floor->onTaskCompleted = [weak] {
            if (auto self = weak.lock()) self->onSpecilaTaskCompleted();
        };
        // Without a running clock no heartbeat replays the manager's queue:
        // a summary held back by an interaction at the clock's completion
        // opens when that interaction ends.
        setup_.floor->onInteractionEnded = [] {
            if (!GameClock::State(GameClock::RUNNING) && !scene::IInteractionLock::inProgress())
                ManagerWarnController::checkWarning();
        };
    }
    startListeners_.push_back(rt::listen(online::UserObject::instance(), online::UserObject::CHANGE, [weak](rt::Event&) {
        if (auto self = weak.lock()) self->onUserDAtaChange();
    }));
    screens::ILevelFlow::install(std::static_pointer_cast<GameController>(shared_from_this()));
}

// Turns the bars' events into model changes. The bars do not touch energy or smile themselves
// here; the new figures come back to them through the model's change event.
void GameController::wireBars() {
    std::weak_ptr<GameController> weak = std::static_pointer_cast<GameController>(shared_from_this());
    _gaugesBottom->addEventListener(GaugeEvent::GAIN_ENERGY, [weak](rt::Event& e) {
        auto self = weak.lock();
        if (!self) return;
        const auto& model = GameModel::instance();
        const double energy = db::toNumber(e.data["energy"]);
        // The gain is added to what the model holds, and the out-of-energy warning goes only if
        // the result is above zero. At energy -5, a gain of 3 leaves the warning up.
        model->setEnergy(model->energy() + energy);
        if (model->energy() > 0) self->_gaugesBottom->gaugeSmile()->hideWarn();
        // The effect's name is built from the slot: slot 2 plays "Eat2". A gain of zero or less is
        // silent.
        if (energy > 0) SoundController::fx("Eat" + rt::numberToText(db::toNumber(e.data["slot"])));
    });
    _gaugesBottom->addEventListener(GaugeEvent::GAIN_SMILE, [](rt::Event& e) {
        const auto& model = GameModel::instance();
        model->setSmile(model->smile() + db::toNumber(e.data["simle"]));
    });
    _gaugesTop->btnPause()->signals()->click().add([weak](rt::Event&) {
        // A click while already paused is ignored; otherwise the bars would play their way out
        // again and a second menu would replace the open one.
        if (auto self = weak.lock(); self && !self->isPaused()) self->pauseGame();
    });
}

// --- the menu road and the ambience ------------------------------------------------

void GameController::initMenu() {
    // The menu's music and the login pop-up are not started here. They follow from
    // onSceneTranstionEnd once the menu has arrived.
    SceneController::translateScene(_menuScene);
    SoundController::fx("PosterOpen");
}

void GameController::openLogin() {
    openModal(popUp<screens::ModalLogin>(), {}, {}, AppParams::MODAL_MENU);
}

// A change that leaves the user logged out opens the login pop-up, but only over the menu. During
// a level it is passed over, and the same check is made when the menu next arrives.
void GameController::onUserDAtaChange() {
    auto current = SceneController::currentScene();
    if (current && current->data() && current->data()->sceneId == "menu" &&
        !online::UserObject::instance()->isLoggedIn())
        openLogin();
}

void GameController::onSceneTranstionBegin() {
    const auto& ambience = channel(GameParams::SOUND_ENVIRONMENTFX);
    // Overwrite::Auto lets a newer fade of the same property take over, so the fade back up at the
    // transition's end does not fight this one when the transition takes less than the five
    // seconds.
    rt::Tween::to(ambience, kAmbienceFade, {{"master", 0.0}}, {.overwrite = rt::Overwrite::Auto});
    if (const auto& sound = ambience->current()) sound->dispose();
}

// Fades the ambience back up and starts what belongs to the arriving scene. A scene without a
// record gets the fade alone, and an environmentFX other than "cabin" or "level" starts no loop.
void GameController::onSceneTranstionEnd(rt::Event& e) {
    const auto& ambience = channel(GameParams::SOUND_ENVIRONMENTFX);
    rt::Tween::to(ambience, kAmbienceFade, {{"master", 1.0}}, {.overwrite = rt::Overwrite::Auto});
    const auto& arriving = static_cast<scene::SceneEvent&>(e).newScene;
    const auto& record = arriving ? arriving->data() : nullptr;
    if (!record) return;
    if (record->sceneId == "menu") {
        if (!online::UserObject::instance()->isLoggedIn()) openLogin();
        playMusic("menu", -1);
    }
    if (record->environmentFX == "cabin")
        SoundController::fx("EnvironmentCabinArea", -1, GameParams::SOUND_ENVIRONMENTFX);
    else if (record->environmentFX == "level")
        SoundController::fx("EnvironmentMain", -1, GameParams::SOUND_ENVIRONMENTFX);
}

// --- a level's start ---------------------------------------------------------------

void GameController::newGame(const std::shared_ptr<db::LevelData>& level) {
    // All refusals stand before the first change of state, so a level without a usable store scene
    // leaves bars, model and music as they were. The first id matters most: it is the scene the
    // level starts in and the one backToLevel returns to.
    if (!level) return;
    const auto levels = splitIds(level->levelLayouts);
    if (levels.empty() || !SceneController::sceneData(levels.front())) {
        rt::trace("GameController: the level", level->name, "has no store scene to start in");
        return;
    }

    // The stored score is taken before play begins, so that endGame can put it in the summary
    // beside the result of this run.
    storedScore_ = level->score;
    online::AMFServices::getAchievements();
    playMusic("startGame", -1);
    _paused = false;
    _status = NEW_GAME;

    // The record gives minutes and the clock counts milliseconds: 3 becomes 180000. A missing
    // length counts as 0. onBriefClosed and onHeartBeat work out the same figure and must stay in
    // step with this one.
    const double duration = orZero(level->ld) * 60 * 1000;
    for (auto* bar : {static_cast<HudBar*>(_gaugesTop.get()), static_cast<HudBar*>(_gaugesBottom.get())})
        bar->setVisible(true);
    _gaugesTop->reset(true);
    _gaugesBottom->reset(true);
    _gaugesTop->gaugeTaskLabel()->setVisible(false);
    _gaugesTop->gaugeTaskTransfer()->setVisible(false);
    _gaugesTop->gaugeTime()->setMaxValue(duration);
    // The record's percentages become fractions for the gauges: 40 turns into 0.4.
    _gaugesTop->gaugeCleanliness()->setTintDelta(level->lfst / 100);
    _gaugesTop->gaugeCustomer()->setTintDelta(level->lfcs / 100);
    _gaugesTop->gaugeCustomer()->setTriangle(level->mcs / 100);
    _gaugesTop->gaugeCleanliness()->setTriangle(level->mst / 100);
    _gaugesTop->invalidate();

    const auto& model = GameModel::instance();
    // The reset comes ahead of the setters below, so that they write the opening figures over a
    // cleared model.
    model->reset();
    model->setLevels(levels);
    model->setCabins(splitIds(level->cabinLayouts));
    // Satisfaction is kept as a running sum and the most it could have been; the gauge shows their
    // ratio. An opening 60 out of 100 shows 60 percent, and the larger both numbers are, the less
    // a single heartbeat moves it.
    model->setSatisfaction(level->slp);
    model->setCumulativeSatisfaction(level->slc);
    model->setSmile(100);
    model->setEnergy(100);
    model->setCurrentCleanliness(100);
    model->setLevelData(level);
    model->setStCount(level->stcount);
    model->setStartDate(rt::epochMs());
    model->setInteractions(rt::Value::list());
    model->setTimeline(rt::Value::list());
    model->setAchievements(rt::Value::list());
    model->setSpecialTasks(rt::Value::list());
    model->setMiniGames(rt::Value::list());

    if (setup_.floor) {
        IStoreFloor::LevelRules rules;
        // The lifetime is drawn once here, between the two bounds of the record, and holds for the
        // whole level.
        rules.lifetime = utils::Rnd::integer(orZero(level->ltmn), orZero(level->ltmx));
        rules.minDifficulty = orZero(level->idmn);
        rules.maxDifficulty = orZero(level->idmx);
        rules.interactionRate = orZero(level->ir);
        // The opening customers come on top of the regular count: 20 regular and 3 opening ones
        // make a limit of 23.
        rules.maxCount = db::toInt32(orZero(level->ecc) + level->ccao);
        setup_.floor->startLevel(rules);
    }
    // The inventory is emptied before the new scenes are built and its containers are prepared
    // after both builds, so nothing of the previous level mixes with this one.
    floor::InventoryController::clear();

    // Builds the scenes by id into the model's map, where changeScene looks them up. An id without
    // a scene is logged and skipped and the level goes on without it.
    auto build = [&](const std::vector<std::string>& ids, const scene::SceneViewClass& viewClass) {
        for (const auto& id : ids) {
            if (auto s = SceneController::createScene(id, viewClass, true))
                model->scenes()[id] = s;
            else
                rt::trace("GameController: the level", level->name, "names no scene", id);
        }
    };
    build(model->levels(), setup_.levelView);
    build(model->cabins(), setup_.cabinView);
    floor::InventoryController::prepareContainers();
    // The store's and the cabins' ambience loops are long samples, and the
    // customers' figures and the pack's garment and HUD pictures wait
    // undecoded from start-up: all decoded here, in the frame that builds
    // the level anyway, rather than in the ones that first show them.
    for (const char* ambience : {"EnvironmentMain", "EnvironmentCabinArea"})
        if (auto sound = SoundController::registeredFX(ambience)) sound->prepare();
    for (const auto& kind : customerKinds_)
        for (const auto& record : kind.records) record->prepare();
    if (setup_.pack) setup_.pack->preparePictures();

    warningMarks_.clear();
    // One of two managers is drawn with even odds and kept for the level. The value is the first
    // part of the picture name in every manager pop-up, so the same person appears in the brief,
    // the warnings and the summary.
    managerViusal_ = utils::ArrayUtils::rnd(rt::Value::list({FEMALE_MANAGER, MALE_MANAGER}), std::vector{0.5, 0.5})
                         .asText();
    specialTask_ = taskKind(*level);

    // The change of scene can yield no timeline, for example while an interaction holds the lock.
    // The brief then opens at once, because the clock starts only when the brief closes and the
    // level would otherwise hang.
    auto line = changeScene(levels.front());
    if (!line) {
        openBrief();
        return;
    }
    std::weak_ptr<GameController> weak = std::static_pointer_cast<GameController>(shared_from_this());
    // The steps are chained at the end of each animation: the scene arrives, then the camera
    // zooms, then the brief opens. A scene without a camera or a zoom goes straight to the brief.
    line->addCallback(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            auto current = SceneController::currentScene();
            const auto& camera = current ? current->cameraController() : nullptr;
            auto zoom = camera ? camera->zoomAnim(0, true, true) : nullptr;
            if (!zoom) {
                self->openBrief();
                return;
            }
            zoom->addCallback(
                [weak] {
                    if (auto s = weak.lock()) s->openBrief();
                },
                zoom->duration());
        },
        line->duration());
}

// Opens the mission brief with the level's record. It has no opened handler and does not use
// presentWarning, since the clock is not running yet and there is nothing to pause.
void GameController::openBrief() {
    const auto& model = GameModel::instance();
    std::weak_ptr<GameController> weak = std::static_pointer_cast<GameController>(shared_from_this());
    ManagerWarnController::createManager(managerViusal_ + "inform1_right", popUp<screens::ModalMissionBrief>(), {},
                                         [weak](rt::Event&) {
                                             if (auto self = weak.lock()) self->onBriefClosed();
                                         },
                                         rt::Value(model->levelData()));
}

// The real start of play. The clock gets its duration and extension before reset and start, and
// the schedules are added afterwards. The status becomes RUNNING here, which is what lets
// onGameModelChanged accept a finished special task.
void GameController::onBriefClosed() {
    const auto& level = GameModel::instance()->levelData();
    if (!level) return;
    _gaugesTop->transitionIn()->play();
    _gaugesBottom->transitionIn()->play();
    playMusic(level->music, -1);

    auto clock = GameClock::getInstance();
    const double duration = orZero(level->ld) * 60 * 1000;
    clock->setDuration(duration);
    clock->setExtendedTime(EXTENDED_TIME);
    clock->reset();
    clock->start();
    _status = RUNNING;

    auto self = std::static_pointer_cast<GameController>(shared_from_this());
    const auto& params = GameParams::instance();
    // Placeholder arguments for the repeating schedules; onHeartBeat and onAnounce both ignore
    // what they receive.
    const ScheduleArgs placeholders{rt::Value("{time}"), rt::Value("{count}")};
    clock->createSchedule("heartBeat", params.beatFreq, ScheduleCallback::bind<&GameController::onHeartBeat>(self),
                          placeholders, kInfinite);
    clock->createSchedule("anounce", params.anounceFreq, ScheduleCallback::bind<&GameController::onAnounce>(self),
                          placeholders, kInfinite);
    // The steady spawn and the opening ones share this callback. onTimeUp removes spawns by
    // callback and not by name, so a spawn bound to another method would go on after closing time.
    const auto spawn = ScheduleCallback::bind<&GameController::spawnCharacter>(self);
    clock->createSchedule(kSpawn, orZero(level->f) * 1000, spawn, {}, kInfinite);
    listenToClock();

    if (specialTask_ != 0) {
        // The task starts at a random share of the level. With 180000 ms and a draw of 25 between
        // the two bounds, it comes at 45000 ms. No repeat count is given, as it starts once.
        const double at = duration * (utils::Rnd::float_(level->stamn, level->stamx) / 100);
        clock->createSchedule("specialTask", at, ScheduleCallback::bind<&GameController::onSpecialTaskActivated>(self));
    }
    for (int i = 0; i < level->ccao; ++i) {
        // The opening customers are spaced evenly but none comes before FIRST_SPAWN. With a
        // spacing of 4 seconds, the one with index 2 is due at 8000 ms or at FIRST_SPAWN,
        // whichever is later. A missing spacing makes t not a number, the comparison fails, and
        // FIRST_SPAWN is used. The index in the name keeps these apart from the steady schedule.
        const double t = level->cefao * 1000 * i;
        clock->createSchedule(kSpawn + std::to_string(i), t > 0 ? std::max(FIRST_SPAWN, t) : FIRST_SPAWN, spawn);
    }
    if (setup_.floor) {
        setup_.floor->listen();
        std::weak_ptr<GameController> weak = self;
        // Set only for the running level; disposeGame clears it again, so the floor cannot raise a
        // dialogue between two levels.
        setup_.floor->onFollowUp = [weak](const std::shared_ptr<db::ManagerWarningData>& warning) {
            if (auto s = weak.lock()) s->onInteractionFollowUp(warning);
        };
    }
}

void GameController::spawnCharacter() {
    if (setup_.floor) setup_.floor->spawnCustomer();
}

// A follow-up that arrives while the clock is not running, for instance under another manager
// pop-up, is dropped and not kept for later.
void GameController::onInteractionFollowUp(const std::shared_ptr<db::ManagerWarningData>& warning) {
    if (!warning || !GameClock::State(GameClock::RUNNING)) return;
    presentWarning(warning, popUp<screens::ModalManagerDialogue>(), rt::Value(warning));
}

// Shows a manager pop-up that stops the level clock while it is open: the opened handler pauses it
// and the closed one resumes it. The row must not be null, as its picture name is read at once;
// callers check this first.
void GameController::presentWarning(const std::shared_ptr<db::ManagerWarningData>& row, const ModalClass& popUpClass,
                                    rt::Value data) {
    std::weak_ptr<GameController> weak = std::static_pointer_cast<GameController>(shared_from_this());
    ManagerWarnController::createManager(
        managerViusal_ + row->visual, popUpClass,
        [weak](rt::Event& e) {
            if (auto s = weak.lock()) s->onWarnOpened(e);
        },
        [weak](rt::Event& e) {
            if (auto s = weak.lock()) s->onWarnClosed(e);
        },
        std::move(data));
}

// --- scenes and pop-ups --------------------------------------------------------------

std::shared_ptr<rt::Animation> GameController::gotoScene(const std::string& sceneId) { return changeScene(sceneId); }

// The first store id is the main one, the same that newGame opens. Without a level the list is
// empty and the result is null.
std::shared_ptr<rt::Animation> GameController::backToLevel() {
    const auto& levels = GameModel::instance()->levels();
    return levels.empty() ? nullptr : changeScene(levels.front());
}

// Moves to a scene of the current level. The result is null while an interaction holds the lock,
// for an id the level does not have, or when the registry gives no timeline, so callers must be
// ready to go on without an animation.
std::shared_ptr<rt::Timeline> GameController::changeScene(const std::string& sceneId) {
    if (scene::IInteractionLock::inProgress()) return nullptr;
    const auto& scenes = GameModel::instance()->scenes();
    auto it = scenes.find(sceneId);
    if (it == scenes.end()) {
        rt::trace("GameController: the level has no scene", sceneId);
        return nullptr;
    }
    return SceneController::translateScene(it->second);
}

// Common way to open a pop-up that holds the camera of the scene on show while it is up. The
// caller's handlers and the camera's are attached before the data is handed over, and both opened
// and closed may be empty.
std::shared_ptr<IModal> GameController::openModal(const ModalClass& popUpClass, std::function<void(rt::Event&)> opened,
                                                  std::function<void(rt::Event&)> closed, const std::string& group,
                                                  rt::Value data, int killExist, double backgroundAlpha) {
    auto modal = ModalController::createModal(setup_.stage, popUpClass, group, true, killExist, "", backgroundAlpha);
    auto view = modal->display();
    if (opened) view->addEventListener(ModalEvent::OPENED, std::move(opened));
    if (closed) view->addEventListener(ModalEvent::CLOSED, std::move(closed));
    view->addEventListener(ModalEvent::OPENED, [](rt::Event&) { lockCurrentCamera(true); });
    // A customer interaction holds the camera from its start to its end: a
    // pop-up that closes meanwhile (the pause menu, a badge) leaves it held.
    view->addEventListener(ModalEvent::CLOSED, [](rt::Event&) {
        if (!scene::IInteractionLock::inProgress()) lockCurrentCamera(false);
    });
    modal->setData(std::move(data));
    return modal;
}

// Starts a new list of badges, replacing one still on show. The older list's remaining badges are
// given up but its callback is not: it waits in handedOn_ and runs after the new list. If a task
// badge is up when the level ends, or the other way round, the summary waiting in a callback still
// opens.
void GameController::showAchievement(std::vector<std::string> codes, std::function<void()> callback,
                                     std::size_t index) {
    if (badgesShowing_ && badgesDone_) handedOn_.push_back(std::move(badgesDone_));
    badgesShowing_ = true;
    badgesDone_ = std::move(callback);
    // The number grows before the new badge opens. If list 1 is cut short by list 2, a close event
    // from list 1 arrives with 1 against a current 2 and is ignored, so it cannot advance the
    // wrong list.
    showBadge(++badgeSequence_, std::move(codes), index);
}

// Shows one badge and calls itself with the next index when that badge closes. Past the last one,
// or at once for an empty list, it runs the callbacks: this list's own first, then those handed
// on, in the order they were displaced.
void GameController::showBadge(int sequence, std::vector<std::string> codes, std::size_t index) {
    if (sequence != badgeSequence_) return;
    if (index >= codes.size()) {
        badgesShowing_ = false;
        // The state is moved out and cleared before any callback runs, since a callback may itself
        // start a new list. The explicit clearing is needed because a moved-from function or
        // vector has no guaranteed content.
        auto own = std::move(badgesDone_);
        auto later = std::move(handedOn_);
        badgesDone_ = nullptr;
        handedOn_.clear();
        if (own) own();
        for (auto& fn : later)
            if (fn) fn();
        return;
    }
    std::weak_ptr<GameController> weak = std::static_pointer_cast<GameController>(shared_from_this());
    // The code is copied out first, because the list is moved into the close handler below and
    // could not be read afterwards.
    const std::string code = codes[index];
    auto badge = openModal(
        popUp<screens::AchievementsModal>(), {},
        [weak, sequence, codes = std::move(codes), index](rt::Event&) mutable {
            if (auto s = weak.lock()) s->showBadge(sequence, std::move(codes), index + 1);
        },
        AppParams::MODAL_ACHIEVEMENT, {}, ModalController::KILL_GROUP, 0.5);
    if (auto avatar = std::dynamic_pointer_cast<screens::AchievementsModal>(badge)) avatar->setAchievementId(code);
    if (setup_.stage) badge->display()->setPosition(setup_.stage->stageWidth() / 2.0, setup_.stage->stageHeight() / 2.0);
}

// --- pause and end -----------------------------------------------------------------

void GameController::setPaused(bool value) {
    // Setting the same value again is ignored. A change stops or starts the level clock and all
    // tweens together, so customers and time stay in step.
    if (value == _paused) return;
    _paused = value;
    auto clock = GameClock::getInstance();
    if (value) {
        clock->pause();
        rt::Tween::pauseAll();
        rt::trace("ALL tweens are paused");
    } else {
        clock->resume();
        rt::Tween::resumeAll();
        rt::trace("ALL tweens are resumed");
    }
}

// With appRequest set, only the clock, the tweens, the music and the voices stop. Without it the
// bars also leave and the menu opens. Those animations are started after setPaused has frozen the
// running tweens; in the reverse order they would be frozen with the rest.
void GameController::pauseGame(bool appRequest) {
    setPaused(true);
    for (const char* name : {GameParams::SOUND_MUSICS, GameParams::SOUND_VOICES})
        if (const auto& sound = channel(name)->current()) sound->pause();
    if (appRequest) return;
    _gaugesTop->transitionOut()->play();
    _gaugesBottom->transitionOut()->play();
    openGameMenu();
}

// Undoes pauseGame with the same meaning of appRequest. The menu is not closed here;
// gameMenuHandler does that after the game has resumed, so that its closing animation can run.
void GameController::resumeGame(bool appRequest) {
    setPaused(false);
    for (const char* name : {GameParams::SOUND_MUSICS, GameParams::SOUND_VOICES})
        if (const auto& sound = channel(name)->current()) sound->resume();
    if (appRequest) return;
    _gaugesTop->transitionIn()->play();
    _gaugesBottom->transitionIn()->play();
}

void GameController::openGameMenu() {
    std::weak_ptr<GameController> weak = std::static_pointer_cast<GameController>(shared_from_this());
    auto menu = openModal(popUp<screens::ModalGameMenu>(), {}, {}, AppParams::MODAL_MENU, {},
                          ModalController::KILL_GROUP, 0.5);
    // The handler sits on the menu's own view, so it holds the menu weakly; a strong pointer would
    // make the menu keep itself alive.
    std::weak_ptr<IModal> weakMenu = menu;
    menu->display()->addEventListener(ModalEvent::TRIGGERED, [weak, weakMenu](rt::Event& e) {
        if (auto self = weak.lock()) self->gameMenuHandler(static_cast<ModalEvent&>(e).action, weakMenu);
    });
    menu->display()->setX(0);
}

void GameController::gameMenuHandler(const std::string& action, const std::weak_ptr<IModal>& menu) {
    if (action == screens::ModalGameMenu::ACTION_PLAY) {
        resumeGame();
        if (auto m = menu.lock())
            if (auto out = m->transitonOut()) out->restart();
    } else if (action == screens::ModalGameMenu::ACTION_SETTINGS) {
        std::weak_ptr<GameController> weak = std::static_pointer_cast<GameController>(shared_from_this());
        // The settings take the menu's place in the same group, and closing them brings the menu
        // back while the game is still paused. When a level is left, leaveLevel lowers the paused
        // flag before killing pop-ups, so the menu does not reopen then.
        openModal(popUp<screens::ModalSettings>(), {},
                  [weak](rt::Event&) {
                      if (auto s = weak.lock(); s && s->isPaused()) s->openGameMenu();
                  },
                  AppParams::MODAL_MENU, {}, ModalController::CLOSE_GROUP, 0.5);
    } else if (action == screens::ModalGameMenu::ACTION_RESTART) {
        restartGame();
    } else if (action == screens::ModalGameMenu::ACTION_EXIT) {
        backToMenu();
    }
}

void GameController::endGame() {
    // ENDED is what showSummary checks. If the level is left while badges are still up, the status
    // has changed and a late summary is not shown.
    _status = ENDED;
    const auto& model = GameModel::instance();
    // The record is held by its own pointer and not by reference, as the calls below may lead to
    // other work on the model.
    const auto level = model->levelData();
    if (!level) return;
    auto sum = createGameData(*model, *level);
    sum->storedScore = storedScore_;
    const auto earned = AchievementsController::checkAchivement(
        AchievementsController::LEVEL_END, {rt::Value(level->name), rt::Value(sum->success),
                                            rt::Value(sum->satisfactionStar), rt::Value(sum->cleanlinessStar)});
    std::vector<std::string> codes;
    if (earned.isList())
        for (const auto& code : earned.asList()->items) codes.push_back(code.asText());
    std::weak_ptr<GameController> weak = std::static_pointer_cast<GameController>(shared_from_this());
    // The summary is shown directly or handed to the badges as their callback, so it always
    // follows the last badge. The record is sent below without waiting for either.
    auto summary = [weak, sum] {
        if (auto self = weak.lock()) self->showSummary(sum);
    };
    if (codes.empty())
        summary();
    else
        showAchievement(std::move(codes), summary);
    records_.send(levelRecordArgs(*model, *level, *sum, online::UserObject::instance()->userId()));
}

void GameController::showSummary(const std::shared_ptr<LevelSum>& sum) {
    const auto& level = GameModel::instance()->levelData();
    if (!level || _status != ENDED) return;
    _gaugesTop->transitionOut()->play();
    _gaugesBottom->transitionOut()->play();
    const auto next = nextLevelRow(level->name);
    // The row after this level may not exist, so a null pointer is a valid argument here.
    sum->nextGame = offersNextGame(next.get(), sum->success);
    std::weak_ptr<GameController> weak = std::static_pointer_cast<GameController>(shared_from_this());
    // The opened and closed handlers are separate functions that need the same listener id, hence
    // the shared value. The view is known only once the manager pop-up opens, so the button
    // listener is added there and taken off on closing.
    auto heard = std::make_shared<rt::ListenerId>(0);
    ManagerWarnController::createManager(
        managerViusal_ + (sum->success ? "approve_right" : "warning_right"), popUp<screens::ModalEOL>(),
        [weak, heard](rt::Event& e) {
            auto view = dynamic_cast<rt::DisplayObject*>(e.currentTarget());
            if (!view) return;
            *heard = view->addEventListener(ModalEvent::TRIGGERED, [weak](rt::Event& t) {
                if (auto self = weak.lock()) self->eolHandler(static_cast<ModalEvent&>(t).action);
            });
        },
        [heard](rt::Event& e) {
            if (auto view = dynamic_cast<rt::DisplayObject*>(e.currentTarget())) view->removeEventListener(*heard);
        },
        rt::Value(sum));
}

void GameController::eolHandler(const std::string& action) {
    if (action == screens::ModalEOL::ACTION_BACK_TO_MENU)
        backToMenu();
    else if (action == screens::ModalEOL::ACTION_REPLAY)
        restartGame();
    else if (action == screens::ModalEOL::ACTION_NEXT_LEVEL)
        nextLevel();
}

// --- leaving a level -----------------------------------------------------------------

void GameController::leaveLevel() {
    // Tweens frozen by the pause menu are released first. The flag is set directly instead of
    // through setPaused, which would also resume the level clock just before it is torn down.
    rt::Tween::resumeAll();
    _paused = false;
    ModalController::killAll();
    ManagerWarnController::reset();
    // Waiting badge callbacks are dropped without being called, since one of them may open the
    // summary of the level being left. Raising the sequence number makes later close events of old
    // badges harmless.
    badgesShowing_ = false;
    badgesDone_ = nullptr;
    handedOn_.clear();
    ++badgeSequence_;
    disposeGame();
}

// Takes down what newGame and onBriefClosed set up. Our clock listeners go first and the floor
// stops listening before the clock is stopped, so neither reacts to the stop. The model keeps its
// level record.
void GameController::disposeGame() {
    rt::Tween::killAll();
    stopListeningToClock();
    auto clock = GameClock::getInstance();
    clock->deleteAll();
    GameClock::clear();
    if (setup_.floor) {
        setup_.floor->unlisten();
        setup_.floor->onFollowUp = nullptr;
    }
    clock->stop();
    floor::InventoryController::clear();
    if (setup_.floor) setup_.floor->clear();
    _gaugesBottom->gaugeInventoryQue()->clear();
    _gaugesTop->gaugeInteraction()->clear();
}

// The scene data is cleared at the end of the transition, because the level's scene is still on
// show while it runs. Without a transition it is cleared at once.
void GameController::backToMenu() {
    _status = MENU;
    leaveLevel();
    auto line = SceneController::translateScene(_menuScene);
    if (!line) {
        SceneController::clearData();
        return;
    }
    line->addCallback([] { SceneController::clearData(); }, line->duration());
}

void GameController::restartGame() {
    // The record is taken by its own pointer before the teardown and carried through the night to
    // newGame.
    auto level = GameModel::instance()->levelData();
    leaveLevel();
    // The textures are given back here; newGame prepares the customers' figures and the pack's
    // pictures again.
    AssetManager::disposeAllTextures();
    throughTheNight(std::move(level), false);
}

void GameController::nextLevel() {
    const auto& current = GameModel::instance()->levelData();
    // The next row is looked up before leaveLevel, while the current level is still certain to be
    // there.
    auto next = current ? nextLevelRow(current->name) : nullptr;
    leaveLevel();
    // The night starts dim, at brightness 0.55 and saturation 0.15, and throughTheNight raises
    // both to 1 as the new day.
    if (auto view = _nightScene ? _nightScene->view() : nullptr) view->setFilter(rt::ColorFilter{.brightness = 1 - 0.45, .saturation = 1 - 0.85});
    throughTheNight(std::move(next), true);
}

// The bridge between two levels: move to the night scene, clear the old scene data, spend two
// seconds brightening or just waiting, turn the background, then call newGame. The handlers hold
// the level by shared pointer, so the record survives the whole chain. A null level stops the
// chain at the night scene.
void GameController::throughTheNight(std::shared_ptr<db::LevelData> level, bool brighten) {
    std::weak_ptr<GameController> weak = std::static_pointer_cast<GameController>(shared_from_this());
    auto start = [weak, level] {
        auto self = weak.lock();
        if (!self || !level) return;
        auto turn = SceneController::background()->nextBackground("background0");
        auto line = rt::Timeline::create({.onComplete = [weak, level] {
            if (auto s = weak.lock()) s->newGame(level);
        }});
        if (turn) line->append(turn);
    };
    auto arrived = [weak, start, brighten] {
        auto self = weak.lock();
        if (!self) return;
        // The old scenes are cleared only once the night is fully in place, as they are part of
        // the picture until then.
        SceneController::clearData();
        auto view = self->_nightScene ? self->_nightScene->view() : nullptr;
        if (brighten && view)
            rt::Tween::to(view, 2, {{"saturation", 1.0}, {"brightness", 1.0}},
                          {.ease = rt::Ease::linear(), .onComplete = start});
        else
            rt::Tween::delayedCall(2, start);
    };
    auto line = SceneController::translateScene(_nightScene);
    if (!line) {
        arrived();
        return;
    }
    line->addCallback(arrived, line->duration());
}

// --- the level clock -----------------------------------------------------------------

void GameController::listenToClock() {
    // Dropping the earlier handles first keeps a second call from doubling the handlers, which
    // would end the level twice on one completion.
    stopListeningToClock();
    auto clock = GameClock::getInstance();
    std::weak_ptr<GameController> weak = std::static_pointer_cast<GameController>(shared_from_this());
    auto on = [&](const char* type, void (GameController::*handler)()) {
        clockListeners_.push_back(rt::listen(clock, type, [weak, handler](rt::Event&) {
            if (auto s = weak.lock()) ((*s).*handler)();
        }));
    };
    on(GameClockEvent::COMPLETED, &GameController::onCompleted);
    on(GameClockEvent::TIMEUP, &GameController::onTimeUp);
    on(GameClockEvent::COUNTDOWN, &GameController::onCountdown);
    on(GameClockEvent::UPDATE, &GameController::onUpdate);
}

void GameController::stopListeningToClock() { clockListeners_.clear(); }

void GameController::onUpdate() {
    const double t = GameClock::getInstance()->time();
    // The model and the gauge get the same time in milliseconds; newGame set the gauge's maximum
    // in that unit too.
    GameModel::instance()->setGameTime(t);
    _gaugesTop->gaugeTime()->setValue(t);
}

// Closing time: customers leave and no new ones or announcements come, but the clock runs on
// through its extension. The heartbeat schedule is left in place, so the figures still change
// until onCompleted.
void GameController::onTimeUp() {
    rt::trace("onTimeUp");
    _gaugesTop->gaugeTime()->showCountdown();
    playMusic("countDown", 0);
    rt::Tween::to(channel(GameParams::SOUND_ENVIRONMENTFX), kAmbienceFade, {{"master", 0.0}},
                  {.overwrite = rt::Overwrite::Auto});
    if (setup_.floor) setup_.floor->sendCustomersOut();
    auto self = std::static_pointer_cast<GameController>(shared_from_this());
    auto clock = GameClock::getInstance();
    clock->deleteSchedule(ScheduleCallback::bind<&GameController::onAnounce>(self));
    clock->deleteSchedule(ScheduleCallback::bind<&GameController::spawnCharacter>(self));
    if (setup_.floor) setup_.floor->killAllInteractions();
    _gaugesTop->gaugeInteraction()->clear();
}

void GameController::onCountdown() {
    rt::trace("onCountdown");
    auto clock = GameClock::getInstance();
    clock->deleteSchedule(
        ScheduleCallback::bind<&GameController::onAnounce>(std::static_pointer_cast<GameController>(shared_from_this())));
    // The whole seconds left of the extension, rounded down. With a duration of 180000, an
    // extension of 10000 and a time of 183500, 6500 ms remain and the gauge shows 6.
    const double left = (clock->extendedTime() - (clock->time() - clock->duration())) / 1000;
    _gaugesTop->gaugeTime()->setCountdown(static_cast<int>(left));
}

void GameController::onCompleted() {
    rt::trace("onComplete");
    endGame();
}

// Searches the table from the top and returns the first row of that name. A missing table, no
// match, or rows of another type end in null, which callers treat as nothing to show.
std::shared_ptr<db::ManagerWarningData> GameController::warning(std::string_view name) const {
    auto table = db::DataBase::table("ManagerWarnings");
    if (!table) return nullptr;
    for (const auto& row : table->rows()->items)
        if (auto w = row.recordAs<db::ManagerWarningData>(); w && w->name == name) return w;
    return nullptr;
}

// One step of the level's figures, in a fixed order: energy and smile, cleanliness, satisfaction
// from cleanliness, then at most one message from the manager, and last the timeline entry.
void GameController::onHeartBeat(const ScheduleArgs&) {
    const auto& model = GameModel::instance();
    const auto& level = model->levelData();
    if (!level) return;
    auto clock = GameClock::getInstance();
    const double t = clock->time();
    const double D = orZero(level->ld) * 60000;

    model->setEnergy(model->energy() - orZero(level->hbed));
    // Uses the energy just lowered. With energy 80 and mood 50 the smile changes by -79 * 0.03 -
    // 49 * 0.01, which is -2.86; it rises only when the two are down near zero.
    model->setSmile(model->smile() + (1 - model->energy()) * 0.03 + (1 - model->mood()) * 0.01);

    std::string candidate;
    if (model->smile() <= 50) candidate = "smileLow";

    const double lfst = level->lfst;
    // Scales the mess so that madg pieces bring cleanliness exactly to lfst. With madg 30 and lfst
    // 40, allowed is 50, and 30 pieces give (1 - 30 / 50) * 100 = 40. More than 50 pieces would go
    // negative and is held at 0. lfst has to stay below 100 for the division to make sense.
    const double allowed = level->madg * 100.0 / (100 - lfst);
    const double c = std::max(0.0, (1 - floor::InventoryController::messCount() / allowed) * 100);
    model->setCurrentCleanliness(c);
    // Each beat adds the current value to one sum and 100 to the other, so their ratio is the
    // average cleanliness over the level.
    model->setCleanliness(model->cleanliness() + c);
    model->setCumulativeCleanliness(model->cumulativeCleanliness() + 100);

    // Cleanliness counts for satisfaction from the middle between lfst and 100. With lfst 40 the
    // middle is 70: a value of 80 adds 10 out of a possible 30, 100 adds the full 30, and 55 takes
    // 15 away, each times ceslm.
    const double mid = (lfst + 100) / 2;
    model->setSatisfaction(model->satisfaction() + orZero(level->ceslm) * (c - mid));
    model->setCumulativeSatisfaction(model->cumulativeSatisfaction() + orZero(level->ceslm) * (100 - mid));
    const double s = model->satisfaction() / model->cumulativeSatisfaction() * 100;

    auto marked = [this](const char* name) {
        // Looks up without inserting, so asking about a name leaves the map unchanged.
        auto it = warningMarks_.find(name);
        return it != warningMarks_.end() && it->second;
    };
    // Each step's pick replaces the one before: the last wins.
    auto propose = [&](const char* name) { candidate = name; };
    // Satisfaction is judged from half time on. Between lfcs and wtcs a warning is proposed, below
    // lfcs the stronger message. Reaching mcs clears both marks, so the manager may speak again if
    // the value falls later.
    if (t >= 0.5 * D) {
        if (level->lfcs < s && s < level->wtcs) {
            if (!marked("satisfactionWarning")) propose("satisfactionWarning");
        } else if (s < level->lfcs) {
            if (!marked("satisfactionFail")) propose("satisfactionFail");
        } else if (s >= level->mcs) {
            warningMarks_["satisfactionWarning"] = false;
            warningMarks_["satisfactionFail"] = false;
        }
    }
    // The same scheme for cleanliness, starting a little later. Its pick overrides one about
    // satisfaction in the same beat.
    if (t >= 0.55 * D) {
        if (lfst < c && c < level->wtst) {
            if (!marked("cleanlinessWarning")) propose("cleanlinessWarning");
        } else if (c < lfst) {
            if (!marked("cleanlinessFail")) propose("cleanlinessFail");
        } else if (c >= level->mst) {
            warningMarks_["cleanlinessWarning"] = false;
            warningMarks_["cleanlinessFail"] = false;
        }
    }
    // Praise comes from 60 percent of the time on and overrides the picks above. These three marks
    // are cleared only by newGame, so each is given at most once a level.
    if (t >= 0.6 * D) {
        if (!marked("cleanlinessApprove") && c >= level->wtst && s < level->wtcs)
            propose("cleanlinessApprove");
        else if (!marked("satisfactionApprove") && s >= level->wtcs && c < level->wtst)
            propose("satisfactionApprove");
        else if (!marked("allWellApprove") && s >= level->wtcs && c >= level->wtst)
            propose("allWellApprove");
    }

    const auto row = candidate.empty() ? nullptr : warning(candidate);
    // The mark is set only when the message is really presented. One held back by an interaction
    // or a stopped clock stays unmarked and can be proposed again at a later beat. The mark check
    // here also covers smileLow, which is proposed above without one.
    if (row && !scene::IInteractionLock::inProgress() && !marked(row->name.c_str()) &&
        GameClock::State(GameClock::RUNNING)) {
        warningMarks_[row->name] = true;
        // The row's effects are added to the measures they name, so -10 on a measure at 60 leaves
        // 50. Keys that are no measure are skipped.
        if (row->effects.isObject())
            for (const auto& [key, value] : row->effects.asObject()->entries())
                if (GameModel::hasMeasure(key))
                    model->setMeasure(key, db::toNumber(model->measure(key)) + db::toNumber(value));
        presentWarning(row, popUp<screens::ModalManagerDialogue>(), rt::Value(row));
    }
    // Written after all changes of this beat, the message's effects included.
    model->newTimelineEntry();
    // The state is asked again because the message just presented may have paused the clock by
    // opening.
    if (GameClock::State(GameClock::RUNNING)) ManagerWarnController::checkWarning();
}

void GameController::onAnounce(const ScheduleArgs&) {
    if (!GameClock::State(GameClock::RUNNING)) return;
    auto current = SceneController::currentScene();
    // Store scenes are recognised by "level" anywhere in their id. There one of four announcements
    // is drawn; elsewhere the first is played.
    const bool inStore = current && current->data() && current->data()->sceneId.find("level") != std::string::npos;
    std::string name = "TVKGUVENLIK";
    if (inStore)
        name = utils::ArrayUtils::rnd(rt::Value::list({"TVKGUVENLIK", "Kasa1Avaible", "Kasa2Avaible", "Kasa3Avaible"}))
                   .asText();
    SoundController::fx(name, 0, GameParams::SOUND_FX3);
}

void GameController::onSpecialTaskActivated() {
    const auto& model = GameModel::instance();
    const auto& level = model->levelData();
    if (!level || !setup_.floor) return;
    const auto& top = *_gaugesTop;
    if (specialTask_ == db::LevelData::SPECIAL_TASK_LABELING) {
        const auto row = warning("specialTaskLabeling");
        // The labelling task and its gauge begin even if the brief cannot be shown; the check
        // further down holds back only the pop-up.
        auto garment = setup_.floor->createLabelingTask(level->stcount);
        top.gaugeTaskLabel()->setVisible(true);
        _gaugesTop->invalidate();
        if (garment) top.gaugeTaskLabel()->setGarment(db::toInt32(garment->garmentId), garment->garmentType);
        top.gaugeTaskLabel()->setCount(level->stcount);
        if (!row || !GameClock::State(GameClock::RUNNING)) return;
        auto brief = std::make_shared<LabelingTaskBrief>();
        brief->garmentData = garment;
        brief->count = level->stcount;
        brief->energy = orZero(level->steng);
        brief->satisfaction = orZero(level->stsat);
        presentWarning(row, popUp<screens::ModalLabeling>(), rt::Value(brief));
    } else if (specialTask_ == db::LevelData::SPECIAL_TASK_TRANSFER) {
        const auto row = warning("specialTaskTransfer");
        // Here the check stands before the task is created, so without a row or a running clock
        // there is neither task nor gauge.
        if (!row || !GameClock::State(GameClock::RUNNING)) return;
        auto [from, to] = setup_.floor->createTransferingTask(level->stcount);
        top.gaugeTaskTransfer()->setVisible(true);
        _gaugesTop->invalidate();
        auto brief = std::make_shared<TransferTaskBrief>();
        // Either garment may be missing; its id is then 0, and the type is taken from the first
        // garment or left empty.
        brief->garmentIdFrom = from ? db::toInt32(from->garmentId) : 0;
        brief->garmentIdTo = to ? db::toInt32(to->garmentId) : 0;
        brief->garmentType = from ? from->garmentType : "";
        brief->count = level->stcount;
        // The brief only tells the player the reward. The amounts are granted in
        // onGameModelChanged once the count reaches zero.
        brief->energy = orZero(level->steng);
        brief->satisfaction = orZero(level->stsat);
        top.gaugeTaskTransfer()->setGarment(brief->garmentIdFrom, brief->garmentIdTo, brief->garmentType);
        top.gaugeTaskTransfer()->setCount(level->stcount);
        presentWarning(row, popUp<screens::ModalTransfer>(), rt::Value(brief));
    }
}

void GameController::onSpecilaTaskCompleted() {
    if (!setup_.floor) return;
    auto codes = AchievementsController::checkAchivement(AchievementsController::SPECIAL_TASK,
                                                         {rt::Value(setup_.floor->taskId())});
    // Anything but a list means that no badge was earned.
    if (!codes.isList()) return;
    std::vector<std::string> list;
    for (const auto& code : codes.asList()->items) list.push_back(code.asText());
    showAchievement(std::move(list));
}

// Runs at each change event of the model and brings the bars into line with it. Without a level
// record there is nothing to show.
void GameController::onGameModelChanged() {
    const auto& model = GameModel::instance();
    const auto& level = model->levelData();
    if (!level || !_gaugesTop) return;
    auto& top = *_gaugesTop;
    const int st = taskKind(*level);
    if (st != 0) {
        const int left = db::toInt32(model->stCount());
        if (st == db::LevelData::SPECIAL_TASK_LABELING) top.gaugeTaskLabel()->setCount(left);
        if (st == db::LevelData::SPECIAL_TASK_TRANSFER) top.gaugeTaskTransfer()->setCount(left);
        // The status check keeps a count of zero from granting the reward before play has begun or
        // after the level has ended.
        if (_status == RUNNING && model->stCount() <= 0 && !model->taskCompleted()) {
            // Marked as done before the reward is given: the setters below may raise the change
            // event again, and the mark stops a second reward.
            model->setTaskCompleted(true);
            model->setEnergy(model->energy() + orZero(level->steng));
            model->setSatisfaction(model->satisfaction() + orZero(level->stsat));
            model->setCumulativeSatisfaction(model->cumulativeSatisfaction() + orZero(level->stcumsat));
            if (st == db::LevelData::SPECIAL_TASK_LABELING) top.gaugeTaskLabel()->setVisible(false);
            if (st == db::LevelData::SPECIAL_TASK_TRANSFER) top.gaugeTaskTransfer()->setVisible(false);
            _gaugesTop->invalidate();
        }
    }
    const double total = online::UserObject::instance()->currentXP() + model->xp();
    // The gauge shows the XP within the current hundred, and the stars the full hundreds: 1234
    // gives 34 and 12 stars. The gauge's part is capped, so 12050 shows 99, while the stars still
    // count up to 120.
    top.gaugeScoreXP()->setValue(std::fmod(std::min(total, 9999.0), 100));
    top.gaugeScoreXP()->setStar((total - std::fmod(total, 100)) / 100);
    top.gaugeScoreXP()->setScore(model->score());
    top.gaugeCleanliness()->setValue(model->cleanliness() / model->cumulativeCleanliness() * 100);
    top.gaugeCleanliness()->setLine(model->currentCleanliness() / 100);
    top.gaugeCustomer()->setValue(model->satisfaction() / model->cumulativeSatisfaction() * 100);
    const auto& smile = _gaugesBottom->gaugeSmile();
    smile->setEnergy(model->energy());
    smile->setSmilePercent(model->smile());
    if (model->energy() <= 0) {
        smile->showWarn(withLineBreaks(db::LanguageData::captionOf("Text_OutOfEnergy")));
        // Without energy the inventory queue runs at a rate that depends on XP; the other branch
        // sets it back to 1 as soon as energy is above zero.
        _gaugesBottom->gaugeInventoryQue()->setTimeScale(GameParams::lowEnergyMultiplier(model->xp()));
    } else {
        _gaugesBottom->gaugeInventoryQue()->setTimeScale(1);
        smile->hideWarn();
    }
}

// A manager pop-up stops the level clock alone. Tweens go on and isPaused stays false, unlike with
// the pause menu.
void GameController::onWarnOpened(rt::Event&) { GameClock::getInstance()->pause(); }

void GameController::onWarnClosed(rt::Event&) { GameClock::getInstance()->resume(); }

}  // namespace korvelo::app
