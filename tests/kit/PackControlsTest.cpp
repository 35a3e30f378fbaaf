// The kit's controls on the clips of the game's own pack, driven through the
// stage and drawn offscreen.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "kit/effects/Effect.hpp"
#include "kit/ui/components/HorizontalSlider.hpp"
#include "kit/ui/controlers/AbstractButton.hpp"
#include "kit/ui/controlers/RadioGroup.hpp"
#include "kit/ui/controlers/ToggleButton.hpp"
#include "kit/ui/controlers/ScrollableControl.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"

using namespace korvelo;

namespace {

// The library is loaded on the first call and kept in a function-local static, so both tests
// create their clips from the same loaded pack.
std::shared_ptr<rt::ClipLibrary> pack() {
    static auto lib = rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");
    return lib;
}

// Each test builds its own bench, so clips placed by one test never take the pointer input of
// another. Clips go on the stage's overlay at the coordinates the pointer calls use, so a point
// minus the clip's position is the spot inside the clip.
struct PackBench {
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(640, 360);
    std::shared_ptr<rt::MovieClip> place(const std::string& symbol, double x, double y) {
        auto c = pack()->create(symbol);
        c->setPosition(x, y);
        stage->overlay()->addChild(c);
        return c;
    }
    // The move comes first so that the target is under the pointer before the press, as it would
    // be with a real one.
    void click(double x, double y) {
        stage->pointerMove(0, x, y);
        stage->pointerDown(0, x, y);
        stage->pointerUp(0, x, y);
    }
};

}  // namespace

TEST(PackControls, PillButtonsTogglesAndSliderFromThePack) {
    PackBench b;
    auto okClip = b.place("McBtnPill", 20, 20);
    auto ok = AbstractButton::create(okClip, "OK");
    int clicks = 0;
    // Signal events carry the clip as their target, not the button. The name passed to create() is
    // stored in the clip's _name property, which is what the handler reads back.
    ok->signals()->click().add([&](rt::Event& e) {
        ++clicks;
        EXPECT_EQ(static_cast<rt::DisplayObject*>(e.target())->props().get("_name").asText(), "OK");
    });
    b.stage->pointerMove(0, 60, 40);
    EXPECT_EQ(okClip->currentLabel(), "over");
    b.stage->pointerDown(0, 60, 40);
    EXPECT_EQ(okClip->currentLabel(), "down");
    b.stage->pointerUp(0, 60, 40);
    EXPECT_EQ(clicks, 1);

    auto tabs = RadioGroup::create("statisticsTab");
    std::vector<std::shared_ptr<ToggleButton>> toggles;
    // The pills stand 200 apart, at x 20, 220 and 420. The click below at (260, 120) therefore
    // lands 40 across and 20 down inside the second one.
    for (int i = 0; i < 3; ++i) {
        toggles.push_back(ToggleButton::create(b.place("McBtnPill", 20 + i * 200, 100)));
        tabs->addItem(toggles.back());
    }
    // Selecting the first tab beforehand makes the click prove two things: the second is selected
    // and the group deselects the first.
    tabs->setSelectedItem(toggles[0]);
    b.click(260, 120);
    EXPECT_TRUE(toggles[1]->selected());
    EXPECT_FALSE(toggles[0]->selected());
    EXPECT_EQ(std::dynamic_pointer_cast<rt::MovieClip>(toggles[1]->host())->currentLabel(), "selected");  // a click shows the plain selected frame
    toggles[2]->setDisabled(true);
    EXPECT_EQ(std::dynamic_pointer_cast<rt::MovieClip>(toggles[2]->host())->currentLabel(), "disabled");

    auto sliderClip = b.place("McSlider", 20, 200);
    auto slider = HorizontalSlider::create(sliderClip->child("mcSliderTrack"), sliderClip->child("mcSliderKnob"),
                                           sliderClip->child("mcSliderFill"), 0, 100);
    slider->setOffsetLeft(10);
    slider->setOffSetRight(10);
    slider->setValue(70);
    double trackW = sliderClip->child("mcSliderTrack")->width();
    // The knob travels over the track less both 10-pixel offsets, and 70 of 0 to 100 is 0.7 of
    // that travel. A track 220 wide would give 10 + 0.7 × 200 = 150.
    EXPECT_NEAR(sliderClip->child("mcSliderKnob")->x(), 10 + 0.7 * (trackW - 20), 1e-9);

    // Look at it: the frame is saved for a person to check.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    auto r = rt::SdlRenderer::offscreen(640, 360);
    ASSERT_TRUE(r);
    b.stage->render(*r, 0xFFF7F1E8);
    auto pm = r->readPixels();
    ASSERT_TRUE(pm);
    // The picture is written only when the variable is set, so an ordinary run leaves no file
    // behind.
    if (const char* out = std::getenv("KORVELO_SNAPSHOT_DIR")) pm->savePng(std::string(out) + "/kit-controls.png");
    // The selected tab is teal, the plain button coral.
    auto px = pm->getPixel32(232, 124);
    // Shifting by 16 leaves the red channel in the low byte. The probe at (232, 124) is 12 across
    // and 24 down inside the second pill, where teal needs little red; the one at (40, 44) is
    // inside the first pill, where coral needs a lot.
    EXPECT_LT((px >> 16) & 0xff, 0x60) << std::hex << px;
    auto coral = pm->getPixel32(40, 44);
    EXPECT_GT((coral >> 16) & 0xff, 0xC0) << std::hex << coral;

    slider->dispose();
    // Groups are registered by id outside any one test, so this one has to be removed or a later
    // lookup of the same id would still find it.
    RadioGroup::killRadioGroup(tabs);
}

