/*
 * Declares the operations that a record table answers, as pure virtual methods over rows held as
 * Value, together with the callback types they take. Three methods, push, pop and empty, are
 * non-const and act on the table itself; the others are const. Those that return a Table can be
 * chained, each call working on the table returned by the one before. The default arguments stand
 * on the overrides in DBTableScheme, so a call through a reference to this interface must spell
 * out every argument. Ordering is the one place where the order of calls matters: thenBy and
 * thenByDescending refine an ordering made earlier.
 */
#pragma once
// The query interface of a record table: filtering, projecting, joining,
// grouping, ordering, set operations, aggregates and conversion. Every
// operation that gives a table gives a new plain table holding the same row
// objects as its source.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/db/engine/Query.hpp"
#include "runtime/Value.hpp"

namespace korvelo::db {

// Declared only, because DBTableScheme derives from the interface below and its header includes
// this one. A shared_ptr alias and reference parameters work with an incomplete type.
class DBTableScheme;
class RecordType;
using Table = std::shared_ptr<DBTableScheme>;

/// A predicate of (row, position).
using Predicate = std::function<bool(const Value& row, int position)>;
/// A predicate of the row alone.
using RowPredicate = std::function<bool(const Value& row)>;
/// A predicate of (row, position, row list).
using ListPredicate = std::function<bool(const Value& row, int position, const rt::List& rows)>;
using Aggregator = std::function<Value(const Value& accumulated, const Value& row)>;
using ResultSelector = std::function<Value(const Value&)>;
using PairAggregator = std::function<Value(const Value& outer, const Value& inner)>;
using Projection = std::function<Value(const Value& row, int position)>;
using RowCallback = std::function<void(const Value& row, int position, const rt::List& rows)>;
/// Key to element, in insertion order (keys compared by the dictionary's
/// comparer when it was made).
using Dictionary = std::vector<std::pair<Value, Value>>;

class IEnumerable {
  public:
    // Virtual, so deleting a table through a pointer to this interface destroys the whole
    // DBTableScheme, including its rt::Record part.
    virtual ~IEnumerable() = default;

