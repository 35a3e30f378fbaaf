#pragma once
// The game's two ends, shared by the program, its viewers and its tests:
// the maker that hands the shell its configured game controller, and the
// shut-down that takes everything the run made apart again in an order in
// which nothing still listening is left holding the rest.

#include <memory>

#include "app/Korvelo.hpp"
#include "runtime/display/Stage.hpp"

namespace korvelo::app {

/// The shell's game-controller maker: makeGame (app/GameWiring.hpp) for
/// `stage` with the loaded clip pack.
[[nodiscard]] GameControllerMaker gameControllerMaker(std::weak_ptr<rt::Stage> stage);

/// The end of a run: the shell disposed (and `shell` dropped), every pop-up,
/// level and scene gone, the controllers, tables, clocks, tweens, timers
/// and the remoting connection reset, the stage emptied and the textures
/// released.
void shutDownGame(std::shared_ptr<Korvelo>& shell, const std::shared_ptr<rt::Stage>& stage);

}  // namespace korvelo::app
