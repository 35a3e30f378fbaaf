// The action card's drag and drop through the stage's pointer events: where
// a card lands in the answer list and the pool, what refuses it, the
// separator and the slot's glow while it is dragged, its ghost, its looks and
// the fading of its list's badges.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "minigames/MiniGameFixture.hpp"
#include "runtime/text/TextField.hpp"

using namespace korvelo;
using namespace korvelo::minigames;
using minigamestest::Procedure;

namespace {

// Adds board-space measuring and drop counting to the Procedure fixture, so the places of cards
// and lists can be compared with the separator in one coordinate space.
class Cards : public Procedure {
protected:
    /// The top of an element in board space.
    double topInBoard(const rt::DisplayObject& element) {
        return board().globalToLocal(element.localToGlobal({0, 0})).y;
    }
    rt::Rectangle area(const ScrollableControl& l) { return l.containerMask()->getBounds(&board()); }
    /// Counts the "DROPED" of a card.
    int* countDrops(const Card& c) {
        // The counter is owned by the listener and by drops_ together, so the raw pointer handed
        // back stays valid for the whole test, even after killAll has closed the game.
        auto n = std::make_shared<int>(0);
        drops_.push_back(n);
        c->addEventListener(ProcedureItem::DROPED, [n](rt::Event&) { ++*n; });
        return n.get();
    }

private:
    std::vector<std::shared_ptr<int>> drops_;
};

}  // namespace

TEST_F(Cards, ACardMovedInAFullListLandsInTheGapTheSeparatorMarks) {
    struct Case {
        int card;   // action id, in the list 1 2 3 4
        int place;  // the place pointed at: before that element (4: after the last)
        std::vector<std::string> after;
    };
    // The place counts on the list before the move: taking card 1 out and putting it before card 3
    // gives 2 1 3 4, so it ends at index 1, not 2.
    const std::vector<Case> cases{
        {1, 2, {"2", "1", "3", "4"}},  // the first card into the gap between the second and the third
        {1, 4, {"2", "3", "4", "1"}},  // below the last
        {4, 1, {"1", "4", "2", "3"}},  // the last into the gap between the first and the second
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.card) + " to " + std::to_string(c.place));
        start(1);
        arrange({1, 2, 3, 4});
        const int* drops = countDrops(card(c.card));
        press(card(c.card));
        moveOver(answers(), c.place);
        auto sep = board().separator();
        ASSERT_TRUE(sep->visible());
        const auto& items = answers().items();
        // The list still holds the dragged card until the release, so index 2 is card 3 in the
        // first case and the separator sits 8 above its top. Place 4 has no element to measure
        // from, so the line is expected one card height below the top of the last card, again less
        // 8.
        const double expectedY = c.place < 4 ? topInBoard(*items[c.place]) - 8
                                             : topInBoard(*items.back()) + card(c.card)->height() - 8;
        EXPECT_DOUBLE_EQ(sep->y(), expectedY);
        EXPECT_DOUBLE_EQ(sep->x(), area(answers()).x);
        release();
        EXPECT_EQ(ids(answers()), c.after);
        EXPECT_EQ(*drops, 1);
        EXPECT_FALSE(sep->visible());
        app::ModalController::killAll();
    }
}

TEST_F(Cards, AReleaseOnItsOwnPlaceOrTheGapBelowItLeavesTheListAndRaisesNothing) {
    // Place 1 is card 2 itself and place 2 the gap before card 3. Both would put it back where it
    // was: without 2 the list is 1 3 4, and 2 before 3 restores the order, so neither counts as a
    // move.
    for (int place : {1, 2}) {
        SCOPED_TRACE(place);
        start(1);
        arrange({1, 2, 3, 4});
        auto two = card(2);
        const rt::Point rest{two->x(), two->y()};
        const int* drops = countDrops(two);
        press(two);
        moveOver(answers(), place);
        EXPECT_FALSE(board().separator()->visible());
        release();
        EXPECT_EQ(ids(answers()), (std::vector<std::string>{"1", "2", "3", "4"}));
        EXPECT_EQ(*drops, 0);
        EXPECT_EQ(two->x(), rest.x);
        EXPECT_EQ(two->y(), rest.y);
        EXPECT_DOUBLE_EQ(two->alpha(), 1);
        app::ModalController::killAll();
    }
}

