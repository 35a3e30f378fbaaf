// The store manager's message and the two special-task briefs: what each
// shows of its data, the garment pictures and type icons, and their OK
// buttons (the message's acts once, a brief's at every tap).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/helpers/TaskBriefs.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "runtime/text/TextField.hpp"
#include "screens/PopUpFixture.hpp"
#include "screens/views/gui/modals/ModalLabeling.hpp"
#include "screens/views/gui/modals/ModalManagerDialogue.hpp"
#include "screens/views/gui/modals/ModalTransfer.hpp"

using namespace korvelo;
using namespace korvelo::app;
using korvelo::screens::BaseModal;
using korvelo::screens::ModalLabeling;
using korvelo::screens::ModalManagerDialogue;
using korvelo::screens::ModalTransfer;
using screenstest::EventLog;
using screenstest::PopUps;

namespace {

// The names are the child clips looked up under an icon, and their order here is the order in
// which typesShown reports them. A child outside this list is never looked at.
const std::vector<std::string> kTypeChildren{"mcShirt", "mcTshirt", "mcSweatshirt", "mcPants"};

// Uses EXPECT because ASSERT needs a function that returns void. A name missing from the table
// therefore fails the test but still comes back as null, and a caller that reads its caption would
// crash.
std::shared_ptr<db::ManagerWarningData> warning(const std::string& name) {
    auto row = db::DataBase::table("ManagerWarnings")
                   ->findBy(rt::Value::object({{"name", name}}))
                   .recordAs<db::ManagerWarningData>();
    EXPECT_TRUE(row) << name;
    return row;
}

// Only the id and the type are set, as these two drive the picture label and the type icon; the
// other fields keep their defaults.
std::shared_ptr<db::GarmentData> garment(int id, const std::string& type) {
    auto g = std::make_shared<db::GarmentData>();
    g->garmentId = id;
    g->garmentType = type;
    return g;
}

class ManagerPopUps : public PopUps {
protected:
    /// The type children of a type icon that show, in their order.
    static std::vector<std::string> typesShown(const rt::MovieClip& p, const std::string& icon) {
        // A child that is missing and one that is hidden are both left out, so an empty result
        // means only that none of the four can be seen.
        std::vector<std::string> out;
        for (const auto& c : kTypeChildren)
            if (auto child = p.child(icon + "." + c); child && child->visible()) out.push_back(c);
        return out;
    }
    // Checks that exactly one type child shows and that its texture stands at the label built from
    // the id, so id 14 gives "garmentID14". The ASSERT leaves only this helper; the calling test
    // goes on with its next check.
    static void expectTypeIcon(const rt::MovieClip& p, const std::string& icon, const std::string& child,
                               int garmentId) {
        EXPECT_EQ(typesShown(p, icon), std::vector<std::string>{child});
        EXPECT_EQ(labelOf(p, icon + "." + child + ".mcTexture"), "garmentID" + std::to_string(garmentId));
        auto next = p.child(icon + "." + child + ".mcTextureNext");
        ASSERT_TRUE(next);
        EXPECT_FALSE(next->visible()) << "the second layer is the carried cards' alone";
    }
};

}  // namespace

TEST_F(ManagerPopUps, TheMessageShowsItsCaptionAndClosesAtTheFirstTapOfOk) {
    for (const std::string name :
         {"allWellApprove", "specialTaskLabeling"}) {  // the second has an empty caption
        SCOPED_TRACE(name);
        auto row = warning(name);
        auto m = openManagerPopUp<ModalManagerDialogue>(rt::Value(row));
        EXPECT_EQ(textOf(*m, "txtMessage"), row->caption);
        // The caption has reached the text field, yet data() stays null: the record handed over at
        // opening cannot be read back from the pop-up.
        EXPECT_TRUE(m->data().isNull());
        // The log is attached after the pop-up is created and still catches OPENED, because that
        // event comes only once the clock runs.
        EventLog log(*m);
        run(30000);
        EXPECT_EQ(log.seen, std::vector<std::string>{ModalEvent::OPENED}) << "it waits for OK";
        tap(*m, "mcBtnOk");
        // Taken right after the tap, before the clock moves, so the closing time below is measured
        // from the start of the slide-out.
        const double closing = rt::now();
        // 200 ms falls inside the 350 ms slide-out, so the second tap lands while the pop-up is
        // still moving.
        run(200);
        const double yMidway = m->y();
        tap(*m, "mcBtnOk");
        EXPECT_DOUBLE_EQ(m->y(), yMidway) << "a second tap does nothing";
        run(400);
        EXPECT_EQ(log.seen, (std::vector<std::string>{ModalEvent::OPENED, ModalEvent::CLOSED}));
        // This also rules out a late restart: a slide begun again at 200 ms would end near 550 ms,
        // which still fits in the 600 ms run here but not within a frame of 350.
        EXPECT_NEAR(log.at[1] - closing, 350, FRAME_MS + 1);
        EXPECT_FALSE(registered(m));
    }
}

