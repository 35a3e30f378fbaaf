// The player's side of the first level, headless on the shipped content: the
// store floor and its cabins built through the scene registry, the start-up's
// customer kinds, the content's interactions, the HUD bars on the game's clip
// pack, the interaction presenter and the garment handler. Taps go through
// the stage; the answers are the player's, scripted by step.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/controllers/ModalController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "app/utils/GameParams.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/events/InteractionEvent.hpp"
#include "floor/events/InventoryEvent.hpp"
#include "floor/helpers/InteractionHandler.hpp"
#include "floor/helpers/InventoryHandler.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "floor/models/char/CharAI.hpp"
#include "floor/models/layout/CharContainer.hpp"
#include "floor/models/layout/CharLayer.hpp"
#include "floor/models/layout/ContainerClasses.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "hud/views/gui/gauges/GaugeInteraction.hpp"
#include "media/game/resource/CharResource.hpp"
#include "runtime/Random.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/CellAnim.hpp"
#include "scene/helpers/animation/ColumnAnim.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/views/ContainerView.hpp"
#include "scene/views/SceneView.hpp"
#include "screens/views/gui/modals/ModalDialogue.hpp"
#include "support/ContentAtlases.hpp"
#include "support/VisiblePoint.hpp"

using namespace korvelo;
using namespace korvelo::floor;

namespace {

// The length of one simulated frame in milliseconds. The helpers below wait in whole frames, so
// run(1500) is 75 of them.
constexpr double kStep = 20;

// Joins the store, the customers and the HUD in one fixture and drives them frame by frame. The
// helpers build on each other: frame() moves everything one step, runUntil() repeats it until a
// condition holds, tap() and click() act through the stage, and answerThrough() combines them to
// play a whole request.
struct ShippedPlay : testing_support::ContentTest {
    /// The voice clips last a second each, whatever the files say.
    std::shared_ptr<rt::FakeAudio> audio = std::make_shared<rt::FakeAudio>();
    rt::ScopedAudio installed{audio};
    std::shared_ptr<app::GameClock> clock = app::GameClock::getInstance();
    std::shared_ptr<InteractionsController> dispatcher = InteractionsController::instance();
    std::shared_ptr<const rt::ClipLibrary> pack;
    std::shared_ptr<GaugesTop> top;
    std::shared_ptr<GaugesBottom> bottom;
    std::shared_ptr<InteractionHandler> presenter;
    std::shared_ptr<InventoryHandler> garments;
    std::shared_ptr<scene::BaseScene> level;
    app::GameModel& model = *app::GameModel::instance();
    // The interaction types in the order they started, filled by the listener in SetUp. Cases
    // compare the whole vector, so an extra start is noticed as well as a missing one.
    std::vector<std::string> started;

