/*
 * Builds a small, repeatable world around the interaction engine for each test case and logs what
 * comes out of it. SetUp resets the process-wide singletons, fills the tables from the XML strings
 * below and starts the level clock; TearDown undoes this, since the singletons outlive a case. A
 * case then makes a customer, gives it an interaction by row id, moves the manual time on and runs
 * the interaction. Events from the dispatcher, and from an interaction passed to present, all end
 * in one ordered list that the counting and searching helpers read. Effects on the customer itself
 * are kept in that customer's own fields and vectors.
 */
#pragma once
// The interaction engine's tests: a small set of interaction rows in the
// data files' own form, a customer that records what the engine does to it,
// the level clock started on the manual time source, the game model at a
// level start, the fake audio back end and a recording listener in the
// presenter's place.
//
// Interactions (id: type, trigger → first step; lifetime):
//    1  Welcome  Initial                 → 100   10..10 s, −1
//    4  Notice   TimeTrigger 5..10        → 200   no repercussion
//    5  Notice   TimeTrigger 5..10        → 200   no repercussion
//   10  Main     TimeTrigger 30..60, mood → 1000  20..20 s, −1, "missWarning"
//   11  Main2    exitingStore, GateAlarm,
//                Idle [15], satisfaction −40 → 1100
//   12  Sub      left cabinContainer, voice → 1200
//   13  Main     difficulty 3, Initial    → 1300
//   20  Main     Initial → 2000           20..20 s, −1
//   21  Welcome  Initial → 2000           20..20 s, −1   (type from the row)
//   22  Notice   Initial → 2000           20..20 s, −1
//   23  Main     Initial                  → 2300 (steps of the run cases)
//   24  Sub      Initial, disabled        → 2400
// Welcome 1 is the only enabled-or-not row of type Welcome that the
// dispatcher's draws see besides 21; cases that count draws use their own
// rates and ids.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app/controllers/ModalController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "app/utils/MiniGameRegistry.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/datas/LayoutRecords.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/events/InteractionEvent.hpp"
#include "floor/helpers/interactions/IInteractionCustomer.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "media/sound/SoundController.hpp"
#include "media/sound/Voices.hpp"
#include "runtime/Random.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "runtime/tween/Tween.hpp"
#include "support/TableRows.hpp"

