// The answers of an interaction step: building the offered options (garments
// picked, copies filled with the customer's numbers, shuffled), the garment
// queries, the criteria that decide a chosen option's outcome, and the answer.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "app/helpers/GameModel.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/engine/DBTableScheme.hpp"
#include "data/db/engine/Values.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/utils/ArrayUtils.hpp"
#include "data/utils/CloneData.hpp"
#include "floor/events/InteractionEvent.hpp"
#include "floor/helpers/interactions/IInteractionCustomer.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "runtime/Time.hpp"

namespace korvelo::floor {

namespace {

// Goes through unsigned char because std::tolower is undefined for negative values, which a plain
// char may hold for bytes above 127. The result keeps the length of the input, and replaceAll
// depends on that to use one offset for both strings.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// Replaces every occurrence of `placeholder` (any letter case) by `value`.
void replaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    const std::string wanted = lowered(placeholder);
    // The search runs in this lowered copy while the caller's text keeps its letter case. Each
    // replacement is made in both strings, so an offset found in one stays valid in the other.
    std::string lower = lowered(text);
    std::size_t at = 0;
    while ((at = lower.find(wanted, at)) != std::string::npos) {
        text.replace(at, wanted.size(), value);
        lower.replace(at, wanted.size(), value);
        // Continues behind the inserted value. If the value itself contained the placeholder,
        // searching from the old position would find it again and the loop would not end.
        at += value.size();
    }
}

bool contains(std::string_view text, std::string_view placeholder) {
    return lowered(text).find(lowered(placeholder)) != std::string::npos;
}

/// One condition of a garment query: the operand X before the field.
bool holds(std::string_view op, const std::string& operand, const rt::Value& field) {
    // The type of the field, not of the operand, picks the comparison. The operand stands on the
    // left: "<<5" on a field of 8 asks 5 < 8 and holds, on a field of 3 it does not, so "<<" keeps
    // the rows above the operand.
    if (field.isNumber()) {
        const double x = db::readNumber(operand);
        const double f = field.asNumber();
        if (op == "<<") return x < f;
        if (op == ">>") return x > f;
        if (op == "<=") return x <= f;
        if (op == ">=") return x >= f;
        if (op == "==") return x == f;
        // Written as a negated equality, so the two operators are exact opposites; with a NaN on
        // either side "==" fails and "!=" holds.
        return !(x == f);  // "!="
    }
    // Text is ordered byte by byte, so the operand "10" counts as less than a field "9". Equality
    // goes through the loose comparison instead of a plain string one.
    if (field.isText()) {
        const std::string& f = field.asText();
        if (op == "<<") return operand < f;
        if (op == ">>") return operand > f;
        if (op == "<=") return operand <= f;
        if (op == ">=") return operand >= f;
        if (op == "==") return db::looseEqualsText(f, rt::Value(operand));
        return !db::looseEqualsText(f, rt::Value(operand));
    }
    // No such field: only a difference holds.
    return op == "!=";
}

bool isOperator(std::string_view op) {
    static constexpr std::array<std::string_view, 6> kOperators{"<<", ">>", "<=", ">=", "!=", "=="};
    return std::find(kOperators.begin(), kOperators.end(), op) != kOperators.end();
}

}  // namespace

// An unknown table gives an empty result, not null, so callers can loop over it at once. A query
// that is not an object sets no conditions and lets all rows through.
db::Table Interaction::getDatas(std::string_view tableName, const rt::Value& query) {
    auto result = db::DBTableScheme::create();
    auto table = db::DataBase::table(tableName);
    if (!table) return result;
    struct Condition {
        std::string field, op, operand;
    };
    std::vector<Condition> conditions;
    if (query.isObject())
        for (const auto& [key, value] : query.asObject()->entries()) {
            // A condition is a two-character operator followed directly by its operand: "<=20"
            // splits into "<=" and "20". An entry that is not text, is too short or starts with no
            // known operator is skipped and does not narrow the result.
            if (!value.isText() || value.asText().size() < 2) continue;
            std::string op = value.asText().substr(0, 2);
            if (!isOperator(op)) continue;
            conditions.push_back({key, std::move(op), value.asText().substr(2)});
        }
    for (const auto& row : table->rows()->items) {
        auto record = row.recordAs<db::DataRecord>();
        bool all = true;
        for (const auto& c : conditions) {
            // A row may be a typed record or a plain value, so the field is read through whichever
            // form the row has.
            const rt::Value field = record ? record->get(c.field) : row[c.field];
            if (!holds(c.op, c.operand, field)) {
                all = false;
                break;
            }
        }
        // Conditions are joined by "and"; a row that passes them is added in table order.
        if (all) result->push(row);
    }
    return result;
}

// Returns the row that decides the outcome, or null when the argument is no list or no row
// matches; selectOption then keeps the option's own outcome.
std::shared_ptr<db::OptionCriteriaData> Interaction::processCriterias(const rt::Value& criterias) const {
    if (!criterias.isList()) return nullptr;
    std::shared_ptr<db::OptionCriteriaData> decided;
    for (const auto& item : criterias.asList()->items) {
        auto row = item.recordAs<db::OptionCriteriaData>();
        if (!row) continue;
        double value = 0;
        if (row->criteria == "Smile")
            value = app::GameModel::instance()->smile();
        else if (row->criteria == "CurrentInteraction")
            value = interactionId();
        else
            continue;
        const double against = row->criteriaValue;
        // Stays false for an operand other than the four below, so such a row cannot decide
        // anything.
        bool match = false;
        if (row->operand == "<")
            match = value < against;
        else if (row->operand == ">=")
            match = value >= against;
        else if (row->operand == "!=")
            match = value != against;
        else if (row->operand == "==")
            match = value == against;
        // There is no break, so the last matching row wins. With a smile of 5 and the rows ">= 0"
        // and ">= 3", in that order, the second one decides; the order of the rows is therefore
        // part of their meaning.
        if (match) decided = row;
    }
    return decided;
}

