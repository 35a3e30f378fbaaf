// A rack builds its stacks, piles and flags from its slot rows, draws its
// stacks with one batch per atlas, and passes touches on as the stock's events.

#include <gtest/gtest.h>

#include "floor/FloorFixture.hpp"
#include "floor/views/layout/PlacementFlag.hpp"
#include "floor/views/layout/SpecialTaskFlag.hpp"
#include "runtime/Random.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/Stage.hpp"
#include "scene/views/ContainerView.hpp"

using namespace korvelo;
using namespace korvelo::floor;
using namespace korvelo::floor::testing;

namespace {

// Keeps the order of the stacks it is given, so comparing the result with a list checks their
// order as well as which slots were built.
std::vector<double> slotIds(const std::vector<std::shared_ptr<OrganizedHolder>>& stacks) {
    std::vector<double> ids;
    for (const auto& s : stacks) ids.push_back(s->data()->placeHolderId);
    return ids;
}

/// Counts the touches that begin on or under an object.
struct Touches {
    // The listener holds a pointer to this counter and is not taken off again, so a counter must
    // stay where it was made for as long as its target can still send touches.
    explicit Touches(rt::DisplayObject& target) {
        target.addEventListener(rt::TouchEvent::TOUCH, [this](rt::Event& e) {
            // A press sends further phases after Began; counting Began alone makes one press count
            // as one.
            if (static_cast<rt::TouchEvent&>(e).phase == rt::TouchPhase::Began) ++began;
        });
    }
    int began = 0;
};

}  // namespace

TEST_F(FloorTest, RackBuildsItsSlotsInZOrderAtTheSlotScaleWithTheFlagsOnTop) {
    build(rack("shelf", 6) + rack("plain", 0));
    auto shelf = rackNamed("shelf");
    auto plain = rackNamed("plain");
    ASSERT_TRUE(shelf);
    ASSERT_TRUE(plain);

    EXPECT_EQ(slotIds(shelf->organizedHolders()), (std::vector<double>{61, 62, 63}));
    ASSERT_EQ(shelf->disorganizedHolders().size(), 1u);
    EXPECT_EQ(shelf->disorganizedHolders()[0]->data()->placeHolderId, 64);

    // Slots drawn for depth 1 on a rack placed at depth 0: the smaller ratio, 1.153.
    const double s = scene::PhiMatrix::getInstance()->getScaleX(0, 1);
    // Pins the ratio to a literal, since the checks below use s on both sides and would hold for
    // other ratios too. With it, a slot at x 20 lands at about 23.06 and one at y 10 at about
    // 11.53.
    EXPECT_NEAR(s, 1.153, 5e-4);
    const auto& first = *shelf->organizedHolders()[0];
    EXPECT_DOUBLE_EQ(first.x(), 20 * s);
    EXPECT_DOUBLE_EQ(first.y(), 10 * s);
    EXPECT_DOUBLE_EQ(first.scaleX(), s);
    EXPECT_DOUBLE_EQ(first.scaleY(), s);
    // The stack's copies are drawn from its quad batch, not from children of the stack, so the
    // batch must carry the same matrix or the garments would appear away from the stack that takes
    // their touches.
    EXPECT_EQ(first.quadBatch()->transformationMatrix(), first.transformationMatrix());
    const auto& pile = *shelf->disorganizedHolders()[0];
    EXPECT_DOUBLE_EQ(pile.x(), 50 * s);
    EXPECT_DOUBLE_EQ(pile.scaleY(), s);
    EXPECT_EQ(first.container(), shelf);

    // Contents: the stacks, the pile, then each stack's two flags at the
    // stack's place and scale, above everything else.
    const auto& contents = *shelf->view()->contents();
    // Each start value gives way to the first real index: -1 lies below any child, and numChildren
    // is one past the last.
    int highestHolder = -1, lowestFlag = contents.numChildren();
    for (const auto& stack : shelf->organizedHolders()) {
        highestHolder = std::max(highestHolder, contents.getChildIndex(stack.get()));
        // The two flag views have different types, so both are cast to their common base to share
        // one list.
        for (const rt::DisplayObject* flag : {static_cast<const rt::DisplayObject*>(stack->placementFlagView().get()),
                                              static_cast<const rt::DisplayObject*>(stack->specialTaskFlagView().get())}) {
            const int at = contents.getChildIndex(flag);
            ASSERT_GE(at, 0);
            lowestFlag = std::min(lowestFlag, at);
            EXPECT_DOUBLE_EQ(flag->x(), stack->x());
            EXPECT_DOUBLE_EQ(flag->y(), stack->y());
            EXPECT_DOUBLE_EQ(flag->scaleX(), s);
        }
        EXPECT_EQ(stack->numChildren(), 0);
    }
    highestHolder = std::max(highestHolder, contents.getChildIndex(&pile));
    // The topmost holder lying under the lowest flag covers every pair, so a flag of one stack is
    // not hidden by its neighbour either.
    EXPECT_LT(highestHolder, lowestFlag);
    // Three stacks, one pile and two flags for each stack make 10. Nothing has been stocked yet,
    // so no batch is among the children.
    EXPECT_EQ(contents.numChildren(), 3 + 1 + 6);

    EXPECT_TRUE(plain->organizedHolders().empty());
    EXPECT_TRUE(plain->disorganizedHolders().empty());
    // This list is a copy, so its size still stands for the state before the second buildView when
    // the two are compared at the end.
    const auto racks = InventoryController::instance()->containers();
    EXPECT_EQ(std::count(racks.begin(), racks.end(), shelf), 1);
    EXPECT_EQ(std::count(racks.begin(), racks.end(), plain), 1);

    // Building again changes nothing and registers nothing.
    shelf->buildView();
    EXPECT_EQ(contents.numChildren(), 10);
    EXPECT_EQ(InventoryController::instance()->containers().size(), racks.size());
}

