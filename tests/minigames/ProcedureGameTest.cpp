// The procedure game through the step machine's path and the player's
// pointer: loading from the content tables, the shuffle, the check's looks,
// scores and locks, the result text the step machine parses, the games with
// nothing to play, and disposal while the board's delays wait.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "minigames/GameParts.hpp"
#include "minigames/MiniGameFixture.hpp"
#include "runtime/Random.hpp"

using namespace korvelo;
using namespace korvelo::minigames;
using minigamestest::Procedure;

namespace {

/// Rows added to a content table for one test, taken out again after it.
class ExtraRows {
public:
    // Works on the shared content table, so the added rows are seen by the game's own loading
    // code.
    explicit ExtraRows(const char* table) : table_(db::DataBase::table(table)) {}
    ~ExtraRows() {
        // Removes from the end as many rows as were added. This takes out the right ones as long
        // as nothing else pushes to the table while this object lives.
        for (std::size_t i = 0; i < added_; ++i) table_->pop();
    }
    // A copy would carry the same count and pop the rows a second time, taking real content with
    // them.
    ExtraRows(const ExtraRows&) = delete;
    ExtraRows& operator=(const ExtraRows&) = delete;
    template <class Record>
    void add(std::shared_ptr<Record> row) {
        table_->push(rt::Value(std::static_pointer_cast<rt::Record>(row)));
        ++added_;
    }

private:
    db::Table table_;
    std::size_t added_ = 0;
};

std::shared_ptr<db::ProcStepData> step(int procedureId, int actionId) {
    auto s = std::make_shared<db::ProcStepData>();
    s->procedureId = procedureId;
    s->actionId = actionId;
    return s;
}

std::shared_ptr<db::ProcedureData> procedure(int id, const std::string& description) {
    auto p = std::make_shared<db::ProcedureData>();
    p->procedureId = id;
    p->description = description;
    return p;
}

// For four steps: xp 4 × 4, energy 2 × 4, score 200 + 4 × 100. The text is compared as a whole, so
// key order and number format count too.
const char* kFirstCheckResult = R"({"numberOfTrial":1,"effects":{"xp":16,"energy":8,"score":600}})";

}  // namespace

// Action 4 is not part of procedure 2, so the fourth step carries id 5, and the pool holds one
// card more than the six steps need.
TEST_F(Procedure, AProcedureLoadsItsStepsByActionAndShowsItsTitleAndInstruction) {
    const auto steps = ProcedureGameModal::loadSteps(2);
    std::vector<int> order;
    for (const auto& s : steps) order.push_back(s.id);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(steps[3].action, "Ürünün mağazamızdan alındığını barkoddan doğrula");

    // Opened without start(), which would close the instruction before it could be checked.
    popUp = std::dynamic_pointer_cast<ProcedureGameModal>(openGame(MINIGAME_PROCEDURE, list({2.0})));
    EXPECT_DOUBLE_EQ(popUp->width(), 900);
    EXPECT_DOUBLE_EQ(popUp->height(), 540);
    EXPECT_DOUBLE_EQ(popUp->x(), 30) << "centred by its design width";
    run(400);
    EXPECT_EQ(textOf(board(), "txtProcedureTitle"), "Ürün Değişimi: 6 Adım");
    EXPECT_EQ(board().correctOrder(), order);
    EXPECT_TRUE(board().child("coverMc")->visible());
    EXPECT_EQ(textOf(board(), "popupMc.txtDescription"), ProcedureGameModal::loadData(2)->description);
    EXPECT_EQ(pool().items().size(), 7U) << "every action is a card";
    EXPECT_EQ(ids(answers()), std::vector<std::string>{"slot"});

    tap(centre(*board().child("popupMc.okayButton")));
    EXPECT_FALSE(board().child("coverMc")->visible());
    EXPECT_FALSE(board().child("popupMc")->visible());
    tap(centre(*board().child("helpButton")));
    EXPECT_TRUE(board().child("coverMc")->visible()) << "the help shows the instruction again";
    EXPECT_TRUE(board().child("popupMc")->visible());
}

// The 0.25 pick settles the rounding: 0.25 × 2 = 0.5 goes up to index 1 and takes 5, while
// rounding down would take 2.
TEST_F(Procedure, TheShuffleTakesTheActionAtTheRoundedIndexOfThoseLeft) {
    // Seven actions 1..7; each r picks round-half-up(r × (m − 1)) of the m left:
    // 0.5×6=3 → 4; 0.99×5=4.95 → 7 (of 1 2 3 5 6 7); 0 → 1; 0.49×3=1.47 → 3;
    // 0.25×2=0.5 → 5 (halves go up, of 2 5 6); 0.74 → 6; the last → 2.
    rt::ScriptedRandom r({0.5, 0.99, 0.0, 0.49, 0.25, 0.74, 0.1});
    start(1, "shuffle");  // a guid of its own: the random source serves the shuffle alone
    EXPECT_EQ(ids(pool()), (std::vector<std::string>{"4", "7", "1", "3", "5", "6", "2"}));
}