    // The steps build on each other: singletons are emptied, scenes are created, their containers
    // prepared, then the customer kinds and the HUD, and the presenter once both gauges exist. No
    // frame runs in here, so a case begins at the same moment of manual time in every run.
    void SetUp() override {
        ContentTest::SetUp();
        registerContainerClasses();
        InventoryController::resetInstance();
        db::DataBase::dropTable("containers");
        rt::SkeletonFactory::shared().clear();
        rt::WorldClock::shared().clear();
        app::GameParams::reset();
        model.reset();
        model.setInteractions(rt::Value::list());
        model.setSpecialTasks(rt::Value::list());
        model.setAchievements(rt::Value::list());
        model.setMiniGames(rt::Value::list());
        model.setTimeline(rt::Value::list());
        // The display root is given before any scene is created, so the scenes have a place to go
        // to.
        scene::SceneController::setDisplayRoot(stage->scene());
        // The data of all scenes is registered first and two scenes are then built from it. The
        // rest stay plain data.
        for (const auto& record : content.scenes) scene::SceneController::addSceneData(record);
        for (const char* id : {"level1", "cabinArea1"}) model.scenes()[id] = scene::SceneController::createScene(id);
        level = model.scenes()["level1"];
        // Comes after both scenes are built, because the containers to prepare belong to their
        // columns.
        InventoryController::prepareContainers();
        // Puts the scene, its cells and their columns straight into the state that follows the
        // entrance animation. No case has to sit through it, and taps meet a floor that is already
        // in place.
        level->view()->animation()->setState(scene::AnimTiming::IN_COMPLETE);
        for (const auto& cell : level->cells()) {
            cell->view()->animation()->setState(scene::AnimTiming::IN_COMPLETE);
            for (const auto& column : cell->columns()) column->view()->animation()->setState(scene::AnimTiming::IN_COMPLETE);
        }
        // The main floor becomes the current scene after the cabin area was created, so the order
        // of creation doesn't decide which scene is shown.
        scene::SceneController::setCurrentScene(level);
        CharController::resetInstance();
        for (const auto& kind : CharResource::startupKinds())
            CharController::addCharResource(kind.gender, kind.voicePrefix, kind.records);
        CharController::setLifetime(300);

        pack = rt::ClipLibrary::load(std::string(KORVELO_CONTENT_DIR) + "/library.xml");
        top = std::make_shared<GaugesTop>(pack);
        bottom = std::make_shared<GaugesBottom>(pack);
        stage->overlay()->addChild(top);
        stage->overlay()->addChild(bottom);
        InteractionsController::clear();
        // The whole range 1..3 is open here, since the cases work with the content's own rows and
        // not with a hand-picked set.
        dispatcher->setMinDifficulty(1);
        dispatcher->setMaxDifficulty(3);
        // The static_cast relies on this type being raised with an InteractionEvent and nothing
        // else; there is no run-time check.
        dispatcher->addEventListener(InteractionEvent::ON_STARTED, [this](rt::Event& e) {
            started.push_back(static_cast<InteractionEvent&>(e).interaction->type());
        });
        // Takes the stage, the clip pack and both gauges, so it can be made only once these exist.
        presenter = InteractionHandler::create({stage, pack, top, bottom});
        garments = InventoryHandler::create(bottom->gaugeInventoryQue());
        garments->listen();

        clock->setDuration(600000);
        clock->setExtendedTime(60000);
        clock->reset();
        clock->start();
    }
    // Undoes SetUp from the outside in. The garment handler stops listening and the presenter is
    // released while the gauges and the dispatcher still exist, the controllers and scenes follow,
    // and the base class comes last because the steps before it still use what it provides.
    void TearDown() override {
        garments->unlisten();
        presenter.reset();
        app::ModalController::killAll();
        dispatcher->removeAllEventListeners();
        InteractionsController::clear();
        CharController::resetInstance();
        app::GameClock::clear();
        scene::SceneController::resetInstance();
        db::DataBase::dropTable("containers");
        InventoryController::clear();
        InventoryController::resetInstance();
        rt::WorldClock::shared().clear();
        rt::SkeletonFactory::shared().clear();
        model.scenes().clear();
        model.reset();
        app::GameParams::reset();
        ContentTest::TearDown();
    }