TEST_F(FloorTest, SlotsKeepTheirDrawnSizeOnARackAtTheirOwnDepth) {
    // The rack is placed at depth 1, the depth its slots were drawn for, so the ratio is 1 and x
    // stays 20 instead of growing to about 23.06.
    build(rack("shelf", 6, "", "GarmentContainerData", 1), 1);
    const auto& first = *rackNamed("shelf")->organizedHolders()[0];
    EXPECT_DOUBLE_EQ(first.x(), 20);
    EXPECT_DOUBLE_EQ(first.scaleX(), 1);
}

TEST_F(FloorTest, ARackDrawsItsStacksWithOneBatchPerAtlasTheLaterOneUnder) {
    build(rack("shelf", 6));
    auto shelf = rackNamed("shelf");
    // The seed fixes which garments the stacks receive. The atlas order and the vertex counts
    // below hold only for this sequence, so the test stops at once if it changes.
    rt::seedRandom(3);
    InventoryController::prepareContainers();
    // tshirt (atlas A), pants (atlas B), then tshirt again.
    const auto& stacks = shelf->organizedHolders();
    ASSERT_EQ(typeShown(*stacks[0]) + typeShown(*stacks[1]) + typeShown(*stacks[2]), "tshirtpantstshirt");

    const auto batches = shelf->batches();
    ASSERT_EQ(batches.size(), 2u);
    const auto& contents = *shelf->view()->contents();
    // batches() lists the atlases in the order they were met, while the child order runs the other
    // way. Index 0 is drawn first, so atlas B also comes first among the draws.
    EXPECT_EQ(contents.getChildIndex(batches[1].get()), 0);  // atlas B, met second, lies lowest
    EXPECT_EQ(contents.getChildIndex(batches[0].get()), 1);
    for (const auto& b : batches) EXPECT_FALSE(b->touchable());

    // The second pass shows that redraw replaces the copies: if it added to them, 16 and 48
    // vertices would become 32 and 96.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "drawn again" : "first drawing");
        if (pass) shelf->redraw();
        rt::RecordingRenderer renderer;
        stage->render(renderer);
        const auto draws = renderer.draws();
        ASSERT_EQ(draws.size(), 2u);  // the stacks draw nothing themselves, however many copies
        EXPECT_EQ(draws[0].texture, atlasB->source()->id());
        // Each copy is a quad of four vertices, so 4 copies give 16.
        EXPECT_EQ(draws[0].vertexCount, 4 * 4);       // XN: 40 / 10 copies
        EXPECT_EQ(draws[1].texture, atlasA->source()->id());
        // Only whole copies count: 100 / 15 is 6.67, which gives 6 for each stack, and 12 quads
        // give 48 vertices.
        EXPECT_EQ(draws[1].vertexCount, 4 * (6 + 6));  // two XP stacks of 100 / 15

        // The pants stack's copies where the stack stands.
        const auto& pants = *stacks[1];
        // The order matters: the batch's own matrix first takes its copies into the contents, then
        // the contents' matrix takes them to the stage.
        const rt::Matrix toStage = pants.quadBatch()->transformationMatrix().concat(
            contents.getTransformationMatrix(nullptr));
        // The bounds are taken in the batch's own space, so that toStage applies the stack's place
        // and scale exactly once.
        const rt::Rectangle expected = toStage.transformRect(pants.quadBatch()->getBounds(pants.quadBatch().get()));
        EXPECT_NEAR(draws[0].bounds.x, expected.x, 1e-3);
        EXPECT_NEAR(draws[0].bounds.y, expected.y, 1e-3);
        EXPECT_NEAR(draws[0].bounds.width, expected.width, 1e-3);
        EXPECT_NEAR(draws[0].bounds.height, expected.height, 1e-3);
    }
}

