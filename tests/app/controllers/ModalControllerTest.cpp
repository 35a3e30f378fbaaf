// The modal manager with the fixture pop-up: kill modes, the manager's place
// ahead of every "modalClosed" listener, the registry's slots, the stacking
// of backdrops, pop-ups and the HUD, and refitting on a resize, driven on
// the manual clock through the frame loop and the stage's pointer events.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ModalFixture.hpp"
#include "app/controllers/ModalController.hpp"
#include "app/utils/AppParams.hpp"
#include "app/utils/ModalEvent.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"

using namespace korvelo;
using namespace korvelo::app;
using apptest::FixturePopUp;
using apptest::FixtureSubPopUp;

namespace {

// Opens fixture pop-ups through the modal manager and checks its registry, its backdrops and the
// stage's overlay after each kill, close and resize. open() creates a pop-up, run() moves the
// manual clock and the frame loop together so that slides progress, and registered() and
// backdropOf() look a pop-up up in the manager's two maps. Touches go in through the stage, so hit
// testing and event delivery take part. The registry, the tweens and the frame loop are shared
// between tests, while clock and stage are new for each, so tear-down empties the shared ones.
constexpr const char* MENU = AppParams::MODAL_MENU;
constexpr const char* WARNING = AppParams::MODAL_WARNING;

class ModalControllerTest : public ::testing::Test {
protected:
    void SetUp() override { rt::FrameLoop::instance().reset(); }
    void TearDown() override {
        ModalController::killAll();
        ModalController::killAll();  // the second pass forgets the groups the first left with empty slots
        // Ends slides that are still under way, which would otherwise run on into the next test's
        // frames.
        rt::Tween::killAll();
        rt::FrameLoop::instance().reset();
    }
    /// Advances the clock and runs the frames in between.
    void run(double ms) {
        // One frame for each 10 ms, rounded up: run(400) makes 40 frames, and run(5) would still
        // make one.
        for (double t = 0; t < ms; t += 10) {
            time.clock().advance(10);
            rt::FrameLoop::instance().step();
        }
    }
    // Unless told otherwise this kills the group first, so tests that want several pop-ups in one
    // group pass KILL_NONE. The cast gives null when the created pop-up is not a T.
    template <class T = FixturePopUp>
    std::shared_ptr<T> open(const std::string& group, int kill = ModalController::KILL_GROUP, double alpha = 0,
                            bool modal = true) {
        return std::dynamic_pointer_cast<T>(
            ModalController::createModal(stage, apptest::fixtureClass<T>(), group, modal, kill, "", alpha));
    }
    static bool registered(const std::shared_ptr<IModal>& p) {
        // Looks through every group, so the caller need not know where the pop-up was opened. Pass
        // a real pop-up: a null one would match an emptied slot.
        for (const auto& [group, list] : ModalController::instances())
            if (std::find(list.begin(), list.end(), p) != list.end()) return true;
        return false;
    }
    static std::shared_ptr<Rect> backdropOf(const std::shared_ptr<IModal>& p) {
        // Null stands both for a pop-up opened without a backdrop and for one whose backdrop has
        // been removed.
        for (const auto& [group, backdrops] : ModalController::overlays())
            if (auto it = backdrops.find(p); it != backdrops.end()) return it->second;
        return nullptr;
    }
    static std::size_t backdropCount() {
        std::size_t n = 0;
        for (const auto& [group, backdrops] : ModalController::overlays()) n += backdrops.size();
        return n;
    }
    void click(double x, double y) {
        // Move, press and release at one point; the stage finds the target itself, so a covered
        // button would not get the click.
        stage->pointerMove(0, x, y);
        stage->pointerDown(0, x, y);
        stage->pointerUp(0, x, y);
    }

    // Declared before the stage, so the manual clock is in place when the stage is made and is
    // still there when it is destroyed.
    rt::ManualTime time;
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(960, 540);
};

}  // namespace

