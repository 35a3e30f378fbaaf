#pragma once
// The base of the tests that play the whole game headless: the frame loop
// and the random source fresh, the local back end, the game started through
// the document class on an offscreen application (GameSession) with sound
// recorded instead of played, and a scripted player at its screen. Torn down
// player first, back end last. `restart` begins again against a gateway that
// starts from a state file of records stored before.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/controllers/GameController.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Random.hpp"
#include "runtime/Time.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "support/GameSession.hpp"
#include "support/ScriptedPlayer.hpp"

namespace apptest {

class WholeGame : public ::testing::Test {
protected:
    WholeGame() { begin({}); }
    ~WholeGame() override { end(); }

    /// The whole run again, its gateway starting from `state` (the text of
    /// its state file, testing_support::gatewayStateOf).
    void restart(const std::string& state) {
        end();
        begin(state);
    }

    static korvelo::app::GameController& controller() { return *korvelo::app::GameController::instance(); }

    rt::ManualTime time;
    std::shared_ptr<rt::FakeAudio> audio = std::make_shared<rt::FakeAudio>();
    rt::ScopedAudio scopedAudio{audio};
    std::unique_ptr<testing_support::LocalBackEnd> backEnd;
    std::unique_ptr<testing_support::GameSession> session;
    std::unique_ptr<testing_support::ScriptedPlayer> player;

private:
    void begin(const std::string& state) {
        rt::FrameLoop::instance().reset();
        rt::seedRandom(29);
        backEnd = std::make_unique<testing_support::LocalBackEnd>(testing_support::gatewayUsersFile(), state);
        session = std::make_unique<testing_support::GameSession>(time);
        player = std::make_unique<testing_support::ScriptedPlayer>(*session);
    }
    void end() {
        player.reset();
        session.reset();
        backEnd.reset();
        rt::FrameLoop::instance().reset();
    }
};

}  // namespace apptest
