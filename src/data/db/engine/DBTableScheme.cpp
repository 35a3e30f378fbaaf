/*
 * Runs LINQ-style queries over an ordered list of rows held behind a shared pointer. Queries that
 * give a table collect their rows in a fresh vector and wrap it through fromItems, so calls can be
 * chained while the source rows stay in place; set, copyFrom, push, pop and empty change the list
 * itself. Selectors, predicates and comparers passed by the caller decide keys, matches and
 * equality. Sorting has one hidden link between calls: orderBy stores its key selector in a static
 * member, and thenBy reads it to find the rows that still tie, so thenBy must follow the orderBy
 * it refines.
 */
#include "data/db/engine/DBTableScheme.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/db/engine/Errors.hpp"
#include "data/db/engine/Record.hpp"
#include "data/db/engine/TypedList.hpp"
#include "data/db/engine/Values.hpp"
#include "runtime/Trace.hpp"

namespace korvelo::db {

namespace {

constexpr const char* kCopyFromError =
    "DBTableScheme.copyFrom(): copy source must be a numeric indexed array";
// Also thrown by singleOrDefault, and by groupJoin when more than one group fits an outer row.
constexpr const char* kSingleError = "DBTableScheme.single(): sequence does not contain exactly one element";

// Stores a table as its record base, which lets a group sit inside a row; itemsOf gets the table
// back with recordAs.
Value tableValue(const Table& t) {
    return Value(std::static_pointer_cast<rt::Record>(t));
}

// The items of a source that can be walked item by item: a list or a table.
const std::vector<Value>* itemsOf(const Value& v) {
    // The result points into the source's own items rather than at a copy, so it holds only while
    // that list lives and is not resized. A list value without a list behind it falls through, and
    // nullptr makes copyFrom refuse the source.
    if (v.isList() && v.asList()) return &v.asList()->items;
    if (auto t = v.recordAs<DBTableScheme>()) return &t->rows()->items;
    return nullptr;
}

// One text operand is enough to join both as text; otherwise both are turned into numbers. In a
// running sum, numbers are therefore added up to the first text, and from there on everything is
// joined.
Value plus(const Value& a, const Value& b) {
    if (a.isText() || b.isText()) return Value(textOf(a) + textOf(b));
    return Value(toNumber(a) + toNumber(b));
}

}  // namespace

// One selector shared by all tables, not one per table: an orderBy on another table replaces it,
// so nothing else may be sorted between an orderBy and its thenBy.
Selector DBTableScheme::lastOrderedBy;

DBTableScheme::DBTableScheme() : vector_(typedList()) {}

// Adopts the given list instead of copying it, so the caller and the table see each other's
// changes. The pointer must not be null, because the methods use it without a check.
DBTableScheme::DBTableScheme(std::shared_ptr<rt::List> rows) : vector_(std::move(rows)) {}

DBTableScheme::DBTableScheme(const Value& initVal) : DBTableScheme() {
    copyFrom(initVal);
}

// Common exit of the queries. The items are moved in directly, without the accepts check that set
// and replaceRows make.
Table DBTableScheme::fromItems(std::vector<Value> items) {
    auto t = create();
    t->vector_->items = std::move(items);
    return t;
}

// ---- list behaviour -----------------------------------------------------------

Value DBTableScheme::operator[](long long i) const {
    // An index outside the rows, negative ones included, reads as an empty value, whereas set
    // throws for it.
    if (i < 0 || static_cast<std::size_t>(i) >= vector_->items.size()) return Value();
    return vector_->items[static_cast<std::size_t>(i)];
}

// Replaces a row or appends one, and never leaves a gap: with 3 rows, indexes 0 to 2 replace, 3
// appends, and 4 or -1 throws. Both checks come before the first change, so a refused call leaves
// the rows as they were.
void DBTableScheme::set(long long i, Value row) {
    auto& items = vector_->items;
    if (i < 0 || static_cast<std::size_t>(i) > items.size())
        throw DataError("RangeError: index " + std::to_string(i) + " is out of range " +
                        std::to_string(items.size()));
    if (!accepts(*vector_, row))
        throw TypeError("TypeError: a list of " + vector_->elementType + " cannot take this row");
    if (static_cast<std::size_t>(i) == items.size())
        items.push_back(std::move(row));
    else
        items[static_cast<std::size_t>(i)] = std::move(row);
}

// ---- beside the interface ---------------------------------------------------------

void DBTableScheme::copyFrom(const Value& obj) {
    // A list and another table are both taken; any other value is refused before the rows are
    // touched.
    const std::vector<Value>* source = itemsOf(obj);
    if (!source) throw DataError(kCopyFromError);
    replaceRows(*source);
}

void DBTableScheme::copyFrom(const DBTableScheme& obj) {
    replaceRows(obj.vector_->items);
}

void DBTableScheme::replaceRows(const std::vector<Value>& source) {
    // Check every item before touching the rows, so a refused source leaves
    // the table as it was.
    for (const auto& item : source)
        if (!accepts(*vector_, item)) throw DataError(kCopyFromError);
    std::vector<Value> copy = source;  // the source may be this very table
    vector_->items = std::move(copy);
}

Value DBTableScheme::findBy(const Value& q) const {
    for (const auto& row : vector_->items)
        if (isMatch(row, q)) return row;
    return Value();
}

Value DBTableScheme::findAllBy(const Value& q, Value result) const {
    // Matches go behind the items already in a passed list, so several searches can collect into
    // one result. Anything that is not a list is replaced by a new one.
    if (!result.isList()) result = Value(typedList());
    auto& out = *result.asList();
    for (const auto& row : vector_->items)
        if (isMatch(row, q)) pushChecked(out, row);
    return result;
}

// ---- the interface ----------------------------------------------------------------

std::int32_t DBTableScheme::size() const {
    return static_cast<std::int32_t>(vector_->items.size());
}

// Folds the rows from left to right. Without a seed the first row is the starting value and the
// fold begins at the second: adding 1, 2, 3 gives 6, and 16 with a seed of 10. An empty table
// gives the missing value at once, so neither the seed nor resultSelector has any effect there.
Value DBTableScheme::aggregate(const Aggregator& aggregator, const Value& seed,
                               const ResultSelector& resultSelector) const {
    const auto& items = vector_->items;
    if (items.empty()) return Value::missing();
    std::size_t start = 0;
    Value acc;
    if (seed.isNullish()) {
        acc = items[0];
        start = 1;
    } else {
        acc = seed;
    }
    for (std::size_t i = start; i < items.size(); ++i) acc = aggregator(acc, items[i]);
    return resultSelector ? resultSelector(acc) : acc;
}

// Stops at the first row that fails; an empty table gives true. Unlike any, it needs a predicate.
bool DBTableScheme::all(const ListPredicate& predicate) const {
    const auto& items = vector_->items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!predicate(items[i], static_cast<int>(i), *vector_)) return false;
    return true;
}

