/*
 * Splits the choice of an ending between two classes: the clip only stops and raises CHECK_PARAMS,
 * and the pop-up derived from it listens on itself and jumps to a result label.
 */
#include "minigames/StockWalkthroughs.hpp"

namespace korvelo::minigames {

MagazaStokArama::MagazaStokArama() : WalkthroughClip(STOPS) {
    addFrameScript(CHECK_FRAME, [this] {
        // Stopping must come first: the listener runs gotoAndPlay() during the dispatch, and a
        // later stop() would halt the chosen ending.
        stop();
        rt::Event check(CHECK_PARAMS, true);
        dispatchEvent(check);
    });
}

MagazaStokAramaModal::MagazaStokAramaModal() {
    // The step's first parameter says whether the search finds the product.
    addEventListener(CHECK_PARAMS, [this](rt::Event&) {
        const rt::Value params = data();
        const bool found = params.isList() && !params.asList()->items.empty() &&
                           params.asList()->items.front().isBool() && params.asList()->items.front().asBool();
        gotoAndPlay(found ? RESULT_TRUE : RESULT_FALSE);
    });
}

}  // namespace korvelo::minigames
