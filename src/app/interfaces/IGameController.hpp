#pragma once
// What the start-up shell asks of the game controller: its wiring, the menu
// it shows once the sign-in has answered, the one status word the shell
// reads ("menu", "newGame", "running", "ended"), whether the game is paused
// and the pause that deactivating the application opens in a running level.
// The game controller implements it; the shell holds it from its start on.

#include <string>

namespace korvelo::app {

class IGameController {
public:
    static constexpr const char* MENU = "menu";
    static constexpr const char* NEW_GAME = "newGame";
    static constexpr const char* RUNNING = "running";
    static constexpr const char* ENDED = "ended";

    virtual ~IGameController() = default;

    /// Wires the game: sound names, character kinds, the menu and night
    /// scenes, the HUD bars and their listeners.
    virtual void init() = 0;
    /// Shows the menu scene.
    virtual void initMenu() = 0;
    [[nodiscard]] virtual std::string status() const = 0;
    [[nodiscard]] virtual bool isPaused() const = 0;
    /// Pauses the running level with the pause menu open.
    virtual void pauseGame() = 0;
};

}  // namespace korvelo::app