bool DBTableScheme::any(const ListPredicate& predicate) const {
    const auto& items = vector_->items;
    // Without a predicate the question is only whether there are rows at all.
    if (!predicate) return !items.empty();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (predicate(items[i], static_cast<int>(i), *vector_)) return true;
    return false;
}

// The copy has its own list, so a later push or pop on one table does not show in the other.
Table DBTableScheme::asEnumerable() const {
    return fromItems(vector_->items);
}

Table DBTableScheme::asQueryable() const {
    throw DataError("DBTableScheme.asQueryable(): not implemented");
}

double DBTableScheme::average(const Selector& selector) const {
    // Keeps the empty table away from the division, since sum has no number to offer for it.
    if (vector_->items.empty()) return std::numeric_limits<double>::quiet_NaN();
    return toNumber(sum(selector)) / static_cast<double>(vector_->items.size());
}

// Rows of another type become empty values instead of being dropped, so the size and the positions
// stay the same. ofType is the variant that leaves them out.
Table DBTableScheme::cast(const RecordType& type) const {
    std::vector<Value> out;
    for (const auto& row : vector_->items) out.push_back(isOfType(row, type.name()) ? row : Value());
    return fromItems(std::move(out));
}

Table DBTableScheme::concat(const DBTableScheme& second) const {
    std::vector<Value> out = vector_->items;
    out.insert(out.end(), second.vector_->items.begin(), second.vector_->items.end());
    return fromItems(std::move(out));
}

bool DBTableScheme::contains(const Value& value, const Equality& equalityComparer) const {
    for (const auto& row : vector_->items)
        if (equalityComparer(row, value)) return true;
    return false;
}

