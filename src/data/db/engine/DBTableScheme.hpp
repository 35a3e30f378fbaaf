#pragma once
// The record table: an ordered list of rows with the query interface and
// query by example. Rows are shared, never copied: a result table, a list
// from toArray or findAllBy and the table hold the same row objects.
//
// A table is also a value (an rt::Record named "DBTableScheme"), so groups
// and tables can travel inside values.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "data/db/engine/IEnumerable.hpp"
#include "data/db/engine/Query.hpp"
#include "runtime/Value.hpp"

namespace korvelo::db {

class DBTableScheme : public rt::Record, public IEnumerable {
  public:
    /// An empty plain table (rows of any kind).
    DBTableScheme();
    /// An empty plain table filled from `initVal` (a list or a table) through copyFrom.
    explicit DBTableScheme(const Value& initVal);
    DBTableScheme(const DBTableScheme&) = delete;
    DBTableScheme& operator=(const DBTableScheme&) = delete;

    static Table create() { return std::make_shared<DBTableScheme>(); }
    static Table create(const Value& initVal) { return std::make_shared<DBTableScheme>(initVal); }

    [[nodiscard]] std::string_view typeName() const override { return "DBTableScheme"; }

    // ---- list behaviour ---------------------------------------------------
    /// The row at `i`, or null when `i` is negative or not below the length.
    [[nodiscard]] Value operator[](long long i) const;
    /// Replaces the row at `i`; `i` equal to the length appends. Beyond that,
    /// or a row the row list refuses, throws.
    void set(long long i, Value row);
    [[nodiscard]] std::size_t length() const { return vector_->items.size(); }
    /// The row list itself: list operations a table does not define are
    /// applied to it.
    [[nodiscard]] const std::shared_ptr<rt::List>& rows() const { return vector_; }

    class iterator;
    struct sentinel {};
    [[nodiscard]] iterator begin() const;
    [[nodiscard]] sentinel end() const { return {}; }

    // ---- beside the interface ---------------------------------------------
    /// Replaces every row by the items of `obj` (a list or a table). A source
    /// that is no list, or an item the row list refuses, fails before any
    /// row is removed.
    void copyFrom(const Value& obj);
    void copyFrom(const DBTableScheme& obj);
    /// The first row matching the query by example, or null.
    [[nodiscard]] Value findBy(const Value& q) const;
    /// Appends every matching row to `result` (a new plain list when none)
    /// and returns it. A typed `result` refuses rows of other types.
    Value findAllBy(const Value& q, Value result = Value()) const;

    /// push(a, b, ...): appends the rows and returns the new count.
    template <class... Rows>
    requires(!(std::is_same_v<std::remove_cvref_t<Rows>, std::vector<Value>> || ...)) std::uint32_t
        push(Rows&&... rows) {
        return pushRows(std::vector<Value>{Value(std::forward<Rows>(rows))...});
    }

    /// The key selector of the most recent ordering on any table.
    static Selector lastOrderedBy;

