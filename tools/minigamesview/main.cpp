// Review renders of the mini-games: each opened through the modal manager in
// the group "miniGames", as an interaction step opens it, over the store, and
// played through the stage's pointer events on the manual clock.
//
//   korvelo_minigamesview OUT_DIR [--size WxH]
//
// Writes one PNG per moment: every stop of the three walkthroughs (the store
// search with both endings), the slide-out after the last click, and the
// procedure board at its start, during drags (the ghost over the empty slot's
// glow, the separator between two cards), after a check and with its result;
// and sheet.png with all of them.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Args.hpp"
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
#include "review/Review.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"

using namespace korvelo;
using korvelo::app::ModalController;
using korvelo::minigames::GameMc;
using korvelo::minigames::ProcedureGameModal;
using korvelo::minigames::ProcedureItem;
using korvelo::minigames::WalkthroughClip;

namespace {

// One step of the manual clock, about 16.67 ms. run and waitFor both advance the session by this
// amount, so times given in seconds become whole frames.
constexpr double kFrameMs = 1000.0 / 60;

// Plays the games one after another on a single session. ended_ and closed_ describe the game
// opened last: listeners set them, and open clears them for the next game.
class Viewer {
public:
    Viewer(int w, int h, std::filesystem::path out)
        : session_({.width = w, .height = h, .clearColor = 0xFFF4EEE4}), out_(std::move(out)), sheet_(4, 0.25) {
        minigames::registerMiniGames(session_.clips());
    }

    /// The store behind the pop-ups, filling the stage.
    void backdrop() {
        auto room = rt::make<rt::Sprite>();
        // The larger ratio makes the 960 by 540 room cover the stage without a gap, and the excess
        // runs off the right or the bottom. A 1000x1000 stage gives 1.04 and 1.85, so the room is
        // scaled by 1.85 and is about 1778 wide.
        const double s = std::max(stage().stageWidth() / 960.0, stage().stageHeight() / 540.0);
        room->setScale(s);
        auto put = [&](const char* name, double x, double y, double scale) {
            // A texture that is not found is left out, and the rest of the room is still built.
            if (auto tex = session_.assets().getTexture(name)) {
                auto img = rt::make<rt::Image>(tex);
                img->setPosition(x, y);
                img->setScale(scale);
                room->addChild(img);
            }
        };
        put("wallStore", 0, 0, 960.0 / 1420);
        // Added after the wall and before the furniture, so the child order runs from back to
        // front. It spans y 378 to 548, a little past the room's height of 540.
        auto floor = rt::make<rt::Quad>(960, 170, 0xD9B98B);
        floor->setY(378);
        room->addChild(floor);
        put("wallRack", 120, 130, 0.8);
        put("wallShelf", 560, 150, 0.8);
        put("displayTable", 300, 410, 0.9);
        stage().scene()->addChild(room);
    }

    // Clicks through a game by waiting for each armed hot spot, shooting it and tapping its
    // middle, until GAME_END sets ended_. The id must open a WalkthroughClip, because the cast
    // result is used directly.
    void walkthrough(const char* id, rt::Value params, const std::string& tag) {
        auto popUp = open(id, std::move(params));
        auto clip = std::dynamic_pointer_cast<WalkthroughClip>(popUp);
        run(0.12);
        shoot(tag + "-sliding", tag + ": sliding in");
        int stop = 0;
        while (!ended_) {
            // Gives up after 30 seconds of clock time without a hot spot or an end. The loop then
            // stops, and the closing shot is still taken.
            if (!waitFor([&] { return clip->armedHotSpot() != nullptr || ended_; }, 30)) break;
            // The wait also succeeds when the game ends, and then there may be no hot spot to
            // read.
            if (ended_) break;
            auto spot = clip->armedHotSpot();
            run(0.3);  // the rings pulse out a little
            ++stop;
            shoot(tag + "-stop" + std::to_string(stop),
                  tag + " stop " + std::to_string(stop) + ", frame " + std::to_string(clip->currentFrame()) + " (" +
                      spot->name + ")");
            tap(centre(*spot));
            // waitFor tests its condition before it advances, so this frame lets the clip react to
            // the click before armedHotSpot is read again.
            run(kFrameMs / 1000);
        }
        run(0.2);
        shoot(tag + "-closing", tag + ": sliding out after the last click");
        waitFor([&] { return closed_; }, 2);
        sheet_.newRow();
    }