std::uint32_t DBTableScheme::count(const RowPredicate& predicate) const {
    if (!predicate) return static_cast<std::uint32_t>(vector_->items.size());
    std::uint32_t n = 0;
    for (const auto& row : vector_->items)
        if (predicate(row)) ++n;
    return n;
}

Table DBTableScheme::defaultIfEmpty(const Value& defaultValue) const {
    if (vector_->items.empty()) return fromItems({defaultValue});
    return fromItems(vector_->items);
}

// Keeps the first of equal rows in their original order: 3, 1, 3, 2, 1 becomes 3, 1, 2. A row is
// compared with those kept so far, so the cost grows with the square of the distinct rows.
Table DBTableScheme::distinct(const Equality& equalityComparer) const {
    std::vector<Value> kept;
    for (const auto& row : vector_->items) {
        bool seen = false;
        for (const auto& k : kept)
            if (equalityComparer(k, row)) {
                seen = true;
                break;
            }
        if (!seen) kept.push_back(row);
    }
    return fromItems(std::move(kept));
}

Value DBTableScheme::elementAt(int index) const {
    return (*this)[index];
}

Value DBTableScheme::elementAtorDefault(int index) const {
    return elementAt(index);
}

// Drops the rows that have an equal in second. Duplicates within this table stay: 1, 1, 2 except 2
// gives 1, 1.
Table DBTableScheme::except(const DBTableScheme& second, const Equality& equalityComparer) const {
    std::vector<Value> out;
    for (const auto& row : vector_->items) {
        bool found = false;
        for (const auto& other : second.vector_->items)
            if (equalityComparer(row, other)) {
                found = true;
                break;
            }
        if (!found) out.push_back(row);
    }
    return fromItems(std::move(out));
}

// Without a predicate an empty table gives an empty value, but a predicate that matches nothing
// gives the missing value; last makes the same distinction.
Value DBTableScheme::first(const RowPredicate& predicate) const {
    const auto& items = vector_->items;
    if (!predicate) return items.empty() ? Value() : items.front();
    for (const auto& row : items)
        if (predicate(row)) return row;
    return Value::missing();
}

Value DBTableScheme::firstOrDefault(const RowPredicate& predicate) const {
    return first(predicate);
}

void DBTableScheme::forEach(const RowCallback& callback) const {
    for (std::size_t i = 0; i < vector_->items.size(); ++i)
        callback(vector_->items[i], static_cast<int>(i), *vector_);
}

Value DBTableScheme::getElementKeys(const KeyComparer& keyComparer) const {
    auto keys = typedList();
    if (vector_->items.empty()) return Value(keys);
    // Only the first row is asked for its keys, so a key that appears in later rows alone is not
    // listed.
    for (const auto& e : ownEntries(vector_->items.front())) keys->items.emplace_back(e.first);
    mergeSort(keys->items, [&](const Value& a, const Value& b) { return compareKeys(a, b, keyComparer); });
    return Value(keys);
}

Value DBTableScheme::getElementKeysDescending() const {
    Value keys = getElementKeys();
    std::reverse(keys.asList()->items.begin(), keys.asList()->items.end());
    return keys;
}

// Works in two passes: the first collects rows into groups in order of first appearance, the
// second puts the groups in key order. Within a group the rows keep their table order. Finding the
// group is a linear search, because equality comes from a comparer and not from a hash.
Table DBTableScheme::groupBy(const Selector& keySelector, const Selector& elementSelector,
                             const PairAggregator& resultAggregator,
                             const Equality& keyEqualityComparer) const {
    std::vector<std::pair<Value, Table>> groups;
    for (const auto& row : vector_->items) {
        const Value key = keySelector(row);
        const Value element = elementSelector ? elementSelector(row) : row;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return keysEqual(keyEqualityComparer, g.first, key); });
        if (it == groups.end()) {
            groups.emplace_back(key, create());
            // emplace_back may move the groups to new storage, so the iterator has to be taken
            // again.
            it = groups.end() - 1;
        }
        it->second->vector_->items.push_back(element);
    }
    std::vector<Value> order;
    // Sorts group indexes instead of the groups, since mergeSort works on values. For row keys 2,
    // 1, 2 the groups are 0 (key 2, two rows) and 1 (key 1, one row); with 1 ordered before 2, the
    // index list 0, 1 becomes 1, 0.
    for (std::size_t i = 0; i < groups.size(); ++i) order.emplace_back(static_cast<double>(i));
    mergeSort(order, [&](const Value& a, const Value& b) {
        return compareKeys(groups[static_cast<std::size_t>(a.asNumber())].first,
                           groups[static_cast<std::size_t>(b.asNumber())].first);
    });
    std::vector<Value> out;
    for (const auto& i : order) {
        const auto& [key, group] = groups[static_cast<std::size_t>(i.asNumber())];
        if (resultAggregator)
            out.push_back(resultAggregator(key, tableValue(group)));
        else
            out.push_back(Value::object({{"key", key}, {"value", tableValue(group)}}));
    }
    return fromItems(std::move(out));
}

