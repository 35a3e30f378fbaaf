// The level list against the local gateway: asked for when the slide-in
// starts, one row per `Levels` row in table order (the rows the server did
// not cover keep the data file's values), locked rows that take no tap, the
// choice reported with its record, the back button leaving no level, a
// failed list; and the row's own reading of records without stars or lock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "screens/MenuFixture.hpp"
#include "screens/views/gui/modals/LevelItem.hpp"
#include "screens/views/gui/modals/ModalLevels.hpp"

using namespace korvelo;
using korvelo::app::ModalEvent;
using korvelo::screens::LevelItem;
using korvelo::screens::ModalLevels;
using screenstest::EventLog;
using screenstest::MenuPopUps;

namespace {

class Levels : public MenuPopUps {
protected:
    static rt::Value levelsRow(std::size_t i) { return db::DataBase::table("Levels")->rows()->items.at(i); }
    static int frameOf(const rt::MovieClip& row, const char* stars) {
        return row.childAs<rt::MovieClip>(stars)->currentFrame();
    }
    static std::string titleOf(const rt::MovieClip& row) {
        return row.childAs<rt::TextField>("txtTitleLevel")->text();
    }
};

}  // namespace

TEST_F(Levels, TheServersListFillsTheRowsInTableOrderAndOnlyOpenRowsCanBeChosen) {
    // The server knows three levels; the first is passed, the second played.
    startGateway("normal", {"--levels", "3"});
    signIn(1);
    play({.userId = 1, .levelId = 1, .score = 420, .satisfactionStar = 3, .cleanlinessStar = 2, .success = true});
    play({.userId = 1, .levelId = 2, .score = 180, .satisfactionStar = 1, .success = false});

    auto list = openMenu<ModalLevels>();
    frames(1);
    EXPECT_TRUE(list->loading()) << "asked for as the slide-in starts";
    EXPECT_EQ(pendingCalls(), 1u);
    EXPECT_TRUE(list->child("mcProgress")->visible());
    EventLog log(*list);
    std::vector<rt::Value> chosen;
    list->addEventListener(ModalEvent::TRIGGERED, [&](rt::Event& e) { chosen.push_back(e.data); });
    ASSERT_TRUE(waitFor([&] { return !list->loading(); }));
    run(400);
    EXPECT_FALSE(list->child("mcProgress")->visible());

    struct Row {
        const char* title;
        int satisfactionFrame, cleanlinessFrame;
        bool locked;
    };
    const std::vector<Row> expected{
        {"Pazartesi", 4, 3, false}, {"Salı", 2, 1, false}, {"Çarşamba", 1, 1, true}, {"Perşembe", 1, 1, true},
        {"Cuma", 1, 1, true},       {"Cumartesi", 1, 1, true}, {"Pazar", 1, 1, true},
    };
    auto rows = list->rows();
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(titleOf(*rows[i]), expected[i].title);
        EXPECT_EQ(frameOf(*rows[i], "mcStarsCustomer"), expected[i].satisfactionFrame);
        EXPECT_EQ(frameOf(*rows[i], "mcStarsCleanliness"), expected[i].cleanlinessFrame);
        EXPECT_EQ(rows[i]->locked(), expected[i].locked);
        EXPECT_EQ(rows[i]->currentLabel(), expected[i].locked ? "disabled" : "up");
        EXPECT_TRUE(rows[i]->data().same(levelsRow(i))) << "the table's own row";
        EXPECT_EQ(rows[i]->data().recordAs<db::LevelData>()->levelId, static_cast<int>(i));
    }
    // One step of the scrollbar is one row; the rows past the list's mask
    // do not make the pop-up taller than its design height.
    EXPECT_DOUBLE_EQ(rows[1]->y() - rows[0]->y(), ModalLevels::ROW_STEP);
    EXPECT_GT(list->list()->container()->getBounds(list.get()).bottom(), 540);
    EXPECT_DOUBLE_EQ(list->height(), 540);

    tap(*rows[2], "txtTitleLevel");  // locked
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(list->level().isNull());
    tap(*rows[1], "txtTitleLevel");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_TRUE(chosen[0].same(levelsRow(1)));
    EXPECT_TRUE(list->level().same(levelsRow(1)));
    EXPECT_EQ(log.seen, (std::vector<std::string>{"modalOpened", "triggered:LEVEL_SELECTED"}));
    run(400);
    EXPECT_TRUE(registered(list)) << "the list does not close itself";

    // As the menu does: it slides the list out and reads the choice once
    // the manager has destroyed it.
    rt::Value chosenAtClose;
    list->addEventListener(ModalEvent::CLOSED, [&](rt::Event&) { chosenAtClose = list->level(); });
    list->transitonOut()->restart();
    run(400);
    EXPECT_TRUE(list->disposed());
    EXPECT_TRUE(chosenAtClose.same(levelsRow(1)));
}

