// The shipped interactions as the engine reads them: every id they name
// resolves, every step's parameters parse with a kind the engine knows, and
// every voice clip, face, follow-up warning and effect they name exists;
// and every main request can start while it waits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "data/db/datas/GameRecords.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/engine/DBTableScheme.hpp"
#include "data/db/engine/Values.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/helpers/interactions/BaseTrigger.hpp"
#include "media/sound/Medias.hpp"
#include "media/sound/Voices.hpp"
#include "runtime/io/Files.hpp"

namespace korvelo::floor {
namespace {

// Returns the rows in table order. R must be the record type of the named table, because callers
// dereference the results directly.
template <class R>
std::vector<std::shared_ptr<R>> rows(const char* table) {
    std::vector<std::shared_ptr<R>> out;
    for (const auto& row : db::DataBase::table(table)->rows()->items) out.push_back(row.recordAs<R>());
    return out;
}

// The cast to unsigned char is required: tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string lowered(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The content is loaded once for the whole suite, since the tests only read it, while the sets
// below are filled anew for each test because each gets its own fixture object. They turn the
// question whether an id or name resolves into a simple lookup.
struct InteractionContent : ::testing::Test {
    static void SetUpTestSuite() { db::loadContent(KORVELO_CONTENT_DIR); }
    static void TearDownTestSuite() { db::DataBase::reset(); }

    std::set<int> stepIds, interactionIds, optionIds, emotionIds;
    std::set<std::string> warnings, effects;
    // Holds views, not copies, so the text behind clipKeys() must outlive the fixture. Begin and
    // end come from separate calls, which must refer to the same range.
    std::set<std::string_view> clips{Voices::clipKeys().begin(), Voices::clipKeys().end()};

    void SetUp() override {
        for (const auto& s : rows<db::InteractionStepData>("InteractionSteps")) stepIds.insert(s->stepId);
        for (const auto& i : rows<db::InteractionData>("Interactions")) interactionIds.insert(i->interactionId);
        for (const auto& o : rows<db::StepOptionData>("StepOptions")) optionIds.insert(o->optionId);
        for (const auto& e : rows<db::EmotionData>("Emotions")) emotionIds.insert(e->emotionId);
        for (const auto& w : rows<db::ManagerWarningData>("ManagerWarnings")) warnings.insert(w->name);
        for (const auto& e : Medias::effectNames()) effects.insert(std::string(e.name));
        // Without these, an empty table would let the loops over it pass with nothing checked.
        ASSERT_FALSE(stepIds.empty());
        ASSERT_FALSE(interactionIds.empty());
        ASSERT_FALSE(optionIds.empty());
    }