TEST(PackControls, ScrollListOfLevelRowsFromThePack) {
    rt::ManualTime time;
    // The frame loop is a single shared instance, so it is reset before use and again at the end
    // to keep one test's frame work out of the next.
    rt::FrameLoop::instance().reset();
    PackBench b;
    auto list = b.place("McScrollList", 80, 0);
    auto bar = VScrollerControl::create(list->child("mcVScroller"));
    bar->setSnapInterval(60);  // one row per wheel notch
    auto panel = ScrollableControl::create(list->child("mcScrollPanel"), bar);
    // A negative gap makes neighbouring rows overlap by 4 pixels.
    panel->setVgap(-4);
    const char* days[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};
    std::vector<std::shared_ptr<AbstractButton>> rows;
    for (const char* day : days) {
        auto row = pack()->create("McListRow");
        row->childAs<rt::TextField>("txtTitle")->setText(day);
        panel->addItem(row);
        rows.push_back(AbstractButton::create(row, day));
    }
    EXPECT_TRUE(list->child("mcVScroller")->visible());  // seven rows overflow the panel
    // Bounds are compared rather than the row's own y, because scrolling moves the container that
    // holds the rows.
    double firstY = rows[0]->host()->getBounds(nullptr).y;
    // The wheel call carries no position, so the pointer must already be over the list for the
    // list to receive it.
    b.stage->pointerMove(0, 200, 200);
    b.stage->wheel(-1);
    // Thirty frames of 16 ms give the scroll 480 ms to play. The check after it asks only for the
    // direction, so it does not depend on the exact distance or easing.
    for (int i = 0; i < 30; ++i) {
        time.clock().advance(16);
        rt::FrameLoop::instance().step();
    }
    EXPECT_LT(rows[0]->host()->getBounds(nullptr).y, firstY);  // rolled towards the list's end
    EXPECT_EQ(std::dynamic_pointer_cast<rt::MovieClip>(rows[1]->host())->currentLabel().empty(), false);

    SDL_InitSubSystem(SDL_INIT_EVENTS);
    // The target is 400 high although the stage is 360, so that the probe at y 395 falls inside
    // the picture.
    auto r = rt::SdlRenderer::offscreen(640, 400);
    ASSERT_TRUE(r);
    b.stage->render(*r, 0xFFF7F1E8);
    auto pm = r->readPixels();
    ASSERT_TRUE(pm);
    if (const char* out = std::getenv("KORVELO_SNAPSHOT_DIR")) pm->savePng(std::string(out) + "/kit-scroll.png");
    // Nothing of the rows shows below the panel's viewport: only the page,
    // at most darkened a little by the card's soft shadow.
    const std::uint32_t below = pm->getPixel32(300, 395);
    // Blue, green and red are checked in turn. The page's blue is 0xE8, or 232, so 216 to 232
    // passes; a brighter value would mean something was drawn there, a darker one more than a soft
    // shadow.
    for (int shift : {0, 8, 16}) {
        int got = int((below >> shift) & 0xff), page = int((0xFFF7F1E8u >> shift) & 0xff);
        EXPECT_LE(got, page) << std::hex << below;
        EXPECT_GE(got, page - 16) << std::hex << below;
    }
    // The buttons go before the panel that holds their clips, and the loop is reset last.
    for (auto& row : rows) row->dispose();
    panel->dispose();
    rt::FrameLoop::instance().reset();
}