namespace korvelo::floor::testing {

// Rows 4 and 5 ask for the same delay in two notations, bare numbers in 4 and quoted strings in 5,
// so both forms pass through the parser. Row 11 adds empty strings for its delays, and rows 12 and
// 13 leave the keys out. Rows 13 and 20 to 24 have difficulty 2 or 3, outside the 1..1 range that
// SetUp gives the dispatcher; changing a difficulty here changes which rows the draws can pick.
inline const char* kInteractions = R"(<Interactions>
  <InteractionData interactionId="1" interactionName="Welcome1" stepId="100" interactionType="Welcome" enabled="Y" difficulty="1" trigger="Initial" triggerParameters='{"effects":{"satisfaction":0}}' lifeTime='{"minDelay":"10","maxDelay":"10","repercussion":{"satisfaction":-1},"followup":""}'/>
  <InteractionData interactionId="4" interactionName="Notice4" stepId="200" interactionType="Notice" enabled="Y" difficulty="1" trigger="TimeTrigger" triggerParameters='{"minDelay":5,"maxDelay":10}' lifeTime='{"minDelay":"20","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="5" interactionName="Notice5" stepId="200" interactionType="Notice" enabled="Y" difficulty="1" trigger="TimeTrigger" triggerParameters='{"minDelay":"5","maxDelay":"10"}' lifeTime='{"minDelay":"20","maxDelay":"30","followup":""}'/>
  <InteractionData interactionId="10" interactionName="Main10" stepId="1000" interactionType="Main" enabled="Y" difficulty="1" trigger="TimeTrigger" triggerParameters='{"minDelay":"30","maxDelay":"60","effects":{"mood":1}}' lifeTime='{"minDelay":"20","maxDelay":"20","repercussion":{"satisfaction":-1},"followup":"missWarning"}'/>
  <InteractionData interactionId="11" interactionName="Alarm11" stepId="1100" interactionType="Main2" enabled="Y" difficulty="1" trigger="LocationTrigger" triggerParameters='{"minDelay":"","maxDelay":"","activity":"exitingStore","where":"storeEntry","soundFX":"GateAlarm","action":{"Idle":[15]},"effects":{"satisfaction":-40}}' lifeTime='{"minDelay":"15","maxDelay":"15","repercussion":{"satisfaction":-3},"followup":""}'/>
  <InteractionData interactionId="12" interactionName="Cabin12" stepId="1200" interactionType="Sub" enabled="Y" difficulty="1" trigger="LocationTrigger" triggerParameters='{"activity":"left","where":"cabinContainer","voice":"E01_A01","action":{"Idle":[15]}}' lifeTime='{"minDelay":"15","maxDelay":"15","repercussion":{"satisfaction":-3},"followup":""}'/>
  <InteractionData interactionId="13" interactionName="Main13" stepId="1300" interactionType="Main" enabled="Y" difficulty="3" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"20","maxDelay":"20","followup":""}'/>
  <InteractionData interactionId="20" interactionName="Main20" stepId="2000" interactionType="Main" enabled="Y" difficulty="2" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"20","maxDelay":"20","repercussion":{"satisfaction":-1},"followup":""}'/>
  <InteractionData interactionId="21" interactionName="Welcome21" stepId="2000" interactionType="Welcome" enabled="N" difficulty="2" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"20","maxDelay":"20","repercussion":{"satisfaction":-1},"followup":""}'/>
  <InteractionData interactionId="22" interactionName="Notice22" stepId="2000" interactionType="Notice" enabled="N" difficulty="2" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"20","maxDelay":"20","repercussion":{"satisfaction":-1},"followup":""}'/>
  <InteractionData interactionId="23" interactionName="Main23" stepId="2300" interactionType="Main" enabled="N" difficulty="2" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"20","maxDelay":"20","followup":""}'/>
  <InteractionData interactionId="24" interactionName="Sub24" stepId="2400" interactionType="Sub" enabled="N" difficulty="2" trigger="Initial" triggerParameters='{}' lifeTime='{"minDelay":"20","maxDelay":"20","followup":""}'/>
</Interactions>)";

