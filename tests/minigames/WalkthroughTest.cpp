// The three walkthroughs of the stock program, opened as an interaction step
// opens them and clicked through the stage's pointer events: each stop waits
// for its hot spot, the store search picks its ending from the step's first
// parameter, the end is a plain bubbling "MiniGameEnd", and the pop-up slides
// out and closes after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "media/sound/Medias.hpp"
#include "media/sound/SoundController.hpp"
#include "minigames/MiniGameFixture.hpp"
#include "minigames/StockWalkthroughs.hpp"

using namespace korvelo;
using namespace korvelo::minigames;
using minigamestest::MiniGames;

namespace {

// One walkthrough to open and the route it must take; playsOn decides what is expected of the last
// stop and of the frames after it.
struct Walk {
    const char* id;
    rt::Value params;
    /// The stops in the order they are met: frame and hot spot.
    std::vector<std::pair<int, std::string>> stops;
    /// The last stop plays on (the clip keeps playing behind the slide-out).
    bool playsOn;
};

// The store search shares its first six stops and differs in the ending: search(190, "_here7")
// gives seven stops with frame 190 last.
std::vector<std::pair<int, std::string>> search(int closing, const char* spot) {
    return {{1, "_here"}, {9, "_here2"}, {89, "_here3"}, {99, "_here4"}, {117, "_here5"}, {147, "_here6"},
            {closing, spot}};
}

const std::vector<std::pair<int, std::string>> kOtherStores{
    {1, "_here"}, {15, "_here1"}, {32, "_here2"}, {73, "_here3"}, {102, "_here4"}};
const std::vector<std::pair<int, std::string>> kReservation{
    {1, "_here"},    {15, "_here1"},  {31, "_here2"},  {41, "_here3"},  {97, "_here4"},  {116, "_here5"},
    {125, "_here6"}, {133, "_here7"}, {249, "_here8"}, {259, "_here9"}, {271, "_here10"}};

}  // namespace

TEST_F(MiniGames, EachWalkthroughWaitsAtEveryStopAndEndsWithAPlainEventAfterItsLastClick) {
    // The four store searches differ in the first parameter alone: a Boolean true leads to the
    // ending at frame 190, while false, an empty list and the number 1.0 lead to 229, so a number
    // is not taken for true.
    const std::vector<Walk> walks{
        {MINIGAME_STORE_STOCK, list({true}), search(190, "_here7"), false},
        {MINIGAME_STORE_STOCK, list({false}), search(229, "_here8"), false},
        {MINIGAME_STORE_STOCK, list({}), search(229, "_here8"), false},
        {MINIGAME_STORE_STOCK, list({1.0}), search(229, "_here8"), false},
        {MINIGAME_OTHER_STORE_STOCK, list({false}), kOtherStores, true},
        {MINIGAME_OTHER_STORE_STOCK, list({true}), kOtherStores, true},
        {MINIGAME_OTHER_STORE_RESERVATION, list({false}), kReservation, true},
        {MINIGAME_OTHER_STORE_RESERVATION, list({}), kReservation, true},
    };
    for (const auto& r : walks) {
        SCOPED_TRACE(std::string(r.id) + " " + rt::toJson(r.params));
        heard = {};
        auto w = std::dynamic_pointer_cast<WalkthroughClip>(openGame(r.id, r.params));
        ASSERT_TRUE(w);
        bool bubbled = false;
        // The listener sits on the stage, not on the clip, so it hears the end only if the event
        // bubbles. It refers to a local of this pass, which is why it is removed before the pass
        // ends.
        stage->addEventListener(MiniGameEvents::GAME_END, [&](rt::Event&) { bubbled = true; });
        run(400);
        for (std::size_t i = 0; i < r.stops.size(); ++i) {
            const auto& [frame, spot] = r.stops[i];
            // The limit has to cover the longest stretch between two stops, 116 frames from 133 to
            // 249 in the reservation.
            ASSERT_TRUE(runUntil([&] { return w->armedHotSpot() != nullptr; }, 20000)) << "stop " << frame;
            EXPECT_EQ(w->currentFrame(), frame);
            EXPECT_EQ(w->armedHotSpot()->name, spot);
            // In the store search this is the seventh stop, i = 6, which is armed like the others
            // but shows no hand cursor. In the walks that play on, the last stop keeps the cursor.
            const bool closing = i + 1 == r.stops.size() && !r.playsOn;
            EXPECT_EQ(w->armedHotSpot()->handCursor, !closing) << spot;
            run(1000);  // nothing moves on by itself
            EXPECT_EQ(w->currentFrame(), frame);
            EXPECT_TRUE(heard.events.empty());
            tap(centre(*w->armedHotSpot()));
        }
        EXPECT_EQ(heard.events, std::vector<std::string>{"end"}) << "one end, without a result";
        EXPECT_TRUE(bubbled);
        const int last = r.stops.back().first;
        int lowest = w->currentFrame();
        int highest = lowest;
        // The condition doubles as a sampler: it notes the lowest and highest frame it sees until
        // "closed" is heard. A wrap to frame 1 would pull the lowest below the last stop.
        runUntil([&] {
            lowest = std::min(lowest, w->currentFrame());
            highest = std::max(highest, w->currentFrame());
            return heard.count("closed") > 0;
        }, 1000);
        EXPECT_EQ(heard.events, (std::vector<std::string>{"end", "closed"}));
        EXPECT_NEAR(heard.at[1] - heard.at[0], 350, 2 * FRAME_MS);
        EXPECT_GE(lowest, last) << "the clip never wraps to frame 1 while the pop-up slides out";
        if (r.playsOn) EXPECT_GT(highest, last) << "a last stop that plays on";
        else EXPECT_EQ(highest, last) << "a closing stop keeps the clip where it is";
        EXPECT_FALSE(registered(w));
        stage->removeAllEventListeners(MiniGameEvents::GAME_END);
    }
}