TEST_F(Cards, LockedCardsCannotBeDraggedNorHaveACardPutBeforeThem) {
    start(2);  // six steps: 1 2 3 5 6 7
    // Card 6 is a step of this procedure but stands third, where 3 belongs, so the check turns it
    // yellow and leaves it movable, while 1 and 2 are right and get locked.
    arrange({1, 2, 6});
    check();  // 1 and 2 locked, 6 yellow
    ASSERT_TRUE(card(1)->correctStamp() && card(2)->correctStamp());
    press(card(1));
    EXPECT_FALSE(card(1)->ghost()) << "a locked card ignores the press";
    release();
    // Places 0 and 1 lie before the locked cards 1 and 2. A pool card and a list card are both
    // tried there, because one would be an insertion and the other a move within the list.
    for (int place : {0, 1}) {
        SCOPED_TRACE(place);
        press(card(3));  // from the pool
        moveOver(answers(), place);
        EXPECT_FALSE(board().separator()->visible());
        release();
        press(card(6));  // within the list
        moveOver(answers(), place);
        EXPECT_FALSE(board().separator()->visible());
        release();
        EXPECT_EQ(ids(answers()), (std::vector<std::string>{"1", "2", "6", "slot"}));
    }
    // Place 2 is the first gap with no locked card after it, so the same pool card is now accepted
    // and 6 moves down to index 3.
    dragTo(card(3), answers(), 2);
    EXPECT_EQ(ids(answers()), (std::vector<std::string>{"1", "2", "3", "6", "slot"})) << "right after the locked run";
}

TEST_F(Cards, ACardBackInThePoolIsPurpleWithItsGripAndNoNumber) {
    start(1);
    arrange({3, 1});
    auto one = card(1);
    EXPECT_TRUE(one->droped());
    EXPECT_TRUE(one->child("numberIcon")->visible());
    EXPECT_FALSE(one->child("optionIcon")->visible());
    dragTo(one, pool(), 2);
    EXPECT_FALSE(one->droped());
    EXPECT_EQ(ids(pool())[2], "1");
    EXPECT_EQ(one->look(), "purple");
    EXPECT_TRUE(one->child("purple_Item")->visible());
    for (const char* other : {"blue_Item", "green_Item", "yellow_Item", "red_Item"})
        EXPECT_FALSE(one->child(other)->visible()) << other;
    EXPECT_TRUE(one->child("optionIcon")->visible());
    EXPECT_FALSE(one->child("numberIcon")->visible());
    // The number's text is emptied as well, not just hidden with its icon.
    EXPECT_EQ(one->childAs<rt::TextField>("nextOrderNo")->text(), "");
    EXPECT_EQ(ids(answers()), (std::vector<std::string>{"3", "slot"}));
}

TEST_F(Cards, TheEmptySlotGlowsOnlyWhileAPoolCardsGhostLiesOnIt) {
    start(1);
    arrange({2});
    auto slot = board().procedureEmpty();
    press(card(3));
    // Card 2 takes index 0, so index 1 is the empty slot.
    moveOver(answers(), 1, 12);  // on the slot
    ASSERT_TRUE(slot->glow());
    EXPECT_EQ(slot->glow()->color, 0xFFFFFFU);
    EXPECT_DOUBLE_EQ(slot->glow()->alpha, 1);
    EXPECT_DOUBLE_EQ(slot->glow()->blur, 15);
    EXPECT_DOUBLE_EQ(slot->glow()->strength, 2);
    EXPECT_FALSE(board().separator()->visible());
    // The ghost leaves the slot for a card, goes on to the pool and then returns, so the glow has
    // to follow the pointer during the drag and cannot be set once at the press.
    moveOver(answers(), 0);  // before card 2: the separator instead
    EXPECT_FALSE(slot->glow());
    EXPECT_TRUE(board().separator()->visible());
    moveOver(pool(), 0);
    EXPECT_FALSE(slot->glow());
    EXPECT_FALSE(board().separator()->visible());
    moveOver(answers(), 1, 12);
    EXPECT_TRUE(slot->glow());
    release();
    EXPECT_EQ(ids(answers()), (std::vector<std::string>{"2", "3", "slot"}));
    EXPECT_FALSE(slot->glow());
}

