/*
 * Drives buttons, toggles and radio groups with simulated pointer input and checks frames,
 * selection and events. A button wraps a clip and answers its pointer events by changing frame; a
 * toggle also flips its selected state on a click before signal handlers run. A RadioGroup listens
 * to its members, deselects the old one and announces the new one. Groups are found by id in a
 * registry that outlives a test, so the RadioGroups fixture empties it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/KitFixture.hpp"
#include "kit/ui/controlers/AbstractButton.hpp"
#include "kit/ui/controlers/RadioGroup.hpp"
#include "kit/ui/controlers/ToggleButton.hpp"

using namespace korvelo;
using kittest::Bench;

TEST(Buttons, PlainButtonFramesFollowThePointer) {
    Bench b;
    auto clip = b.place("PlainButton", 100, 100);
    auto button = AbstractButton::create(clip, "ok");
    EXPECT_EQ(clip->props().get("_name").asText(), "ok");
    EXPECT_TRUE(clip->handCursor);
    EXPECT_FALSE(clip->mouseChildren());
    std::vector<int> frames;
    b.move(150, 120);
    frames.push_back(clip->currentFrame());
    b.press(150, 120);
    frames.push_back(clip->currentFrame());
    b.release(150, 120);
    frames.push_back(clip->currentFrame());
    b.move(500, 500);
    frames.push_back(clip->currentFrame());
    // Hovering shows frame 2 and pressing frame 3. A release goes to frame 1 although the pointer
    // is still over the button, so leaving changes nothing more.
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 1, 1}));

    auto bare = b.place("BareButton", 300, 100);
    auto plain = AbstractButton::create(bare);
    b.click(350, 120);
    EXPECT_EQ(bare->currentFrame(), 1);
}

TEST(Buttons, ReactionRunsBeforeSignalHandlersAndEventsAreReraised) {
    Bench b;
    auto clip = b.place("Toggle");
    auto toggle = ToggleButton::create(clip);
    bool seen = false;
    int clicks = 0;
    // One click arrives by two routes. Listeners on the toggle get an event raised again with the
    // toggle as target, while handlers on signals() get the clip as target.
    toggle->addEventListener("click", [&](rt::Event& e) {
        ++clicks;
        EXPECT_EQ(e.target(), toggle.get());
    });
    toggle->signals()->click().add([&](rt::Event& e) {
        seen = toggle->selected();
        EXPECT_EQ(e.target(), clip.get());
    });
    b.click(10, 10);
    EXPECT_TRUE(seen);  // the click handler reads the new state
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clip->currentFrame(), 4);
}

TEST(Buttons, DisabledStateFramesAndEvents) {
    Bench b;
    auto clip = b.place("PlainButton");
    auto button = AbstractButton::create(clip);
    int changes = 0, clicks = 0;
    button->addEventListener(AbstractButton::DISABLED_CHANGE_EVENT, [&](rt::Event&) { ++changes; });
    button->signals()->click().add([&](rt::Event&) { ++clicks; });
    button->setDisabled(true);
    EXPECT_EQ(clip->currentFrame(), 4);
    // Disabling turns off mouse input on the clip itself, which is why the click below reaches no
    // handler.
    EXPECT_FALSE(clip->mouseEnabled());
    b.click(10, 10);
    EXPECT_EQ(clicks, 0);
    button->setDisabled(true);  // same value: no event, frame and switch set again
    EXPECT_EQ(changes, 1);
    button->setDisabled(false);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(clip->currentFrame(), 1);
    b.click(10, 10);
    EXPECT_EQ(clicks, 1);
}

TEST(Buttons, SelectedTogglePressAndReleaseFrames) {
    Bench b;
    struct Case {
        const char* symbol;
        int pressed, released;
    };
    // A selected Toggle has its own pressed frame and goes 4, 6, 4. The second clip stays on 4
    // during the press, so the test covers both ways a skin can be built.
    for (const Case& c : {Case{"Toggle", 6, 4}, Case{"ToggleNoSelectedDown", 4, 4}}) {
        auto clip = b.place(c.symbol);
        auto t = ToggleButton::create(clip);
        t->setSelected(true);
        int atRelease = 0;
        // The frame has to be caught inside the mouseUp listener. The click that follows within
        // the same release() deselects the toggle and moves it to frame 1, so frame 4 is gone once
        // the call returns.
        t->addEventListener("mouseUp", [&](rt::Event&) { atRelease = clip->currentFrame(); });
        b.move(10, 10);
        b.press(10, 10);
        EXPECT_EQ(clip->currentFrame(), c.pressed) << c.symbol;
        b.release(10, 10);
        EXPECT_EQ(atRelease, c.released) << c.symbol;
        EXPECT_FALSE(t->selected());  // the click that followed deselected it
        EXPECT_EQ(clip->currentFrame(), 1) << c.symbol;
        // Both clips are placed at the same spot, so the first must leave before the second is
        // tested.
        clip->removeFromParent();
    }
}

TEST(Buttons, DisposeSilencesEverything) {
    Bench b;
    auto clip = b.place("PlainButton");
    auto button = AbstractButton::create(clip);
    int clicks = 0;
    button->signals()->click().add([&](rt::Event&) { ++clicks; });
    // Disposing cuts off handlers that were added earlier and also the frame changes, so the clip
    // stays on frame 1 through the whole click.
    button->dispose();
    b.click(10, 10);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(clip->currentFrame(), 1);
}

class RadioGroups : public ::testing::Test {
protected:
    void TearDown() override {
        // Killing an id that has no group does nothing, so the whole list can be run after each
        // test whichever ids it used.
        for (const char* id : {"optionGarment", "statisticsTab", "other"}) RadioGroup::killRadioGroup(std::string(id));
    }
    Bench b;
    // The toggles stand 100 apart from x 0, so a click at x 10 hits the first and one at x 110 the
    // second.
    std::vector<std::shared_ptr<ToggleButton>> buttons(int n) {
        std::vector<std::shared_ptr<ToggleButton>> out;
        for (int i = 0; i < n; ++i) out.push_back(ToggleButton::create(b.place("Toggle", i * 100, 0)));
        return out;
    }
};

TEST_F(RadioGroups, ExclusiveSelectionWithoutEmptying) {
    auto g = RadioGroup::create("statisticsTab");
    auto t = buttons(3);
    for (auto& x : t) g->addItem(x);
    g->addItem(t[0]);  // twice: one member
    EXPECT_EQ(g->count(), 3);
    std::vector<std::shared_ptr<ToggleButton>> announced;
    // The first selection is made before the listener is added, so the list holds only what the
    // clicks announce.
    g->setSelectedItem(t[0]);
    g->addEventListener(ItemEvent::SELECTED_ITEM_CHANGED,
                        [&](rt::Event& e) { announced.push_back(static_cast<ItemEvent&>(e).itemAs<ToggleButton>()); });
    b.click(110, 10);
    EXPECT_EQ(announced, std::vector<std::shared_ptr<ToggleButton>>{t[1]});
    EXPECT_FALSE(t[0]->selected());
    EXPECT_EQ(t[0]->host()->props().get("_name").asText(), "");
    b.click(110, 10);  // the selected member again: stays selected, nothing announced
    EXPECT_TRUE(t[1]->selected());
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(RadioGroups, AllowNoSelectionAndForeignItems) {
    auto g = RadioGroup::create("optionGarment");
    // With this set, clicking the selected member deselects it and announces a null item. Without
    // it, as in the test above, the same click changes nothing.
    g->setAllowNoSelection(true);
    auto t = buttons(2);
    for (auto& x : t) g->addItem(x);
    g->setSelectedItem(t[0]);
    int announcements = 0;
    bool lastWasNone = false;
    g->addEventListener(ItemEvent::SELECTED_ITEM_CHANGED, [&](rt::Event& e) {
        ++announcements;
        lastWasNone = static_cast<ItemEvent&>(e).item() == nullptr;
    });
    b.click(10, 10);
    EXPECT_EQ(announcements, 1);
    EXPECT_TRUE(lastWasNone);
    EXPECT_EQ(g->selectedItem(), nullptr);

    auto stranger = ToggleButton::create(b.place("Toggle", 500, 0));
    try {
        // A toggle that was never added is refused with an exception, and its text is compared
        // letter for letter.
        g->setSelectedItem(stranger);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "This radiogroup doen't contain this elemnt!");
    }
    // Two members give the valid indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW((void)g->getItem(2), std::out_of_range);

    g->setSelectedItem(t[1]);
    g->setSelectedItem(nullptr);  // clears the stored member only
    EXPECT_TRUE(t[1]->selected());
    g->clear();
    EXPECT_EQ(g->count(), 0);
}

TEST_F(RadioGroups, KillingAGroupSparesANewerGroupWithTheSameId) {
    auto first = RadioGroup::create("optionGarment");
    auto second = RadioGroup::create("optionGarment");
    auto third = RadioGroup::create("optionGarment");
    // A new group takes over the id from an older one, so the lookup returns the newest of the
    // three.
    EXPECT_EQ(RadioGroup::getRaidoGroup("optionGarment"), third);
    auto t = buttons(2);
    first->addItem(t[0]);
    third->addItem(t[1]);
    // The id now belongs to the third group, so killing the first by pointer must leave the
    // registry entry alone.
    RadioGroup::killRadioGroup(first);  // only the group given
    EXPECT_EQ(RadioGroup::getRaidoGroup("optionGarment"), third);
    // The toggle still flips itself on the click; it is the killed group that no longer notices.
    b.click(10, 10);
    EXPECT_TRUE(t[0]->selected());
    EXPECT_EQ(first->selectedItem(), nullptr);  // no longer listening
    RadioGroup::killRadioGroup(std::string("optionGarment"));
    // The second group does not come back once the third is killed: an id holds one group, not a
    // stack of them.
    EXPECT_EQ(RadioGroup::getRaidoGroup("optionGarment"), nullptr);
    RadioGroup::killRadioGroup(std::string("optionGarment"));  // nothing left: nothing happens
    RadioGroup::killRadioGroup(std::string("statisticsTab"));
}
