// Running an interaction: the order of a step's parts, the step actions,
// answers and their records, and the content faults that would hold the
// game's lock.

#include "floor/InteractionFixture.hpp"
#include "minigames/MiniGameEvents.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"

namespace korvelo::floor::testing {
namespace {

/// A mini-game pop-up the test ends by hand: it fades in and out over
/// 0.35 s and keeps the data it was given.
class TestGame : public rt::Sprite, public app::IModal {
public:
    std::shared_ptr<rt::Animation> transitonIn() override { return fade(1, "modalOpened"); }
    // Counts the requests to close, so a test can tell that one end closes the pop-up exactly
    // once.
    std::shared_ptr<rt::Animation> transitonOut() override {
        ++outs;
        return fade(0, "modalClosed");
    }
    void dispose() override { rt::Sprite::dispose(); }
    void removeFromParent(bool d = false) override { rt::DisplayObject::removeFromParent(d); }
    void setData(rt::Value v) override {
        // The data is stored before the end is raised, so a listener that reacts at once already
        // finds it. With endAtOnce the event fires inside this call, and a listener added only
        // afterwards would miss it.
        data_ = std::move(v);
        if (endAtOnce) dispatch("MiniGameEnd", {}, true);
    }
    rt::Value data() const override { return data_; }
    const std::string& guid() const override { return guid_; }
    void setGuid(std::string g) override { guid_ = std::move(g); }

    /// Raises the end from inside the game, as the games do.
    void end(const std::string& result = "") {
        minigames::MiniGameEvents e(minigames::MiniGameEvents::GAME_END, result);
        dispatchEvent(e);
    }

    // Static because the registry creates the game during a run, so a test has no instance to
    // configure beforehand. It outlives a test, which is why SetUp clears it.
    static inline bool endAtOnce = false;
    int outs = 0;

private:
    std::shared_ptr<rt::Animation> fade(double alpha, const char* raised) {
        auto self = std::static_pointer_cast<TestGame>(this->self());
        std::weak_ptr<TestGame> weak = self;
        // The tween is returned paused and its caller has to start it. The callback holds only a
        // weak pointer, so it does not keep the pop-up alive and raises nothing once the pop-up is
        // gone.
        return rt::Tween::to(self, 0.35, {{"alpha", alpha}}, {.paused = true, .onComplete = [weak, raised] {
                                                                  if (auto p = weak.lock()) p->dispatch(raised);
                                                              }});
    }
    rt::Value data_;
    std::string guid_;
};

class InteractionRunTest : public InteractionTest {
protected:
    void SetUp() override {
        // The base fixture comes first, since the lines below use objects it sets up, such as the
        // fake sound.
        InteractionTest::SetUp();
        TestGame::endAtOnce = false;
        InteractionsController::setStage(stage);
        app::MiniGameRegistry::add("MiniGame_Test", app::ModalClass::of<TestGame>());
        // The clip lasts 1000 ms, so wait(1050) in the tests ends just after it.
        fake->define(Voices::path("F01_E01_A01"), 1000);
    }
    /// The mini-game open now, if any.
    static std::shared_ptr<TestGame> openGame() {
        const auto& groups = app::ModalController::instances();
        auto it = groups.find("miniGames");
        if (it == groups.end()) return nullptr;
        for (const auto& p : it->second)
            if (auto g = std::dynamic_pointer_cast<TestGame>(p)) return g;
        return nullptr;
    }
    /// A running interaction of row 23 at a step.
    std::shared_ptr<Interaction> runAt(const std::shared_ptr<RecordingCustomer>& c, int stepId) {
        auto i = give(c, 23);
        present(i);
        // The first step of row 23 is the full one; jump the row to `stepId`.
        i->row()->stepId = stepId;
        run(c, i);
        return i;
    }