TEST_F(Procedure, AFourStepProcedureSolvedAtTheFirstCheckReportsItsResultOnceAfterTheResultPanel) {
    start(1);
    arrange({1, 2, 3, 4});
    EXPECT_EQ(ids(answers()), (std::vector<std::string>{"1", "2", "3", "4"})) << "a full list has no slot";
    tap(centre(*board().child("okayButton")));
    EXPECT_TRUE(board().child("coverMc")->visible()) << "the win covers the board at once";
    // Stops just short of the 2000 ms wait; the 20 ms that follow cross it and catch the panel at
    // the beginning of its fade.
    run(1990);
    EXPECT_FALSE(board().child("resultMc")->visible());
    run(20);
    auto panel = board().childAs<rt::MovieClip>("resultMc");
    EXPECT_TRUE(panel->visible());
    EXPECT_LT(panel->alpha(), 0.2) << "it fades in";
    run(500);
    EXPECT_DOUBLE_EQ(panel->alpha(), 1);
    EXPECT_EQ(textOf(*panel, "txtNumberOfTry"), "1");
    EXPECT_EQ(textOf(*panel, "txtEnergyEarned"), "8");
    EXPECT_EQ(textOf(*panel, "txtExperienceEarned"), "16");
    EXPECT_EQ(textOf(*panel, "txtScoreEarned"), "600");
    EXPECT_TRUE(heard.events.empty());
    tap(centre(*panel->child("okayButton")));
    // The second tap must not send another result, since the opener would then hear two ends for
    // one game.
    tap(centre(*panel->child("okayButton")));
    EXPECT_EQ(heard.events, std::vector<std::string>{std::string("end:") + kFirstCheckResult});
    run(400);
    EXPECT_EQ(heard.events, (std::vector<std::string>{std::string("end:") + kFirstCheckResult, "closed"}));
}