    // The order matters: time moves first, so that timers falling due in this frame run now, then
    // the tweens, then the skeletons. The skeleton clock is handed the length of the step, whereas
    // the timers and tweens get no argument.
    void frame() {
        time.advance(kStep);
        rt::runDueTimers();
        rt::TweenEngine::instance().update();
        rt::WorldClock::shared().advance(kStep);
    }
    // Checks the condition before each frame, so one that already holds costs no time. A limit of
    // 100 gives five frames and up to six checks, the last one after the final frame. The result
    // tells whether the condition held, so wrap it in an assertion where the wait must succeed.
    template <class Done>
    bool runUntil(Done done, double ms) {
        for (double spent = 0; spent < ms; spent += kStep) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void run(double ms) {
        // A condition that is never true makes the loop use up its full time. The length is
        // rounded up to whole frames, so 30 ms becomes 40.
        runUntil([] { return false; }, ms);
    }
    // Moves, presses and releases at one point with no frame in between, which makes a tap and not
    // a drag. Effects that need time show only after the case runs some frames.
    void click(double x, double y) {
        stage->pointerMove(0, x, y);
        stage->pointerDown(0, x, y);
        stage->pointerUp(0, x, y);
    }
    // Aims at the middle of the object's bounds and doesn't look for anything in front of it. For
    // customers, which racks can hide, use tap().
    void click(const rt::DisplayObject& o) {
        auto b = o.getBounds(nullptr);
        click(b.x + b.width / 2, b.y + b.height / 2);
    }
    /// A touch on a part of the customer that nothing stands in front of,
    /// once the camera shows its column (waiting, as a player would, while
    /// it walks behind a rack).
    void tap(const CharAI& customer) {
        // The column is read again on each pass because the customer may walk on while the camera
        // travels. The limit counts 100 passes and not real time: a pass that moves the camera
        // takes 900 ms more than is added to the counter, so a customer that keeps walking can use
        // far more than ten seconds of level time.
        for (double waited = 0; waited < 10000; waited += 100) {
            const int column = static_cast<int>(customer.charLayer()->parent()->data()->index);
            if (level->cameraController()->columnIndex() != column) {
                level->cameraController()->columnAnim(column);
                run(900);
            }
            if (auto point = testing_support::visiblePoint(*stage, *customer.charContainer()->view()))
                return click(point->x, point->y);
            run(100);
        }
        ADD_FAILURE() << "the customer stays hidden behind the store";
    }
    /// A customer on its way in, its welcome waiting.
    std::shared_ptr<CharAI> walkingIn() {
        // The 1500 ms afterwards let the customer get some way in before a case acts. Nothing here
        // waits for the welcome to become active, so a case that depends on that should check it.
        auto customer = CharController::spawnCharacter();
        EXPECT_TRUE(customer);
        dispatcher->createInteraction(customer, false);
        run(1500);
        return customer;
    }
    // Filled through a reference and not returned, because the fatal assertions in answerThrough
    // can be used only in a function that returns void. What was recorded before a failure stays
    // readable.
    struct Answered {
        std::vector<int> steps;  // the steps answered, in order
        bool warned = false;     // an instant warning was shown and closed
    };
    /// Plays a running request to its end: each turn waits for the answers
    /// (a spoken line first), runs `shown` once they have swung in, taps the
    /// first option the script gives for the step (step id -> option ids)
    /// and closes the instant warning that follows, if any.
    void answerThrough(Interaction& request, const std::map<int, std::vector<int>>& script, Answered& answered,
                       const std::function<void()>& shown = [] {}) {
        // Twelve turns at most, so a script whose steps lead back to one another ends instead of
        // hanging. Reaching the limit is not reported here, which is why the callers check
        // afterwards that the request was completed.
        for (int turn = 0; turn < 12 && !request.isCompleted(); ++turn) {
            const auto& options = bottom->dialogueOptions();
            ASSERT_TRUE(runUntil([&] { return request.isCompleted() || (options->current() && options->current()->visible()); },
                                 30000));
            if (request.isCompleted()) break;
            run(800);  // the answers have swung in
            shown();
            // Remembered before the tap, as answering moves the request to another step. The saved
            // id is what the script lookup, the record and the wait at the end of the turn all
            // refer to.
            const int step = request.currentStep() ? request.currentStep()->stepId : 0;
            ASSERT_TRUE(script.contains(step)) << step;
            ASSERT_TRUE(answer(script.at(step))) << step;
            answered.steps.push_back(step);
            // Waits up to 2.5 s for a warning that many answers don't bring; running out of time
            // here is normal and not a failure. When one appears, 600 ms pass before its button is
            // tapped.
            if (runUntil([&] { return bottom->instantWaring()->visible(); }, 2500)) {
                answered.warned = true;
                run(600);
                click(*bottom->instantWaring()->child("mcBtnOk"));
            }
            // Waits for the step to change, since the old answers may stay on show for a while
            // after the tap. Without this the next turn could find them still visible and answer
            // the same step twice.
            runUntil([&] { return request.isCompleted() || request.currentStep()->stepId != step; }, 30000);
        }
    }
    /// Taps, in the options on show, the first of `wanted` (option ids) it shows.
    bool answer(const std::vector<int>& wanted) {
        const auto& layout = bottom->dialogueOptions()->current();
        if (!layout) return false;
        // The script's order outranks the order on screen: all visible slots are searched for the
        // first wanted id before the second is tried. This lets a script list fallbacks for a step
        // that doesn't show each of its options.
        for (int id : wanted)
            for (std::size_t i = 0; i < OptionsView::OPTION_NAMES.size(); ++i) {
                auto option = layout->childAs<rt::MovieClip>(OptionsView::OPTION_NAMES[i]);
                if (!option || !option->visible()) continue;
                auto field = option->childAs<rt::TextField>("mcTFControl.txtOption");
                auto record = db::DataBase::table("StepOptions")
                                  ->findBy(rt::Value::object({{"optionId", id}}))
                                  .recordAs<db::StepOptionData>();
                if (!field || !record) continue;
                // The shown text begins as the row's text up to its first placeholder.
                const std::string head = record->text.substr(0, record->text.find('{'));
                // True when the field's text starts with the head; searching backwards from
                // position 0 can match nowhere else. For a row text such as "It costs {x} today"
                // the head is "It costs ". A text with no placeholder is compared in full, because
                // find() then gives the largest value and substr() takes the whole string.
                if (field->text().rfind(head, 0) == 0) {
                    click(*option);
                    return true;
                }
            }
        return false;
    }
};

TEST_F(ShippedPlay, ATapRunsAWelcomeAndALaterTapTheNoticeThatFollowsIt) {
    // A fixed seed makes the random draws, and so the customer and the delays, the same in each
    // run. Another seed may need other waits below.
    rt::seedRandom(4);
    auto customer = walkingIn();
    tap(*customer);
    // No frame runs between the click and this check, so the welcome has to start within the tap
    // itself.
    ASSERT_EQ(started, (std::vector<std::string>{"Welcome"}));
    // The notice has to be in the primary slot and also active: it can sit there before its delay
    // is over, when a tap would not run it yet.
    ASSERT_TRUE(runUntil([&] { return customer->primaryInteraction() && customer->primaryInteraction()->type() == "Notice" &&
                                      customer->primaryInteraction()->isActive(); },
                         30000));
    // Makes the customer stand still, so that it is not walking behind a rack while tap() looks
    // for a visible point.
    customer->stop();
    tap(*customer);
    EXPECT_EQ(started, (std::vector<std::string>{"Welcome", "Notice"}));
    EXPECT_FALSE(presenter->bubble());
}

TEST_F(ShippedPlay, ARequestGoesIntoCloseUpIsAnsweredAndZoomsOutIntoItsExit) {
    rt::seedRandom(7);
    auto customer = walkingIn();
    dispatcher->activateInteraction(customer, 10);
    // 70 s is an upper bound for the time trigger to fire; the wait ends with the first frame in
    // which the request is ready.
    ASSERT_TRUE(runUntil([&] { return customer->hasInteraction(); }, 70000));
    EXPECT_EQ(top->gaugeInteraction()->count(), 1);
    // A welcome of its own again (the first one has long run out).
    dispatcher->createInteraction(customer, false);
    // The welcome hands over to the waiting request at once.
    tap(*customer);
    // The hand-over is not immediate on screen, so the second start is awaited for up to 8 s. The
    // whole vector is then compared, which fixes the order as well as the number.
    ASSERT_TRUE(runUntil([&] { return started.size() == 2; }, 8000)) << started.size();
    EXPECT_EQ(started, (std::vector<std::string>{"Welcome", "Main"}));
    EXPECT_TRUE(customer->inCloseUp());
    // Maps a step to the options acceptable there, best first. At step 1000 the player takes 10001
    // if it is shown, else 10003, else 10002.
    const std::map<int, std::vector<int>> script = {
        {1000, {10001, 10003, 10002}}, {1002, {10023, 10021, 10022}}, {1004, {10042, 10041}}, {1003, {10032, 10031}}};
    // These flags collect what was seen on any turn. The bubble, the question and the cash desk
    // needn't be on show at the same time, so each flag stays true once it has been set.
    bool cashDesk = false, asked = false, bubbled = false;
    // Held by the case itself, so the request can still be asked about after it is completed and
    // the customer has let go of it.
    auto request = customer->secondaryInteraction();
    ASSERT_TRUE(request);
    Answered answered;
    answerThrough(*request, script, answered, [&] {
        bubbled = bubbled || presenter->bubble();
        asked = asked || (bottom->chalangeQuestion()->visible() && !bottom->chalangeQuestion()->message().empty());
        cashDesk = cashDesk || presenter->wallLayer()->parent();
    });
    const bool warned = answered.warned;
    ASSERT_TRUE(runUntil([&] { return request->isCompleted(); }, 30000));
    EXPECT_TRUE(bubbled);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(warned);
    EXPECT_TRUE(cashDesk);
    EXPECT_FALSE(presenter->wallLayer()->parent());
    EXPECT_EQ(top->gaugeInteraction()->count(), 0);
    // Leaving the close-up and setting off for the exit take some time after the request is
    // completed, hence a wait for both together and not an immediate check.
    ASSERT_TRUE(runUntil([&] { return !customer->inCloseUp() && customer->busy(); }, 5000));
    EXPECT_TRUE(customer->hasBag());
    EXPECT_EQ(level->cameraController()->zoom(), 0);
}

TEST_F(ShippedPlay, ATimedRequestStartsThroughTheNoticeWaitingBesideItAndIsAnswered) {
    rt::seedRandom(5);
    // A customer given the gift request on arrival, as the spawner would;
    // its welcome is left to run out.
    auto customer = walkingIn();
    // Activated by id and not drawn, so the case depends on the seed for the delays but not for
    // which request the customer gets.
    dispatcher->activateInteraction(customer, 19);
    auto request = customer->secondaryInteraction();
    ASSERT_TRUE(request);
    ASSERT_TRUE(runUntil([&] { return request->isActive(); }, 62000)) << "the request's time trigger";
    // A notice followed the welcome and waits beside the request: the
    // request never runs on a tap of its own, the notice's hand-over runs it.
    auto notice = customer->primaryInteraction();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->type(), "Notice");
    ASSERT_TRUE(runUntil([&] { return notice->isActive(); }, 15000)) << "a notice waiting within the request's lifetime";
    // Two waits have passed since the request became active, and its lifetime was running
    // meanwhile. This tells a request that expired apart from a hand-over that failed.
    ASSERT_TRUE(request->isActive()) << "the request ran out first";
    customer->stop();
    tap(*customer);
    ASSERT_TRUE(runUntil([&] { return started.size() == 2; }, 8000)) << started.size();
    EXPECT_EQ(started, (std::vector<std::string>{"Notice", "Main"}));
    EXPECT_TRUE(notice->isCompleted());
    EXPECT_TRUE(customer->inCloseUp());
    ASSERT_TRUE(customer->primaryInteraction());
    // Compares the pointers and not the types, as the replacement is a notice too.
    EXPECT_NE(customer->primaryInteraction(), notice) << "a fresh notice replaces the one that handed over";