// Several rows hold edge cases that a tidy-up would destroy. Step 102 spells its type "end" where
// 101 has "End", step 200 has no emotion attribute, and 102 names emotion 0, which kEmotions
// lacks. Step 2305 jumps to 9999 and 2306 activates interaction 777; neither id has a row, so
// these ids must stay unused. The small ids 5 and 6 are real steps, the targets of 2301's jump.
inline const char* kSteps = R"(<InteractionSteps>
  <InteractionStepData stepId="100" stepParameters='{"type":"Action","optionsInterface":null,"dialogueInterface":null,"action":{"ConditionalJump":[[101,102],[1,1]]}}' customerDialogue="Merhaba!" customerEmotionId="2" voiceFile=""/>
  <InteractionStepData stepId="101" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":null,"action":null}' customerDialogue="Teşekkürler." customerEmotionId="4" voiceFile=""/>
  <InteractionStepData stepId="102" stepParameters='{"type":"end","optionsInterface":null,"dialogueInterface":null,"action":null}' customerDialogue="Sağ olun." customerEmotionId="0" voiceFile=""/>
  <InteractionStepData stepId="200" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":null,"action":null}' customerDialogue="Hâlâ bakıyorum." voiceFile=""/>
  <InteractionStepData stepId="1000" stepParameters='{"type":"MultipleChoice","optionsInterface":["text"],"dialogueInterface":["text"],"action":null}' customerDialogue="Bu gömleğin fiyatı ne?" customerEmotionId="3" voiceFile=""/>
  <InteractionStepData stepId="1001" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":["text"],"action":{"ExitStore":[1]}}' customerDialogue="Alıyorum." voiceFile=""/>
  <InteractionStepData stepId="1100" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":["text"],"action":{"ExitStore":[0]}}' customerDialogue="Pardon!" voiceFile=""/>
  <InteractionStepData stepId="1200" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":null,"action":{"GotoCabin":[true]}}' customerDialogue="Olmadı." voiceFile=""/>
  <InteractionStepData stepId="1300" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":null,"action":null}' customerDialogue="" voiceFile=""/>
  <InteractionStepData stepId="2000" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":null,"action":null}' customerDialogue="" voiceFile=""/>
  <InteractionStepData stepId="2300" stepParameters='{"type":"MultipleChoice","optionsInterface":["textGarment"],"dialogueInterface":["garment",{"garmentType":["shirt"]}],"action":{"SoundEffects":["Bell"]}}' challangeQuestion="Hangisi doğru?" customerDialogue="Mavi gömlek var mı?" customerEmotionId="3" voiceFile="E01_A01" miniGame="MiniGame_Test" miniGameParameters="[true]"/>
  <InteractionStepData stepId="2301" stepParameters='{"type":"Action","optionsInterface":null,"dialogueInterface":null,"action":{"Jump":[[5,6],[1,3]]}}' customerDialogue=""/>
  <InteractionStepData stepId="5" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":null,"action":null}' customerDialogue=""/>
  <InteractionStepData stepId="6" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":null,"action":null}' customerDialogue=""/>
  <InteractionStepData stepId="2302" stepParameters='{"type":"MultipleChoice","optionsInterface":["text"],"dialogueInterface":null,"action":null}' customerDialogue=""/>
  <InteractionStepData stepId="2303" stepParameters='{"type":"MultipleChoice","optionsInterface":["text"],"dialogueInterface":null,"action":null}' customerDialogue=""/>
  <InteractionStepData stepId="2304" stepParameters='{"type":"Action","optionsInterface":null,"dialogueInterface":null,"action":{"ActivateInteraction":[12]}}' customerDialogue=""/>
  <InteractionStepData stepId="2305" stepParameters='{"type":"Action","optionsInterface":null,"dialogueInterface":null,"action":{"Jump":[[9999],[1]]}}' customerDialogue=""/>
  <InteractionStepData stepId="2306" stepParameters='{"type":"Action","optionsInterface":null,"dialogueInterface":null,"action":{"ActivateInteraction":[777]}}' customerDialogue=""/>
  <InteractionStepData stepId="2307" stepParameters='{"type":"MultipleChoice","optionsInterface":["text"],"dialogueInterface":null,"action":null}' customerDialogue="" voiceFile="E01_A01"/>
  <InteractionStepData stepId="2400" stepParameters='{"type":"End","optionsInterface":null,"dialogueInterface":null,"action":{"Show":["bgCashier"],"GotoContainer":["kasa"],"Animation":["wave"]}}' customerDialogue=""/>
</InteractionSteps>)";