// The energy figure is the card score: with four steps and four empty checks it is -4 × 4 + 2 × 4
// = -8, with no floor at zero. The score does have a floor: from 600 it loses 100 for each further
// check, reaching 200 at the fifth, and the seventh still gives 200.
TEST_F(Procedure, TheScoreFallsByAStepPerFurtherCheckAndTheCardScoreMayEndNegative) {
    struct Case {
        int procedureId;
        int emptyChecks;  // checks with only the slot in the answer list first
        std::string result;
    };
    const std::vector<Case> cases{
        // Each empty check costs the n needed pool cards; the right list then gains 2 n.
        {1, 1, R"({"numberOfTrial":2,"effects":{"xp":16,"energy":4,"score":500}})"},
        {1, 4, R"({"numberOfTrial":5,"effects":{"xp":16,"energy":-8,"score":200}})"},
        {1, 6, R"({"numberOfTrial":7,"effects":{"xp":16,"energy":-16,"score":200}})"},
        {2, 0, R"({"numberOfTrial":1,"effects":{"xp":24,"energy":12,"score":800}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        heard = {};
        start(c.procedureId);
        for (int i = 0; i < c.emptyChecks; ++i) {
            dragTo(card(4), answers(), 0);  // a move enables the check
            dragTo(card(4), pool(), 0);
            check();
        }
        arrange(board().correctOrder());
        check();
        run(2600);
        tap(centre(*board().child("resultMc.okayButton")));
        EXPECT_EQ(heard.events, std::vector<std::string>{"end:" + c.result});
        EXPECT_EQ(board().resultJson(), c.result);
        // Removes the finished game while it may still be sliding out, so the next case starts
        // with no other modal open.
        app::ModalController::killAll();
    }
}

// The right run is counted from the top and ends at the first wrong card. With 1 2 4 6 against 1 2
// 3 4 it is two long, and cards beyond it are coloured but not locked.
TEST_F(Procedure, TheCheckColoursEachListFromTheTopAndLocksTheRightRunOnce) {
    start(1);
    arrange({1, 2, 4, 6});
    check();
    EXPECT_EQ(board().numberOfTry(), 1);
    EXPECT_EQ(board().correctCount(), 2);
    EXPECT_TRUE(board().incorrectFound());
    // Right 1 and 2 (+2 each), 4 belongs elsewhere (−1), 6 after it is not in the procedure;
    // 3 still waits in the pool (−1).
    EXPECT_EQ(board().score(), 2);
    for (const auto& [id, look, locked] : std::vector<std::tuple<int, std::string, bool>>{
             {1, "green", true}, {2, "green", true}, {4, "yellow", false}, {6, "red", false}, {3, "blue", false}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(card(id)->look(), look);
        EXPECT_EQ(card(id)->correctStamp(), locked);
    }
    for (int id : {5, 7}) EXPECT_EQ(card(id)->look(), "") << "a card not needed keeps its look";

    // 6 back to the pool, then 3 before 4: the locked pair scores nothing again.
    dragTo(card(6), pool(), 0);
    EXPECT_EQ(card(6)->look(), "purple");
    // Dropping at index 2 pushes card 4 down to its right place, so one move completes the order.
    dragTo(card(3), answers(), 2);
    EXPECT_EQ(ids(answers()), (std::vector<std::string>{"1", "2", "3", "4"}));
    check();
    // The 2 from before plus 2 each for the newly right 3 and 4; no needed card is left in the
    // pool to cost anything.
    EXPECT_EQ(board().score(), 6);
    EXPECT_EQ(board().correctCount(), 4);
    EXPECT_EQ(board().numberOfTry(), 2);
}

TEST_F(Procedure, TheLooksComeFiftyMillisecondsApartWhileTheScoreChangesAtOnce) {
    rt::ScriptedRandom r({0.0});  // the pool stays in table order: 1 2 3 4 5 6 7
    start(1, "in order");
    // Out and back to the same place: the move enables the check, and returning to index 4 keeps
    // the pool in order for the looks below.
    dragTo(card(5), answers(), 0);
    dragTo(card(5), pool(), 4);
    tap(centre(*board().child("okayButton")));
    EXPECT_EQ(board().score(), -4) << "four needed cards in the pool";
    EXPECT_EQ(board().numberOfTry(), 1);
    std::vector<std::string> looks;
    auto seen = [&] {
        std::string s;
        for (const auto& e : pool().items()) s += std::dynamic_pointer_cast<ProcedureItem>(e)->look() == "blue" ? "B" : ".";
        return s;
    };
    // Fires the due timers before moving the clock, so the samples stand for 0, 50, 100, 150 and
    // 200 ms. The last one repeats the fourth because cards 5 to 7 are not needed and get no look.
    for (int step = 0; step < 5; ++step) {
        rt::runDueTimers();
        looks.push_back(seen());
        time.clock().advance(50);
    }
    EXPECT_EQ(looks, (std::vector<std::string>{"B......", "BB.....", "BBB....", "BBBB...", "BBBB..."}));
    run(100);
    auto slot = board().procedureEmpty();
    EXPECT_TRUE(slot->child("yellowItem")->visible()) << "steps are missing: the slot hints";
    EXPECT_FALSE(slot->child("greyItem")->visible());
    dragTo(card(1), answers(), 0);
    EXPECT_FALSE(slot->child("yellowItem")->visible()) << "a move greys it again";
}

// The button is enabled by a move and disabled again by the check, so tapping it repeatedly cannot
// raise the number of tries, which would lower the score.
TEST_F(Procedure, TheCheckButtonWaitsForAMoveBeforeEachCheck) {
    start(1);
    auto button = board().childAs<MyButton>("okayButton");
    EXPECT_FALSE(button->enabled());
    EXPECT_EQ(button->currentFrame(), MyButton::DISABLED);
    tap(centre(*button));
    EXPECT_EQ(board().numberOfTry(), 0);
    dragTo(card(2), answers(), 0);
    EXPECT_TRUE(button->enabled());
    EXPECT_EQ(button->currentFrame(), MyButton::NORMAL);
    stage->pointerMove(0, centre(*button).x, centre(*button).y);
    EXPECT_EQ(button->currentFrame(), MyButton::OVER);
    check();
    EXPECT_FALSE(button->enabled());
    tap(centre(*button));
    EXPECT_EQ(board().numberOfTry(), 1) << "one check per move";
    dragTo(card(2), pool(), 0);
    EXPECT_TRUE(button->enabled()) << "also a move back to the pool";
}

// The list holds as many cards as the procedure has steps, right or wrong; here three of the four
// do not belong to it.
TEST_F(Procedure, AFullAnswerListTakesNoFurtherCardUntilOneGoesBack) {
    start(1);
    arrange({5, 6, 7, 1});
    EXPECT_EQ(ids(answers()), (std::vector<std::string>{"5", "6", "7", "1"}));
    press(card(2));
    moveOver(answers(), 2);
    // No insertion mark appears over a full list, which tells the player that the drop will not be
    // taken.
    EXPECT_FALSE(board().separator()->visible());
    release();
    EXPECT_EQ(ids(answers()), (std::vector<std::string>{"5", "6", "7", "1"}));
    dragTo(card(6), pool(), 0);
    EXPECT_EQ(ids(answers()), (std::vector<std::string>{"5", "7", "1", "slot"})) << "the slot comes back";
    // The ghost's top stands 12 below the fourth place instead of 22 above it, and the card still
    // lands there, on the slot.
    dragTo(card(2), answers(), 3, 12);
    EXPECT_EQ(ids(answers()), (std::vector<std::string>{"5", "7", "1", "2"}));
    int position = 1;
    for (const auto& e : answers().items())
        EXPECT_EQ(textOf(*std::dynamic_pointer_cast<rt::MovieClip>(e), "nextOrderNo"), std::to_string(position++));
    EXPECT_EQ(textOf(*card(6), "nextOrderNo"), "") << "a pool card shows no number";
}

// No action 42 exists, so the added step is dropped while loading and the title's count stays at 4
// instead of promising a step without a card.
TEST_F(Procedure, AStepWhoseActionHasNoRowDropsOutOfTheProcedure) {
    ExtraRows steps("ProcSteps");
    steps.add(step(1, 42));
    std::vector<int> order;
    for (const auto& s : ProcedureGameModal::loadSteps(1)) order.push_back(s.id);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    start(1);
    EXPECT_EQ(textOf(board(), "txtProcedureTitle"), "Ürün Değişimi: 4 Adım");
}

TEST_F(Procedure, AGameWithNothingToPlayEndsAtOnceWithoutAResult) {
    ExtraRows procedures("Procedures");
    procedures.add(procedure(77, "Adımı olmayan bir işlem."));
    // In order: an id with no procedure, a procedure without steps, no id at all, and an id given
    // as text. The last shows that "2" is not converted, although procedure 2 exists.
    for (const rt::Value& params : {list({99.0}), list({77.0}), list({}), list({rt::Value("2")})}) {
        SCOPED_TRACE(rt::toJson(params));
        heard = {};
        traces.clear();
        auto game = std::dynamic_pointer_cast<ProcedureGameModal>(openGame(MINIGAME_PROCEDURE, params));
        // The opener's listeners are attached before the data is set, which is why an end raised
        // inside that call is still heard.
        EXPECT_EQ(heard.events, std::vector<std::string>{"end"}) << "at once, as data is set";
        EXPECT_TRUE(traces.contains("ProcedureGameModal: nothing to play"));
        EXPECT_TRUE(game->board()->poolList()->items().empty());
        run(400);
        EXPECT_EQ(heard.events, (std::vector<std::string>{"end", "closed"}));
    }
}

TEST_F(Procedure, DisposingTheBoardMidCheckOrWhileItWaitsToEndCancelsItsDelays) {
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "in the 2000 ms wait" : "during the colour steps");
        heard = {};
        start(1);
        if (won) arrange({1, 2, 3, 4});
        else arrange({2, 1, 3});
        tap(centre(*board().child("okayButton")));
        // Short enough to fall before the second colour step at 50 ms and well within the 2000 ms
        // wait, so a delay is pending in both cases.
        run(30);
        // This reference keeps the board alive past killAll(), so that its delays can still be
        // asked about.
        auto b = popUp->board();
        ASSERT_TRUE(b->delaysPending());
        app::ModalController::killAll();
        EXPECT_FALSE(b->delaysPending());
        popUp.reset();
        // With the test's own references gone, a delay left running would fire during the next
        // 3000 ms, longer than either wait, and show up as an event.
        b.reset();
        run(3000);
        EXPECT_TRUE(heard.events.empty()) << "a destroyed game reports nothing";
    }
}

TEST_F(Procedure, APressWhileTheCheckStillColoursACardWaitsForItsLook) {
    start(1);
    arrange({1, 2});
    // Tapped directly instead of through check(), whose 400 ms would let the looks arrive before
    // the press.
    tap(centre(*board().child("okayButton")));
    // Card 2 turns green (and locks) after 50 ms; pressing it before must not move it.
    press(card(2));
    // No ghost means that no drag began, so the later move and release have no card to carry to
    // the pool.
    EXPECT_FALSE(card(2)->ghost());
    moveOver(pool(), 0);
    release();
    run(100);
    EXPECT_EQ(ids(answers()), (std::vector<std::string>{"1", "2", "slot"}));
    EXPECT_TRUE(card(2)->correctStamp());
    EXPECT_EQ(board().correctCount(), 2);
}
