// The statistics pop-up against the local gateway: the header from the
// answers (rank names by experience, the rank box, whole percents), a load
// at the slide-in and at each change of tab, the friends tab for a player
// with and without a social-network link, a failed answer; the rows'
// photos (none, the same address twice, an address that is not http) and
// the achievement rows.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "kit/ui/controlers/RadioGroup.hpp"
#include "screens/MenuFixture.hpp"
#include "screens/views/gui/modals/AchievementItem.hpp"
#include "screens/views/gui/modals/ModalStatistics.hpp"
#include "screens/views/gui/modals/UserItem.hpp"

using namespace korvelo;
using korvelo::screens::AchievementItem;
using korvelo::screens::ModalStatistics;
using korvelo::screens::UserItem;
using screenstest::MenuPopUps;
using testing_support::pumpFor;
using Tab = ModalStatistics::Tab;

namespace {

class Statistics : public MenuPopUps {
protected:
    /// Ayşe (no social link) and Mert (linked) have played.
    void playBoth() {
        // Achievement 99 has no row in the table and is there to be skipped. With a score of 420
        // against 640 this player comes second.
        play({.userId = 1, .levelId = 1, .score = 420, .gainedXP = 1250, .satisfaction = 0.85, .cleanliness = 0.29,
              .satisfactionStar = 3, .cleanlinessStar = 1, .success = true,
              .achievements = R"([{"achievementId":1,"time":1},{"achievementId":99,"time":2}])"});
        play({.userId = 2, .levelId = 1, .score = 640, .gainedXP = 3100, .satisfaction = 0.9, .cleanliness = 0.8,
              .satisfactionStar = 4, .cleanlinessStar = 4, .success = true});
    }
    /// Opened as the menu opens it; waits for the first answer.
    std::shared_ptr<ModalStatistics> openStatistics() {
        // The request goes out as the slide-in starts and not when the pop-up is created, so one
        // frame must pass before loading() is checked. A failed answer ends the wait too, which
        // lets the failure test use this helper.
        auto p = openMenu<ModalStatistics>();
        frames(1);
        EXPECT_TRUE(p->loading()) << "asked for as the slide-in starts";
        EXPECT_TRUE(waitFor([&] { return !p->loading(); }));
        run(400);
        return p;
    }
    // A box is a clip with its value in txtData. The field is not checked for null, so a wrong box
    // name crashes instead of failing a check.
    static std::string box(const ModalStatistics& p, const char* name) {
        return p.childAs<rt::TextField>(std::string(name) + ".txtData")->text();
    }
    // Picks the list's items of one row type and passes over the others, so the size of the result
    // counts that type alone.
    template <class Row>
    static std::vector<std::shared_ptr<Row>> rows(const ModalStatistics& p) {
        std::vector<std::shared_ptr<Row>> out;
        for (const auto& item : p.list()->items())
            if (auto r = std::dynamic_pointer_cast<Row>(item)) out.push_back(r);
        return out;
    }
    static std::string text(const rt::MovieClip& clip, const char* path) {
        auto f = clip.childAs<rt::TextField>(path);
        // A missing field reads as "?", so it turns up in the compared text instead of crashing
        // the test.
        return f ? f->text() : "?";
    }
    /// A row's look: "frame rank name score %sat %clean xp".
    static std::string look(const UserItem& r) {
        // One string holds the whole row, so a single comparison covers the frame, the fields and,
        // in a list of rows, their order.
        return std::to_string(r.currentFrame()) + " " + text(r, "mcUserRank.txtValue") + " " + text(r, "txtName") +
               " " + text(r, "txtScore") + " " + text(r, "txtCustSatPercent") + " " +
               text(r, "txtCleanlinessPercent") + " " + text(r, "mcXPcount.txtValue");
    }
    void tapTab(const ModalStatistics& p, Tab which) {
        auto t = p.tab(which);
        ASSERT_TRUE(t);
        // The middle of the tab is worked out from its bounds on the stage, so the tap finds it
        // wherever the tabs are laid out.
        const auto b = t->host()->getBounds(nullptr);
        tap({b.x + b.width / 2, b.y + b.height / 2});
    }
};

}  // namespace