TEST_F(ModalControllerTest, KillModesDestroyOrCloseThePopUpsAlreadyOpen) {
    // goneAtOnce names the pop-ups destroyed inside the create call, slideOut those that only
    // begin to close there. A name in neither set must stay open.
    struct Case {
        int mode;
        std::set<std::string> goneAtOnce;
        std::set<std::string> slideOut;
    };
    // A and B share a group but not a class, A and C a class but not a group, so each mode leaves
    // a different pattern. The row with 7 expects the old pop-ups to be left alone.
    const std::vector<Case> cases{
        {ModalController::KILL_NONE, {}, {}},
        {ModalController::KILL_GROUP, {"A", "B"}, {}},
        {ModalController::KILL_SAME, {"A", "C"}, {}},  // B is a subclass: another class
        {ModalController::KILL_ALL, {"A", "B", "C"}, {}},
        {ModalController::CLOSE_GROUP, {}, {"A", "B"}},
        {ModalController::CLOSE_ALL, {}, {"A", "B", "C"}},
        {7, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kill mode " + std::to_string(c.mode));
        // All the cases run in one test, so each round needs an emptied registry and a stage
        // without the last round's pop-ups.
        TearDown();
        stage = rt::Stage::create(960, 540);
        // Two pop-ups in "menu", one in "warning", all open.
        std::map<std::string, std::shared_ptr<FixturePopUp>> old{
            {"A", open(MENU, ModalController::KILL_NONE)},
            {"B", open<FixtureSubPopUp>(MENU, ModalController::KILL_NONE)},
            {"C", open(WARNING, ModalController::KILL_NONE)}};
        // Brings the old pop-ups to rest at y 0, so a negative y later on means that they are
        // sliding out.
        run(400);
        std::set<std::string> closed;
        for (const auto& [name, p] : old)
            p->addEventListener(ModalEvent::CLOSED, [&closed, name](rt::Event&) { closed.insert(name); });

        auto fresh = open(MENU, c.mode);
        ASSERT_TRUE(fresh);
        EXPECT_TRUE(registered(fresh));
        // No frame has run since the new pop-up was made: a kill is complete by now, while a
        // closing pop-up is still registered, attached and not disposed.
        for (const auto& [name, p] : old) {
            const bool gone = c.goneAtOnce.count(name) != 0;
            EXPECT_EQ(registered(p), !gone) << name;
            EXPECT_EQ(p->parent() == nullptr, gone) << name;
            EXPECT_EQ(p->disposed(), gone) << name;
            EXPECT_EQ(backdropOf(p) == nullptr, gone) << name;
        }

        // At 200 ms the slides are under way in both directions; the further 300 ms below take
        // them past their end.
        run(200);
        EXPECT_TRUE(closed.empty()) << "nothing closes before its slide ends";
        EXPECT_LT(fresh->y(), 0) << "the new one slides in meanwhile";
        for (const auto& name : c.slideOut) {
            EXPECT_LT(old[name]->y(), 0) << name << " is sliding out";
            EXPECT_TRUE(old[name]->parent()) << name << " is still on screen";
        }

        run(300);
        EXPECT_EQ(closed, c.slideOut) << "the openers' close handlers run only for closed pop-ups";
        for (const auto& [name, p] : old) {
            const bool gone = c.goneAtOnce.count(name) != 0 || c.slideOut.count(name) != 0;
            EXPECT_EQ(registered(p), !gone) << name;
            EXPECT_EQ(p->parent() == nullptr, gone) << name;
            if (!gone) {
                EXPECT_EQ(p->y(), 0) << name;
            }
            // Counted rather than read from disposed(), so that a second disposal of the same
            // pop-up would show.
            EXPECT_EQ(p->disposals, gone ? 1 : 0) << name;
        }
        EXPECT_EQ(fresh->y(), 0);
        // Three old pop-ups and the new one, less those that went: CLOSE_GROUP leaves 4 - 0 - 2 =
        // 2, so two backdrops and four children in the overlay.
        const std::size_t live = 4 - c.goneAtOnce.size() - c.slideOut.size();
        EXPECT_EQ(backdropCount(), live);
        EXPECT_EQ(stage->overlay()->numChildren(), static_cast<int>(2 * live)) << "one backdrop under each";
    }
}

TEST_F(ModalControllerTest, TheManagerDestroysAClosedPopUpBeforeItsOpenerHearsTheClose) {
    std::weak_ptr<FixturePopUp> weak;
    std::shared_ptr<FixturePopUp> reopened;
    // Filled inside the close handler, because what it records is gone by the time of the checks:
    // the reopened pop-up has taken the slot by then.
    struct Seen {
        bool detached = false, disposed = false, slotEmpty = false, backdropGone = false;
        std::string guid;
    } seen;
    {
        auto p = open(MENU, ModalController::KILL_GROUP, 0.5);
        // The test's own reference ends with this block, so weak shows later whether someone else
        // still holds the pop-up.
        weak = p;
        // Even a listener that asks to run first runs after the manager.
        p->addEventListener(
            ModalEvent::CLOSED,
            [&](rt::Event& e) {
                // The handler runs after p has gone out of scope, so it must reach the pop-up
                // through the event and not through the captured p.
                auto* target = static_cast<FixturePopUp*>(e.target());
                seen.detached = target->parent() == nullptr;
                seen.disposed = target->disposed();
                seen.guid = target->guid();
                seen.backdropGone = stage->overlay()->numChildren() == 0;
                const auto& menu = ModalController::instances().at(MENU);
                // The slot is emptied, not erased: during the delivery the group still has one
                // entry, and that entry is null.
                seen.slotEmpty = menu.size() == 1 && menu[0] == nullptr;
                // The pause menu reopened after the settings close.
                reopened = open(MENU, ModalController::KILL_GROUP, 0.5);
            },
            {.priority = ModalController::LISTENER_PRIORITY - 1});
        EXPECT_EQ(p->guid().size(), 36u);
    }
    // The pop-up takes no input while it slides in, so the click has to wait for the slide's end.
    run(400);
    // 180 is the left edge of a pop-up 600 wide centred on the stage, (960 - 600) / 2; the click
    // lands at 476, 286.
    click(180 + 216 + 80, 262 + 24);  // OK, through the stage
    ASSERT_FALSE(weak.expired()) << "held by the manager while it slides out";
    // Lets the slide-out end, which delivers the close, runs the handler and opens the second
    // pop-up.
    run(400);

    EXPECT_TRUE(seen.detached);
    EXPECT_TRUE(seen.disposed);
    EXPECT_TRUE(seen.backdropGone);
    EXPECT_TRUE(seen.slotEmpty);
    EXPECT_EQ(seen.guid.size(), 36u) << "the guid is still readable";
    EXPECT_TRUE(weak.expired()) << "gone once the delivery ended";
    ASSERT_TRUE(reopened);
    ASSERT_EQ(ModalController::instances().at(MENU).size(), 1u) << "the closed one's slot was cleaned";
    EXPECT_EQ(ModalController::instances().at(MENU)[0], reopened);
    EXPECT_TRUE(reopened->parent());
    EXPECT_TRUE(backdropOf(reopened));
    EXPECT_EQ(stage->overlay()->numChildren(), 2);
}

TEST_F(ModalControllerTest, APopUpIsCreatedWithItsGuidSlidingInScaledAndCentred) {
    // A larger stage makes the fit visible: 1280 / 960 is 1.333, so a width of about 600 becomes
    // about 800 and x about (1280 - 800) / 2 = 240.
    stage = rt::Stage::create(1280, 720);
    auto first = open(MENU);
    auto second = ModalController::createModal(stage, apptest::fixtureClass<FixturePopUp>(), WARNING, true,
                                               ModalController::KILL_GROUP, "given-id");
    EXPECT_EQ(first->guid().size(), 36u) << "a new identifier";
    EXPECT_EQ(second->guid(), "given-id");
    EXPECT_DOUBLE_EQ(first->scaleX(), 1280.0 / 960);
    EXPECT_DOUBLE_EQ(first->scaleY(), 1280.0 / 960);
    // Fixtures made outside the manager give the unscaled size. The width check scales it; the
    // starting y uses the height as it stands.
    const double plainWidth = apptest::makeFixture<FixturePopUp>()->width();
    const double plainHeight = apptest::makeFixture<FixturePopUp>()->height();
    EXPECT_NEAR(plainWidth, 600, 2);
    EXPECT_DOUBLE_EQ(first->width(), plainWidth * 1280 / 960);
    EXPECT_DOUBLE_EQ(first->x(), (1280 - first->width()) / 2);
    EXPECT_DOUBLE_EQ(first->y(), -plainHeight) << "the in-transition starts above the stage";
    EXPECT_FALSE(first->touchable()) << "no input while it slides in";

    int opened = 0;
    second->display()->addEventListener(ModalEvent::OPENED, [&](rt::Event&) { ++opened; });
    run(400);
    EXPECT_EQ(first->y(), 0);
    EXPECT_TRUE(first->touchable());
    EXPECT_EQ(opened, 1);
    // The test put its own listener on second, so these two answers for first do not come from the
    // test.
    EXPECT_FALSE(first->hasEventListener(ModalEvent::OPENED)) << "the manager stops hearing it once it opened";
    EXPECT_TRUE(first->hasEventListener(ModalEvent::CLOSED));
    EXPECT_EQ(backdropOf(first)->width(), 1280);
    EXPECT_EQ(backdropOf(first)->height(), 720);
    EXPECT_EQ(backdropOf(first)->color(), 0x000000u);

    // A pop-up class makes exactly its own type.
    const auto lying = ModalClass::of<FixturePopUp>([] {
        // The compiler accepts a subclass behind a base pointer, so only a look at the real type
        // of the made object can refuse it.
        std::shared_ptr<FixturePopUp> sub = apptest::makeFixture<FixtureSubPopUp>();
        return sub;
    });
    EXPECT_THROW(ModalController::createModal(stage, lying, WARNING, true, ModalController::KILL_NONE),
                 std::logic_error);
    // The one entry is second; the refused pop-up has not even left an empty slot.
    EXPECT_EQ(ModalController::instances().at(WARNING).size(), 1u) << "nothing registered";
}

TEST_F(ModalControllerTest, EmptySlotsStayUntilTheGroupsNextKillOrClose) {
    auto a = open(MENU, ModalController::KILL_NONE);
    auto b = open(MENU, ModalController::KILL_NONE);
    auto c = open(WARNING, ModalController::KILL_NONE);
    run(400);

    // The slot turns null in its place, so b keeps index 1, while the backdrop's entry is removed
    // outright.
    ModalController::killInstance(a);
    EXPECT_EQ(ModalController::instances().at(MENU), (std::vector<std::shared_ptr<IModal>>{nullptr, b}));
    EXPECT_EQ(ModalController::overlays().at(MENU).size(), 1u);
    EXPECT_EQ(a->disposals, 1);
    // Killing the same pop-up again, or one the manager never made, changes neither the slots nor
    // the disposal count.
    ModalController::killInstance(a);
    ModalController::killInstance(apptest::makeFixture<FixturePopUp>());  // not the manager's
    EXPECT_EQ(a->disposals, 1);
    EXPECT_EQ(ModalController::instances().at(MENU).size(), 2u);

    int closed = 0;
    b->addEventListener(ModalEvent::CLOSED, [&](rt::Event&) { ++closed; });
    // The list {null, b} is first cleaned to {b}; b's own slot turns null only when its slide has
    // ended.
    ModalController::closeGroup(MENU);
    EXPECT_EQ(ModalController::instances().at(MENU), (std::vector<std::shared_ptr<IModal>>{b}))
        << "cleaned first; a closing pop-up stays a member";
    run(400);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ModalController::instances().at(MENU), (std::vector<std::shared_ptr<IModal>>{nullptr}));
    // Cleaning the list {null} leaves nothing, and then the group's key goes as well.
    ModalController::killGroup(MENU);
    EXPECT_EQ(ModalController::instances().count(MENU), 0u) << "a group left empty is forgotten";

    c->addEventListener(ModalEvent::CLOSED, [&](rt::Event&) { ++closed; });
    ModalController::killAll();
    EXPECT_EQ(closed, 1) << "killAll raises no close";
    EXPECT_FALSE(c->parent());
    EXPECT_EQ(stage->overlay()->numChildren(), 0);
}

