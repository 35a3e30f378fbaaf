#pragma once
// The game's level flow wired as the game runs it, in one place for the
// executable, the tools and the end-to-end tests: the one GameController
// configured on the stage and the game's clip pack, with the menu scene's
// view (MenuView and the menu's pop-ups from the pack), the default views
// of the store and cabin scenes, and the store floor (floor::StoreFloor);
// the store manager's pop-ups open on the same stage.
//
// The controller is configured, not started: the shell (or the caller)
// runs its init once the data tables are filled.

#include <memory>

#include "app/controllers/GameController.hpp"

namespace rt {
class ClipLibrary;
class Stage;
}  // namespace rt

namespace korvelo::app {

/// GameController::instance(), configured as above.
std::shared_ptr<GameController> makeGame(const std::shared_ptr<rt::Stage>& stage,
                                         const std::shared_ptr<const rt::ClipLibrary>& clips);

}  // namespace korvelo::app
