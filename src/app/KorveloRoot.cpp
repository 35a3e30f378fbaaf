/*
 * Turns the loaded documents into content tables and scene records, then starts the game
 * controller and shows the menu. initGame runs the whole sequence once: widgets and content types
 * are registered, the tables filled, the layouts converted, and start makes and initialises the
 * controller. After that the root passes on back keys, frames and suspension. gameController_ is
 * null until start has made it, so those handlers test it first. Sign-in, key and frame callbacks
 * hold the root weakly.
 */
#include "app/KorveloRoot.hpp"

#include "app/utils/GameParams.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "online/UserObject.hpp"
#include "runtime/audio/Audio.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"
#include "scene/controllers/SceneController.hpp"
#include "screens/views/layout/elements/LayoutWidgets.hpp"

namespace korvelo::app {

SignIn storedCredentialsSignIn() {
    return [](std::function<void()> answered) {
        // The flag of the answer is ignored, so the menu follows whatever the authentication
        // reports.
        online::UserObject::instance()->authentication("", "", [answered = std::move(answered)](bool) {
            if (answered) answered();
        });
    };
}

std::shared_ptr<KorveloRoot> KorveloRoot::create(Services services, std::weak_ptr<rt::Stage> stage,
                                                 std::weak_ptr<const IShellRenderer> renderer,
                                                 std::shared_ptr<const rt::ClipLibrary> clips) {
    return std::make_shared<KorveloRoot>(Token{}, std::move(services), std::move(stage), std::move(renderer),
                                         std::move(clips));
}

KorveloRoot::KorveloRoot(Token, Services services, std::weak_ptr<rt::Stage> stage,
                         std::weak_ptr<const IShellRenderer> renderer, std::shared_ptr<const rt::ClipLibrary> clips)
    : services_(std::move(services)), stage_(std::move(stage)), renderer_(std::move(renderer)),
      clips_(std::move(clips)) {
    name = "KorveloRoot";
}

KorveloRoot::~KorveloRoot() {
    // Covers a root dropped without dispose, which would have set the id to 0.
    if (auto stage = stage_.lock(); stage && backKey_) stage->removeEventListener(backKey_);
}

void KorveloRoot::initGame(const std::vector<StartupDocument>& datas, const std::vector<StartupDocument>& layouts) {
    if (initialised_) return;
    // Set before the work, so an initGame that throws is not run again by a later call.
    initialised_ = true;
    screens::registerLayoutWidgets();
    db::registerContentTypes();

    std::vector<pugi::xml_node> roots;
    roots.reserve(datas.size());
    // These nodes are handles into the documents, not copies, so the caller must keep datas alive
    // during the fill.
    for (const StartupDocument& d : datas) roots.push_back(d.document->document_element());
    db::DataBase::initTables(roots);

    // The records first, then the registry: a layout that does not convert
    // registers nothing.
    std::vector<std::shared_ptr<db::SceneData>> scenes;
    scenes.reserve(layouts.size());
    for (const StartupDocument& l : layouts) scenes.push_back(db::convertLayout(*l.document, l.text, l.url));
    scene::SceneController::setDisplayRoot(std::static_pointer_cast<rt::DisplayObjectContainer>(shared_from_this()));
    for (auto& record : scenes) scene::SceneController::addSceneData(std::move(record));
    start();
}

void KorveloRoot::start() {
    // Both logic errors in start travel through initGame to the shell, which traces the text and
    // stops start-up.
    if (!services_.gameController) throw std::logic_error("KorveloRoot: no game controller to start");
    // The interaction dispatcher answers the interaction lock and receives
    // every spawned customer; its mini-games open on this stage.
    floor::InteractionsController::install();
    floor::InteractionsController::setStage(stage_.lock());
    gameController_ = services_.gameController(clips_);
    if (!gameController_) throw std::logic_error("KorveloRoot: the game controller was not made");
    // init comes before the sign-in below, because a sign-in may answer within its own call and
    // initMenu then runs at once.
    gameController_->init();

    std::weak_ptr<KorveloRoot> self = std::static_pointer_cast<KorveloRoot>(shared_from_this());
    auto showMenu = [self] {
        auto root = self.lock();
        // The answer may come late or more than once: a root that is gone or disposed ignores it,
        // and menuShown_ lets only the first one open the menu.
        if (!root || root->disposed() || root->menuShown_) return;
        root->menuShown_ = true;
        root->gameController_->initMenu();
    };
    // Without a sign-in service the menu opens immediately.
    if (services_.signIn) services_.signIn(showMenu);
    else showMenu();

    // Ahead of the shell's handler, which it keeps from running.
    if (auto stage = stage_.lock())
        backKey_ = stage->addEventListener(
            rt::KeyboardEvent::KEY_DOWN,
            [self](rt::Event& e) {
                if (auto root = self.lock()) root->onBackKey(e);
            },
            {.priority = 1});
    frame_ = rt::ScopedHook(rt::FramePhase::Animation, [self](double, double dtMs) {
        if (auto root = self.lock()) root->onFrame(dtMs);
    });
}

void KorveloRoot::onBackKey(rt::Event& event) {
    auto* key = dynamic_cast<rt::KeyboardEvent*>(&event);
    if (!key || key->keyCode != rt::Keys::BACK || !gameController_) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    // The event has been consumed by now, so outside the menu the key has no effect here and does
    // not fall through to the shell's quit.
    if (gameController_->status() == IGameController::MENU) rt::FrameLoop::instance().quit();
}

void KorveloRoot::onFrame(double dtMs) {
    // The shared clock stands still while the game is paused or drawing is off, so the animations
    // it drives freeze and later continue from the same pose.
    if (!gameController_ || gameController_->isPaused()) return;
    auto renderer = renderer_.lock();
    if (!renderer || !renderer->rendering()) return;
    // The clock clamps a long step, so figures never leap after a stall.
    rt::WorldClock::shared().advance(dtMs);
}

void KorveloRoot::suspendApp() {
    if (!gameController_) return;
    rt::audio().setMasterVolume(0);
    // Only a running level is paused. resumeApp restores the volume but does not unpause, so the
    // level stays paused after the app returns.
    if (gameController_->status() == IGameController::RUNNING) gameController_->pauseGame();
}

void KorveloRoot::resumeApp() {
    // With mute set, the master volume stays at the 0 that suspendApp gave it.
    if (!gameController_ || GameParams::mute()) return;
    rt::audio().setMasterVolume(1);
}

void KorveloRoot::dispose() {
    if (auto stage = stage_.lock(); stage && backKey_) stage->removeEventListener(backKey_);
    backKey_ = 0;
    // Dropping the hook ends the frame calls before the display object itself is taken apart.
    frame_.reset();
    rt::Sprite::dispose();
}

}  // namespace korvelo::app
