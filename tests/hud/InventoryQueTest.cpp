// The carried-garment cards and their queue on the game's pack: the state
// table, jobs and their timing, the queue's slots, removal and clearing.

#include <gtest/gtest.h>

#include "HudFixture.hpp"
#include "hud/views/gui/GaugeInventoryQue.hpp"

using namespace korvelo;
using hudtest::Heard;

namespace {

// Garments of the content: 3 is a t-shirt, 5 another, 14 a shirt.
constexpr int kTshirt = 3, kOtherTshirt = 5, kShirt = 14;

// Fixture that gives each test a new queue on the stage's overlay. Nothing in it moves by itself:
// jobs and slides advance only inside `run`, so what a test checks straight after a call is what
// that call drew at once.
class Cards : public hudtest::Hud {
protected:
    void SetUp() override {
        Hud::SetUp();
        que = std::make_shared<GaugeInventoryQue>(hudtest::pack());
        que->setPosition(10, 400);
        stage->overlay()->addChild(que);
    }
    // The three 3s set the job lengths: folding, placing, labeling and transferring all last 3 s
    // at time scale 1, which the `run` calls below rely on. The result is null when the queue is
    // full.
    GaugeInventoryQue::Card add(int garment = kTshirt, const std::string& type = "tshirt") {
        return que->addQue(garment, type, 3, 3, 3);
    }
    static std::shared_ptr<rt::MovieClip> typeChild(const GaugeInventoryItem& c, const std::string& name) {
        return c.childAs<rt::MovieClip>("mcGarment." + name);
    }
    // A mask at y 0 uncovers its picture, and one pushed down by its own height hides it. While a
    // tween is between the two, `open` and `closed` are both false, so the tests check both rather
    // than negate one.
    static bool open(const GaugeInventoryItem& c, const std::string& path) { return c.child(path)->y() == 0; }
    static bool closed(const GaugeInventoryItem& c, const std::string& path) {
        auto m = c.child(path);
        return m->y() == m->height();
    }
    std::shared_ptr<GaugeInventoryQue> que;
};

// The clock never runs here, so every drawing checked is the one `setState` makes by itself,
// without a tween.
TEST_F(Cards, EachStateDrawsItsMasksMarksAndCaption) {
    struct Row {
        int state;
        bool textureOpen, nextOpen, arrowShown, arrowFull, readyShown;
        const char* caption;
    };
    const Row rows[] = {
        {1, true, false, false, false, false, "ALINDI"},      {2, false, false, false, false, false, "ETIKET..."},
        {3, true, false, false, false, false, "TRANSFER..."}, {4, false, false, false, false, false, "HAZIR"},
        {5, false, false, false, false, false, "KATLANIYOR"}, {6, true, true, false, false, false, "KATLI"},
        {7, true, true, true, false, false, "KALDIRILIYOR"},  {8, true, true, false, true, true, "KALDIRILDI"},
    };
    auto card = add(kShirt, "shirt");
    const std::string tex = "mcGarment.mcShirt.mcTextureMask", next = "mcGarment.mcShirt.mcTextureMaskNext";
    for (const auto& r : rows) {
        // A new card is already in state 1 and writing the same state redraws nothing, so the
        // first row checks the drawing made when the card was added. The later rows each change
        // the state.
        card->setState(r.state);
        SCOPED_TRACE(r.state);
        EXPECT_EQ(open(*card, tex), r.textureOpen);
        EXPECT_EQ(closed(*card, tex), !r.textureOpen);
        EXPECT_EQ(open(*card, next), r.nextOpen);
        EXPECT_EQ(closed(*card, next), !r.nextOpen);
        EXPECT_EQ(card->child("mcPlacingArrow")->visible(), r.arrowShown);
        EXPECT_EQ(open(*card, "mcPlacingArrow.mcProgressMask"), r.arrowFull);
        EXPECT_EQ(card->child("mcReady")->visible(), r.readyShown);
        EXPECT_EQ(text(*card, "txtLabel"), r.caption);
        // Only the shirt child shows, both its pictures on the garment.
        for (const char* other : {"mcTshirt", "mcSweatshirt", "mcPants"}) EXPECT_FALSE(typeChild(*card, other)->visible());
        EXPECT_TRUE(typeChild(*card, "mcShirt")->visible());
        // The frame label is built from the garment id, here 14. Both pictures show the same
        // garment because no transfer has taken place.
        EXPECT_EQ(card->childAs<rt::MovieClip>("mcGarment.mcShirt.mcTexture")->currentFrameLabel(), "garmentID14");
        EXPECT_EQ(card->childAs<rt::MovieClip>("mcGarment.mcShirt.mcTextureNext")->currentFrameLabel(), "garmentID14");
    }
    EXPECT_FALSE(card->touchable());
}

TEST_F(Cards, JobsReportTheirStateFirstAndEndOnTime) {
    auto card = add();
    Heard heard;
    // Listening on the card itself lets the check run inside the event, at the moment state 5 is
    // raised. A check after `fold` returns could not tell whether the event or the first tween
    // step came first.
    card->addEventListener(GaugeEvent::STATE_CHANGED, [&](rt::Event& e) {
        // A job's state is heard before its tween has moved anything.
        if (e.data.asNumber() == 5) {
            EXPECT_TRUE(closed(*card, "mcGarment.mcTshirt.mcTextureMask"));
        }
        heard.events.push_back({e.type(), e.data, e.bubbles()});
    });
    card->fold();
    run(1.5);
    double half = card->child("mcGarment.mcTshirt.mcTextureMask")->y();
    EXPECT_GT(half, 0);
    EXPECT_LT(half, 72);  // the picture fills while the fold runs
    // Together with the first 1.5 s this makes 3.05 s, about three display frames past the end of
    // the 3 s fold. Runs that must see a job finished keep such a margin.
    run(1.55);
    EXPECT_EQ(card->state(), 6);
    ASSERT_EQ(heard.events.size(), 2u);
    EXPECT_EQ(heard.events[1].data.asNumber(), 6);
    EXPECT_TRUE(heard.events[1].bubbles);
    // Writing the state it has raises and redraws nothing.
    card->child("mcGarment.mcTshirt.mcTextureMask")->setY(30);
    card->setState(6);
    EXPECT_EQ(heard.events.size(), 2u);
    // No state draws the mask at 30, so finding it there shows that the second `setState(6)` did
    // not draw again.
    EXPECT_EQ(card->child("mcGarment.mcTshirt.mcTextureMask")->y(), 30);
}

// Changing the scale rescales only what is left of a job, in proportion. The run times are set
// just before and just after the expected end, so a wrong remainder fails on one side or the
// other.
TEST_F(Cards, ATimeScaleStretchesTheRestOfARunningJob) {
    auto card = add();
    card->fold();  // 3 s at scale 1
    run(1.5);
    card->setTimeScale(3);  // the other half now takes 4.5 s
    // Half of the 4.5 s passes, which leaves a quarter of the whole fold. If the repeated scale
    // below stretched that again, the fold would not end within the last 0.8 s.
    run(2.25);
    card->setTimeScale(3);  // the same scale changes nothing
    EXPECT_EQ(card->state(), 5);
    card->setTimeScale(1);  // a quarter is left: 0.75 s at normal speed
    run(0.7);
    EXPECT_EQ(card->state(), 5);
    run(0.1);
    EXPECT_EQ(card->state(), 6);
    // The next job starts at the scale stored last.
    card->setTimeScale(2);
    card->place();
    // At scale 2 the 3 s placing takes 6 s: at 5.9 s it is still in state 7, and at 6.1 s it is
    // over.
    run(5.9);
    EXPECT_EQ(card->state(), 7);
    run(0.2);
    EXPECT_EQ(que->items().size(), 0u);  // placed, so gone from the queue
}

TEST_F(Cards, CancelWhilePlacingReturnsToFoldedWithoutTheEnd) {
    auto card = add();
    // Placing starts from the folded state, set directly to skip the fold. The listener is added
    // afterwards, so this 6 is not in `states` and the 6 found there comes from `cancel`.
    card->setState(6);
    int called = 0;
    std::vector<int> states;
    card->addEventListener(GaugeEvent::STATE_CHANGED, [&](rt::Event& e) { states.push_back(static_cast<int>(e.data.asNumber())); });
    card->place([&] { ++called; });
    run(1);
    card->cancel();
    EXPECT_EQ(card->state(), 6);
    EXPECT_FALSE(card->child("mcPlacingArrow")->visible());
    EXPECT_TRUE(closed(*card, "mcPlacingArrow.mcProgressMask"));
    EXPECT_TRUE(open(*card, "mcGarment.mcTshirt.mcTextureMask"));
    // Longer than the whole 3 s job, so a tween that outlived `cancel` would show up as a state 8,
    // a call of the callback or a missing card.
    run(5);
    EXPECT_EQ(states, (std::vector<int>{7, 6}));
    EXPECT_EQ(called, 0);
    EXPECT_EQ(que->items().size(), 1u);
}

TEST_F(Cards, ATransferEndsOnTheTargetGarmentReadyToFold) {
    auto card = add();
    // The card keeps its own garment while the transfer runs. Only at the end does the target
    // become `garmentId`, with the old id kept as `previousGarmentId`. Both garments are t-shirts,
    // so the same child shows the result.
    card->transfering(kOtherTshirt);
    EXPECT_EQ(card->state(), 3);
    EXPECT_TRUE(open(*card, "mcGarment.mcTshirt.mcTextureMask"));  // the old garment empties
    run(3.05);
    EXPECT_EQ(card->state(), 4);
    EXPECT_EQ(card->garmentId(), kOtherTshirt);
    EXPECT_EQ(card->previousGarmentId(), kTshirt);
    EXPECT_EQ(text(*card, "txtLabel"), "HAZIR");
    EXPECT_EQ(card->childAs<rt::MovieClip>("mcGarment.mcTshirt.mcTexture")->currentFrameLabel(), "garmentID5");
}

TEST_F(Cards, LabelingFillsThePictureAndEndsReadyToFold) {
    auto card = add();
    card->labeling();
    // Labeling starts with the picture hidden. State 4, where it ends, is also drawn hidden, so a
    // fold that follows fills the picture from the start again.
    EXPECT_TRUE(closed(*card, "mcGarment.mcTshirt.mcTextureMask"));
    run(3.05);
    EXPECT_EQ(card->state(), 4);
    EXPECT_EQ(card->garmentId(), kTshirt);
}

// The queue holds five cards in slots 85 apart, at x 0, 85, 170, 255 and 340. The sixth call must
// return null and leave neither a child nor a shifted card behind.
TEST_F(Cards, AFullQueueRefusesAndNothingMoves) {
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(add(1 + i));
    run(0.5);
    EXPECT_FALSE(que->isAvaible());
    EXPECT_EQ(que->addQue(7, "tshirt", 3, 3, 3), nullptr);
    // Time passes after the refusal too, so a slide started by mistake would have moved a card by
    // now.
    run(0.5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(que->items()[static_cast<std::size_t>(i)]->x(), i * 85.0);
        EXPECT_EQ(que->items()[static_cast<std::size_t>(i)]->y(), 0);
    }
    EXPECT_EQ(que->numChildren(), 5);
    EXPECT_EQ(que->width(), 455);
    EXPECT_EQ(que->height(), 111);
    que->setScale(2);
    EXPECT_EQ(que->width(), 910);
    EXPECT_EQ(que->height(), 222);
}

// A new card gets its slot's x at once and slides only in y, from 111, the queue's height, to 0.
// The slide is still under way at 0.175 s and finished by 0.375 s, so other tests wait 0.4 s for
// cards to settle.
TEST_F(Cards, ANewCardSlidesUpIntoItsSlotInStateOne) {
    add();
    auto second = add(kShirt, "shirt");
    EXPECT_EQ(second->x(), 85);
    EXPECT_EQ(second->y(), 111);
    EXPECT_EQ(second->state(), 1);
    run(0.175);
    EXPECT_GT(second->y(), 0);
    EXPECT_LT(second->y(), 111);
    run(0.2);
    EXPECT_EQ(second->y(), 0);
}

TEST_F(Cards, APlacedCardLeavesBeforeTheQueueHearsAndTheRestCloseUp) {
    auto a = add(1), b = add(2), c = add(3);
    run(0.4);
    b->setState(6);
    // 99 is a count the queue cannot reach, so the test also fails if the listener never runs.
    std::size_t heldWhenHeard = 99;
    std::size_t placedWhenHeard = 99;
    que->addEventListener(GaugeEvent::STATE_CHANGED, [&](rt::Event& e) {
        if (e.data.asNumber() != 8) return;
        heldWhenHeard = que->items().size();
        placedWhenHeard = que->placedGarments().size();
    });
    b->place();
    // Stops just after the 3 s job ends, when the card has left the list but its slide out has
    // barely begun. The card stays a child of the queue until that slide is over, and only then is
    // it disposed.
    run(3.02);
    EXPECT_EQ(heldWhenHeard, 2u);
    EXPECT_EQ(placedWhenHeard, 0u);
    EXPECT_EQ(que->items(), (GaugeInventoryQue::Cards{a, c}));
    run(0.15);
    EXPECT_GT(b->y(), 0);  // sliding down
    EXPECT_LT(c->x(), 170);
    EXPECT_GT(c->x(), 85);  // closing the gap
    EXPECT_TRUE(b->parent());
    run(0.25);
    EXPECT_EQ(c->x(), 85);
    EXPECT_FALSE(b->parent());
    EXPECT_TRUE(b->disposed());
}

TEST_F(Cards, FiltersKeepQueueOrder) {
    auto a = add(1), b = add(2), c = add(3), d = add(4);
    // The states are written in the order b, d, c, a, so `activeItems` giving b, c, d shows that
    // the order comes from the slots and not from the changes. States 5 and 7 count as active, and
    // 4 as ready to fold.
    b->setState(5);
    d->setState(5);
    c->setState(7);
    a->setState(4);
    EXPECT_EQ(que->foldingGarments(), (GaugeInventoryQue::Cards{b, d}));
    EXPECT_EQ(que->activeItems(), (GaugeInventoryQue::Cards{b, c, d}));
    EXPECT_EQ(que->ready4Fold(), (GaugeInventoryQue::Cards{a}));
    EXPECT_TRUE(que->pickedGarments().empty());
    auto all = que->activeItems();
    all.clear();  // a new list each time
    EXPECT_EQ(que->activeItems().size(), 3u);
}

TEST_F(Cards, NewCardsTakeTheQueuesScale) {
    que->setTimeScale(3);
    auto card = add();
    EXPECT_EQ(card->timeScale(), 3);
    card->fold();
    // Three times 3 s is 9 s, so the fold is still running at 8.9 s and done at 9.1 s.
    run(8.9);
    EXPECT_EQ(card->state(), 5);
    run(0.2);
    EXPECT_EQ(card->state(), 6);
}

TEST_F(Cards, ClearMidJobDisposesEverythingSilently) {
    auto folding = add(1), placing = add(2);
    folding->fold();
    placing->setState(6);
    placing->place();
    auto sliding = add(3);  // still sliding up
    run(0.1);
    Heard heard;
    // Added only after the jobs have started, so their opening events are not recorded and
    // anything heard comes from `clear` or later.
    heard.listen(*que, {GaugeEvent::STATE_CHANGED});
    que->clear();
    EXPECT_TRUE(que->items().empty());
    EXPECT_EQ(que->numChildren(), 0);
    for (const auto& c : {folding, placing, sliding}) EXPECT_TRUE(c->disposed());
    // Outlasts each job and slide that was under way, so a tween left alive on a disposed card
    // would still raise its end state here.
    run(5);
    EXPECT_TRUE(heard.events.empty());
    EXPECT_TRUE(que->isAvaible());
}

}  // namespace