    // Created with the fixture object, hence before SetUp passes it to the controller, and kept
    // for the length of the test.
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(960, 540);
};

// Each part starts only when the one before it is over: the clip at 1000 ms, then the game
// including its 350 ms fade-out, then the options and right after them the question. The asserts
// between the waits check that nothing comes early.
TEST_F(InteractionRunTest, StepRunsVoiceThenMiniGameThenOptionsThenQuestion) {
    auto c = customer();
    auto i = runAt(c, 2300);
    EXPECT_EQ(dispatcher->currentInteraction(), i);
    EXPECT_EQ(played("Bell"), 1) << "the before phase";
    const auto& dialogue = last("showDialogue");
    EXPECT_EQ(dialogue.data["type"].asText(), "garment");
    EXPECT_EQ(dialogue.data["text"].asText(), "Mavi gömlek var mı?");
    auto garment = dialogue.data["garment"].recordAs<db::GarmentData>();
    ASSERT_TRUE(garment);
    EXPECT_EQ(garment->garmentType, "shirt");
    EXPECT_EQ(c->emotions, std::vector<int>{3});
    EXPECT_EQ(c->animStates, std::vector<std::string>{"talking"});
    EXPECT_FALSE(openGame()) << "the game waits for the clip";

    wait(1050);
    EXPECT_EQ(c->animStates, (std::vector<std::string>{"talking", "idle"}));
    auto game = openGame();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->data().deepEquals(rt::Value::list({true})));
    EXPECT_EQ(count("showOptions"), 0);
    game->end();
    // The end asks for the close at once, but the options hang on the fade's completion, so they
    // are still absent here and appear after the 400 ms wait.
    EXPECT_EQ(game->outs, 1);
    EXPECT_EQ(count("showOptions"), 0) << "options wait for the close";
    wait(400);
    EXPECT_EQ(count("showOptions"), 1);
    // Keeps just the two event types in question, so the check covers their relative order
    // whatever else was raised.
    std::vector<std::string> tail;
    for (const auto& h : heard)
        if (h.type == "showOptions" || h.type == "showChallanceQuestion") tail.push_back(h.type);
    EXPECT_EQ(tail, (std::vector<std::string>{"showOptions", "showChallanceQuestion"}));
    EXPECT_EQ(last("showChallanceQuestion").data.asText(), "Hangisi doğru?");
    EXPECT_FALSE(i->isCompleted()) << "a multiple choice waits for the answer";
}

TEST_F(InteractionRunTest, GameEndingAtOnceIsStillHeard) {
    // Set before the run, because the game is created and given its data as soon as the clip ends.
    TestGame::endAtOnce = true;
    auto c = customer();
    runAt(c, 2300);
    wait(1050);
    auto game = openGame();
    ASSERT_TRUE(game);
    // The end was raised before the pop-up had opened, yet it still led to one close. If it were
    // lost, the step would wait for the game forever.
    EXPECT_EQ(game->outs, 1);
    wait(400);
    EXPECT_EQ(count("showOptions"), 1);
}

TEST_F(InteractionRunTest, ProcedureResultIsLoggedAndApplied) {
    app::MiniGameRegistry::add("MiniGame_Procedure", app::ModalClass::of<TestGame>());
    step(2300)->miniGame = "MiniGame_Procedure";
    // Without a clip the game opens within the run itself, so no wait is needed before looking for
    // it.
    step(2300)->voiceFile = "";
    auto c = customer();
    runAt(c, 2300);
    auto game = openGame();
    ASSERT_TRUE(game);
    const double score = model->score();
    game->end(R"({"numberOfTrial":2,"effects":{"xp":12,"energy":-2,"score":400}})");
    // A second end while the pop-up is still fading out. The differing numberOfTrial shows which
    // of the two was logged, and xp at 12 rather than 24 shows that the effects were applied once.
    game->end(R"({"numberOfTrial":3,"effects":{"xp":12,"energy":-2,"score":400}})");
    const auto& games = model->miniGames().asList()->items;
    ASSERT_EQ(games.size(), 1u) << "one end counts";
    const auto& data = games[0]["data"];
    EXPECT_EQ(games[0]["gameId"].asNumber(), 1);
    EXPECT_EQ(data["result"]["numberOfTrial"].asNumber(), 2);
    EXPECT_TRUE(data["parameters"].deepEquals(rt::Value::list({true})));
    EXPECT_DOUBLE_EQ(model->xp(), 12);
    // The score gain depends on the smile: 400 becomes 300 at smile 50, while xp is added
    // unscaled. Comparing with the score taken before the end leaves the starting score out of it.
    EXPECT_DOUBLE_EQ(model->score() - score, 300) << "400 at smile 50";
}

// A game that cannot be opened will never raise an end, so the step must not wait for one. The
// options are there without any wait, straight after the run.
TEST_F(InteractionRunTest, UnknownOrUnregisteredGameGoesOnAtOnce) {
    for (const char* id : {"MiniGame_DiğerMagazaStokArama", "NoSuchGame"}) {
        SCOPED_TRACE(id);
        dismissAll();
        step(2300)->miniGame = id;
        step(2300)->voiceFile = "";
        runAt(customer(), 2300);
        EXPECT_FALSE(openGame());
        EXPECT_EQ(count("showOptions"), 1);
        // The step is still waiting for an answer, so its interaction is released here before the
        // next round runs another.
        dispatcher->muteInteraction(nullptr);
    }
}

// The presenter may act on exitStore, so the interaction has to be completed and the lock released
// as part of the same run. Completion is raised first, and the step's after actions follow it.
TEST_F(InteractionRunTest, EndStepCompletesBeforeItsAfterActions) {
    auto c = customer();
    auto i = runAt(c, 1001);
    const auto t = types();
    auto completed = std::find(t.begin(), t.end(), "onCompleted");
    auto exit = std::find(t.begin(), t.end(), "onStepAction");
    // Both events must have been found before their positions are compared. A missing step action
    // would sit at the end of the list and pass the order check by accident.
    ASSERT_NE(completed, t.end());
    ASSERT_NE(exit, t.end());
    EXPECT_LT(completed, exit);
    const auto& action = last("onStepAction").data;
    EXPECT_EQ(action["action"].asText(), "exitStore");
    EXPECT_TRUE(action["params"].deepEquals(rt::Value::list({1})));
    EXPECT_TRUE(i->isCompleted());
    EXPECT_FALSE(dispatcher->currentInteraction());
    EXPECT_FALSE(clock->isSuspended());
}

TEST_F(InteractionRunTest, StepActionsRaiseWhatThePresenterActsOn) {
    auto c = customer();
    runAt(c, 2400);
    std::vector<std::string> actions;
    for (const auto& h : heard)
        if (h.type == "onStepAction") actions.push_back(h.data["action"].asText());
    EXPECT_EQ(actions, (std::vector<std::string>{"showContent", "gotoContainer", "animation"}));
    // The last action is also the last event: nothing else is raised after it.
    EXPECT_EQ(heard.back().type, "onStepAction");
}

// The weights add up to 4, so the first holds 1/4 of the range: draws 0.1 and 0.2 go to step 5,
// while 0.3 and above go to step 6.
TEST_F(InteractionRunTest, JumpFollowsItsWeights) {
    // randomIndexByWeights over [1, 3]: a draw below 0.25 picks step 5.
    for (double draw : {0.1, 0.2, 0.3, 0.6, 0.9}) {
        SCOPED_TRACE(draw);
        dismissAll();
        rt::ScriptedRandom draws({draw});
        auto c = customer();
        auto i = give(c, 23);
        i->row()->stepId = 2301;
        std::vector<int> steps;
        // Added before the run, since the jump and the target step's actions happen inside it. The
        // current step is read while the action is being raised, which records where the jump
        // landed.
        i->addEventListener("onStepAction", [&](rt::Event&) { steps.push_back(i->currentStep()->stepId); });
        run(c, i);
        EXPECT_EQ(steps, std::vector<int>{draw < 0.25 ? 5 : 6});
        EXPECT_TRUE(i->isCompleted());
    }
}

// The customer holds a request first and then gets a welcome as primary interaction. Running the
// welcome swaps to the request, which runs in the same call, so there are two starts but a single
// completion, and that belongs to the request.
TEST_F(InteractionRunTest, WelcomeHandsOverToTheWaitingRequest) {
    auto c = customer();
    auto main = give(c, 20);
    ASSERT_TRUE(main->isActive());
    {
        // The block limits the scripted draw to the choice of the welcome, leaving the run below
        // unaffected by it.
        rt::ScriptedRandom draws({0.0});  // the welcome row 1
        dispatcher->createInteraction(c, false);
    }
    auto welcome = c->primary;
    ASSERT_TRUE(welcome);
    ASSERT_EQ(welcome->interactionId(), 1);
    run(c, welcome);
    EXPECT_TRUE(welcome->killed()) << "a welcome that handed over is killed";
    EXPECT_TRUE(main->isCompleted()) << "the request's end step ran";
    EXPECT_EQ(count("onSwaped"), 1);
    EXPECT_EQ(count("onStarted"), 2);
    for (const auto& h : heard)
        if (h.type == "onCompleted") {
            EXPECT_EQ(h.interaction, main) << "the welcome never completes";
        }
    ASSERT_TRUE(c->primary);
    EXPECT_EQ(c->primary->type(), "Notice");
    EXPECT_FALSE(dispatcher->currentInteraction());
}

TEST_F(InteractionRunTest, AnswerAppliesItsOutcomeAndRecordsTheStep) {
    model->setSmile(80);
    // Set before the run so that the record's time can be compared with a known value.
    model->setGameTime(42000);
    auto c = customer();
    auto i = runAt(c, 1000);
    const auto& offered = last("showOptions").data["stepOptions"].asList()->items;
    ASSERT_EQ(offered.size(), 2u);
    std::shared_ptr<db::StepOptionData> chosen;
    // Answers with the offered copy, not the table row, as the presenter would after showOptions.
    for (const auto& o : offered)
        if (auto opt = o.recordAs<db::StepOptionData>(); opt->optionId == 10001) chosen = opt;
    ASSERT_TRUE(chosen);
    i->selectOption(chosen);
    // The criterion row ">= 65" decided: its effects were applied, and the
    // record carries the option's own keys.
    EXPECT_DOUBLE_EQ(model->xp(), 3);
    const auto& steps = i->interactionEntry()["steps"].asList()->items;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0]["stepId"].asNumber(), 1000);
    EXPECT_EQ(steps[0]["optionId"].asNumber(), 10001);
    EXPECT_EQ(steps[0]["time"].asNumber(), 42000);
    EXPECT_EQ(steps[0]["score"].asNumber(), 100);
    EXPECT_EQ(steps[0]["xp"].asNumber(), 3);
    EXPECT_TRUE(i->isCompleted()) << "next step 1001 ended it";

    // Below 65 the other row decides: a smaller reward and a warning that
    // holds the next step until it is closed.
    dismissAll();
    dispatcher->muteInteraction(nullptr);
    model->setSmile(64);
    // Cleared so that the 1 expected below is the second answer's reward alone and not added to
    // the first one's 3.
    model->setXp(0);
    auto c2 = customer();
    auto i2 = runAt(c2, 1000);
    i2->selectOption(option(10001));
    EXPECT_DOUBLE_EQ(model->xp(), 1);
    const auto& warning = last("showInstantWarning").data;
    EXPECT_EQ(warning["text"].asText(), "Gülümse!");
    EXPECT_EQ(warning["type"].asNumber(), 1);
    // The warning carries no callback, so whoever closes it has to call processStep. The test does
    // so itself two lines further down, and only then does the interaction reach its end step.
    EXPECT_TRUE(warning["callback"].isNull());
    EXPECT_FALSE(i2->isCompleted());
    i2->processStep();
    EXPECT_TRUE(i2->isCompleted());
    const auto& record = i2->interactionEntry()["steps"].at(0);
    EXPECT_EQ(record["score"].asNumber(), 100) << "the option's own effects, whatever decided";
}

