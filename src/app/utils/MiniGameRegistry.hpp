#pragma once
// The mini-games an interaction step can open, by the id its row names in
// `miniGame` ("MiniGame_Procedure", ...): the pop-up class the step opens in
// the group "miniGames".
//
// Start-up fills it (minigames::registerMiniGames); the step machine looks
// the id up, and an id outside the table opens nothing:
//
//     if (auto popUpClass = MiniGameRegistry::find(step.miniGame)) {
//         auto popUp = ModalController::createModal(stage, *popUpClass, AppParams::MODAL_MINIGAMES,
//                                                   true, ModalController::KILL_GROUP, "", 0);
//         ... listen for "MiniGameEnd" and "modalClosed", then setData(step.miniGameParameters)
//     }

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/utils/IModal.hpp"

namespace korvelo::app {

class MiniGameRegistry {
public:
    MiniGameRegistry() = delete;

    /// Enters the pop-up class of a mini-game id, replacing an earlier one.
    static void add(const std::string& id, ModalClass popUpClass);
    /// The pop-up class of an id (compared exactly, letters as written), or
    /// none.
    [[nodiscard]] static std::optional<ModalClass> find(std::string_view id);
    /// The ids entered, in the order first entered.
    [[nodiscard]] static std::vector<std::string> ids();
    /// Forgets every entry.
    static void clear();
};

}  // namespace korvelo::app