TEST_F(ModalControllerTest, ModalPopUpsStackAboveTheHudAndANonModalOneBeneathIt) {
    auto hud = std::make_shared<Rect>(960, 60, 0x1F7A8C);
    // An ordinary child that the manager did not make. The pop-ups find their places around it:
    // modal ones above, the non-modal one at the bottom although it opens last.
    stage->overlay()->addChild(hud);
    auto menu = open(MENU, ModalController::KILL_GROUP, 0.5);
    auto warning = open(WARNING, ModalController::KILL_GROUP, 0);
    auto bubble = open(AppParams::MODAL_DIALOGUE, ModalController::KILL_NONE, 0, false);
    run(400);

    const auto& kids = stage->overlay()->children();
    // The HUD, two modal pop-ups with a backdrop each, and one pop-up without: 1 + 4 + 1 = 6.
    ASSERT_EQ(kids.size(), 6u);
    EXPECT_EQ(kids[0], bubble) << "the non-modal pop-up lies beneath the HUD";
    EXPECT_EQ(kids[1], hud);
    EXPECT_EQ(kids[2], backdropOf(menu));
    EXPECT_EQ(kids[3], menu);
    EXPECT_EQ(kids[4], backdropOf(warning)) << "the later group's backdrop covers the earlier pop-up";
    EXPECT_EQ(kids[5], warning);
    EXPECT_EQ(backdropOf(bubble), nullptr);

    // Touches: the top pop-up takes its own, its backdrop everything else,
    // even at opacity 0.
    EXPECT_TRUE(warning->contains(stage->hitTestStage(480, 300).get()));
    // This point lies on the HUD's strip, 60 high, yet the clear backdrop above it takes the
    // touch.
    EXPECT_EQ(stage->hitTestStage(20, 20), backdropOf(warning));
    EXPECT_EQ(stage->hitTestStage(940, 520), backdropOf(warning));
    ModalController::killGroup(WARNING);
    // The killed pop-up took its backdrop along, so the same point now falls to the next backdrop
    // down.
    EXPECT_EQ(stage->hitTestStage(20, 20), backdropOf(menu));
    ModalController::killGroup(MENU);
    EXPECT_EQ(stage->hitTestStage(480, 30), hud) << "above the non-modal pop-up";
    EXPECT_TRUE(bubble->contains(stage->hitTestStage(480, 300).get()));
}

