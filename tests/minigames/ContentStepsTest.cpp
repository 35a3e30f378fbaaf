// The content's interaction steps that name a mini-game, opened through the
// registry and the modal manager as the step machine opens them, played to
// their end through the pointer, slid out and closed; and the clip pack's
// side of the mini-games: the hot spots on their stop frames, the endings'
// labels, and the board's named parts.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "minigames/MiniGameFixture.hpp"
#include "minigames/StockWalkthroughs.hpp"

using namespace korvelo;
using namespace korvelo::minigames;
using minigamestest::MiniGames;
using minigamestest::Procedure;

// Walks the content table itself, so a step added there is played without a change here, provided
// its game is a walkthrough or the procedure board.
TEST_F(Procedure, EveryMiniGameStepOfTheContentPlaysToItsEndAndCloses) {
    std::set<std::string> met;
    for (const rt::Value& row : *db::DataBase::table("InteractionSteps")) {
        auto s = row.recordAs<db::InteractionStepData>();
        // Rows of another record type and steps without a mini-game are passed over.
        if (!s || s->miniGame.empty()) continue;
        SCOPED_TRACE("step " + std::to_string(s->stepId) + " " + s->miniGame);
        met.insert(s->miniGame);
        heard = {};
        auto game = openGame(s->miniGame, s->miniGameParameters);
        ASSERT_TRUE(game);
        // A walkthrough is clicked from stop to stop until the opener hears its first event. The
        // assertion inside the loop ends the test when no hot spot is armed in time, which keeps
        // the loop from running forever.
        if (auto w = std::dynamic_pointer_cast<WalkthroughClip>(game)) {
            while (heard.events.empty()) ASSERT_TRUE(clickNextStop(*w));
            EXPECT_EQ(heard.events, std::vector<std::string>{"end"});
        } else {
            popUp = std::dynamic_pointer_cast<ProcedureGameModal>(game);
            ASSERT_TRUE(popUp);
            run(400);
            tap(centre(*board().child("popupMc.okayButton")));
            arrange(board().correctOrder());
            check();
            // Covers the 2000 ms between the winning check and the result panel, plus the panel's
            // fade, so that its button can be tapped.
            run(2600);
            tap(centre(*board().child("resultMc.okayButton")));
            ASSERT_EQ(heard.events.size(), 1U);
            ASSERT_EQ(heard.events[0].rfind("end:", 0), 0U);
            // Drops the four characters of "end:" and leaves the JSON text.
            const rt::Value result = rt::parseJson(heard.events[0].substr(4));
            const double n = static_cast<double>(board().correctOrder().size());
            EXPECT_EQ(result["numberOfTrial"].asNumber(), 1);
            // A first-check win gives 4 xp and 2 energy for each step and a score of 200 plus 100
            // a step; with four steps that is 16, 8 and 600.
            EXPECT_EQ(result["effects"]["xp"].asNumber(), 4 * n);
            EXPECT_EQ(result["effects"]["energy"].asNumber(), 2 * n);
            EXPECT_EQ(result["effects"]["score"].asNumber(), 200 + 100 * n);
        }
        // The end event starts the slide-out, and the closed event follows when it is over, so the
        // game may be looked up as gone only after this wait.
        ASSERT_TRUE(runUntil([&] { return heard.count("closed") > 0; }, 1000));
        EXPECT_FALSE(registered(game));
    }
    // Comparing whole sets fails both when the content stops using one of the four games and when
    // it names a further one.
    EXPECT_EQ(met, (std::set<std::string>{MINIGAME_STORE_STOCK, MINIGAME_PROCEDURE, MINIGAME_OTHER_STORE_STOCK,
                                          MINIGAME_OTHER_STORE_RESERVATION}));
}

// Ids are matched by their exact text, so near spellings find nothing.
TEST_F(MiniGames, TheRegistryKnowsTheFourIdsAsWrittenInTheSteps) {
    for (const char* id : {MINIGAME_STORE_STOCK, MINIGAME_PROCEDURE, MINIGAME_OTHER_STORE_STOCK,
                           MINIGAME_OTHER_STORE_RESERVATION})
        EXPECT_TRUE(app::MiniGameRegistry::find(id)) << id;
    EXPECT_FALSE(app::MiniGameRegistry::find("MiniGame_DigerMagazaStokArama")) << "the ids keep their ğ";
    EXPECT_FALSE(app::MiniGameRegistry::find("MiniGame_procedure"));
}