// Gives exactly one result per outer row, combining it with the table of its inner rows. The inner
// rows are grouped once up front, so their keys are not computed again for each outer row.
Table DBTableScheme::groupJoin(const DBTableScheme& inner, const Selector& outerKeySelector,
                               const Selector& innerKeySelector, const PairAggregator& resultAggregator,
                               const Equality& keyEqualityComparer) const {
    const Table groups = inner.groupBy(innerKeySelector);
    std::vector<Value> out;
    for (const auto& o : vector_->items) {
        const Value key = outerKeySelector(o);
        Value match;
        int found = 0;
        for (const auto& g : groups->vector_->items) {
            if (keysEqual(keyEqualityComparer, key, g["key"])) {
                match = g["value"];
                ++found;
            }
        }
        if (found > 1) throw DataError(kSingleError);
        // An outer row without partners is kept and gets an empty table, so resultAggregator
        // receives a table either way. join drops such rows.
        if (found == 0) match = tableValue(create());
        out.push_back(resultAggregator(o, match));
    }
    return fromItems(std::move(out));
}

// Keeps the rows that have an equal in second. The break adds a row once however many equals it
// has there, but duplicates in this table remain: 1, 1, 2 with 1, 2, 2 gives 1, 1, 2.
Table DBTableScheme::intersect(const DBTableScheme& second, const Equality& equalityComparer) const {
    std::vector<Value> out;
    for (const auto& row : vector_->items) {
        for (const auto& other : second.vector_->items)
            if (equalityComparer(row, other)) {
                out.push_back(row);
                break;
            }
    }
    return fromItems(std::move(out));
}

// Gives one result per matching pair, in outer order and then inner order. An outer row with three
// partners appears three times, one without partners not at all.
Table DBTableScheme::join(const DBTableScheme& inner, const Selector& outerKeySelector,
                          const Selector& innerKeySelector, const PairAggregator& resultAggregator,
                          const Equality& keyEqualityComparer) const {
    std::vector<Value> out;
    for (const auto& o : vector_->items) {
        for (const auto& i : inner.vector_->items) {
            // Both keys are computed again for every pair.
            if (keysEqual(keyEqualityComparer, outerKeySelector(o), innerKeySelector(i)))
                out.push_back(resultAggregator(o, i));
        }
    }
    return fromItems(std::move(out));
}

Value DBTableScheme::last(const RowPredicate& predicate) const {
    const auto& items = vector_->items;
    if (!predicate) return items.empty() ? Value() : items.back();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (predicate(*it)) return *it;
    return Value::missing();
}

Value DBTableScheme::lasttOrDefault(const RowPredicate& predicate) const {
    return last(predicate);
}

double DBTableScheme::longCount() const {
    throw DataError("DBTableScheme.longCount(): not implemented");
}

namespace {
// The row whose key wins against every earlier winner (the first on ties).
template <class Wins>
Value extremeBy(const std::vector<Value>& items, const Selector& selector, Wins wins) {
    if (items.empty()) return Value();
    std::size_t best = 0;
    Value bestValue = selector(items[0]);
    for (std::size_t i = 1; i < items.size(); ++i) {
        Value v = selector(items[i]);
        if (wins(v, bestValue)) {
            best = i;
            bestValue = std::move(v);
        }
    }
    // Hands back the row, not the key it was chosen by; an empty table gives an empty value.
    return items[best];
}
}  // namespace

Value DBTableScheme::max(const Selector& selector) const {
    // A later row takes over only when the best key so far is less than its own, which is why the
    // arguments are swapped compared with min.
    return extremeBy(vector_->items, selector, [](const Value& v, const Value& best) { return naturalLess(best, v); });
}