    // Signed, while count is unsigned and longCount is a double. Comparing size with count
    // directly converts the signed side to unsigned.
    virtual std::int32_t size() const = 0;
    // Callbacks here are std::function objects and may be empty. An implementation has to test an
    // optional one such as resultSelector before calling it, since calling an empty one throws
    // std::bad_function_call.
    virtual Value aggregate(const Aggregator& aggregator, const Value& seed,
                            const ResultSelector& resultSelector) const = 0;
    virtual bool all(const ListPredicate& predicate) const = 0;
    virtual bool any(const ListPredicate& predicate) const = 0;
    virtual Table asEnumerable() const = 0;
    virtual Table asQueryable() const = 0;
    virtual double average(const Selector& selector) const = 0;
    virtual Table cast(const RecordType& type) const = 0;
    virtual Table concat(const DBTableScheme& second) const = 0;
    virtual bool contains(const Value& value, const Equality& equalityComparer) const = 0;
    virtual std::uint32_t count(const RowPredicate& predicate) const = 0;
    // On a table the argument defaults to Value::missing(), whereas the seed of aggregate defaults
    // to Value().
    virtual Table defaultIfEmpty(const Value& defaultValue) const = 0;
    virtual Table distinct(const Equality& equalityComparer) const = 0;
    virtual Value elementAt(int index) const = 0;
    virtual Value elementAtorDefault(int index) const = 0;
    virtual Table except(const DBTableScheme& second, const Equality& equalityComparer) const = 0;
    virtual Value first(const RowPredicate& predicate) const = 0;
    virtual Value firstOrDefault(const RowPredicate& predicate) const = 0;
    virtual void forEach(const RowCallback& callback) const = 0;
    virtual Value getElementKeys(const KeyComparer& keyComparer) const = 0;
    virtual Value getElementKeysDescending() const = 0;
    virtual Table groupBy(const Selector& keySelector, const Selector& elementSelector,
                          const PairAggregator& resultAggregator,
                          const Equality& keyEqualityComparer) const = 0;
    // The selector for this table's rows comes before the one for the rows of inner. Both have the
    // same type, so swapping them still compiles; join takes the same order.
    virtual Table groupJoin(const DBTableScheme& inner, const Selector& outerKeySelector,
                            const Selector& innerKeySelector, const PairAggregator& resultAggregator,
                            const Equality& keyEqualityComparer) const = 0;
    virtual Table intersect(const DBTableScheme& second, const Equality& equalityComparer) const = 0;
    virtual Table join(const DBTableScheme& inner, const Selector& outerKeySelector,
                       const Selector& innerKeySelector, const PairAggregator& resultAggregator,
                       const Equality& keyEqualityComparer) const = 0;
    virtual Value last(const RowPredicate& predicate) const = 0;
    virtual Value lasttOrDefault(const RowPredicate& predicate) const = 0;
    virtual double longCount() const = 0;
    virtual Value max(const Selector& selector) const = 0;
    virtual Value min(const Selector& selector) const = 0;
    virtual Table nonPrimitives() const = 0;
    virtual Table ofType(const RecordType& type) const = 0;
    virtual Table orderBy(const Selector& keySelector, const KeyComparer& keyComparer) const = 0;
    virtual Table orderByDescending(const Selector& keySelector) const = 0;
    virtual Value pop() = 0;
    virtual Table primitives() const = 0;
    // For orderedKeys, nullopt (no list given) is a different argument from a list that is present
    // but empty.
    virtual std::string print(const std::optional<std::vector<std::string>>& orderedKeys, bool ascendingKeys,
                              const std::string& indentation, bool outputDebug) const = 0;
    // Takes the rows as one vector. DBTableScheme adds a variadic push beside it, whose constraint
    // keeps a vector argument on this overload instead of wrapping it as a single row.
    virtual std::uint32_t push(const std::vector<Value>& rows) = 0;
    virtual Table reverse() const = 0;
    // A class that overrides one select hides the other two overloads, so it has to declare all
    // three, as DBTableScheme does.
    virtual Table select() const = 0;
    virtual Table select(const Projection& projection) const = 0;
    virtual Table select(const std::vector<std::string>& properties) const = 0;
    virtual Table selectMany() const = 0;
    virtual bool sequenceEqual(const DBTableScheme& second, const Equality& equalityComparer) const = 0;
    // The predicate here receives the position too, unlike the one of first, last and count. A
    // lambda taking only the row fits those but not single, skipWhile, takeWhile or where.
    virtual Value single(const Predicate& predicate) const = 0;
    virtual Value singleOrDefault(const Predicate& predicate) const = 0;
    virtual Table skip(int count) const = 0;
    virtual Table skipWhile(const Predicate& predicate) const = 0;
    virtual Value sum(const Selector& selector) const = 0;
    virtual Table take(int count) const = 0;
    virtual Table takeWhile(const Predicate& predicate) const = 0;
    // Call it on the result of an ordering. DBTableScheme keeps the latest key selector in the
    // static lastOrderedBy, shared by all tables, so ordering another table in between replaces
    // it.
    virtual Table thenBy(const Selector& keySelector, const KeyComparer& valueComparer) const = 0;
    virtual Table thenByDescending(const Selector& keySelector) const = 0;
    virtual Value toArrayObject() const = 0;
    virtual Value toArray() const = 0;
    // The result is a plain vector of pairs without the equality that built it, so finding a key
    // in it means scanning and comparing again.
    virtual Dictionary toDictionary(const Selector& keySelector, const Selector& elementSelector,
                                    const Equality& keyEqualityComparer) const = 0;
    virtual Value toList() const = 0;
    virtual Value toLookup() const = 0;
    /// `union` of the interface (a reserved word in C++).
    virtual Table union_(const DBTableScheme& second, const Equality& equalityComparer) const = 0;
    virtual Table where(const Predicate& predicate) const = 0;
    // Non-const and without a result, so it is no emptiness test like the empty() of standard
    // containers; compare size() with 0 for that.
    virtual void empty() = 0;
};

}  // namespace korvelo::db
