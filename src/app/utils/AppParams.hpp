#pragma once
// The pop-up group names of the modal manager.

namespace korvelo::app {

struct AppParams {
    static constexpr const char* MODAL_MENU = "menu";
    static constexpr const char* MODAL_DIALOGUE = "dialogue";
    static constexpr const char* MODAL_WARNING = "warning";
    static constexpr const char* MODAL_MINIGAMES = "miniGames";
    static constexpr const char* MODAL_ACHIEVEMENT = "achievement";
};

}  // namespace korvelo::app