// Options of 1000 (criteria on smile), 2302 (satisfactions 3, 0, −3, −3 and
// a score of 100), 2303 (criteria on the interaction, and none matching)
// and 2307 (a warning).
inline const char* kOptions = R"(<StepOptions>
  <StepOptionData optionId="10001" stepId="1000" text="Bu gömlek {CHARAI.PRICE} TL, stokta {charAI.itemcount} adet var." parameters='{"garmentType":"==shirt","price":"&lt;&lt;50"}' hasCriteria="TRUE" nextStepId="1001" effects='{"score":100,"xp":3,"satisfaction":3}'/>
  <StepOptionData optionId="10002" stepId="1000" text="{charAI.price.integer} lira {Charai.Price.Float} kuruş." parameters="" hasCriteria="N" nextStepId="1001" instantWarning="Yanlış!" instantWarningColor="2" effects='{"score":0,"satisfaction":-3}'/>
  <StepOptionData optionId="23021" stepId="2302" text="A" hasCriteria="N" nextStepId="2000" effects='{"score":100,"satisfaction":3}'/>
  <StepOptionData optionId="23022" stepId="2302" text="B" hasCriteria="N" nextStepId="2000" effects='{"satisfaction":0}'/>
  <StepOptionData optionId="23023" stepId="2302" text="C" hasCriteria="N" nextStepId="2000" effects='{"satisfaction":-3}'/>
  <StepOptionData optionId="23024" stepId="2302" text="D" hasCriteria="N" nextStepId="8888" effects='{"satisfaction":-3,"energy":-2}'/>
  <StepOptionData optionId="23031" stepId="2303" text="E" hasCriteria="Y" nextStepId="2000" effects='{"score":10}'/>
  <StepOptionData optionId="23032" stepId="2303" text="F" hasCriteria="Y" nextStepId="2000" effects='{"score":20,"xp":1}'/>
  <StepOptionData optionId="23071" stepId="2307" text="G" hasCriteria="N" nextStepId="2000" instantWarning="Dikkat" instantWarningColor="1" effects='{"score":5}'/>
</StepOptions>)";

// The operands are XML-escaped, so &lt; reads as a plain less-than sign. Criteria 1 and 2 split
// the smile at 65 without gap or overlap: SetUp's smile of 50 meets the first, 65 itself the
// second. For option 23031 with interaction 23 in progress, both "== 23" and "!= 19" hold, so the
// outcome (mood 2 or mood 5) shows which row was taken; keep their order.
inline const char* kCriterias = R"(<OptionCriterias>
  <OptionCriteriaData optionCriteriaId="1" optionId="10001" criteria="Smile" criteriaValue="65" operand="&lt;" nextStepId="1001" instantWarning="Gülümse!" effects='{"score":50,"xp":1,"satisfaction":1}' instantWarningColor="1"/>
  <OptionCriteriaData optionCriteriaId="2" optionId="10001" criteria="Smile" criteriaValue="65" operand="&gt;=" nextStepId="1001" instantWarning="" effects='{"score":100,"xp":3,"satisfaction":3}'/>
  <OptionCriteriaData optionCriteriaId="3" optionId="23031" criteria="CurrentInteraction" criteriaValue="23" operand="==" nextStepId="5" effects='{"mood":2}'/>
  <OptionCriteriaData optionCriteriaId="4" optionId="23031" criteria="CurrentInteraction" criteriaValue="19" operand="!=" nextStepId="6" effects='{"mood":5}'/>
  <OptionCriteriaData optionCriteriaId="5" optionId="23031" criteria="Weather" criteriaValue="23" operand="==" nextStepId="5" effects='{"mood":9}'/>
  <OptionCriteriaData optionCriteriaId="6" optionId="23032" criteria="CurrentInteraction" criteriaValue="19" operand="==" nextStepId="5" effects='{"mood":7}'/>
  <OptionCriteriaData optionCriteriaId="7" optionId="23032" criteria="Smile" criteriaValue="10" operand="&gt;" nextStepId="5" effects='{"mood":8}'/>
</OptionCriterias>)";

// The three shirts lie on both sides of 50, the number in option 10001's price parameter: 45 is
// below it, 60 and 75 are above. The ids jump from 5 to 12, so an id can't be used as a position
// in the table.
inline const char* kGarmentRows = R"(<Garments>
  <GarmentData garmentId="1" garmentName="tshirt_01" garmentType="tshirt" color="1" price="30"/>
  <GarmentData garmentId="2" garmentName="shirt_01" garmentType="shirt" color="2" price="45"/>
  <GarmentData garmentId="3" garmentName="shirt_02" garmentType="shirt" color="3" price="60"/>
  <GarmentData garmentId="4" garmentName="shirt_03" garmentType="shirt" color="1" price="75"/>
  <GarmentData garmentId="5" garmentName="pants_01" garmentType="pants" color="2" price="50"/>
  <GarmentData garmentId="12" garmentName="sweatshirt_01" garmentType="sweatshirt" color="4" price="90"/>