Value DBTableScheme::min(const Selector& selector) const {
    return extremeBy(vector_->items, selector, [](const Value& v, const Value& best) { return naturalLess(v, best); });
}

// Together with primitives this splits the table in two: a row with own entries goes here, the
// others go there.
Table DBTableScheme::nonPrimitives() const {
    std::vector<Value> out;
    for (const auto& row : vector_->items)
        if (hasOwnEntries(row)) out.push_back(row);
    return fromItems(std::move(out));
}

Table DBTableScheme::ofType(const RecordType& type) const {
    std::vector<Value> out;
    for (const auto& row : vector_->items)
        if (isOfType(row, type.name())) out.push_back(row);
    return fromItems(std::move(out));
}

// The key selector runs on both rows of each comparison, so it should be cheap and give the same
// key each time. A direction of -1 flips the sign of the comparison instead of reversing the
// result, so equal keys still compare as equal.
Table DBTableScheme::sortedBy(const Selector& key, int direction, const KeyComparer& comparer) const {
    std::vector<Value> items = vector_->items;
    mergeSort(items, [&](const Value& a, const Value& b) {
        return direction * compareKeys(key(a), key(b), comparer);
    });
    return fromItems(std::move(items));
}

Table DBTableScheme::orderBy(const Selector& keySelector, const KeyComparer& keyComparer) const {
    // Remembered for a following thenBy, which has no other way to know the key that ordered the
    // rows.
    lastOrderedBy = keySelector;
    return sortedBy(keySelector, 1, keyComparer);
}

Table DBTableScheme::orderByDescending(const Selector& keySelector) const {
    lastOrderedBy = keySelector;
    return sortedBy(keySelector, -1, {});
}

// Refines an earlier sort. Neighbouring rows with the same earlier key form a run, and only the
// order inside a run changes: with earlier keys 1, 1, 2 and new keys 9, 4, 0, the first two rows
// may swap while the third stays last. The rows must therefore already stand in the order of the
// earlier key.
Table DBTableScheme::thenSorted(const Selector& key, int direction, const KeyComparer& comparer) const {
    std::vector<Value> items = vector_->items;
    // With no rows or no earlier key there is nothing to refine; the order stays, and the
    // remembered key is left alone.
    if (items.empty() || !lastOrderedBy) return fromItems(std::move(items));
    const Selector earlier = lastOrderedBy;
    std::vector<Value> out;
    out.reserve(items.size());
    std::size_t start = 0;
    while (start < items.size()) {
        const Value runKey = earlier(items[start]);
        std::size_t end = start + 1;
        while (end < items.size() && looseEquals(earlier(items[end]), runKey)) ++end;
        std::vector<Value> run(items.begin() + static_cast<std::ptrdiff_t>(start),
                               items.begin() + static_cast<std::ptrdiff_t>(end));
        if (run.size() > 1)
            mergeSort(run, [&](const Value& a, const Value& b) {
                return direction * compareKeys(key(a), key(b), comparer);
            });
        out.insert(out.end(), run.begin(), run.end());
        start = end;
    }
    // From here on a further thenBy forms its runs by this key.
    lastOrderedBy = key;
    return fromItems(std::move(out));
}

Table DBTableScheme::thenBy(const Selector& keySelector, const KeyComparer& valueComparer) const {
    return thenSorted(keySelector, 1, valueComparer);
}

Table DBTableScheme::thenByDescending(const Selector& keySelector) const {
    return thenSorted(keySelector, -1, {});
}

Value DBTableScheme::pop() {
    auto& items = vector_->items;
    if (items.empty()) return Value::missing();
    // The row has to be moved out before pop_back destroys its slot.
    Value row = std::move(items.back());
    items.pop_back();
    return row;
}

Table DBTableScheme::primitives() const {
    std::vector<Value> out;
    for (const auto& row : vector_->items)
        if (!hasOwnEntries(row)) out.push_back(row);
    return fromItems(std::move(out));
}

