#pragma once
// The building blocks of table queries: property reads on any value, key
// selectors, equality comparers, query by example and the merge sort the
// ordering operators use.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/Value.hpp"

namespace korvelo::db {

using rt::Value;

/// The property `name` of a value: a record's field, a plain object's key, a
/// list's position or "length"; missing for anything else.
Value propertyOf(const Value& v, std::string_view name);

/// The own entries of a value (plain-object keys, list positions as text).
std::vector<std::pair<std::string, Value>> ownEntries(const Value& v);

/// A key selector (also element or value selector): a function of the row,
/// or a property name. Default-constructed it is "none".
class Selector {
  public:
    Selector() = default;
    Selector(const char* property) : property_(property), set_(true) {}
    Selector(std::string property) : property_(std::move(property)), set_(true) {}
    template <class F>
    requires std::is_invocable_r_v<Value, F, const Value&> Selector(F f) : fn_(std::move(f)), set_(true) {}

    [[nodiscard]] explicit operator bool() const { return set_; }
    [[nodiscard]] Value operator()(const Value& row) const;
    [[nodiscard]] const std::string& property() const { return property_; }
    [[nodiscard]] bool isProperty() const { return set_ && !fn_; }

  private:
    std::function<Value(const Value&)> fn_;
    std::string property_;
    bool set_ = false;
};

/// An equality comparer: a function of two values, or a property name (the
/// two values' properties of that name strictly equal). Default: none.
class Equality {
  public:
    Equality() = default;
    Equality(const char* property) : property_(property), set_(true) {}
    Equality(std::string property) : property_(std::move(property)), set_(true) {}
    template <class F>
    requires std::is_invocable_r_v<bool, F, const Value&, const Value&> Equality(F f)
        : fn_(std::move(f)), set_(true) {}

    [[nodiscard]] explicit operator bool() const { return set_; }
    /// Compares with the comparer, or without one as the set operations do:
    /// strictly when `b` has no own entries, else entry by entry.
    [[nodiscard]] bool operator()(const Value& a, const Value& b) const;

  private:
    std::function<bool(const Value&, const Value&)> fn_;
    std::string property_;
    bool set_ = false;
};

/// The default strict equality of keys when no comparer is given.
[[nodiscard]] bool keysEqual(const Equality& eq, const Value& a, const Value& b);

/// A key comparer for orderings: negative (a first), zero, positive (b
/// first); a Boolean result counts as 1 for true and -1 for false.
using KeyComparer = std::function<Value(const Value&, const Value&)>;

/// The comparison that ordering uses: with a comparer its verdict, without
/// one -1 when a < b in natural order, 0 when strictly equal, otherwise 1.
int compareKeys(const Value& a, const Value& b, const KeyComparer& comparer = {});

/// Whether a row matches a query by example (plain object criteria).
bool isMatch(const Value& row, const Value& query);

/// Stable merge sort. Safe under any comparator, consistent or not: it
/// always ends, never reads out of range and gives a permutation of the
/// input. `cmp` answers negative when its first argument comes first.
void mergeSort(std::vector<Value>& items, const std::function<int(const Value&, const Value&)>& cmp);

}  // namespace korvelo::db