TEST_F(Levels, BackLeavesNoLevelAndAFailedListStaysEmpty) {
    startGateway("http500");
    signIn(1);
    auto list = openMenu<ModalLevels>();
    EventLog log(*list);
    frames(1);
    tap(*list, "mcBtnBack");
    ASSERT_TRUE(waitFor([&] { return !list->loading(); }));
    run(400);
    EXPECT_TRUE(list->rows().empty());
    EXPECT_FALSE(list->child("mcProgress")->visible());
    EXPECT_EQ(log.seen, (std::vector<std::string>{"modalOpened"})) << "the back button waits for the slide-in";

    tap(*list, "mcBtnBack");
    tap(*list, "mcBtnBack");
    run(400);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"modalOpened", "modalClosed"}));
    EXPECT_TRUE(list->level().isNull());
    EXPECT_FALSE(registered(list));
}

TEST_F(Levels, ARowWithoutStarsOrLockShowsNoStarsAndStaysLocked) {
    struct Case {
        const char* record;
        const char* title;
        int satisfactionFrame, cleanlinessFrame;
        bool locked;
    };
    const std::vector<Case> cases{
        {R"({})", "", 1, 1, true},
        {R"({"locked":false})", "", 1, 1, false},
        {R"({"title":"Cuma","satisfactionStar":5,"cleanlinessStar":2,"locked":false})", "Cuma", 6, 3, false},
        {R"({"title":"Pazar","satisfactionStar":9,"cleanlinessStar":-2,"locked":true})", "Pazar", 6, 1, true},
        {R"({"title":"Salı","locked":null})", "Salı", 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto row = LevelItem::create(*screenstest::pack(), rt::parseJson(c.record));
        stage->overlay()->addChild(row);
        EXPECT_EQ(titleOf(*row), c.title);
        EXPECT_EQ(frameOf(*row, "mcStarsCustomer"), c.satisfactionFrame);
        EXPECT_EQ(frameOf(*row, "mcStarsCleanliness"), c.cleanlinessFrame);
        EXPECT_EQ(row->button()->disabled(), c.locked);
        EXPECT_EQ(row->currentLabel(), c.locked ? "disabled" : "up");
        row->removeFromParent();
        EXPECT_TRUE(row->disposed()) << "a row disposes itself when it leaves the stage";
    }

    // Setting a field redraws; null forgets the record and keeps the drawing.
    auto row = LevelItem::create(*screenstest::pack(), rt::parseJson(R"({"title":"Cuma"})"));
    stage->overlay()->addChild(row);
    row->setLocked(false);
    row->setSatisfactionStar(2);
    EXPECT_EQ(row->currentLabel(), "up");
    EXPECT_EQ(frameOf(*row, "mcStarsCustomer"), 3);
    row->setData({});
    EXPECT_TRUE(row->data().isNull());
    EXPECT_EQ(titleOf(*row), "Cuma");
    row->removeFromParent();
}