// Builds one line per row. Given keys are printed in the given order for every row; otherwise each
// row lists its own keys, sorted, so lines may differ in their columns. outputDebug additionally
// traces each line, and the text is returned in both cases.
std::string DBTableScheme::print(const std::optional<std::vector<std::string>>& orderedKeys,
                                 bool ascendingKeys, const std::string& indentation, bool outputDebug) const {
    if (vector_->items.empty()) {
        if (outputDebug) rt::trace("empty");
        return "empty\n";
    }
    std::string out;
    for (const auto& row : vector_->items) {
        std::vector<std::string> keys;
        if (orderedKeys) {
            keys = *orderedKeys;
        } else {
            std::vector<Value> own;
            for (const auto& e : ownEntries(row)) own.emplace_back(e.first);
            mergeSort(own, [&](const Value& a, const Value& b) {
                return (ascendingKeys ? 1 : -1) * compareKeys(a, b);
            });
            for (const auto& k : own) keys.push_back(k.asText());
        }
        std::string line = indentation;
        // Reached for a row without own entries, such as a plain number, or when the given key
        // list is empty; the row is then printed as a whole.
        if (keys.empty()) {
            line += textOf(row);
        } else {
            for (const auto& k : keys) line += k + ":" + textOf(propertyOf(row, k)) + "    \t";
            // Each pair ends in four spaces and a tab; cutting three characters leaves two spaces
            // at the line's end. The branch guarantees at least one pair, so the subtraction
            // cannot go below zero.
            line.resize(line.size() - 3);
        }
        if (outputDebug) rt::trace(line);
        out += line + "\n";
    }
    return out;
}

// Rows are checked and added one at a time, unlike replaceRows, which checks the whole source
// first. The result is the new length of the table, not the number of rows added.
std::uint32_t DBTableScheme::pushRows(const std::vector<Value>& rows) {
    for (const auto& r : rows) pushChecked(*vector_, r);
    return static_cast<std::uint32_t>(vector_->items.size());
}

std::uint32_t DBTableScheme::push(const std::vector<Value>& rows) {
    return pushRows(rows);
}

// Builds a new table; the rows of this one keep their order.
Table DBTableScheme::reverse() const {
    std::vector<Value> out(vector_->items.rbegin(), vector_->items.rend());
    return fromItems(std::move(out));
}

Table DBTableScheme::select() const {
    return fromItems(vector_->items);
}

Table DBTableScheme::select(const Projection& projection) const {
    std::vector<Value> out;
    const auto& items = vector_->items;
    for (std::size_t i = 0; i < items.size(); ++i) out.push_back(projection(items[i], static_cast<int>(i)));
    return fromItems(std::move(out));
}

// Reduces each row to a new plain object with just the named properties, set in the given order.
Table DBTableScheme::select(const std::vector<std::string>& properties) const {
    std::vector<Value> out;
    for (const auto& row : vector_->items) {
        Value o = Value::object();
        for (const auto& p : properties) o.asObject()->set(p, propertyOf(row, p));
        out.push_back(std::move(o));
    }
    return fromItems(std::move(out));
}

Table DBTableScheme::selectMany() const {
    throw DataError("DBTableScheme.selectMany(): not implemented");
}

bool DBTableScheme::sequenceEqual(const DBTableScheme& second, const Equality& equalityComparer) const {
    const auto& mine = vector_->items;
    const auto& theirs = second.vector_->items;
    // Comparing the sizes first keeps the loop below from reading past the shorter list.
    if (mine.size() != theirs.size()) return false;
    for (std::size_t i = 0; i < theirs.size(); ++i)
        if (!equalityComparer(theirs[i], mine[i])) return false;
    return true;
}

// Collects all matches before judging, because a second match is as much an error as none.
// singleOrDefault differs only in giving the missing value when there is none.
Value DBTableScheme::single(const Predicate& predicate) const {
    const Table matches = predicate ? where(predicate) : asEnumerable();
    if (matches->size() != 1) throw DataError(kSingleError);
    return (*matches)[0];
}

Value DBTableScheme::singleOrDefault(const Predicate& predicate) const {
    const Table matches = predicate ? where(predicate) : asEnumerable();
    if (matches->size() > 1) throw DataError(kSingleError);
    return matches->size() == 1 ? (*matches)[0] : Value::missing();
}

Table DBTableScheme::skip(int count) const {
    const auto n = static_cast<long long>(vector_->items.size());
    // A negative count is taken from the end: with 5 rows, skip(-2) starts at 3 and keeps the last
    // two. Both ends are clamped, so skip(9) gives an empty table and skip(-9) the whole one.
    long long from = count < 0 ? std::max(0LL, n + count) : std::min<long long>(count, n);
    return fromItems(std::vector<Value>(vector_->items.begin() + from, vector_->items.end()));
}

