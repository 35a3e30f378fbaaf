#pragma once
// The end event of every mini-game, "MiniGameEnd".
//
// The procedure game raises a MiniGameEvents that carries its result text
// (see GameMc.hpp for the format); the walkthroughs raise a plain rt::Event of
// the same type, bubbling, without a result. Both bubble from inside the game
// to its pop-up, where the interaction step listens:
//
//     popUp->addEventListener(MiniGameEvents::GAME_END, [](rt::Event& e) {
//         auto* end = dynamic_cast<MiniGameEvents*>(&e);
//         if (end && !end->result.empty()) { /* parse, log, apply */ }
//     });
//
// Header only, so that the step machine can read the event without linking
// the mini-games.

#include <memory>
#include <string>

#include "runtime/Events.hpp"

namespace korvelo::minigames {

class MiniGameEvents : public rt::Event {
public:
    static constexpr const char* GAME_END = "MiniGameEnd";

    explicit MiniGameEvents(std::string type, std::string gameResult = "", bool bubbles = true,
                            bool cancelable = false)
        : rt::Event(std::move(type), bubbles, cancelable), result(std::move(gameResult)) {}

    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override {
        return std::make_shared<MiniGameEvents>(type(), result, bubbles(), cancelable());
    }

    /// The procedure game's result text, or empty.
    std::string result;
};

}  // namespace korvelo::minigames
