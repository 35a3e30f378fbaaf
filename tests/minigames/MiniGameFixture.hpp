#pragma once
// Mini-games opened the way an interaction step opens them: through the
// registry and the real modal manager, in the group "miniGames", modal, with
// a transparent backdrop; the opener hears "MiniGameEnd" (and plays the
// out-transition) and "modalClosed" before it sets `data`. Everything runs on
// the manual clock in display frames, and the player acts through the
// stage's pointer events.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/controllers/ModalController.hpp"
#include "app/utils/AppParams.hpp"
#include "app/utils/MiniGameRegistry.hpp"
#include "kit/ui/controlers/ScrollableControl.hpp"
#include "minigames/GameMc.hpp"
#include "minigames/MiniGameEvents.hpp"
#include "minigames/MiniGames.hpp"
#include "minigames/ProcedureGameModal.hpp"
#include "minigames/ProcedureItem.hpp"
#include "minigames/WalkthroughClip.hpp"
#include "screens/PopUpFixture.hpp"

namespace minigamestest {

/// What the opener heard, in order: "end" (a plain end), "end:<result>" (a
/// result), "closed"; with the clock's milliseconds of each.
struct Heard {
    std::vector<std::string> events;
    std::vector<double> at;
    [[nodiscard]] int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

class MiniGames : public screenstest::PopUps {
protected:
    MiniGames() { korvelo::minigames::registerMiniGames(screenstest::pack()); }

    /// Opens a mini-game by id as the step machine does; `data` is set last.
    /// A guid given keeps the random source away from the modal manager.
    std::shared_ptr<korvelo::app::IModal> openGame(const std::string& id, rt::Value params,
                                                   const std::string& guid = "") {
        auto popUpClass = korvelo::app::MiniGameRegistry::find(id);
        EXPECT_TRUE(popUpClass) << id;
        if (!popUpClass) return nullptr;
        auto popUp = korvelo::app::ModalController::createModal(stage, *popUpClass,
                                                                korvelo::app::AppParams::MODAL_MINIGAMES, true,
                                                                korvelo::app::ModalController::KILL_GROUP, guid, 0);
        auto display = popUp->display();
        std::weak_ptr<korvelo::app::IModal> weak = popUp;
        display->addEventListener(korvelo::minigames::MiniGameEvents::GAME_END, [this, weak](rt::Event& e) {
            auto* end = dynamic_cast<korvelo::minigames::MiniGameEvents*>(&e);
            heard.events.push_back(end && !end->result.empty() ? "end:" + end->result : "end");
            heard.at.push_back(rt::now());
            if (auto p = weak.lock()) p->transitonOut()->restart();
        });
        display->addEventListener(korvelo::app::ModalEvent::CLOSED, [this](rt::Event&) {
            heard.events.push_back("closed");
            heard.at.push_back(rt::now());
        });
        popUp->setData(std::move(params));
        return popUp;
    }

    static rt::Value list(std::initializer_list<rt::Value> items) { return rt::Value::list(items); }

    static rt::Point centre(const rt::DisplayObject& o) {
        auto b = o.getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    /// Runs display frames until `done` or `ms` have passed; false on time out.
    template <class Fn>
    bool runUntil(Fn done, double ms) {
        for (double t = 0; t < ms; t += FRAME_MS) {
            if (done()) return true;
            run(FRAME_MS);
        }
        return done();
    }

    /// Clicks the armed hot spot of a walkthrough once it waits at a stop.
    bool clickNextStop(korvelo::minigames::WalkthroughClip& w) {
        if (!runUntil([&] { return w.armedHotSpot() != nullptr; }, 20000)) return false;
        tap(centre(*w.armedHotSpot()));
        return true;
    }

    Heard heard;
};

/// The procedure game opened by the step machine's path, with the pointer
/// moves of a player: cards found by action id, dragged by their middle.
class Procedure : public MiniGames {
protected:
    using Card = std::shared_ptr<korvelo::minigames::ProcedureItem>;

    /// Opens the game with [id], lets it slide in and closes the instruction.
    korvelo::minigames::GameMc& start(int procedureId, const std::string& guid = "") {
        popUp = std::dynamic_pointer_cast<korvelo::minigames::ProcedureGameModal>(
            openGame(korvelo::minigames::MINIGAME_PROCEDURE, list({static_cast<double>(procedureId)}), guid));
        run(400);
        tap(centre(*board().child("popupMc.okayButton")));
        return board();
    }
    korvelo::minigames::GameMc& board() { return *popUp->board(); }
    korvelo::ScrollableControl& pool() { return *board().poolList(); }
    korvelo::ScrollableControl& answers() { return *board().answerList(); }

    Card card(int actionId) {
        for (auto* l : {&pool(), &answers()})
            for (const auto& e : l->items())
                if (auto c = std::dynamic_pointer_cast<korvelo::minigames::ProcedureItem>(e); c && c->actionId() == actionId)
                    return c;
        ADD_FAILURE() << "no card " << actionId;
        return nullptr;
    }
    /// The action ids of a list's cards, top down ("slot" for the empty slot).
    static std::vector<std::string> ids(const korvelo::ScrollableControl& l) {
        std::vector<std::string> out;
        for (const auto& e : l.items()) {
            auto c = std::dynamic_pointer_cast<korvelo::minigames::ProcedureItem>(e);
            out.push_back(c ? std::to_string(c->actionId()) : e->name == "procedureEmpty" ? "slot" : "?");
        }
        return out;
    }

    /// Presses a card by its middle; moveOver then moves the pointer so that
    /// the ghost's top stands `below` under place `index` of a list (by
    /// default 22 above it, which points at that place), `right` inside the
    /// list's left edge.
    void press(const Card& c) {
        from_ = centre(*c);
        stage->pointerMove(0, from_.x, from_.y);
        stage->pointerDown(0, from_.x, from_.y);
        pressed_ = c;
    }
    void moveOver(const korvelo::ScrollableControl& l, int index, double below = -22, double right = 8) {
        const rt::Point top = pressed_->localToGlobal({0, 0});
        const double step = pressed_->height() + korvelo::minigames::GameMc::LIST_GAP;
        const rt::Point want = l.container()->localToGlobal({right, index * step + below});
        const rt::Point to{stage->pointerPosition().x + want.x - top.x, stage->pointerPosition().y + want.y - top.y};
        stage->pointerMove(0, to.x, to.y);
        frame();
    }
    void release() {
        const rt::Point at = stage->pointerPosition();
        stage->pointerUp(0, at.x, at.y);
        pressed_.reset();
        frame();
    }
    void dragTo(const Card& c, const korvelo::ScrollableControl& l, int index, double below = -22) {
        press(c);
        moveOver(l, index, below);
        release();
    }
    /// Puts the cards of `order` into the answer list, top down, from the pool.
    void arrange(const std::vector<int>& order) {
        for (std::size_t i = 0; i < order.size(); ++i) dragTo(card(order[i]), answers(), static_cast<int>(i));
    }
    /// Clicks the check button and lets every look arrive.
    void check() {
        tap(centre(*board().child("okayButton")));
        run(400);
    }

    std::shared_ptr<korvelo::minigames::ProcedureGameModal> popUp;

private:
    Card pressed_;
    rt::Point from_;
};

}  // namespace minigamestest