// --- content faults ------------------------------------------------------------------

TEST_F(InteractionRunTest, MissingStepsCompleteTheInteraction) {
    struct Case {
        const char* what;
        int stepId;
        int optionId;  // 0: no answer
    };
    // The missing step is met at three different points: as the row's own step, as the target of a
    // jump made during the run, and as the next step of a chosen option, which needs an answer
    // first.
    const Case cases[] = {{"first step", 4242, 0}, {"jump step", 2305, 0}, {"next step", 2302, 23024}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        dismissAll();
        auto c = customer();
        auto i = runAt(c, k.stepId);
        if (k.optionId) i->selectOption(option(k.optionId));
        EXPECT_TRUE(i->isCompleted());
        // Exactly one completion in each case. An interaction that stayed current would keep the
        // clock suspended and block the ones after it.
        EXPECT_EQ(count("onCompleted"), 1);
        EXPECT_FALSE(dispatcher->currentInteraction()) << "the lock is released";
        EXPECT_FALSE(clock->isSuspended());
    }
}

// With no matching row processCriterias returns null, and the answer falls back to the effects and
// next step stored on the option itself.
TEST_F(InteractionRunTest, CriteriaNoneOfWhichMatchTakeTheOptionsOwnOutcome) {
    model->setSmile(90);  // row 6 needs interaction 19, row 7 has no operand the rows know
    auto c = customer();
    auto i = runAt(c, 2303);
    i->selectOption(option(23032));
    EXPECT_DOUBLE_EQ(model->xp(), 1) << "the option's own effects";
    EXPECT_DOUBLE_EQ(model->mood(), 0);
    EXPECT_TRUE(i->isCompleted()) << "its own next step, 2000, ends it";
}