    /// Checks an action set: known names, resolvable jumps and activations,
    /// effects that are registered. `where` names the row for the message.
    void checkActions(const rt::Value& actions, const std::string& where) {
        // Having no action set is valid. The ASSERTs in this helper return from the helper only,
        // so the calling test goes on to its next check.
        if (actions.isNullish()) return;
        ASSERT_TRUE(actions.isObject()) << where;
        static const std::set<std::string> known{"SoundEffects", "Show",   "Jump",      "ConditionalJump",
                                                 "GotoContainer", "GotoCabin", "Animation", "ExitStore",
                                                 "ActivateInteraction", "Idle"};
        for (const auto& [name, args] : actions.asObject()->entries()) {
            EXPECT_TRUE(known.count(name)) << where << ": action " << name;
            ASSERT_TRUE(args.isList()) << where << ": " << name;
            const auto& items = args.asList()->items;
            // Both jumps take two lists of equal length, the first holding step ids: with ids 12
            // and 15 in the first, the second must have two entries as well.
            if (name == "Jump" || name == "ConditionalJump") {
                ASSERT_EQ(items.size(), 2u) << where;
                ASSERT_TRUE(items[0].isList() && items[1].isList()) << where;
                EXPECT_EQ(items[0].asList()->items.size(), items[1].asList()->items.size()) << where;
                for (const auto& id : items[0].asList()->items)
                    EXPECT_TRUE(stepIds.count(static_cast<int>(db::toNumber(id)))) << where << ": jump to " << id.debugString();
            } else if (name == "ActivateInteraction") {
                // An ASSERT, because items[0] is read next and an empty list has none.
                ASSERT_FALSE(items.empty()) << where;
                EXPECT_TRUE(interactionIds.count(static_cast<int>(db::toNumber(items[0]))))
                    << where << ": activates " << items[0].debugString();
            } else if (name == "SoundEffects") {
                ASSERT_FALSE(items.empty()) << where;
                EXPECT_TRUE(items[0].isText() && effects.count(items[0].asText())) << where << ": effect " << items[0].debugString();
            }
        }
    }
};

// An EXPECT failure lets the remaining rows be checked. An ASSERT, used where later lines rely on
// a value's shape, ends the test at that row.
TEST_F(InteractionContent, InteractionsStartAtStepsAndNameWhatExists) {
    for (const auto& i : rows<db::InteractionData>("Interactions")) {
        const std::string where = "interaction " + std::to_string(i->interactionId);
        EXPECT_TRUE(stepIds.count(i->stepId)) << where << ": first step " << i->stepId;
        static const std::set<std::string> types{"Welcome", "Notice", "Main", "Main2", "Sub"};
        EXPECT_TRUE(types.count(i->interactionType)) << where;
        EXPECT_TRUE(i->trigger == BaseTrigger::TIME_TRIGGER || i->trigger == BaseTrigger::LOCATION_TRIGGER ||
                    i->trigger == BaseTrigger::INITIAL)
            << where << ": trigger " << i->trigger;
        const rt::Value& p = i->triggerParameters;
        ASSERT_TRUE(p.isObject()) << where;
        // A missing or empty soundFX passes; only non-empty text has to name a registered effect.
        // The voice below follows the same rule.
        if (const auto& fx = p["soundFX"]; fx.isText() && !fx.asText().empty()) {
            EXPECT_TRUE(effects.count(fx.asText())) << where << ": soundFX " << fx.asText();
        }
        if (const auto& voice = p["voice"]; voice.isText() && !voice.asText().empty()) {
            EXPECT_TRUE(clips.count(voice.asText())) << where << ": voice " << voice.asText();
        }
        if (i->trigger == BaseTrigger::LOCATION_TRIGGER) {
            static const std::set<std::string> activities{"visited", "left", "enteringStore", "exitingStore"};
            EXPECT_TRUE(p["activity"].isText() && activities.count(p["activity"].asText())) << where;
        }
        checkActions(p["action"], where);
        const rt::Value& life = i->lifeTime;
        ASSERT_TRUE(life.isObject()) << where;
        // Must be present as text even when there is no follow-up; the empty string then stands in
        // its place.
        const rt::Value& followup = life["followup"];
        EXPECT_TRUE(followup.isText()) << where;
        if (followup.isText() && !followup.asText().empty()) {
            EXPECT_TRUE(warnings.count(followup.asText())) << where << ": follow-up " << followup.asText();
        }
    }
    // Checked by name because no row is required to mention them, so the loop above could pass
    // without them.
    EXPECT_TRUE(effects.count("InteractionTriggered"));
    EXPECT_TRUE(effects.count("InteractionMissed"));
}

TEST_F(InteractionContent, StepsParseWithAKnownKind) {
    for (const auto& s : rows<db::InteractionStepData>("InteractionSteps")) {
        const std::string where = "step " + std::to_string(s->stepId);
        const rt::Value& p = s->stepParameters;
        ASSERT_TRUE(p.isObject()) << where;
        ASSERT_TRUE(p["type"].isText()) << where;
        static const std::set<std::string> kinds{"multiplechoice", "action", "end"};
        // Kinds are compared in lower case, so a spelling such as MultipleChoice passes too. The
        // layout names below must match exactly.
        EXPECT_TRUE(kinds.count(lowered(p["type"].asText()))) << where << ": type " << p["type"].asText();
        if (const auto& options = p["optionsInterface"]; !options.isNullish()) {
            static const std::set<std::string> layouts{"text", "garment", "textGarment"};
            ASSERT_TRUE(options.isList() && !options.asList()->items.empty()) << where;
            EXPECT_TRUE(options.at(0).isText() && layouts.count(options.at(0).asText())) << where;
            EXPECT_FALSE(s->stepOptions()->items.empty()) << where << ": options interface without options";
        }
        if (const auto& dialogue = p["dialogueInterface"]; !dialogue.isNullish()) {
            ASSERT_TRUE(dialogue.isList() && !dialogue.asList()->items.empty()) << where;
            // An object in second place is used as the search condition on Garments and must match
            // at least one row. Any other second value passes unchecked.
            if (dialogue.asList()->items.size() > 1 && dialogue.at(1).isObject()) {
                EXPECT_GT(db::DataBase::table("Garments")->findAllBy(dialogue.at(1)).asList()->items.size(), 0u)
                    << where << ": a garment example without garments";
            }
        }
        checkActions(p["action"], where);
        if (!s->voiceFile.empty()) {
            EXPECT_TRUE(clips.count(s->voiceFile)) << where << ": voice " << s->voiceFile;
        }
        // Emotion 0 needs no row; any other id must resolve.
        EXPECT_TRUE(s->customerEmotionId == 0 || emotionIds.count(s->customerEmotionId))
            << where << ": emotion " << s->customerEmotionId;
    }
}

TEST_F(InteractionContent, OptionsAndCriteriaLeadToSteps) {
    for (const auto& o : rows<db::StepOptionData>("StepOptions")) {
        const std::string where = "option " + std::to_string(o->optionId);
        EXPECT_TRUE(stepIds.count(o->stepId)) << where;
        EXPECT_TRUE(o->effects.isObject()) << where;
        // An option leads on in one of two ways: with hasCriteria set it must have criterion rows,
        // whose target steps the second loop checks; otherwise its own nextStepId must exist.
        if (o->hasCriteria)
            EXPECT_FALSE(o->optionCriterias()->items.empty()) << where << ": criteria without rows";
        else
            EXPECT_TRUE(stepIds.count(o->nextStepId)) << where << ": next step " << o->nextStepId;
    }
    for (const auto& c : rows<db::OptionCriteriaData>("OptionCriterias")) {
        const std::string where = "criterion " + std::to_string(c->optionCriteriaId);
        EXPECT_TRUE(optionIds.count(c->optionId)) << where;
        EXPECT_TRUE(stepIds.count(c->nextStepId)) << where << ": next step " << c->nextStepId;
        EXPECT_TRUE(c->criteria == "Smile" || c->criteria == "CurrentInteraction") << where;
        static const std::set<std::string> operands{"<", ">=", "!=", "=="};
        EXPECT_TRUE(operands.count(c->operand)) << where << ": operand " << c->operand;
        EXPECT_TRUE(c->effects.isObject()) << where;
    }
}

// Seconds of clock time since an interaction was given to its customer.
constexpr double kNever = std::numeric_limits<double>::infinity();

/// The latest whole number `Rnd::integer` draws between two bounds.
double latestDraw(const rt::Value& bounds) {
    // The upper bound is excluded: bounds 5 and 10 give 9, and 5 and 10.5 give 10. When the bounds
    // are equal or reversed the result is the lower one, so 5 and 5 give 5.
    const double lo = db::toNumber(bounds["minDelay"]), hi = db::toNumber(bounds["maxDelay"]);
    return hi > lo ? std::ceil(hi) - 1 : lo;
}

/// When an interaction can wait for the player, counted from the moment
/// its customer was given it: from its trigger's earliest firing to its
/// latest miss (never, without a repercussion). A location trigger may
/// fire at any time.
struct Waiting {
    // The defaults describe a wait that may begin at once and never ends. For a location trigger
    // waiting() leaves both as they are.
    double from = 0, until = kNever;
    double shortestLife = kNever;  // the least time it waits once triggered
};

// A time trigger between 10 and 20 with a life between 5 and 9 gives from 10, until 19 + 8 = 27
// and shortestLife 5. An initial trigger with the same life gives from 0 and until 8. Without a
// repercussion, until and shortestLife stay infinite whatever delays the life lists.
Waiting waiting(const db::InteractionData& row) {
    Waiting w;
    const rt::Value& life = row.lifeTime;
    const bool expires = life.isObject() && !life["repercussion"].isNullish();
    if (expires) w.shortestLife = db::toNumber(life["minDelay"]);
    if (row.trigger == BaseTrigger::TIME_TRIGGER) {
        w.from = db::toNumber(row.triggerParameters["minDelay"]);
        if (expires) w.until = latestDraw(row.triggerParameters) + latestDraw(life);
    } else if (row.trigger == BaseTrigger::INITIAL) {
        if (expires) w.until = latestDraw(life);
    }
    return w;
}

// A "Main" request never runs on a tap: it starts only when the customer's
// welcome or notice, tapped while the request waits, hands over to it
// ("ConditionalJump"). So some welcome or notice must reach a hand-over
// from its first step and be waiting while the request can be. A welcome
// waits from the customer's arrival; notices follow one another for the
// rest of the stay, each waiting from its trigger on, so one is waiting
// within any stretch longer than its longest trigger delay.
TEST_F(InteractionContent, EveryMainRequestCanBeHandedOverWhileItWaits) {
    // Searches the steps reachable from the first one for a ConditionalJump. The answer says that
    // some path gets there, not that each conversation does.
    auto handsOver = [](const db::InteractionData& row) {
        std::set<int> seen;
        std::vector<std::shared_ptr<db::InteractionStepData>> todo{row.firstStep()};
        auto byId = [](double id) {
            return db::DataBase::table("InteractionSteps")
                ->findBy(rt::Value::object({{"stepId", id}}))
                .recordAs<db::InteractionStepData>();
        };
        while (!todo.empty()) {
            auto step = todo.back();
            todo.pop_back();
            // The seen set ends the search when steps lead back to one another, and the null test
            // drops targets that have no record.
            if (!step || !seen.insert(step->stepId).second) continue;
            const rt::Value& p = step->stepParameters;
            // Tested before the actions, so a hand-over on an end step does not count and nothing
            // beyond that step is followed.
            if (lowered(p["type"].asText()) == "end") continue;  // the interaction completes there
            const rt::Value& actions = p["action"];
            if (actions.isObject() && !actions["ConditionalJump"].isNullish()) return true;
            if (actions.isObject() && actions["Jump"].isList())
                for (const auto& id : actions["Jump"].at(0).asList()->items) todo.push_back(byId(db::toNumber(id)));
            // Follows the option's own next step and those of its criteria, whatever hasCriteria
            // says; a target without a record is dropped at the top of the loop.
            for (const auto& o : step->stepOptions()->items) {
                auto option = o.recordAs<db::StepOptionData>();
                todo.push_back(byId(option->nextStepId));
                for (const auto& c : option->optionCriterias()->items)
                    todo.push_back(byId(c.recordAs<db::OptionCriteriaData>()->nextStepId));
            }
        }
        return false;
    };
    std::vector<std::shared_ptr<db::InteractionData>> welcomes, notices;
    for (const auto& i : rows<db::InteractionData>("Interactions")) {
        if (i->interactionType == "Welcome" && handsOver(*i)) welcomes.push_back(i);
        // Location-triggered notices are left out because they have no latest firing time, so the
        // gap computed below would have no bound.
        if (i->interactionType == "Notice" && handsOver(*i) && i->trigger != BaseTrigger::LOCATION_TRIGGER)
            notices.push_back(i);
    }
    for (const auto& request : rows<db::InteractionData>("Interactions")) {
        if (request->interactionType != "Main" || !request->enabled) continue;
        const Waiting r = waiting(*request);
        std::vector<int> through;
        // Two spans overlap when each begins before the other ends; touching ends do not count. A
        // welcome that waits until 25 cannot serve a request that waits from 30. The spans cover
        // all possible draws, so an overlap shows that a hand-over can happen, not that it happens
        // on each visit.
        for (const auto& w : welcomes)
            if (const Waiting p = waiting(*w); r.from < p.until && p.from < r.until) through.push_back(w->interactionId);
        for (const auto& n : notices) {
            // The longest stretch before such a notice is waiting. A trigger between 10 and 20
            // gives 19, so a request whose shortest life is 20 is covered and one of 19 is not. A
            // request that never expires has an infinite shortest life, so any finite gap will do.
            const double gap = n->trigger == BaseTrigger::INITIAL ? 0 : latestDraw(n->triggerParameters);
            if (gap < r.shortestLife) through.push_back(n->interactionId);
        }
        // One way through is enough, be it a welcome or a notice.
        EXPECT_FALSE(through.empty()) << "interaction " << request->interactionId << " (" << request->trigger
                                      << ") waits from " << r.from << " s and no welcome or notice can hand over to it";
    }
}

}  // namespace
}  // namespace korvelo::floor
