// The customer figure: the satisfaction bar, one figure view with its
// animations, face, skin, facing and badges, and the container of a
// customer's three views.

#include <gtest/gtest.h>

#include <cmath>

#include "floor/CustomerFixture.hpp"
#include "floor/models/layout/CharContainer.hpp"
#include "floor/views/ui/CharDisplay.hpp"
#include "floor/views/ui/ProgresBar.hpp"
#include "runtime/Random.hpp"
#include "scene/helpers/ModelFactory.hpp"

namespace korvelo::floor {
namespace {

using testing::CustomerTest;

// --- ProgresBar -------------------------------------------------------------------

struct BarCase {
    // tintDelta is the share of the range at its low end that stays fully red. The rest of the
    // range runs from red over yellow to green: with 0.2, a value of 60 out of 100 lies at (0.6 -
    // 0.2) / 0.8 = 0.5, which is yellow.
    double value, minValue, maxValue, tintDelta;
    // shownValue is the value held inside the range, so 150 becomes 100 and -5 becomes 0.
    // fillWidth is that share of the 56 wide fill, rounded up: 20 of 100 gives 11.2 and so 12.
    double shownValue, fillWidth;
    std::uint32_t color;
};

TEST(ProgresBarTest, FillAndTintFollowTheValue) {
    auto fill = rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(56, 8, 0xFFFFFFFF)));
    auto bg = rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(60, 12, 0xFF333333)));
    // The fill is 56 wide; widths round up.
    const BarCase cases[] = {
        {0, 0, 100, 0.2, 0, 0, 0xFE0000},     {20, 0, 100, 0.2, 20, 12, 0xFE0000},
        {40, 0, 100, 0.2, 40, 23, 0xFE7F00},  {60, 0, 100, 0.2, 60, 34, 0xFEFE00},
        {80, 0, 100, 0.2, 80, 45, 0x7FFE00},  {100, 0, 100, 0.2, 100, 56, 0x00FE00},
        {150, 0, 100, 0.2, 100, 56, 0x00FE00}, {-5, 0, 100, 0.2, 0, 0, 0xFE0000},
        // Another range: 75 of 50..150 is a quarter.
        {75, 50, 150, 0.2, 75, 14, 0xFE1F00},
        // No red margin: half way is yellow.
        {50, 0, 100, 0, 50, 28, 0xFEFE00},
    };
    for (const auto& c : cases) {
        auto bar = ProgresBar::create(bg, fill);
        bar->setTintDelta(c.tintDelta);
        // The range is in place before the value, so the value is measured against the final
        // limits and not against those a new bar starts with.
        bar->setMinValue(c.minValue);
        bar->setMaxValue(c.maxValue);
        bar->setValue(c.value);
        SCOPED_TRACE(::testing::Message() << "value " << c.value << " of " << c.minValue << ".." << c.maxValue);
        EXPECT_EQ(bar->value(), c.shownValue);
        EXPECT_EQ(bar->fillWidth(), c.fillWidth);
        EXPECT_EQ(bar->fillColor(), c.color) << std::hex << bar->fillColor();
    }
}

TEST(ProgresBarTest, ANewBarShowsHalfOfItsRange) {
    auto fill = rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(56, 8, 0xFFFFFFFF)));
    // The background may be null; the fill is still measured and tinted.
    auto bar = ProgresBar::create(nullptr, fill);
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(bar->fillWidth(), 28);
    // Fits a red margin of 0.2 on a new bar: (0.5 - 0.2) / 0.8 = 0.375, three quarters of the way
    // from red to yellow.
    EXPECT_EQ(bar->fillColor(), 0xFEBF00u);
    auto bare = ProgresBar::create(nullptr, nullptr);
    bare->setValue(70);
    // Without a fill texture there is no width to take a share of, so the result stays 0 whatever
    // the value.
    EXPECT_EQ(bare->fillWidth(), 0);
}

// --- CharDisplay ------------------------------------------------------------------

