// The dialogue views on the game's pack, driven through the stage: the
// option layouts in their host, and the challenge question and instant
// warning panels.

#include <gtest/gtest.h>

#include "HudFixture.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "hud/events/DialogueEvent.hpp"
#include "hud/views/gui/DialogueOptions.hpp"
#include "hud/views/gui/dialogue/DialoguePanel.hpp"

using namespace korvelo;
using hudtest::Heard;

namespace {

// A garmentId of 0 means an answer without a garment: lastResults then stays as it was made, and
// the layout with text and garment shows the text alone. Any other id looks up the matching rows
// of the Garments table.
std::shared_ptr<db::StepOptionData> option(const std::string& text, int garmentId = 0) {
    auto o = std::make_shared<db::StepOptionData>();
    o->text = text;
    if (garmentId)
        o->lastResults = db::DataBase::table("Garments")->findBy(rt::Value::object({{"garmentId", garmentId}}));
    return o;
}

// Record i carries garment 14 + i, so the second record shows garment 15. There are five answers
// to draw from, so n may not exceed 5.
OptionRecords options(int n) {
    const char* answers[] = {"Tabii, hemen bakıyorum.", "Kabinler şu tarafta.", "Bir dakika lütfen.",
                             "Başka bir renk ister misiniz?", "Kasaya buyurun."};
    OptionRecords out;
    for (int i = 0; i < n; ++i) out.push_back(option(answers[i], 14 + i));
    return out;
}

class Options : public hudtest::Hud {
protected:
    // Each layout reports closed once when it first swings out. The wait lets those events arrive
    // and the clear drops them, so that a test's list starts with what its own calls caused.
    void SetUp() override {
        Hud::SetUp();
        host = std::make_shared<DialogueOptions>(hudtest::pack());
        host->setPosition(0, 380);
        heard.listen(*host, {DialogueEvent::OPENED, DialogueEvent::CLOSED, DialogueEvent::SELECTED});
        stage->overlay()->addChild(host);
        run(0.4);  // the start-up swing-outs end
        heard.events.clear();
    }
    // Leaves the options at rest and ready for taps: the swing-in has ended and the opened event
    // has been sent by the time this returns.
    void showAndWait(const OptionRecords& records, const std::string& type) {
        host->show(records, type);
        run(0.4);
    }
    // The index is the place on the screen, row by row: 0 upper left, 1 upper right, 2 lower left,
    // 3 lower right. It is not the index of the record, which depends on the layout.
    std::shared_ptr<rt::MovieClip> clip(const OptionsView& v, int i) const {
        return v.childAs<rt::MovieClip>(OptionsView::OPTION_NAMES[static_cast<std::size_t>(i)]);
    }
    std::shared_ptr<DialogueOptions> host;
    Heard heard;
};

TEST_F(Options, EveryLayoutStartsHiddenAndSaysSoOnce) {
    auto fresh = std::make_shared<DialogueOptions>(hudtest::pack());
    Heard start;
    start.listen(*fresh, {DialogueEvent::CLOSED});
    stage->overlay()->addChild(fresh);
    EXPECT_EQ(fresh->numChildren(), 3);
    EXPECT_EQ(fresh->getChildAt(2), fresh->optionsText());  // drawn on top
    run(0.3);
    // The swing-out is still running at 0.3 s and over by 0.4 s, so the closed events must fall
    // between the two looks, one for each of the three layouts.
    EXPECT_TRUE(start.events.empty());
    run(0.1);
    EXPECT_EQ(start.types(), (std::vector<std::string>(3, "closed")));
    for (const auto& l : {std::shared_ptr<OptionsView>(fresh->optionsText()), std::shared_ptr<OptionsView>(fresh->optionsGarment())})
        EXPECT_FALSE(l->visible());
    // The host reports a fixed size even now, with its layouts hidden, so whoever places it need
    // not wait for options to be shown.
    EXPECT_EQ(fresh->width(), 960);
    EXPECT_EQ(fresh->height(), 145);
}

TEST_F(Options, RecordsFillTheSlotsInEachLayoutsOrder) {
    struct Row {
        const char* type;
        int records;
        std::vector<bool> shown;  // upper left, upper right, lower left, lower right
    };
    // Two records in the garment layout fill places 0 and 2, the left column, where the text
    // layout would fill 0 and 1. With five records the fifth has no place and is left out.
    const Row rows[] = {{"text", 3, {true, true, true, false}},
                        {"textGarment", 3, {true, true, true, false}},
                        {"garment", 2, {true, false, true, false}},
                        {"text", 5, {true, true, true, true}}};
    for (const auto& r : rows) {
        showAndWait(options(r.records), r.type);
        auto v = host->current();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(clip(*v, i)->visible(), r.shown[static_cast<std::size_t>(i)]) << r.type << " " << i;
        // Each row closes before the next opens, so clips left visible by one type or count cannot
        // pass for those of the next.
        host->hide();
        run(0.4);
    }
    // Column by column in the garment layouts: the third record stands upper right.
    showAndWait(options(3), "garment");
    auto garments = host->optionsGarment();
    // Filling goes down the left column first: record 0 to place 0, record 1 to place 2, record 2
    // to place 1. Hence the button at 1 holds the third answer and the clip at 2 shows garment 15
    // of the second record.
    EXPECT_EQ(garments->buttons()[1]->data().recordAs<db::StepOptionData>()->text, "Bir dakika lütfen.");
    EXPECT_EQ(garments->buttons()[2]->data().recordAs<db::StepOptionData>()->text, "Kabinler şu tarafta.");
    EXPECT_EQ(clip(*garments, 2)->childAs<rt::MovieClip>("mcGarmentVisuals")->currentFrameLabel(), "garmentID15");
    // Row by row in the text layout.
    showAndWait(options(3), "text");
    EXPECT_EQ(text(*clip(*host->optionsText(), 1), "mcTFControl.txtOption"), "Kabinler şu tarafta.");
}

// With no layout chosen yet, an unknown type shows nothing and raises no event. Once the garment
// layout has been used, the same unknown type fills and opens that one again, here with four
// records.
TEST_F(Options, AnUnknownTypeKeepsTheLayoutChosenLast) {
    host->show(options(2), "mixed");
    run(0.4);
    EXPECT_EQ(host->current(), nullptr);
    EXPECT_TRUE(heard.events.empty());
    showAndWait(options(2), "garment");
    host->hide();
    run(0.4);
    showAndWait(options(4), "mixed");
    EXPECT_EQ(host->current(), host->optionsGarment());
    EXPECT_TRUE(host->optionsGarment()->visible());
    EXPECT_TRUE(clip(*host->optionsGarment(), 3)->visible());
}

TEST_F(Options, TheTappedRecordComesOutSevenTenthsOfASecondLater) {
    auto records = options(4);
    showAndWait(records, "text");
    ASSERT_EQ(heard.types(), (std::vector<std::string>{"opened"}));
    auto layout = host->optionsText();
    click(*clip(*layout, 3));  // lower right: the fourth record
    // A search from position 0 that returns 0 means the label begins with "selected", whatever
    // follows it.
    EXPECT_EQ(clip(*layout, 3)->currentLabel().rfind("selected", 0), 0u);
    run(0.2);
    click(*clip(*layout, 0));  // taps while they swing out change nothing
    // 0.2 + 0.48 is 0.68 s after the first tap, still too early, and 0.04 more makes 0.72 s. The
    // event thus falls close to 0.7 s, and the second tap neither delayed it nor replaced the
    // record chosen.
    run(0.48);
    EXPECT_EQ(heard.types(), (std::vector<std::string>{"opened"}));
    run(0.04);
    ASSERT_EQ(heard.types(), (std::vector<std::string>{"opened", "optionSelected"}));
    EXPECT_TRUE(heard.events[1].data.same(rt::Value(records[3])));
    EXPECT_TRUE(heard.events[1].bubbles);
    EXPECT_FALSE(layout->visible());
}

// The layout is first shown and closed once, so the tap at 0.1 s meets a full swing-in from the
// hidden state. The tap must leave no button selected, or the later tap on the second option would
// not be the first choice.
TEST_F(Options, ATapDuringTheSwingInChoosesNothing) {
    showAndWait(options(2), "text");
    host->hide();
    run(0.4);
    heard.events.clear();
    host->show(options(2), "text");
    run(0.1);
    auto layout = host->optionsText();
    click(*clip(*layout, 0));
    run(0.3);
    EXPECT_EQ(heard.types(), (std::vector<std::string>{"opened"}));
    for (const auto& b : layout->buttons()) EXPECT_FALSE(b->selected());
    click(*clip(*layout, 1));
    // Longer than the 0.7 s between a tap and its event, so the choice has come out by the next
    // line.
    run(0.75);
    EXPECT_EQ(heard.types(), (std::vector<std::string>{"opened", "optionSelected"}));
    EXPECT_EQ(heard.events[1].data.recordAs<db::StepOptionData>()->text, "Kabinler şu tarafta.");
}

// Without a tap the layout ends with closed and never sends optionSelected. The two looks at 0.3 s
// and 0.4 s place the event at the end of the swing-out.
TEST_F(Options, HideWhileWaitingClosesWithoutAChoice) {
    showAndWait(options(3), "textGarment");
    host->hide();
    run(0.3);
    EXPECT_EQ(heard.types(), (std::vector<std::string>{"opened"}));
    run(0.1);
    EXPECT_EQ(heard.types(), (std::vector<std::string>{"opened", "closed"}));
    EXPECT_FALSE(host->optionsTextGarment()->visible());
}

TEST_F(Options, OptionsTurnAboutThePivotAndComeToRest) {
    auto layout = host->optionsText();
    auto c = clip(*layout, 0);
    showAndWait(options(4), "text");
    // The resting place is taken from a first showing, so the second one can be held against it.
    // Turning about a point off the clip's origin changes x and y as well as the angle, and small
    // errors could otherwise add up from one showing to the next.
    double restX = c->x(), restY = c->y();
    host->hide();
    run(0.4);
    host->show(options(4), "text");
    // Read before any time has run: show itself must set the starting angle, or the clip would
    // flash at its old angle for a frame.
    EXPECT_NEAR(c->rotationDegrees(), -90, 1e-9);  // the left column from -90
    EXPECT_NEAR(clip(*layout, 1)->rotationDegrees(), 90, 1e-9);
    auto pivot = layout->child("mcOptionPivot");
    EXPECT_FALSE(pivot->visible());
    // The pivot keeps its place on the turned clip.
    rt::Point onClip = c->globalToLocal(layout->localToGlobal({pivot->x(), pivot->y()}));
    run(0.1);
    rt::Point later = layout->globalToLocal(c->localToGlobal(onClip));
    EXPECT_NEAR(later.x, pivot->x(), 1e-6);
    EXPECT_NEAR(later.y, pivot->y(), 1e-6);
    run(0.3);
    EXPECT_NEAR(c->rotationDegrees(), 0, 1e-9);
    EXPECT_NEAR(c->x(), restX, 1e-6);
    EXPECT_NEAR(c->y(), restY, 1e-6);
}

TEST_F(Options, AnswerTextsShrinkToFitDownToSeven) {
    const std::string longAnswer =
        "Hemen yardımcı olayım: beden tablosuna birlikte bakalım, sonra stok sisteminden diğer mağazaların "
        "stoğunu kontrol edip ürünü sizin adınıza ayırtalım; uygun olursa kargoyla evinize de gönderebiliriz, "
        "değişim ve iade koşullarını da açıkça anlatırım, hiç merak etmeyin.";
    const std::string medium =
        "Bu gömlek size çok yakışır, bir de mavisini deneyin mi? İsterseniz kabine kadar eşlik edeyim, "
        "bedeniniz yoksa depodan getiririm.";
    // The text layout fills row by row, so record i lands in place i, and the sizes below can be
    // read with the index of the record.
    auto records = OptionRecords{option("Tabii."), option(medium), option(longAnswer + " " + longAnswer)};
    showAndWait(records, "text");
    auto layout = host->optionsText();
    // Reads the size at the first character, which stands for the whole text as long as one format
    // covers the field.
    auto size = [&](int i) { return layout->textControl(static_cast<std::size_t>(i))->textField()->formatAt(0).size; };
    EXPECT_EQ(size(0), 14);
    EXPECT_LT(size(1), 14);
    // The middle answer must stop between the two ends: smaller than 14 because it does not fit at
    // full size, larger than 7 because shrinking ends as soon as the text is at most 56 high.
    EXPECT_GT(size(1), 7);
    EXPECT_LE(layout->textControl(1)->textHeight(), 56);
    EXPECT_EQ(size(2), 7);  // still too tall at 7: cut at the greatest height
    EXPECT_GT(layout->textControl(2)->textHeight(), 56);
    EXPECT_EQ(layout->textControl(2)->textField()->height(), 56);
    // Each field is centred in a box 56 high.
    auto f = layout->textControl(0)->textField();
    // The space left over is split evenly: a field 20 high would stand at y 18.
    EXPECT_DOUBLE_EQ(f->y(), (56 - f->height()) / 2);
    EXPECT_NE(text(*clip(*layout, 2), "mcTFControl.txtOption").find("ğ"), std::string::npos);
}

// The second answer has no garment. In column order it lands lower left, which is why its clip is
// number 2 and not 1.
TEST_F(Options, TextUnderAGarmentOrCentredAlone) {
    showAndWait({option("Bu gömlek", 14), option("Hiçbiri")}, "textGarment");
    auto layout = host->optionsTextGarment();
    auto withGarment = clip(*layout, 0), alone = clip(*layout, 2);  // column order: the second record is lower left
    EXPECT_TRUE(withGarment->child("mcGarmentVisuals")->visible());
    EXPECT_EQ(withGarment->child("mcTFControl")->y(), 72);
    // Below the picture the text begins at 72 and may be 58 high, whereas an answer without a
    // picture may use 127.
    EXPECT_EQ(layout->textControl(0)->maxHeight(), 58);
    EXPECT_FALSE(alone->child("mcGarmentVisuals")->visible());
    EXPECT_EQ(layout->textControl(2)->maxHeight(), 127);
    auto holder = alone->child("mcTFControl");
    // The text alone is centred in a height of 144 and then moved down by 5: a holder 44 high
    // would stand at 50 + 5, that is 55.
    EXPECT_DOUBLE_EQ(holder->y(), (144 - holder->height()) / 2 + 5);
    EXPECT_EQ(layout->textControl(0)->textField()->x(), 0);
}

TEST_F(Options, ALayoutEndsItsOwnGroupNotTheOneTheIdNamesNow) {
    auto older = OptionsText::create(hudtest::pack());
    stage->overlay()->addChild(older);
    auto newer = OptionsGarment::create(hudtest::pack());
    stage->overlay()->addChild(newer);
    // Both layouts register their group under the same id, and the later one takes the name over.
    // An older layout that cleared the name while being disposed would take the newer one's group
    // away with it.
    ASSERT_EQ(RadioGroup::getRaidoGroup(OptionsView::GROUP_ID), newer->group());
    older->dispose();
    EXPECT_EQ(RadioGroup::getRaidoGroup(OptionsView::GROUP_ID), newer->group());
    // The newer layout's group still makes its options exclusive.
    newer->buttons()[0]->setSelected(true);
    // Selecting a second button has to release the first through the group, which shows that the
    // group itself still works and not just that the id still finds it.
    newer->buttons()[1]->setSelected(true);
    EXPECT_FALSE(newer->buttons()[0]->selected());
    EXPECT_EQ(newer->group()->selectedItem(), newer->buttons()[1]);
    // The layout whose group the id does name clears it, so the registry is empty at the end and
    // holds no disposed group.
    newer->dispose();
    EXPECT_EQ(RadioGroup::getRaidoGroup(OptionsView::GROUP_ID), nullptr);
}

// --- question and warning ---------------------------------------------------------------------

class Panels : public hudtest::Hud {
protected:
    void SetUp() override {
        Hud::SetUp();
        question = ChallangeQuestion::create(hudtest::pack());
        warning = InstantWarning::create(hudtest::pack());
        question->setPosition(20, 20);
        warning->setPosition(500, 20);
        stage->overlay()->addChild(question);
        stage->overlay()->addChild(warning);
    }
    static double size(const DialoguePanel& p) { return p.textControl()->textField()->formatAt(0).size; }
    std::shared_ptr<ChallangeQuestion> question;
    std::shared_ptr<InstantWarning> warning;
};

TEST_F(Panels, QuestionsShrinkUntilTheyFitAndStayCentred) {
    const double base = question->baseSize();
    EXPECT_EQ(base, 15);
    question->show("Müşteri bedenini soruyor.");
    EXPECT_EQ(size(*question), base);
    std::string longer;
    // Six sentences are long enough to need a smaller size and short enough to fit before 7 is
    // reached. Forty repeats further down go past that end.
    for (int i = 0; i < 6; ++i) longer += "Müşteri aradığı pantolonun bedenini bulamadığını söylüyor ve yardım istiyor. ";
    question->show(longer);
    EXPECT_LT(size(*question), base);
    EXPECT_GT(size(*question), 7);
    // The fit is judged with a tenth to spare: the text itself may be at most 96 / 1.1, about
    // 87.3, high.
    EXPECT_LE(1.1 * question->textControl()->textHeight(), 96);
    auto f = question->textControl()->textField();
    EXPECT_EQ(f->width(), 382);
    EXPECT_DOUBLE_EQ(f->y(), (96 - f->height()) / 2);
    std::string huge;
    for (int i = 0; i < 40; ++i) huge += "Çok uzun bir durum açıklaması. ";
    question->show(huge);
    EXPECT_EQ(size(*question), 7);
    // The field was fetched before this text was shown, so the panel must go on using the same
    // field for each question.
    EXPECT_EQ(f->height(), 96);  // cut at its greatest height
}

TEST_F(Panels, TheSameQuestionIsNotLaidOutAgain) {
    question->show("Ne yapmalısın?");
    auto f = question->textControl()->textField();
    // Text written straight into the field serves as a mark. It survives when show gets the
    // question it already has, and goes when a different question makes the panel lay out its text
    // again.
    f->setText("elle yazıldı");
    question->show("Ne yapmalısın?");
    EXPECT_EQ(f->text(), "elle yazıldı");
    question->show("Başka bir soru?");
    EXPECT_EQ(f->text(), "Başka bir soru?");
}

TEST_F(Panels, WarningsShowTheFrameOfTheirColour) {
    // Types count from 0 and frames from 1, so type 2 stands on frame 3. The message is read on
    // each frame, because the text has to be there whichever colour is shown.
    for (auto [type, frame] : {std::pair{0, 1}, {1, 2}, {2, 3}}) {
        warning->show("Gülümse!", type);
        EXPECT_EQ(warning->currentFrame(), frame);
        EXPECT_EQ(text(*warning, "mcTFControl.txtMessage"), "Gülümse!");
    }
    std::string huge;
    for (int i = 0; i < 30; ++i) huge += "Müşteriyi suçlar gibi konuşma; önce özür dile. ";
    warning->show(huge, 2);
    EXPECT_EQ(size(*warning), 7);
    EXPECT_EQ(warning->textControl()->textField()->height(), 132);
    // A short text after a very long one must come back to the base size. Starting from the size
    // used last would leave it at 7.
    warning->show("Kısa.", 0);
    EXPECT_EQ(size(*warning), warning->baseSize());
    EXPECT_GE(warning->textControl()->textField()->height(), 25);
}

TEST_F(Panels, AWarningClosesOnTheFirstClickAfterItsFadeIn) {
    Heard heard;
    heard.listen(*warning, {DialogueEvent::OPENED, DialogueEvent::CLOSED});
    warning->show("Alarmı kontrol etmeden müşteriyi gönderme.", 1);
    // The warning is already visible but wholly transparent, so its fade always begins at 0,
    // unlike the question's, which goes on from the alpha it has.
    EXPECT_EQ(warning->alpha(), 0);
    EXPECT_TRUE(warning->visible());
    run(0.2);
    click(*warning);  // during the fade-in: ignored
    run(0.2);
    EXPECT_EQ(heard.types(), (std::vector<std::string>{"opened"}));
    EXPECT_EQ(warning->alpha(), 1);
    EXPECT_TRUE(warning->mouseEnabled());
    // The click lands on the button inside the panel, while the earlier one went to the panel
    // itself. The panel still counts as open at 0.3 s and reports closed by 0.4 s.
    click(*warning->child("mcBtnOk"));
    run(0.3);
    EXPECT_EQ(heard.types(), (std::vector<std::string>{"opened"}));
    run(0.1);
    EXPECT_EQ(heard.types(), (std::vector<std::string>{"opened", "closed"}));
    EXPECT_FALSE(warning->visible());
    EXPECT_FALSE(warning->mouseEnabled());
    for (const auto& e : heard.events) EXPECT_FALSE(e.bubbles);
    // The click listener went with the fade-out: a later fade-in needs a new click.
    warning->show("Tekrar.", 0);
    run(0.4);
    warning->hide();
    run(0.4);
    EXPECT_EQ(heard.types(), (std::vector<std::string>{"opened", "closed", "opened", "closed"}));
}

TEST_F(Panels, PanelsSpeakOnlyToTheirOwnListeners) {
    int captured = 0;
    // A capturing listener on the parent sees an event on its way down to the panel, even one that
    // does not bubble. It can therefore tell an event that was never sent from one that was sent
    // and merely did not rise.
    stage->overlay()->addEventListener(DialogueEvent::CLOSED, [&](rt::Event&) { ++captured; }, {.capture = true});
    warning->show("Bir", 0);
    run(0.4);
    warning->hide();
    run(0.4);
    EXPECT_EQ(captured, 0);  // nobody listened on the panel: nothing was sent
    int own = 0;
    warning->addEventListener(DialogueEvent::CLOSED, [&](rt::Event&) { ++own; });
    warning->show("İki", 0);
    run(0.4);
    warning->hide();
    run(0.4);
    EXPECT_EQ(own, 1);
    // The parent counts this one close and not the earlier one: a single listener on the panel is
    // what makes the event go out at all.
    EXPECT_EQ(captured, 1);
}

TEST_F(Panels, AFadeCancelsTheOneUnderwayAndTheQuestionFadesFromWhereItStands) {
    Heard heard;
    heard.listen(*question, {DialogueEvent::OPENED, DialogueEvent::CLOSED});
    question->show("Bir soru");
    run(0.4);
    question->hide();
    run(0.2);
    double partway = question->alpha();
    EXPECT_GT(partway, 0);
    EXPECT_LT(partway, 1);
    // The text is the one already shown, so there is nothing to lay out, yet the fade must still
    // turn round.
    question->show("Bir soru");  // fades in again from where it stands
    EXPECT_EQ(question->alpha(), partway);
    run(0.4);
    EXPECT_EQ(heard.types(), (std::vector<std::string>{"opened", "opened"}));  // the cancelled fade-out never ended
    EXPECT_EQ(question->alpha(), 1);
}

}  // namespace
