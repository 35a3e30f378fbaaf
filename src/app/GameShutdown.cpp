/*
 * Makes the closure through which the shell obtains its game controller, and takes a finished run
 * apart. The shut-down works mostly on singletons and static registries, which outlive the shell,
 * so state left in them would carry over into another run in the same process. It goes from users
 * to what they use: pop-ups and shell first, then controllers, model, tweens and timers, later the
 * content tables, and the textures after the stage has been emptied.
 */
#include "app/GameShutdown.hpp"

#include "app/GameWiring.hpp"
#include "app/controllers/GameController.hpp"
#include "app/controllers/ManagerWarnController.hpp"
#include "app/controllers/ModalController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "app/utils/GameParams.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "media/AssetManager.hpp"
#include "online/AMFServices.hpp"
#include "online/NetConnectionSingleton.hpp"
#include "online/UserObject.hpp"
#include "runtime/Time.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/interfaces/IInteractionLock.hpp"
#include "scene/views/ViewClasses.hpp"

namespace korvelo::app {

GameControllerMaker gameControllerMaker(std::weak_ptr<rt::Stage> stage) {
    // The maker holds the stage weakly and so does not keep it alive; if the stage is gone by the
    // time of the call, makeGame receives null.
    return [stage = std::move(stage)](const std::shared_ptr<const rt::ClipLibrary>& clips) {
        return makeGame(stage.lock(), clips);
    };
}

void shutDownGame(std::shared_ptr<Korvelo>& shell, const std::shared_ptr<rt::Stage>& stage) {
    // Pop-ups and the manager's queue first: they hold the scenes' cameras.
    ModalController::killAll();
    ModalController::killAll();
    ManagerWarnController::reset();
    // Disposed explicitly, since reset only drops the caller's reference and the stage overlay may
    // still hold the shell.
    if (shell) shell->dispose();
    shell.reset();
    GameController::resetInstance();
    GameClock::clear();
    scene::IInteractionLock::install(nullptr);
    floor::InteractionsController::clear();
    floor::CharController::resetInstance();
    floor::InventoryController::resetInstance();
    // The model's listeners go before its values, so a change made by reset or setLevelData
    // reaches none of them.
    const auto& model = GameModel::instance();
    model->removeAllEventListeners();
    model->reset();
    model->setLevelData(nullptr);
    rt::Tween::resumeAll();
    rt::TweenEngine::instance().reset();
    rt::clearAllTimers();
    scene::SceneController::resetInstance();
    scene::ViewClasses::clear();
    online::AMFServices::reset();
    online::NetConnectionSingleton::reset();
    online::UserObject::instance()->removeAllEventListeners();
    GameParams::reset();
    db::emptyContentTables();
    db::DataBase::reset();
    if (stage) {
        stage->overlay()->removeChildren(0, -1);
        stage->scene()->removeChildren(0, -1);
    }
    rt::WorldClock::shared().clear();
    AssetManager::disposeAllTextures();
    AssetManager::resetInstance();
}

}  // namespace korvelo::app