// The running interaction completes and interaction 12 takes the secondary place. When the id is
// unknown the interaction still completes, but the old one stays in its place and the id is
// written to the trace.
TEST_F(InteractionRunTest, ActivateInteractionCompletesAndGivesTheNextRequest) {
    auto c = customer();
    auto i = runAt(c, 2304);
    EXPECT_TRUE(i->isCompleted());
    ASSERT_TRUE(c->secondary);
    EXPECT_NE(c->secondary, i);
    EXPECT_EQ(c->secondary->interactionId(), 12);
    EXPECT_FALSE(c->secondary->isActive()) << "it waits for its own trigger";

    dismissAll();
    auto c2 = customer();
    auto i2 = runAt(c2, 2306);
    EXPECT_TRUE(i2->isCompleted());
    EXPECT_EQ(c2->secondary, i2) << "an unknown id changes nothing";
    EXPECT_TRUE(traces.contains("777"));
}

// Covers the three points at which an interaction waits for something outside it. Each callback
// still arrives after the kill and must find nothing left to do.
TEST_F(InteractionRunTest, NothingGoesOnOnceKilled) {
    // A clip's end, a mini-game's close and a warning's processStep.
    auto c = customer();
    auto i = runAt(c, 2300);
    i->kill();
    // Runs past the end of the 1000 ms clip, which would have opened the game had the interaction
    // lived.
    wait(1100);
    EXPECT_FALSE(openGame());

    step(2300)->voiceFile = "";
    auto c2 = customer();
    auto i2 = runAt(c2, 2300);
    auto game = openGame();
    ASSERT_TRUE(game);
    i2->kill();
    // The pop-up outlives the kill, so its end and close are still raised. The wait covers the
    // fade-out, after which options would otherwise be shown.
    game->end();
    wait(400);

    auto c3 = customer();
    auto i3 = runAt(c3, 2307);
    wait(1100);
    i3->selectOption(option(23071));
    ASSERT_EQ(count("showInstantWarning"), 1);
    i3->kill();
    // The call that closing the warning would make. It must neither offer the next step nor
    // complete the killed interaction.
    i3->processStep();
    EXPECT_EQ(count("showOptions"), 1) << "only the first run of 2307 offered options";
    EXPECT_EQ(count("onCompleted"), 0);
}

// A clip that cannot play never reports its end, so waiting for it would hold the step. The
// options come within the run, and the trace names the clip with its F01_ prefix, not the bare
// name from the step.
TEST_F(InteractionRunTest, VoiceMissingFromTheCatalogueIsTracedAndSkipped) {
    step(2307)->voiceFile = "NoSuchClip";
    auto c = customer();
    runAt(c, 2307);
    EXPECT_TRUE(traces.contains("F01_NoSuchClip error on playing sound"));
    EXPECT_EQ(count("showOptions"), 1);
}

}  // namespace
}  // namespace korvelo::floor::testing
