// The speech bubble: its events half a second after each slide, a close
// within that half second, a kill with an event pending, and what its
// refresh shows for the text and the garment picture.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/text/TextField.hpp"
#include "screens/PopUpFixture.hpp"
#include "screens/views/gui/modals/ModalDialogue.hpp"

using namespace korvelo;
using namespace korvelo::app;
using korvelo::screens::ModalDialogue;
using screenstest::EventLog;
using screenstest::PopUps;

namespace {

// Speech bubbles are opened as non-modal pop-ups in their own group, then closed, killed or given
// new content, while an EventLog records event names and times. Each slide takes 350 ms and its
// event follows 500 ms later, so an opening is reported at about 850 ms, and the tests act inside
// that gap to see what becomes of the waiting event. The content tests write a garment id and a
// message and read back the timeline frame, the text field and the picture's label. Frame 1
// carries a picture and frame 2 does not.
class Bubble : public PopUps {
protected:
    /// Opened as the presenter opens it: group "dialogue", not modal, kill
    /// mode none, x 100.
    std::shared_ptr<ModalDialogue> openBubble() {
        auto b = open<ModalDialogue>("dialogue", false, ModalController::KILL_NONE, 0);
        b->setX(100);
        return b;
    }
    // A missing field gives a marker text instead of a null access, so the comparison fails with a
    // readable message.
    static std::string shownText(const ModalDialogue& b) {
        auto t = b.childAs<rt::TextField>("txtMessage");
        return t ? t->text() : "<no txtMessage>";
    }
    // Null on a frame that has no picture, so it is looked up again after each change.
    static std::shared_ptr<rt::MovieClip> picture(const ModalDialogue& b) {
        return b.childAs<rt::MovieClip>("mcGarmentVisual");
    }
};

}  // namespace

TEST_F(Bubble, ItReportsItsOpeningAndItsClosingHalfASecondAfterEachSlide) {
    auto b = openBubble();
    EventLog log(*b, {ModalEvent::OPENED, ModalEvent::CLOSED, ModalEvent::KILLED});
    EXPECT_EQ(stage->overlay()->getChildIndex(b.get()), 0) << "not modal: beneath everything, no backdrop";
    run(360);
    EXPECT_TRUE(b->mouseEnabled()) << "input is on when the slide ends";
    EXPECT_TRUE(b->eventPending());
    // 360 + 480 = 840 ms is just short of the event at 850, and the next 20 ms pass it.
    run(480);
    EXPECT_TRUE(log.seen.empty());
    run(20);
    EXPECT_EQ(log.seen, std::vector<std::string>{ModalEvent::OPENED});
    EXPECT_NEAR(log.at[0], 850, FRAME_MS);

    const double out = rt::now();
    b->transitonOut()->restart();
    run(360);
    EXPECT_FALSE(b->mouseEnabled());
    EXPECT_EQ(log.seen.size(), 1u);
    run(520);
    // The manager, hearing "modalClosed" first, disposes the bubble, which
    // raises "modalKilled" inside that delivery.
    EXPECT_EQ(log.seen, (std::vector<std::string>{ModalEvent::OPENED, ModalEvent::KILLED, ModalEvent::CLOSED}));
    // The times in the log are clock readings, so the moment of the restart is subtracted. Index 2
    // is "modalClosed", since "modalKilled" comes before it in the log.
    EXPECT_NEAR(log.at[2] - out, 850, 2 * FRAME_MS);
    EXPECT_FALSE(registered(b));
}

TEST_F(Bubble, ClosedWithinItsHalfSecondItNeverReportsItsOpening) {
    auto b = openBubble();
    EventLog log(*b);
    run(400);  // the slide has ended, "modalOpened" waits
    b->transitonOut()->restart();
    EXPECT_FALSE(b->eventPending()) << "reading a transition cancels the pending event";
    // The cancelled opening would have been due at 850 ms. The run goes far past that, and past
    // the closing at 1250, so a late "modalOpened" would show in the log.
    run(2000);
    EXPECT_EQ(log.seen, std::vector<std::string>{ModalEvent::CLOSED});
    EXPECT_NEAR(log.at[0], 400 + 350 + 500, 2 * FRAME_MS);
}

