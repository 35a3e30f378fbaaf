/*
 * Gathers the stage, clip pack, menu view and store floor into one Setup and hands it to the
 * shared controller.
 */
#include "app/GameWiring.hpp"

#include "app/controllers/ManagerWarnController.hpp"
#include "floor/controllers/StoreFloor.hpp"
#include "screens/views/layout/MenuView.hpp"

namespace korvelo::app {

std::shared_ptr<GameController> makeGame(const std::shared_ptr<rt::Stage>& stage,
                                         const std::shared_ptr<const rt::ClipLibrary>& clips) {
    ManagerWarnController::setStage(stage);
    GameController::Setup setup;
    setup.stage = stage;
    setup.pack = clips;
    setup.menuView = screens::MenuView::classOf(screens::MenuView::popUpsOf(clips));
    setup.floor = floor::StoreFloor::create();
    const auto& controller = GameController::instance();
    // A further call configures the same controller again, with the floor obtained for that call.
    controller->configure(std::move(setup));
    return controller;
}

}  // namespace korvelo::app
