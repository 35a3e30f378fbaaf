// The interaction presenter on the game's HUD bars and clip pack, the real
// modal manager and interactions of the engine: what a welcome and a request
// show, answers through the stage, the warning that holds the next step, the
// cash desk, the customer's next decision and the waiting-request counter.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "app/controllers/ModalController.hpp"
#include "app/utils/IModal.hpp"
#include "floor/TouchFixture.hpp"
#include "floor/helpers/InteractionHandler.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "hud/views/gui/gauges/GaugeInteraction.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/text/TextField.hpp"
#include "screens/views/gui/modals/ModalDialogue.hpp"

using namespace korvelo;
using namespace korvelo::floor;
using namespace korvelo::floor::testing;

namespace {

struct Presenter : Touch {
    std::shared_ptr<const rt::ClipLibrary> pack = clipPack();
    std::shared_ptr<GaugesTop> top;
    std::shared_ptr<GaugesBottom> bottom;
    std::shared_ptr<InteractionHandler> handler;

    static std::shared_ptr<const rt::ClipLibrary> clipPack() {
        static auto lib = rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");
        return lib;
    }
    void SetUp() override {
        Touch::SetUp();
        pugi::xml_document language;
        ASSERT_TRUE(language.load_file((std::string(KORVELO_CONTENT_DIR) + "/datas/language.xml").c_str()));
        db::DataBase::initTables({language.document_element()});
        top = std::make_shared<GaugesTop>(pack);
        bottom = std::make_shared<GaugesBottom>(pack);
        stage->overlay()->addChild(top);
        stage->overlay()->addChild(bottom);
        handler = InteractionHandler::create({stage, pack, top, bottom});
    }
    void TearDown() override {
        app::ModalController::killAll();
        handler.reset();
        Touch::TearDown();
    }
    [[nodiscard]] std::shared_ptr<screens::ModalDialogue> bubble() const {
        return std::dynamic_pointer_cast<screens::ModalDialogue>(handler->bubble());
    }
    [[nodiscard]] double counted() const { return top->gaugeInteraction()->count(); }
    void click(const rt::DisplayObject& o) {
        auto b = o.getBounds(nullptr);
        const double x = b.x + b.width / 2, y = b.y + b.height / 2;
        stage->pointerMove(0, x, y);
        stage->pointerDown(0, x, y);
        stage->pointerUp(0, x, y);
    }
    /// Taps the answer option of that text in the layout on show.
    void answer(const std::string& text) {
        const auto& layout = bottom->dialogueOptions()->current();
        ASSERT_TRUE(layout);
        for (const char* name : OptionsView::OPTION_NAMES) {
            auto option = layout->childAs<rt::MovieClip>(name);
            auto field = option ? option->childAs<rt::TextField>("mcTFControl.txtOption") : nullptr;
            if (field && field->text().find(text) != std::string::npos) return click(*option);
        }
        FAIL() << "no option " << text;
    }
};

TEST_F(Presenter, AWelcomeHidesTheQueueAndTurnsTheSmileButShowsNoBubble) {
    auto customer = standing("rackA");
    welcome(customer, 7);  // a line and an answer to give
    tap(*customer);
    run(100);
    ASSERT_EQ(started, (std::vector<std::string>{"Welcome"}));
    EXPECT_FALSE(bottom->gaugeInventoryQue()->visible());
    EXPECT_EQ(bottom->gaugeSmile()->state(), InteractionHandler::SMILE_RUNNING);
    EXPECT_FALSE(handler->bubble());
    EXPECT_TRUE(app::ModalController::instances().empty() ||
                app::ModalController::instances().begin()->second.empty());
    EXPECT_TRUE(top->gaugeCleanliness()->visible());
    EXPECT_TRUE(top->gaugeInteraction()->visible());
    EXPECT_EQ(counted(), 0);
    run(1000);  // the answers swing in
    answer("Hoş geldiniz");
    run(1000);  // without a bubble the answer counts at once, after the layout's swing
    EXPECT_TRUE(customer->primaryInteraction() == nullptr || customer->primaryInteraction()->type() == "Notice");
    EXPECT_TRUE(bottom->gaugeInventoryQue()->visible());
    EXPECT_EQ(bottom->gaugeSmile()->state(), InteractionHandler::SMILE_IDLE);
}

TEST_F(Presenter, ARequestPlaysThroughBubbleOptionsQuestionWarningAndCashDeskToItsExit) {
    auto customer = standing("rackB", 9);
    EXPECT_EQ(counted(), 1);
    ASSERT_TRUE(customer->runInteraction(customer->secondaryInteraction()));
    ASSERT_TRUE(runUntil([&] { return !started.empty(); }, 3000, 10));
    EXPECT_EQ(counted(), 1);  // counted until it completes
    // The bubble: at x 100, the line, a shirt's picture.
    ASSERT_TRUE(bubble());
    EXPECT_EQ(bubble()->x(), InteractionHandler::BUBBLE_X);
    EXPECT_EQ(bubble()->message(), "Bu gömleği alabilir miyim?");
    EXPECT_TRUE(bubble()->garmentId() == 2 || bubble()->garmentId() == 6) << bubble()->garmentId();
    // The bars while a request runs.
    EXPECT_FALSE(bottom->gaugeInventoryQue()->visible());
    EXPECT_FALSE(top->gaugeCleanliness()->visible());
    EXPECT_FALSE(top->gaugeInteraction()->visible());
    EXPECT_EQ(bottom->gaugeSmile()->state(), InteractionHandler::SMILE_RUNNING);
    EXPECT_EQ(bottom->chalangeQuestion()->message(), "Hangi kasaya?");
    // The cash desk in the customer's column: the wall behind it, the desk in front.
    const auto column = customer->charLayer()->parent();
    EXPECT_EQ(handler->wallLayer()->parent(), column);
    EXPECT_EQ(handler->deskLayer()->parent(), column);
    EXPECT_EQ(handler->deskLayer()->type(), "content");
    run(1500);  // the close-up has put the customer among the contents; the answers are in

    answer("Kasa kapalı");
    run(700);  // the layout swings out, then "optionSelected"
    EXPECT_FALSE(handler->bubble());
    run(700);
    EXPECT_FALSE(bottom->instantWaring()->visible());
    run(200);  // the bubble's slide and its 500 ms are over: now the answer counts
    ASSERT_TRUE(bottom->instantWaring()->visible());
    EXPECT_EQ(bottom->instantWaring()->message(), "Müşteriyi geri çevirme!");
    run(3000);
    EXPECT_FALSE(customer->secondaryInteraction()->isCompleted());  // the next step waits for the warning

    click(*bottom->instantWaring()->child("mcBtnOk"));
    ASSERT_TRUE(runUntil([&] { return customer->secondaryInteraction()->isCompleted(); }, 2000, 10));
    EXPECT_EQ(counted(), 0);
    EXPECT_FALSE(handler->wallLayer()->parent());
    EXPECT_FALSE(handler->deskLayer()->parent());
    EXPECT_TRUE(bottom->gaugeInventoryQue()->visible());
    EXPECT_TRUE(top->gaugeCleanliness()->visible());
    EXPECT_TRUE(top->gaugeInteraction()->visible());
    EXPECT_EQ(bottom->gaugeSmile()->state(), InteractionHandler::SMILE_IDLE);
    // "ExitStore" [1] after the end: out with a bag once the zoom-out is over.
    ASSERT_TRUE(runUntil([&] { return customer->busy(); }, 3000, 10));
    EXPECT_TRUE(customer->hasBag());
    EXPECT_FALSE(customer->hasItem());
}

TEST_F(Presenter, TheCounterTakesOutEveryRequestThatStopsWaiting) {
    struct Case {
        const char* ending;
        int id;
    };
    const Case cases[] = {{"completed", 3}, {"missed", 6}, {"customer killed", 3}, {"time up", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        auto customer = standing("rackA", c.id);
        ASSERT_EQ(counted(), 1);  // its welcome is not counted
        const std::string ending = c.ending;
        if (ending == "completed") {
            ASSERT_TRUE(customer->runInteraction(customer->secondaryInteraction()));
            ASSERT_TRUE(runUntil([&] { return !started.empty(); }, 3000, 10));
        } else if (ending == "missed") {
            run(1100);
        } else if (ending == "customer killed") {
            customer->kill();
        } else {
            customer->secondaryInteraction()->deactivate();
        }
        EXPECT_EQ(counted(), 0);
        started.clear();
        if (!customer->killed()) customer->kill();
        run(1500);
    }
}

}  // namespace