TEST_F(Bubble, AKillWithAnEventPendingRaisesNothingButItsKilledEvent) {
    for (double killAt : {400.0, 1200.0}) {  // "modalOpened" pending; "modalClosed" pending after a close at 1000
        SCOPED_TRACE(killAt);
        auto b = openBubble();
        // Puts the bubble on frame 2; without this the check for frame 1 after the kill would hold
        // even if nothing had reset the timeline.
        b->setGarmentId(0);
        EventLog log(*b, {ModalEvent::OPENED, ModalEvent::CLOSED, ModalEvent::KILLED});
        run(killAt > 1000 ? 1000 : killAt);
        if (killAt > 1000) {
            b->transitonOut()->restart();
            // 1200 - 1000 + 200 gives 400 ms after the close: past the 350 ms slide, short of the
            // event at 850.
            run(killAt - 1000 + 200);  // the slide-out has ended, "modalClosed" waits
            ASSERT_TRUE(b->eventPending());
        }
        // Empty when the kill comes before the opening was reported, and holding "modalOpened" in
        // the second case. Only "modalKilled" may be added to it.
        const auto before = log.seen;
        ModalController::killGroup("dialogue");
        run(2000);
        auto expected = before;
        expected.push_back(ModalEvent::KILLED);
        EXPECT_EQ(log.seen, expected);
        EXPECT_EQ(b->currentFrame(), 1) << "its own timeline is put back at frame 1";
        EXPECT_EQ(b->numChildren(), 0);
        ModalController::killAll();
    }
}

TEST_F(Bubble, ItShowsTheTextAndThePictureOfTheLastGarment) {
    auto b = openBubble();
    struct Step {
        const char* what;
        int garmentId;
        const char* message;
        int frame;
        const char* picture;  // the picture's label, or null on the frame without one
    };
    // The steps build on one another in a single bubble, so their order matters: steps two and
    // four expect the picture left by the step before them.
    const std::vector<Step> steps{
        {"a line with a garment", 5, "Bu tişörtün mavisi var mı?", 1, "garmentID5"},
        {"a line without a garment keeps it", 5, "Peki, kabinler nerede?", 1, "garmentID5"},
        {"another garment", 12, "Şu gömleği denemek istiyorum.", 1, "garmentID12"},
        {"a garment without a picture leaves it", 9999, "Bunun başka rengi var mı?", 1, "garmentID12"},
        {"no garment", 0, "Teşekkürler, iyi günler!", 2, nullptr},
        {"a negative id is no garment", -3, "Görüşmek üzere.", 2, nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Cleared at each step so that the trace check below speaks of this step alone; it must be
        // there for id 9999 and absent for the others.
        traces.clear();
        b->setGarmentId(s.garmentId);
        b->setMessage(s.message);
        EXPECT_EQ(b->currentFrame(), s.frame);
        EXPECT_EQ(shownText(*b), s.message);
        auto pic = picture(*b);
        if (s.picture) {
            ASSERT_TRUE(pic);
            EXPECT_EQ(pic->currentLabel(), s.picture);
            EXPECT_FALSE(pic->isPlaying());
        } else {
            EXPECT_FALSE(pic);
        }
        EXPECT_EQ(traces.contains("garmentID9999"), s.garmentId == 9999);
    }
    run(100);
    EXPECT_EQ(b->currentFrame(), 2) << "its own timeline stands still";
}

TEST_F(Bubble, TheSameMessageDoesNotRefreshAGarmentIdAlwaysDoes) {
    auto b = openBubble();
    b->setMessage("Merhaba!");
    auto field = b->childAs<rt::TextField>("txtMessage");
    ASSERT_TRUE(field);
    // Written straight into the field, behind the bubble's back, so that any refresh betrays
    // itself by putting the stored message back.
    field->setText("overwritten");
    b->setMessage("Merhaba!");
    EXPECT_EQ(field->text(), "overwritten");
    // The id is unchanged, yet setting it redraws the text too, from the message the bubble has
    // kept.
    b->setGarmentId(b->garmentId());
    EXPECT_EQ(shownText(*b), "Merhaba!");
}

TEST_F(Bubble, ValuesWrittenBeforeItStandsOnTheStageAreDrawnWhenItArrives) {
    // Made from the pack without the manager, so the test puts it on the stage and takes it off
    // again itself. The values set before that must be kept until init, which runs within
    // addChild.
    auto b = screenstest::pack()->createAs<ModalDialogue>(ModalDialogue::SYMBOL);
    b->setMessage("Kasaya nereden gidiyorum?");
    b->setGarmentId(7);
    EXPECT_FALSE(b->isInitialised());
    stage->overlay()->addChild(b);
    EXPECT_TRUE(b->isInitialised());
    EXPECT_EQ(shownText(*b), "Kasaya nereden gidiyorum?");
    ASSERT_TRUE(picture(*b));
    EXPECT_EQ(picture(*b)->currentLabel(), "garmentID7");
    b->removeFromParent(true);
}