struct CharDisplayTest : CustomerTest {
    // Name of the animation on the armature nested in a bone. "(none)" means the bone has no
    // nested armature, while an empty name means it has one that has played nothing. The display
    // must have an armature of its own, since it is used without a check.
    static std::string playing(const std::shared_ptr<CharDisplay>& d, const char* bone) {
        auto sub = d->armature()->childArmature(bone);
        return sub ? sub->animationName() : "(none)";
    }
};

TEST_F(CharDisplayTest, ABuiltDisplayStandsInItsMeasuredBoxAtItsPacksScale) {
    auto d = CharDisplay::create(*fakePack("side", 2));
    ASSERT_TRUE(d->armature());
    EXPECT_TRUE(d->isAwake());
    EXPECT_EQ(d->viewState(), "side");
    EXPECT_EQ(d->animState(), "idle");
    EXPECT_EQ(d->armature()->animationName(), "idle");
    // A new display is already on the shared clock, so it moves without a call to awake().
    EXPECT_TRUE(rt::WorldClock::shared().contains(d->armature().get()));
    // The 40 × 100 body drawn at scale 2 shows 20 × 50, its top-left corner
    // at the display's origin.
    EXPECT_DOUBLE_EQ(d->measuredWidth(), 20);
    EXPECT_DOUBLE_EQ(d->measuredHeight(), 50);
    const rt::Rectangle figure = d->armatureClip()->getBounds(d.get());
    EXPECT_NEAR(figure.x, 0, 1e-9);
    EXPECT_NEAR(figure.y, 0, 1e-9);
    // The holder undoes the pack's drawing scale: 1 / 2 = 0.5. The display's own scale stays free
    // for its place in the scene.
    EXPECT_DOUBLE_EQ(d->holder()->scaleX(), 0.5);
    // Bounds: the measured box times the display's own scale, whatever the
    // badges above it and the animation draw.
    auto parent = rt::make<rt::Sprite>();
    // The parent gives getBounds() an outer space to measure in, so the display's position and
    // scale count in the result.
    parent->addChild(d);
    d->setScale(3);
    d->setPosition(10, 20);
    d->setAnimState("walking");
    animate(300);
    const rt::Rectangle box = d->getBounds(parent.get());
    EXPECT_DOUBLE_EQ(box.x, 10);
    EXPECT_DOUBLE_EQ(box.y, 20);
    // The measured 20 × 50 times the scale of 3 gives 60 × 150, even though a walking pose is on
    // show by now.
    EXPECT_DOUBLE_EQ(box.width, 60);
    EXPECT_DOUBLE_EQ(box.height, 150);
}

