#pragma once
// The mini-games of the interaction steps and their registration.
//
//   "MiniGame_MagazaStokArama"             MagazaStokAramaModal
//   "MiniGame_Procedure"                   ProcedureGameModal
//   "MiniGame_DiğerMagazaStokArama"        DigerMagazaStokAramaModal
//   "MiniGame_DiğerMagazaStokRezervasyon"  DigerMagazaStokRezervasyonModal
// (the two "Diğer" ids are written with ğ, the class names without).

#include <memory>

#include "runtime/clips/ClipLibrary.hpp"

namespace korvelo::minigames {

inline constexpr const char* MINIGAME_STORE_STOCK = "MiniGame_MagazaStokArama";
inline constexpr const char* MINIGAME_PROCEDURE = "MiniGame_Procedure";
inline constexpr const char* MINIGAME_OTHER_STORE_STOCK = "MiniGame_DiğerMagazaStokArama";
inline constexpr const char* MINIGAME_OTHER_STORE_RESERVATION = "MiniGame_DiğerMagazaStokRezervasyon";

/// Enters the four mini-games, made from `pack`, in app::MiniGameRegistry.
/// Start-up calls it once the clip pack is loaded.
void registerMiniGames(std::shared_ptr<const rt::ClipLibrary> pack);

}  // namespace korvelo::minigames