// A marker written straight into the field shows whether setData draws. The same caption leaves
// the marker in place, while a different one replaces it.
TEST_F(ManagerPopUps, TheMessageRefreshesOnlyForANewText) {
    auto m = openManagerPopUp<ModalManagerDialogue>(rt::Value(warning("smileLow")));
    auto field = m->childAs<rt::TextField>("txtMessage");
    ASSERT_TRUE(field);
    field->setText("overwritten");
    m->setData(rt::Value(warning("smileLow")));
    EXPECT_EQ(field->text(), "overwritten");
    m->setData(rt::Value(warning("cabinWarning")));
    EXPECT_EQ(field->text(), warning("cabinWarning")->caption);
}

TEST_F(ManagerPopUps, TheLabelingBriefShowsTheGarmentItsTypeAndTheBonuses) {
    struct Case {
        const char* what;
        int garmentId;
        const char* type;
        double energy, satisfaction;
        std::vector<std::string> typeShown;
        const char* energyText;
        const char* satisfactionText;
    };
    // Each row pairs a type spelling and two bonuses with what should show. Capitals do not matter
    // ("SWEATSHIRT" finds mcSweatshirt). A bonus above zero gets a plus sign, zero stands bare, a
    // negative one has its own minus, and a fraction is kept, as in 12.5 giving "+12.5".
    const std::vector<Case> cases{
        {"a shirt given with capitals", 14, "Shirt", 40, 0, {"mcShirt"}, "+40", "0"},
        {"pants", 36, "pants", 20, 50, {"mcPants"}, "+20", "+50"},
        {"a negative bonus keeps its sign", 26, "SWEATSHIRT", -5, 12.5, {"mcSweatshirt"}, "-5", "+12.5"},
        {"a type outside the four shows no type icon", 45, "mannequin", 1, 1, {}, "+1", "+1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto brief = std::make_shared<LabelingTaskBrief>();
        brief->garmentData = garment(c.garmentId, c.type);
        brief->count = 5;
        brief->energy = c.energy;
        brief->satisfaction = c.satisfaction;
        auto b = openManagerPopUp<ModalLabeling>(rt::Value(brief));
        EXPECT_EQ(textOf(*b, "mcTitle.txtTitle"), "ETİKET DEĞİŞTİRME");
        // The large picture is checked for every case, also for the mannequin, whose type has no
        // icon: the picture follows the id and not the type.
        EXPECT_EQ(labelOf(*b, "mcGarmentVisual"), "garmentID" + std::to_string(c.garmentId));
        EXPECT_EQ(typesShown(*b, "mcGarment"), c.typeShown);
        // The guard is needed because the mannequin case has an empty list, and reading its first
        // element would be undefined.
        if (!c.typeShown.empty()) expectTypeIcon(*b, "mcGarment", c.typeShown[0], c.garmentId);
        EXPECT_EQ(textOf(*b, "mcBonusEnergy.txtValue"), c.energyText);
        EXPECT_EQ(textOf(*b, "mcBonusSatisfaction.txtValue"), c.satisfactionText);
        EXPECT_EQ(textOf(*b, "mcTaskCount.txtValue"), "5");
        // Each case opens a pop-up of its own, so this one is dropped before the next is opened.
        ModalController::killAll();
    }
}

TEST_F(ManagerPopUps, AGarmentWithoutAPictureLeavesThePictureWhereItWas) {
    auto brief = std::make_shared<LabelingTaskBrief>();
    brief->garmentData = garment(20, "shirt");
    auto b = openManagerPopUp<ModalLabeling>(rt::Value(brief));
    // Cleared after the opening, so a trace found below can only come from the change of garment
    // that follows.
    traces.clear();
    // No picture carries this id. The label must stay at garment 20, and the label that could not
    // be found must be named in a trace.
    b->setGarmentData(garment(9999, "shirt"));
    EXPECT_EQ(labelOf(*b, "mcGarmentVisual"), "garmentID20");
    EXPECT_TRUE(traces.contains("garmentID9999"));
}

TEST_F(ManagerPopUps, TheTransferBriefShowsBothGarmentsOfOneType) {
    auto brief = std::make_shared<TransferTaskBrief>();
    brief->garmentIdFrom = 3;
    brief->garmentIdTo = 7;
    // The mixed capitals are deliberate: garmentType() must give the type back in lower case, and
    // both icons must pick mcTshirt from it.
    brief->garmentType = "TShirt";
    brief->count = 6;
    brief->energy = 25;
    brief->satisfaction = 55;
    auto b = openManagerPopUp<ModalTransfer>(rt::Value(brief));
    EXPECT_EQ(textOf(*b, "mcTitle.txtTitle"), "ÜRÜN TRANSFERİ");
    EXPECT_EQ(b->garmentType(), "tshirt");
    EXPECT_EQ(labelOf(*b, "mcGarmentFrom"), "garmentID3");
    EXPECT_EQ(labelOf(*b, "mcGarmentTo"), "garmentID7");
    // The two icons share one type but each has its own id, so a mix-up of the from and to
    // garments would show here.
    expectTypeIcon(*b, "mcGarmentIconFrom", "mcTshirt", 3);
    expectTypeIcon(*b, "mcGarmentIconTo", "mcTshirt", 7);
    EXPECT_EQ(textOf(*b, "mcTaskCount.txtValue"), "6");
    EXPECT_EQ(textOf(*b, "mcBonusEnergy.txtValue"), "+25");
    EXPECT_EQ(textOf(*b, "mcBonusSatisfaction.txtValue"), "+55");
}

TEST_F(ManagerPopUps, ATransferWithoutEitherIdOrTheTypeShowsItsTitleAlone) {
    struct Case {
        const char* what;
        int from, to;
        const char* type;
    };
    // Every case lacks just one of the three values, with 0 standing for no garment and an empty
    // string for no type. Any one of them is enough to stop the fill.
    for (const Case& c : {Case{"no garment to start from", 0, 7, "tshirt"},
                          Case{"no garment to put", 3, 0, "tshirt"}, Case{"no type", 3, 7, ""}}) {
        SCOPED_TRACE(c.what);
        // What the symbol shows before any data, to compare with.
        auto bare = screenstest::pack()->createAs<ModalTransfer>(ModalTransfer::SYMBOL);
        auto brief = std::make_shared<TransferTaskBrief>();
        brief->garmentIdFrom = c.from;
        brief->garmentIdTo = c.to;
        brief->garmentType = c.type;
        // The count and the bonuses are valid on purpose: that they stay undrawn shows that the
        // whole fill is skipped, not just the garment part.
        brief->count = 6;
        brief->energy = 25;
        brief->satisfaction = 55;
        auto b = openManagerPopUp<ModalTransfer>(rt::Value(brief));
        EXPECT_EQ(textOf(*b, "mcTitle.txtTitle"), "ÜRÜN TRANSFERİ");
        // Compared with the untouched symbol rather than with fixed values, so the checks hold
        // whatever texts and frames the artwork starts with.
        for (const char* path : {"mcGarmentFrom", "mcGarmentTo", "mcGarmentIconFrom.mcTshirt.mcTexture",
                                 "mcGarmentIconTo.mcTshirt.mcTexture"})
            EXPECT_EQ(labelOf(*b, path), labelOf(*bare, path)) << path;
        for (const char* icon : {"mcGarmentIconFrom", "mcGarmentIconTo"})
            EXPECT_EQ(typesShown(*b, icon), typesShown(*bare, icon)) << icon;
        for (const char* path :
             {"mcTaskCount.txtValue", "mcBonusEnergy.txtValue", "mcBonusSatisfaction.txtValue"})
            EXPECT_EQ(textOf(*b, path), textOf(*bare, path)) << path;
        ModalController::killAll();
    }
}

TEST_F(ManagerPopUps, ASecondOkOnABriefStartsItsSlideOutAgainFromTheRestingPlace) {
    auto brief = std::make_shared<LabelingTaskBrief>();
    brief->garmentData = garment(14, "shirt");
    auto b = openManagerPopUp<ModalLabeling>(rt::Value(brief));
    EventLog log(*b);
    // Lets the slide-in finish first, so that OPENED is logged and the tap starts from the resting
    // place.
    run(400);
    tap(*b, "mcBtnOk");
    run(200);
    EXPECT_LT(b->y(), -b->height() / 2) << "well on its way up";
    tap(*b, "mcBtnOk");
    const double again = rt::now();
    EXPECT_DOUBLE_EQ(b->hiddenFraction(), 0) << "back at its resting place";
    // The first slide-out would have ended 150 ms after the second tap. At 300 ms there is still
    // no CLOSED, so the second tap replaced it.
    run(300);
    EXPECT_EQ(log.seen, std::vector<std::string>{ModalEvent::OPENED}) << "the first slide-out never ends";
    run(100);
    EXPECT_EQ(log.seen, (std::vector<std::string>{ModalEvent::OPENED, ModalEvent::CLOSED}));
    // The full 350 ms are counted from the second tap, and CLOSED comes once although OK was
    // tapped twice.
    EXPECT_NEAR(log.at[1] - again, 350, FRAME_MS + 1);
}