    // ---- the interface ----------------------------------------------------
    std::int32_t size() const override;
    Value aggregate(const Aggregator& aggregator, const Value& seed = Value(),
                    const ResultSelector& resultSelector = {}) const override;
    bool all(const ListPredicate& predicate) const override;
    bool any(const ListPredicate& predicate = {}) const override;
    Table asEnumerable() const override;
    Table asQueryable() const override;
    double average(const Selector& selector = {}) const override;
    Table cast(const RecordType& type) const override;
    Table concat(const DBTableScheme& second) const override;
    bool contains(const Value& value, const Equality& equalityComparer = {}) const override;
    std::uint32_t count(const RowPredicate& predicate = {}) const override;
    Table defaultIfEmpty(const Value& defaultValue = Value::missing()) const override;
    Table distinct(const Equality& equalityComparer = {}) const override;
    Value elementAt(int index) const override;
    Value elementAtorDefault(int index) const override;
    Table except(const DBTableScheme& second, const Equality& equalityComparer = {}) const override;
    Value first(const RowPredicate& predicate = {}) const override;
    Value firstOrDefault(const RowPredicate& predicate = {}) const override;
    void forEach(const RowCallback& callback) const override;
    Value getElementKeys(const KeyComparer& keyComparer = {}) const override;
    Value getElementKeysDescending() const override;
    Table groupBy(const Selector& keySelector, const Selector& elementSelector = {},
                  const PairAggregator& resultAggregator = {},
                  const Equality& keyEqualityComparer = {}) const override;
    Table groupJoin(const DBTableScheme& inner, const Selector& outerKeySelector,
                    const Selector& innerKeySelector, const PairAggregator& resultAggregator,
                    const Equality& keyEqualityComparer = {}) const override;
    Table intersect(const DBTableScheme& second, const Equality& equalityComparer = {}) const override;
    Table join(const DBTableScheme& inner, const Selector& outerKeySelector, const Selector& innerKeySelector,
               const PairAggregator& resultAggregator,
               const Equality& keyEqualityComparer = {}) const override;
    Value last(const RowPredicate& predicate = {}) const override;
    Value lasttOrDefault(const RowPredicate& predicate = {}) const override;
    double longCount() const override;
    Value max(const Selector& selector = {}) const override;
    Value min(const Selector& selector = {}) const override;
    Table nonPrimitives() const override;
    Table ofType(const RecordType& type) const override;
    Table orderBy(const Selector& keySelector, const KeyComparer& keyComparer = {}) const override;
    Table orderByDescending(const Selector& keySelector) const override;
    Value pop() override;
    Table primitives() const override;
    std::string print(const std::optional<std::vector<std::string>>& orderedKeys = std::nullopt,
                      bool ascendingKeys = true, const std::string& indentation = "",
                      bool outputDebug = true) const override;
    std::uint32_t push(const std::vector<Value>& rows) override;
    Table reverse() const override;
    Table select() const override;
    Table select(const Projection& projection) const override;
    Table select(const std::vector<std::string>& properties) const override;
    Table selectMany() const override;
    bool sequenceEqual(const DBTableScheme& second, const Equality& equalityComparer = {}) const override;
    Value single(const Predicate& predicate = {}) const override;
    Value singleOrDefault(const Predicate& predicate = {}) const override;
    Table skip(int count) const override;
    Table skipWhile(const Predicate& predicate) const override;
    Value sum(const Selector& selector = {}) const override;
    Table take(int count) const override;
    Table takeWhile(const Predicate& predicate) const override;
    Table thenBy(const Selector& keySelector, const KeyComparer& valueComparer = {}) const override;
    Table thenByDescending(const Selector& keySelector) const override;
    Value toArrayObject() const override;
    Value toArray() const override;
    Dictionary toDictionary(const Selector& keySelector, const Selector& elementSelector = {},
                            const Equality& keyEqualityComparer = {}) const override;
    Value toList() const override;
    Value toLookup() const override;
    Table union_(const DBTableScheme& second, const Equality& equalityComparer = {}) const override;
    Table where(const Predicate& predicate) const override;
    void empty() override;

  protected:
    /// A table over a given row list (content tables pass a typed list).
    explicit DBTableScheme(std::shared_ptr<rt::List> rows);

    std::shared_ptr<rt::List> vector_;

  private:
    static Table fromItems(std::vector<Value> items);
    std::uint32_t pushRows(const std::vector<Value>& rows);
    void replaceRows(const std::vector<Value>& source);
    Table sortedBy(const Selector& key, int direction, const KeyComparer& comparer) const;
    Table thenSorted(const Selector& key, int direction, const KeyComparer& comparer) const;
};

class DBTableScheme::iterator {
  public:
    iterator(const DBTableScheme* t, std::size_t i) : t_(t), i_(i) {}
    Value operator*() const { return (*t_)[static_cast<long long>(i_)]; }
    iterator& operator++() {
        ++i_;
        return *this;
    }
    /// The length is read again before every step, so rows appended during
    /// the walk are visited.
    bool operator!=(sentinel) const { return i_ < t_->length(); }
    bool operator==(sentinel s) const { return !(*this != s); }

  private:
    const DBTableScheme* t_;
    std::size_t i_;
};

inline DBTableScheme::iterator DBTableScheme::begin() const {
    return {this, 0};
}

}  // namespace korvelo::db