TEST_F(CharDisplayTest, BadgesStandInARowAboveTheFigure) {
    auto d = CharDisplay::create(*fakePack("side", 1));
    const double w = d->measuredWidth();
    // Bar 60 wide, countdown 48, exclamation 14: each centred half the bar,
    // half itself and 10 away from the origin.
    EXPECT_DOUBLE_EQ(d->progressUI()->x(), 0);
    EXPECT_DOUBLE_EQ(d->progressUI()->y(), -10);
    EXPECT_DOUBLE_EQ(d->progressUI()->pivotX(), 30);
    EXPECT_DOUBLE_EQ(d->progressUI()->pivotY(), 12);
    // Half the bar, half the countdown and the gap: 30 + 24 + 10 = 64, to the left. The
    // exclamation goes to the right by 30 + 7 + 10 = 47.
    EXPECT_DOUBLE_EQ(d->countdownUI()->x(), -64);
    EXPECT_DOUBLE_EQ(d->countdownUI()->pivotY(), 36);
    EXPECT_EQ(d->countdownUI()->text(), "99");
    EXPECT_EQ(d->countdownUI()->color(), 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(d->exclamationUI()->x(), 47);
    EXPECT_DOUBLE_EQ(d->exclamationUI()->pivotY(), 30);
    // The badges are the last child, so they are drawn over the figure.
    EXPECT_EQ(d->getChildIndex(d->uiContainer().get()), d->numChildren() - 1);
    // A side display looking left has its badges 20 right of its middle.
    EXPECT_DOUBLE_EQ(d->uiContainer()->x(), w / 2 + 20);
    EXPECT_DOUBLE_EQ(d->uiContainer()->y(), 0);
}

TEST_F(CharDisplayTest, TurningMirrorsTheFigureInItsBoxAndMovesTheBadgesOfASideView) {
    auto side = CharDisplay::create(*fakePack("side", 2));
    const double w = side->measuredWidth();
    side->setDirection(CharDisplay::LOOKING_RIGHT);
    // Only the sign turns; the size stays at the pack's 0.5. A negative scale mirrors about the
    // holder's origin and would throw the figure out of its box, so the holder also has to move.
    // The bounds below show it back between 0 and w.
    EXPECT_DOUBLE_EQ(side->holder()->scaleX(), -0.5);
    const rt::Rectangle mirrored = side->armatureClip()->getBounds(side.get());
    EXPECT_NEAR(mirrored.x, 0, 1e-9);
    EXPECT_NEAR(mirrored.right(), w, 1e-9);
    // With w = 20 the badges stand at 0 when looking right and at 30 when looking left.
    EXPECT_DOUBLE_EQ(side->uiContainer()->x(), w / 2 - 10);
    side->setDirection(CharDisplay::LOOKING_LEFT);
    EXPECT_DOUBLE_EQ(side->holder()->scaleX(), 0.5);
    // The shift made for the mirrored pose has to be taken back, or the figure would stand beside
    // its box after turning round again.
    EXPECT_DOUBLE_EQ(side->holder()->x(), 0);
    EXPECT_DOUBLE_EQ(side->uiContainer()->x(), w / 2 + 20);

    auto front = CharDisplay::create(*fakePack("front", 2));
    // Right comes first, so the badges of a front view are checked after a turn and again after
    // the turn back.
    for (int direction : {CharDisplay::LOOKING_RIGHT, CharDisplay::LOOKING_LEFT}) {
        front->setDirection(direction);
        EXPECT_DOUBLE_EQ(front->uiContainer()->x(), front->measuredWidth() / 2);
    }
}

TEST_F(CharDisplayTest, OnlyANewBodyStateRestartsTheAnimationAndTheBlink) {
    auto d = CharDisplay::create(*fakePack());
    animate(400);  // the first blink (250 ms) is over
    ASSERT_EQ(playing(d, CharDisplay::EYES_BONE), "Neutral");
    d->setAnimState("walking");
    EXPECT_EQ(d->armature()->animationName(), "walking");
    EXPECT_EQ(playing(d, CharDisplay::EYES_BONE), "Blink");
    animate(400);
    // The frame is remembered because a restart would put it back to the beginning, which the
    // animation name alone could not show.
    const double frame = d->armature()->currentFrame();
    ASSERT_GT(frame, 0);
    ASSERT_EQ(playing(d, CharDisplay::EYES_BONE), "Neutral");
    // Setting the state that is already playing does nothing: the frame stays and no new blink
    // starts.
    d->setAnimState("walking");
    EXPECT_DOUBLE_EQ(d->armature()->currentFrame(), frame);
    EXPECT_EQ(playing(d, CharDisplay::EYES_BONE), "Neutral");
    // An empty state is kept but plays nothing.
    d->setAnimState("");
    EXPECT_EQ(d->animState(), "");
    EXPECT_EQ(d->armature()->animationName(), "walking");
}

TEST_F(CharDisplayTest, ABlinkEndsOnTheFaceAndComesBackAfterItsDrawnWait) {
    // The scripted draw has to be in place before the first blink ends, since the wait is drawn at
    // that moment.
    rt::ScriptedRandom draws({0.5});  // 3000 + 1000 ms
    auto d = CharDisplay::create(*fakePack());
    // The setters only store the face; updateEmotion() plays it. Here it also replaces the blink a
    // new display starts with.
    d->setEyes("Happy");
    d->setEyeBalls("Neutral");
    d->updateEmotion();
    EXPECT_EQ(playing(d, CharDisplay::EYES_BONE), "Happy");
    d->setAnimState("walking");
    EXPECT_EQ(playing(d, CharDisplay::EYES_BONE), "Blink");
    // A blink takes over the eyes bone and leaves the eyeballs as they are.
    EXPECT_EQ(playing(d, CharDisplay::EYE_BALLS_BONE), "Neutral");
    animate(200);
    EXPECT_EQ(playing(d, CharDisplay::EYES_BONE), "Blink");
    // The next wait starts when the blink ends. At 200 of its 250 ms nothing is scheduled yet.
    EXPECT_FALSE(d->blinkPending());
    animate(100);
    // At 300 ms the blink is over, and the eyes go back to the stored face, not to "Neutral".
    EXPECT_EQ(playing(d, CharDisplay::EYES_BONE), "Happy");
    EXPECT_EQ(playing(d, CharDisplay::EYE_BALLS_BONE), "Neutral");
    ASSERT_TRUE(d->blinkPending());
    // The wait runs on the runtime's time, not on the figure's clock.
    time.advance(3999);
    // One millisecond short of the drawn 4000 nothing happens; the next one starts the blink.
    EXPECT_EQ(playing(d, CharDisplay::EYES_BONE), "Happy");
    time.advance(1);
    EXPECT_EQ(playing(d, CharDisplay::EYES_BONE), "Blink");
}

TEST_F(CharDisplayTest, ASleepingDisplayNeitherMovesNorFinishesItsBlink) {
    auto d = CharDisplay::create(*fakePack());
    // Put to sleep in the middle of its first blink, so there is an unfinished animation to hold
    // on to.
    d->sleep();
    EXPECT_FALSE(d->visible());
    EXPECT_FALSE(d->touchable());
    EXPECT_FALSE(d->armature()->isPlaying());
    EXPECT_FALSE(rt::WorldClock::shared().contains(d->armature().get()));
    // This is far longer than a blink, but the armature is off the clock and gets none of it. The
    // blink stays unfinished, and so no wait for the next one is scheduled.
    animate(1000);
    EXPECT_DOUBLE_EQ(d->armature()->currentFrame(), 0);
    EXPECT_EQ(playing(d, CharDisplay::EYES_BONE), "Blink");
    EXPECT_FALSE(d->blinkPending());
    d->sleep();  // a second sleep changes nothing
    d->awake();
    EXPECT_TRUE(d->visible());
    EXPECT_TRUE(d->touchable());
    EXPECT_TRUE(rt::WorldClock::shared().contains(d->armature().get()));
    // The interrupted blink goes on after waking and ends within these 300 ms, which brings the
    // face back.
    animate(300);
    EXPECT_GT(d->armature()->currentFrame(), 0);
    EXPECT_EQ(playing(d, CharDisplay::EYES_BONE), "Neutral");
}

TEST_F(CharDisplayTest, FacesPlayOnTheirBonesAndTalkingMovesTheLips) {
    auto d = CharDisplay::create(*fakePack());
    d->setLips("HappyTeeth");
    d->setEyeBrows("Angry");  // the pack has no brows: skipped
    EXPECT_EQ(playing(d, CharDisplay::LIPS_BONE), "Neutral");  // nothing shows before updateEmotion
    d->updateEmotion();
    EXPECT_EQ(playing(d, CharDisplay::LIPS_BONE), "HappyTeeth");
    // Talking takes the lips bone away from the face. The stored lips are kept, and
    // updateEmotion() must not play them over the talking.
    d->setAnimState("talking");
    EXPECT_EQ(playing(d, CharDisplay::LIPS_BONE), "Lips_Talk");
    d->updateEmotion();
    EXPECT_EQ(playing(d, CharDisplay::LIPS_BONE), "Lips_Talk");
    // Leaving the talking state puts the stored lips back without another updateEmotion().
    d->setAnimState("idle");
    EXPECT_EQ(playing(d, CharDisplay::LIPS_BONE), "HappyTeeth");
}

TEST_F(CharDisplayTest, ASkinChangeDressesEveryClothingBoneInAStoppedPose) {
    auto d = CharDisplay::create(*fakePack());
    auto arm = d->armature()->childArmature("Arm_L"), skirt = d->armature()->childArmature("Skirt");
    d->swapSkin("Clothing1");  // what a new display wears
    // Asking for the skin already worn is skipped: the name is still empty, so nothing was played
    // on the bone.
    EXPECT_EQ(arm->animationName(), "");
    d->swapSkin("Clothing2");
    EXPECT_EQ(d->skinName(), "Clothing2");
    for (const auto& clothing : {arm, skirt}) {
        EXPECT_EQ(clothing->animationName(), "Clothing2");
        // A skin is an animation used as a still pose. If it kept playing, the clothes would move
        // away from the chosen look.
        EXPECT_FALSE(clothing->isPlaying());
    }
    // The same call as at the start now has an effect, because another skin is worn in between.
    d->swapSkin("Clothing1");
    EXPECT_EQ(arm->animationName(), "Clothing1");
}

TEST_F(CharDisplayTest, APackIsReadOncePerName) {
    auto first = CharDisplay::create(*fakePack());
    // A second record of the same name is not read again: its broken
    // skeleton is never parsed.
    std::ofstream(skeletonPath) << "{ not json";
    // The temporary stream above is closed at the end of its statement, so the broken text is on
    // disk by now. A figure can still be built, which shows that the file is not used again.
    auto second = CharDisplay::create(*fakePack());
    ASSERT_TRUE(second->armature());
    // The displays share what was read from the pack but not the armature, so each can play its
    // own animation.
    EXPECT_NE(second->armature(), first->armature());
    EXPECT_EQ(second->armature()->name(), "Fake_Side");
}

TEST_F(CharDisplayTest, ABrokenPackGivesAFigureThatPlaysNothing) {
    std::ofstream(skeletonPath) << "{ not json";
    // The pack needs a name of its own. Under the default name, a pack read earlier could answer
    // and the broken file would never be opened.
    auto d = CharDisplay::create(*fakePack("side", 1, "Broken_Pack"));
    EXPECT_FALSE(d->armature());
    // The calls from here on have to cope with a null armature. The state is still stored, so
    // animState() reports "walking" although nothing plays.
    d->setAnimState("walking");
    d->setDirection(CharDisplay::LOOKING_RIGHT);
    d->swapSkin("Clothing2");
    d->updateEmotion();
    d->sleep();
    d->awake();
    EXPECT_EQ(d->animState(), "walking");
    d->dispose();
}

TEST_F(CharDisplayTest, DisposingTakesTheFigureOffTheClockAndEndsItsBlinking) {
    auto d = CharDisplay::create(*fakePack());
    // Long enough for the first 250 ms blink to end, which is what schedules the wait that
    // disposing has to cancel.
    animate(300);
    ASSERT_TRUE(d->blinkPending());
    // Holds the armature beyond dispose(), so the clock can still be asked about it.
    auto armature = d->armature();
    d->dispose();
    EXPECT_FALSE(d->blinkPending());
    EXPECT_FALSE(rt::WorldClock::shared().contains(armature.get()));
    EXPECT_EQ(d->numChildren(), 0);
    // A wait left behind would run out in this time, like the 4000 ms one drawn earlier, and call
    // into a disposed display.
    time.advance(5000);  // no blink comes
}

// --- CharContainer ----------------------------------------------------------------

struct CharContainerTest : CustomerTest {
    /// A customer's container in a layer of a shown scene's column at depth `phiIndex`.
    std::shared_ptr<CharContainer> placeCustomer(int phiIndex) {
        using namespace scene::testing;
        show(sceneXml(cell("cell", phiIndex, column("column", layer("floor", "")))));
        // The cast needs no check, because the model class is named in the same call.
        auto container = std::static_pointer_cast<CharContainer>(
            scene::ModelFactory::createContainer({.modelClass = scene::ModelFactory::containerClass<CharContainer>()}));
        // The resources have to be set before the layer is added: joining the shown column brings
        // the view onto the stage, and that is when the displays are built from them.
        container->setCharResources(shippedPacks());
        auto layer = scene::ModelFactory::createLayer({.zIndex = 0, .animGroup = 2}, container);
        built->cells()[0]->columns()[0]->addLayer(layer, false);
        return container;
    }
};

TEST_F(CharContainerTest, BuildingMakesThreeViewsOfWhichOnlyTheSideIsAwake) {
    auto container = placeCustomer(0);
    ASSERT_TRUE(container->frontDisplay() && container->backDisplay() && container->sideDisplay());
    EXPECT_EQ(container->frontDisplay()->viewState(), "front");
    EXPECT_EQ(container->backDisplay()->viewState(), "back");
    EXPECT_EQ(container->frontDisplay()->name, "front");
    EXPECT_EQ(container->sideDisplay()->name, "side");
    EXPECT_FALSE(container->frontDisplay()->isAwake());
    EXPECT_FALSE(container->backDisplay()->isAwake());
    EXPECT_TRUE(container->sideDisplay()->isAwake());
    // A sleeping display is off the clock, so the side view's armature is the only one on it.
    EXPECT_EQ(rt::WorldClock::shared().size(), 1u);
    // Each is a sprite object of the container under its pack and view.
    const auto* front = container->getSpriteObjects().find("Character_Front_Anim_Female_1_front");
    ASSERT_TRUE(front);
    // The sprite object refers to the display itself, not to a second image of it.
    EXPECT_EQ(front->image, container->frontDisplay());
    EXPECT_TRUE(container->getSpriteObjects().find("Character_Side_Anim_Female_1_side"));
    // The front pack is drawn at twice its size and shown at half.
    EXPECT_DOUBLE_EQ(container->frontDisplay()->holder()->scaleX(), 0.5);
    EXPECT_EQ(container->view()->components()->numChildren(), 3);
}

TEST_F(CharContainerTest, TheViewsTakeTheScaleOfTheirPlane) {
    // The scale is read out as a plain number at once, since the second placeCustomer() shows
    // another scene.
    auto near = placeCustomer(0)->sideDisplay()->scaleX();
    auto far = placeCustomer(2)->sideDisplay()->scaleX();
    const auto& grid = *scene::PhiMatrix::getInstance();
    EXPECT_DOUBLE_EQ(near, 1);
    EXPECT_DOUBLE_EQ(far, grid.getScaleX(2, 0));
}

TEST_F(CharContainerTest, NothingIsBuiltBeforeTheViewReachesTheStageAndDisposingReleasesTheViews) {
    auto container = std::static_pointer_cast<CharContainer>(
        scene::ModelFactory::createContainer({.modelClass = scene::ModelFactory::containerClass<CharContainer>()}));
    container->setCharResources(shippedPacks());
    // Having the resources is not enough: the slots stay null while the container is in no layer.
    for (const auto& slot : container->displays()) EXPECT_FALSE(slot);
    auto placed = placeCustomer(0);
    // This reference keeps the side view alive after the container lets go of it, so that it can
    // be asked whether it was disposed.
    auto side = placed->sideDisplay();
    placed->dispose();
    for (const auto& slot : placed->displays()) EXPECT_FALSE(slot);
    EXPECT_TRUE(side->disposed());
    // The side view was the one awake, so disposing it has to leave the clock empty. The first
    // container built nothing and adds nothing to the count.
    EXPECT_EQ(rt::WorldClock::shared().size(), 0u);
}

}  // namespace
}  // namespace korvelo::floor
