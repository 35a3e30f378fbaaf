#pragma once
// The procedure game's board, on the symbol GameMc (900 × 540): the player
// drags the cards of a store procedure's actions from the shuffled action pool
// into the answer list, in order, and presses the check button.
//
// gameInit(actions, correct order, instruction):
//   * card score, tries and confirmed count 0, the check button disabled;
//   * the title "Ürün Değişimi: <n> Adım", n the length of the correct order;
//   * the pool: for as many turns as there are actions, of the m actions left
//     the one at index round-half-up(r × (m − 1)) (r from rt::random01) becomes
//     a card at the pool's end; the answer list starts with one empty slot
//     named "procedureEmpty"; both lists stack with a gap of −4 and scroll
//     freely;
//   * the cover and the instruction pop-up show the instruction; its OK hides
//     both, and the help button shows them again.
// After every card move ("DROPED"): the slot turns grey again; a list of n
// cards and the slot loses the slot, a list whose last element is a card and
// that holds other than n elements gains a new one; every element shows its
// position from 1; the check is enabled; both scrollbars are refreshed.
// The check: tries + 1, the button disabled until the next move, both lists
// scrolled to the top; each pool card still needed costs 1 and turns "blue";
// the answer list from the top, up to the first wrong card: a card on its
// place turns "green" (locked) and scores 2 once; the first wrong card turns
// "red" (not in the procedure) or "yellow" (elsewhere in it, −1); the cards
// after it turn "red" or "purple". The looks come one after another, 50 ms
// apart from the top of each list; the score changes at once. Without a wrong
// card but with two or more steps missing the slot turns yellow. When every
// place is confirmed the cover shows, and 2000 ms later the result panel
// fades in over 0.5 s; its OK raises, once, a MiniGameEvents "MiniGameEnd"
// (bubbling) with the result text, whose keys stand in this order, whole
// numbers in decimal, without blanks:
//     {"numberOfTrial":<tries>,"effects":{"xp":<4 n>,"energy":<card score>,
//      "score":<200 + 100 n − 100 min(tries − 1, n)>}}
// The colour steps and the end wait are delays of the board, cancelled when it
// is disposed.

#include <memory>
#include <string>
#include <vector>

#include "runtime/Time.hpp"
#include "runtime/clips/MovieClip.hpp"

namespace korvelo {
class ScrollableControl;
}

namespace korvelo::minigames {

class MyButton;
class PopupMc;
class ProcedureItem;

class GameMc : public rt::MovieClip {
public:
    static constexpr const char* SYMBOL = "GameMc";
    static constexpr int experienceMultiplier = 4;
    static constexpr int bonusPoints = 200;
    static constexpr int stepPoints = 100;
    static constexpr double LIST_GAP = -4;
    static constexpr double COLOUR_STEP_MS = 50;
    static constexpr double END_WAIT_MS = 2000;
    static constexpr double RESULT_FADE_SECONDS = 0.5;

    struct Action {
        int id = 0;
        std::string action;
    };

    /// A board of the pack's symbol (its parts made with their classes).
    static std::shared_ptr<GameMc> make(const rt::ClipLibrary& pack);

    /// Starts a game; `actions` is used up.
    void gameInit(std::vector<Action> actions, std::vector<int> correctOrder, std::string instruction);

    [[nodiscard]] const std::vector<int>& correctOrder() const { return correctOrder_; }
    [[nodiscard]] int score() const { return score_; }
    [[nodiscard]] int numberOfTry() const { return numberOfTry_; }
    [[nodiscard]] int correctCount() const { return correctCount_; }
    [[nodiscard]] bool incorrectFound() const { return incorrectFound_; }
    /// The result text, once the game is won.
    [[nodiscard]] const std::string& resultJson() const { return resultJson_; }
    [[nodiscard]] const std::string& insturctionMessage() const { return insturctionMessage_; }

    /// The action pool and the answer list (null before set-up).
    [[nodiscard]] const std::shared_ptr<ScrollableControl>& poolList() const { return srollablePanel_pool_; }
    [[nodiscard]] const std::shared_ptr<ScrollableControl>& answerList() const { return srollablePanel_result_; }
    [[nodiscard]] std::shared_ptr<rt::DisplayObject> separator() const { return child("seperatorMc"); }
    /// The empty slot last made, or null.
    [[nodiscard]] const std::shared_ptr<rt::MovieClip>& procedureEmpty() const { return procedureEmpty_; }
    /// True while a delayed look or the end wait is pending.
    [[nodiscard]] bool delaysPending() const;

    void dispose() override;

private:
    void setUp();
    void start();
    void newEmptySlot();
    void onDroped();
    void check();
    void showInstruction();
    void won();
    void showResult();
    void reportResult();
    void later(double ms, std::function<void()> fn);
    void lookLater(const std::shared_ptr<ProcedureItem>& card, const char* look, int position);
    void setTitle(const std::string& text);

    bool setUp_ = false;
    bool started_ = false;
    bool reported_ = false;
    std::vector<Action> actions_;
    std::vector<int> correctOrder_;
    std::string insturctionMessage_;
    int score_ = 0;
    int numberOfTry_ = 0;
    int correctCount_ = 0;
    bool incorrectFound_ = false;
    std::string resultJson_;
    std::shared_ptr<ScrollableControl> srollablePanel_pool_, srollablePanel_result_;
    std::shared_ptr<rt::MovieClip> procedureEmpty_;
    std::shared_ptr<MyButton> okayButton_;
    std::vector<rt::Delay> delays_;
};

}  // namespace korvelo::minigames