    void board() {
        // The id must open a ProcedureGameModal, since the board is fetched from the cast result.
        auto popUp = std::dynamic_pointer_cast<ProcedureGameModal>(open(minigames::MINIGAME_PROCEDURE,
                                                                         rt::Value::list({rt::Value(1.0)})));
        run(0.6);
        shoot("board-instruction", "procedure board: the instruction");
        auto board = popUp->board();
        // The instruction panel is dismissed through its own button, before the shot of the start
        // and the first drag.
        tap(centre(*board->child("popupMc.okayButton")));
        run(0.1);
        shoot("board-start", "procedure board at its start (shuffled pool)");

        auto pool = board->poolList();
        auto answers = board->answerList();
        // Looks a card up afresh for each drag, in the pool first and then among the answers,
        // because drags move cards between the two lists. An id found in neither gives null, which
        // drag ignores.
        auto cardOf = [&](int id) -> std::shared_ptr<ProcedureItem> {
            for (auto* list : {pool.get(), answers.get()})
                for (const auto& e : list->items())
                    if (auto c = std::dynamic_pointer_cast<ProcedureItem>(e); c && c->actionId() == id) return c;
            return nullptr;
        };
        // 2, then 4 into the slot; the first drag is shot over the glowing slot.
        drag(cardOf(2), *answers, 0, "board-drag-slot", "dragging onto the empty slot: the ghost and the glow", 14);
        drag(cardOf(4), *answers, 1);
        // 1 before 2: the separator between the list's top and card 2.
        drag(cardOf(1), *answers, 0, "board-drag-separator", "dragging before the first card: ghost and separator");
        // The answers now read 1, 2, 4, so index 3 is the place after the last card. The check
        // below therefore sees 1, 2, 4, 6 with card 3 still in the pool.
        drag(cardOf(6), *answers, 3);
        tap(centre(*board->child("okayButton")));
        run(0.6);
        shoot("board-checked", "after a check: 1 and 2 locked, 4 and 6 wrong, 3 blue in the pool");
        // Put it right: 6 and 4 back, then 3 and 4.
        drag(cardOf(6), *pool, 0);
        drag(cardOf(4), *pool, 0);
        // With 6 and 4 gone the answers are 1, 2. Card 3 goes to index 2 and card 4 to index 3,
        // which gives 1, 2, 3, 4 for the last check.
        drag(cardOf(3), *answers, 2);
        drag(cardOf(4), *answers, 3);
        tap(centre(*board->child("okayButton")));
        run(0.5);
        shoot("board-won", "the last check: every card green, the cover shows");
        run(2.2);
        shoot("board-result", "the result panel (two checks)");
        tap(centre(*board->child("resultMc.okayButton")));
        run(0.2);
        shoot("board-closing", "the result reported, the board sliding out");
        waitFor([&] { return closed_; }, 2);
        sheet_.newRow();
    }

    bool saveSheet() { return sheet_.save((out_ / "sheet.png").string(), "Mini-games at the stage size"); }

private:
    rt::Stage& stage() { return *session_.stage(); }

    std::shared_ptr<app::IModal> open(const char* id, rt::Value params) {
        // Cleared before the pop-up exists, so that flags left by the previous game can't end the
        // waits of this one.
        ended_ = closed_ = false;
        // The id must be registered, because the result is dereferenced at once.
        auto popUpClass = app::MiniGameRegistry::find(id);
        auto popUp = ModalController::createModal(session_.stage(), *popUpClass, app::AppParams::MODAL_MINIGAMES, true,
                                                  ModalController::KILL_GROUP, "", 0);
        auto display = popUp->display();
        // The listener holds only a weak pointer. A shared one would keep the pop-up alive for as
        // long as its display kept the listener.
        std::weak_ptr<app::IModal> weak = popUp;
        // The end of a game starts the slide-out here, and the walkthrough and board methods then
        // wait for CLOSED.
        display->addEventListener(minigames::MiniGameEvents::GAME_END, [this, weak](rt::Event&) {
            ended_ = true;
            if (auto p = weak.lock()) p->transitonOut()->restart();
        });
        display->once(app::ModalEvent::CLOSED, [this](rt::Event&) { closed_ = true; });
        // Passed after both listeners are attached, so an event raised while the parameters are
        // taken in would still be caught.
        popUp->setData(std::move(params));
        return popUp;
    }

    // Rounds to the nearest whole frame and advances at least one. For example, 0.12 s is 7.2
    // frames and runs 7, while 0.6 s runs 36.
    void run(double seconds) { session_.advance(std::max(1, static_cast<int>(seconds * 1000 / kFrameMs + 0.5)), kFrameMs); }

