/*
 * Ties each mini-game id to the pop-up class that plays it, so the registry can make that pop-up
 * from the clip pack.
 */
#include "minigames/MiniGames.hpp"

#include "app/utils/MiniGameRegistry.hpp"
#include "minigames/ProcedureGameModal.hpp"
#include "minigames/StockWalkthroughs.hpp"

namespace korvelo::minigames {

void registerMiniGames(std::shared_ptr<const rt::ClipLibrary> pack) {
    using app::MiniGameRegistry;
    using screens::BaseModal;
    // The pack is passed on without a move, since the entries after this one need it too.
    MiniGameRegistry::add(MINIGAME_STORE_STOCK, BaseModal::classOf<MagazaStokAramaModal>(pack));
    MiniGameRegistry::add(MINIGAME_PROCEDURE, ProcedureGameModal::popUpClass(pack));
    MiniGameRegistry::add(MINIGAME_OTHER_STORE_STOCK, BaseModal::classOf<DigerMagazaStokAramaModal>(pack));
    MiniGameRegistry::add(MINIGAME_OTHER_STORE_RESERVATION, BaseModal::classOf<DigerMagazaStokRezervasyonModal>(pack));
}

}  // namespace korvelo::minigames