    // At the shared payment step the current-interaction criterion sends
    // this request on to the gift wrapping.
    const std::map<int, std::vector<int>> script = {
        {1900, {19001, 19002}}, {1901, {19011}}, {1004, {10041}}, {1903, {19031}}};
    Answered answered;
    answerThrough(*request, script, answered);
    ASSERT_TRUE(runUntil([&] { return request->isCompleted(); }, 30000));
    EXPECT_FALSE(request->isFail());
    // The exact path is checked, not just the completion: 1903 after 1004 shows that the shared
    // step branched for this interaction.
    EXPECT_EQ(answered.steps, (std::vector<int>{1900, 1901, 1004, 1903}));
    const auto& steps = request->interactionEntry()["steps"];
    ASSERT_TRUE(steps.isList());
    // One entry for each of the four answers given above.
    EXPECT_EQ(steps.asList()->items.size(), 4u);
    EXPECT_GT(model.score(), 0);
    ASSERT_TRUE(runUntil([&] { return !customer->inCloseUp() && customer->busy(); }, 5000));
    EXPECT_TRUE(customer->hasBag());
    EXPECT_FALSE(InteractionsController::interactionInProgress());
}

TEST_F(ShippedPlay, AGateAlarmIsAnsweredThroughItsCriterionAndAnUnansweredOneBringsTheManagersWarning) {
    rt::seedRandom(9);
    // A smile of 60 is below the 65 where the criteria change, so the first answer takes the lower
    // branch. The other three values give the effects checked later a known start.
    model.setSmile(60);
    model.setEnergy(50);
    model.setSatisfaction(50);
    model.setCumulativeSatisfaction(50);
    std::vector<std::string> warnings;
    // The listener sits beside the fixture's own and ignores events whose data is not a manager's
    // warning row.
    dispatcher->addEventListener(InteractionEvent::FOLLOW_UP, [&](rt::Event& e) {
        if (auto row = e.data.recordAs<db::ManagerWarningData>()) warnings.push_back(row->name);
    });
    // A customer on its way out with the alarm's trigger armed: the gate
    // sounds as it passes the store's entrance.
    auto leaving = [&] {
        // The alarm is activated before the customer is sent out, because its trigger answers to
        // the customer's movement and would otherwise miss it. The interaction is taken from the
        // slot at once and returned with the customer, so both can be followed after the customer
        // changes its state.
        auto customer = walkingIn();
        dispatcher->activateInteraction(customer, 11);
        customer->exitStore();
        auto alarm = customer->secondaryInteraction();
        EXPECT_TRUE(runUntil([&] { return alarm->isActive(); }, 60000)) << "the alarm at the gate";
        return std::pair{customer, alarm};
    };

    auto [customer, alarm] = leaving();
    EXPECT_TRUE(customer->exclamation());
    EXPECT_EQ(top->gaugeInteraction()->count(), 1);
    tap(*customer);  // a waiting Main2 runs on a leaving customer's tap
    ASSERT_TRUE(runUntil([&] { return !started.empty() && started.back() == "Main2"; }, 8000));
    // The apology has criteria on the smile: below 65 their first row
    // decides, with half the score and a reminder to smile; the answer at
    // the receipt has none.
    struct Turn {
        int step, option;
        const char* warning;
    };
    // An empty text in the table means that no warning may appear. The check below turns "not
    // shown" into an empty string, so one comparison covers a missing, an unexpected and a wrong
    // warning.
    for (const Turn& t : {Turn{1100, 11001, "Gülümse!"}, Turn{1101, 11011, ""}}) {
        SCOPED_TRACE(t.step);
        // The step and the visible answers are awaited together: the step may change while the
        // previous answers are still on screen, and a tap would then go to the old turn.
        ASSERT_TRUE(runUntil([&] { return alarm->currentStep() && alarm->currentStep()->stepId == t.step &&
                                          bottom->dialogueOptions()->current() &&
                                          bottom->dialogueOptions()->current()->visible(); },
                             30000));
        run(800);
        ASSERT_TRUE(answer({t.option}));
        const bool warned = runUntil([&] { return bottom->instantWaring()->visible(); }, 2500);
        EXPECT_EQ(warned ? bottom->instantWaring()->message() : "", t.warning);
        if (warned) {
            run(600);
            click(*bottom->instantWaring()->child("mcBtnOk"));
        }
    }
    ASSERT_TRUE(runUntil([&] { return alarm->isCompleted(); }, 30000));
    EXPECT_FALSE(alarm->isFail());
    // 50 and 100 at smile 60.
    EXPECT_DOUBLE_EQ(model.score(),
                     std::floor(50 / 2.0 + 50 * 60 / 200.0 + 0.5) + std::floor(100 / 2.0 + 100 * 60 / 200.0 + 0.5));
    // The entry records the choice while the model records the result. The first answer adds 40 to
    // the score (25 + 15, from the criterion's 50), though its entry says 100; the second adds 80
    // (50 + 30), which makes 120 in all.
    const auto& steps = alarm->interactionEntry()["steps"];
    ASSERT_TRUE(steps.isList());
    ASSERT_EQ(steps.asList()->items.size(), 2u);
    EXPECT_EQ(steps.at(0)["optionId"].asNumber(), 11001);
    EXPECT_EQ(steps.at(0)["score"].asNumber(), 100) << "the record keeps the option row's own effects";
    EXPECT_EQ(steps.at(1)["optionId"].asNumber(), 11011);
    ASSERT_TRUE(runUntil([&] { return !customer->inCloseUp(); }, 5000));
    EXPECT_TRUE(warnings.empty());

    // Nobody answers the next alarm: 15 s at -3, then the manager's warning
    // with its own effects on the model.
    auto [other, missed] = leaving();
    // Taken once the second alarm is active and before it starts to cost anything, so the checks
    // below measure this alarm alone and not what the first one changed.
    const double satisfaction = model.satisfaction(), cumulative = model.cumulativeSatisfaction();
    const double energy = model.energy(), smile = model.smile(), mood = model.mood();
    ASSERT_TRUE(runUntil([&] { return missed->isFail(); }, 20000));
    // The loss is 15 times 3, which is 45, and the cumulative value is expected to grow by the
    // same amount. The manager's warning then shows in energy, smile and mood, not in these two.
    EXPECT_DOUBLE_EQ(model.satisfaction(), satisfaction - 45);
    EXPECT_DOUBLE_EQ(model.cumulativeSatisfaction(), cumulative + 45);
    EXPECT_EQ(warnings, std::vector<std::string>{"alarmWarning"});
    EXPECT_DOUBLE_EQ(model.energy(), energy - 5);
    EXPECT_DOUBLE_EQ(model.smile(), smile - 10);
    EXPECT_DOUBLE_EQ(model.mood(), mood - 10);
    EXPECT_FALSE(other->exclamation());
    EXPECT_EQ(top->gaugeInteraction()->count(), 0);
}

TEST_F(ShippedPlay, ScriptedLabelingAndTransferTasksEachCompleteOnce) {
    rt::seedRandom(11);
    auto& camera = *level->cameraController();
    // Both tasks run in one case on the same floor, the second after the first has finished, so
    // anything the first leaves behind would disturb the second.
    for (int taskId : {InventoryHandler::TASK_LABELING, InventoryHandler::TASK_TRANSFER}) {
        SCOPED_TRACE(taskId);
        // Declared inside the loop, so each task counts its completions from zero.
        int completions = 0;
        auto heard = rt::listen(garments, InventoryEvent::TASK_COMPLETED, [&](rt::Event&) { ++completions; });
        if (taskId == InventoryHandler::TASK_LABELING)
            ASSERT_TRUE(garments->createLabelingTask(2));
        else
            ASSERT_TRUE(garments->createTransferingTask(2).second);
        // The player works the flagged stacks one by one where they stand, and
        // picks up the task garment's loose pieces there too.
        for (int guard = 0; guard < 40 && !garments->taskCompleted(); ++guard) {
            std::shared_ptr<OrganizedHolder> next;
            // Takes the first stack that still has work to do; once one is found, the rest are
            // passed over. The search is repeated on each turn because working a stack changes the
            // counts.
            for (const auto& rack : InventoryController::instance()->containers())
                for (const auto& stack : rack->organizedHolders())
                    if (!next && stack->taskCount() > 0) next = stack;
            if (next) {
                auto rack = next->container();
                // Climbs the layout from the rack: two levels up is the column, three the layer
                // that gives the depth, and four the scene. A change to that nesting breaks all
                // three lines.
                const int column = static_cast<int>(rack->parent()->parent()->data()->index);
                const int depth = rack->parent()->parent()->parent()->data()->phiIndex;
                if (auto scene = rack->parent()->parent()->parent()->parent(); scene != level) {
                    // Setting the count to zero takes the stack out of the search; otherwise the
                    // next turn would find the same one again and use up the guard without
                    // progress.
                    next->setTaskCount(0);  // a cabin's: not on this floor
                    continue;
                }
                // The camera goes to the column first and zooms second, with time for each
                // movement to finish, so the stack is in view before it is worked.
                camera.columnAnim(column);
                run(900);
                camera.zoomAnim(depth);
                run(700);
                // The touch is raised on the inventory controller directly and doesn't go through
                // the stage, so this case doesn't test whether the stack can be hit with a
                // pointer.
                InventoryEvent touch(InventoryEvent::PLACEHOLDER_TOUCH);
                touch.holder = next;
                InventoryController::instance()->dispatchEvent(touch);
            }
            run(1000);
            // With no stack flagged and the queue empty there is nothing left to work, so the loop
            // ends early. If the queue still holds pieces, further turns give them time to be
            // dealt with.
            if (!next && garments->que()->items().empty()) break;
        }
        ASSERT_TRUE(runUntil([&] { return garments->taskCompleted(); }, 60000));
        // Three more seconds after completion give a second completion event the chance to arrive;
        // without them the count of one would prove less.
        run(3000);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(model.stCount(), 0);
        // Stops and restarts the handler between the tasks, so the next one begins with newly made
        // subscriptions. After the last task this leaves it listening, as TearDown expects.
        garments->unlisten();
        garments->listen();
    }
}

}  // namespace
