/*
 * Describes the fields of the interaction records and follows the numeric ids that link them. An
 * interaction leads to its first step, a step to its options, an option to its criteria, and both
 * options and criteria lead on to a next step, so the content can form branches and loops. Links
 * are looked up in the tables on each call and not kept in the record, so the tables must be
 * filled before a link is followed.
 */
#include "data/db/datas/InteractionRecords.hpp"

#include "data/db/datas/Setters.hpp"
#include "data/db/tables/ContentTables.hpp"
#include "runtime/Trace.hpp"

namespace korvelo::db {

namespace {

// stepParameters reports what it cannot use: a non-empty text that does not
// parse, or that parses to null, leaves the field empty with a warning.
struct StepParametersValue {
    // Only text is parsed. A value that is already structured is stored as it came, without a
    // warning.
    std::optional<Value> operator()(Value v) const {
        if (!v.isText()) return v;
        return reported(v.asText().empty(), jsonValue(std::move(v)));
    }
    // The attribute's text ends in a NUL, so a NUL as its first character means that it is empty.
    std::optional<Value> operator()(AttributeText attribute) const {
        return reported(*attribute.text == '\0', jsonValue(attribute));
    }
    // Emptiness is passed in separately because jsonValue answers nullopt both for an empty text
    // and for a broken one. The text {"a":1} is returned silently, {"a": warns and returns
    // nullopt, and the text null warns but is still returned as a null value.
    static std::optional<Value> reported(bool empty, std::optional<Value> parsed) {
        if (empty) return std::nullopt;  // refused quietly: the field keeps its value
        if (!parsed || parsed->isNull()) rt::trace("WARNING InteractionStep: stepParameters coundn't parse");
        return parsed;
    }
};
// An object rather than a plain function, so that both overloads reach field() as one argument.
constexpr StepParametersValue stepParametersValue{};

// Zero gets no special treatment: it is the default of the link fields and finds nothing unless
// some row really has stepId 0. A step that is given no id keeps 1, so it can answer a link to 1.
std::shared_ptr<InteractionStepData> stepWithId(std::int32_t id) {
    return joinFirst<InteractionSteps>([id](const InteractionStepData& s) { return s.stepId == id; });
}

}  // namespace

// Searches by the current stepId each time, so a changed id shows at the next call.
std::shared_ptr<InteractionStepData> InteractionData::firstStep() const {
    return stepWithId(stepId);
}

// The three jsonValue fields keep their earlier value when a text does not parse, and unlike
// stepParameters they do so without a trace.
const RecordType& InteractionData::schema() {
    using I = InteractionData;
    // clang-format off
    static const RecordType t = RecordType::of<I>("InteractionData", {
        field("interactionId", &I::interactionId),
        field("interactionName", &I::interactionName),
        field("stepId", &I::stepId),
        field("interactionType", &I::interactionType),
        field("enabled", &I::enabled),
        field("difficulty", &I::difficulty),
        field("trigger", &I::trigger),
        field("triggerParameters", &I::triggerParameters, jsonValue),
        field("initialSatisfaction", &I::initialSatisfaction),
        field("lifeTime", &I::lifeTime, jsonValue),
        field("repercussion", &I::repercussion, jsonValue),
        computed<I>("firstStep", FieldType::Record, &I::firstStep),
    });
    // clang-format on
    return t;
}

std::shared_ptr<rt::List> InteractionStepData::stepOptions() const {
    return joinAll<StepOptions>([&](const StepOptionData& o) { return o.stepId == stepId; });
}

// Only the question and the dialogue turn a written \n into a line break. The misspelt
// challangeQuestion is the published field name, so correcting it here alone would part it from
// the content that uses it.
const RecordType& InteractionStepData::schema() {
    using S = InteractionStepData;
    // clang-format off
    static const RecordType t = RecordType::of<S>("InteractionStepData", {
        field("stepId", &S::stepId),
        field("stepType", &S::stepType),
        field("stepParameters", &S::stepParameters, stepParametersValue),
        field("challangeQuestion", &S::challangeQuestion, withLineBreaks),
        field("customerDialogue", &S::customerDialogue, withLineBreaks),
        field("customerEmotionId", &S::customerEmotionId),
        field("voiceFile", &S::voiceFile),
        field("miniGame", &S::miniGame),
        field("miniGameTiming", &S::miniGameTiming),
        field("miniGameInteraction", &S::miniGameInteraction),
        field("miniGameParameters", &S::miniGameParameters, jsonValue),
        computed<S>("stepOptions", FieldType::List, &S::stepOptions),
    });
    // clang-format on
    return t;
}

// The hasCriteria flag is not consulted: matching rows are returned whatever it says.
std::shared_ptr<rt::List> StepOptionData::optionCriterias() const {
    return joinAll<OptionCriterias>([&](const OptionCriteriaData& c) { return c.optionId == optionId; });
}
std::shared_ptr<InteractionStepData> StepOptionData::nextStep() const {
    return stepWithId(nextStepId);
}

// The text field shortens as it is stored: Yes\nNo, seven characters as written, becomes six with
// a real line break. The two warning texts have no such setter and keep the backslash.
const RecordType& StepOptionData::schema() {
    using O = StepOptionData;
    // clang-format off
    static const RecordType t = RecordType::of<O>("StepOptionData", {
        field("optionId", &O::optionId),
        field("stepId", &O::stepId),
        field("text", &O::text, withLineBreaks),
        field("parameters", &O::parameters, jsonValue),
        field("hasCriteria", &O::hasCriteria),
        field("nextStepId", &O::nextStepId),
        field("instantWarning", &O::instantWarning),
        field("sectionEndWarning", &O::sectionEndWarning),
        field("effects", &O::effects, jsonValue),
        field("instantWarningColor", &O::instantWarningColor),
        field("lastResults", &O::lastResults),
        computed<O>("optionCriterias", FieldType::List, &O::optionCriterias),
        computed<O>("nextStep", FieldType::Record, &O::nextStep),
    });
    // clang-format on
    return t;
}

std::shared_ptr<InteractionStepData> OptionCriteriaData::nextStep() const {
    return stepWithId(nextStepId);
}

// The criteria, criteriaValue and operand fields are only stored here; nothing in this record
// evaluates them.
const RecordType& OptionCriteriaData::schema() {
    using C = OptionCriteriaData;
    // clang-format off
    static const RecordType t = RecordType::of<C>("OptionCriteriaData", {
        field("optionCriteriaId", &C::optionCriteriaId),
        field("optionId", &C::optionId),
        field("criteria", &C::criteria),
        field("criteriaValue", &C::criteriaValue),
        field("operand", &C::operand),
        field("nextStepId", &C::nextStepId),
        field("instantWarning", &C::instantWarning),
        field("sectionEndWarning", &C::sectionEndWarning),
        field("effects", &C::effects, jsonValue),
        field("instantWarningColor", &C::instantWarningColor),
        computed<C>("nextStep", FieldType::Record, &C::nextStep),
    });
    // clang-format on
    return t;
}

}  // namespace korvelo::db