void Interaction::showOptionsInterface(const rt::Value& optionsInterface) {
    if (!optionsInterface.isList() || killed_) return;
    auto customer = customer_.lock();
    const auto options = stepOptions();

    // Garments: each option with a query draws up to as many times as the
    // query has rows, stopping at the first garment not given yet.
    std::vector<rt::Value> given;
    for (const auto& item : options->items) {
        auto option = item.recordAs<db::StepOptionData>();
        if (!option) continue;
        // Cleared before the draw, so an option without a query, or with one that matches nothing,
        // does not show a garment from an earlier showing.
        option->lastResults = rt::Value();
        if (option->parameters.isNullish()) continue;
        const auto matching = getDatas("Garments", option->parameters);
        const rt::Value rows(matching->rows());
        // The draws are independent and may repeat. With three matching rows there are at most
        // three tries; if each hits a garment already given, the last one drawn stays in
        // lastResults, so two options can then share a garment.
        for (std::int32_t draw = 0; draw < matching->size(); ++draw) {
            option->lastResults = utils::ArrayUtils::rnd(rows);
            const bool seen = std::any_of(given.begin(), given.end(),
                                          [&](const rt::Value& g) { return g.same(option->lastResults); });
            if (!seen) {
                given.push_back(option->lastResults);
                break;
            }
        }
    }

    // Copies with the customer's numbers, in the order of the placeholders.
    auto copies = rt::Value::list();
    for (const auto& item : options->items) {
        // Placeholders are filled in a clone, which leaves them in the step's own option for the
        // next showing. The garments are drawn before this loop so that the clone is taken from an
        // option that already has its draw.
        rt::Value copy = utils::cloneData(item);
        if (auto option = copy.recordAs<db::StepOptionData>(); option && customer) {
            std::string& text = option->text;
            if (contains(text, "{charAI.itemcount}"))
                replaceAll(text, "{charAI.itemcount}", std::to_string(customer->itemcount()));
            if (contains(text, "{charAI.price.integer}"))
                replaceAll(text, "{charAI.price.integer}", std::to_string(customer->price().integer));
            if (contains(text, "{charAI.price.float}"))
                replaceAll(text, "{charAI.price.float}", std::to_string(customer->price().float_));
            // The closing brace is part of the placeholder, so this does not match inside
            // "{charAI.price.integer}". A price of 45 and 60 is written as "45,60".
            if (contains(text, "{charAI.price}")) {
                const auto price = customer->price();
                replaceAll(text, "{charAI.price}", std::to_string(price.integer) + "," + std::to_string(price.float_));
            }
        }
        copies.asList()->items.push_back(std::move(copy));
    }
    // The return value is dropped: the event below sends the same list, so the shuffle has to act
    // on it in place.
    utils::ArrayUtils::shuffle(copies);
    raise(InteractionEvent::SHOW_OPTIONS,
          rt::Value::object({{"type", optionsInterface.at(0)}, {"stepOptions", copies}}));
}

void Interaction::selectOption(const std::shared_ptr<db::StepOptionData>& option) {
    if (killed_ || !option) return;
    // Holds a reference for the whole call, since a listener of the events below may drop the last
    // other one.
    auto keep = self();

    // The outcome: the option's own, or that of its deciding criterion row;
    // with criteria none of which matches, the option's own.
    rt::Value effects = option->effects;
    std::shared_ptr<db::InteractionStepData> next = option->nextStep();
    std::string warning = option->instantWarning;
    std::int32_t color = option->instantWarningColor;
    if (option->hasCriteria) {
        if (auto row = processCriterias(rt::Value(option->optionCriterias()))) {
            effects = row->effects;
            next = row->nextStep();
            warning = row->instantWarning;
            color = row->instantWarningColor;
        }
    }

    raise(InteractionEvent::ON_EFFECT, effects);
    raise(InteractionEvent::ON_OPTION_SELECTED, rt::Value(option));
    // A listener of the two events may have killed the interaction; it then gets no step record
    // and does not move on.
    if (killed_) return;

    auto model = app::GameModel::instance();
    auto record = rt::Value::object({{"stepId", currentStep_ ? currentStep_->stepId : 0},
                                     {"optionId", option->optionId},
                                     {"clientTimeStamp", rt::epochMs()},
                                     {"time", model->gameTime()}});
    // Merged after the fixed fields, so an effect named like one of them, "time" for example,
    // replaces it. The values are read from the option itself.
    if (option->effects.isObject())
        for (const auto& [key, value] : option->effects.asObject()->entries()) record.asObject()->set(key, value);
    if (entry_.isObject()) {
        // The list is created with the first answer; later answers are appended, which keeps the
        // steps in the order they were chosen.
        if (!entry_["steps"].isList()) entry_.asObject()->set("steps", rt::Value::list());
        entry_["steps"].asList()->items.push_back(record);
    }

    // Set before either branch, so that processStep, or whoever continues after the warning, finds
    // the new step. With a warning this method does not call processStep itself.
    currentStep_ = next;
    if (!warning.empty())
        raise(InteractionEvent::SHOW_INSTANT_WARNING,
              rt::Value::object({{"text", warning}, {"type", color}, {"callback", rt::Value()}}));
    else
        processStep();
}

}  // namespace korvelo::floor