namespace {

// Checks a walkthrough's stop list against the clip itself: on its frame a stop's hot spot must
// exist, be the armed one and have a width that can be clicked. One frame earlier it must be
// absent; a stop on frame 1 has no earlier frame to look at.
template <class Modal>
void expectHotSpotsOnTheirStops(int minFrames) {
    auto clip = screenstest::pack()->createAs<Modal>(Modal::SYMBOL);
    EXPECT_GE(clip->totalFrames(), minFrames);
    for (const auto& stop : clip->stops()) {
        SCOPED_TRACE(std::string(Modal::SYMBOL) + " frame " + std::to_string(stop.frame));
        clip->gotoAndStop(stop.frame);
        auto spot = clip->child(stop.hotSpot);
        ASSERT_TRUE(spot) << stop.hotSpot;
        EXPECT_EQ(clip->armedHotSpot(), spot);
        EXPECT_GT(spot->getBounds(clip.get()).width, 0);
        if (stop.frame > 1) {
            clip->gotoAndStop(stop.frame - 1);
            EXPECT_FALSE(clip->child(stop.hotSpot)) << "a hot spot shows only while its stop waits";
        }
    }
    const auto& last = clip->stops().back();
    // The margin matters only for clips that play on after their last click, because their
    // timeline is still moving while the modal slides out.
    if (last.onClick == WalkthroughClip::OnClick::PlayOnAndEnd) {
        EXPECT_GE(clip->totalFrames() - last.frame, screenstest::pack()->fps())
            << "a second of frames after the last stop, so the slide-out never meets frame 1";
    }
}

}  // namespace

// The numbers passed are lower limits for the clip lengths, so a longer clip passes, whereas the
// two ending labels must sit on their exact frames.
TEST_F(MiniGames, EachWalkthroughClipHoldsItsHotSpotsOnTheirStopFrames) {
    expectHotSpotsOnTheirStops<MagazaStokAramaModal>(229);
    expectHotSpotsOnTheirStops<DigerMagazaStokAramaModal>(103);
    expectHotSpotsOnTheirStops<DigerMagazaStokRezervasyonModal>(272);
    auto search = screenstest::pack()->createAs<MagazaStokAramaModal>(MagazaStokAramaModal::SYMBOL);
    EXPECT_EQ(search->frameOf("result_true"), 158);
    EXPECT_EQ(search->frameOf("result_false"), 191);
}

// A dot in a name steps into a child, so "popupMc.okayButton" is the button inside the instruction
// panel. A renamed part shows up here by name instead of as a failed lookup in a game test.
TEST_F(MiniGames, TheBoardsPartsStandUnderTheirNames) {
    auto board = screenstest::pack()->create("GameMc");
    for (const char* name : {"txtProcedureTitle", "poolTitle", "resultTitle", "scrollPanel_pool", "scrollPanel_result",
                             "mcVScroller_pool", "mcVScroller_result", "mcVScroller_pool.mcKnob",
                             "mcVScroller_result.mcScrollTrack", "seperatorMc", "okayButton", "helpButton", "coverMc",
                             "popupMc", "popupMc.txtDescription", "popupMc.okayButton", "resultMc",
                             "resultMc.txtNumberOfTry", "resultMc.txtEnergyEarned", "resultMc.txtExperienceEarned",
                             "resultMc.txtScoreEarned", "resultMc.txtTitle", "resultMc.mcEnergyProgress",
                             "resultMc.okayButton", "poolHolder", "resultHolder"})
        EXPECT_TRUE(board->child(name)) << name;
    for (const char* panel : {"scrollPanel_pool", "scrollPanel_result"})
        EXPECT_EQ(board->childAs<rt::MovieClip>(panel)->numChildren(), 1) << panel;
    // The typed lookup also fails when the part exists but is not a button.
    EXPECT_TRUE(board->childAs<rt::SimpleButton>("helpButton"));
    EXPECT_TRUE(board->childAs<rt::SimpleButton>("popupMc.okayButton"));
    EXPECT_TRUE(board->childAs<rt::SimpleButton>("resultMc.okayButton"));
    auto card = screenstest::pack()->create(ProcedureItem::SYMBOL);
    auto slot = screenstest::pack()->create("ProcedureEmptyItem");
    for (const char* name : {"txtAction", "nextOrderNo", "optionIcon", "numberIcon", "up2", "down1", "blue_Item",
                             "purple_Item", "green_Item", "yellow_Item", "red_Item"})
        EXPECT_TRUE(card->child(name)) << name;
    for (const char* name : {"greyItem", "yellowItem", "nextOrderNo"}) EXPECT_TRUE(slot->child(name)) << name;
    // The fixture's drags also rely on this, as they reckon every place in a list as one card
    // height plus the gap.
    EXPECT_DOUBLE_EQ(card->height(), slot->height()) << "the lists stack cards and the slot alike";
}