</Garments>)";

// Emotion 2 sets both lips and eyes, 3 has no lips and 4 has no eyes, which gives the cases a full
// row and one row for each missing half. Steps refer to these rows by emotionId.
inline const char* kEmotions = R"(<Emotions>
  <EmotionData emotionId="2" name="Happy" aiLips="HappyTeeth" aiEyes="Happy"/>
  <EmotionData emotionId="3" name="Asking" aiEyes="Impatient"/>
  <EmotionData emotionId="4" name="Thanks" aiLips="HappyTeeth"/>
</Emotions>)";

// Interactions reach this row by its name, not by its id: the followup of interaction 10 is
// "missWarning". Renaming one without the other breaks that link.
inline const char* kWarnings = R"(<ManagerWarnings>
  <ManagerWarningData waringID="1" name="missWarning" visual="warning_right" caption="Müşteriyi beklettin." effects='{"satisfaction":-5,"mood":-1}'/>
</ManagerWarnings>)";

/// A customer that records what the engine does to it. runInteraction takes
/// the welcome path: the interaction becomes the one in progress and starts.
class RecordingCustomer : public rt::EventDispatcher, public IInteractionCustomer {
public:
    // shared_from_this needs the object to be owned by a shared_ptr already, so make customers
    // with the fixture's customer() or with make_shared. One created on the stack would throw
    // here.
    std::shared_ptr<rt::EventDispatcher> events() override { return shared_from_this(); }
    bool marked4Exit() const override { return marked; }
    int resourceIndex() const override { return index; }
    const std::string& voicePrefix() const override { return prefix; }
    double counter() const override { return counter_; }
    // Keeps the latest value for counter() and also appends it to the history, repeated values
    // included. A case can therefore check a whole countdown, not just where it ended.
    void setCounter(double v) override {
        counter_ = v;
        counters.push_back(v);
    }
    bool exclamation() const override { return exclamation_; }
    void setExclamation(bool v) override { exclamation_ = v; }
    double satisfaction() const override { return satisfaction_; }
    void setSatisfaction(double v) override { satisfaction_ = v; }
    void setAnimState(const std::string& s) override { animStates.push_back(s); }
    // A null emotion is logged as -1, which is no emotionId in kEmotions. A case can thus tell an
    // emotion being cleared from one being set, and from no call at all, which leaves the vector
    // as it was.
    void setEmotion(std::shared_ptr<db::EmotionData> e) override { emotions.push_back(e ? e->emotionId : -1); }
    void idle(double s) override { idles.push_back(s); }
    // Counts its calls, so a case can check when and how often the price is fetched as well as
    // what is done with it.
    CustomerPrice price() override {
        ++priceReads;
        return priceValue;
    }
    int itemcount() override { return items; }
    std::shared_ptr<Interaction> primaryInteraction() const override { return primary; }
    void setPrimaryInteraction(std::shared_ptr<Interaction> i) override { primary = std::move(i); }
    std::shared_ptr<Interaction> secondaryInteraction() const override { return secondary; }
    void setSecondaryInteraction(std::shared_ptr<Interaction> i) override { secondary = std::move(i); }
    // Looks at the secondary slot alone. An active primary interaction does not make this true,
    // and neither does a secondary one that has not become active yet.
    bool hasInteraction() const override { return secondary && secondary->isActive(); }
    // Refuses a null or inactive interaction before touching anything, so a failed call leaves the
    // controller as it was. The controller is told first and start() comes second: events raised
    // while starting then find this interaction already in progress.
    bool runInteraction(const std::shared_ptr<Interaction>& i) override {
        if (!i || !i->isActive()) return false;
        InteractionsController::instance()->muteInteraction(i);
        i->start();
        return true;
    }