TEST_F(MiniGames, TheFirstHotSpotTakesAClickWhileThePopUpStillSlidesIn) {
    auto w = std::dynamic_pointer_cast<WalkthroughClip>(openGame(MINIGAME_OTHER_STORE_STOCK, list({})));
    // Three frames in, the pop-up is still above its resting place but its first hot spot is
    // already armed. The centre is worked out at the moment of the tap, since the clip is moving.
    frames(3);
    ASSERT_TRUE(w->armedHotSpot());
    EXPECT_LT(w->y(), 0) << "still sliding";
    tap(centre(*w->armedHotSpot()));
    ASSERT_TRUE(runUntil([&] { return w->armedHotSpot() != nullptr; }, 2000));
    EXPECT_EQ(w->currentFrame(), 15);
}

TEST_F(MiniGames, ASecondClickBeforeTheClipLeavesItsStopDoesNothing) {
    auto w = std::dynamic_pointer_cast<WalkthroughClip>(openGame(MINIGAME_STORE_STOCK, list({true})));
    run(400);
    for (int expected : {9, 89}) {
        auto spot = w->armedHotSpot();
        ASSERT_TRUE(spot);
        // Taken once, so both clicks hit the same point. The first click disarms the spot, which
        // is also what makes the wait below last until the next stop.
        const rt::Point at = centre(*spot);
        tap(at);
        tap(at);
        ASSERT_TRUE(runUntil([&] { return w->armedHotSpot() != nullptr; }, 5000));
        EXPECT_EQ(w->currentFrame(), expected);
        run(500);
        EXPECT_EQ(w->currentFrame(), expected) << "the second click armed nothing";
    }
}

TEST_F(MiniGames, AWalkthroughPlaysItsEffectsKeepsItsParametersAndForgetsThemWhenDisposed) {
    SoundController::registerFX("DropDown", Medias::DropDown);
    SoundController::registerFX("LiftUp", Medias::LiftUp);
    // Counts the starts whose sound path contains the given text, so a doubled effect fails the
    // checks as well as a silent one.
    auto started = [this](const std::string& file) {
        return std::count_if(fake->starts().begin(), fake->starts().end(),
                             [&](const auto& s) { return s.sound.find(file) != std::string::npos; });
    };
    auto popUp = openGame(MINIGAME_OTHER_STORE_RESERVATION, list({false, 3.0}));
    EXPECT_EQ(started("dropDown"), 1);
    EXPECT_EQ(rt::toJson(popUp->data()), "[false,3]");
    run(400);
    EXPECT_EQ(started("liftUp"), 0);
    // The way out is started directly, without clicking through to the last stop, so "closed" is
    // heard with no "end" before it.
    popUp->transitonOut()->restart();
    EXPECT_EQ(started("liftUp"), 1);
    run(400);
    EXPECT_EQ(heard.events, std::vector<std::string>{"closed"});
    EXPECT_TRUE(popUp->data().isNull()) << "disposal forgets the parameters";
}