TEST_F(Statistics, TheHeaderShowsTheRankNameTheRankBoxAndWholePercentsOfTheLatestAnswer) {
    startGateway();
    signIn(1);
    auto stats = openStatistics();
    struct Case {
        const char* stats;
        const char* xp;
        const char* level;
        const char* satisfaction;
        const char* cleanliness;
        const char* score;
        bool rankShown;
    };
    // The experience values sit at the edges of the rank names: 999 and 1000 part the first two,
    // 2999 and 3000 the last two. Levels count from 0 for Pazartesi to 6 for Pazar; 7, -1 and a
    // string give an empty box. Percents are cut, so 0.855 shows %85, but 0.29 times 100 is
    // 28.999999999999996 in a double and must still show %29. A percent that is not a number shows
    // %0, and 7.9 points show 7.
    const std::vector<Case> cases{
        {R"({"currentXP":999,"currentLevel":2,"satisfactionPercent":0.855,"cleanlinessPercent":0.29,"score":1250,"rank":3})",
         "GAYRETLİ", "Çarşamba", "%85", "%29", "1250", true},
        {R"({"currentXP":1000,"currentLevel":0,"satisfactionPercent":0.57,"cleanlinessPercent":0.58,"score":7.9,"rank":0})",
         "ÇALIŞKAN", "Pazartesi", "%57", "%58", "7", false},
        {R"({"currentXP":2999,"currentLevel":6,"satisfactionPercent":1,"cleanlinessPercent":0,"score":0,"rank":12})",
         "USTA", "Pazar", "%100", "%0", "0", true},
        {R"({"currentXP":3000,"currentLevel":7,"satisfactionPercent":0.29,"cleanlinessPercent":0.07,"score":3,"rank":1})",
         "ÜSTAD", "", "%29", "%7", "3", true},
        {R"({"currentXP":250000,"currentLevel":-1,"satisfactionPercent":0.01,"cleanlinessPercent":0.99,"score":1,"rank":0})",
         "ÜSTAD", "", "%1", "%99", "1", false},
        {R"({"currentXP":-1,"currentLevel":"2","satisfactionPercent":"x","cleanlinessPercent":null,"score":2,"rank":0})",
         "GAYRETLİ", "", "%0", "%0", "2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stats);
        // Handing the answer straight to setData runs many headers through one open pop-up without
        // a request for each. The figures must sit under UserStats, as in the server's answer.
        stats->setData(rt::parseJson(std::string(R"({"UserStats":)") + c.stats + "}"));
        EXPECT_EQ(box(*stats, "mcXP"), c.xp);
        EXPECT_EQ(box(*stats, "mcCurrentLevel"), c.level);
        EXPECT_EQ(box(*stats, "mcCustSat"), c.satisfaction);
        EXPECT_EQ(box(*stats, "mcCleanliness"), c.cleanliness);
        EXPECT_EQ(box(*stats, "mcScore"), c.score);
        // Rank 0 means no rank and hides the box; it must come back when a later answer brings
        // one, which is why the cases alternate.
        EXPECT_EQ(stats->child("mcRank")->visible(), c.rankShown);
    }
    // JSON has no way to write NaN, so this case calls rankName directly; it falls back to the
    // lowest name.
    EXPECT_EQ(ModalStatistics::rankName(std::numeric_limits<double>::quiet_NaN()), "GAYRETLİ");
    EXPECT_EQ(stats->childAs<rt::TextField>("mcCustSat.txtTitle")->text(), "Hizmet Seviyesi");
    EXPECT_EQ(stats->childAs<rt::TextField>("mcTitle.txtTitle")->text(), "İSTATİSTİKLER");
}

TEST_F(Statistics, EachTabAsksTheServerAgainAndTheAnswerFillsTheListAndTheHeader) {
    startGateway();
    playBoth();
    signIn(1);
    auto stats = openStatistics();

    // Achievements first; an id with no row of the table shows nothing.
    EXPECT_EQ(stats->selectedTab(), Tab::Achievements);
    // Two achievements were played but one row is expected, as id 99 is left out instead of giving
    // an empty row.
    auto achievements = rows<AchievementItem>(*stats);
    ASSERT_EQ(achievements.size(), 1u);
    EXPECT_EQ(achievements[0]->data().recordAs<db::AchievementData>()->code, "lev-1-complete");
    EXPECT_EQ(achievements[0]->currentLabel(), "up");
    EXPECT_EQ(box(*stats, "mcScore"), "420");
    EXPECT_EQ(box(*stats, "mcRank"), "2");
    EXPECT_EQ(box(*stats, "mcCleanliness"), "%29") << "0.29 is 29 percent";
    EXPECT_EQ(box(*stats, "mcCustSat"), "%85");
    EXPECT_EQ(box(*stats, "mcCurrentLevel"), "Salı");
    // 1250 experience points lie above the 1000 where this name begins.
    EXPECT_EQ(box(*stats, "mcXP"), "ÇALIŞKAN");

    // Ayşe has no social link: the friends tab takes no tap.
    EXPECT_TRUE(stats->tab(Tab::Friends)->disabled());
    // A tap on the disabled tab must neither choose it nor start a load, so both are checked.
    tapTab(*stats, Tab::Friends);
    EXPECT_EQ(stats->selectedTab(), Tab::Achievements);
    EXPECT_FALSE(stats->loading());

    tapTab(*stats, Tab::Leaderboard);
    // Children are drawn in index order, so the last one lies on top.
    EXPECT_EQ(stats->getChildAt(stats->numChildren() - 1), stats->tab(Tab::Leaderboard)->host())
        << "the chosen tab is drawn above the others";
    EXPECT_TRUE(stats->loading());
    // The old rows go when the tab is tapped and not when the answer comes, so achievements never
    // stand under the leaderboard tab while it loads.
    EXPECT_TRUE(stats->list()->items().empty()) << "emptied at once";
    EXPECT_TRUE(stats->child("mcProgress")->visible());
    EXPECT_EQ(box(*stats, "mcScore"), "420") << "the header waits for the answer";
    ASSERT_TRUE(waitFor([&] { return !stats->loading(); }));
    EXPECT_FALSE(stats->child("mcProgress")->visible());
    std::vector<std::string> looks;
    for (const auto& r : rows<UserItem>(*stats)) looks.push_back(look(*r));
    // Frame 4 marks the signed-in player's own row, here the second; the friends test finds it on
    // Mert's. The last figure is experience in whole hundreds: 3100 gives 31 and 1250 gives 12.
    EXPECT_EQ(looks, (std::vector<std::string>{"1 1 Mert Kaya 640 %90 %80 31", "4 2 Ayşe Yılmaz 420 %85 %29 12"}));
    EXPECT_DOUBLE_EQ(stats->list()->items()[1]->y() - stats->list()->items()[0]->y(), ModalStatistics::ROW_STEP);

    // The tab already chosen asks nothing; the other one asks again.
    tapTab(*stats, Tab::Leaderboard);
    EXPECT_FALSE(stats->loading());
    // No call is pending either, so tapping the chosen tab sends nothing at all.
    EXPECT_EQ(pendingCalls(), 0u);
    tapTab(*stats, Tab::Achievements);
    // Nothing is kept from the first visit: coming back to a tab already seen loads it again.
    EXPECT_TRUE(stats->loading());
    ASSERT_TRUE(waitFor([&] { return !stats->loading(); }));
    EXPECT_EQ(rows<AchievementItem>(*stats).size(), 1u);

    // A link made meanwhile does not open the friends tab of this opening.
    user().setFbLoginRequired(false);
    // Whether the tab can be used is settled at the opening, so the player has to close and open
    // the pop-up for a new link to count.
    EXPECT_TRUE(stats->tab(Tab::Friends)->disabled());

    tap(*stats, "mcBtnBack");
    run(400);
    EXPECT_FALSE(registered(stats));
    EXPECT_FALSE(RadioGroup::getRaidoGroup(ModalStatistics::TAB_GROUP)) << "the group leaves the registry";
}

TEST_F(Statistics, ALinkedPlayersFriendsTabListsTheLinkedPlayersOnly) {
    startGateway();
    playBoth();
    // The second argument signs the player in with a social link, which is what makes the friends
    // tab usable.
    signIn(2, true);
    auto stats = openStatistics();
    ASSERT_FALSE(stats->tab(Tab::Friends)->disabled());
    tapTab(*stats, Tab::Friends);
    ASSERT_TRUE(waitFor([&] { return !stats->loading(); }));
    std::vector<std::string> looks;
    for (const auto& r : rows<UserItem>(*stats)) looks.push_back(look(*r));
    // Ayşe has played too but has no link, so only Mert is listed.
    EXPECT_EQ(looks, (std::vector<std::string>{"4 1 Mert Kaya 640 %90 %80 31"}));
    EXPECT_EQ(box(*stats, "mcRank"), "1");
    EXPECT_EQ(box(*stats, "mcXP"), "ÜSTAD");
}

TEST_F(Statistics, AFailedAnswerLeavesTheListEmptyAndTheHeaderAsItWas) {
    // The gateway is started so that it answers with errors, and the player is signed in so that
    // the request is still made.
    startGateway("http500");
    signIn(1);
    auto stats = openStatistics();
    EXPECT_TRUE(stats->list()->items().empty());
    EXPECT_FALSE(stats->child("mcProgress")->visible());
    // These are the values from before any answer: a score of 0 and no rank box. A failure must
    // not write to the header, and data() stays null.
    EXPECT_EQ(box(*stats, "mcScore"), "0");
    EXPECT_FALSE(stats->child("mcRank")->visible());
    EXPECT_TRUE(stats->data().isNull());
}

TEST_F(Statistics, PhotosLoadOnceFromTheGatewayAndOnlyOverHttp) {
    startGateway();
    playBoth();
    signIn(1);
    auto stats = openStatistics();
    tapTab(*stats, Tab::Leaderboard);
    ASSERT_TRUE(waitFor([&] { return !stats->loading(); }));
    auto list = rows<UserItem>(*stats);
    ASSERT_EQ(list.size(), 2u);
    auto mert = list[0], ayse = list[1];

    // The box sits in the photo holder just under its frame.
    auto holder = mert->childAs<rt::MovieClip>("mcUserPhoto");
    ASSERT_TRUE(mert->photo());
    // The photo's index is exactly one below the stroke's, so the frame is drawn over the edge of
    // the picture with nothing between them.
    EXPECT_EQ(holder->getChildIndex(mert->photo().get()) + 1, holder->getChildIndex(holder->child("mcPhotoStroke").get()));
    EXPECT_DOUBLE_EQ(mert->photo()->width(), UserItem::PHOTO_SIZE);

    int loaded = 0;
    // Added before the next wait, since a completion that had already passed would not be counted.
    mert->photo()->addEventListener("complete", [&](rt::Event&) { ++loaded; });
    EXPECT_EQ(mert->photoUrl(), gateway->url("/photos/2.png"));
    ASSERT_TRUE(waitFor([&] { return loaded == 1; }));
    ASSERT_TRUE(mert->photo()->getRawData());
    // The raw data is checked as well as the event, so a load that completes without a usable
    // picture fails here.
    EXPECT_EQ(mert->photo()->getRawData()->width(), 96);
    EXPECT_EQ(ayse->photoUrl(), "") << "no photo without a social link";
    EXPECT_FALSE(ayse->photo()->getRawData());

    mert->setRank(0);  // redrawn with the same address
    // Gives a second load time to arrive; checking the count at once would pass even if one had
    // been started.
    pumpFor(300);
    EXPECT_EQ(loaded, 1) << "the same address is not loaded again";

    // Only http and https: a file address leaves the box empty.
    auto row = UserItem::create(*screenstest::pack(), 0,
                                rt::parseJson(R"({"nameSurname":"Deniz","fbPhoto":"file:///etc/hostname"})"));
    stage->overlay()->addChild(row);
    bool refused = false;
    // The row already exists when this listener is added, so the refusal has to be reported later
    // and not while the row is being built. That is why the test waits for it.
    row->photo()->addEventListener("securityError", [&](rt::Event&) { refused = true; });
    ASSERT_TRUE(waitFor([&] { return refused; }, 2000));
    EXPECT_FALSE(row->photo()->getRawData());
    row->removeFromParent();
}

TEST_F(Statistics, AnAchievementRowShowsItsTableRowGainedOrNot) {
    auto rowsOf = db::DataBase::table("Achievements")->rows();
    // Table positions start at 0 and ids at 1, so items 4 and 19 are achievements 5 and 20.
    // Setting their flags here gives the first two cases a known state whatever ran before.
    rowsOf->items.at(4).recordAs<db::AchievementData>()->gained = false;
    rowsOf->items.at(19).recordAs<db::AchievementData>()->gained = true;
    struct Case {
        const char* entry;
        const char* frame;  // "" for no row
        const char* icon;
    };
    // The first two cases are the two looks, "disabled" when not gained and "up" when gained. The
    // others must give no row: 0 and 30 match no achievement, 2.5 is not whole, and "3" is a
    // string and is not converted.
    const std::vector<Case> cases{
        {R"({"achievementId":5,"gained":false})", "disabled", "lev-5-complete"},
        {R"({"achievementId":20,"gained":true})", "up", "wlcm-3sec"},
        {R"({"achievementId":0})", "", ""},
        {R"({"achievementId":30})", "", ""},
        {R"({"achievementId":2.5})", "", ""},
        {R"({"achievementId":"3"})", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        auto row = AchievementItem::create(*screenstest::pack(), rt::parseJson(c.entry));
        // An empty frame text marks a case without a row, so create must return null and there is
        // nothing more to check.
        if (!*c.frame) {
            EXPECT_FALSE(row);
            continue;
        }
        ASSERT_TRUE(row);
        stage->overlay()->addChild(row);
        EXPECT_EQ(row->currentLabel(), c.frame);
        EXPECT_EQ(row->childAs<rt::MovieClip>("mcIconPlaceholder")->currentLabel(), c.icon);
        // The expected texts are read from the table record the row holds, so rewording an
        // achievement does not break the test.
        auto data = row->data().recordAs<db::AchievementData>();
        EXPECT_EQ(text(*row, "txtTitle"), data->title);
        EXPECT_EQ(text(*row, "txtDescription"), data->description);
        row->removeFromParent();
    }
}