    /// Raises a movement event with a navigation row of that container type.
    void move(const std::string& type, const std::string& containerType) {
        // A fresh row is made for each move, with the container type as its one filled field; the
        // rest keep their defaults. A trigger that looks at other navigation fields would need
        // them set here.
        auto row = std::make_shared<db::NavPathData>();
        row->containerType = containerType;
        dispatch(type, rt::Value(row));
    }

    // The fields from here on are public so that a case can set the customer's state directly and
    // read the records back without going through the engine's interface.
    bool marked = false;
    int index = 3;
    std::string prefix = "F01_";
    double counter_ = 0;
    bool exclamation_ = false;
    // Differs from the 50 that SetUp puts into the model, so a check can tell whether an effect
    // was worked out from the customer's satisfaction or the model's.
    double satisfaction_ = 60;
    // Two different numbers, so a text that swaps the two parts of the price fails its comparison
    // instead of passing by chance.
    CustomerPrice priceValue{57, 83};
    int items = 3;
    int priceReads = 0;
    std::vector<double> counters, idles;
    std::vector<std::string> animStates;
    std::vector<int> emotions;
    std::shared_ptr<Interaction> primary, secondary;
};

/// Every event heard, by type, with the interaction that raised it.
struct Heard {
    // The type and data are stored by value because the event object is only borrowed during the
    // dispatch. The shared pointer keeps the interaction alive for as long as the entry stays in
    // the list.
    std::string type;
    rt::Value data;
    // Null when the event heard was not an InteractionEvent, so test it before use in a case that
    // hears other kinds.
    std::shared_ptr<Interaction> interaction;
};