TEST_F(Cards, TheGhostFollowsAtHalfOpacityOnTopOfTheBoardWhileTheCardTurnsTransparent) {
    start(1);
    auto c = card(5);
    press(c);
    // Kept in a local so the ghost can still be looked up on the board after the card has let go
    // of it.
    auto ghost = c->ghost();
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->parent().get(), &board());
    EXPECT_EQ(board().getChildIndex(ghost.get()), board().numChildren() - 1);
    EXPECT_DOUBLE_EQ(ghost->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(c->alpha(), 0);
    ASSERT_TRUE(ghost->texture());
    EXPECT_NEAR(ghost->width(), c->width(), 1);
    moveOver(answers(), 3, 40, 120);
    run(FRAME_MS);
    // The card's x and y count from its own parent while the ghost is a child of the board, so the
    // card's origin is converted before the two are compared.
    const rt::Point at = board().globalToLocal(c->localToGlobal({0, 0}));
    EXPECT_NEAR(ghost->x(), at.x, 1e-6);
    EXPECT_NEAR(ghost->y(), at.y, 1e-6);
    release();
    EXPECT_FALSE(c->ghost());
    EXPECT_LT(board().getChildIndex(ghost.get()), 0);
    EXPECT_DOUBLE_EQ(c->alpha(), 1);
}

TEST_F(Cards, PressingACardFadesTheBadgesOfItsOwnListOnly) {
    start(1);
    arrange({1, 4});
    check();  // answers: 1 green (+2), 4 yellow (−1); pool: 2 and 3 blue (−1)
    auto alpha = [this](int id, const char* badge) { return card(id)->child(badge)->alpha(); };
    ASSERT_DOUBLE_EQ(alpha(1, "up2"), 1);
    ASSERT_DOUBLE_EQ(alpha(4, "down1"), 1);
    ASSERT_DOUBLE_EQ(alpha(2, "down1"), 1);
    press(card(4));
    EXPECT_DOUBLE_EQ(alpha(4, "down1"), 0) << "its own at once";
    release();
    // The other badges of the list fade over time: 250 ms after the press the +2 is still partly
    // there, and by 550 ms it is gone. The release in between does not stop the fade.
    run(250);
    EXPECT_GT(alpha(1, "up2"), 0) << "fading";
    run(300);
    EXPECT_DOUBLE_EQ(alpha(1, "up2"), 0);
    EXPECT_DOUBLE_EQ(alpha(2, "down1"), 1) << "the pool's stay";
    EXPECT_DOUBLE_EQ(alpha(3, "down1"), 1);
    press(card(2));
    release();
    run(600);
    EXPECT_DOUBLE_EQ(alpha(3, "down1"), 0);
}

TEST_F(Cards, AnAnswerCardOverAnEmptyPoolGoesToItsTop) {
    auto procedures = db::DataBase::table("Procedures");
    auto steps = db::DataBase::table("ProcSteps");
    // A procedure of seven steps is added for this test: with cards 1 to 7 in the answer list,
    // nothing is left in the pool.
    auto all = std::make_shared<db::ProcedureData>();
    all->procedureId = 9;
    all->description = "Her işlem bu işlemin adımı.";
    procedures->push(rt::Value(std::static_pointer_cast<rt::Record>(all)));
    for (int action = 1; action <= 7; ++action) {
        auto s = std::make_shared<db::ProcStepData>();
        s->procedureId = 9;
        s->actionId = action;
        steps->push(rt::Value(std::static_pointer_cast<rt::Record>(s)));
    }
    start(9);
    arrange({1, 2, 3, 4, 5, 6, 7});
    ASSERT_TRUE(pool().items().empty());
    press(card(7));
    moveOver(pool(), 0, 20);
    ASSERT_TRUE(board().separator()->visible());
    // With no card to measure from, the separator is placed 8 above the top of the pool's mask.
    EXPECT_DOUBLE_EQ(board().separator()->y(), area(pool()).y - 8);
    EXPECT_DOUBLE_EQ(board().separator()->x(), area(pool()).x);
    release();
    EXPECT_EQ(ids(pool()), std::vector<std::string>{"7"});
    EXPECT_EQ(ids(answers()), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "slot"}));
    // The game is closed before its rows go. The tables are shared through DataBase, so the seven
    // steps and the procedure are popped again from the end, where they were pushed, or later
    // tests would find procedure 9 too.
    app::ModalController::killAll();
    procedures->pop();
    for (int i = 0; i < 7; ++i) steps->pop();
}