TEST_F(FloorTest, TouchesOnGarmentsStacksAndFlagsBecomeTheStocksEvents) {
    build(rack("rack", 4) + rack("empty", 3));
    auto rack4 = rackNamed("rack");
    auto empty = rackNamed("empty");
    {
        rt::ScriptedRandom r({0.0});
        InventoryController::prepareContainers();
        InventoryController::makeAMess(rack4);
    }
    // Makes sure the mess left a garment in the first pile before its display is fetched by index.
    ASSERT_EQ(rack4->disorganizedHolders()[0]->numInstances(), 1);
    const auto garmentView = rack4->disorganizedHolders()[0]->garmentDisplays()[0];
    const auto stack = rack4->organizedHolders()[0];
    ASSERT_TRUE(stack->instanceData());

    // The collectors are made after the stocking and the mess, so they hold only what the presses
    // below cause.
    StockEvents garments(InventoryEvent::GARMENT_TOUCH), holders(InventoryEvent::PLACEHOLDER_TOUCH);
    Touches onRack(*rack4->view()), onEmpty(*empty->view()), onGarment(*garmentView);
    auto press = [&](rt::Point p) {
        stage->pointerDown(1, p.x, p.y, true);
        stage->pointerUp(1, p.x, p.y, true);
    };

    // A loose garment: the stock hears it, nothing else does.
    press(onStage(*garmentView, 10, 5));
    ASSERT_EQ(garments.events.size(), 1u);
    EXPECT_EQ(garments.events[0].garment, garmentView);
    EXPECT_FALSE(garments.events[0].bubbles());
    // Not even a listener on the garment itself hears the touch, so more than its bubbling up to
    // the rack is held back.
    EXPECT_EQ(onGarment.began, 0);
    EXPECT_EQ(onRack.began, 0);
    EXPECT_TRUE(holders.events.empty());

    // A stocked stack, inside its rectangle only: the stock and the rack.
    const rt::Rectangle r = stack->touchRect();
    press(onStage(*stack, r.x + 1, r.y + 1));
    ASSERT_EQ(holders.events.size(), 1u);
    EXPECT_EQ(holders.events[0].holder, stack);
    EXPECT_EQ(onRack.began, 1);
    // Same x as the press before, but one unit above the top edge, so only the rectangle's limit
    // can make the difference.
    press(onStage(*stack, r.x + 1, r.y - 1));
    EXPECT_EQ(holders.events.size(), 1u);

    // The placement flag takes nothing; the special-task flag counts as its stack.
    stack->setPlacementFlag(true);
    // The point is given in the flag's own coordinates, so the rack's scale is accounted for. The
    // counts staying put show that the stack underneath does not take the press either.
    press(stack->placementFlagView()->localToGlobal({18, 10}));
    EXPECT_EQ(holders.events.size(), 1u);
    EXPECT_EQ(onRack.began, 1);
    // Both flags stand at the stack's place, so this one is lowered first to leave the next press
    // to the special-task flag alone.
    stack->setPlacementFlag(false);
    stack->setSpecialTaskFlag(true);
    press(stack->specialTaskFlagView()->localToGlobal({23, 10}));
    ASSERT_EQ(holders.events.size(), 2u);
    EXPECT_EQ(holders.events[1].holder, stack);
    EXPECT_EQ(onRack.began, 2);

    // A stack that stays empty is never hit.
    const auto& unstocked = *empty->organizedHolders()[0];
    ASSERT_FALSE(unstocked.instanceData());
    press(onStage(unstocked, 0, 0));
    EXPECT_EQ(holders.events.size(), 2u);
    EXPECT_EQ(onEmpty.began, 0);
    EXPECT_EQ(garments.events.size(), 1u);
}

TEST_F(FloorTest, RackAnswersWhichGarmentsItShowsAndHoldsLoose) {
    build(rack("rack", 4));
    auto rack4 = rackNamed("rack");
    {
        // A fixed draw makes the drop repeatable, which the check for the second pile below relies
        // on.
        rt::ScriptedRandom r({0.9});
        InventoryController::prepareContainers();
        InventoryController::dropGarment(rack4, garment(6));
    }
    EXPECT_TRUE(rack4->hasOrganized(1));  // the one stack shows tshirt_01
    // Garment 6 is on the rack, but only loose in a pile, and that does not count as organized.
    EXPECT_FALSE(rack4->hasOrganized(6));
    const auto& piles = rack4->disorganizedHolders();
    // The lookup takes a picture, not a garment number, and answers with the pile that holds the
    // garment, or null when no pile does.
    EXPECT_EQ(rack4->hasDisorganized(*picture(3)), piles[1]);  // any picture of garment 6
    EXPECT_EQ(rack4->hasDisorganized(*picture(12)), nullptr);

    // Both are held by their own pointers before dispose empties the rack's lists, so their state
    // can still be examined afterwards.
    const auto stack = rack4->organizedHolders()[0];
    const auto loose = piles[1]->garmentDisplays()[0];
    rack4->dispose();
    EXPECT_TRUE(rack4->organizedHolders().empty());
    EXPECT_TRUE(rack4->disorganizedHolders().empty());
    EXPECT_TRUE(rack4->batches().empty());
    EXPECT_TRUE(stack->disposed());
    EXPECT_FALSE(stack->parent());
    EXPECT_TRUE(loose->disposed());
    EXPECT_FALSE(loose->texture());
}