// A new fixture object is made for each case, but the model, the clock and the dispatcher it
// points to are shared singletons. Whatever a case changes in them has to be put back by SetUp or
// TearDown, or it leaks into the next case.
class InteractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::TweenEngine::instance().reset();
        SoundController::reset();
        app::MiniGameRegistry::clear();
        db::DataBase::reset();
        // The content types are registered before the XML is loaded, because the rows are later
        // read back as typed records such as StepOptionData. Emptying the tables next keeps rows
        // of an earlier case from mixing with these.
        db::registerContentTypes();
        db::emptyContentTables();
        // The parsed documents go into a member, not a local, so they last until after TearDown
        // has emptied the tables.
        testing_support::fillTables(docs, {kInteractions, kSteps, kOptions, kCriterias, kGarmentRows, kEmotions, kWarnings});
        // The reset has to come first, since it would otherwise wipe the values given below. The
        // two lists start empty, ready for entries to be appended. A smile of 50 is below the 65
        // of option 10001's criteria, so that option meets its first criterion unless a case
        // raises the smile.
        model->reset();
        model->setInteractions(rt::Value::list());
        model->setMiniGames(rt::Value::list());
        model->setSatisfaction(50);
        model->setCumulativeSatisfaction(50);
        model->setSmile(50);
        // Both lengths are set before reset and start, so the clock begins with these values and
        // not with those an earlier case left behind.
        clock->setDuration(600000);
        clock->setExtendedTime(60000);
        clock->reset();
        clock->start();
        // The dispatcher member was fetched before this call and is used straight after it, so the
        // fixture relies on clear() emptying the controller without replacing the instance.
        InteractionsController::clear();
        // A range of 1..1 leaves rows 1, 4, 5, 10, 11 and 12 within reach by difficulty. A case
        // about the harder rows widens the range or activates them by id.
        dispatcher->setMinDifficulty(1);
        dispatcher->setMaxDifficulty(1);
        dispatcher->setInteractionRate(1);
        // These listeners capture this fixture while the dispatcher lives on after it, which is
        // why TearDown has to remove them.
        for (const char* type : {InteractionEvent::ON_ACTIVATED, InteractionEvent::ON_STARTED,
                                 InteractionEvent::ON_COMPLETED, InteractionEvent::ON_SWAPED,
                                 InteractionEvent::ON_FAIL, InteractionEvent::FOLLOW_UP})
            dispatcher->addEventListener(type, [this](rt::Event& e) { note(e); });
        // A name has to be known in two places: the fake device needs a clip under the sound's
        // path, here 300 ms long, and the SoundController needs the name tied to that sound.
        // GateAlarm is called for by interaction 11 and Bell by step 2300.
        for (const char* fx : {"InteractionTriggered", "InteractionMissed", "GateAlarm", "Bell"}) {
            SoundClass sound{"sounds", fx};
            fake->define(sound.path(), 300);
            SoundController::registerFX(fx, sound);
        }
    }
    // The listeners go first, so that events raised by the clearing that follows no longer reach
    // the log. The tables and the database come last, after the parts that may still refer to
    // their rows.
    void TearDown() override {
        dispatcher->removeAllEventListeners();
        InteractionsController::clear();
        InteractionsController::setStage(nullptr);
        app::ModalController::killAll();
        app::GameClock::clear();
        app::MiniGameRegistry::clear();
        model->removeAllEventListeners();
        model->reset();
        // An empty value and not an empty list: the state left behind is "nothing here", and SetUp
        // puts fresh lists in before the next case.
        model->setInteractions(rt::Value());
        model->setMiniGames(rt::Value());
        rt::TweenEngine::instance().reset();
        SoundController::reset();
        db::emptyContentTables();
        db::DataBase::reset();
    }

    /// `n` ticks of the level clock (500 ms each), tweens stepped along.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            // Time moves by a whole clock period in steps of 50, but the tweens are updated once
            // per tick and so advance in jumps of 500 ms. For example, ticks(20) covers 10 s, the
            // full lifetime of interaction 1. Use wait() where a tween's intermediate positions
            // matter.
            time.advance(app::GameClock::FREQUENCE, 50);
            rt::TweenEngine::instance().update();
        }
    }
    /// Wall time without clock ticks mattering (tweens, clips).
    void wait(double ms) {
        // Rounds up to whole steps of 50: wait(120) runs at 0, 50 and 100 and so advances 150 ms,
        // while wait(0) does nothing. It moves the same manual time as ticks(), so longer waits
        // use up interaction delays too.
        for (double done = 0; done < ms; done += 50) {
            time.advance(50, 50);
            rt::TweenEngine::instance().update();
        }
    }

    // The customer is also kept in the fixture's list, which holds it alive and lets dismissAll
    // find its interactions later.
    std::shared_ptr<RecordingCustomer> customer() {
        auto c = std::make_shared<RecordingCustomer>();
        customers.push_back(c);
        return c;
    }
    /// The customer's secondary interaction made from a row, heard by the
    /// dispatcher and initialised (an "Initial" one waits at once).
    std::shared_ptr<Interaction> give(const std::shared_ptr<RecordingCustomer>& c, int id) {
        // The result is whatever the secondary slot holds after the activation. For a fresh
        // customer that is null if nothing was created; for one that already had an interaction it
        // may be the earlier one.
        dispatcher->activateInteraction(c, id);
        return c->secondary;
    }
    /// Kills every interaction of the customers made so far (the cases of a
    /// table start afresh).
    void dismissAll() {
        // The braced list copies both pointers before the first kill, so an interaction stays
        // alive through its own kill() even if that empties the customer's slot. The log is
        // cleared last, which also drops the events the kills raised. Customers a case still holds
        // itself remain valid.
        for (const auto& c : customers)
            for (const auto& i : {c->primary, c->secondary})
                if (i) i->kill();
        customers.clear();
        heard.clear();
    }
    /// Hears the presenter's events of an interaction too.
    void present(const std::shared_ptr<Interaction>& i) {
        // None of these types is among those SetUp listens for on the dispatcher, so an event is
        // not logged twice. Call this before run(), or the events of the first step are missed.
        for (const char* type : {InteractionEvent::SHOW_DIALOGUE, InteractionEvent::SHOW_OPTIONS,
                                 InteractionEvent::SHOW_CHALLANCE_QUESTION, InteractionEvent::SHOW_INSTANT_WARNING,
                                 InteractionEvent::ON_OPTION_SELECTED, InteractionEvent::ON_STEP_ACTION,
                                 InteractionEvent::ON_DEACTIVATED})
            i->addEventListener(type, [this](rt::Event& e) { note(e); });
    }
    /// Runs an interaction as a tap does.
    void run(const std::shared_ptr<RecordingCustomer>& c, const std::shared_ptr<Interaction>& i) {
        // A fatal assertion inside a helper leaves the helper and not the test case. The case goes
        // on after a refused start, so later checks may fail as a consequence of this one.
        ASSERT_TRUE(c->runInteraction(i));
    }
    /// The types heard, in order.
    [[nodiscard]] std::vector<std::string> types() const {
        std::vector<std::string> out;
        for (const auto& h : heard) out.push_back(h.type);
        return out;
    }
    // Adds the comparison itself, which counts as 1 when true and 0 when false.
    [[nodiscard]] int count(std::string_view type) const {
        int n = 0;
        for (const auto& h : heard) n += h.type == type;
        return n;
    }
    /// The last event of a type heard (fails without one).
    [[nodiscard]] const Heard& last(std::string_view type) const {
        // Searches from the newest entry backwards. The result refers into the log, so copy what
        // is needed before raising more events: a growing vector may move its elements and leave
        // the reference dangling.
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->type == type) return *it;
        ADD_FAILURE() << "no " << type;
        return heard.front();
    }
    /// How often an effect started on the fake device.
    [[nodiscard]] int played(const std::string& fx) const {
        // Matches by substring, because the device records a sound's path and not its registered
        // name. None of the four names registered in SetUp is contained in another, and a new one
        // should keep to that or it will be counted twice. The fake device is new for each case,
        // so the count begins at zero.
        int n = 0;
        for (const auto& s : fake->starts()) n += s.sound.find(fx) != std::string::npos;
        return n;
    }
    /// The option rows of a step in table order, as the presenter gets copies.
    static std::shared_ptr<db::StepOptionData> option(int optionId) {
        return db::DataBase::table("StepOptions")
            ->findBy(rt::Value::object({{"optionId", optionId}}))
            .recordAs<db::StepOptionData>();
    }
    // Looks the row up by its id and not by its place in the table. Ids 8888 and 9999 are named as
    // next steps in the data but have no row to be found here.
    static std::shared_ptr<db::InteractionStepData> step(int stepId) {
        return db::DataBase::table("InteractionSteps")
            ->findBy(rt::Value::object({{"stepId", stepId}}))
            .recordAs<db::InteractionStepData>();
    }

    // The cast on a pointer yields null for other kinds of event instead of throwing, so one
    // listener can serve every type.
    void note(rt::Event& e) {
        auto* ie = dynamic_cast<InteractionEvent*>(&e);
        heard.push_back({e.type(), e.data, ie ? ie->interaction : nullptr});
    }

    // Declared first among the members, so the manual time is constructed before the clock and the
    // dispatcher are fetched below, and destroyed after the members that follow it.
    rt::ManualTime time;
    std::shared_ptr<rt::FakeAudio> fake = std::make_shared<rt::FakeAudio>();
    // Must stay below the fake device: members are initialised in declaration order, and this one
    // is handed the device as it is built.
    rt::ScopedAudio installed{fake};
    rt::TraceCapture traces;
    std::vector<std::unique_ptr<pugi::xml_document>> docs;
    std::shared_ptr<app::GameModel> model = app::GameModel::instance();
    std::shared_ptr<app::GameClock> clock = app::GameClock::getInstance();
    std::shared_ptr<InteractionsController> dispatcher = InteractionsController::instance();
    std::vector<std::shared_ptr<RecordingCustomer>> customers;
    std::vector<Heard> heard;
};

}  // namespace korvelo::floor::testing