// Looks for the first row that fails and keeps everything from there on, including later rows that
// would pass again. takeWhile keeps the part before that row.
Table DBTableScheme::skipWhile(const Predicate& predicate) const {
    const auto& items = vector_->items;
    std::size_t i = 0;
    while (i < items.size() && predicate(items[i], static_cast<int>(i))) ++i;
    return fromItems(std::vector<Value>(items.begin() + static_cast<std::ptrdiff_t>(i), items.end()));
}

Value DBTableScheme::sum(const Selector& selector) const {
    const auto& items = vector_->items;
    if (items.empty()) return Value::missing();
    // Starts from the first row's value and not from 0, so texts are joined without a leading
    // number and a single row gives its value unconverted.
    Value total = selector(items[0]);
    for (std::size_t i = 1; i < items.size(); ++i) total = plus(total, selector(items[i]));
    return total;
}

Table DBTableScheme::take(int count) const {
    const auto n = static_cast<long long>(vector_->items.size());
    // A negative count leaves rows off the end: with 5 rows, take(-2) gives the first three. A
    // count beyond the size takes all rows.
    long long to = count < 0 ? std::max(0LL, n + count) : std::min<long long>(count, n);
    return fromItems(std::vector<Value>(vector_->items.begin(), vector_->items.begin() + to));
}

Table DBTableScheme::takeWhile(const Predicate& predicate) const {
    const auto& items = vector_->items;
    std::size_t i = 0;
    while (i < items.size() && predicate(items[i], static_cast<int>(i))) ++i;
    return fromItems(std::vector<Value>(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(i)));
}

// Turns records into plain objects that hold their readable fields. A row that is no DataRecord
// becomes an empty object, so the positions still agree with the table.
Value DBTableScheme::toArrayObject() const {
    auto out = typedList();
    for (const auto& row : vector_->items) {
        Value o = Value::object();
        if (auto* d = row.isRecord() ? dynamic_cast<const DataRecord*>(row.asRecord().get()) : nullptr) {
            for (const auto& f : d->recordType().fields())
                if (f.readable()) o.asObject()->set(f.name, f.read(*d));
        }
        out->items.push_back(std::move(o));
    }
    return Value(out);
}

// The list returned is a new one, so adding or removing items there does not change the table.
Value DBTableScheme::toArray() const {
    auto out = typedList();
    out->items = vector_->items;
    return Value(out);
}

// Keeps the entries in row order and refuses a key that is already present. Each new key is
// compared with all earlier ones, so the cost grows with the square of the rows.
Dictionary DBTableScheme::toDictionary(const Selector& keySelector, const Selector& elementSelector,
                                       const Equality& keyEqualityComparer) const {
    Dictionary out;
    for (const auto& row : vector_->items) {
        Value key = keySelector(row);
        for (const auto& e : out)
            if (keysEqual(keyEqualityComparer, e.first, key))
                throw DataError("DBTableScheme.toDictionary(): key <" + textOf(key) + "> allready in use");
        out.emplace_back(std::move(key), elementSelector ? elementSelector(row) : row);
    }
    return out;
}

Value DBTableScheme::toList() const {
    throw DataError("DBTableScheme.toList(): not implemented");
}

Value DBTableScheme::toLookup() const {
    throw DataError("DBTableScheme.toLookUp(): not implemented");
}

// Rows of this table come first, then those of second, and the first of equal rows wins.
// Duplicates inside either table go as well: 1, 1, 2 with 2, 3 gives 1, 2, 3.
Table DBTableScheme::union_(const DBTableScheme& second, const Equality& equalityComparer) const {
    std::vector<Value> kept;
    auto add = [&](const Value& row) {
        for (const auto& k : kept)
            if (equalityComparer(k, row)) return;
        kept.push_back(row);
    };
    for (const auto& row : vector_->items) add(row);
    for (const auto& row : second.vector_->items) add(row);
    return fromItems(std::move(kept));
}

Table DBTableScheme::where(const Predicate& predicate) const {
    std::vector<Value> out;
    const auto& items = vector_->items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (predicate(items[i], static_cast<int>(i))) out.push_back(items[i]);
    return fromItems(std::move(out));
}

// Removes all rows rather than testing for them; any() without a predicate is the test. The list
// object itself stays, so others who share it see it emptied too.
void DBTableScheme::empty() {
    vector_->items.clear();
}

}  // namespace korvelo::db