    template <class Fn>
    bool waitFor(Fn done, double seconds) {
        // Tests before every frame and stops at the first success, so the clock goes no further
        // than needed. The limit is clock time, not real time.
        for (double t = 0; t < seconds; t += kFrameMs / 1000) {
            if (done()) return true;
            session_.advance(1, kFrameMs);
        }
        // One last test, so a condition met by the final frame still counts.
        return done();
    }

    // The result is passed to the stage's pointer calls, so the bounds are used as stage
    // coordinates.
    static rt::Point centre(const rt::DisplayObject& o) {
        auto b = o.getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    // Sends the whole click without a clock frame in between; callers run the frames that let the
    // game respond.
    void tap(rt::Point p) {
        stage().pointerMove(0, p.x, p.y);
        stage().pointerDown(0, p.x, p.y);
        stage().pointerUp(0, p.x, p.y);
    }

    /// Drags a card by its middle so that the ghost's top lands `below`
    /// under place `index` of `list` (by default a little less than half a
    /// card above it, where a release inserts before that place).
    void drag(const std::shared_ptr<ProcedureItem>& card, const ScrollableControl& list, int index,
              const std::string& shot = "", const std::string& caption = "", double below = -22) {
        if (!card) return;
        const rt::Point from = centre(*card);
        // Read before the press, while the card still rests in its list.
        const rt::Point cardTop = card->localToGlobal({0, 0});
        const double h = card->height();
        // Places follow each other at the card height less 4. With a card 60 high, index 1 and the
        // default offset, the target is 56 - 22 = 34 below the container's top.
        const rt::Point want = list.container()->localToGlobal({8, index * (h - 4) + below});
        // The pointer travels as far as the card's top has to, which keeps the grip at the card's
        // middle.
        const rt::Point to{from.x + want.x - cardTop.x, from.y + want.y - cardTop.y};
        stage().pointerMove(0, from.x, from.y);
        stage().pointerDown(0, from.x, from.y);
        // Eight equal moves with a frame after each, so the game sees a drag in progress and not a
        // single jump.
        for (int step = 1; step <= 8; ++step) {
            stage().pointerMove(0, from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8);
            run(kFrameMs / 1000);
        }
        // Taken before the release, while the ghost and the drop marks are still shown.
        if (!shot.empty()) shoot(shot, caption);
        stage().pointerUp(0, to.x, to.y);
        run(0.1);
    }

    void shoot(const std::string& name, const std::string& caption) {
        auto frame = session_.frame();
        // Saved before the frame is moved into the sheet, as it must not be read afterwards.
        frame.savePng((out_ / (name + ".png")).string());
        sheet_.add(std::move(frame), caption);
        std::printf("%s\n", (out_ / (name + ".png")).string().c_str());
    }

    review::Session session_;
    std::filesystem::path out_;
    review::Sheet sheet_;
    bool ended_ = false, closed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::string out, size = "1920x1080";
    cli::Args args("korvelo_minigamesview", "OUT_DIR [--size WxH]");
    args.positional("OUT_DIR", out).option("--size", size);
    if (auto status = args.parse(argc, argv)) return *status;
    int w = 0, h = 0;
    // Both numbers must be read and be positive: "1280x720" passes, while "1280" and "0x720" end
    // with the usage failure.
    if (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0)
        return args.fail("--size takes WxH, not '" + size + "'");
    std::filesystem::create_directories(out);
    try {
        Viewer v(w, h, out);
        v.backdrop();
        // The same game runs twice with only its parameter changed, which leads to the two
        // endings. The tags differ too, so the second run doesn't overwrite the first one's
        // pictures.
        v.walkthrough(minigames::MINIGAME_STORE_STOCK, rt::Value::list({rt::Value(true)}), "stock-found");
        v.walkthrough(minigames::MINIGAME_STORE_STOCK, rt::Value::list({rt::Value(false)}), "stock-none");
        v.walkthrough(minigames::MINIGAME_OTHER_STORE_STOCK, rt::Value::list({rt::Value(false)}), "other-stores");
        v.walkthrough(minigames::MINIGAME_OTHER_STORE_RESERVATION, rt::Value::list({rt::Value(false)}), "reservation");
        v.board();
        if (!v.saveSheet()) return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo_minigamesview: %s\n", e.what());
        return 1;
    }
    return 0;
}
