#pragma once
// Customer interaction records: an interaction, its steps, the answer
// options of a step and the conditional outcomes of an option.

#include <cstdint>
#include <memory>
#include <string>

#include "data/db/engine/Record.hpp"
#include "runtime/Value.hpp"

namespace korvelo::db {

class InteractionStepData;

class InteractionData : public RecordOf<InteractionData> {
  public:
    std::int32_t interactionId = 0;
    std::string interactionName;
    std::int32_t stepId = 0;
    std::string interactionType;
    bool enabled = true;
    std::int32_t difficulty = 0;
    std::string trigger;
    Value triggerParameters;  // JSON values, none until set
    double initialSatisfaction = 0;
    Value lifeTime;
    Value repercussion;
    /// The first step, or null.
    [[nodiscard]] std::shared_ptr<InteractionStepData> firstStep() const;
    static const RecordType& schema();
};

class InteractionStepData : public RecordOf<InteractionStepData> {
  public:
    std::int32_t stepId = 1;
    std::string stepType;
    Value stepParameters;
    std::string challangeQuestion;
    std::string customerDialogue;
    std::int32_t customerEmotionId = 0;
    std::string voiceFile;
    std::string miniGame;
    double miniGameTiming = 0;
    std::string miniGameInteraction;
    Value miniGameParameters;
    /// The step's options, in table order, in a new list.
    [[nodiscard]] std::shared_ptr<rt::List> stepOptions() const;
    static const RecordType& schema();
};

class StepOptionData : public RecordOf<StepOptionData> {
  public:
    std::int32_t optionId = 0;
    std::int32_t stepId = 0;
    std::string text;
    Value parameters;
    bool hasCriteria = false;
    std::int32_t nextStepId = 0;
    std::string instantWarning;
    std::string sectionEndWarning;
    Value effects;
    std::int32_t instantWarningColor = 0;
    Value lastResults;  // set at run time by the interaction engine
    [[nodiscard]] std::shared_ptr<rt::List> optionCriterias() const;
    [[nodiscard]] std::shared_ptr<InteractionStepData> nextStep() const;
    static const RecordType& schema();
};

class OptionCriteriaData : public RecordOf<OptionCriteriaData> {
  public:
    std::int32_t optionCriteriaId = 0;
    std::int32_t optionId = 0;
    std::string criteria;
    double criteriaValue = 0;
    std::string operand;
    std::int32_t nextStepId = 0;
    std::string instantWarning;
    std::string sectionEndWarning;
    Value effects;
    std::int32_t instantWarningColor = 0;
    [[nodiscard]] std::shared_ptr<InteractionStepData> nextStep() const;
    static const RecordType& schema();
};

}  // namespace korvelo::db