TEST_F(ModalControllerTest, AResizeRefitsThePopUpsAndGrowsTheBackdrops) {
    // A bright stand-in for the store scene under the native overlay.
    auto floor = std::make_shared<Rect>(960, 540, 0xE8C99B);
    stage->scene()->addChild(floor);
    auto shelf = std::make_shared<Rect>(200, 300, 0xFF6F59);
    shelf->setPosition(60, 160);
    stage->scene()->addChild(shelf);
    auto bubble = open(AppParams::MODAL_DIALOGUE, ModalController::KILL_NONE, 0, false);
    auto popUp = open(WARNING, ModalController::KILL_GROUP, 0.5);
    run(400);

    // The checks follow without a frame in between, so the refit has to happen within this call.
    // 1440 / 960 is 1.5 and 1080 / 540 is 2; 1.5 holds on both axes, which makes the width about
    // 900 and x about 270.
    stage->setSize(1440, 1080);
    // The floor is not the manager's and is grown by hand; otherwise the scene would have nothing
    // in the new band for a touch to hit.
    floor->setWidth(1440);
    floor->setHeight(1080);
    for (const auto& p : {popUp, bubble}) {
        EXPECT_DOUBLE_EQ(p->scaleX(), 1.5);
        EXPECT_DOUBLE_EQ(p->scaleY(), 1.5);
        EXPECT_NEAR(p->width(), 900, 3);
        EXPECT_DOUBLE_EQ(p->x(), (1440 - p->width()) / 2);
        EXPECT_EQ(p->y(), 0);
    }
    auto backdrop = backdropOf(popUp);
    EXPECT_EQ(backdrop->width(), 1440);
    EXPECT_EQ(backdrop->height(), 1080);

    // A touch in the grown band lands on the backdrop, not on the scene.
    int onBackdrop = 0, onScene = 0;
    backdrop->addEventListener(rt::MouseEvent::MOUSE_DOWN, [&](rt::Event&) { ++onBackdrop; });
    floor->addEventListener(rt::MouseEvent::MOUSE_DOWN, [&](rt::Event&) { ++onScene; });
    // Both points lie outside the old 960 by 540, where a backdrop that had kept its size would
    // let the touch through.
    stage->pointerDown(0, 1400, 1040);
    stage->pointerUp(0, 1400, 1040);
    stage->pointerDown(0, 1000, 600, true);
    stage->pointerUp(0, 1000, 600, true);
    EXPECT_EQ(onBackdrop, 2);
    EXPECT_EQ(onScene, 0);

    // Look at it: the frame is saved for a person to check.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    auto r = rt::SdlRenderer::offscreen(1440, 1080);
    ASSERT_TRUE(r);
    stage->render(*r, 0xFF000000);
    auto pm = r->readPixels();
    ASSERT_TRUE(pm);
    // Saved only when the variable is set; the pixel checks below run either way.
    if (const char* out = std::getenv("KORVELO_SNAPSHOT_DIR")) pm->savePng(std::string(out) + "/modal-grown-stage.png");
    // Takes one byte out of a pixel: shift 16 gives red, 8 green and 0 blue.
    auto channel = [](std::uint32_t px, int shift) { return static_cast<int>((px >> shift) & 0xff); };
    // The floor in the grown band, half darkened by the backdrop.
    const auto band = pm->getPixel32(1400, 1040);
    // Black at 0.5 halves the floor: red 232 becomes 116 and green 201 about 100, with 3 allowed
    // for rounding.
    EXPECT_NEAR(channel(band, 16), 0xE8 / 2, 3);
    EXPECT_NEAR(channel(band, 8), 0xC9 / 2, 3);
    // The card is white above the backdrop, centred across.
    const auto card = pm->getPixel32(400, 360);
    EXPECT_GT(channel(card, 16), 0xF0);
    EXPECT_GT(channel(card, 0), 0xF0);
    const auto leftOfCard = pm->getPixel32(262, 300);
    // x 262 lies between the shelf's right edge at 260 and the pop-up's left edge near 270, so
    // this is darkened floor with red near 116, under the limit of 128.
    EXPECT_LT(channel(leftOfCard, 16), 0x80);
}
