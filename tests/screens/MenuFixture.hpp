#pragma once
// The menu's pop-ups on the game's own clip pack and content tables, opened
// through the real modal manager, on the manual clock, against the local
// gateway (tools/gateway) with a fake credential store and a store file in a
// temporary folder. Input goes through the stage's pointer, key and text
// paths. The network is real: answers are waited for in real time with the
// manual clock standing still, so tweens move only through `run`.

#include <memory>
#include <string>
#include <vector>

#include "app/utils/AppParams.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "online/AMFServices.hpp"
#include "online/NetConnectionSingleton.hpp"
#include "online/OnlineFixture.hpp"
#include "online/TvkClient.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"
#include "screens/PopUpFixture.hpp"
#include "support/PlayedLevel.hpp"

namespace screenstest {

using testing_support::pumpFor;
using testing_support::pumpUntil;

using testing_support::Played;

class MenuPopUps : public PopUps, public testing_support::OnlineEnvironment {
protected:
    MenuPopUps() {
        // The tables the pop-ups read (the level list and the gained flags
        // are written by the answers), fresh for every case.
        korvelo::db::loadContent(KORVELO_CONTENT_DIR);
        korvelo::online::AMFServices::reset();
        // A soft keyboard of the rectangle `keyboard` (none while it is zero).
        rt::setTextInputBackend({[](const rt::Rectangle&) {}, [] {}, [this] { return keyboard; }});
    }
    ~MenuPopUps() override {
        korvelo::app::ModalController::killAll();
        korvelo::online::AMFServices::reset();
        rt::setTextInputBackend({});
    }

    /// Opens a menu pop-up as the menu does: group "menu", backdrop 0.
    template <class T>
    std::shared_ptr<T> openMenu() {
        return open<T>(korvelo::app::AppParams::MODAL_MENU, true, korvelo::app::ModalController::KILL_GROUP, 0);
    }

    /// Waits in real time (the manual clock stands still) for `done`.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
        return pumpUntil(done, timeoutMs);
    }
    /// The calls sent on the shared connection and not yet answered.
    static std::size_t pendingCalls() {
        return korvelo::online::NetConnectionSingleton::getNetConnection()->pending();
    }

    /// Stores a level result on the gateway for a player.
    void play(const Played& p) {
        bool stored = false;
        korvelo::online::TvkClient(korvelo::online::NetConnectionSingleton::getNetConnection())
            .LevelRecord(testing_support::levelRecordOf(p))
            ->setResultHandler([&](const rt::Value&) { stored = true; });
        ASSERT_TRUE(waitFor([&] { return stored; })) << "the gateway did not store the record";
    }

    /// Signs a player in on the record, as a finished sign-in leaves it.
    void signIn(int userId, bool socialLinked = false) {
        user().setUserId(userId);
        user().setIsLoggedIn(true);
        user().setFbLoginRequired(!socialLinked);
    }

    /// Types into an input field as the player does: a press on it (focus),
    /// then the text through the stage.
    void typeInto(const std::shared_ptr<rt::TextField>& field, const std::string& text) {
        ASSERT_TRUE(field);
        const auto b = field->getBounds(nullptr);
        tap({b.x + b.width / 2, b.y + b.height / 2});
        stage->textInput(text);
    }
    void pressKey(int keyCode) {
        stage->keyDown(keyCode);
        stage->keyUp(keyCode);
    }

    /// The soft keyboard's rectangle in stage pixels while a field has the focus.
    rt::Rectangle keyboard{};
};

}  // namespace screenstest
